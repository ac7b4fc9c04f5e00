// The sample's online base searched through its form, the service answering with the
// input's replies: the request typed is sent as the online query text, the search reply
// read back into the support's state and cache, the documents fetched for their headings
// and texts. Whatever the replies, the text sent holds the request as the service reads
// it; a run that finishes gives its documents by rank, each once and of a support of the
// base; the same replies run again give the same total; and a reply refused leaves the
// online cache byte for byte.
//
// Input: a flag byte (bit 0 runs the query object the panes hold in place of the
// engine's session, bit 1 excludes the online support, bit 2 makes the service fail the
// search, bits 3 and 4 the size of the blocks the reply comes in), a request's text as a
// 16-bit length (low byte first) and its bytes, the search reply the same way, and the
// rest the reply of every document fetched.
#include "fuzz_support.h"
#include "query_common.h"

#include "base/errors/berror.h"
#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/docbase/jqonline.h"
#include "document/docbase/ucdnet.h"
#include "platform/kernel/paths.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace onlineform {

const char kBase[] = "NET";
const char kForm[] = "SIMPLE";
constexpr int32_t kOnlineSupport = 1;

// What the service is to answer, and the query texts it was sent.
struct Service
{
    std::string searchReply;
    std::string documentReply;
    size_t block = 0;
    bool failSearch = false;
    std::vector<std::string> sent;
};
Service gService;

int32_t answer(const std::string& reply, JqHttpWriter writer, void* argument)
{
    const size_t block = gService.block ? gService.block : (reply.empty() ? 1 : reply.size());
    for (size_t at = 0; at < reply.size(); at += block) {
        const size_t n = reply.size() - at < block ? reply.size() - at : block;
        if (int32_t rc = writer(reply.data() + at, static_cast<int32_t>(n), argument))
            return rc;
    }
    return 0;
}

const JqHttpModule kService = {
    [] { return int32_t{0}; },
    [] { return int32_t{0}; },
    [](JqHttpConnection*) { return int32_t{0}; },
    [](JqHttpConnection*) { return int32_t{0}; },
    [](JqHttpConnection*, const char* query, int32_t, JqHttpWriter writer, void* argument) {
        gService.sent.push_back(query ? query : "");
        // A service that answers with an error status: the HTTP client's code for it.
        if (gService.failSearch)
            return int32_t{1002};
        return answer(gService.searchReply, writer, argument);
    },
    [](JqHttpConnection*, int32_t, JqHttpWriter writer, void* argument) {
        return answer(gService.documentReply, writer, argument);
    },
};

struct Bases
{
    JQ_CommonRef* record = nullptr;
    JQDocBase docBase;
    std::string cache; // Linux path of the online support's cache folder
};

Bases& bases()
{
    static Bases* made = [] {
        auto* out = new Bases;
        const std::string copy = vqfuzz::scratchFolder() + "/sample";
        fs::remove_all(copy);
        fs::copy(VQ_BUILD_DIR "/samples", copy, fs::copy_options::recursive);
        const std::string folder = vqfuzz::windowsPathOf(copy);
        JqHttpInstall(&kService);
        JQ_OnlineAccess = 1;
        JQ_SetTextVariable("VQ_SERVICE_URL", "https://127.0.0.1:1");
        if (JQ_OpenDescFile((folder + "\\vastoria.sgm").c_str(), &out->record, nullptr, folder.c_str()) != 0)
            std::abort(); // the sample's own description opens
        JQ_InstallDataAccess();
        out->docBase.attach(out->record);
        out->docBase.openBase(kBase);
        // Held open for the process, as a pane holds it: an accessor's end closes a base
        // no one else uses, and the queries opened on it with it.
        JQBaseHandle* handle = out->docBase.findBase(kBase);
        if (!handle)
            std::abort();
        ++handle->fUseCount;
        JQF_PathSpec tmp{nullptr, 0};
        std::string linux;
        if (JQF_CreateTmpPathSpec(&tmp) != 0 || !VqLinuxPathOf(tmp.fPath, &linux))
            std::abort();
        JQF_FreePathSpec(&tmp);
        out->cache = linux + "/enligne";
        return out;
    }();
    return *made;
}

// Every file of the folder and its bytes.
std::map<std::string, std::string> filesOf(const std::string& folder)
{
    std::map<std::string, std::string> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            out[it->path().string()] = vqfuzz::fileBytes(it->path().string());
    return out;
}

// The texts of the "[n,minkey=TEXT]" items of a query text, as the service reads them:
// from the "=" to the next "]".
std::vector<std::string> itemTexts(const std::string& query)
{
    std::vector<std::string> texts;
    for (size_t open = query.find('['); open != std::string::npos; open = query.find('[', open + 1)) {
        const size_t equals = query.find('=', open);
        const size_t close = query.find(']', open);
        if (equals == std::string::npos || close == std::string::npos || equals > close)
            continue;
        texts.push_back(query.substr(equals + 1, close - equals - 1));
    }
    return texts;
}

// The query text of the one request sent holds it as one item: the service reads the
// request's text as typed, not another request made of its brackets.
void checkSent()
{
    for (const std::string& sent : gService.sent)
        if (itemTexts(sent).size() > 1)
            std::abort(); // one request sent as several
}

// The headings and texts of the online documents found, fetched as the result list and
// the article view fetch them.
void readDocuments(JQDocBase& docBase, JQ_QueryRef* q)
{
    std::unique_ptr<JQAccessor> headings(docBase.makeAccessor("NET:TIT", nullptr));
    std::unique_ptr<JQAccessor> texts(docBase.makeAccessor("NET:ART", nullptr));
    const int32_t total = JQ_GetQueryTotal(q);
    for (int32_t r = 1; r <= total && r <= 4; ++r) {
        uint32_t ref = 0;
        int32_t rank = r;
        if (JQ_GetDocumentAt(q, &ref, &rank) != 0)
            return;
        AString text;
        vqfuzz::guarded(
            [&] { vqfuzz::gSink += headings->getDocField(text, 0, static_cast<int32_t>(ref), 1).length(); });
        vqfuzz::guarded(
            [&] { vqfuzz::gSink += texts->getDocField(text, 0, static_cast<int32_t>(ref), 1).length(); });
    }
}

void runSession(Bases& b, uint8_t flags, const std::string& typed)
{
    JQBaseHandle* handle = b.docBase.findBase(kBase);
    if (!handle)
        std::abort();
    JQ_BaseRef* base = handle->fBase;
    JQ_QueryRef* q = nullptr;
    if (JQ_OpenQuery(base, kForm, &q, nullptr) != 0 || !q || q->onlineCount != 1)
        std::abort(); // the online form opens with its online support
    const bool exclude = flags & 2;
    if (exclude && JQ_ExcludeSupport(q, kOnlineSupport) != 0)
        std::abort();
    const std::map<std::string, std::string> before = filesOf(b.cache);
    int32_t ran = -1;
    vqfuzz::guarded([&] {
        JQ_SetRequest(q, 1, 0, 0, typed.c_str(), 0);
        ran = JQ_RunQuery(q, 0, nullptr, 1);
    });
    if (exclude && !gService.sent.empty())
        std::abort(); // an excluded support was searched
    checkSent();
    const bool refused = ran != 0 || q->online[0].status == JQ_StatusFailed;
    if (refused && !gService.sent.empty() && filesOf(b.cache) != before)
        std::abort(); // a refused reply changed the online cache
    if (ran == 0 && !refused) {
        vqfuzz::checkRankedDocuments(q, base, false);
        const int32_t total = JQ_GetQueryTotal(q);
        readDocuments(b.docBase, q);
        // Run again unchanged, the query answers from what it holds.
        JQ_MarkRequestChanged(q, 1);
        int32_t again = -1;
        vqfuzz::guarded([&] { again = JQ_RunQuery(q, 0, nullptr, 1); });
        if (again == 0 && q->online[0].status != JQ_StatusFailed && JQ_GetQueryTotal(q) != total)
            std::abort(); // the same replies gave another total
    }
    if (exclude)
        JQ_IncludeSupport(q, kOnlineSupport);
    if (JQ_CloseQuery(&q) != 0 || q)
        std::abort();
}

void runObject(Bases& b, const std::string& typed)
{
    std::unique_ptr<JQQuery> q(b.docBase.makeQuery(kBase, kForm));
    JQRequestEntry entry;
    entry.fText = typed.c_str();
    q->setRequest(1, entry, 1);
    const int32_t ran = q->run(0, nullptr, 1);
    checkSent();
    if (ran != 0)
        return;
    // The service's count may name a listed number twice: the hits end at the first rank
    // that is not there, and none is there twice.
    const int32_t count = q->getCount(0);
    std::set<uint32_t> seen;
    for (int32_t r = 1; r <= count && r <= 64; ++r) {
        uint32_t document = 0;
        int32_t rank = r;
        if (q->getHitAt(&document, &rank) != 0)
            break;
        if (!seen.insert(document).second)
            std::abort();
    }
    if (char** words = q->getHighlightWords(nullptr, 0))
        for (char** w = words; *w; ++w)
            vqfuzz::gSink += static_cast<int64_t>(std::strlen(*w));
}

std::string part(vqfuzz::Bytes& in)
{
    const uint16_t length = in.u16();
    const size_t n = length < in.restSize() ? length : in.restSize();
    std::string text(reinterpret_cast<const char*>(in.rest()), n);
    in.skip(n);
    return text;
}

int fuzz(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size < 1 || size > 0x2000)
        return 0;
    Bases& b = bases();
    vqfuzz::Bytes in(data, size);
    const uint8_t flags = in.u8();
    std::string typed = part(in);
    // The form's field is a text: it ends at its first NUL.
    typed = typed.c_str();
    gService = Service{};
    gService.searchReply = part(in);
    gService.documentReply = in.restText();
    static const size_t kBlocks[] = {0, 1, 7, 512};
    gService.block = kBlocks[(flags >> 3) & 3];
    gService.failSearch = flags & 4;
    if (flags & 1)
        vqfuzz::guarded([&] { runObject(b, typed); });
    else
        runSession(b, flags, typed);
    return 0;
}

} // namespace onlineform

VQ_FUZZ_HARNESS(onlineform)
{
    return onlineform::fuzz(data, size);
}
