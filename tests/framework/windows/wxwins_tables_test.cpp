/*
 * Sends input, paint, command, colour, focus and size messages to a window and checks what the
 * handler tables do with them. TableTest builds the shared scene: a window, a red TProbe covering
 * (10,10) to (60,40) that records what reaches it, and a TFilter watching the window. A message
 * the tables leave alone reaches that filter, so passed() tells handled from unhandled after a
 * direct SendMessageA(). TControl and TColouredOwner add a child control with its own
 * notifications and colours. The records accumulate, so tests clear them before sending.
 */
#include "framework/application/fappli.h"
#include "framework/drawing/fdraw_env.h"
#include "platform/testing/testing.h"
#include "wxwins_support.h"

using fwtest::NativeTest;
using fwtest::TFilter;
using fwtest::TProbe;
using fwtest::TWin;

namespace {

// Kept at namespace scope because classRecord() hands out its address, and the record has to
// outlast the control windows made from it.
AWindowClassRecord gTestControlClass("", "VQ_TestControl", DefWindowProcA, nullptr);

// A child control: its notifications come back to it through the framework message.
class TControl : public AComponentHandler, public AControlNativeWindow
{
public:
    explicit TControl(AComponent* component)
        : AComponentHandler(component), AControlNativeWindow("", 0, ARect(0, 0, 0, 0), 0, 0)
    {
        // In the constructor body the members are initialised and virtual calls already reach this
        // class's overrides, so messages sent during creation find classRecord() and fCodes ready.
        create("ctl", WS_CHILD | WS_VISIBLE, ARect(200, 10, 260, 40), 0, 1);
    }
    void dispatch(ANativeResult* result, ANativeMessage* message) override
    {
        AComponentHandler::dispatch(result, message);
    }
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    AWindowClassRecord* classRecord() override { return &gTestControlClass; }
    // Keeps the notification code and returns the answer set by the test: nonzero counts the
    // command as handled, 0 leaves it to the filters and the default.
    int32_t controlNotify(int32_t code) override
    {
        fCodes.push_back(code);
        return fAnswer;
    }
    HWND hwnd() const { return AControlNativeWindow::getHandle(); }

    int32_t fAnswer = 1;
    std::vector<int32_t> fCodes;
};

class TableTest : public NativeTest
{
protected:
    void SetUp() override
    {
        NativeTest::SetUp();
        window = makeWindow();
        hwnd = window->fNative->hwnd();
        // Placed at (10,10), so a point (25,30) in the window is (15,20) in the probe; the mouse
        // and wheel tests rely on these numbers.
        probe = initObject(new TProbe(window, ARect(10, 10, 60, 40), RGB(255, 0, 0)));
        probe->show();
        watcher = initObject(new TFilter(0));
        window->fNative->AWindowHandler::addMessageFilter(watcher);
    }
    void TearDown() override
    {
        // The filter is taken off the window before it is deleted, and the base class clears up
        // last. The test for null covers a setup that stopped before there was a window.
        if (window && window->fNative)
            window->fNative->AWindowHandler::removeMessageFilter(watcher);
        deleteObject(watcher);
        NativeTest::TearDown();
    }
    // Whether the handler tables left the message to the filters and the default.
    bool passed(UINT message) const { return watcher->saw(message); }

    TWin* window = nullptr;
    HWND hwnd = nullptr;
    TProbe* probe = nullptr;
    TFilter* watcher = nullptr;
};

} // namespace

TEST_F(TableTest, KeysGoToTheTargetAndCountAsHandledAsTheFocusDecides)
{
    struct Case
    {
        UINT message;
        bool focus;
        bool taken;
        bool handled;
    };
    // With the focus, a message is handled exactly when the target takes it. Without it, an
    // untaken key release or character still counts as handled, whereas an untaken WM_KEYDOWN goes
    // on to the default.
    const Case cases[] = {
        {WM_KEYDOWN, true, true, true},    {WM_KEYDOWN, true, false, false},
        {WM_KEYDOWN, false, false, false}, {WM_SYSKEYDOWN, false, true, true},
        {WM_KEYUP, true, true, true},      {WM_KEYUP, true, false, false},
        {WM_KEYUP, false, false, true},    {WM_SYSKEYUP, false, false, true},
        {WM_CHAR, true, false, false},     {WM_CHAR, false, false, true},
        {WM_CHAR, true, true, true},       {WM_SYSCHAR, false, false, true},
    };
    // Setting the target gives its window the focus; the other window stays without it.
    TWin* other = makeWindow(ARect(500, 100, 600, 200));
    HWND otherHandle = other->fNative->hwnd();
    TFilter* otherWatcher = initObject(new TFilter(0));
    other->fNative->AWindowHandler::addMessageFilter(otherWatcher);
    for (const Case& c : cases) {
        SetFocus(hwnd);
        ASSERT_TRUE(app->setTarget(probe, false));
        ASSERT_EQ(GetFocus(), hwnd);
        probe->fAnswers = c.taken;
        probe->fKeys.clear();
        watcher->fSeen.clear();
        otherWatcher->fSeen.clear();
        // A direct send chooses the receiving window whatever has the focus. The probe must get
        // the key either way, because keys go to the application's target and not to the window
        // that received them.
        SendMessageA(c.focus ? hwnd : otherHandle, c.message, 'A', 0);
        bool passedOn = c.focus ? passed(c.message) : otherWatcher->saw(c.message);
        EXPECT_EQ(!passedOn, c.handled) << std::hex << c.message << " focus " << c.focus;
        ASSERT_EQ(probe->fKeys.size(), 1u) << std::hex << c.message;
        const AKeyEvent& e = probe->fKeys[0];
        bool isChar = c.message == WM_CHAR || c.message == WM_SYSCHAR;
        // Characters count as presses, so just the two key-up messages give 0 in fDown.
        bool down = c.message != WM_KEYUP && c.message != WM_SYSKEYUP;
        EXPECT_EQ(e.fKey, isChar ? 0 : 'A');
        EXPECT_EQ(e.fChar, isChar ? 'A' : 0);
        EXPECT_EQ(e.fDown, down ? 1 : 0);
    }
    other->fNative->AWindowHandler::removeMessageFilter(otherWatcher);
    deleteObject(otherWatcher);
}

TEST_F(TableTest, ACommandFromAChildControlReachesTheControlsOwnHandler)
{
    TProbe* owner = initObject(new TProbe(window, ARect(200, 10, 260, 40), 0));
    // The id has to be set before the control is built, since the control's window takes its
    // dialog id from the component.
    owner->setId(5);
    TControl control(owner);
    ASSERT_TRUE(IsWindow(control.hwnd()));
    EXPECT_EQ(GetParent(control.hwnd()), hwnd);
    EXPECT_EQ(GetDlgCtrlID(control.hwnd()), 5);
    EXPECT_EQ(componentOfWindow(control.hwnd()), owner);

    struct Case
    {
        LPARAM from; // 0: a menu or an accelerator
        int32_t answer;
        bool handled;
        std::vector<int32_t> codes;
    };
    const LPARAM fromControl = reinterpret_cast<LPARAM>(control.hwnd());
    const Case cases[] = {
        {fromControl, 1, true, {0x0300}},
        {fromControl, 0, false, {0x0300}},
        {0, 1, true, {}},
    };
    for (const Case& c : cases) {
        control.fAnswer = c.answer;
        control.fCodes.clear();
        watcher->fSeen.clear();
        // The low word carries the control id 5 and the high word the notification code 0x0300,
        // which is what controlNotify() receives. With a zero LPARAM the command has no control
        // behind it: it is handled, but the control hears nothing.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(5, 0x0300), c.from);
        EXPECT_EQ(control.fCodes, c.codes);
        EXPECT_EQ(!passed(WM_COMMAND), c.handled) << c.from << " " << c.answer;
    }
}

TEST_F(TableTest, PaintDrawsTheComponentTreeOverTheUpdateRegion)
{
    InvalidateRect(hwnd, nullptr, TRUE);
    // Paints at once instead of waiting for the message loop, so the pixels can be read on the
    // next line.
    UpdateWindow(hwnd);
    EXPECT_EQ(vqtest::clientPixel(hwnd, 20, 20), RGB(255, 0, 0));
    // The right and bottom edges lie outside the rectangle, so (59,39) is the probe's last pixel
    // and (61,41) is clear of it.
    EXPECT_EQ(vqtest::clientPixel(hwnd, 59, 39), RGB(255, 0, 0));
    EXPECT_NE(vqtest::clientPixel(hwnd, 61, 41), RGB(255, 0, 0));
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    // Painting must also validate the region; Windows would otherwise go on producing WM_PAINT for
    // it.
    EXPECT_EQ(GetUpdateRgn(hwnd, pending, FALSE), NULLREGION);
    DeleteObject(pending);

    // Only the invalid part is drawn again.
    probe->fColor = RGB(0, 0, 255);
    // Covers columns 10 to 29 of the probe. After the colour change, x = 15 turns blue, while x =
    // 45 keeps the old red because it was not drawn again.
    RECT part{10, 10, 30, 40};
    InvalidateRect(hwnd, &part, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(vqtest::clientPixel(hwnd, 15, 20), RGB(0, 0, 255));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 45, 20), RGB(255, 0, 0));
}

namespace {

// Counts the drawing asked of the window's own component.
class TSelfDrawnWin : public TWin
{
public:
    using TWin::TWin;
    void eraseBackground(const ARect&) override { ++fOwn; }
    bool draw(const ARect&) override
    {
        ++fOwn;
        return false;
    }
    int fOwn = 0;
};

} // namespace

// The system paints the window itself: a paint message draws the components in it only.
TEST_F(TableTest, APaintMessageDrawsOnlyTheComponentsInsideTheWindow)
{
    auto* own = initObject(new TSelfDrawnWin(app, ARect(300, 100, 400, 200), WS_POPUP, nullptr));
    own->show();
    auto* inside = initObject(new TProbe(own, ARect(10, 10, 30, 30), RGB(0, 160, 0)));
    inside->show();
    // Lets the drawing caused by show() finish before the counter is cleared, so that just the
    // paint message below is measured.
    app->processPending();
    HWND ownHandle = own->fNative->hwnd();
    own->fOwn = 0;
    InvalidateRect(ownHandle, nullptr, TRUE);
    UpdateWindow(ownHandle);
    EXPECT_EQ(vqtest::clientPixel(ownHandle, 15, 15), RGB(0, 160, 0));
    EXPECT_EQ(own->fOwn, 0);
    deleteObject(own);
}

TEST_F(TableTest, MouseButtonsReachTheComponentUnderThePointInItsCoordinates)
{
    struct Case
    {
        UINT message;
        const char* logged; // null: the table leaves it to the default
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, "down 15,20"},  {WM_LBUTTONUP, "up 15,20"},   {WM_LBUTTONDBLCLK, "clicks2 15,20"},
        {WM_RBUTTONDOWN, "rdown 15,20"}, {WM_MOUSEMOVE, "move 15,20"}, {WM_RBUTTONUP, nullptr},
        {WM_RBUTTONDBLCLK, nullptr},
    };
    // The probe is reached whether or not it answers. Its answer decides only if the message stops
    // there or goes on to the filters.
    for (bool answers : {true, false}) {
        probe->fAnswers = answers;
        for (const Case& c : cases) {
            probe->fLog.clear();
            watcher->fSeen.clear();
            SendMessageA(hwnd, c.message, MK_LBUTTON, MAKELPARAM(25, 30));
            if (c.logged) {
                ASSERT_FALSE(probe->fLog.empty()) << std::hex << c.message;
                EXPECT_EQ(probe->fLog.front(), c.logged);
                EXPECT_EQ(passed(c.message), !answers) << std::hex << c.message;
            } else {
                EXPECT_TRUE(probe->fLog.empty()) << std::hex << c.message;
                EXPECT_TRUE(passed(c.message)) << std::hex << c.message;
            }
        }
    }
}

TEST_F(TableTest, WheelNotchesBecomeLineOrPageStepsUnlessShiftOrControlIsDown)
{
    struct Case
    {
        int16_t delta;
        WORD keys;
        UINT lines;
        bool handled;
        int32_t kind;
        int32_t count;
    };
    // The count is delta * lines / 120, rounded: 240 * 3 / 120 = 6, and 60 * 3 / 120 = 1.5 gives
    // 2. Kinds 0 and 1 are line steps for a positive and a negative delta, 2 and 3 the page steps,
    // whose count is 0. A delta of 0 is handled with a count of 0.
    const Case cases[] = {
        {0, 0, 3, true, 0, 0},
        {120, 0, 3, true, 0, 3},
        {-120, 0, 3, true, 1, 3},
        {240, 0, 3, true, 0, 6},
        {60, 0, 3, true, 0, 2}, // rounded
        {120, 0, WHEEL_PAGESCROLL, true, 2, 0},
        {-120, 0, WHEEL_PAGESCROLL, true, 3, 0},
        {-240, 0, 0x7FFFFFFF, true, 3, 0}, // the line count overflows: a page
        {120, MK_SHIFT, 3, false, 0, 0},
        {-120, MK_CONTROL, 3, false, 0, 0},
    };
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, so the client point is
    // converted first.
    POINT at = vqtest::screenPoint(hwnd, 25, 30);
    vqtest::moveMouse(at.x, at.y);
    for (const Case& c : cases) {
        SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0);
        // SystemParametersInfoA() with flags 0 does not broadcast the change, so the window is
        // told directly.
        SendMessageA(hwnd, WM_SETTINGCHANGE, 0, 0);
        probe->fWheels.clear();
        probe->fLog.clear();
        watcher->fSeen.clear();
        // The cast keeps the sign bits of the delta in the high word: -120 travels as 0xFF88.
        WPARAM w = MAKEWPARAM(c.keys, static_cast<WORD>(c.delta));
        LRESULT result = SendMessageA(hwnd, WM_MOUSEWHEEL, w, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(passed(WM_MOUSEWHEEL), !c.handled) << c.delta << " " << c.keys;
        if (!c.handled) {
            EXPECT_TRUE(probe->fWheels.empty());
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(probe->fWheels.size(), 1u) << c.delta;
        EXPECT_EQ(probe->fWheels[0].fKind, c.kind) << c.delta << " lines " << c.lines;
        EXPECT_EQ(probe->fWheels[0].fLines, c.count) << c.delta << " lines " << c.lines;
        EXPECT_EQ(probe->fWheels[0].fOne, 1);
        EXPECT_EQ(probe->fLog[0], "wheel 15,20");
    }
    // The setting belongs to the whole session, not to this window, so it is put back to 3 lines.
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    EXPECT_EQ(getWheelScrollLines(true), 3);
}

TEST_F(TableTest, TheFocusComesBackFromAWindowWithoutComponent)
{
    // A child of the framework window but with no component of its own. Focus given to it has to
    // return to the parent, while another framework window may keep what it gets.
    HWND foreign = makeForeignWindow(hwnd, 100, 100);
    TWin* other = makeWindow(ARect(500, 100, 600, 200));
    struct Case
    {
        HWND to;
        HWND expected;
        const char* what;
    };
    const Case cases[] = {
        {foreign, hwnd, "a window of no component"},
        {other->fNative->hwnd(), other->fNative->hwnd(), "another framework window"},
    };
    for (const Case& c : cases) {
        SetFocus(hwnd);
        ASSERT_EQ(GetFocus(), hwnd);
        SetFocus(c.to);
        EXPECT_EQ(GetFocus(), c.expected) << c.what;
    }
    DestroyWindow(foreign);
}

TEST_F(TableTest, AWindowThatRefusesTheFocusPassesItBack)
{
    HWND foreign = makeForeignWindow(nullptr, 700, 100);
    TWin* other = makeWindow(ARect(500, 100, 600, 200));
    HWND otherHandle = other->fNative->hwnd();

    // From a window of no component: that window gets it back.
    SetFocus(nullptr);
    SetFocus(foreign);
    ASSERT_EQ(GetFocus(), foreign);
    // Disabling the component makes canTakeFocus() false, and that is what turns the following
    // SetFocus() into a refusal.
    window->setEnabled(false);
    ASSERT_FALSE(window->canTakeFocus());
    SetFocus(hwnd);
    EXPECT_EQ(GetFocus(), foreign);

    // From a framework window: its component becomes the target.
    window->setEnabled(true);
    SetFocus(otherHandle);
    ASSERT_EQ(GetFocus(), otherHandle);
    // Moves the target away from the other window first, so that finding it there afterwards shows
    // a real change.
    ASSERT_TRUE(app->setTarget(probe, false));
    window->setEnabled(false);
    SetFocus(hwnd);
    EXPECT_EQ(app->getTarget(), other);

    // Accepting it, the window becomes the target and the active window.
    window->setEnabled(true);
    SetFocus(hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(app->getTarget(), window);
    EXPECT_EQ(app->getActiveWindow(), window);
    DestroyWindow(foreign);
}

TEST_F(TableTest, AMovedOrResizedWindowStoresItsNewFrame)
{
    struct Case
    {
        int x, y, cx, cy;
    };
    // The second case changes only the size and the third only the position, so each kind of
    // change is checked by itself.
    const Case cases[] = {{150, 120, 300, 200}, {150, 120, 250, 180}, {40, 30, 250, 180}};
    for (const Case& c : cases) {
        MoveWindow(hwnd, c.x, c.y, c.cx, c.cy, TRUE);
        RECT client{};
        GetClientRect(hwnd, &client);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // The stored frame is the client area in screen coordinates, not the outer window
        // rectangle, hence ClientToScreen() and GetClientRect() for the comparison.
        const ARect& frame = window->getFrame();
        EXPECT_EQ(frame.left, origin.x) << c.x;
        EXPECT_EQ(frame.top, origin.y) << c.y;
        EXPECT_EQ(frame.right - frame.left, client.right) << c.cx;
        EXPECT_EQ(frame.bottom - frame.top, client.bottom) << c.cy;
    }
}

namespace {

// A control owner with colours of its own.
class TColouredOwner : public TProbe
{
public:
    TColouredOwner(AComponent* parent, COLORREF text, COLORREF back)
        : TProbe(parent, ARect(200, 10, 260, 40), 0), fEnv(nullptr, text, back, 0)
    {
    }
    ADisplayEnv* getDisplayEnv() override { return &fEnv; }
    ADisplayEnv fEnv;
};

} // namespace

TEST_F(TableTest, ControlColoursComeFromTheControlsDisplayEnvironment)
{
    struct Case
    {
        UINT message;
        COLORREF text;
        COLORREF back;
        bool coloured;
    };
    const COLORREF inherit = ADisplayEnv::kInherit;
    // Static, edit and list box messages are coloured here. Dialog and scroll bar messages are
    // left to the default even though both colours are set, and so is the button case, whose
    // background is inherited.
    const Case cases[] = {
        {WM_CTLCOLORSTATIC, RGB(1, 2, 3), RGB(200, 100, 50), true},
        {WM_CTLCOLOREDIT, inherit, RGB(10, 20, 30), true},
        {WM_CTLCOLORBTN, RGB(9, 9, 9), inherit, false},
        {WM_CTLCOLORLISTBOX, RGB(4, 5, 6), RGB(7, 8, 9), true},
        {WM_CTLCOLORDLG, RGB(1, 2, 3), RGB(200, 100, 50), false},
        {WM_CTLCOLORSCROLLBAR, RGB(1, 2, 3), RGB(200, 100, 50), false},
    };
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    for (const Case& c : cases) {
        TColouredOwner* owner = initObject(new TColouredOwner(window, c.text, c.back));
        owner->setId(6);
        {
            // The inner scope destroys the control before its owner is deleted below.
            TControl control(owner);
            HDC dc = GetDC(hwnd);
            // Marker colours that no case uses: if the text colour is inherited, the marker must
            // still be there afterwards.
            SetTextColor(dc, RGB(0xAA, 0xAA, 0xAA));
            SetBkColor(dc, RGB(0xBB, 0xBB, 0xBB));
            watcher->fSeen.clear();
            LRESULT brush = SendMessageA(hwnd, c.message, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control.hwnd()));
            EXPECT_EQ(passed(c.message), !c.coloured) << std::hex << c.message;
            if (c.coloured) {
                // An inherited colour leaves the context's own.
                EXPECT_EQ(GetTextColor(dc), c.text != inherit ? c.text : RGB(0xAA, 0xAA, 0xAA));
                EXPECT_EQ(GetBkColor(dc), c.back);
                // The handler returns the same brush the application gives for that colour, so
                // whoever receives it must not delete it.
                EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), app->getSolidBrush(c.back));
                POINT brushOrigin{-1, -1};
                GetBrushOrgEx(dc, &brushOrigin);
                // The brush origin is set to the parent's client origin in screen coordinates,
                // replacing the -1 the point started with.
                EXPECT_EQ(brushOrigin.x, origin.x);
                EXPECT_EQ(brushOrigin.y, origin.y);
            } else if (c.back != inherit) {
                EXPECT_NE(reinterpret_cast<HBRUSH>(brush), app->getSolidBrush(c.back));
            }
            ReleaseDC(hwnd, dc);
        }
        deleteObject(owner);
    }
}
