// Documents of an online support fetched from a server the test starts on 127.0.0.1 and
// stored in the base's files; refused replies leave the files as they were.
#include "base/files/jqfile_ops.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/docbase/jqonline.h"
#include "online/jqhttp.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"

#include "jqdata_support.h"
#include "jqhttp_support.h"
#include "online_support.h"
#include "support/file_size_limit.h"
#include "support/http_server.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

class OnlineFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(httpStartupEx(nullptr), 0);
        httpInstallDocumentCalls();
        JQ_OnlineAccess = 1;
        fBase = std::make_unique<vqtest::SmallDocBase>(fHome.dir().path());
        ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0);
    }
    void TearDown() override
    {
        fLink.reset();
        JQ_CloseBase(&fText);
        fBase.reset();
        JQ_OnlineAccess = 0;
        JqHttpInstall(nullptr);
        httpCleanup();
    }
    void connect(const LoopbackHttpServer& server) { fLink.connect(server, fBase->base.supports[1]); }
    std::string read(int32_t ref)
    {
        int32_t offset = 0, length = 0;
        if (JQ_GetDocRange(fText, ref, &offset, &length) != 0)
            return "(none)";
        std::string buffer(static_cast<size_t>(length), '\0');
        EXPECT_EQ(JQ_ReadDocData(fText, ref, buffer.data(), length), 0);
        return buffer;
    }

    vqtest::IsolatedHome fHome;
    std::unique_ptr<vqtest::SmallDocBase> fBase;
    JQ_OpenDataBase* fText = nullptr;
    vqtest::LoopbackConnection fLink;
};

TEST_F(OnlineFetch, AMissingDocumentIsFetchedAndStored)
{
    // Over https, where the base's credentials may travel.
    onlinetest::Certificates certificates;
    ASSERT_TRUE(certificates.ok);
    netSetExtraCaFile(certificates.authority().c_str());
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "<field>0#12\n<doc>7</doc>\n<field>1#2\nT7")},
                              certificates.identity("host"));
    connect(server);
    int32_t offset = -1, length = -1;
    ASSERT_EQ(JQ_FetchDocRange(fText, 107, &offset, &length), 0) << JQ_LastErrorText;
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(read(107), "<doc>7</doc>");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /cgi/docs?docu&7 HTTP/1.0\r\n", 0), 0u);
    EXPECT_NE(server.requests()[0].find("Accept: application/x-jqdocument\r\n"), std::string::npos);
    EXPECT_NE(server.requests()[0].find("Authorization: Basic cmVhZGVyOnBhNTV3b3Jk\r\n"), std::string::npos);
    EXPECT_EQ(std::string(JQ_LastErrorText).find("pa55word"), std::string::npos);

    JQ_OnlineAccess = 0;
    EXPECT_EQ(JQ_FetchDocRange(fText, 108, &offset, &length), kJqOffline);
    EXPECT_EQ(server.requests().size(), 1u) << "offline asks nothing";
    netSetExtraCaFile(nullptr);
}

TEST_F(OnlineFetch, RefusedRepliesLeaveTheFilesAsTheyWere)
{
    const std::string good = "<field>0#3\nabc";
    struct Case
    {
        std::string reply;
        int32_t code;
    } cases[] = {
        {LoopbackHttpServer::reply(200, good.substr(0, 8), "Content-Length: 14\r\n"),
         kHttpReadFailed},                                                           // cut short
        {"HTTP/1.0 200 OK\r\nContent-Length: zz\r\n\r\n" + good, kHttpReadFailed},   // malformed header
        {LoopbackHttpServer::reply(200, "<field>0#2000000000\nabc"), kJqReadFailed}, // oversized count
        {LoopbackHttpServer::reply(200, "<field>5#3\nabc"), kJqBadNumField},
        {LoopbackHttpServer::reply(404, good), kHttpClientError},
        {LoopbackHttpServer::reply(407, good), kHttpProxyAuthentication},
        {LoopbackHttpServer::reply(500, good), kHttpServerError},
    };
    std::string data = vqtest::TempDir::read(fBase->file("TEXT1.dat"));
    std::string catalogue = vqtest::TempDir::read(fBase->file("TEXT1.cat"));
    for (const Case& c : cases) {
        LoopbackHttpServer server({c.reply});
        connect(server);
        EXPECT_EQ(JQ_FetchDocument(&fBase->base, 1, 9), c.code) << c.reply;
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.dat")), data);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.cat")), catalogue);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("TEXT1.cor")), "");
        fLink.reset();
    }
    // A number past the table's bound is refused before anything is asked.
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, good)});
    connect(server);
    EXPECT_EQ(JQ_FetchDocument(&fBase->base, 1, kJqMaxCorrespondence), kJqReadFailed);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(JQ_FetchDocument(&fBase->base, 1, 9), 0);
    EXPECT_EQ(read(109), "abc");
}

// A document asked of a support whose server fails each way: the base's files are left as
// they were unless the document came whole, and once the server answers again the same
// document is fetched and read.
TEST_F(OnlineFetch, AFailingServerLeavesTheFilesAsTheyWereAndTheNextFetchWorks)
{
    const std::string good = "<field>0#3\nabc";
    vqtest::FailingServerSweep sweep(good);
    ASSERT_TRUE(sweep.certificates.ok);
    auto files = [&] {
        std::string all;
        for (const char* name : {"TEXT1.dat", "TEXT1.cat", "TEXT1.cor"})
            all += vqtest::TempDir::read(fBase->file(name)) + '|';
        return all;
    };
    int32_t document = 10;
    for (const vqtest::FailingReply& mode : sweep.modes()) {
        SCOPED_TRACE(mode.mode);
        // Each mode asks for a document the base does not hold yet.
        ++document;
        const std::string before = files();
        LoopbackHttpServer server(mode.replies, sweep.identity());
        connect(server);
        const int32_t rc = JQ_FetchDocument(&fBase->base, 1, document);
        if (mode.answer != vqtest::FailingReply::kMaybeTheAnswer)
            EXPECT_EQ(rc == 0, mode.answer == vqtest::FailingReply::kTheWholeAnswer) << rc;
        if (rc != 0) {
            EXPECT_TRUE(files() == before) << "the files changed";
            server.rescript({LoopbackHttpServer::reply(200, good)});
            EXPECT_EQ(JQ_FetchDocument(&fBase->base, 1, document), 0) << "the next fetch";
        }
        EXPECT_EQ(read(100 + document), "abc");
        fLink.reset();
    }
}

// A document that the disk cannot hold whole (a file-size limit stands for a full disk):
// the fetch fails, the document is not taken for one the cache holds, and once there is
// room again it is fetched and read whole.
TEST_F(OnlineFetch, ADocumentTheDiskCannotHoldIsNotKeptAsIfWhole)
{
    const std::string body(600, 'x');
    const std::string reply = "<field>0#" + std::to_string(body.size()) + "\n" + body;
    uintmax_t largest = 0;
    for (const char* name : {"TEXT1.dat", "TEXT1.cat", "TEXT1.cor"})
        if (std::filesystem::exists(fBase->file(name)))
            largest = std::max<uintmax_t>(largest, std::filesystem::file_size(fBase->file(name)));
    {
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, reply)});
        connect(server);
        vqtest::FileSizeLimit full(largest + 100);
        ASSERT_TRUE(full.set());
        EXPECT_NE(JQ_FetchDocument(&fBase->base, 1, 9), 0);
        fLink.reset();
    }
    EXPECT_EQ(read(109), "(none)");
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, reply)});
    connect(server);
    EXPECT_EQ(JQ_FetchDocument(&fBase->base, 1, 9), 0) << JQ_LastErrorText;
    EXPECT_EQ(read(109), body);
}

// The local service of tools/ as the online support's server, over TLS: each search
// lists the documents that hold every word, the headings of those not cached yet going to
// the heading cache; a document found is then fetched into the text's cache.
TEST_F(OnlineFetch, TheLocalServiceSearchesItsBaseAndGivesItsDocuments)
{
    onlinetest::Certificates certificates;
    ASSERT_TRUE(certificates.ok);
    onlinetest::LocalService service(certificates);
    ASSERT_TRUE(service.started && service.accepts()) << "the local service did not start";
    netSetExtraCaFile(certificates.authority().c_str());
    fBase->base.hdgDb = const_cast<char*>("HDG");
    fLink.connect(service.url(), fBase->base.supports[1]);
    struct Case
    {
        const char* text;
        int32_t count;
        std::vector<int32_t> documents;
        const char* cacheAdds; // the headings this search adds to the cache
    };
    const Case cases[] = {
        {"isthme",
         2,
         {3, 7},
         "Le canal de Panama\tDe l'Atlantique au Pacifique depuis 1914.\t3"
         "Le canal de Corinthe\tL'isthme grec perc\xE9 de 1881 \xE0 1893.\t7"},
        {"mediterranee canal",
         1,
         {12},
         "Le canal du Midi\tDe Toulouse \xE0 la M\xE9"
         "diterran\xE9"
         "e, achev\xE9 en 1681.\t12"}, // accents folded, every word held
        {"tunnel", 0, {}, ""},
        {"canal", 3, {3, 7, 12}, ""}, // all cached already
    };
    std::string cache;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JQ_OnlineRequest requests[] = {{c.text, 0, 0, 0, 0}};
        JQ_OnlineState state{};
        ASSERT_EQ(buildOnlineQueryText(requests, 1, nullptr, &state.queryText), 0);
        state.pending = 1;
        ASSERT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, nullptr), 0) << JQ_LastErrorText;
        EXPECT_EQ(state.status, -104);
        EXPECT_EQ(state.count, c.count);
        std::vector<int32_t> found;
        for (int32_t rank = 1; rank <= state.count; ++rank) {
            int32_t document = -1;
            EXPECT_EQ(onlineDocumentAt(&state, rank, &document), 0);
            found.push_back(document);
        }
        EXPECT_EQ(found, c.documents);
        cache += c.cacheAdds;
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), cache);
        resetOnlineState(&state);
    }

    // The document of a number found, and one the service does not have.
    int32_t offset = -1, length = -1;
    ASSERT_EQ(JQ_FetchDocRange(fText, 107, &offset, &length), 0) << JQ_LastErrorText;
    const std::string text = read(107);
    EXPECT_EQ(text.rfind("/C", 0), 0u) << text;
    EXPECT_NE(text.find("canal de Corinthe"), std::string::npos) << text;
    EXPECT_NE(JQ_FetchDocRange(fText, 150, &offset, &length), 0);
    EXPECT_EQ(read(150), "(none)");
    fBase->base.hdgDb = nullptr;
    netSetExtraCaFile(nullptr);
}

TEST_F(OnlineFetch, SearchesTheOnlineSupportAndCachesItsDocuments)
{
    fBase->base.hdgDb = const_cast<char*>("HDG");
    const std::string body = "COUNT:2\nMAXNODOC:40\nHIGH:chat\nDATA:\nLe chat\t31\nLes chats\t40\n";
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, body),
                               LoopbackHttpServer::reply(200, body.substr(0, 40), "Content-Length: 70\r\n")});
    connect(server);
    JQ_OnlineRequest requests[] = {{"chat", 0, 0, 0, 0}, {"", 1, 0, 0, 0}};
    JQ_OnlineState state{};
    ASSERT_EQ(buildOnlineQueryText(requests, 2, nullptr, &state.queryText), 0);
    state.pending = 1;
    ASSERT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, nullptr), 0);
    EXPECT_EQ(state.status, -104);
    EXPECT_EQ(state.pending, 0);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /cgi/docs?search&20&%5B0%2C0%3Dchat%5D HTTP/1.0\r\n", 0), 0u);
    EXPECT_NE(server.requests()[0].find("Accept: application/x-jqsearch\r\n"), std::string::npos);
    int32_t document = 0;
    ASSERT_EQ(onlineDocumentAt(&state, 2, &document), 0);
    EXPECT_EQ(document, 40);
    std::string cache = vqtest::TempDir::read(fBase->file("HDG1.dat"));
    EXPECT_EQ(cache, "Le chat\t31Les chats\t40");

    // Not pending: nothing is asked.
    EXPECT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, nullptr), 0);
    EXPECT_EQ(server.requests().size(), 1u);
    // A reply cut short fails the support and stores nothing.
    state.pending = 1;
    EXPECT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, nullptr), kHttpReadFailed);
    EXPECT_EQ(state.status, -102);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), cache);
    // An excluded support is not searched.
    state.pending = 1;
    fBase->base.supports[1].excluded = 1;
    EXPECT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, nullptr), 0);
    EXPECT_EQ(server.requests().size(), 2u);
    fBase->base.supports[1].excluded = 0;
    resetOnlineState(&state);
    fBase->base.hdgDb = nullptr;
}

} // namespace

TEST_F(OnlineFetch, TheFirstOnlineSearchOfARunClearsTheEarlierRunsCache)
{
    // Cached online files are removed only inside the program's own folders.
    JQ_CloseBase(&fText);
    fBase.reset();
    JQF_PathSpec local{};
    ASSERT_EQ(JQF_GetLocalAppDataSpec(&local), 0);
    std::string folder;
    ASSERT_TRUE(VqLinuxPathOf(local.fPath, &folder));
    JQF_FreePathSpec(&local);
    folder += "/online-base";
    std::filesystem::create_directories(folder);
    fBase = std::make_unique<vqtest::SmallDocBase>(folder);
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "TEXT", &fText), 0);
    fBase->base.hdgDb = const_cast<char*>("HDG");
    fBase->data(1)->files[1].clean = 3;
    // The heading data stays open through the search: its files are closed, removed and
    // opened again empty.
    JQ_InstallDataAccess();
    JQ_OpenDataBase* heading = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &heading), 0);
    const std::string earlier = "Le chien\t12";
    {
        JQ_OpenSupport* s = nullptr;
        ASSERT_EQ(JQ_FindOpenSupport(&fBase->base, "HDG", 1, &s), 0);
        ASSERT_EQ(JQ_SetCorrespondence(s->tabcor, 12, 0), 0);
        ASSERT_EQ(jqfWrite(s->data, earlier.data(), static_cast<int32_t>(earlier.size())),
                  static_cast<int32_t>(earlier.size()));
        ASSERT_EQ(JQ_ReopenIndexes(s->db, s, 8), 0);
        ASSERT_EQ(catAppend(&s->index, static_cast<int32_t>(earlier.size())), 0);
        ASSERT_EQ(JQ_ReopenIndexes(s->db, s, 0), 0);
    }
    const std::string body = "COUNT:1\nMAXNODOC:31\nDATA:\nLe chat\t31\n";
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, body), LoopbackHttpServer::reply(200, body)});
    connect(server);
    JQ_OnlineState state{};
    state.queryText = strdup("[0,0=chat]");
    int32_t first = 1;
    state.pending = 1;
    ASSERT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, &first), 0) << JQ_LastErrorText;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), "Le chat\t31");
    JQ_OpenSupport* s = nullptr;
    ASSERT_EQ(JQ_FindOpenSupport(&fBase->base, "HDG", 1, &s), 0);
    int32_t entry = 0;
    ASSERT_EQ(JQ_GetCorrespondence(s->tabcor, 12, &entry), 0);
    EXPECT_EQ(entry, -1) << "the earlier run's mapping went with its cache";
    ASSERT_EQ(JQ_GetCorrespondence(s->tabcor, 31, &entry), 0);
    EXPECT_EQ(entry, 0);

    // Later searches of the run keep what the run cached.
    state.pending = 1;
    ASSERT_EQ(searchOnlineSupport(&fBase->base, 1, 20, 0, &state, &first), 0);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), "Le chat\t31");
    EXPECT_EQ(server.requests().size(), 2u);
    resetOnlineState(&state);
    JQ_CloseBase(&heading);
    JQ_SetBaseDbCalls(nullptr);
    fBase->base.hdgDb = nullptr;
}
