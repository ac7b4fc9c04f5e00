// Activation, focus, capture, and the user's mouse and keyboard.
#include "user_support.h"

#include "platform/user/user_probe.h"

#include <vector>

namespace vqtest {
namespace {

using Seq = std::vector<UINT>;
using Pairs = std::vector<std::pair<HWND, UINT>>;

// Checks how user input becomes window messages, covering activation, focus, capture, mouse,
// keyboard, cursor and caret. A test typically makes its windows, lets pending messages drain with
// runUntilIdle(), and then starts a MessageLog so that creation traffic stays out of it. Input
// enters through helpers such as click() and pressKey(), or as raw events through postInput(), and
// the next runUntilIdle() delivers it. The log is then filtered by window and message and compared
// in order. Focus, capture and pointer position are shared by the windows of a test, so each step
// builds on the one before.
class InputTest : public UserTest
{
};

TEST_F(InputTest, SwitchingTheActiveWindow)
{
    HWND a = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200}, "a");
    HWND b = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{300, 0, 500, 200}, "b");
    HWND ac = make(WS_CHILD | WS_VISIBLE, a, RECT{0, 0, 20, 20});
    SetActiveWindow(a);
    // Focus sits on the child so that the switch must take it from ac and not from a itself.
    SetFocus(ac);
    ASSERT_EQ(GetFocus(), ac);
    MessageLog log;
    EXPECT_EQ(SetActiveWindow(b), a);
    // The old window is deactivated completely before the new one is activated, and focus moves
    // last. WM_ACTIVATEAPP is in the filter but not expected, since both windows belong to the
    // same application.
    Pairs expected{{a, WM_NCACTIVATE}, {a, WM_ACTIVATE},   {b, WM_NCACTIVATE},
                   {b, WM_ACTIVATE},   {ac, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(log.sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATEAPP}),
              expected);
    for (const LoggedMessage& m : log.messages) {
        if (m.hwnd == a && m.message == WM_ACTIVATE) {
            // Each side's WM_ACTIVATE names the other window in lParam, and the focus messages do
            // the same in wParam.
            EXPECT_EQ(LOWORD(m.wParam), WA_INACTIVE);
            EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), b);
        }
        if (m.hwnd == b && m.message == WM_ACTIVATE) {
            EXPECT_EQ(LOWORD(m.wParam), WA_ACTIVE);
            EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), a);
        }
        if (m.message == WM_KILLFOCUS) {
            EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), b);
        }
        if (m.message == WM_SETFOCUS) {
            EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), ac);
        }
    }
    // The application as a whole loses and regains the activation.
    log.clear();
    deactivateApp();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Every top-level window hears of the application's change, active or not: once for the loss
    // here, and a second time for the return below.
    EXPECT_EQ(log.of(a, {WM_ACTIVATEAPP}).size(), 1u);
    EXPECT_EQ(log.of(b, {WM_ACTIVATEAPP}).size(), 1u);
    activateApp();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(log.of(a, {WM_ACTIVATEAPP}).size(), 2u);
    // Hiding the active window activates another one.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(InputTest, ClickingAnInactiveWindowActivatesItFirst)
{
    HWND a = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "a");
    HWND b = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 0, 300, 100}, "b");
    SetActiveWindow(a);
    // The pointer is moved and the queue drained before logging starts, so the first hit test in
    // the log belongs to the press.
    moveMouse(250, 50);
    runUntilIdle();
    MessageLog log;
    mouseDown();
    mouseUp();
    runUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    Seq relevant{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP};
    Seq got = log.of(b, relevant);
    // The press: hit test, mouse activation, activation, cursor, then the message itself.
    ASSERT_GE(got.size(), 5u);
    // Only the first five are compared, because the release adds messages of its own after them.
    EXPECT_EQ(Seq(got.begin(), got.begin() + 5),
              (Seq{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}));
    for (const LoggedMessage& m : log.messages) {
        if (m.hwnd == b && m.message == WM_LBUTTONDOWN) {
            // The press at 250, 50 on the screen lies 50 pixels into b, whose left edge is at 200
            // and top at 0.
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 50);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 50);
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(MK_LBUTTON));
        }
    }
    // A window may refuse both the activation and the click.
    handle(a, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // This answer keeps b active and discards the press.
        if (m == WM_MOUSEACTIVATE)
            return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    });
    log.clear();
    click(50, 50);
    runUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_TRUE(log.of(a, {WM_LBUTTONDOWN}).empty());
    // Only the press is eaten; the release still reaches the window.
    EXPECT_EQ(log.of(a, {WM_LBUTTONUP}).size(), 1u);
}

TEST_F(InputTest, CaptureTakesEveryMouseMessage)
{
    HWND a = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 110, 110}, "a");
    HWND b = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 10, 300, 110}, "b");
    runUntilIdle();
    MessageLog log;
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    moveMouse(250, 60); // over b
    mouseDown();
    mouseUp();
    runUntilIdle();
    // Not even WM_MOUSEACTIVATE reaches b, so a click under capture does not activate the window
    // below the pointer.
    EXPECT_TRUE(log.of(b, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}).empty());
    EXPECT_EQ(log.of(a, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (Seq{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    for (const LoggedMessage& m : log.messages) {
        // Screen x 250 less a's left edge at 10 gives 240, although a is only 100 wide. Code
        // handling captured moves must accept such positions.
        if (m.hwnd == a && m.message == WM_MOUSEMOVE) {
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 240); // in a's client coordinates, outside it
        }
    }
    log.clear();
    EXPECT_EQ(SetCapture(b), a);
    // With no filter this lists everything a received, so the loss of capture has to be its only
    // message. The next line relies on it being first in the log.
    ASSERT_EQ(log.of(a), (Seq{WM_CAPTURECHANGED}));
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages[0].lParam), b);
    log.clear();
    ReleaseCapture();
    EXPECT_EQ(log.of(b), (Seq{WM_CAPTURECHANGED}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Hiding or destroying the capture window gives the capture up.
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, AWindowThePointerLeftHearsAMoveOutsideItsClientArea)
{
    HWND frame = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 110, 110}, "frame");
    HWND child = make(WS_CHILD | WS_VISIBLE, frame, RECT{10, 10, 50, 50}, "child");
    HWND behind = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 10, 300, 110}, "behind");
    runUntilIdle();
    // Plays the display's report that the pointer has left a window: the event names that window
    // and gives the new position on the screen.
    auto leave = [](HWND left, int x, int y) {
        vq::user::InputEvent e{};
        e.kind = vq::user::InputEvent::PointerLeft;
        e.left = left;
        e.pt = POINT{x, y};
        vq::user::postInput(e);
        runUntilIdle();
    };
    MessageLog log;
    moveMouse(30, 30); // over the child
    runUntilIdle();
    leave(frame, 250, 60); // onto something not ours, over another window of ours
    // The child got the real move, but the leave is addressed to the frame alone. The window
    // behind hears nothing although 250, 60 lies within its rectangle, because something foreign
    // is over it there.
    EXPECT_EQ(log.of(child, {WM_MOUSEMOVE, WM_NCMOUSEMOVE}), (Seq{WM_MOUSEMOVE}));
    EXPECT_TRUE(log.of(behind, {WM_MOUSEMOVE, WM_NCMOUSEMOVE}).empty());
    ASSERT_EQ(log.of(frame, {WM_MOUSEMOVE, WM_NCMOUSEMOVE}), (Seq{WM_NCMOUSEMOVE}));
    for (const LoggedMessage& m : log.messages)
        if (m.hwnd == frame && m.message == WM_NCMOUSEMOVE) {
            // Non-client messages carry screen coordinates, so x stays 250 instead of becoming
            // 240.
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(HTNOWHERE));
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 250); // on the screen
        }
    POINT at{};
    GetCursorPos(&at);
    // The reported position also becomes the cursor position, even though it is outside the window
    // that was left.
    EXPECT_EQ(at.x, 250);
    // Under a capture, behind a modal window or once gone, the window hears nothing.
    for (int round = 0; round < 3; ++round) {
        log.clear();
        if (round == 0)
            SetCapture(behind);
        if (round == 1)
            EnableWindow(frame, FALSE);
        if (round == 2)
            DestroyWindow(frame);
        leave(frame, 400, 400);
        EXPECT_TRUE(log.of(frame, {WM_NCMOUSEMOVE}).empty()) << round;
        if (round == 0)
            ReleaseCapture();
    }
    DestroyWindow(behind);
}

TEST_F(InputTest, QueueStatusCallsEachKindOfInputNewAsWhatWaits)
{
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 110, 110}, "w");
    runUntilIdle();
    using Kind = vq::user::InputEvent::Kind;
    const struct
    {
        Kind kind;
        DWORD bits;
    } cases[] = {
        {Kind::MouseMove, QS_MOUSEMOVE},
        {Kind::PointerLeft, QS_MOUSEMOVE},
        {Kind::ButtonDown, QS_MOUSEBUTTON},
        {Kind::ButtonUp, QS_MOUSEBUTTON},
        {Kind::Wheel, QS_MOUSEBUTTON},
        {Kind::KeyDown, QS_KEY},
        {Kind::KeyUp, QS_KEY},
    };
    for (const auto& c : cases) {
        vq::user::resetInputState();
        // Reading the status clears the record of what is new, so the call after postInput()
        // reports only the event just posted.
        GetQueueStatus(QS_ALLINPUT);
        vq::user::InputEvent e{};
        e.kind = c.kind;
        // One event is filled in for every kind: keys need vk, the wheel needs its delta and
        // PointerLeft needs the window.
        e.left = w;
        e.vk = 'B';
        e.wheel = WHEEL_DELTA;
        e.pt = POINT{50, 50};
        vq::user::postInput(e);
        // Asked before any message is fetched, since delivery would empty the queue. The high word
        // tells what is waiting, the low word what has arrived since the last query.
        const DWORD s = GetQueueStatus(QS_INPUT);
        EXPECT_EQ(HIWORD(s), c.bits) << c.kind;
        EXPECT_EQ(LOWORD(s), c.bits) << c.kind; // new as well as waiting
    }
    vq::user::resetInputState();
    DestroyWindow(w);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTheTime)
{
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "w");
    runUntilIdle();
    MessageLog log;
    doubleClick(20, 20);
    runUntilIdle();
    // The second press arrives as WM_LBUTTONDBLCLK in place of a WM_LBUTTONDOWN, not in addition
    // to one.
    EXPECT_EQ(log.of(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Seq{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    log.clear();
    click(20, 20);
    // One millisecond beyond the interval is enough to make two separate clicks.
    advanceClock(GetDoubleClickTime() + 1);
    click(20, 20);
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Seq{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));

    WNDCLASSA wc{};
    // The style is left at zero, without CS_DBLCLKS, so the same quick pair must arrive as two
    // plain presses.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "VqNoDouble";
    RegisterClassA(&wc);
    HWND plain = CreateWindowExA(0, "VqNoDouble", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    runUntilIdle();
    log.clear();
    doubleClick(250, 50);
    runUntilIdle();
    EXPECT_EQ(log.of(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Seq{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    // A class cannot be unregistered while a window of it exists, so the window goes first.
    DestroyWindow(plain);
    UnregisterClassA("VqNoDouble", nullptr);
}

TEST_F(InputTest, PressesStampedByTheDisplayPairByTheIntervalTheUserMade)
{
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "w");
    runUntilIdle();
    MessageLog log;
    moveMouse(20, 20);
    // Two presses 100 ms apart, the second read a second late (the program was busy): the
    // display's own time of each press decides.
    const DWORD pressed = GetTickCount();
    // Posts a press and its release with the same time stamp, independent of the test clock.
    auto press = [](DWORD at) {
        for (auto kind : {vq::user::InputEvent::ButtonDown, vq::user::InputEvent::ButtonUp}) {
            vq::user::InputEvent e{};
            e.kind = kind;
            e.pt = POINT{20, 20};
            e.time = at;
            vq::user::postInput(e);
        }
    };
    press(pressed);
    runUntilIdle();
    // The clock moves a full second between the two reads while the stamps differ by only 100 ms.
    // Pairing by the time of reading would see two clicks.
    advanceClock(1000);
    press(pressed + 100);
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Seq{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    // Presses the user made too far apart stay two clicks, however soon they are read.
    log.clear();
    const DWORD later = GetTickCount();
    press(later);
    // The opposite case: both presses are read in one go, but their stamps are one millisecond
    // more than the interval apart.
    press(later + GetDoubleClickTime() + 1);
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (Seq{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, KeysGoToTheFocusOrAsSystemKeysToTheActiveWindow)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200}, "w");
    HWND c = make(WS_CHILD | WS_VISIBLE, w, RECT{0, 0, 50, 50});
    SetFocus(c);
    runUntilIdle();
    MessageLog log;
    pressKey('K');
    // Alt is a key too, so this gives two WM_SYSKEYDOWN and two WM_SYSKEYUP, one of each for Alt
    // and for K. The plain K before it also yields a WM_CHAR between its down and up.
    pressKey('K', false, false, true); // with Alt
    wheel(-WHEEL_DELTA);
    runUntilIdle();
    EXPECT_EQ(log.of(c, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_MOUSEWHEEL, WM_CHAR}),
              (Seq{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP,
                   WM_MOUSEWHEEL}));
    for (const LoggedMessage& m : log.messages) {
        if (m.message == WM_MOUSEWHEEL) {
            // The delta is the signed high word of wParam. Read as unsigned, -120 would come out
            // as 65416.
            EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), -WHEEL_DELTA);
        }
    }
    // With no focus, keys go to the active window as system keys even when Alt is up.
    SetFocus(nullptr);
    log.clear();
    pressKey('K');
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_KEYDOWN, WM_SYSKEYDOWN}), (Seq{WM_SYSKEYDOWN}));
}

TEST_F(InputTest, CloseBoxClosesTheWindow)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 400, 300}, "w");
    runUntilIdle();
    RECT r;
    GetWindowRect(w, &r);
    int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // The close box is the rightmost caption button: 5 pixels in from the frame and halfway down
    // the caption. Hit tests take screen positions, hence GetWindowRect.
    POINT closeBox{r.right - frame - 5, r.top + frame + caption / 2};
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(closeBox.x, closeBox.y)), HTCLOSE);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + 60, r.top + frame + caption / 2)),
              HTCAPTION);
    // One pixel inside the left edge is the sizing frame; 100 pixels down keeps it clear of the
    // corner, which would answer differently.
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 100)), HTLEFT);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + 100, r.top + 100)), HTCLIENT);
    MessageLog log;
    click(closeBox.x, closeBox.y);
    runUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    // The default handling turns the press into a system command, that into WM_CLOSE, and that
    // into destruction. The log can still be filtered by w because the handle serves only as a
    // value.
    Seq seen = log.of(w, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    EXPECT_EQ(seen, (Seq{WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(InputTest, AMessageBoxDisablesItsOwnerWhileItIsUp)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200}, "w");
    runUntilIdle();
    // Both start with values that fail the checks below, so the test cannot pass if the callback
    // never runs.
    bool enabledDuring = true;
    int clicksDuring = -1;
    MessageLog log;
    // The callback runs while the box is up, and its return value becomes the result of
    // MessageBoxA.
    answerNextMessageBox([&](const ShownMessageBox& box) {
        EXPECT_EQ(box.owner, w);
        enabledDuring = IsWindowEnabled(w);
        // The user clicks the owner: a disabled window takes nothing.
        click(100, 100);
        runUntilIdle();
        clicksDuring = static_cast<int>(log.of(w, {WM_LBUTTONDOWN}).size());
        return IDOK;
    });
    EXPECT_EQ(MessageBoxA(w, "Texte", "Titre", MB_OK), IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(clicksDuring, 0);
    EXPECT_TRUE(IsWindowEnabled(w));
}

TEST_F(InputTest, PointerPositionAndClassCursor)
{
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "w");
    SetClassLongPtrA(w, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, IDC_IBEAM)));
    runUntilIdle();
    MessageLog log;
    SetCursorPos(40, 30);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 30);
    runUntilIdle();
    // Placing the pointer by program produces a mouse move just as the user's hand would, and only
    // one.
    EXPECT_EQ(log.of(w, {WM_MOUSEMOVE}).size(), 1u);
    // 32513 is the number of IDC_IBEAM, and 32512 below is that of IDC_ARROW.
    EXPECT_EQ(systemCursorId(GetCursor()), 32513); // the class cursor through WM_SETCURSOR
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1234)), nullptr);
    EXPECT_TRUE(DestroyCursor(LoadCursorA(nullptr, IDC_ARROW))); // shared: stays usable
    EXPECT_EQ(systemCursorId(LoadCursorA(nullptr, IDC_ARROW)), 32512);
    // The cursor is stored in the class, not the window, so it would otherwise stay set for other
    // windows of that class.
    SetClassLongPtrA(w, GCL_HCURSOR, 0);
    // The caret belongs to one window and counts its hiding.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 14));
    // A new caret starts hidden until ShowCaret is called.
    EXPECT_FALSE(caret().visible);
    ShowCaret(w);
    SetCaretPos(7, 8);
    EXPECT_TRUE(caret().visible);
    EXPECT_EQ(caret().pos.x, 7);
    // Hiding is counted: after two hides, one show leaves the count at one and the caret still
    // invisible.
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w);
    EXPECT_FALSE(caret().visible);
    DestroyWindow(w);
    EXPECT_EQ(caret().hwnd, nullptr); // gone with its window
}

} // namespace
} // namespace vqtest
