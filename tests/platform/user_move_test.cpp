// A child window with a caption moved by its caption, inside its parent.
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

} // namespace
} // namespace vqtest
