// Requests typed into the sample's search forms, run as live queries on its indexes: the
// first byte chooses the base and form, and whether the query is run as the engine's
// session or as the query object the panes hold; the second the operators and
// parentheses between requests; the rest, cut at each NUL, is the requests' texts and
// then the order of their combination. Whatever was typed, each request is taken or
// refused, the query runs or says why not, and its documents walked by rank are as many
// as its total, each once and within its base; run again unchanged, it finds the same
// total. The biographies' query object reads its hits through the base's correspondence
// files: they are the fiches' numbers, in order. A form of the copy's own binds its requests
// to the dictionary's lexicon.
#include "fuzz_support.h"
#include "query_common.h"

#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "search/results/lo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Form
{
    const char* base;
    const char* form;
};
// The online base is left out: its searches go to the service.
const Form kForms[] = {{"VQ", "SIMPLE"},  {"VQ", "AVANCEE"},    {"BIO", "SIMPLE"},
                       {"GLB", "SEARCH"}, {"EXPERT", "SEARCH"}, {"VQ", "LEXIQUE"}};
constexpr int kFormCount = sizeof kForms / sizeof kForms[0];

// No form of the sample binds a request to a lexicon: the copy's articles gain one whose
// requests look their words up in the dictionary's lexicon first.
void addLexiconForm(const std::string& description)
{
    std::string text = vqfuzz::fileBytes(description);
    const std::string after = "<form id=\"AVANCEE\"";
    const size_t at = text.find(after);
    if (at == std::string::npos)
        std::abort();
    text.insert(at, "<form id=\"LEXIQUE\" nbReq=\"2\">\n<formDefaults>\n<req num=\"0\" direct=\"TEXTE\" "
                    "lexsec=\"DICO\">\n<req num=\"1\" direct=\"TITRES\" lexsec=\"DICO\">\n</form>\n");
    std::ofstream(description, std::ios::binary) << text;
}

// The sample's description and indexes copied into the scratch folder once, its bases
// opened by the document base as the reader opens them.
struct Bases
{
    JQ_CommonRef* record = nullptr;
    JQDocBase docBase;
};

Bases& bases()
{
    static Bases* made = [] {
        auto* out = new Bases;
        namespace fs = std::filesystem;
        const std::string copy = vqfuzz::scratchFolder() + "/sample";
        fs::remove_all(copy);
        fs::copy(VQ_BUILD_DIR "/samples", copy, fs::copy_options::recursive);
        addLexiconForm(copy + "/vastoria.sgm");
        const std::string folder = vqfuzz::windowsPathOf(copy);
        if (JQ_OpenDescFile((folder + "\\vastoria.sgm").c_str(), &out->record, nullptr, folder.c_str()) != 0)
            std::abort(); // the sample's own description opens
        JQ_InstallDataAccess();
        out->docBase.attach(out->record);
        return out;
    }();
    return *made;
}

// The query object's hits, as a result list shows them: as many as its count, the first
// one first; read through correspondence files, the fiches' numbers in increasing order,
// each found again where it stands.
void checkHits(JQQuery& q)
{
    const int32_t count = q.getCount(0);
    if (count <= 0)
        return;
    uint32_t first = 0;
    int32_t total = 0;
    const int32_t firstRc = q.getFirstHit(&first, &total);
    if (q.fCorrespondence && firstRc == 1269 && q.fHitCount == 0)
        return; // every hit was dropped
    if (firstRc != 0 || total != count)
        std::abort();
    const int32_t walked = count < 64 ? count : 64;
    for (int32_t r = 1; r <= walked; ++r) {
        uint32_t document = 0;
        int32_t rank = r;
        if (q.getHitAt(&document, &rank) != 0 || (r == 1 && document != first))
            std::abort();
    }
    for (int32_t i = 0; q.fCorrespondence && i < q.fHitCount; ++i)
        if ((i > 0 && q.fHits[i - 1] > q.fHits[i]) || q.fHits[q.indexOfHit(q.fHits[i])] != q.fHits[i])
            std::abort();
}

void runAsObject(JQDocBase& docBase, const Form& form, uint8_t ops, const std::vector<std::string>& texts)
{
    docBase.openBase(form.base);
    JQBaseHandle* handle = docBase.findBase(form.base);
    if (!handle)
        std::abort();
    // The biographies' titles, opened as their list opens them, give the correspondence.
    std::unique_ptr<JQSubBase> heading;
    if (std::string(form.base) == "BIO")
        heading = std::make_unique<JQSubBase>(handle, "TIT");
    std::unique_ptr<JQQuery> q(docBase.makeQuery(form.base, form.form));
    const uint16_t count = q->getRequestCount();
    size_t next = 0;
    for (int16_t n = 1; n <= count && next < texts.size(); ++n, ++next) {
        JQRequestEntry entry;
        entry.fText = texts[next].c_str();
        entry.fOperator = (ops >> (n % 4)) % 3;
        q->setRequest(n, entry, 1);
    }
    if (next < texts.size() && (ops & 0x20))
        q->setRequestOrder(texts[next].c_str());
    if (q->run(0, nullptr, 1) != 0)
        return;
    checkHits(*q);
    const int32_t total = q->getCount(0);
    if (char** words = q->getHighlightWords(nullptr, 0))
        for (char** w = words; *w; ++w)
            vqfuzz::gSink += static_cast<unsigned char>(**w);
    if (q->run(0, nullptr, 1) != 0 || q->getCount(0) != total)
        std::abort(); // the same requests found another count
}

void runAsSession(JQDocBase& docBase, const Form& form, uint8_t ops, const std::vector<std::string>& texts)
{
    docBase.openBase(form.base);
    JQBaseHandle* handle = docBase.findBase(form.base);
    if (!handle)
        std::abort();
    JQ_BaseRef* base = handle->fBase;
    JQ_QueryRef* q = nullptr;
    vqfuzz::guarded([&] {
        if (JQ_OpenQuery(base, form.form, &q, nullptr) != 0 || !q)
            std::abort(); // the sample's forms open
        uint16_t count = 0;
        if (JQ_GetQueryRequestCount(q, &count) != 0 || count == 0)
            std::abort();
        size_t next = 0;
        for (int16_t n = 1; n <= count && next < texts.size(); ++n, ++next) {
            const int32_t op = (ops >> (n % 4)) % 3;
            const int32_t open = n == 1 && (ops & 0x40) ? 1 : 0;
            const int32_t close = n == count && (ops & 0x80) ? 1 : 0;
            JQ_SetRequest(q, n, op, open, texts[next].c_str(), close);
        }
        if (next < texts.size() && (ops & 0x20))
            JQ_SetRequestOrder(q, texts[next++].c_str());
        if (ops & 0x10)
            JQ_SetRequestGroup(q, 1, static_cast<int16_t>(count), (ops >> 2) % 3);
        // A proximity typed for the first request changes the form itself: put back after.
        const bool hadProximity = q->form->requests[0].proxdef != nullptr;
        const std::string proximity = hadProximity ? q->form->requests[0].proxdef : "";
        if (next < texts.size() && (ops & 0x08))
            JQ_SetRequestProxDef(q, 0, texts[next].c_str());
        const int32_t ran = JQ_RunQuery(q, 0, nullptr, 1);
        JQ_SetRequestProxDef(q, 0, hadProximity ? proximity.c_str() : nullptr);
        if (ran != 0)
            return;
        vqfuzz::checkRankedDocuments(q, base);
        const int32_t total = JQ_GetQueryTotal(q);
        for (int16_t n = 1; n <= count; ++n)
            vqfuzz::gSink += JQ_GetRequestCount(q, n) + JQ_GetRequestStatus(q, n);
        int32_t firstTotal = 0;
        uint32_t first = 0, ranked = 0;
        int32_t rank = 1;
        if (total > 0 && (JQ_GetFirstDocument(q, &firstTotal, &first) != 0 || firstTotal != total ||
                          JQ_GetDocumentAt(q, &ranked, &rank) != 0 || ranked != first))
            std::abort(); // the first document is not the one of rank 1
        int32_t list = -1;
        if (JQ_OpenResultList(q, &list) == 0 && list >= 0)
            LoFree(&list);
        char** words = nullptr;
        if (JQ_GetHighlightWords(q, -1, 0, &words, 0) == 0 && words)
            for (char** w = words; *w; ++w)
                vqfuzz::gSink += static_cast<unsigned char>(**w);
        if (JQ_RunQuery(q, 0, nullptr, 1) != 0 || JQ_GetQueryTotal(q) != total)
            std::abort(); // the same requests found another total
    });
    if (q && (JQ_CloseQuery(&q) != 0 || q))
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(formquery)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size < 2 || size > 0x1000)
        return 0;
    Bases& b = bases();
    const Form& form = kForms[data[0] % kFormCount];
    const std::vector<std::string> texts = vqfuzz::splitAtNul(data, size, 2);
    if ((data[0] / kFormCount) & 1)
        vqfuzz::guarded([&] { runAsObject(b.docBase, form, data[1], texts); });
    else
        runAsSession(b.docBase, form, data[1], texts);
    return 0;
}
