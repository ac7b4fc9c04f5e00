// A search form over a base with a local support and an online one: the local index is
// searched by the engine, the online support by a server the test starts on 127.0.0.1,
// and the documents come back by rank, the local ones first.
#include "base/containers/assoc.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/docbase/jqonline.h"
#include "online/jqhttp.h"
#include "platform/kernel/paths.h"
#include "tools/vqindex/indexwriter.h"

#include "jqdata_support.h"
#include "jqhttp_support.h"
#include "support/http_server.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

class OnlineForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(httpStartupEx(nullptr), 0);
        httpInstallDocumentCalls();
        JQ_InstallDataAccess();
        JQ_OnlineAccess = 1;
        fBase = std::make_unique<vqtest::SmallDocBase>(fHome.dir().path());
        JQ_BaseRef& base = fBase->base;
        base.nbSuppRech = 1; // support 0 is searched locally, support 1 online
        base.order = base.consOrder = 1;
        base.docCount = -1; // documents numbered from each support's first
        base.hdgDb = const_cast<char*>("HDG");
        fBase->common.connect = 1;
        ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(fHome.dir().path()).c_str(), &fBase->common.tmpFolder),
                  0);

        // The local index: "CHAT" in documents 0 and 3, "CHIEN" in document 1.
        vqindex::BaseLayout layout;
        layout.positions = false;
        layout.documentCount = 100;
        vqindex::BaseInfo info;
        const std::string index = fBase->file("TEXT0.abp");
        ASSERT_EQ(vqindex::writeIndexBase(index, {{"CHAT", 0, {{0, 0}, {3, 0}}}, {"CHIEN", 1, {{1, 0}}}},
                                          layout, &info),
                  "");
        ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(index).c_str(), &fIndexFile.spec.fPath), 0);
        fIndexFile.nbdoc = int32_t(info.widthArgument);
        fIndexFile.dup = 1;
        fIndex = JQ_IndexRef{&base, 0, &fIndexFile, 1};
        fRequest.direct = fRequest.indirect = 0;
        fRequest.opdef = 1;
        fForm.base = &base;
        fForm.op = const_cast<char*>("ET");
        fForm.nbReq = 1;
        fForm.netlim = 20;
        fForm.requests = &fRequest;
        fForm.slotCount = 1;
        fForm.indexFileCount = 1;
        fForm.indexes = NewAssoc(nullptr, 0);
        AddAssoc(fForm.indexes, "0", &fIndex);
        base.forms = NewAssoc(nullptr, 0);
        AddAssoc(base.forms, "F", &fForm);
    }
    void TearDown() override
    {
        if (fQuery)
            JQ_CloseQuery(&fQuery);
        fLink.reset();
        FreeAssoc(fBase->base.forms);
        fBase->base.forms = nullptr;
        fBase->base.hdgDb = nullptr;
        FreeAssoc(fForm.indexes);
        JQF_FreePathSpec(&fIndexFile.spec.fPath);
        JQF_FreePathSpec(&fBase->common.tmpFolder);
        fBase.reset();
        JQ_OnlineAccess = 0;
        JqHttpInstall(nullptr);
        httpCleanup();
    }
    void connect(const LoopbackHttpServer& server) { fLink.connect(server, fBase->base.supports[1]); }
    std::vector<uint32_t> walk()
    {
        std::vector<uint32_t> refs;
        for (int32_t rank = 1; rank <= JQ_GetQueryTotal(fQuery); ++rank) {
            uint32_t ref = 0;
            int32_t asked = rank;
            EXPECT_EQ(JQ_GetDocumentAt(fQuery, &ref, &asked), 0) << rank;
            refs.push_back(ref);
        }
        return refs;
    }

    vqtest::IsolatedHome fHome;
    std::unique_ptr<vqtest::SmallDocBase> fBase;
    JQ_FileInfo fIndexFile{};
    JQ_IndexRef fIndex{};
    JQ_ReqRef fRequest{};
    JQ_FormRef fForm{};
    JQ_QueryRef* fQuery = nullptr;
    vqtest::LoopbackConnection fLink;
};

TEST_F(OnlineForms, LocalDocumentsComeFirstThenTheServersOnes)
{
    const std::string body = "COUNT:2\nMAXNODOC:40\nHIGH:chat\nDATA:\nLe chat\t31\nLes chats\t40\n";
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, body), LoopbackHttpServer::reply(200, body)});
    connect(server);
    ASSERT_EQ(JQ_OpenQuery(&fBase->base, "F", &fQuery, nullptr), 0);
    ASSERT_EQ(fQuery->onlineCount, 1);
    ASSERT_EQ(JQ_SetRequest(fQuery, 1, 0, 0, "CHAT", 0), 0);
    ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0) << JQ_LastErrorText;
    EXPECT_EQ(JQ_GetQueryTotal(fQuery), 4) << "two local documents and two of the server";
    EXPECT_EQ(JQ_GetRequestStatus(fQuery, 0), JQ_StatusDone);
    EXPECT_EQ(walk(), (std::vector<uint32_t>{makeDocRef(0, 0, nullptr), makeDocRef(3, 0, nullptr),
                                             makeDocRef(31, 1, nullptr), makeDocRef(40, 1, nullptr)}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /cgi/docs?search&20&", 0), 0u);

    // The server's words to highlight go with its documents.
    char** words = nullptr;
    ASSERT_EQ(JQ_GetHighlightWords(fQuery, 1, 0, &words, 0), 0);
    ASSERT_NE(words, nullptr);
    EXPECT_STREQ(words[0], "chat");

    // A run with nothing changed asks the server nothing.
    ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0);
    EXPECT_EQ(server.requests().size(), 1u);

    // The online support excluded: the engine's count alone, and no online status.
    ASSERT_EQ(JQ_ExcludeSupport(fQuery, 1), 0);
    ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0);
    EXPECT_EQ(JQ_GetQueryTotal(fQuery), 2);
    EXPECT_EQ(walk(), (std::vector<uint32_t>{makeDocRef(0, 0, nullptr), makeDocRef(3, 0, nullptr)}));
    EXPECT_EQ(server.requests().size(), 1u);

    // Included again, it is asked again.
    ASSERT_EQ(JQ_IncludeSupport(fQuery, 1), 0);
    ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0);
    EXPECT_EQ(JQ_GetQueryTotal(fQuery), 4);
    EXPECT_EQ(server.requests().size(), 2u);
}

// The base's result order decides which support the ranks walk first: NORM the local one,
// INV the supports from the last (the online one) down; a presentation order that differs
// reads the ranks from the end. Ranks outside the result are brought back into it.
TEST_F(OnlineForms, TheBasesOrdersDecideWhichSupportTheRanksWalkFirst)
{
    const uint32_t local0 = makeDocRef(0, 0, nullptr), local3 = makeDocRef(3, 0, nullptr);
    const uint32_t online31 = makeDocRef(31, 1, nullptr), online40 = makeDocRef(40, 1, nullptr);
    struct Case
    {
        int16_t order, consOrder;
        std::vector<uint32_t> walked;
    } cases[] = {
        {1, 1, {local0, local3, online31, online40}}, // NORM: the local support first
        {0, 0, {online31, online40, local0, local3}}, // INV: from the online support down
        {1, 0, {online40, online31, local3, local0}}, // orders differ: rank 1 is the last
        {0, 1, {local3, local0, online40, online31}},
    };
    const std::string body = "COUNT:2\nMAXNODOC:40\nDATA:\nLe chat\t31\nLes chats\t40\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + " " + std::to_string(c.consOrder));
        fBase->base.order = c.order;
        fBase->base.consOrder = c.consOrder;
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, body)});
        connect(server);
        ASSERT_EQ(JQ_OpenQuery(&fBase->base, "F", &fQuery, nullptr), 0);
        ASSERT_EQ(JQ_SetRequest(fQuery, 1, 0, 0, "CHAT", 0), 0);
        ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0) << JQ_LastErrorText;
        ASSERT_EQ(JQ_GetQueryTotal(fQuery), 4);
        EXPECT_EQ(walk(), c.walked);

        int32_t total = 0;
        uint32_t ref = 0;
        ASSERT_EQ(JQ_GetFirstDocument(fQuery, &total, &ref), 0);
        EXPECT_EQ(total, 4);
        EXPECT_EQ(ref, c.walked.front());
        for (int32_t asked : {0, -3, 99}) {
            int32_t rank = asked;
            ASSERT_EQ(JQ_GetDocumentAt(fQuery, &ref, &rank), 0) << asked;
            EXPECT_EQ(rank, asked > 0 ? 4 : 1);
            EXPECT_EQ(ref, asked > 0 ? c.walked.back() : c.walked.front()) << asked;
        }
        ASSERT_EQ(JQ_CloseQuery(&fQuery), 0);
        fLink.reset();
    }
}

TEST_F(OnlineForms, OnlineStatesAnswerPerSupportAndTheFirstSearchCleansTheCache)
{
    const std::string body = "COUNT:2\nMAXNODOC:40\nHIGH:chat\nDATA:\nLe chat\t31\nLes chats\t40\n";
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, body), LoopbackHttpServer::reply(200, body)});
    connect(server);
    // A cache file of an earlier run, in the program's temporary folder: the first online
    // search of this run drops it (the clean-up never touches files outside that folder).
    JQF_PathSpec tmp{nullptr, 0};
    ASSERT_EQ(JQF_CreateTmpPathSpec(&tmp), 0);
    std::string tmpFolder;
    ASSERT_TRUE(VqLinuxPathOf(tmp.fPath, &tmpFolder));
    JQF_FreePathSpec(&tmp);
    const std::string earlier = tmpFolder + "/TEXT1.dat";
    JQ_DbFile* cache = nullptr;
    ASSERT_EQ(JQ_FindDbEntry(&fBase->base, "TEXT", 1, &cache), 0);
    cache->clean = 3;
    JQF_FreePathSpec(&cache->data.fPath);
    ASSERT_EQ(JQF_MakePathSpec(vqtest::windowsPath(earlier).c_str(), &cache->data.fPath), 0);
    std::ofstream(earlier, std::ios::binary) << "EARLIER";
    ASSERT_EQ(JQ_OpenQuery(&fBase->base, "F", &fQuery, nullptr), 0);
    ASSERT_EQ(fQuery->onlineCount, 1);
    EXPECT_EQ(fQuery->online[0].pending, 1);
    EXPECT_EQ(onlineSupportStatus(fQuery, 1), JQ_StatusNotRun);
    EXPECT_EQ(onlineSupportCount(fQuery, 1), -1);
    EXPECT_EQ(onlineSupportStatus(fQuery, 0), JQ_StatusNone) << "a local support";
    EXPECT_EQ(onlineTotal(fQuery), 0);

    JQ_FirstOnlineSearch = 1;
    ASSERT_EQ(JQ_SetRequest(fQuery, 1, 0, 0, "CHAT", 0), 0);
    ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0) << JQ_LastErrorText;
    EXPECT_EQ(JQ_FirstOnlineSearch, 0);
    EXPECT_FALSE(std::filesystem::exists(earlier));
    std::ofstream(earlier, std::ios::binary) << "THIS RUN";
    EXPECT_EQ(onlineSupportStatus(fQuery, 1), JQ_StatusDone);
    EXPECT_EQ(onlineSupportCount(fQuery, 1), 2);
    EXPECT_EQ(onlineTotal(fQuery), 2);
    EXPECT_EQ(onlineStatus(fQuery), JQ_StatusDone);
    EXPECT_EQ(fQuery->online[0].pending, 0);

    // Later searches of the run keep what the cache holds.
    const std::string stored = vqtest::TempDir::read(fBase->file("HDG1.dat"));
    markOnlinePending(fQuery);
    EXPECT_EQ(fQuery->online[0].pending, 1);
    ASSERT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0) << JQ_LastErrorText;
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")).rfind(stored, 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(earlier)) << "cleaned once a run";
    std::filesystem::remove(earlier);

    // Excluded, or with online access off, the support answers nothing.
    ASSERT_EQ(JQ_ExcludeSupport(fQuery, 1), 0);
    EXPECT_EQ(onlineSupportCount(fQuery, 1), -1);
    EXPECT_EQ(onlineSupportStatus(fQuery, 1), JQ_StatusNone);
    EXPECT_EQ(onlineTotal(fQuery), 0);
    EXPECT_EQ(onlineStatus(fQuery), JQ_StatusNone);
    ASSERT_EQ(JQ_IncludeSupport(fQuery, 1), 0);
    JQ_OnlineAccess = 0;
    EXPECT_EQ(onlineTotal(fQuery), -1);
    EXPECT_EQ(onlineStatus(fQuery), JQ_StatusNone);
    JQ_OnlineAccess = 1;

    resetOnlineStates(fQuery);
    EXPECT_EQ(onlineSupportStatus(fQuery, 1), JQ_StatusNotRun);
    EXPECT_EQ(fQuery->online[0].count, 0);
}

TEST_F(OnlineForms, AFailedServerFailsTheQueryAndKeepsNothing)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(500, "no")});
    connect(server);
    ASSERT_EQ(JQ_OpenQuery(&fBase->base, "F", &fQuery, nullptr), 0);
    ASSERT_EQ(JQ_SetRequest(fQuery, 1, 0, 0, "CHAT", 0), 0);
    EXPECT_NE(JQ_RunQuery(fQuery, 0, nullptr, 1), 0);
    EXPECT_EQ(JQ_GetRequestStatus(fQuery, 0), JQ_StatusFailed);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), "") << "nothing stored";
}

// An online search whose server fails each way: the query fails and keeps none of the
// server's headings unless its list came whole, and once the server answers again the
// same query finds the server's documents.
TEST_F(OnlineForms, AFailingServerFailsTheQueryKeepsNothingAndTheNextRunWorks)
{
    vqtest::FailingServerSweep sweep("COUNT:2\nMAXNODOC:40\nHIGH:chat\nDATA:\nLe chat\t31\nLes chats\t40\n");
    ASSERT_TRUE(sweep.certificates.ok);
    const std::vector<uint32_t> found{makeDocRef(0, 0, nullptr), makeDocRef(3, 0, nullptr),
                                      makeDocRef(31, 1, nullptr), makeDocRef(40, 1, nullptr)};
    for (const vqtest::FailingReply& mode : sweep.modes()) {
        SCOPED_TRACE(mode.mode);
        const std::string headings = vqtest::TempDir::read(fBase->file("HDG1.dat"));
        LoopbackHttpServer server(mode.replies, sweep.identity());
        connect(server);
        ASSERT_EQ(JQ_OpenQuery(&fBase->base, "F", &fQuery, nullptr), 0);
        ASSERT_EQ(JQ_SetRequest(fQuery, 1, 0, 0, "CHAT", 0), 0);
        const int32_t rc = JQ_RunQuery(fQuery, 0, nullptr, 1);
        if (mode.answer != vqtest::FailingReply::kMaybeTheAnswer)
            EXPECT_EQ(rc == 0, mode.answer == vqtest::FailingReply::kTheWholeAnswer) << rc;
        if (rc == 0) {
            EXPECT_EQ(walk(), found);
        } else {
            EXPECT_EQ(JQ_GetRequestStatus(fQuery, 0), JQ_StatusFailed);
            EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), headings) << "nothing stored";
        }
        JQ_CloseQuery(&fQuery);
        // The server answers again.
        server.rescript({LoopbackHttpServer::reply(200, sweep.answer)});
        ASSERT_EQ(JQ_OpenQuery(&fBase->base, "F", &fQuery, nullptr), 0);
        ASSERT_EQ(JQ_SetRequest(fQuery, 1, 0, 0, "CHAT", 0), 0);
        EXPECT_EQ(JQ_RunQuery(fQuery, 0, nullptr, 1), 0) << "the next run";
        EXPECT_EQ(walk(), found);
        JQ_CloseQuery(&fQuery);
        fLink.reset();
    }
}

} // namespace
