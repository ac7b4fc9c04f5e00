#include "document/description/mapping_query.h"

#include "base/containers/assoc.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqonline.h"
#include "search/engine/engine.h"
#include "search/filters/stopword.h"
#include "search/queries/addquest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int32_t JQ_ScoreMode = 0;

namespace {

constexpr int32_t kNoMemory = 110;
constexpr int32_t kNoRange = 1262;
constexpr int32_t kPastTotal = 1263;
constexpr int32_t kNoQuery = 1267;
constexpr int32_t kSupportBeyondList = 1268;
constexpr int32_t kEmptyResult = 1269;
constexpr int32_t kUnknownIndex = 1302;
constexpr int32_t kIndexPath = 1304;
constexpr int32_t kEmptyIndex = 1305;
constexpr int32_t kNoForms = 1306;
constexpr int32_t kUnknownForm = 1310;
constexpr int32_t kUnknownLexicon = 1311;
constexpr int32_t kEmptyBuilder = 1315;
constexpr int32_t kSupportIndex = 1324;
constexpr const char* kForceProximity = "_FORCESECTOPROX_";

template <class T> T* entry(Assoc* table, const char* key)
{
    AssocEntry* e = table && key ? FindAssoc(table, key) : nullptr;
    return e ? static_cast<T*>(e->fValue) : nullptr;
}

const char* pathOf(const JQF_FileSpec* spec)
{
    return spec && spec->fPath.fPath ? spec->fPath.fPath : "";
}

JQ_BaseRef* baseOf(const JQ_QueryRef* q)
{
    return q->form ? q->form->base : nullptr;
}

JQ_CommonRef* recordOf(const JQ_QueryRef* q)
{
    JQ_BaseRef* base = baseOf(q);
    return base ? base->owner : nullptr;
}

bool hasSlots(const JQ_QueryRef* q)
{
    return q && q->session.slots;
}

// Every unlocked file handle of the file layer is given back before the engine opens its
// own files.
void freeFileHandles()
{
    JQF_Context* files = GetJQFileManager();
    if (files)
        JQF_FreeHandle(files, files->fOpenCount);
}

bool onlineOn(const JQ_QueryRef* q)
{
    return JQ_OnlineAccess == 1 && q->onlineCount > 0;
}

// The online state of a support, or null for a local one.
JQ_OnlineState* onlineStateOf(JQ_QueryRef* q, int32_t support)
{
    JQ_BaseRef* base = baseOf(q);
    if (!base || !base->supports || support < 0 || support >= base->nbSupports ||
        base->supports[support].where != 1)
        return nullptr;
    int32_t k = 0;
    for (int32_t s = 0; s < support; ++s)
        if (base->supports[s].where == 1)
            ++k;
    return k < q->onlineCount ? &q->online[k] : nullptr;
}

// The online state of a support that takes part in the run: none while online access is
// off, for a local support or an excluded one.
JQ_OnlineState* takingPart(JQ_QueryRef* q, int32_t support)
{
    if (!q || !onlineOn(q))
        return nullptr;
    JQ_OnlineState* state = onlineStateOf(q, support);
    return state && !baseOf(q)->supports[support].excluded ? state : nullptr;
}

void freeBuilder(AssocEntry* e, void*)
{
    auto* d = static_cast<QueryDictionary*>(e->fValue);
    MirFreeDictionary(&d);
    e->fValue = nullptr;
}

void freeBuilders(JQ_QueryRef* q)
{
    if (!q->builders)
        return;
    ForEachAssoc(q->builders, freeBuilder, nullptr);
    FreeAssoc(q->builders);
    q->builders = nullptr;
    for (int32_t i = 0; q->session.slots && i <= q->requestCount; ++i)
        q->session.slots[i].dictionary = nullptr;
}

int32_t listCount(const JQ_FormRef* form)
{
    int32_t n = form->slotCount;
    if (form->indexes)
        n = std::max<int32_t>(n, form->indexes->fCount);
    return n;
}

void freeQuery(JQ_QueryRef** query)
{
    JQ_QueryRef* q = *query;
    if (!q)
        return;
    freeBuilders(q);
    MirSession& s = q->session;
    for (int32_t i = 0; s.slots && i <= q->requestCount; ++i) {
        std::free(const_cast<char*>(s.slots[i].question));
        std::free(const_cast<char*>(s.slots[i].fieldSetA));
        std::free(const_cast<char*>(s.slots[i].fieldSetB));
    }
    std::free(s.slots);
    std::free(s.indexPairs);
    // The support lists are one per index slot of the form (listCount), not one per file.
    const int32_t lists = s.indexLists && q->form ? listCount(q->form) : -1;
    for (int32_t k = 0; k <= lists; ++k)
        std::free(s.indexLists[k]);
    std::free(s.indexLists);
    std::free(s.indexes);
    for (int32_t k = 0; k < q->onlineCount; ++k) {
        resetOnlineState(&q->online[k]);
        std::free(q->online[k].queryText);
    }
    std::free(q->online);
    std::free(q);
    *query = nullptr;
}

// The engine keeps a request's default proximity as a word distance: the preferences'
// "W3" gives 3, as does a bare "3"; another unit has no word distance.
int32_t proximityDistance(const char* text)
{
    if (!text || !*text)
        return 0;
    int32_t unit = 0, distance = 0;
    AddQuestParseProximity(text, &unit, &distance);
    if (unit == 0)
        return std::atoi(text);
    return unit == 1 ? distance : 0;
}

char* copyText(const char* text)
{
    if (!text || !*text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* out = static_cast<char*>(std::malloc(n));
    if (out)
        std::memcpy(out, text, n);
    return out;
}

// The support list of an index slot, made on its first binding: one entry per file of
// the index, each an engine descriptor registered with the file's path.
int32_t makeSupportList(JQ_QueryRef* q, int32_t slot, JQ_IndexRef* index)
{
    JQ_BaseRef* base = baseOf(q);
    auto* list = static_cast<MirIndexRef*>(std::malloc((index->count + 1u) * sizeof(MirIndexRef)));
    if (!list)
        return kNoMemory;
    std::memset(list, 0xFF, (index->count + 1u) * sizeof(MirIndexRef));
    q->session.indexLists[slot] = list;
    for (int32_t j = 0; j < index->count; ++j) {
        if (q->descriptorCount >= q->session.indexCount || !base->supports || j >= base->nbSupports)
            return kIndexPath;
        const JQ_SupportRef& support = base->supports[j];
        MirIndexRef& r = list[j];
        r.index = static_cast<uint8_t>(q->descriptorCount++);
        r.disabled = 0;
        r.docOffset = base->docCount == -1 ? support.firstdoc : base->docCount - support.end + 1;
        r.rangeKind = support.order;
        const JQ_FileInfo& file = index->files[j];
        if (!file.spec.fPath.fPath)
            return kIndexPath;
        int32_t rc = MirSetIndex(q->session.indexes, r.index, file.spec.fPath.fPath,
                                 static_cast<uint32_t>(file.nbdoc), file.poids);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t bindIndex(JQ_QueryRef* q, int32_t slot, int16_t request)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", slot);
    AssocEntry* e = q->form->indexes ? FindAssoc(q->form->indexes, key) : nullptr;
    if (!e)
        return kUnknownIndex;
    auto* index = static_cast<JQ_IndexRef*>(e->fValue);
    if (!index || !index->files || index->count == 0)
        return kEmptyIndex;
    if (slot < 0 || slot >= listCount(q->form))
        return kUnknownIndex;
    bool made = false;
    if (!q->session.indexLists[slot]) {
        int32_t rc = makeSupportList(q, slot, index);
        if (rc)
            return rc;
        made = true;
    }
    const JQ_ReqRef& r = q->form->requests[request];
    int32_t dup = made ? index->files[index->count - 1].dup : index->files[0].dup;
    return MirSetCriterion(&q->session, static_cast<int16_t>(request + 1), r.date, r.prox, r.thes,
                           r.opdef - 1, r.directPrefix, r.indirectPrefix, r.sep, r.hisep, dup == 0 ? 1 : 0,
                           r.minkey, r.norecup, r.noscore, r.poids, proximityDistance(r.proxdef), r.nosearch);
}

// A field that only a request's field list names has a slot but no binding. The engine
// reads the index lists up to the first missing one, so such a slot before a bound one
// would hide every later index: each slot still without a list gets it now.
int32_t listUnboundSlots(JQ_QueryRef* q)
{
    char key[16];
    for (int32_t slot = 0; slot < listCount(q->form); ++slot) {
        if (q->session.indexLists[slot])
            continue;
        std::snprintf(key, sizeof key, "%d", slot);
        AssocEntry* e = q->form->indexes ? FindAssoc(q->form->indexes, key) : nullptr;
        auto* index = e ? static_cast<JQ_IndexRef*>(e->fValue) : nullptr;
        if (!index || !index->files || index->count == 0)
            continue;
        if (int32_t rc = makeSupportList(q, slot, index))
            return rc;
    }
    return 0;
}

int32_t bindLexicon(JQ_QueryRef* q, int16_t request)
{
    const JQ_ReqRef& r = q->form->requests[request];
    if (!r.lexsec || !*r.lexsec)
        return kUnknownLexicon;
    if (!q->session.slots)
        return kNoQuery;
    MirSlot& slot = q->session.slots[request + 1];
    if (AssocEntry* e = FindAssoc(q->builders, r.lexsec)) {
        if (!e->fValue)
            return kEmptyBuilder;
        slot.dictionary = static_cast<QueryDictionary*>(e->fValue);
        return 0;
    }
    JQ_CommonRef* record = recordOf(q);
    JQ_AbpRef* lexicon =
        record && record->resources ? entry<JQ_AbpRef>(record->resources->lexicons, r.lexsec) : nullptr;
    if (!lexicon || !lexicon->abp)
        return kUnknownLexicon;
    const char* indexPath = pathOf(&lexicon->abp->spec);
    const char* table = pathOf(lexicon->fltkey);
    QueryDictionary* builder = nullptr;
    // On the request's own direct index when it is the lexicon's: that base is open already.
    MirIndexRef* direct =
        r.direct >= 0 && r.direct < listCount(q->form) ? q->session.indexLists[r.direct] : nullptr;
    for (MirIndexRef* ref = direct; ref && ref->index != 0xFF && !builder; ++ref) {
        MirIndex& index = q->session.indexes[ref->index];
        if (*indexPath && strcasecmp(index.path, indexPath) == 0)
            builder =
                MirNewDictionary(&index.base, nullptr, 0, 0, table, static_cast<uint8_t>(r.directPrefix));
    }
    if (!builder)
        builder = MirNewDictionary(nullptr, indexPath, lexicon->abp->dup, lexicon->abp->prox, table,
                                   static_cast<uint8_t>(r.directPrefix));
    if (!builder)
        return kNoMemory;
    if (!AddAssoc(q->builders, r.lexsec, builder)) {
        MirFreeDictionary(&builder);
        return kNoMemory;
    }
    slot.dictionary = builder;
    return 0;
}

int32_t buildQuery(JQ_FormRef* form, JQ_QueryRef** out)
{
    auto* q = static_cast<JQ_QueryRef*>(std::calloc(1, sizeof(JQ_QueryRef)));
    if (!q)
        return kNoMemory;
    *out = q;
    q->form = form;
    q->cachedValue = q->cachedValue2 = -1;
    q->total = -1;
    q->status = JQ_StatusNotRun;
    q->requestCount = form->nbReq;
    q->netLimit = form->netlim;
    MirSession& s = q->session;
    s.state = 0;
    s.slots = MirNewSlots(form->nbReq);
    s.indexPairs = static_cast<int8_t*>(std::malloc(2u * form->nbReq + 2));
    const int32_t lists = listCount(form);
    s.indexLists =
        static_cast<MirIndexRef**>(std::calloc(static_cast<size_t>(lists) + 1, sizeof(MirIndexRef*)));
    s.indexCount = form->indexFileCount;
    s.indexes =
        static_cast<MirIndex*>(std::calloc(std::max<size_t>(1, form->indexFileCount), sizeof(MirIndex)));
    q->builders = NewAssoc(nullptr, 0);
    if (!s.slots || !s.indexPairs || !s.indexLists || !s.indexes || !q->builders)
        return kNoMemory;
    std::memset(s.indexPairs, 0xFF, 2u * form->nbReq + 2);
    for (int32_t i = 0; i <= form->nbReq; ++i)
        s.slots[i].status = JQ_StatusNotRun;
    QueryDictionary* force = MirNewDictionary(nullptr, kForceProximity, 0, 0, "", 0);
    if (!force)
        return kNoMemory;
    if (!AddAssoc(q->builders, kForceProximity, force)) {
        MirFreeDictionary(&force);
        return kNoMemory;
    }
    for (int16_t i = 0; i < form->nbReq && form->requests; ++i) {
        const JQ_ReqRef& r = form->requests[i];
        int8_t* pair = s.indexPairs + 2 * i;
        int32_t rc = 0;
        if (r.bloc == 1 || r.bloc == 2) {
            pair[0] = pair[1] = static_cast<int8_t>(0xFE);
            rc = r.bloc == 1 ? MirSetOpenParenSlot(&s, static_cast<int16_t>(i + 1))
                             : MirSetCloseParenSlot(&s, static_cast<int16_t>(i + 1));
        } else {
            if (r.direct >= 0) {
                pair[0] = static_cast<int8_t>(r.direct);
                rc = bindIndex(q, r.direct, i);
            }
            if (!rc && r.indirect >= 0) {
                pair[1] = static_cast<int8_t>(r.indirect);
                rc = bindIndex(q, r.indirect, i);
            }
            if (!rc && r.lexsec && *r.lexsec)
                rc = bindLexicon(q, i);
            MirSlot& slot = s.slots[i + 1];
            if (!rc && r.indlist && !(slot.fieldSetB = copyText(r.indlist)))
                rc = kNoMemory;
            if (!rc && r.dirlist && !(slot.fieldSetA = copyText(r.dirlist)))
                rc = kNoMemory;
        }
        if (rc)
            return rc;
    }
    if (int32_t rc = listUnboundSlots(q))
        return rc;
    JQ_BaseRef* base = form->base;
    JQ_CommonRef* record = base ? base->owner : nullptr;
    if (record && record->connect && JQ_OnlineAccess == 1 && base->supports) {
        if (int32_t rc = addOnlineStates(q))
            return rc;
    }
    return 0;
}

// An index or list of the engine that fails to open or read: the engine's words name it,
// the error raised for the query says which file, not the one an older error named.
int32_t namedEngineFailure(int32_t rc)
{
    if (rc && engineErrorText[0])
        JQ_SetLastErrorText("%s", engineErrorText);
    return rc;
}

int32_t openContext(JQ_QueryRef* q, JQ_NotifyProc setting)
{
    JQ_FormRef* form = q->form;
    JQ_BaseRef* base = form->base;
    JQ_CommonRef* record = base->owner;
    const char* tmp = record && record->tmpFolder.fPath ? record->tmpFolder.fPath : "";
    if (std::strlen(tmp) > 259)
        return kNoMemory;
    const int32_t searched = base->nbSuppRech;
    const int32_t endDoc = searched > 0 && base->supports ? base->supports[searched - 1].end : 0;
    const char* thesaurus = form->thes ? pathOf(&form->thes->file.spec) : "";
    const int32_t thesaurusSize = form->thes ? form->thes->file.nbdoc : 0;
    freeFileHandles();
    setEngineError("");
    return namedEngineFailure(MirOpen(&q->session, tmp, form->op, form->dateop, form->proxop,
                                      JQ_ScoreMode ? 0x80 : 0, record ? record->localInstallation : 1,
                                      pathOf(form->keyflt), pathOf(form->stpflt), pathOf(form->stp), endDoc,
                                      thesaurus, thesaurusSize, setting, searched, 1));
}

// Suspends the open engine context of any form of any base of the description, so that
// at most one is open at a time.
void suspendOthers(JQ_CommonRef* record)
{
    if (!record || !record->bases)
        return;
    for (int32_t b = 0; b < record->bases->fCount; ++b) {
        auto* base = static_cast<JQ_BaseRef*>(record->bases->fEntries[b].fValue);
        if (!base || !base->forms)
            continue;
        for (int32_t f = 0; f < base->forms->fCount; ++f) {
            auto* form = static_cast<JQ_FormRef*>(base->forms->fEntries[f].fValue);
            auto* q = form ? static_cast<JQ_QueryRef*>(form->query) : nullptr;
            if (q && q->session.state == 1) {
                MirSuspend(&q->session);
                break;
            }
        }
    }
}

int32_t setRequest(JQ_QueryRef* q, int16_t n, int32_t op, int32_t open, const char* text, int32_t close)
{
    if (!hasSlots(q))
        return kNoQuery;
    if (n < 0 || n > q->requestCount)
        return kNoQuery;
    int32_t rc = MirSetOperator(&q->session, n, op);
    if (!rc)
        rc = MirSetOpenParen(&q->session, n, open);
    if (!rc) {
        // The engine keeps the text it is given: the query owns it.
        char* copy = static_cast<char*>(std::malloc(std::strlen(text ? text : "") + 1));
        if (!copy)
            return kNoMemory;
        std::strcpy(copy, text ? text : "");
        const char* previous = q->session.slots[n].question;
        rc = MirSetQuestion(&q->session, n, copy);
        if (rc)
            std::free(copy);
        else
            std::free(const_cast<char*>(previous));
    }
    if (!rc)
        rc = MirSetCloseParen(&q->session, n, close);
    return rc;
}

int32_t searchOnline(JQ_QueryRef* q, int32_t support, JQ_OnlineState* state)
{
    JQ_BaseRef* base = baseOf(q);
    std::vector<JQ_OnlineRequest> requests;
    for (int16_t i = 0; i < q->requestCount; ++i) {
        const MirSlot& slot = q->session.slots[i + 1];
        const JQ_ReqRef& r = q->form->requests[i];
        requests.push_back(JQ_OnlineRequest{slot.question ? slot.question : "", slot.op, r.minkey, slot.order,
                                            static_cast<int8_t>(r.bloc == 1 || r.bloc == 2 ? r.bloc : 0)});
    }
    char* text = nullptr;
    int32_t rc = buildOnlineQueryText(requests.data(), static_cast<int32_t>(requests.size()),
                                      base->supports[support].reqfilter, &text);
    if (rc)
        return rc;
    std::free(state->queryText);
    state->queryText = text;
    return searchOnlineSupport(base, support, q->netLimit, JQ_ScoreMode, state, &JQ_FirstOnlineSearch);
}

int32_t supportCount(JQ_QueryRef* q, int32_t support)
{
    JQ_BaseRef* base = baseOf(q);
    if (base->supports[support].where == 1)
        return onlineSupportCount(q, support);
    return MirSlotStatus(&q->session, 0) == JQ_StatusDone ? MirResultCount(&q->session) : -1;
}

int32_t documentAtPosition(JQ_QueryRef* q, int32_t position, uint32_t* ref)
{
    if (!hasSlots(q))
        return kNoQuery;
    if (q->total <= 0)
        return kEmptyResult;
    if (position > q->total)
        return kPastTotal;
    if (position <= 0)
        return kNoRange;
    if (position == q->cachedPosition) {
        *ref = q->cachedRef;
        return 0;
    }
    JQ_BaseRef* base = baseOf(q);
    const int32_t supports = base->nbSupports;
    int32_t p = position, found = -1, rank = 0;
    auto visit = [&](int32_t s) {
        int32_t count = supportCount(q, s);
        if (count == -1)
            return false;
        int32_t before = p;
        p -= count;
        if (p <= 0) {
            found = s;
            rank = before;
            return true;
        }
        return false;
    };
    if (base->order == 1) {
        for (int32_t s = 0; s < supports && found < 0;) {
            if (visit(s))
                break;
            s = base->supports[s].where == 1 ? s + 1 : std::max<int32_t>(s + 1, base->nbSuppRech);
        }
    } else {
        for (int32_t s = supports - 1; s >= 0 && found < 0; --s)
            if (visit(s))
                break;
    }
    if (found < 0)
        return kEmptyResult;
    int32_t document = -1, value = -1, value2 = -1;
    if (base->supports[found].where == 1) {
        JQ_OnlineState* state = onlineStateOf(q, found);
        int32_t rc = state ? onlineDocumentAt(state, rank, &document) : kEmptyResult;
        if (rc)
            return rc;
        if (JQ_ScoreMode && state)
            onlineScoreAt(state, rank, &value);
    } else {
        int32_t r = rank;
        int32_t rc = MirGetResult(&q->session, &document, &value, &value2, &r);
        if (rc)
            return rc;
    }
    makeDocRef(static_cast<uint32_t>(document), found, ref);
    q->cachedRef = *ref;
    q->cachedValue = value;
    q->cachedValue2 = value2;
    q->cachedPosition = position;
    return 0;
}

int32_t setExcluded(JQ_QueryRef* q, int32_t support, int32_t excluded)
{
    if (!q)
        return kNoQuery;
    JQ_BaseRef* base = baseOf(q);
    if (!base || !base->supports || support < 0 || support >= base->nbSupports)
        return kSupportIndex;
    JQ_SupportRef& s = base->supports[support];
    if (s.excluded == excluded)
        return 0;
    if (s.where == 0 || s.where == 2) {
        int32_t rc = excluded ? MirDisableIndex(&q->session, support) : MirEnableIndex(&q->session, support);
        if (rc)
            return rc == MIR_NO_ENTRY ? kSupportBeyondList : rc;
    }
    s.excluded = excluded;
    s.changed = !s.changed;
    return 0;
}

} // namespace

int32_t JQ_CombineStatuses(uint16_t set)
{
    for (int32_t status : {-109, -102, -104, -101, -100, -105})
        if (set & JQ_StatusBit(status))
            return status;
    return JQ_StatusFailed;
}

int32_t JQ_OpenQuery(JQ_BaseRef* base, const char* formId, JQ_QueryRef** query, JQ_NotifyProc setting)
{
    if (query)
        *query = nullptr;
    if (!base || !base->forms || !query)
        return kNoForms;
    AssocEntry* e = formId ? FindAssoc(base->forms, formId) : nullptr;
    auto* form = e ? static_cast<JQ_FormRef*>(e->fValue) : nullptr;
    if (!form)
        return kUnknownForm;
    suspendOthers(base->owner);
    auto* existing = static_cast<JQ_QueryRef*>(form->query);
    if (existing && existing->session.state == -1) {
        setEngineError("");
        int32_t rc = namedEngineFailure(MirResume(&existing->session));
        if (rc) {
            freeQuery(&existing);
            form->query = nullptr;
            return rc;
        }
        *query = existing;
        return 0;
    }
    JQ_QueryRef* q = nullptr;
    int32_t rc = buildQuery(form, &q);
    form->query = q;
    if (!rc)
        rc = openContext(q, setting);
    if (rc) {
        freeQuery(&q);
        form->query = nullptr;
        return rc;
    }
    *query = q;
    return 0;
}

int32_t JQ_CloseQuery(JQ_QueryRef** query)
{
    if (!query || !*query)
        return kNoQuery;
    JQ_QueryRef* q = *query;
    freeBuilders(q);
    JQ_BaseRef* base = baseOf(q);
    int32_t rc = base ? JQ_CleanBaseTempFiles(base, 3) : 0;
    if (rc)
        return rc;
    resetOnlineStates(q);
    if (q->session.state != 0 && (rc = MirClose(&q->session)) != 0)
        return rc;
    JQ_FormRef* form = q->form;
    freeQuery(form && form->query == q ? reinterpret_cast<JQ_QueryRef**>(&form->query) : &q);
    *query = nullptr;
    return 0;
}

int32_t JQ_CloseBaseQueries(JQ_BaseRef* base)
{
    if (!base || !base->forms)
        return 0;
    for (int32_t f = 0; f < base->forms->fCount; ++f) {
        auto* form = static_cast<JQ_FormRef*>(base->forms->fEntries[f].fValue);
        if (!form || !form->query)
            continue;
        auto* q = static_cast<JQ_QueryRef*>(form->query);
        if (int32_t rc = JQ_CloseQuery(&q))
            return rc;
    }
    return 0;
}

int32_t JQ_SetRequest(JQ_QueryRef* query, int16_t n, int32_t op, int32_t open, const char* text,
                      int32_t close)
{
    int32_t rc = setRequest(query, n, op, open, text, close);
    if (!rc)
        JQ_MarkRequestChanged(query, n);
    return rc;
}

int32_t JQ_SetRequestQuiet(JQ_QueryRef* query, int16_t n, int32_t op, int32_t open, const char* text,
                           int32_t close)
{
    return setRequest(query, n, op, open, text, close);
}

int32_t JQ_SetRequestGroup(JQ_QueryRef* query, int16_t first, int16_t last, int32_t op)
{
    if (!hasSlots(query))
        return kNoQuery;
    auto valid = [&](int16_t n) { return n >= 1 && n <= query->requestCount; };
    if (!valid(first) || !valid(last))
        return kNoQuery;
    const int16_t step = last < first ? -1 : 1;
    for (int16_t n = first;; n = static_cast<int16_t>(n + step)) {
        MirSetOpenParen(&query->session, n, n == first && first != last);
        MirSetCloseParen(&query->session, n, n == last && first != last);
        MirSetOperator(&query->session, n, op);
        if (n == last)
            break;
    }
    return 0;
}

int32_t JQ_SetRequestProxDef(JQ_QueryRef* query, int16_t index, const char* text)
{
    if (!hasSlots(query) || !query->form->requests || index < 0 || index >= query->requestCount)
        return kNoQuery;
    JQ_ReqRef& r = query->form->requests[index];
    char* copy = copyText(text);
    if (text && *text && !copy)
        return kNoMemory;
    std::free(r.proxdef);
    r.proxdef = copy;
    query->session.slots[index + 1].defaultProximity = proximityDistance(copy);
    return 0;
}

int32_t JQ_SetRequestOrder(JQ_QueryRef* query, const char* numbers)
{
    if (!hasSlots(query))
        return kNoQuery;
    if (!numbers || !*numbers)
        return 0;
    return MirSetOrder(&query->session, numbers);
}

uint8_t JQ_IsRequestChanged(JQ_QueryRef* query, int16_t n)
{
    if (!hasSlots(query) || n < 0 || n > query->requestCount)
        return 0;
    return MirIsChanged(&query->session, n);
}

void JQ_MarkRequestChanged(JQ_QueryRef* query, int16_t n)
{
    if (!hasSlots(query) || n < 0 || n > query->requestCount)
        return;
    MirMarkChanged(&query->session, n);
    markOnlinePending(query);
}

const char* JQ_GetRequestText(JQ_QueryRef* query, int16_t index)
{
    if (!query || !query->form->requests || index < 0 || index >= query->requestCount)
        return nullptr;
    return query->form->requests[index].hisep;
}

int32_t JQ_RunQuery(JQ_QueryRef* query, int16_t n, JQ_ProgressProc progress, int32_t engineArgument)
{
    if (!hasSlots(query) || n < 0 || n > query->requestCount)
        return kNoQuery;
    JQ_QueryRef* q = query;
    JQ_BaseRef* base = baseOf(q);
    q->cachedPosition = 0;
    q->cachedValue = q->cachedValue2 = -1;
    freeFileHandles();
    bool marked = false;
    for (int32_t s = 0; base->supports && s < base->nbSupports; ++s) {
        JQ_SupportRef& support = base->supports[s];
        if (!support.changed)
            continue;
        if (support.where == 1) {
            if (JQ_OnlineState* state = onlineStateOf(q, s))
                state->pending = 1;
        } else if (!marked) {
            for (int16_t r = 1; r <= q->requestCount; ++r)
                MirMarkChanged(&q->session, r);
            marked = true;
        }
        support.changed = 0;
    }
    // The engine keeps the whole request's result in document order and offers no sort of
    // its own, so the progress callback has nothing to report.
    (void)progress;
    int32_t rc = MirEvaluate(&q->session, n, engineArgument);
    if (rc) {
        q->status = JQ_StatusFailed;
        return rc;
    }
    for (int32_t s = 0; base->supports && s < base->nbSupports && onlineOn(q); ++s) {
        JQ_OnlineState* state = onlineStateOf(q, s);
        if (!state || base->supports[s].excluded || !state->pending)
            continue;
        if ((rc = searchOnline(q, s, state)) != 0) {
            q->status = JQ_StatusFailed;
            return rc;
        }
    }
    int32_t engineCount = MirSlotStatus(&q->session, 0) == JQ_StatusDone ? MirResultCount(&q->session) : -1;
    if (engineCount < 0)
        engineCount = -1;
    // Only the online supports taking part count: an excluded one keeps its last answer,
    // which must not add to this run's total.
    const int32_t online = onlineStatus(q);
    if (online != JQ_StatusNone) {
        const int32_t onlineSum = onlineTotal(q);
        q->total = engineCount == -1 ? onlineSum : engineCount + onlineSum;
    } else {
        q->total = engineCount;
    }
    q->status = JQ_CombineStatuses(JQ_StatusBit(MirSlotStatus(&q->session, 0)) | JQ_StatusBit(online));
    return 0;
}

int32_t JQ_GetQueryTotal(JQ_QueryRef* query)
{
    return query ? query->total : -1;
}

int32_t JQ_GetRequestCount(JQ_QueryRef* query, int16_t n)
{
    if (!hasSlots(query) || n < 0 || n > query->requestCount)
        return kNoQuery;
    if (n == 0)
        return query->total;
    const MirSlot& slot = query->session.slots[n];
    return slot.status == JQ_StatusDone ? slot.count : -1;
}

int32_t JQ_GetRequestStatus(JQ_QueryRef* query, int16_t n)
{
    if (!hasSlots(query) || n < 0 || n > query->requestCount)
        return JQ_StatusNone;
    return n == 0 ? query->status : MirSlotStatus(&query->session, n);
}

int32_t JQ_GetFirstDocument(JQ_QueryRef* query, int32_t* total, uint32_t* ref)
{
    if (!hasSlots(query))
        return kNoQuery;
    if (query->total <= 0)
        return kEmptyResult;
    if (total)
        *total = query->total;
    JQ_BaseRef* base = baseOf(query);
    freeFileHandles();
    uint32_t local = 0;
    int32_t rc = documentAtPosition(query, base->order == base->consOrder ? 1 : query->total, &local);
    if (!rc && ref)
        *ref = local;
    return rc;
}

int32_t JQ_OpenResultList(JQ_QueryRef* query, int32_t* handle)
{
    *handle = -1;
    if (!hasSlots(query))
        return kNoQuery;
    if (query->total <= 0)
        return kEmptyResult;
    return MirOpenResultCopy(&query->session, 0, handle);
}

int32_t JQ_GetDocumentAt(JQ_QueryRef* query, uint32_t* ref, int32_t* rank)
{
    if (ref)
        *ref = static_cast<uint32_t>(-1);
    if (!hasSlots(query))
        return kNoQuery;
    if (query->total <= 0)
        return kEmptyResult;
    if (!rank || !ref)
        return kNoRange;
    *rank = std::clamp(*rank, 1, query->total);
    JQ_BaseRef* base = baseOf(query);
    const int32_t position = base->order == base->consOrder ? *rank : query->total - *rank + 1;
    freeFileHandles();
    return documentAtPosition(query, position, ref);
}

int32_t JQ_GetHighlightWords(JQ_QueryRef* query, int32_t accessorSupport, uint32_t, char*** list,
                             int32_t variant)
{
    if (list)
        *list = nullptr;
    if (!hasSlots(query) || !list)
        return kNoQuery;
    JQ_BaseRef* base = baseOf(query);
    int32_t support = accessorSupport;
    if (support < 0) {
        for (int32_t s = 0; s < base->nbSupports && support < 0; ++s)
            if (supportCount(query, s) > 0)
                support = s;
    }
    if (support < 0 || support >= base->nbSupports)
        return kNoQuery;
    if (base->supports[support].where == 1) {
        JQ_OnlineState* state = onlineStateOf(query, support);
        if (!state || !state->highlight)
            return kNoQuery;
        *list = state->highlight;
        return 0;
    }
    *list = variant ? MirContentWords(&query->session) : MirHighlightWords(&query->session);
    return *list ? 0 : kNoQuery;
}

int32_t JQ_ExcludeSupport(JQ_QueryRef* query, int32_t support)
{
    return setExcluded(query, support, 1);
}

int32_t JQ_IncludeSupport(JQ_QueryRef* query, int32_t support)
{
    return setExcluded(query, support, 0);
}

int32_t JQ_GetQueryRequestCount(JQ_QueryRef* query, uint16_t* count)
{
    if (!query || !count)
        return kNoQuery;
    *count = query->requestCount;
    return 0;
}

int32_t JQ_IsStopWord(const char* word)
{
    if (!word)
        return 0;
    char cut[129];
    std::snprintf(cut, sizeof cut, "%s", word);
    return IsStopwordDefault(cut) ? 1 : 0;
}

// ----------------------------------------------------------------------- online states

int32_t addOnlineStates(JQ_QueryRef* q)
{
    JQ_BaseRef* base = baseOf(q);
    if (!base || !base->supports || q->online)
        return 0;
    int32_t online = 0;
    for (int32_t k = 0; k < base->nbSupports; ++k)
        online += base->supports[k].where == 1;
    if (online == 0)
        return 0;
    // The count is 8-bit: supports past the 255th are never searched online.
    online = std::min(online, 255);
    q->online =
        static_cast<JQ_OnlineState*>(std::calloc(static_cast<size_t>(online), sizeof(JQ_OnlineState)));
    if (!q->online)
        return kNoMemory;
    q->onlineCount = static_cast<uint8_t>(online);
    for (int32_t k = 0; k < q->onlineCount; ++k) {
        q->online[k].status = JQ_StatusNotRun;
        q->online[k].pending = 1;
    }
    return 0;
}

void resetOnlineStates(JQ_QueryRef* q)
{
    for (int32_t k = 0; q && k < q->onlineCount; ++k)
        resetOnlineState(&q->online[k]);
}

void markOnlinePending(JQ_QueryRef* q)
{
    for (int32_t k = 0; q && k < q->onlineCount; ++k)
        q->online[k].pending = 1;
}

int32_t onlineSupportCount(JQ_QueryRef* q, int32_t support)
{
    const JQ_OnlineState* state = takingPart(q, support);
    return state && state->status == JQ_StatusDone && state->count > 0 ? state->count : -1;
}

int32_t onlineSupportStatus(JQ_QueryRef* q, int32_t support)
{
    const JQ_OnlineState* state = takingPart(q, support);
    return state ? state->status : JQ_StatusNone;
}

int32_t onlineTotal(JQ_QueryRef* q)
{
    if (!q || !onlineOn(q))
        return -1;
    JQ_BaseRef* base = baseOf(q);
    int32_t sum = 0;
    for (int32_t s = 0; base && base->supports && s < base->nbSupports; ++s)
        sum += std::max(onlineSupportCount(q, s), 0);
    return sum;
}

int32_t onlineStatus(JQ_QueryRef* q)
{
    if (!q || !onlineOn(q))
        return JQ_StatusNone;
    JQ_BaseRef* base = baseOf(q);
    uint16_t set = 0;
    for (int32_t s = 0; base && base->supports && s < base->nbSupports; ++s)
        if (const int32_t status = onlineSupportStatus(q, s); status != JQ_StatusNone)
            set |= JQ_StatusBit(status);
    return set ? JQ_CombineStatuses(set) : JQ_StatusNone;
}
