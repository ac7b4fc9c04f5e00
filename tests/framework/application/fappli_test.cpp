// The application object's start-up, event loop and shutdown on the headless display.
#include "fw_app_support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "base/containers/cstrdic.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcmdutil.h"
#include "framework/controls/fmenu.h"
#include "framework/drawing/fdraw.h"
#include "framework/windows/fwindow.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/resource_script.h"

namespace fwtest {
namespace {

// The counts as the report prints them, by label.
std::map<std::string, long> reportedCounts()
{
    // The report goes to a stream held in memory, so the counts are read from the same text a
    // person would see and not from the counters themselves.
    basetest::CaptureStream out;
    reportObjectCounts(out);
    std::map<std::string, long> counts;
    std::istringstream lines(out.text);
    for (std::string line; std::getline(lines, line);) {
        // The mark is nine characters long, so the number starts at `tab + 9`, and the label runs
        // from the second character up to the mark. For "#AFont Count\t=\t3" the mark is at 6, the
        // label is the five characters from 1, and the number is read from 15. The balance line
        // has another form, recognised by its first 14 characters.
        const size_t tab = line.find(" Count\t=\t");
        if (tab != std::string::npos)
            counts[line.substr(1, tab - 1)] = std::stol(line.substr(tab + 9));
        else if (line.rfind("#\tbalance    :", 0) == 0)
            counts["balance"] = std::stol(line.substr(14));
    }
    return counts;
}

TEST(ObjectCounts, EachCountFollowsItsObjects)
{
    const std::vector<std::string> labels = {
        "APlink",  "_AString", "longa_pvoidAVLNode", "AStringa_pvoidAVLNode", "_ARegion", "AFont", "_AFont",
        "AObject", "balance"};
    // Not const, because `operator[]` is used on it below. That operator would quietly make a zero
    // for an absent label, so the loop first checks that each label was really printed.
    std::map<std::string, long> before = reportedCounts();
    for (const std::string& l : labels)
        EXPECT_EQ(before.count(l), 1u) << l;
    {
        // The block sets the lifetime of the map: its two keys make two tree nodes, which go when
        // the block ends. The font is on the heap and has to be deleted by hand inside the block.
        AStringKeyMap keys;
        keys.addKey(AString("un"));
        keys.addKey(AString("deux"));
        auto* font = new AFont(AFontSpec("Counted Face", 13, 0, 0));
        // Taken while the map and the font are both alive. Moving it below the `delete` would lose
        // the two font differences.
        std::map<std::string, long> during = reportedCounts();
        EXPECT_EQ(during["AStringa_pvoidAVLNode"], before["AStringa_pvoidAVLNode"] + 2);
        EXPECT_EQ(during["AFont"], before["AFont"] + 1);
        EXPECT_EQ(during["_AFont"], before["_AFont"] + 1) << "a face not used before gets its own body";
        delete font;
    }
    // Read only after the block has closed, so that the map's destructor has run. The balance must
    // return to its old value along with the three counts.
    std::map<std::string, long> after = reportedCounts();
    for (const char* l : {"AStringa_pvoidAVLNode", "AFont", "_AFont", "balance"})
        EXPECT_EQ(after[l], before[l]) << l;
}

// Looks at the application twice: the windows, menu bar and accelerator table must exist as soon
// as `start` returns, while the start message waits for the first turn made by `drain`.
TEST_F(AppTest, StartUpMakesTheFrameItsMenuBarAndItsMdiClient)
{
    ASSERT_TRUE(start("VqFrame", 800, 580, 0));
    HWND frame = app->getFrameWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(classOf(frame), "JQ_MDIFrameWindow");
    char title[64] = {};
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "VqFrame");
    ASSERT_NE(app->getMenuBar(), nullptr);
    EXPECT_EQ(GetMenu(frame), app->getMenuBar()->getMenu());
    HWND client = app->getMdiClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(classOf(client), "MDICLIENT");
    EXPECT_EQ(GetParent(client), frame);
    EXPECT_EQ(app->accelerators().size(), 1u);
    // The start message is delivered by the loop: afterStart runs once, on a turn.
    EXPECT_EQ(app->fAfterStarts, 0);
    drain();
    EXPECT_EQ(app->fAfterStarts, 1);
    EXPECT_TRUE(IsWindowVisible(frame));

    // The application fonts describe the system font; scrambled files read with the
    // reader's key.
    ASSERT_NE(app->getDefaultFont(), nullptr);
    ASSERT_NE(app->getSecondFont(), nullptr);
    EXPECT_EQ(app->getDefaultFont()->getSpec().systemFont, 1);
    // A second context given the same key serves as the yardstick, so the test compares the two
    // stored forms and need not know how a key is turned into `fScrambleKey`.
    JQF_Context* scrambled = JQF_Init();
    JQF_SetScrambleKey(scrambled, kJQFScrambleKey);
    EXPECT_EQ(GetJQFileManager()->fScrambleKey, scrambled->fScrambleKey);
    // Without this check, two contexts that both ignored the key would hold zero and pass as
    // equal.
    EXPECT_NE(scrambled->fScrambleKey, 0u);
    JQF_Terminate(scrambled);
}

TEST_F(AppTest, TheFrameIsPlacedByTheScreenSize)
{
    struct Case
    {
        // Each row gives a screen, the frame size asked for and the outcome. The 800 x 580 frame
        // is the same in all three rows, so the result depends on the screen and the centring flag
        // alone.
        int screenW, screenH, frameW, frameH;
        uint16_t flags;
        bool zoomed;
        bool fullScreen;
    } cases[] = {
        // Room to spare, no centring: the system's place, maximised.
        {1024, 768, 800, 580, 0, true, false},
        // The frame fills an 800 x 600 screen: full screen, borders and caption outside.
        {800, 600, 800, 580, 0, true, true},
        // Centred on a large screen: neither maximised nor full screen.
        {1280, 1024, 800, 580, AApp::kCentred, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        // The screen must have its size before `start`, which chooses the frame's place from it.
        vqtest::setScreenSize(c.screenW, c.screenH);
        ASSERT_TRUE(start("VqPlace", c.frameW, c.frameH, c.flags));
        drain();
        EXPECT_EQ(IsZoomed(app->getFrameWindow()) != 0, c.zoomed);
        EXPECT_EQ((app->getAppFlags() & AApp::kFullScreen) != 0, c.fullScreen);
        const RECT& r = app->getInitialFrameRect();
        // Only the side of each edge is checked, not how far out it lies, so the test does not
        // depend on the widths of borders and caption.
        if (c.fullScreen) {
            EXPECT_LT(r.left, 0);
            EXPECT_LT(r.top, 0);
            EXPECT_GT(r.right, c.screenW);
            EXPECT_GT(r.bottom, c.screenH);
        }
        // On the 1280 wide screen the left edge is (1280 - 800) / 2 = 240, and the width stays the
        // 800 asked for.
        if (c.flags & AApp::kCentred) {
            EXPECT_EQ(r.left, (c.screenW - c.frameW) / 2);
            EXPECT_EQ(r.right - r.left, c.frameW);
        }
        // The fixture prepares one application per test, so the loop renews it by hand for each
        // row. The last `SetUp` leaves an application for the `TearDown` that the test framework
        // runs after the body.
        TearDown();
        SetUp();
    }
}

// At the system's place the frame is shown maximised, unless the program was started
// minimised: that show command is kept.
TEST_F(AppTest, AStartAtTheSystemsPlaceKeepsAMinimisedShowCommand)
{
    struct Case
    {
        // The screen and frame are those of the maximised row of the placement test, so the show
        // command is the only thing that differs here.
        int32_t showCommand;
        bool iconic, zoomed;
    } cases[] = {{SW_SHOWNORMAL, false, true}, {SW_SHOWMINIMIZED, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showCommand);
        vqtest::setScreenSize(1024, 768);
        ASSERT_TRUE(start("VqMinimised", 800, 580, 0, c.showCommand));
        drain();
        // The initial rectangle holds the marker that leaves the place to the system, not a
        // coordinate. It is the same for both show commands.
        EXPECT_EQ(app->getInitialFrameRect().left, static_cast<LONG>(CW_USEDEFAULT));
        EXPECT_EQ(IsIconic(app->getFrameWindow()) != 0, c.iconic);
        EXPECT_EQ(IsZoomed(app->getFrameWindow()) != 0, c.zoomed);
        TearDown();
        SetUp();
    }
}

// Brought to the front, a full-screen frame covers the screen again; on an 800 x 600
// screen its left border and caption lie off the screen.
TEST_F(AppTest, BroughtToTheFrontAFullScreenFrameCoversTheScreen)
{
    struct Case
    {
        // The expected corner comes from the system metrics instead of fixed numbers. With a frame
        // of 4, a caption of 18 and a border of 1, for example, the 800 x 600 row would expect
        // left -4 and top -23. On the larger screen the corner is 0, 0.
        int screenW, screenH;
        int32_t left, top;
    } cases[] = {
        {800, 600, -GetSystemMetrics(SM_CXFRAME),
         -(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYBORDER))},
        {1024, 768, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        vqtest::setScreenSize(c.screenW, c.screenH);
        ASSERT_TRUE(start("VqFront", 640, 480, AApp::kFullScreen));
        drain();
        HWND frame = app->getFrameWindow();
        // The frame is first restored and moved to a small rectangle at 30, 40. The coverage
        // measured afterwards can then only come from `bringToFront`, not from the way the frame
        // was started.
        ShowWindow(frame, SW_RESTORE);
        SetWindowPos(frame, nullptr, 30, 40, 300, 200, SWP_NOZORDER);
        app->bringToFront();
        drain();
        RECT r{};
        GetWindowRect(frame, &r);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        // The size is the screen's in both rows; the negative corner of the 800 x 600 row moves
        // the frame without enlarging it.
        EXPECT_EQ(r.right - r.left, c.screenW);
        EXPECT_EQ(r.bottom - r.top, c.screenH);
        TearDown();
        SetUp();
    }
}

// A window that will not close.
class TStubbornWindow : public AWindow
{
public:
    explicit TStubbornWindow(AComponent* parent)
        : AWindow(parent, 0, AResizeRect(ARect(20, 20, 220, 120)), "Obstin\xE9", "", AWindow::kClosable, 0, 0,
                  0, 0, 0)
    {
    }
    // Refuses only when the caller allows a refusal. With `mayRefuse` zero it agrees, so a close
    // that cannot be refused is not held up by this window.
    bool canClose(int16_t mayRefuse) override { return !mayRefuse; }
};

// A quit that another program asks for goes through the quit request: a window that
// refuses to close keeps the program running.
TEST_F(AppTest, AQuitPokeIsRefusedByAWindowThatWillNotClose)
{
    ASSERT_TRUE(start());
    drain();
    auto* stubborn = initObject(new TStubbornWindow(app));
    stubborn->show();
    drain();
    // The answer 1 belongs to the command having been taken, not to the quit having happened: the
    // checks after the next `drain` show the program still running.
    EXPECT_EQ(app->handleExecute(fourCharCode("QUIT"), AString("")), 1);
    drain();
    EXPECT_FALSE(app->isQuitting());
    // Looks for a posted quit message as well, since the application's own flag would not show one
    // left waiting in the queue.
    EXPECT_FALSE(vqtest::takeQuit());
    EXPECT_TRUE(stubborn->isShown());
    deleteObject(stubborn);
    // Without a template of that name the program has no preview dialog.
    EXPECT_EQ(app->createPreviewDialog(nullptr), nullptr);
}

TEST_F(AppTest, TooSmallAScreenIsRefusedWithTheNeededSize)
{
    // The two heights stand on either side of the limit: 600 is the smallest that starts, and 599
    // is one pixel short. The width of 1024 is ample in both rows, so height alone decides.
    struct Case
    {
        int screenH;
        bool starts;
    } cases[] = {{600, true}, {599, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenH);
        vqtest::setScreenSize(1024, c.screenH);
        // The records are emptied before each start, so the single box counted below belongs to
        // this row.
        vqtest::resetDisplayRecords();
        EXPECT_EQ(start("VqSmall", 800, 580, 0), c.starts);
        if (!c.starts) {
            ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
            // The last literal is cut after `\xe9` because a hex escape takes in every hex digit
            // that follows: the `c` of "cran" would otherwise become part of the character code.
            EXPECT_EQ(
                vqtest::shownMessageBoxes()[0].text,
                "Cette application requiert au moins 800x600 pixels. Veuillez ajuster les param\xe8tres "
                "d'affichage de votre \xe9"
                "cran.");
            EXPECT_EQ(app->getFrameWindow(), nullptr);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AppTest, ARunningInstanceIsBroughtForwardAndTheSecondRefuses)
{
    // The earlier instance is played by a plain window. Having the frame's class name and the same
    // title as the application started below is enough for it to be taken for a running program.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = AApp::kFrameClass;
    RegisterClassA(&wc);
    HWND first = CreateWindowExA(0, AApp::kFrameClass, "VqTwice", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    // Minimised first, so that being brought forward leaves a trace the test can read: the window
    // is no longer iconic.
    ShowWindow(first, SW_MINIMIZE);
    EXPECT_FALSE(start("VqTwice", 0, 0, 0));
    EXPECT_FALSE(IsIconic(first));
    EXPECT_EQ(app->getFrameWindow(), nullptr);
    // This window was made by the test, not by the application, so the test destroys it.
    DestroyWindow(first);
}

TEST_F(AppTest, TheLoopEndsWithTheQuitCodeWhicheverWayTheUserQuits)
{
    struct Case
    {
        // Each action puts its input in place before the loop runs, and `run` then finds it. The
        // quit message carries its own code, 3, while the three ways through the user interface
        // end with 0.
        const char* name;
        std::function<void(AApp*)> quit;
        int expected;
    } cases[] = {
        {"WM_QUIT with 3", [](AApp*) { PostQuitMessage(3); }, 3},
        {"Ctrl+Q", [](AApp*) { vqtest::pressKey('Q', false, true); }, 0},
        {"system Close", [](AApp* a) { PostMessageA(a->getFrameWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        {"menu Quitter", [](AApp* a) { PostMessageA(a->getFrameWindow(), WM_COMMAND, 22, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start());
        drain();
        c.quit(app);
        EXPECT_EQ(app->run(), c.expected);
        // The quitting flag must be set on every path, including the bare quit message that passes
        // through no command of the application.
        EXPECT_TRUE(app->isQuitting());
        TearDown();
        SetUp();
    }
}

TEST_F(AppTest, AcceleratorsReachTheBoundComponentThroughTheMenuBar)
{
    // Command 33 is bound to an actor which is then made the target. The test follows it both
    // ways: the menu bar shows the item enabled, and the key finds the action.
    ASSERT_TRUE(start());
    auto* copier = initObject(new CommandActor(app, 40));
    copier->addAction(40, copier, 33, nullptr);
    copier->becomeTarget(false);
    drain();
    // Bound and on the target chain: the item is enabled, and Ctrl+C reaches the action.
    EXPECT_EQ(app->getMenuBar()->getItemState(33), 1);
    // Asked before any key is pressed, so the unchanged state is the result of the turn made by
    // `drain` above.
    EXPECT_FALSE(app->getMenuBar()->isChanged()) << "the pass that enabled it redrew the bar";
    vqtest::pressKey('C', false, true);
    drain();
    EXPECT_EQ(copier->fCalls, 1);
    // A key of the table whose command nobody binds does nothing.
    vqtest::pressKey('V', false, true);
    drain();
    EXPECT_EQ(copier->fCalls, 1);
    EXPECT_FALSE(app->isQuitting());
}

// A table loaded later adds its keys; a key that an earlier table maps already stays the
// earlier table's.
TEST_F(AppTest, AKeyTwoAcceleratorTablesMapGoesByTheTableLoadedFirst)
{
    ASSERT_TRUE(start());
    // The second table is built from text at run time. It maps Ctrl+A, which the program's table
    // has too, and Ctrl+K, which is its own, both to command 32.
    vqtest::CompileResult compiled =
        vqtest::compileResourceScript(dir, "keys.vqr", "accelerators 8 {\n    Ctrl+A 32\n    Ctrl+K 32\n}\n");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.errors;
    std::string library;
    // The compiled file's path has to be turned into its Windows form, since the resource name
    // takes the library in that form.
    ASSERT_TRUE(VqWindowsPathOf(compiled.container, &library));
    const size_t before = app->accelerators().size();
    app->loadAccelerators(app, AResourceName(int16_t{8}, APath(library.c_str())));
    // The new table holds two keys but the list grows by one: it counts tables, not keys.
    ASSERT_EQ(app->accelerators().size(), before + 1);

    auto* cutter = initObject(new CommandActor(app, 40));
    cutter->addAction(40, cutter, 32, nullptr);
    // The selector is a child of the cutter and is the target, so commands 36 and 32 are both
    // bound along the same chain. Which actor answers therefore depends only on the command the
    // key is mapped to.
    auto* selector = initObject(new CommandActor(cutter, 41));
    selector->addAction(41, selector, 36, nullptr);
    selector->becomeTarget(false);
    drain();
    // The program's own table maps Ctrl+A to "select all" and was loaded first.
    vqtest::pressKey('A', false, true);
    drain();
    EXPECT_EQ(selector->fCalls, 1);
    EXPECT_EQ(cutter->fCalls, 0);
    // A key only the later table maps is its.
    vqtest::pressKey('K', false, true);
    drain();
    EXPECT_EQ(selector->fCalls, 1);
    EXPECT_EQ(cutter->fCalls, 1);
}

TEST_F(AppTest, ACommandAnsweredByAHandlerIsPerformedAfterTheEvent)
{
    // Two counters tell the steps apart: `fCalls` counts calls of the handler, and `performed`
    // counts runs of the command it returned. The check inside the handler fixes their order.
    ASSERT_TRUE(start());
    auto* actor = initObject(new CommandActor(app, 41));
    actor->addAction(41, actor, 36, nullptr);
    actor->becomeTarget(false);
    drain();
    int performed = 0;
    struct Counting : ACommand
    {
        // The command keeps a pointer to the test's local counter, so it has to be performed
        // before the test body ends; the `drain` below sees to that.
        explicit Counting(AComponent* target, int* count) : ACommand(target, 0, 1), fCount(count) {}
        void doIt() override { ++*fCount; }
        int* fCount;
    };
    actor->fOnAction = [&]() -> ACommand* {
        EXPECT_EQ(performed, 0); // not performed while the handler runs
        return new Counting(actor, &performed);
    };
    vqtest::pressKey('A', false, true);
    drain();
    EXPECT_EQ(actor->fCalls, 1);
    EXPECT_EQ(performed, 1);
}

// Fires its timer and notes the tick; quits after the given number of firings.
class TimerActor : public AComponent
{
    VQ_DECLARE_CLASS(TimerActor)
public:
    TimerActor() = default;
    explicit TimerActor(AComponent* parent) : AComponent(parent, 2) {}
    int32_t doTimer(int16_t id, uint32_t now) override
    {
        // The firing is noted before the count is compared, so a limit of 3 quits during the third
        // firing. The default limit 0 never matches, as the list holds at least one entry by then.
        fired.push_back({id, now});
        if (static_cast<int>(fired.size()) == quitAfter)
            gApp->quit();
        return 0; // keep firing
    }
    std::vector<std::pair<int16_t, uint32_t>> fired;
    int quitAfter = 0;
};
VQ_IMPLEMENT_CLASS(TimerActor, AComponent, "TestTimerActor", 0)

TEST_F(AppTest, ComponentTimersFireFromTheIdleTimerAcrossTheTickWrap)
{
    struct Case
    {
        // The second start lies 256 ms before the 32-bit tick wraps to zero. Counted from there,
        // 200 ms is still below the wrap at 0xFFFFFFC8, while 300 ms is past it at 0x2C.
        uint32_t startTick;
    } cases[] = {{0x10000u}, {0xFFFFFF00u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startTick);
        vqtest::useTestClock(c.startTick);
        ASSERT_TRUE(start());
        drain();
        auto* actor = initObject(new TimerActor(app));
        // The later checks subtract this from each tick in unsigned arithmetic, which stays right
        // across the wrap: 0x2C - 0xFFFFFF00 gives 0x12C, or 300.
        uint32_t begin = GetTickCount();
        // The slower timer is added first, so a firing order that merely followed the order of
        // adding would fail the test.
        int16_t slow = app->addTimer(actor, 300);
        int16_t fast = app->addTimer(actor, 200);
        actor->quitAfter = 3;
        EXPECT_EQ(app->run(), 0);
        ASSERT_EQ(actor->fired.size(), 3u);
        // Due at 200, 300 and 400 ms: fast, slow, fast, each at its time.
        EXPECT_EQ(actor->fired[0].first, fast);
        EXPECT_EQ(actor->fired[1].first, slow);
        EXPECT_EQ(actor->fired[2].first, fast);
        EXPECT_EQ(actor->fired[0].second - begin, 200u);
        EXPECT_EQ(actor->fired[1].second - begin, 300u);
        EXPECT_EQ(actor->fired[2].second - begin, 400u);
        TearDown();
        SetUp();
    }
}

TEST_F(AppTest, AnErrorInATurnOffersRetryOrEnds)
{
    struct Case
    {
        int answer;
        bool goesOn;
    } cases[] = {{IDRETRY, true}, {IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(start());
        auto* actor = initObject(new CommandActor(app, 42));
        actor->addAction(42, actor, 36, nullptr);
        actor->becomeTarget(false);
        drain();
        struct Failing : ACommand
        {
            explicit Failing(AComponent* target) : ACommand(target, 0, 1) {}
            // The error is thrown when the command is performed, after the handler has returned,
            // so the test covers errors of that later step of the turn.
            void doIt() override { throw AError(); }
        };
        actor->fOnAction = [actor]() -> ACommand* { return new Failing(actor); };
        // The answer is set beforehand because the box comes up inside `run`, where the test has
        // no chance to act.
        vqtest::answerNextMessageBox(c.answer);
        vqtest::pressKey('A', false, true);
        // After a retry the loop goes on and ends by the quit posted behind the key.
        PostQuitMessage(5);
        // Retry lets the loop reach the posted quit and return its 5. Cancel ends the run at once
        // with 0, so the posted code does not come into it.
        EXPECT_EQ(app->run(), c.goesOn ? 5 : 0);
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(AppTest, HelpCommandsFollowTheHelpFileSetting)
{
    ASSERT_TRUE(start("VqHelpless"));
    drain();
    // Without the setting, both help commands report status 2; the next test gets 1 for the same
    // two commands once a file is set.
    EXPECT_EQ(app->hasHelpFile(), 0);
    EXPECT_EQ(app->commandStatus(20, nullptr), 2);
    EXPECT_EQ(app->commandStatus(21, nullptr), 2);
}

// With a help page set, the help commands open it on the contents or on a keyword, the
// program's own help item on the keyword search (an empty keyword), and a window's help on
// its context, in a pop-up when asked.
TEST_F(AppTest, HelpCallsOpenTheHelpFileOnTheContentsAKeywordOrAContext)
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    std::string windowsFolder;
    ASSERT_TRUE(VqLinuxPathOf(folder, &windowsFolder));
    const std::string page = dir.write("aide.html", "<html></html>");
    std::string pageWindows;
    ASSERT_TRUE(VqWindowsPathOf(page, &pageWindows));
    // The settings file bears the name given to `start` and lies in the Windows folder, which is
    // where the application finds its help file setting.
    const std::string ini = windowsFolder + "/VqHelped.ini";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before `start` reads it.
    std::ofstream(ini, std::ios::binary) << "[settings]\r\nHelpFile=" << pageWindows << "\r\n";
    ASSERT_TRUE(start("VqHelped"));
    drain();
    EXPECT_EQ(app->hasHelpFile(), 1);
    EXPECT_EQ(app->commandStatus(20, nullptr), 1);
    EXPECT_EQ(app->commandStatus(21, nullptr), 1);

    struct Case
    {
        const char* what;
        std::function<ACommand*()> call;
        UINT command;
        const char* key; // the text the data points to, or null for a number
        ULONG_PTR data;
    };
    const Case cases[] = {
        {"contents", [&] { return app->showHelpContents(); }, HELP_CONTENTS, nullptr, 0},
        {"a keyword", [&] { return app->showHelpKey("lion"); }, HELP_PARTIALKEY, "lion", 0},
        {"no keyword", [&] { return app->showHelpKey(nullptr); }, HELP_PARTIALKEY, "", 0},
        {"the contents item", [&] { return app->doMenuCommand(20, nullptr); }, HELP_CONTENTS, nullptr, 0},
        {"the search item", [&] { return app->doMenuCommand(21, nullptr); }, HELP_PARTIALKEY, "", 0},
        {"a context", [&] { return app->showHelpContext(17, 0); }, HELP_CONTEXT, nullptr, 17},
        {"a context in a pop-up", [&] { return app->showHelpContext(17, 1); }, HELP_CONTEXTPOPUP, nullptr,
         17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests pile up over the rows, so each row checks that exactly one was added and then
        // looks at the last.
        const size_t before = vqtest::helpRequests().size();
        EXPECT_EQ(c.call(), gNoChangeCommand);
        ASSERT_EQ(vqtest::helpRequests().size(), before + 1);
        const vqtest::HelpRequest& asked = vqtest::helpRequests().back();
        EXPECT_EQ(asked.linuxPath, page);
        EXPECT_EQ(asked.command, c.command);
        // Tests the pointer, not the text: the rows with an empty keyword have a non-null `key`
        // and must still pass a pointer to an empty string.
        if (c.key) {
            ASSERT_NE(asked.data, 0u);
            EXPECT_STREQ(reinterpret_cast<const char*>(asked.data), c.key);
        } else {
            EXPECT_EQ(asked.data, c.data);
        }
    }
    // The settings file is outside the test's own folder, so it is removed here by hand.
    std::remove(ini.c_str());
}

// A component whose copied text carries a note, for its children too.
class TNoted : public AComponent
{
    VQ_DECLARE_CLASS(TNoted)
public:
    TNoted() = default;
    explicit TNoted(AComponent* parent) : AComponent(parent, 0) {}
    AString getClipboardNote() override { return fNote; }
    AString fNote;
};
VQ_IMPLEMENT_CLASS(TNoted, AComponent, "TestNoted", 0)

std::string amended(AApp* app, AComponent* source, uint32_t format, const std::string& text)
{
    // One byte more than the text, for the closing zero: both the clipboard's text format and the
    // string built from the result below rely on it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // From here on only the returned handle is read and freed; the one passed in is not touched
    // again.
    HGLOBAL result = app->amendClipboardData(source, format, block);
    std::string out(static_cast<const char*>(GlobalLock(result)));
    GlobalUnlock(result);
    GlobalFree(result);
    return out;
}

TEST_F(AppTest, CopiedTextLongerThanALineCarriesTheNoteOfItsComponent)
{
    ASSERT_TRUE(start());
    TNoted* noted = initObject(new TNoted(app));
    AComponent* child = initObject(new AComponent(noted, 1));
    noted->fNote = "Vastoria, l'encyclop\xE9"
                   "die";
    // 81 characters is the shortest text that gets the note; the row with 80 shows the longest
    // that stays as it was.
    const std::string longText(81, 'x');
    // The note is expected on a line of its own, with a line break before it as well as after it.
    const std::string note = "\r\nVastoria, l'encyclop\xE9"
                             "die\r\n";
    struct Case
    {
        const char* what;
        AComponent* source;
        uint32_t format;
        std::string text;
        std::string expected;
    } cases[] = {
        {"long text", noted, CF_TEXT, longText, longText + note},
        {"the note is asked up the parents", child, CF_TEXT, longText, longText + note},
        {"80 characters or fewer stay", noted, CF_TEXT, std::string(80, 'y'), std::string(80, 'y')},
        {"other formats stay", noted, 49152, longText, longText},
        {"no note at the application", app, CF_TEXT, longText, longText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amended(app, c.source, c.format, c.text), c.expected) << c.what;
    // Asked through the child again, so the search still goes up to the parent and this time finds
    // an empty note there.
    noted->fNote = AString();
    EXPECT_EQ(amended(app, child, CF_TEXT, longText), longText) << "an empty note adds nothing";
    deleteObject(noted);
}

// An application whose title a program gives it by overriding the title operation.
class TitledApp : public StartedApp
{
public:
    // The name handed to the base class differs from the title on purpose: a "VqNamed" in the
    // results would show that the override had been passed over.
    TitledApp() : StartedApp("VqNamed", 0, 0, 0) {}
    AString getAppTitle() override { return AString("Vastoria"); }
};

TEST_F(AppTest, TheApplicationsTitleIsTheOneItsClassGives)
{
    TitledApp titled;
    EXPECT_EQ(std::string(titled.getTitle().text()), "Vastoria");
    // The copy of the application's name gives the overridden title too, not the name passed to
    // the constructor.
    EXPECT_EQ(std::string(titled.getAppNameCopy().text()), "Vastoria");
    AComponent* child = initObject(new AComponent(&titled, 1));
    EXPECT_EQ(std::string(child->getTitle().text()), "Vastoria") << "components ask up to the application";
    // The child goes before the application, which is a local object and is destroyed at the end
    // of the body.
    deleteObject(child);
}

// An application that gives its copyright text; its components find it through their
// parents, a component without a parent has none.
class CopyrightedApp : public StartedApp
{
public:
    CopyrightedApp() : StartedApp("VqCopyrighted", 0, 0, 0) {}
    AString getCopyrightText() const override { return AString("\xA9 Vastoria"); }
};

TEST_F(AppTest, TheCopyrightTextIsTheApplicationsThroughTheParents)
{
    CopyrightedApp copyrighted;
    AComponent* child = initObject(new AComponent(&copyrighted, 1));
    AComponent* grandChild = initObject(new AComponent(child, 2));
    AComponent* alone = initObject(new AComponent(nullptr, 3));
    // The grandchild is two steps below the application, so this passes only if the question
    // travels through every parent and does not stop at the first.
    EXPECT_STREQ(grandChild->getCopyrightText().text(), "\xA9 Vastoria");
    EXPECT_STREQ(child->getCopyrightText().text(), "\xA9 Vastoria");
    EXPECT_STREQ(alone->getCopyrightText().text(), "");
    // This component has no parent that could take care of it, so it needs a call of its own.
    deleteObject(alone);
    deleteObject(child);
}

TEST_F(AppTest, KeysButtonsScreenAndTheMainWindow)
{
    ASSERT_TRUE(start());
    drain();
    EXPECT_FALSE(isKeyDown('A', 0));
    vqtest::keyDown('A');
    EXPECT_TRUE(isKeyDown('A', 0));
    EXPECT_FALSE(isKeyDown('A', VK_CONTROL)) << "with a modifier both must be down";
    // The letter is still held here, so adding the modifier completes the pair. Releasing the
    // letter next shows that the modifier alone is not enough either.
    vqtest::keyDown(VK_CONTROL);
    EXPECT_TRUE(isKeyDown('A', VK_CONTROL));
    vqtest::keyUp('A');
    EXPECT_FALSE(isKeyDown('A', VK_CONTROL));
    vqtest::keyUp(VK_CONTROL);
    EXPECT_FALSE(isMouseButtonDown());
    vqtest::mouseDown();
    EXPECT_TRUE(isMouseButtonDown());
    vqtest::mouseUp();
    EXPECT_FALSE(isMouseButtonDown());
    // Lets the loop use up the key and mouse input made above before the screen and the window are
    // looked at.
    drain();

    // The size changes after the start, so `getScreenSize` has to give the present screen: `h` is
    // the width and `v` the height.
    vqtest::setScreenSize(1280, 1024);
    EXPECT_EQ(getScreenSize().h, 1280);
    EXPECT_EQ(getScreenSize().v, 1024);
    vqtest::advanceClock(250);
    EXPECT_EQ(tickCount(), GetTickCount());

    EXPECT_TRUE(IsWindowVisible(app->getFrameWindow()));
    app->hideMainWindow();
    EXPECT_FALSE(IsWindowVisible(app->getFrameWindow()));
}

} // namespace
} // namespace fwtest
