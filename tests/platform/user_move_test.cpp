// A child window with a caption moved by its caption, inside its parent, and a sizing one
// sized by its frame or its size box; a sizing top-level window sized by its size box.
#include "user_support.h"

namespace vqtest {
namespace {

class MoveTest : public UserTest
{
};

TEST_F(MoveTest, AChildFollowsItsCaptionAndStaysWhereItsCaptionCanBeTakenAgain)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 600, 400}, "frame");
    const int caption = GetSystemMetrics(SM_CYCAPTION), frame = GetSystemMetrics(SM_CYFRAME);
    struct Case
    {
        const char* what;
        POINT to;   // where the pointer is released, in screen coordinates
        POINT held; // where the move takes it: inside the parent's client area
    } cases[] = {
        {"back inside", {200, 60}, {200, 60}},
        // The caption stays on the parent, where it can be taken again.
        {"past the top left", {-50, -80}, {0, 0}},
        {"past the bottom right", {900, 700}, {599, 399}},
    };
    for (const Case& c : cases) {
        // Half outside the parent, as a frame that shrank leaves it.
        HWND child =
            make(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, parent, RECT{400, 300, 800, 500}, "m");
        runUntilIdle();
        const POINT grab{460, 300 + frame + caption / 2};
        ASSERT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION) << c.what;
        moveMouse(grab.x, grab.y);
        mouseDown();
        moveMouse((grab.x + c.to.x) / 2, (grab.y + c.to.y) / 2);
        moveMouse(c.to.x, c.to.y);
        mouseUp();
        runUntilIdle();
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, 400 + c.held.x - grab.x) << c.what;
        EXPECT_EQ(r.top, 300 + c.held.y - grab.y) << c.what;
        EXPECT_EQ(r.right - r.left, 400) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        // Once released, the pointer moves the window no more.
        moveMouse(300, 200);
        runUntilIdle();
        RECT after;
        GetWindowRect(child, &after);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&after), 2);
        EXPECT_EQ(after.left, r.left) << c.what;
        DestroyWindow(child);
    }
}

// The system menu's "Déplacement" asks a move by the keyboard, which is not followed: the
// pointer does not carry the window off.
TEST_F(MoveTest, TheKeyboardsMoveLeavesTheChildWhereItIs)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 600, 400}, "frame");
    HWND child = make(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, parent, RECT{100, 100, 300, 200}, "m");
    runUntilIdle();
    SendMessageA(child, WM_SYSCOMMAND, SC_MOVE, 0);
    moveMouse(400, 300);
    runUntilIdle();
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The system menu's "Taille" asks a size by the keyboard, which is not followed either.
TEST_F(MoveTest, TheKeyboardsSizeLeavesTheChildAsItIs)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 600, 400}, "frame");
    HWND child = make(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, parent,
                      RECT{100, 100, 300, 200}, "m");
    runUntilIdle();
    SendMessageA(child, WM_SYSCOMMAND, SC_SIZE, 0);
    moveMouse(400, 300);
    runUntilIdle();
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_EQ(GetCapture(), nullptr);
}

RECT rectInParent(HWND child, HWND parent)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The edge or corner taken follows the pointer and the opposite side stays; the window
// keeps the system's least size, whatever way the pointer goes.
TEST_F(MoveTest, ASizingChildFollowsTheEdgeOfItsFrameThatIsTaken)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 800, 600}, "frame");
    const int least = GetSystemMetrics(SM_CXMINTRACK), leastY = GetSystemMetrics(SM_CYMINTRACK);
    // The child lies at (100, 100)-(400, 300); each grab is on its frame, 2 pixels in.
    struct Case
    {
        const char* what;
        POINT grab, to;
        LRESULT hit;
        RECT after;
    } cases[] = {
        {"bottom-right corner", {398, 298}, {498, 348}, HTBOTTOMRIGHT, {100, 100, 500, 350}},
        {"left edge", {101, 200}, {51, 260}, HTLEFT, {50, 100, 400, 300}},
        {"top edge", {250, 101}, {300, 141}, HTTOP, {100, 140, 400, 300}},
        {"top-left corner", {101, 101}, {81, 121}, HTTOPLEFT, {80, 120, 400, 300}},
        {"left edge past the right one", {101, 200}, {700, 200}, HTLEFT, {400 - least, 100, 400, 300}},
        {"bottom edge past the top one", {250, 298}, {250, 10}, HTBOTTOM, {100, 100, 400, 100 + leastY}},
    };
    for (const Case& c : cases) {
        HWND child = make(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, parent,
                          RECT{100, 100, 400, 300}, "m");
        runUntilIdle();
        ASSERT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(c.grab.x, c.grab.y)), c.hit) << c.what;
        moveMouse(c.grab.x, c.grab.y);
        mouseDown();
        moveMouse((c.grab.x + c.to.x) / 2, (c.grab.y + c.to.y) / 2);
        moveMouse(c.to.x, c.to.y);
        mouseUp();
        runUntilIdle();
        const RECT r = rectInParent(child, parent);
        EXPECT_EQ(r.left, c.after.left) << c.what;
        EXPECT_EQ(r.top, c.after.top) << c.what;
        EXPECT_EQ(r.right, c.after.right) << c.what;
        EXPECT_EQ(r.bottom, c.after.bottom) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        // Once released, the pointer sizes the window no more.
        moveMouse(600, 500);
        runUntilIdle();
        const RECT still = rectInParent(child, parent);
        EXPECT_EQ(still.right, r.right) << c.what;
        EXPECT_EQ(still.bottom, r.bottom) << c.what;
        DestroyWindow(child);
    }
}

// A size box filling the client's bottom-right corner, as the media window's does; answers
// the screen point at its middle.
POINT addSizeBox(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    HWND box = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, client.right - 16,
                               client.bottom - 16, 16, 16, window, nullptr, nullptr, nullptr);
    EXPECT_NE(box, nullptr);
    POINT grab{8, 8};
    ClientToScreen(box, &grab);
    return grab;
}

// The size box in a window inside the frame sizes that window from its bottom-right
// corner, and the frame keeps its size; a child without a sizing frame is not sized.
TEST_F(MoveTest, TheSizeBoxSizesTheSizingWindowItSitsIn)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 800, 600}, "frame");
    struct Case
    {
        const char* what;
        DWORD style;
        LONG right, bottom;
    } cases[] = {
        {"sizing", WS_THICKFRAME, 460, 340},
        {"fixed", 0, 400, 300},
    };
    for (const Case& c : cases) {
        HWND child = make(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | c.style, parent,
                          RECT{100, 100, 400, 300}, "m");
        const POINT grab = addSizeBox(child);
        runUntilIdle();
        moveMouse(grab.x, grab.y);
        mouseDown();
        moveMouse(grab.x + 30, grab.y + 20);
        moveMouse(grab.x + 60, grab.y + 40);
        mouseUp();
        runUntilIdle();
        const RECT r = rectInParent(child, parent);
        EXPECT_EQ(r.left, 100) << c.what;
        EXPECT_EQ(r.top, 100) << c.what;
        EXPECT_EQ(r.right, c.right) << c.what;
        EXPECT_EQ(r.bottom, c.bottom) << c.what;
        RECT frame;
        GetWindowRect(parent, &frame);
        EXPECT_EQ(frame.right - frame.left, 800) << c.what;
        EXPECT_EQ(frame.bottom - frame.top, 600) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        DestroyWindow(child);
    }
}

// A page's own window (top-level, sizing) with a size box in its corner: the box sizes it
// from its bottom-right corner, never below the least size the window answers, and only
// while the button is held.
TEST_F(MoveTest, TheSizeBoxSizesATopLevelWindowDownToItsLeastSize)
{
    const POINT least{200, 150};
    struct Case
    {
        const char* what;
        POINT by; // the pointer's way from the grab
        LONG right, bottom;
    } cases[] = {
        {"larger", {60, 40}, 460, 340},
        {"smaller", {-50, -20}, 350, 280},
        {"past the least size", {-400, -400}, 100 + least.x, 100 + least.y},
    };
    for (const Case& c : cases) {
        HWND top = make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, nullptr,
                        RECT{100, 100, 400, 300}, "page",
                        [least](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                            if (msg != WM_GETMINMAXINFO)
                                return std::nullopt;
                            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = least;
                            return 0;
                        });
        const POINT grab = addSizeBox(top);
        runUntilIdle();
        moveMouse(grab.x, grab.y);
        mouseDown();
        moveMouse(grab.x + c.by.x / 2, grab.y + c.by.y / 2);
        moveMouse(grab.x + c.by.x, grab.y + c.by.y);
        mouseUp();
        runUntilIdle();
        RECT r;
        GetWindowRect(top, &r);
        EXPECT_EQ(r.left, 100) << c.what;
        EXPECT_EQ(r.top, 100) << c.what;
        EXPECT_EQ(r.right, c.right) << c.what;
        EXPECT_EQ(r.bottom, c.bottom) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        moveMouse(700, 600);
        runUntilIdle();
        RECT still;
        GetWindowRect(top, &still);
        EXPECT_EQ(still.right, r.right) << c.what;
        EXPECT_EQ(still.bottom, r.bottom) << c.what;
        DestroyWindow(top);
    }
}

} // namespace
} // namespace vqtest
