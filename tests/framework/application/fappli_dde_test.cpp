// The application's DDE server: tools/ddeclient's requests and pokes reach the
// application object by topic code while the message loop runs.
#include "fw_app_support.h"
#include "fw_support.h"

#include "framework/application/fappli.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/testing/testing.h"
#include "support/dde_client.h"
#include "support/tempdir.h"

#include <cstring>
#include <string>
#include <unistd.h>

using namespace fwtest;

namespace {

// A component with a selection of ten bytes in a private format.
class TSelection : public AComponent
{
    VQ_DECLARE_CLASS(TSelection)
public:
    TSelection() = default;
    explicit TSelection(AComponent* parent) : AComponent(parent, 0) {}
    // Lets the application accept this component as its target, which the setTarget calls in the
    // tests rely on.
    bool canBeTarget() override { return true; }
    // The tests' switch between an answer and none: while this is false, a request on SELN gets
    // NODATA.
    bool canCopy() override { return fHasSelection; }
    HGLOBAL renderFormat(uint32_t& format) override
    {
        // The component overwrites the format it is handed, so the client sees 49152 even when it
        // asked for 7.
        format = 49152;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 10);
        // Ten bytes without a terminating zero: the length has to come from the block. The block
        // is not freed here but handed to the caller.
        std::memcpy(GlobalLock(block), "0123456789", 10);
        GlobalUnlock(block);
        return block;
    }
    bool fHasSelection = true;
};
VQ_IMPLEMENT_CLASS(TSelection, AComponent, "TestDdeSelection", 0)

// Records what reaches the application's handlers before answering as the framework does.
class TDdeApp : public TestApp
{
public:
    HGLOBAL handleRequest(uint32_t topic, const AString& item, uint32_t* format) override
    {
        // Recorded before the framework decides, so topics it turns down are listed too.
        heard.push_back({topic, item.text()});
        return TestApp::handleRequest(topic, item, format);
    }
    int16_t handleExecute(uint32_t topic, const AString& item) override
    {
        heard.push_back({topic, item.text()});
        return TestApp::handleExecute(topic, item);
    }
    // Topic code and item text in order of arrival, with requests and pokes in the same list.
    std::vector<std::pair<uint32_t, std::string>> heard;
};

// Runs a DDE server inside the test and talks to it through the client program. The application's
// title doubles as the service name, and the process id in it keeps test processes running side by
// side apart.
class DdeServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VQ_RUNTIME_DIR", (dir.path() + "/run").c_str(), 1);
        // The order matters: the class index is built before the objects, and the title is set
        // before the server starts because clients find the service by it.
        AClassInfo::buildNameIndex();
        app = initObject(new TDdeApp());
        service = "Vastoria V" + std::to_string(::getpid());
        app->setAppTitle(AString(service.c_str()));
        selection = initObject(new TSelection(app));
        ASSERT_EQ(app->setTarget(selection, false), 1);
        ASSERT_TRUE(app->startDdeServer());
        // Drops a quit request left from earlier, so later checks report only what this test
        // caused.
        vqtest::takeQuit();
    }
    void TearDown() override
    {
        // The selection was created with the application as its parent and is not deleted
        // separately here. The class index goes last, after the objects.
        deleteObject(app);
        AClassInfo::releaseNameIndex();
        ::unsetenv("VQ_RUNTIME_DIR");
    }

    vqtest::TempDir dir;
    TDdeApp* app = nullptr;
    TSelection* selection = nullptr;
    std::string service;
};

TEST_F(DdeServer, TheSelectionAnswersARequestOnSeln)
{
    app->setAppActive(1); // the selection is the current target's
    // One client run sends three requests: with an item, with an empty item, and with an explicit
    // format 7. All three must give the same answer, so neither item nor format affects the
    // result.
    vqtest::DdeClientRun run =
        vqtest::runDdeClient({service, "SELN", "request", "any item", "request", "", "request", "x", "7"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "DATA 49152 10\n0123456789\nDATA 49152 10\n0123456789\nDATA 49152 10\n0123456789\n")
        << "exactly the block's ten bytes, in the format the component chose";
    ASSERT_EQ(app->heard.size(), 3u);
    EXPECT_EQ(app->heard[0].first, fourCharCode("SELN"));
    EXPECT_EQ(app->heard[0].second, "any item");

    selection->fHasSelection = false;
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "x"}).output, "NODATA\n");
    selection->fHasSelection = true;
    EXPECT_EQ(vqtest::runDdeClient({service, "SELNX", "request", "x"}).status, 0) << "four characters count";
    // Cut to four characters this becomes OTHE, which is not a known topic, so no data comes back.
    EXPECT_EQ(vqtest::runDdeClient({service, "OTHER", "request", "x"}).output, "NODATA\n");
}

TEST_F(DdeServer, PokesAreCommandsNamedByTheirTopic)
{
    vqtest::DdeClientRun run = vqtest::runDdeClient({service, "ACTIVATE", "poke", "item", "ignored data"});
    ASSERT_EQ(app->heard.size(), 1u);
    EXPECT_EQ(app->heard[0].first, fourCharCode("ACTI"));
    // The first character sits in the lowest byte: A is 0x41, C 0x43, T 0x54 and I 0x49, which
    // gives 0x49544341.
    EXPECT_EQ(app->heard[0].first, 0x49544341u);
    EXPECT_EQ(app->heard[0].second, "item");
    // The code is built from Q (0x51) and U (0x55) as 0x5551, with the upper two bytes zero. It
    // does not match QUIT, so the poke is refused, though still recorded.
    EXPECT_EQ(vqtest::runDdeClient({service, "QU", "poke", "i", "d"}).output, "NACK 0\n");
    EXPECT_EQ(app->heard.back().first, static_cast<uint32_t>('Q') | ('U' << 8))
        << "short topics are padded with zeros";
    EXPECT_EQ(vqtest::runDdeClient({service, "ZZZZ", "poke", "i", "d"}).output, "NACK 0\n");

    // None of the pokes so far may have asked to quit; otherwise the check after QUIT would prove
    // nothing.
    EXPECT_FALSE(vqtest::takeQuit());
    // 32768 is 0x8000, the DDE flag for a processed transaction; a refused poke reports 0.
    EXPECT_EQ(vqtest::runDdeClient({service, "QUIT", "poke", "i", "d"}).output, "ACK 32768\n");
    EXPECT_TRUE(vqtest::takeQuit()) << "the quit request was performed";
    // Executes never reach the application.
    const size_t before = app->heard.size();
    // The topic is the one that just worked as a poke, so the refusal is due to the transaction
    // type alone.
    EXPECT_EQ(vqtest::runDdeClient({service, "QUIT", "execute", "[Quit]"}).output, "NACK 0\n");
    EXPECT_EQ(app->heard.size(), before);
}

TEST_F(DdeServer, ATopicThatCannotBeReadIsPassedOnAsStars)
{
    // A string handle the library never made, and none at all.
    for (HSZ topic : {reinterpret_cast<HSZ>(uintptr_t{0x7ffe1234}), static_cast<HSZ>(nullptr)}) {
        // Calls the callback directly, because a client could not send such handles. The null item
        // handle must arrive as an empty text.
        HDDEDATA answer = app->getDdeCallback()(XTYP_POKE, CF_TEXT, nullptr, topic, nullptr, nullptr, 0, 0);
        EXPECT_EQ(answer, nullptr); // not a command the application knows
        ASSERT_FALSE(app->heard.empty());
        EXPECT_EQ(app->heard.back().first, fourCharCode("****"));
        EXPECT_EQ(app->heard.back().second, "");
    }
    // One entry for each of the two handles: an unreadable topic is still passed on, not dropped.
    EXPECT_EQ(app->heard.size(), 2u);
}

TEST_F(DdeServer, WhileTheApplicationIsInactiveTheSelectionIsThePreviousTargets)
{
    TSelection* other = initObject(new TSelection(app));
    other->fHasSelection = false;
    // Making the second component the target moves the first one to the previous target. The two
    // differ in whether they have a selection, so the answer shows which one was asked.
    ASSERT_EQ(app->setTarget(other, false), 1);
    ASSERT_EQ(app->getPreviousTarget(), selection);
    app->setAppActive(1);
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "x"}).output, "NODATA\n")
        << "active: the current target, which has no selection";
    app->setAppActive(0);
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "x"}).output, "DATA 49152 10\n0123456789\n")
        << "inactive: the target the user left for the other program";
}

TEST_F(DdeServer, StoppingIsHarmlessTwice)
{
    EXPECT_NE(app->getDdeInstance(), 0u);
    EXPECT_NE(app->getDdeServerName(), nullptr);
    // Stopping clears both the instance and the server name; the second call then runs with
    // nothing left to stop.
    app->stopDdeServer();
    EXPECT_EQ(app->getDdeInstance(), 0u);
    EXPECT_EQ(app->getDdeServerName(), nullptr);
    app->stopDdeServer();
    // Exit status 2 sets a missing service apart from NODATA, which a running server would give.
    EXPECT_EQ(vqtest::runDdeClient({service, "SELN", "request", "x"}).status, 2) << "the service is gone";
}

} // namespace

namespace fwtest {
namespace {

TEST_F(AppTest, AnActivationPokeBringsTheFrameForwardAndIsAnsweredHandled)
{
    ::setenv("VQ_RUNTIME_DIR", (dir.path() + "/run").c_str(), 1);
    // The name passed to start is also the service the client connects to.
    const std::string service = "VqPoked" + std::to_string(::getpid());
    ASSERT_TRUE(start(service.c_str(), 0, 0, AApp::kRunDde));
    // Handles the messages left from starting up before the frame is minimised, so they cannot
    // change its state afterwards.
    drain();
    HWND frame = app->getFrameWindow();
    // Minimised first, so that the restored frame below can only be the work of the poke.
    ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(frame));
    EXPECT_EQ(vqtest::runDdeClient({service, "ACTIVATE", "poke", "i", "d"}).output, "ACK 32768\n");
    EXPECT_FALSE(IsIconic(frame)) << "the frame is restored";
    EXPECT_EQ(GetForegroundWindow(), frame);
    // Activation is answered with the same acknowledgement as QUIT, so this makes sure that no
    // quit was requested.
    EXPECT_FALSE(vqtest::takeQuit());
    ::unsetenv("VQ_RUNTIME_DIR");
}

} // namespace
} // namespace fwtest
