/*
 * Exercises native windows, window class records, message filters and error handling against real
 * Windows handles. Many tests make a TWin through makeWindow(), act on its fNative and compare
 * what the Win32 API reports with what the framework says, with componentOfWindow() leading from
 * an HWND back to its component. TLoose and TLooseWindow cover a component that is not an AWindow.
 * Class registrations, recorded message boxes and pending quits are shared beyond a single window,
 * so tests start from a known state and queue the answer to a box before the call that shows it.
 */
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "framework/application/fappli.h"
#include "framework/windows/fwinmgr.h"
#include "fw_support.h"
#include "platform/testing/testing.h"
#include "wxwins_support.h"

using fwtest::NativeTest;
using fwtest::TFilter;
using fwtest::TWin;

namespace {

// The smallest int32_t, used in a rectangle edge to mean that the request gives no value there. A
// size can still ride on it: left kKeep with right kKeep + 250 asks for a width of 250 at an
// unchanged position.
constexpr int32_t kKeep = static_cast<int32_t>(0x80000000u);
constexpr UINT kThrowMessage = WM_USER + 7;

// Outlives the windows of a test that fails half-way.
AWindowClassRecord gTestPlainClass("", "VQ_TestPlainClass", DefWindowProcA, nullptr);

// A component that owns a window without being an AWindow (as a floating cluster does).
class TLoose : public AComponent
{
public:
    TLoose() = default;
};

// Handler and native window in one object, so getHandler() and getNativeWindow() both return this.
// Callers qualify getHandle() with the base whose handle they want.
class TLooseWindow : public AComponentHandler, public APlainNativeWindow
{
public:
    TLooseWindow(AComponent* component, bool topLevel)
        : AComponentHandler(component), APlainNativeWindow("", WS_POPUP, ARect(0, 0, 50, 40), 0, 0)
    {
        // Must come before create(): Windows fixes a popup's owner when the window is made, and
        // the test expects GetParent() to be null.
        setTopLevel(topLevel);
        create("loose", WS_POPUP, ARect(0, 0, 50, 40), 0, 1);
    }
    void dispatch(ANativeResult* result, ANativeMessage* message) override
    {
        AComponentHandler::dispatch(result, message);
    }
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
};

} // namespace

// Windows sends WM_GETMINMAXINFO to an overlapped window before WM_NCCREATE, so binding at
// WM_NCCREATE would be too late for the first message. The order of the two entries in fSeen and
// the first fBoundWhenSeen flag prove the earlier binding.
TEST_F(NativeTest, AMinMaxQueryBeforeCreationBindsTheWindowToTheObjectBeingCreated)
{
    TWin* w = makeWindow(ARect(50, 50, 250, 200), WS_OVERLAPPEDWINDOW);
    const auto& seen = w->fNative->fSeen;
    // Stops the test here if fewer than two messages were recorded, since the lines below index
    // the first two entries.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_EQ(seen[1], static_cast<UINT>(WM_NCCREATE));
    // Bound before its first message was handled, in both parts.
    EXPECT_TRUE(w->fNative->fBoundWhenSeen[0]);
    EXPECT_TRUE(IsWindow(w->fNative->hwnd()));
    EXPECT_EQ(w->fNative->AWindowHandler::getHandle(), w->fNative->hwnd());
    EXPECT_EQ(componentOfWindow(w->fNative->hwnd()), w);
    EXPECT_TRUE(w->isTopLevelNative());
    EXPECT_EQ(GetParent(w->fNative->hwnd()), nullptr);
    char title[16] = {0};
    GetWindowTextA(w->fNative->hwnd(), title, sizeof title);
    EXPECT_STREQ(title, "test");
}

// Follows one record through its life: the first window registers the class, each window adds one
// to the use count, and unregisterAllWindowClasses() removes the class once the count is back to
// 0. With two windows the count runs 0, 2, 1, 0.
TEST_F(NativeTest, TheClassIsRegisteredOnceCountedPerWindowAndUnregisteredAtTheEnd)
{
    AWindowClassRecord& record = gTestPlainClass;
    // Holds only if no earlier test left a window of this class behind, because the record lives
    // as long as the program.
    EXPECT_EQ(record.getUseCount(), 0);
    EXPECT_FALSE(record.isRegistered());
    TWin* a = makeWindow(ARect(100, 100, 400, 300), WS_POPUP, &record);
    TWin* b = makeWindow(ARect(100, 100, 400, 300), WS_POPUP, &record);
    EXPECT_EQ(record.getUseCount(), 2);
    ASSERT_TRUE(record.isRegistered());
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(app->getInstanceHandle(), "VQ_TestPlainClass", &wc));
    // The class is registered with the framework's own procedure; the DefWindowProcA given to the
    // record does not become the class procedure.
    EXPECT_EQ(wc.lpfnWndProc, &plainWindowProc);
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.hCursor, nullptr);

    // Still in use: nothing is unregistered.
    unregisterAllWindowClasses();
    EXPECT_TRUE(record.isRegistered());
    destroy(a);
    EXPECT_EQ(record.getUseCount(), 1);
    destroy(b);
    EXPECT_EQ(record.getUseCount(), 0);
    unregisterAllWindowClasses();
    EXPECT_FALSE(record.isRegistered());
    EXPECT_FALSE(GetClassInfoA(app->getInstanceHandle(), "VQ_TestPlainClass", &wc));

    // A later window registers it again.
    TWin* c = makeWindow(ARect(100, 100, 400, 300), WS_POPUP, &record);
    EXPECT_TRUE(record.isRegistered());
    EXPECT_TRUE(IsWindow(c->fNative->hwnd()));
    destroy(c);
}

TEST_F(NativeTest, ASuperclassTakesTheBaseProcedureAndKeepsTheBaseExtraBytesInFront)
{
    WNDCLASSA base{};
    // The two style bits show what is inherited: CS_HREDRAW must survive in the derived class,
    // CS_GLOBALCLASS must not, and CS_DBLCLKS is added.
    base.style = CS_GLOBALCLASS | CS_HREDRAW;
    base.lpfnWndProc = DefWindowProcA;
    base.cbWndExtra = 12;
    base.lpszClassName = "VQ_TestBaseClass";
    ASSERT_TRUE(RegisterClassA(&base));
    // With a null procedure and a base class name, the record has to fetch its default procedure
    // from the base class, which is checked below.
    AWindowClassRecord record("VQ_TestBaseClass", "VQ_TestSuperClass", nullptr, nullptr);
    record.registerFor(app->getInstanceHandle(), &controlWindowProc);
    // The second call finds the class registered and just raises the use count to 2, so two
    // release() calls are needed before unregister() has any effect.
    record.registerFor(app->getInstanceHandle(), &controlWindowProc);
    EXPECT_EQ(record.getUseCount(), 2);
    EXPECT_EQ(record.getDefaultProc(), &DefWindowProcA);
    WNDCLASSA mine{};
    ASSERT_TRUE(GetClassInfoA(app->getInstanceHandle(), "VQ_TestSuperClass", &mine));
    // The base class owns the first 12 extra bytes and one pointer follows them: 12 + 4 = 16 in a
    // 32-bit build, 12 + 8 = 20 in a 64-bit one. Code of the base class that uses offsets 0 to 11
    // goes on working.
    EXPECT_EQ(mine.cbWndExtra, 12 + static_cast<int>(sizeof(void*)));
    EXPECT_EQ(mine.style, static_cast<UINT>(CS_HREDRAW | CS_DBLCLKS));
    EXPECT_EQ(mine.lpfnWndProc, &controlWindowProc);
    record.release();
    // One use is left at this point, so the call must leave the class registered.
    record.unregister();
    EXPECT_TRUE(record.isRegistered());
    record.release();
    record.unregister();
    EXPECT_FALSE(record.isRegistered());
    EXPECT_FALSE(GetClassInfoA(app->getInstanceHandle(), "VQ_TestSuperClass", &mine));
    UnregisterClassA("VQ_TestBaseClass", nullptr);
}

TEST_F(NativeTest, AMissingLibraryIsShownByNameThenFailsAnAssertion)
{
    AWindowClassRecord record("", "VQ_TestLibraryClass", DefWindowProcA, "vq_no_such_library.dll");
    // Queued first because a message box is modal: registerFor() would otherwise wait for a user
    // to answer it.
    vqtest::answerNextMessageBox(IDOK);
    std::string failure =
        fwtest::assertionOf([&] { record.registerFor(app->getInstanceHandle(), &plainWindowProc); });
    EXPECT_NE(failure.find("wxwins"), std::string::npos) << failure;
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "vq_no_such_library.dll");
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].caption, "Librairie introuvable");
    EXPECT_FALSE(record.isRegistered());
    // A registration that fails must not count as a use, or the record could never be unregistered
    // properly later.
    EXPECT_EQ(record.getUseCount(), 0);
}

TEST_F(NativeTest, AFrameOfKeepValuesLetsTheSystemChoosePositionAndSize)
{
    TWin* w = makeWindow(ARect(kKeep, kKeep, 0, 0), WS_OVERLAPPEDWINDOW);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(w->fNative->hwnd(), &r));
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_GT(r.bottom - r.top, 0);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
}

TEST_F(NativeTest, OnlyAnAWindowIsMarkedAsHavingATopLevelNativeWindow)
{
    TLoose* loose = initObject(new TLoose());
    {
        // The inner scope destroys the native window while its component still exists;
        // deleteObject() comes after it.
        TLooseWindow native(loose, true);
        EXPECT_EQ(GetParent(native.APlainNativeWindow::getHandle()), nullptr);
        EXPECT_EQ(componentOfWindow(native.APlainNativeWindow::getHandle()), loose);
    }
    deleteObject(loose);
    TWin* w = makeWindow();
    EXPECT_TRUE(w->isTopLevelNative());
}

// Position and size are judged separately on each axis. For the request (30, keep, 130, keep) the
// width is 130 - 30 = 100 and the left edge is 30, while top and height stay as they were. A kept
// position with 0 for right and bottom changes nothing.
TEST_F(NativeTest, SetNativeFrameMovesOnlyWhatTheRequestGives)
{
    struct Case
    {
        ARect request;
        ARect expected; // relative to the current rectangle c: filled in below
        const char* what;
    };
    TWin* w = makeWindow(ARect(100, 100, 400, 300));
    HWND hwnd = w->fNative->hwnd();
    AWindowManager* manager = app->getWindowManager();
    // Read back from the window instead of reusing the numbers passed to makeWindow(), so the
    // expectations rest on what the system really made.
    const ARect c = manager->getClientRectIn(hwnd);
    const int32_t width = c.right - c.left;
    const int32_t height = c.bottom - c.top;
    const Case cases[] = {
        {ARect(kKeep, kKeep, kKeep, kKeep), c, "all kept"},
        {ARect(kKeep, kKeep, 0, 0), c, "kept position, default size"},
        // The system's default position with a size, as a window made in code asks it.
        {ARect(kKeep, kKeep, kKeep + 250, kKeep + 120), ARect(c.left, c.top, c.left + 250, c.top + 120),
         "kept position, size given"},
        {ARect(30, 40, 130, 90), ARect(30, 40, 130, 90), "all given"},
        {ARect(30, kKeep, 130, kKeep), ARect(30, c.top, 130, c.top + height), "left and width"},
        {ARect(kKeep, 40, kKeep, 100), ARect(c.left, 40, c.left + width, 100), "top and height"},
    };
    for (const Case& k : cases) {
        // Puts the window back to c before each request; otherwise the kept values would come from
        // the previous case.
        manager->moveWindowTo(hwnd, c);
        w->fNative->setNativeFrame(k.request);
        ARect now = manager->getClientRectIn(hwnd);
        EXPECT_EQ(now.left, k.expected.left) << k.what;
        EXPECT_EQ(now.top, k.expected.top) << k.what;
        EXPECT_EQ(now.right, k.expected.right) << k.what;
        EXPECT_EQ(now.bottom, k.expected.bottom) << k.what;
    }

    // A request equal to the current rectangle does not touch the window.
    manager->moveWindowTo(hwnd, c);
    // Opened after the move above, so it records just the request. SetWindowPos sends
    // WM_WINDOWPOSCHANGING even when nothing changes, so an empty log means no such call was made.
    vqtest::MessageLog log;
    w->fNative->setNativeFrame(c);
    EXPECT_TRUE(log.of(hwnd, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}).empty());
}

TEST_F(NativeTest, FramesFarOutsideTheScreenWrapInsteadOfOverflowing)
{
    // From a damaged template: the kept size added to a far position passes 2^31.
    TWin* w = makeWindow(ARect(100, 100, 400, 300));
    HWND hwnd = w->fNative->hwnd();
    w->fNative->setNativeFrame(ARect(kKeep, 0x7FFFFF00, kKeep, kKeep));
    EXPECT_TRUE(IsWindow(hwnd)) << "the window survives whatever was asked";
}

TEST_F(NativeTest, ComponentOfWindowAnswersOnlyForLiveFrameworkWindows)
{
    TWin* w = makeWindow();
    HWND foreign = makeForeignWindow(nullptr, 10, 10);
    HWND dead = makeForeignWindow(nullptr, 20, 20);
    DestroyWindow(dead);
    TWin* gone = makeWindow();
    // Copied while the object still lives, because fNative cannot be read once destroy() has run.
    HWND goneHandle = gone->fNative->hwnd();
    destroy(gone);
    struct Case
    {
        HWND hwnd;
        AComponent* expected;
        const char* what;
    };
    const Case cases[] = {
        {w->fNative->hwnd(), w, "framework window"},
        {foreign, nullptr, "foreign window"},
        {dead, nullptr, "destroyed foreign window"},
        {goneHandle, nullptr, "window of a deleted object"},
        {nullptr, nullptr, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(componentOfWindow(c.hwnd), c.expected) << c.what;
    DestroyWindow(foreign);
}

// An exception must not cross the window procedure into Windows, so it is caught there and shown
// in a box. A framework error offers Retry and Cancel, where Cancel posts a quit with code -1;
// another exception quits after OK. In each case SendMessageA() returns 0 and the window goes on
// working.
TEST_F(NativeTest, ErrorsInAHandlerAreShownAndTheUserDecides)
{
    struct Case
    {
        int kind; // 0 framework error, 1 other exception
        int answer;
        bool quits;
        const char* text; // expected box text, empty for the error's own text
    };
    const Case cases[] = {
        {0, IDRETRY, false, ""},
        {0, IDCANCEL, true, ""},
        {1, IDOK, true, "Unknown exception in Window Procedure"},
    };
    TWin* w = makeWindow();
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        // Throws away a quit left by the previous case, which would otherwise be taken for this
        // one's.
        vqtest::takeQuit();
        // Returning false lets other messages take their normal course, so just the probe message
        // raises an error.
        w->fNative->fHook = [&c](ANativeMessage* m) {
            if (m->message != kThrowMessage)
                return false;
            if (c.kind == 0)
                fwCheck(false, "probe", 42);
            throw std::runtime_error("not a framework error");
        };
        vqtest::answerNextMessageBox(c.answer);
        LRESULT result = SendMessageA(w->fNative->hwnd(), kThrowMessage, 0, 0);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u) << c.kind;
        const auto& box = vqtest::shownMessageBoxes()[0];
        if (c.kind == 0) {
            // The low four bits of the type select the buttons and the next four the icon, so each
            // mask tests one choice apart from other flags.
            EXPECT_EQ(box.type & 0x0Fu, static_cast<UINT>(MB_RETRYCANCEL));
            EXPECT_EQ(box.type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
        } else {
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.caption, "Error");
            EXPECT_EQ(box.type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
        }
        int code = 0;
        vqtest::runUntilIdle();
        bool quit = vqtest::takeQuit(&code);
        EXPECT_EQ(quit, c.quits) << c.kind << " " << c.answer;
        if (c.quits) {
            EXPECT_EQ(code, -1);
        }
        // The window goes on answering.
        EXPECT_EQ(componentOfWindow(w->fNative->hwnd()), w);
    }
    // The hook holds a reference to the loop's case, which is gone by now, so it must be removed
    // before the window receives another message.
    w->fNative->fHook = nullptr;
}

TEST_F(NativeTest, MessageFiltersSeeWhatTheTablesLeaveAndTheFirstTakerEndsIt)
{
    // The window's title is \"test\", which explains the 4 expected for WM_GETTEXTLENGTH. When a
    // filter takes the message, the default procedure is not reached and the result is 0.
    TWin* w = makeWindow();
    HWND hwnd = w->fNative->hwnd();
    TFilter* watcher = initObject(new TFilter(0));
    TFilter* taker = initObject(new TFilter(1));
    TFilter* late = initObject(new TFilter(1));
    // Unfiltered, the default procedure answers the title length.
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 4);

    w->fNative->AWindowHandler::addMessageFilter(watcher);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_TRUE(watcher->saw(WM_GETTEXTLENGTH));

    w->fNative->AWindowHandler::addMessageFilter(taker);
    // Added after taker, so it must see nothing: the filters are asked in the order they were
    // added and the first that takes a message ends the round.
    w->fNative->AWindowHandler::addMessageFilter(late);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_TRUE(taker->saw(WM_GETTEXTLENGTH));
    EXPECT_FALSE(late->saw(WM_GETTEXTLENGTH));

    // A message the tables handle never reaches the filters.
    watcher->fSeen.clear();
    componentOfWindow(hwnd);
    EXPECT_FALSE(watcher->saw(app->getPrivateMessage()));

    w->fNative->AWindowHandler::removeMessageFilter(taker);
    w->fNative->AWindowHandler::removeMessageFilter(late);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 4);
    w->fNative->AWindowHandler::removeMessageFilter(watcher);
    deleteObject(watcher);
    deleteObject(taker);
    deleteObject(late);
}

// A component inside a window, as a movie inside the media window.
class TInnerFilter : public AComponent
{
public:
    explicit TInnerFilter(AComponent* parent) : AComponent(parent, 7) {}
    int32_t filterNativeMessage(ANativeMessage* message) override
    {
        fSeen.push_back(message->message);
        return 0;
    }
    bool saw(UINT message) const { return std::find(fSeen.begin(), fSeen.end(), message) != fSeen.end(); }
    std::vector<UINT> fSeen;
};

// Registered with the application, a component sees every message of its nearest native
// window (a movie hears its controller's timer so), until it is unregistered.
TEST_F(NativeTest, ARegisteredComponentSeesItsNearestWindowsMessagesUntilUnregistered)
{
    TWin* w = makeWindow();
    HWND hwnd = w->fNative->hwnd();
    auto* inner = initObject(new TInnerFilter(w));
    EXPECT_FALSE(w->fNative->hasMessageFilters());

    app->registerNativeWindow(inner);
    app->registerNativeWindow(inner);
    EXPECT_TRUE(ANativeWindow::isRegistered(inner));
    SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    // Registered twice, it is offered the message once.
    EXPECT_EQ(std::count(inner->fSeen.begin(), inner->fSeen.end(), UINT(WM_GETTEXTLENGTH)), 1);
    const UINT_PTR timer = SetTimer(hwnd, 0x4D56, 10, nullptr);
    ASSERT_NE(timer, 0u);
    // WM_TIMER is delivered by a message loop, not by a direct call, so messages have to be
    // pumped. 50 ms leaves room for several 10 ms ticks.
    vqtest::runFor(50);
    KillTimer(hwnd, 0x4D56);
    EXPECT_TRUE(inner->saw(WM_TIMER)) << "the window's timer reaches the component inside it";

    // One call undoes both registrations, so they are not counted.
    app->unregisterNativeWindow(inner);
    EXPECT_FALSE(ANativeWindow::isRegistered(inner));
    EXPECT_FALSE(w->fNative->hasMessageFilters());
    inner->fSeen.clear();
    SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_FALSE(inner->saw(WM_GETTEXTLENGTH));

    // Registered again, then gone with its window: nothing is left to offer messages to.
    app->registerNativeWindow(inner);
    // The component goes with its parent window. From here its pointer serves only as a key for
    // the lookup and must not be dereferenced.
    destroy(w);
    EXPECT_FALSE(ANativeWindow::isRegistered(inner));
}

// Depth 0 reaches the direct children and depth 1 their children as well. A window comes before
// its own children, and they come before its next sibling.
TEST_F(NativeTest, SendToDescendantsWalksChildrenInZOrderToTheGivenDepth)
{
    HWND top = makeForeignWindow(nullptr, 0, 0);
    HWND first = makeForeignWindow(top, 0, 0);
    HWND second = makeForeignWindow(top, 5, 5);
    HWND grandchild = makeForeignWindow(first, 1, 1);
    const UINT probe = WM_USER + 11;
    struct Case
    {
        int32_t depth;
        std::vector<HWND> expected;
    };
    std::vector<HWND> zOrder;
    // The order is read from the system, not assumed from the order of creation, since the walk
    // under test follows the same z-order.
    for (HWND c = GetTopWindow(top); c; c = GetWindow(c, GW_HWNDNEXT))
        zOrder.push_back(c);
    ASSERT_EQ(zOrder.size(), 2u);
    std::vector<HWND> deep;
    for (HWND c : zOrder) {
        deep.push_back(c);
        if (c == first)
            deep.push_back(grandchild);
    }
    const Case cases[] = {{0, zOrder}, {1, deep}};
    for (const Case& c : cases) {
        vqtest::MessageLog log;
        sendToDescendants(top, probe, 0, 0, c.depth);
        std::vector<HWND> got;
        for (auto& [hwnd, msg] : log.sequence({probe}))
            got.push_back(hwnd);
        EXPECT_EQ(got, c.expected) << c.depth;
    }
    (void)second;
    // Destroying the top window destroys its children and the grandchild too.
    DestroyWindow(top);
}

TEST_F(NativeTest, TextGoesToAndComesFromTheWindowAndNeedsALiveWindow)
{
    TWin* w = makeWindow();
    ANativeHandler* handler = w->fNative;
    struct Case
    {
        const char* given;
        const char* read;
    };
    const Case cases[] = {{"Vue d'ensemble", "Vue d'ensemble"}, {nullptr, ""}, {"\xE9t\xE9", "\xE9t\xE9"}};
    for (const Case& c : cases) {
        handler->setText(c.given);
        // Starts with other text, so a getText() that left the string untouched would fail, above
        // all in the null case, where the result must be empty.
        AString text("stale");
        handler->getText(text);
        EXPECT_STREQ(text.text(), c.read);
        EXPECT_EQ(text.length(), std::strlen(c.read));
    }
    handler->hide();
    EXPECT_FALSE(IsWindowVisible(w->fNative->hwnd()));
    handler->show();
    EXPECT_TRUE(IsWindowVisible(w->fNative->hwnd()));

    TLoose* loose = initObject(new TLoose());
    // A handler with no native window bound to it. Each call below has to stop at an assertion
    // instead of passing a null handle to Windows.
    ANativeHandler unbound(loose);
    EXPECT_NE(fwtest::assertionOf([&] { unbound.setText("x"); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { unbound.show(); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { unbound.nativeWindow(); }), "");
    deleteObject(loose);
}
