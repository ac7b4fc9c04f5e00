// The application's frame window and MDI client: menus and system commands, the idle
// timer, the window reserve and the message box that falls back on it, the activation.
#include "fw_app_support.h"
#include "fw_loop_support.h"
#include "wxframes_support.h"

#include <string>
#include <utility>

#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/controls/fmenu.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwinmgr.h"
#include "platform/testing/testing.h"
#include "support/capture.h"

namespace fwtest {
namespace {

std::vector<HWND> labelsOf(HWND parent)
{
    std::vector<HWND> found;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (classOf(h) == "STATIC")
            found.push_back(h);
    return found;
}

// Counts the turns of idle work that reach it through a component timer.
class TimerCounter : public AComponent
{
public:
    explicit TimerCounter(AComponent* parent) : AComponent(parent, 0) {}
    int32_t doTimer(int16_t, uint32_t) override
    {
        ++fired;
        return 0;
    }
    int fired = 0;
};

class FrameTest : public AppTest
{
protected:
    void startApp()
    {
        ASSERT_TRUE(start("VqFrames", 800, 580, 0));
        drain();
        frame = app->getAppFrame();
        ASSERT_NE(frame, nullptr);
    }
    TFramedWindow* document(const char* title, uint16_t style = AWindow::kSizing, int32_t maxWidth = 0,
                            int32_t maxHeight = 0)
    {
        auto* w = initObject(new TFramedWindow(app, style | kDocumentStyle, maxWidth, maxHeight, title));
        EXPECT_NE(w->frame<AMdiChildFrameWindow>(), nullptr);
        w->show();
        app->processPending();
        vqtest::runUntilIdle();
        return w;
    }
    AAppFrameWindow* frame = nullptr;
};

TEST_F(FrameTest, StartUpMakesTheFrameItsReserveAndItsMdiClient)
{
    startApp();
    HWND hwnd = app->getFrameWindow();
    EXPECT_EQ(hwnd, frame->getHandle());
    EXPECT_EQ(classOf(hwnd), "JQ_MDIFrameWindow");
    HWND client = app->getMdiClient();
    EXPECT_EQ(GetParent(client), hwnd);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(client, GWL_STYLE)) & 0x52000001u, 0x52000001u);
    EXPECT_EQ(frame->reserveCount(), 10);
    std::vector<HWND> reserve = labelsOf(hwnd);
    ASSERT_EQ(reserve.size(), 10u);
    for (HWND h : reserve)
        EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(FrameTest, ReleasingTheReserveTwiceFindsNothingTheSecondTime)
{
    startApp();
    std::vector<HWND> reserve = labelsOf(app->getFrameWindow());
    EXPECT_EQ(frame->releaseReserve(), 1);
    for (HWND h : reserve)
        EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(frame->releaseReserve(), 0);
    // The count is kept for the next reserve.
    EXPECT_EQ(frame->createReserve(0), 1);
    EXPECT_EQ(labelsOf(app->getFrameWindow()).size(), 10u);
}

TEST_F(FrameTest, AFailedMessageBoxIsTriedAgainOnceTheReserveIsGivenBack)
{
    startApp();
    struct Case
    {
        const char* name;
        bool reserve;
        std::vector<int> answers;
        int expected;
        size_t boxes;
    };
    const Case cases[] = {
        {"shown at once", true, {IDOK}, IDOK, 1},
        {"shown on the second try", true, {0, IDOK}, IDOK, 2},
        {"failing twice", true, {0, 0}, 0, 2},
        {"no reserve to give back", false, {0, IDOK}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reserve)
            frame->createReserve(10);
        else
            frame->releaseReserve();
        std::vector<HWND> before = labelsOf(app->getFrameWindow());
        vqtest::resetDisplayRecords();
        for (int a : c.answers)
            vqtest::answerNextMessageBox(a);
        EXPECT_EQ(showMessageBox("Plus de m\xE9moire", "Vastoria", MB_OK, nullptr), c.expected);
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), c.boxes);
        std::vector<HWND> after = labelsOf(app->getFrameWindow());
        if (c.boxes == 2) {
            // The reserve was given back and made anew.
            EXPECT_EQ(after.size(), 10u);
            for (HWND h : before)
                EXPECT_FALSE(IsWindow(h));
        } else {
            EXPECT_EQ(after, before);
        }
        vqtest::resetDisplayRecords();
    }
}

// Boxes are owned by the dialog owner window (the application's frame here), or by the
// native window of an owner whose window draws off screen; a window-update lock is lifted
// before the box comes up.
TEST_F(FrameTest, MessageBoxesTakeTheirOwnerAndLiftTheUpdateLock)
{
    startApp();
    EXPECT_EQ(getDialogOwnerWindow(), app->getFrameWindow());
    TFramedWindow* plain = document("Plain");
    TFramedWindow* offscreen = document("Buffered");
    offscreen->changeFlag(ADisplayComponent::kOffscreenRoot, true);
    auto* inside = initObject(new AComponent(offscreen, 7));
    struct Case
    {
        const char* name;
        AComponent* owner;
        HWND expected;
    } cases[] = {
        {"no owner: the application's own box", nullptr, app->getFrameWindow()},
        {"the application", app, app->getFrameWindow()},
        {"a window drawn on screen", plain, app->getFrameWindow()},
        {"a window drawn off screen", offscreen, offscreen->findNativeHwnd()},
        {"a component inside it", inside, offscreen->findNativeHwnd()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::resetDisplayRecords();
        app->lockWindowUpdate(plain);
        ADisplayComponent* lockedDuringBox = plain;
        vqtest::answerNextMessageBox([&](const auto&) {
            lockedDuringBox = app->getLockedComponent();
            return IDYES;
        });
        EXPECT_EQ(showMessageBox("Continuer ?", "Vastoria", MB_YESNO, c.owner), IDYES);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(vqtest::shownMessageBoxes()[0].owner, c.expected);
        EXPECT_EQ(vqtest::shownMessageBoxes()[0].type, UINT(MB_YESNO));
        EXPECT_EQ(lockedDuringBox, nullptr);
    }
    // Without a buffer of its own the window must not be taken down as buffered.
    offscreen->changeFlag(ADisplayComponent::kOffscreenRoot, false);
    vqtest::resetDisplayRecords();
    beep(MB_ICONEXCLAMATION);
    ASSERT_EQ(vqtest::beeps().size(), 1u);
    EXPECT_EQ(vqtest::beeps()[0], UINT(MB_ICONEXCLAMATION));
}

// One component at a time holds the update lock; a second is refused with a trace line,
// and whatever is locked is let go by the next turn of the loop.
TEST_F(FrameTest, TheUpdateLockHoldsOneWindowAndEndsWithTheTurn)
{
    startApp();
    TFramedWindow* first = document("Premier");
    TFramedWindow* second = document("Second");
    auto* child = initObject(new AComponent(first, 7));
    auto* grandchild = initObject(new AComponent(child, 8));
    EXPECT_FALSE(app->isInsideLockedWindow(first)) << "nothing locked";

    basetest::ErrorStreamCapture errors;
    app->lockWindowUpdate(first);
    app->lockWindowUpdate(first);
    EXPECT_EQ(errors.stream.text, "") << "locking the same window again is silent";
    app->lockWindowUpdate(second);
    EXPECT_EQ(errors.stream.text, "#Cannot nest LockWindowUpdate() calls\n");
    EXPECT_EQ(app->getLockedComponent(), first);
    EXPECT_TRUE(app->isInsideLockedWindow(first));
    EXPECT_TRUE(app->isInsideLockedWindow(grandchild));
    EXPECT_FALSE(app->isInsideLockedWindow(second));
    EXPECT_FALSE(app->isInsideLockedWindow(nullptr));

    PostMessageA(app->getFrameWindow(), WM_NULL, 0, 0);
    app->processNextEvent();
    EXPECT_EQ(app->getLockedComponent(), nullptr);
    EXPECT_FALSE(app->isInsideLockedWindow(grandchild));
}

TEST_F(FrameTest, TheIdleTimerRunsOnlyForItsOwnId)
{
    startApp();
    auto* counter = initObject(new TimerCounter(app));
    app->addTimer(counter, 0);
    EXPECT_EQ(frame->setTimer(-1), 1);
    EXPECT_EQ(frame->timerId(), 0u);
    // No timer is left to fire.
    vqtest::runFor(1000);
    EXPECT_EQ(counter->fired, 0);

    ASSERT_EQ(frame->setTimer(50), 1);
    UINT_PTR id = frame->timerId();
    ASSERT_NE(id, 0u);
    SendMessageA(app->getFrameWindow(), WM_TIMER, id + 1, 0);
    EXPECT_EQ(counter->fired, 0);
    SendMessageA(app->getFrameWindow(), WM_TIMER, id, 0);
    EXPECT_EQ(counter->fired, 1);
}

TEST_F(FrameTest, TheIdleTimerOfTheApplicationGoesThroughTheFrame)
{
    startApp();
    struct Case
    {
        int32_t ms;
        bool armed;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{250, true}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_TRUE(app->setIdleTimer(c.ms));
        EXPECT_EQ(frame->timerId() != 0, c.armed);
    }
}

TEST_F(FrameTest, WindowListCommandsAreLeftToTheDefaultFrameProcedure)
{
    startApp();
    TFramedWindow* first = document("Premier");
    TFramedWindow* second = document("Second");
    HWND client = app->getMdiClient();
    auto active = [&] { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); };
    ASSERT_EQ(active(), second->frameHandle());
    struct Case
    {
        WPARAM id;
        TFramedWindow* activated;
    };
    for (const Case& c : {Case{30000, first}, Case{30001, second}, Case{30000, first}}) {
        SCOPED_TRACE(c.id);
        SendMessageA(app->getFrameWindow(), WM_COMMAND, c.id, 0);
        EXPECT_EQ(active(), c.activated->frameHandle());
        EXPECT_EQ(app->getActiveWindow(), c.activated);
    }
}

TEST_F(FrameTest, SystemCommandsPassOnlyWhileTheMenuEnablesThem)
{
    startApp();
    HWND hwnd = app->getFrameWindow();
    AAppMenuBar* menu = app->getMenuBar();
    ASSERT_NE(menu, nullptr);
    // Closing while the menu has it disabled does nothing.
    menu->disableItem(static_cast<int16_t>(SC_CLOSE));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    drain();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_TRUE(IsWindow(hwnd));
    // Minimising reaches the default procedure, which minimises the frame.
    menu->enableItem(static_cast<int16_t>(SC_MINIMIZE));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    menu->disableItem(static_cast<int16_t>(SC_RESTORE));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsIconic(hwnd)) << "a disabled system command is swallowed";
    menu->enableItem(static_cast<int16_t>(SC_RESTORE));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
    // Enabled again, closing asks the application to quit.
    menu->enableItem(static_cast<int16_t>(SC_CLOSE));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    drain();
    EXPECT_TRUE(app->isQuitting());
}

TEST_F(FrameTest, TheMdiClientAnswersEverySizeItself)
{
    startApp();
    HWND client = app->getMdiClient();
    // A resizable document is zoom-managed (its size limits decide its maximised frame);
    // a fixed one is left to the system.
    TFramedWindow* fixed = document("Fixe", 0);
    TFramedWindow* sizable = document("Limit\xE9", AWindow::kSizing, 200, 100);
    struct Case
    {
        TFramedWindow* active;
        WPARAM kind;
        LRESULT answer;
    };
    const Case cases[] = {
        {fixed, SIZE_RESTORED, 1},   {fixed, SIZE_MAXIMIZED, 1},   {fixed, SIZE_MINIMIZED, 1},
        {sizable, SIZE_RESTORED, 0}, {sizable, SIZE_MAXIMIZED, 0}, {sizable, SIZE_MINIMIZED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active->getTitle().text() << " " << c.kind);
        c.active->getFrameHandler()->activateFrame();
        ASSERT_EQ(frame->activeMdiChild(), c.active->getFrameHandler());
        EXPECT_EQ(frame->activeMdiChild()->isZoomManaged(), c.active == sizable);
        EXPECT_EQ(SendMessageA(client, WM_SIZE, c.kind, MAKELPARAM(600, 400)), c.answer);
    }
}

TEST_F(FrameTest, TheApplicationsActivationReachesItAndTheActiveDocument)
{
    startApp();
    TFramedWindow* doc = document("Actif");
    ASSERT_EQ(frame->activeMdiChild(), doc->getFrameHandler());
    HWND hwnd = app->getFrameWindow();
    struct Case
    {
        WPARAM active;
        AWindow* activeWindow;
    };
    for (const Case& c : {Case{0, nullptr}, Case{1, doc}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.active);
        SendMessageA(hwnd, WM_ACTIVATEAPP, c.active, 0);
        EXPECT_EQ(app->isAppActive(), c.active != 0);
        EXPECT_EQ(frame->isAppActive(), c.active != 0);
        EXPECT_EQ(app->getActiveWindow(), c.activeWindow);
    }
}

TEST_F(FrameTest, ActivatingADocumentMakesItTheApplicationsActiveWindow)
{
    startApp();
    TFramedWindow* first = document("Premier");
    TFramedWindow* second = document("Second");
    for (TFramedWindow* w : {first, second, first}) {
        SCOPED_TRACE(w->getTitle().text());
        w->getFrameHandler()->activateFrame();
        EXPECT_EQ(frame->activeMdiChild(), w->getFrameHandler());
        EXPECT_EQ(app->getActiveWindow(), w);
    }
    // The active document going away leaves no pointer to it behind.
    auto goneWindow = reinterpret_cast<uintptr_t>(static_cast<AWindow*>(first));
    deleteObject(first);
    EXPECT_TRUE(frame->activeMdiChild() == nullptr || frame->activeMdiChild() == second->getFrameHandler());
    EXPECT_NE(reinterpret_cast<uintptr_t>(app->getActiveWindow()), goneWindow);
}

TEST_F(FrameTest, MinimisingADocumentPostsItsFrameStateChange)
{
    startApp();
    TFramedWindow* doc = document("Ic\xF4ne");
    AFrameHandler* f = doc->getFrameHandler();
    doc->posted.clear();
    struct Case
    {
        int show;
        int16_t state;
        size_t posts;
    };
    // Minimising and restoring each post the change; staying minimised posts nothing.
    const Case cases[] = {{SW_MINIMIZE, 1, 1}, {SW_MINIMIZE, 1, 1}, {SW_RESTORE, 0, 2}};
    for (const Case& c : cases) {
        ShowWindow(doc->frameHandle(), c.show);
        EXPECT_EQ(f->frameState(), c.state);
        EXPECT_EQ(doc->posted.size(), c.posts);
    }
    for (int32_t code : doc->posted)
        EXPECT_EQ(code, AFrameHandler::kFrameStateChange);
}

TEST_F(FrameTest, MaximisingWithinSizeLimitsCentresTheWindowAndRestoreGoesBack)
{
    startApp();
    RECT client;
    GetClientRect(app->getMdiClient(), &client);
    struct Case
    {
        int32_t maxWidth, maxHeight;
    };
    // Odd and even margins on each axis; the window starts at 300 x 200.
    for (const Case& c : {Case{401, 300}, Case{350, 251}}) {
        SCOPED_TRACE(c.maxWidth);
        TFramedWindow* doc = document("Zoom", AWindow::kSizing, c.maxWidth, c.maxHeight);
        ARect before = doc->getFrame();
        SendMessageA(doc->frameHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        AFrameHandler* f = doc->getFrameHandler();
        EXPECT_TRUE(f->isZoomManaged());
        EXPECT_TRUE(f->isZoomed());
        EXPECT_FALSE(IsZoomed(doc->frameHandle())) << "the framework zooms, not the system";
        ARect zoomed = doc->getFrame();
        // The limits are of the client area: the frame adds its borders and caption.
        RECT outer;
        GetWindowRect(doc->frameHandle(), &outer);
        EXPECT_EQ(outer.right - outer.left, c.maxWidth + doc->getFrameExtraWidth());
        EXPECT_EQ(outer.bottom - outer.top, c.maxHeight + doc->getFrameExtraHeight());
        // That frame is centred in the MDI client; the odd pixel goes right or below.
        MapWindowPoints(nullptr, app->getMdiClient(), reinterpret_cast<LPPOINT>(&outer), 2);
        int32_t horizontal = (client.right - outer.right) - (outer.left - client.left);
        int32_t vertical = (client.bottom - outer.bottom) - (outer.top - client.top);
        EXPECT_TRUE(horizontal == 0 || horizontal == 1) << horizontal;
        EXPECT_TRUE(vertical == 0 || vertical == 1) << vertical;
        // The component is not told the system's maximised size.
        ANativeMessage size{MAKELPARAM(client.right, client.bottom), SIZE_MAXIMIZED, WM_SIZE,
                            doc->frameHandle()};
        ANativeResult result{};
        f->dispatch(&result, &size);
        EXPECT_EQ(result.handled, 1);
        EXPECT_EQ(doc->getFrame(), zoomed);
        SendMessageA(doc->frameHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(f->isZoomed());
        EXPECT_EQ(doc->getFrame(), before);
        deleteObject(doc);
    }
}

// The system does not count a window the framework zoomed as maximised: its caption's
// button and a double-click on its caption ask to maximise it again. Each of them gives the
// window back the size it had, as restore does, and the next one zooms it again.
TEST_F(FrameTest, TheCaptionsMaximiseOnAZoomedWindowRestoresIt)
{
    startApp();
    TFramedWindow* doc = document("Zoom", AWindow::kSizing, 401, 300);
    AFrameHandler* f = doc->getFrameHandler();
    const ARect before = doc->getFrame();
    SendMessageA(doc->frameHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(f->isZoomed());
    // The style the caption draws its maximise box from.
    const auto zoomStyle = [doc] {
        return (GetWindowLongA(doc->frameHandle(), GWL_STYLE) & WS_MAXIMIZE) != 0;
    };
    EXPECT_TRUE(zoomStyle());
    const ARect zoomed = doc->getFrame();
    ASSERT_NE(zoomed, before);
    struct Case
    {
        const char* how;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {{"button", WM_SYSCOMMAND, SC_MAXIMIZE},
                          {"double-click", WM_NCLBUTTONDBLCLK, HTCAPTION}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SendMessageA(doc->frameHandle(), c.message, c.wParam, 0);
        EXPECT_FALSE(f->isZoomed());
        EXPECT_EQ(doc->getFrame(), before);
        EXPECT_FALSE(zoomStyle()) << "the caption offers maximise again";
        SendMessageA(doc->frameHandle(), c.message, c.wParam, 0);
        EXPECT_TRUE(f->isZoomed());
        EXPECT_EQ(doc->getFrame(), zoomed);
        EXPECT_TRUE(zoomStyle()) << "the caption offers restore";
    }
    deleteObject(doc);
}

// A tool window of the application, as the global clusters make them.
class TToolWindow : public AComponentHandler, public APlainNativeWindow
{
public:
    explicit TToolWindow(AComponent* component)
        : AComponentHandler(component), APlainNativeWindow(nullptr, 0, ARect(), 0, 0)
    {
        setTopLevel(true);
        create("Outils", WS_POPUP | WS_VISIBLE, ARect(0, 0, 60, 40), 0, 1);
    }
    void dispatch(ANativeResult* result, ANativeMessage* message) override
    {
        AComponentHandler::dispatch(result, message);
    }
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;
};

TEST_F(FrameTest, ToolWindowsAreEnabledAndDisabledWithTheFrame)
{
    startApp();
    auto* owner = initObject(new TimerCounter(app));
    TToolWindow kept(owner), dropped(owner);
    frame->addFloatingWindow(&kept);
    frame->addFloatingWindow(&dropped);
    frame->addFloatingWindow(nullptr);
    EXPECT_EQ(frame->floatingWindowCount(), 2);
    frame->removeFloatingWindow(&dropped);
    for (BOOL enable : {FALSE, TRUE, FALSE}) {
        SCOPED_TRACE(enable);
        EnableWindow(app->getFrameWindow(), enable);
        EXPECT_EQ(IsWindowEnabled(kept.getHandle()), enable);
        EXPECT_TRUE(IsWindowEnabled(dropped.getHandle()));
    }
    frame->removeFloatingWindow(&kept);
    EXPECT_EQ(frame->floatingWindowCount(), 0);
}

TEST_F(FrameTest, OpeningAMenuEnablesCloseMoveAndSize)
{
    startApp();
    AAppMenuBar* menu = app->getMenuBar();
    const int16_t commands[] = {static_cast<int16_t>(SC_CLOSE), static_cast<int16_t>(SC_MOVE),
                                static_cast<int16_t>(SC_SIZE)};
    for (int16_t c : commands)
        menu->disableItem(c);
    SendMessageA(app->getFrameWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->getSystemMenu()), 0);
    for (int16_t c : commands)
        EXPECT_EQ(menu->getItemState(c) & 1, 1) << c;
}

TEST_F(FrameTest, TheFramesCloseBoxQuitsAndTheEndOfTheSessionAsksFirst)
{
    startApp();
    EXPECT_EQ(SendMessageA(app->getFrameWindow(), WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_FALSE(app->isQuitting());
    SendMessageA(app->getFrameWindow(), WM_CLOSE, 0, 0);
    drain();
    EXPECT_TRUE(app->isQuitting());
}

// A change of the system colours reaches the frame, which has every open context take its
// colours again: the default ones resolve anew, an explicit one is set again.
TEST_F(FrameTest, ASystemColourChangeHasEveryOpenContextTakeItsColoursAgain)
{
    startApp();
    ADisplayComponent* owner = initObject(new ADisplayComponent(app, 1, gZeroFrame));
    HDC memory = CreateCompatibleDC(nullptr);
    const struct
    {
        COLORREF given, drawn;
    } cases[] = {
        {0xFE000000, GetSysColor(COLOR_WINDOWTEXT)},
        {RGB(0, 0, 255), RGB(0, 0, 255)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.given);
        ADisplayLock lock;
        lock.attach(new AGraphicContext(owner, memory, kContextWindow, nullptr), nullptr, false);
        gGraphicSystem->currentContext()->setForeColor(k.given);
        SetTextColor(memory, RGB(1, 2, 3)); // drawn over behind the context's back
        SendMessageA(app->getFrameWindow(), WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_EQ(GetTextColor(memory), k.drawn);
        EXPECT_EQ(gGraphicSystem->currentContext()->getStoredForeground(), k.given);
    }
    DeleteDC(memory);
    deleteObject(owner);
}

// An application with a tool bar along the top of its frame.
class TBarApp : public StartedApp
{
public:
    using StartedApp::StartedApp;
    AToolBar* createToolBar() override
    {
        return initObject(new AToolBar(this, 0, AResizeRect(ARect(0, 0, 400, 28)), "Outils", 0));
    }
};

// Asked to map its palette, the frame asks the active document, else its tool bar; with
// neither it maps the application's own. Another window's palette change remaps the
// application's palette in the background.
TEST_F(FrameTest, PaletteRequestsGoToTheDocumentTheToolBarOrTheApplication)
{
    startApp();
    HWND hwnd = app->getFrameWindow();
    APaletteTable& table = app->getPaletteTable();
    LOGPALETTE logical{0x300, 1, {{0, 128, 0, 0}}};
    HPALETTE palette = CreatePalette(&logical);
    ASSERT_TRUE(palette);
    table.setEnabled(true);
    table.setPalette(app, palette);
    auto pendingPaint = [hwnd] {
        RECT r;
        return GetUpdateRect(hwnd, &r, FALSE) != 0;
    };
    // A change of the frame's own palette does not come back to it.
    ValidateRect(hwnd, nullptr);
    SendMessageA(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    EXPECT_FALSE(pendingPaint());
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SendMessageA(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_TRUE(pendingPaint()) << "the application's palette is mapped again, in the background";
    DestroyWindow(other);
    table.removePalette(app, palette);
    table.setEnabled(false);
    DeleteObject(palette);
    endApp(std::exchange(app, nullptr));

    // With a tool bar and no document the bar is asked first.
    app = new TBarApp("VqFrames", 800, 580, 0);
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    ASSERT_TRUE(app->canStart());
    initObject(static_cast<AObject*>(app));
    drain();
    frame = app->getAppFrame();
    ASSERT_NE(app->getToolBar(), nullptr);
    HWND bar = app->getToolBar()->getHwnd();
    ASSERT_TRUE(bar);
    vqtest::MessageLog log;
    SendMessageA(app->getFrameWindow(), WM_QUERYNEWPALETTE, 0, 0);
    EXPECT_EQ(log.of(bar, {WM_QUERYNEWPALETTE}).size(), 1u);
    // A document that is active comes first.
    TFramedWindow* doc = document("Doc");
    doc->activateWindow(true);
    drain();
    ASSERT_NE(frame->activeMdiChild(), nullptr);
    log.clear();
    SendMessageA(app->getFrameWindow(), WM_QUERYNEWPALETTE, 0, 0);
    EXPECT_EQ(log.of(doc->frameHandle(), {WM_QUERYNEWPALETTE}).size(), 1u);
    EXPECT_TRUE(log.of(bar, {WM_QUERYNEWPALETTE}).empty());
}

} // namespace

// A desktop's top bar takes the screen's top: the maximised frame starts below it, its
// border alone outside the work area.
TEST_F(FrameTest, TheMaximisedFrameStartsUnderTheDesktopsTopBar)
{
    const RECT work{0, 30, 1024, 768};
    vqtest::setMonitors({VqMonitor{RECT{0, 0, 1024, 768}, work}});
    startApp();
    HWND hwnd = app->getFrameWindow();
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    vqtest::runUntilIdle();
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_GE(r.top + GetSystemMetrics(SM_CYFRAME), work.top) << "its caption under the bar";
    EXPECT_LE(r.bottom, work.bottom + GetSystemMetrics(SM_CYFRAME)) << "no taller than the work area";
    EXPECT_LE(r.right, work.right + GetSystemMetrics(SM_CXFRAME));
    vqtest::setScreenSize(1024, 768);
}

} // namespace fwtest
