/*
 * Runs a search form's requests through an engine session and answers counts and hits from it. A
 * client and its query point at each other; request values go from the client into the query's
 * kept entries and on to the session, and setting one drops the hit list. On a base with
 * correspondence files, run turns the engine's documents into a sorted list of record numbers, and
 * the hit methods read that list instead of the session, so run must come before them. The base
 * handle is shared by use count, and the last query to go deletes it.
 */
#include "document/docbase/ucdnet.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"

#include <algorithm>
#include <cstdlib>

namespace {

void require(bool condition, int32_t line)
{
    if (!condition)
        assertFailed(kUcdnetUnit, line);
}

// Compares instead of subtracting, because the difference of two far apart values can overflow and
// turn the order round.
int compareHits(const void* a, const void* b)
{
    const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

// ---- Clients ---------------------------------------------------------------------------

JQQueryClient::~JQQueryClient()
{
    if (fQuery) {
        // setClient(nullptr) clears fQuery here and fClient in the query, so the pointer is saved
        // first. The query's destructor then finds no client and does not write into the one being
        // destroyed.
        JQQuery* q = fQuery;
        q->setClient(nullptr);
        delete q;
    }
}

void JQQueryClient::queryChanged(int16_t, int32_t) {}

JQRequestEntry& JQQueryClient::getRequest(JQRequestEntry& out, int16_t)
{
    out = JQRequestEntry();
    return out;
}

JQRequestEntry& JQQueryClient::getDefaultRequest(JQRequestEntry& out, int16_t)
{
    out = JQRequestEntry();
    return out;
}

void JQQueryClient::queryNotice(int16_t, int32_t) {}

// Goes in with apply set to 1, so the session takes the value at once and the query as a whole is
// marked changed.
void JQQueryClient::setRequest(int16_t n, const char* text, int32_t op)
{
    require(fQuery != nullptr, __LINE__);
    JQRequestEntry entry;
    entry.fText = AString(text);
    entry.fOperator = op;
    fQuery->setRequest(n, entry, 1);
}

JQQueryOwner::~JQQueryOwner() = default;

int32_t JQQueryOwner::run(int16_t n, JQ_ProgressProc callback, int32_t argument)
{
    require(fQuery != nullptr, __LINE__);
    return fQuery->run(n, callback, argument);
}

AString& JQQueryOwner::getRequestText(AString& out, int16_t n)
{
    require(fQuery != nullptr, __LINE__);
    JQRequestEntry entry;
    fQuery->getRequest(entry, n);
    out = entry.fText;
    return out;
}

JQNamedQuery::JQNamedQuery(const char* baseId, const char* formId)
{
    require(gDocBase != nullptr, __LINE__);
    JQQuery* q = gDocBase->makeQuery(baseId, formId);
    require(q != nullptr, __LINE__);
    q->setClient(this);
}

JQQuery* JQDocBase::makeQuery(const char* baseId, const char* formId)
{
    openBase(baseId);
    JQBaseHandle* handle = findBase(baseId);
    require(handle != nullptr, __LINE__);
    return new JQQuery(this, handle, formId);
}

// ---- The query -------------------------------------------------------------------------

JQQuery::JQQuery(JQDocBase*, JQBaseHandle* handle, const char* formId) : fHandle(handle)
{
    require(handle != nullptr, __LINE__);
    if (handle->fHasCorrespondence) {
        fCorrespondence = 1;
        // The heading sub-base gives the offset of support 1; a base opened without one
        // has nothing to add.
        if (JQSubBase* heading = handle->fHeadingSubBase)
            fOffset1 = heading->fMst ? heading->fMst->count() : heading->fCount0;
    }
    if (const int32_t refused = JQ_OpenQuery(handle->fBase, formId, &fSession, nullptr)) {
        // A base opened for this query alone is not kept by its failure.
        if (handle->fUseCount <= 0)
            delete handle;
        JQ_RaiseCode(__LINE__, refused);
    }
    // Counted only once the session is open; from here on the catch block or the destructor gives
    // the count back.
    ++handle->fUseCount;
    try {
        JQ_CheckCode(__LINE__, JQ_GetQueryRequestCount(fSession, &fRequestCount));
        // At least one slot is asked for, since calloc of zero elements may return null without
        // any failure. The slots start out null, so the catch block can delete all of them even if
        // filling them stopped halfway.
        fRequests = static_cast<JQRequestEntry**>(checkAlloc(
            std::calloc(std::max<size_t>(1, fRequestCount), sizeof(JQRequestEntry*)), kUcdnetUnit, __LINE__));
        for (uint16_t i = 0; i < fRequestCount; ++i)
            fRequests[i] = new JQRequestEntry();
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the session, the entries
        // and the use count are undone here by hand.
        JQ_CloseQuery(&fSession);
        if (fRequests)
            for (uint16_t i = 0; i < fRequestCount; ++i)
                delete fRequests[i];
        std::free(fRequests);
        if (--handle->fUseCount <= 0)
            delete handle;
        throw;
    }
}

// A destructor does not raise: a failed close is reported in the trace and the rest is
// still released.
JQQuery::~JQQuery()
{
    clearHits();
    for (uint16_t i = 0; fRequests && i < fRequestCount; ++i)
        delete fRequests[i];
    std::free(fRequests);
    if (fSession) {
        int32_t rc = JQ_CloseQuery(&fSession);
        if (rc)
            tracePrintf(1, "JQQuery: closing the query: %ld\n", static_cast<long>(rc));
    }
    if (fClient) {
        fClient->fQuery = nullptr;
        fClient = nullptr;
    }
    // The handle goes last, after the session opened on its base is closed.
    if (fHandle && --fHandle->fUseCount <= 0)
        delete fHandle;
}

// Requests count from 1; 0 stands for the query as a whole and passes only where zeroAllowed is
// set.
void JQQuery::checkRequest(int16_t n, bool zeroAllowed) const
{
    require(fSession != nullptr, __LINE__);
    require(n >= (zeroAllowed ? 0 : 1) && n <= fRequestCount, __LINE__);
}

JQSubBase* JQQuery::headingSubBase() const
{
    return fHandle ? fHandle->fHeadingSubBase : nullptr;
}

void JQQuery::setClient(JQQueryClient* client)
{
    if (client) {
        fClient = client;
        client->fQuery = this;
    } else if (fClient) {
        fClient->fQuery = nullptr;
        fClient = nullptr;
    }
}

void JQQuery::clearHits()
{
    std::free(fHits);
    fHits = nullptr;
    fHitCount = 0;
}

int32_t JQQuery::run(int16_t n, JQ_ProgressProc callback, int32_t argument)
{
    checkRequest(n, true);
    int32_t rc = JQ_RunQuery(fSession, n, callback, argument);
    // Done whatever rc says: rebuildHits asks for the session's status itself, and a search that
    // is not done gives a count of 0 or less and leaves no list.
    if (fCorrespondence)
        rebuildHits();
    return rc;
}

void JQQuery::setRequest(int16_t n, const JQRequestEntry& entry, int16_t apply)
{
    checkRequest(n, false);
    *fRequests[n - 1] = entry;
    applyRequest(n, apply);
    if (apply)
        refresh(0);
}

void JQQuery::applyRequest(int16_t n, int16_t apply)
{
    checkRequest(n, false);
    // The hits belong to the old value; without them getCount(0) asks the session again instead of
    // answering with a stale length.
    clearHits();
    const JQRequestEntry& e = *fRequests[n - 1];
    int32_t rc = apply ? JQ_SetRequest(fSession, n, e.fOperator, 0, e.fText.text(), 0)
                       : JQ_SetRequestQuiet(fSession, n, e.fOperator, 0, e.fText.text(), 0);
    JQ_CheckCode(__LINE__, rc);
}

// Marks request n changed and tells the client, but while the mark stands no second notice goes
// out. For a single request the value is then fetched from the client again and the whole query,
// number 0, is refreshed too; that inner call goes no deeper because its n is 0.
void JQQuery::refresh(int16_t n)
{
    checkRequest(n, true);
    clearHits();
    if (JQ_IsRequestChanged(fSession, n) == 0) {
        JQ_MarkRequestChanged(fSession, n);
        notify(n, -1);
    }
    if (n != 0) {
        reloadRequest(n);
        refresh(0);
    }
}

void JQQuery::reloadRequest(int16_t n)
{
    checkRequest(n, false);
    // Without a client the answer is an empty entry, so the request loses its text and its
    // operator becomes 0.
    JQRequestEntry entry;
    *fRequests[n - 1] = askClientRequest(entry, n);
    applyRequest(n, 1);
}

void JQQuery::notify(int16_t n, int32_t status)
{
    checkRequest(n, true);
    tellClientChanged(n, status);
}

void JQQuery::setRequestOrder(const char* numbers)
{
    JQ_CheckCode(__LINE__, JQ_SetRequestOrder(fSession, numbers));
}

JQRequestEntry& JQQuery::getRequest(JQRequestEntry& out, int16_t n)
{
    checkRequest(n, false);
    require(fRequests[n - 1] != nullptr, __LINE__);
    out = *fRequests[n - 1];
    return out;
}

// Any status but done and interrupted gives -1, which tells "no result yet" from a result of 0.
// For n 0 a present hit list wins over the session's total, since records can be dropped while it
// is built.
int32_t JQQuery::getCount(int16_t n)
{
    checkRequest(n, true);
    if (fHits && n == 0)
        return fHitCount;
    switch (JQ_GetRequestStatus(fSession, n)) {
    case JQ_StatusDone:
        return n == 0 ? JQ_GetQueryTotal(fSession) : JQ_GetRequestCount(fSession, n);
    case JQ_StatusInterrupted:
        return 0;
    default:
        return -1;
    }
}

void JQQuery::rebuildHits()
{
    // The old list has to go first, or getCount(0) would answer with its length.
    clearHits();
    const int32_t c = getCount(0);
    if (c <= 0)
        return;
    JQSubBase* heading = headingSubBase();
    require(heading != nullptr && heading->fInv != nullptr, __LINE__);
    fHits = static_cast<int32_t*>(
        checkAlloc(std::malloc(sizeof(int32_t) * static_cast<size_t>(c)), kUcdnetUnit, __LINE__));
    fHitCount = 0;
    for (int32_t rank = 1; rank <= c; ++rank) {
        uint32_t ref = 0;
        // A copy is passed because the call takes the rank by address.
        int32_t asked = rank;
        JQ_GetDocumentAt(fSession, &ref, &asked);
        uint32_t number = 0;
        int16_t support = 0;
        splitDocRef(&number, &support, ref);
        int32_t n = static_cast<int32_t>(number);
        // With an fOffset1 of 5000, document 12 of support 1 looks up entry 5012, while 12 of
        // another support stays 12.
        if (support == 1)
            n += fOffset1;
        // Entries tagged 1 or 2 give no record number, so the list can end up shorter than c, or
        // even empty with fHits not null.
        const int32_t tag = heading->fInv->tag(n);
        if (tag == 1 || tag == 2)
            continue;
        fHits[fHitCount++] = heading->fInv->value(n);
    }
    // Gives up the engine's rank order; the binary search in indexOfHit depends on the sorting.
    // Equal numbers are not merged.
    std::qsort(fHits, static_cast<size_t>(fHitCount), sizeof(int32_t), compareHits);
}

// On a correspondence base ranks count from 1 in the sorted list, so rank 1 is the lowest record
// number. Otherwise the session answers in its own order.
int32_t JQQuery::getHitAt(uint32_t* document, int32_t* rank)
{
    if (fCorrespondence) {
        require(fHits != nullptr && rank != nullptr, __LINE__);
        fHitPos = *rank - 1;
        require(fHitPos >= 0 && fHitPos < fHitCount, __LINE__);
        *document = static_cast<uint32_t>(fHits[fHitPos]);
        return 0;
    }
    return JQ_GetDocumentAt(fSession, document, rank);
}

int32_t JQQuery::getFirstHit(uint32_t* document, int32_t* total)
{
    if (fCorrespondence) {
        require(fHits != nullptr, __LINE__);
        fHitPos = 0;
        // Every hit may have been dropped: there is then no first one.
        if (fHitCount == 0)
            return 1269;
        *document = static_cast<uint32_t>(fHits[0]);
        *total = fHitCount;
        return 0;
    }
    return JQ_GetFirstDocument(fSession, total, document);
}

// Binary search giving a position from 0: the value's own, or else the one where it would be
// inserted. In 3, 7, 9 the value 7 gives 1, 8 gives 2 and 10 gives 3, which is past the end, so
// the caller must compare before taking it as found.
int32_t JQQuery::indexOfHit(int32_t value)
{
    require(fHits != nullptr, __LINE__);
    int32_t low = 0, high = fHitCount;
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (fHits[middle] == value)
            return middle;
        if (fHits[middle] < value)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

char** JQQuery::getHighlightWords(void*, int16_t variant)
{
    JQ_GetHighlightWords(fSession, -1, 0, &fHighlightWords, variant);
    return fHighlightWords;
}

const char* JQQuery::getRequestText(int16_t n)
{
    checkRequest(n, false);
    // Read from the session, not from fRequests. This call counts requests from 0, whereas
    // JQ_SetRequest takes n as it is.
    return JQ_GetRequestText(fSession, static_cast<int16_t>(n - 1));
}

void JQQuery::tellClientChanged(int16_t n, int32_t status)
{
    if (fClient)
        fClient->queryChanged(n, status);
}

JQRequestEntry& JQQuery::askClientDefault(JQRequestEntry& out, int16_t n)
{
    if (fClient)
        return fClient->getDefaultRequest(out, n);
    out = JQRequestEntry();
    return out;
}

JQRequestEntry& JQQuery::askClientRequest(JQRequestEntry& out, int16_t n)
{
    if (fClient)
        return fClient->getRequest(out, n);
    out = JQRequestEntry();
    return out;
}

void JQQuery::tellClient(int16_t n, int32_t value)
{
    if (fClient)
        fClient->queryNotice(n, value);
}

// Hands the engine's code back to the caller, where setRequestOrder passes its own to
// JQ_CheckCode.
int32_t JQQuery::excludeSupport(uint8_t support)
{
    return JQ_ExcludeSupport(fSession, support);
}

int32_t JQQuery::includeSupport(uint8_t support)
{
    return JQ_IncludeSupport(fSession, support);
}

void JQQuery::setRequestProxDef(int16_t n, const char* text)
{
    checkRequest(n, false);
    JQ_CheckCode(__LINE__, JQ_SetRequestProxDef(fSession, static_cast<int16_t>(n - 1), text));
}

void JQQuery::setRequestGroup(uint16_t first, uint16_t last, int16_t op)
{
    JQ_CheckCode(__LINE__,
                 JQ_SetRequestGroup(fSession, static_cast<int16_t>(first), static_cast<int16_t>(last), op));
}

int32_t JQQuery::openResultList(int32_t* handle)
{
    *handle = -1;
    return fSession ? JQ_OpenResultList(fSession, handle) : 1269;
}

int32_t JQQuery::getDocumentBound()
{
    return fHandle && fHandle->fBase ? fHandle->fBase->docCount : 0;
}

// Starts from 1, so the answer is at least 1 even without a form or with weights of 0; weights 0,
// 3 and 2 give 3.
int32_t JQQuery::getMaxWeight()
{
    int32_t weight = 1;
    if (fSession && fSession->form && fSession->form->requests)
        for (uint16_t i = 0; i < fSession->requestCount; ++i)
            weight = std::max<int32_t>(weight, fSession->form->requests[i].poids);
    return weight;
}
