// The process entry: the log, the application's creation from its class, the loop's exit
// code, and the refusal of a second instance.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/components/dobject.h"
#include "platform/kernel/module.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/tempdir.h"

namespace {

// Quits as soon as the loop runs, with the exit code the test asks for.
int gExitCode = 0;
bool gRan = false;
const char* gTraceLine = nullptr; // written by the running application at level 1

class QuittingApp : public AApp
{
    VQ_DECLARE_CLASS(QuittingApp)
public:
    QuittingApp() : AApp("VqMainTest", 0, 0, 0, nullptr) {}
    void afterStart() override
    {
        gRan = true;
        if (gTraceLine)
            tracePrintf(1, "%s", gTraceLine);
        if (gExitCode)
            PostQuitMessage(gExitCode);
        else
            quit();
    }
};
VQ_IMPLEMENT_CLASS(QuittingApp, AApp, "TestQuittingApp", 0)

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AppMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "VQ_RUNTIME_DIR"})
            setenv(var, dir.file(var).c_str(), 1);
        vqtest::useTestClock(0x10000);
        gExitCode = 0;
        gRan = false;
        gTraceLine = nullptr;
        setApplication(QuittingApp::staticClassInfo(), "vq.log");
        logPath = dir.file("XDG_STATE_HOME") + "/vastoria/vq.log";
    }
    void TearDown() override
    {
        setApplication(nullptr, nullptr);
        vqtest::useRealClock();
    }
    vqtest::TempDir dir;
    std::string logPath;
};

TEST_F(AppMainTest, TheExitCodeIsTheLoopsAndTheLogIsWrittenPrivately)
{
    struct Case
    {
        int code;
        const char* cmdLine;
    } cases[] = {{0, ""}, {7, "-d5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        gExitCode = c.code;
        gRan = false;
        std::string cmdLine = c.cmdLine;
        EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL), c.code);
        EXPECT_TRUE(gRan);
        EXPECT_EQ(gApp, nullptr);
        std::string log = readAll(logPath);
        EXPECT_NE(log.find("callAppMain with cmdLine=<" + cmdLine + "> and param=1\n"), std::string::npos)
            << log;
        // The level set by "-d5" lets the loop's own trace through.
        EXPECT_EQ(log.find("#Running...") != std::string::npos, !cmdLine.empty()) << log;
        // So do the start's own lines, written before the application reads the line.
        EXPECT_EQ(log.rfind("#Starting...\nCmdLine:\n-d5\n", 0) == 0, !cmdLine.empty()) << log;
        struct stat st
        {
        };
        ASSERT_EQ(lstat(logPath.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        traceSetLevel(1);
    }
}

TEST_F(AppMainTest, TheCommandLineIsTracedOnlyWhenThereIsOne)
{
    for (const char* cmdLine : {"", "-x 1"}) {
        SCOPED_TRACE(cmdLine);
        initJQFileManager();
        std::string text;
        {
            basetest::ErrorStreamCapture capture;
            traceSetLevel(5);
            EXPECT_EQ(appMain(GetModuleHandleA(nullptr), cmdLine, SW_SHOWNORMAL), 0);
            text = capture.stream.text;
        }
        traceSetLevel(1);
        releaseJQFileManager();
        const std::string expected =
            *cmdLine ? "#Starting...\nCmdLine:\n" + std::string(cmdLine) + "\n#" : "#Starting...\n#";
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        EXPECT_EQ(text.find("CmdLine:") != std::string::npos, *cmdLine != 0) << text;
        // The run ends with its counts, then the leak check's line.
        const size_t done = text.find("#Done...\n");
        ASSERT_NE(done, std::string::npos) << text;
        const std::string leaks = "No memory leaks detected!\n";
        ASSERT_GE(text.size(), leaks.size());
        EXPECT_EQ(text.compare(text.size() - leaks.size(), leaks.size(), leaks), 0) << text;
        EXPECT_EQ(text.find(leaks), text.size() - leaks.size()) << text;
    }
}

TEST_F(AppMainTest, AStaleLogIsEmptiedAndALinkInItsPlaceIsNotFollowed)
{
    std::string folder = dir.file("XDG_STATE_HOME") + "/vastoria";
    ASSERT_EQ(system(("mkdir -p '" + folder + "' && chmod 700 '" + folder + "'").c_str()), 0);
    std::ofstream(logPath) << "STALE LINE\n";
    std::string cmdLine;
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL), 0);
    EXPECT_EQ(readAll(logPath).find("STALE"), std::string::npos);

    std::string target = dir.file("elsewhere.txt");
    unlink(logPath.c_str());
    ASSERT_EQ(symlink(target.c_str(), logPath.c_str()), 0);
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL), 0);
    struct stat st
    {
    };
    EXPECT_NE(stat(target.c_str(), &st), 0); // nothing was written through the link
}

// A log that cannot be opened (something else in its place) leaves the run without a log and
// shows nothing: the lines it would have held are not put in boxes one by one. The log
// given back, they are written to it again.
TEST_F(AppMainTest, ALogThatCannotBeOpenedShowsNoneOfItsLines)
{
    gTraceLine = "Chargement des mots vides\n";
    ASSERT_EQ(system(("mkdir -p '" + logPath + "' && chmod 700 '" + logPath + "'").c_str()), 0);
    const size_t before = vqtest::shownMessageBoxes().size();
    std::string cmdLine;
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL), 0);
    EXPECT_TRUE(gRan);
    const auto& boxes = vqtest::shownMessageBoxes();
    for (size_t i = before; i < boxes.size(); ++i)
        ADD_FAILURE() << "a box was shown: " << boxes[i].text;
    ASSERT_EQ(rmdir(logPath.c_str()), 0);
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL), 0);
    EXPECT_NE(readAll(logPath).find("Chargement des mots vides\n"), std::string::npos);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes.size());
}

TEST_F(AppMainTest, ASecondInstanceIsRefusedWithoutStarting)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = AApp::kFrameClass;
    RegisterClassA(&wc);
    HWND first = CreateWindowExA(0, AApp::kFrameClass, "VqMainTest", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    // The running instance's log is not emptied by the one that is refused.
    std::string folder = dir.file("XDG_STATE_HOME") + "/vastoria";
    ASSERT_EQ(system(("mkdir -p '" + folder + "' && chmod 700 '" + folder + "'").c_str()), 0);
    std::ofstream(logPath) << "RUNNING\n";
    std::string cmdLine;
    gExitCode = 9;
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL), 0);
    EXPECT_FALSE(gRan);
    EXPECT_EQ(gApp, nullptr);
    EXPECT_EQ(readAll(logPath), "RUNNING\n");
    DestroyWindow(first);
}

} // namespace

namespace {

TEST_F(AppMainTest, TheApplicationLogKeepsEveryLineCompleteAndStaysPrivate)
{
    QuittingApp app;
    ASSERT_TRUE(app.openLog("vqnet.log"));
    std::string path = dir.file("XDG_STATE_HOME") + "/vastoria/vqnet.log";
    app.log("premier");
    // Closed after every line: what is on the disk is complete between two calls.
    EXPECT_EQ(readAll(path), "premier\r\n");
    app.log("second");
    EXPECT_EQ(readAll(path), "premier\r\nsecond\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Opened again, the log starts empty.
    ASSERT_TRUE(app.openLog("vqnet.log"));
    EXPECT_EQ(readAll(path), "");
    // A link put in its place is refused, not followed.
    unlink(path.c_str());
    std::string target = dir.file("elsewhere.txt");
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    EXPECT_FALSE(app.openLog("vqnet.log"));
    EXPECT_FALSE(app.isLogOpen());
    app.log("lost");
    EXPECT_NE(stat(target.c_str(), &st), 0);
}

} // namespace

// Only a line that begins with "-d" sets the level, read like atol; the line it writes names
// the new level.
TEST(LogLevelTest, OnlyALeadingMinusDSetsTheTraceLevel)
{
    // Command line, the level it leaves, the line it writes.
    const std::tuple<const char*, int32_t, const char*> cases[] = {
        {"-d4", 4, "setLogLevel to 4\n"},
        {"-d12 -x", 12, "setLogLevel to 12\n"},
        {"-dx", 0, "setLogLevel to 0\n"},
        {"d4", 1, ""},
        {"-D4", 1, ""},
        {"x -d4", 1, ""},
    };
    for (const auto& [cmdLine, level, line] : cases) {
        SCOPED_TRACE(cmdLine);
        const int32_t before = traceSetLevel(1);
        basetest::ErrorStreamCapture capture;
        setLogLevel(cmdLine);
        EXPECT_EQ(traceGetLevel(), level);
        EXPECT_EQ(capture.stream.text, line);
        traceSetLevel(before);
    }
}
