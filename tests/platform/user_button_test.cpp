// The button class: clicks by mouse and Space, the check of automatic check boxes and
// radio groups, the answers to the dialog manager and what a button paints.
#include "control_support.h"

#include "platform/gdi/gdi.h"

namespace vqtest {
namespace {

// Drives BUTTON controls with simulated mouse and keyboard input or with messages, then checks the
// notices they send, the state they report and the pixels they paint. The fixture adds nothing to
// ControlTest: the tests make their controls under fParent and read the notices of one control
// through codes() and its id. Tests that press and release by hand call runUntilIdle before they
// look, so that the input has been handled. Notices add up within a test, so a count takes in
// earlier clicks on the same id.
class ButtonTest : public ControlTest
{
};

TEST_F(ButtonTest, AClickIsReportedOnlyWhenReleasedOnTheButton)
{
    HWND b = control("BUTTON", "&OK", BS_PUSHBUTTON, 10, RECT{10, 10, 90, 35});
    clickAt(b, 20, 10);
    EXPECT_EQ(codes(10), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(GetFocus(), b);
    // Pressed, dragged off and released outside: nothing.
    POINT in = screenPoint(b, 20, 10), out = screenPoint(b, 200, 100);
    // The button is 80 by 25 pixels: the first point lies inside it, the second, at 200,100,
    // beyond its right and bottom edges.
    moveMouse(in.x, in.y);
    mouseDown();
    runUntilIdle();
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // The pressed button holds the capture, so it hears of this move although the pointer has left
    // its window, and it must come up while the mouse button is still down.
    moveMouse(out.x, out.y);
    runUntilIdle();
    EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    mouseUp();
    runUntilIdle();
    // The one notice is that of the first click.
    EXPECT_EQ(codes(10).size(), 1u);
    // The capture must be given back even when no click came of the press, or later mouse input
    // would still go to this button.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonWhenReleased)
{
    HWND b = control("BUTTON", "Go", BS_PUSHBUTTON, 11, RECT{10, 10, 90, 35});
    SetFocus(b);
    keyDown(VK_SPACE);
    runUntilIdle();
    // The key going down only pushes the button in; the notice waits for the release.
    EXPECT_TRUE(codes(11).empty());
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    keyUp(VK_SPACE);
    runUntilIdle();
    EXPECT_EQ(codes(11), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, CheckBoxesFollowTheirKind)
{
    struct Case
    {
        DWORD style;
        // The state expected after each click; the length of the list is also the number of
        // notices expected.
        std::vector<UINT> checksAfterClicks;
    } cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}}, // the program checks a plain one
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
    };
    int id = 20;
    for (const Case& c : cases) {
        HWND b = control("BUTTON", "Option", c.style, id, RECT{10, 10, 150, 30});
        for (UINT expected : c.checksAfterClicks) {
            clickAt(b, 5, 10);
            EXPECT_EQ(static_cast<UINT>(SendMessageA(b, BM_GETCHECK, 0, 0)), expected) << c.style;
        }
        // A click is reported even when the check stays as it was: the plain check box remains
        // unchecked through two clicks and still sends two notices.
        EXPECT_EQ(codes(id).size(), c.checksAfterClicks.size());
        DestroyWindow(b);
        // A fresh id keeps the notices of the destroyed button out of the next count.
        ++id;
    }
}

TEST_F(ButtonTest, AutomaticRadioButtonsClearTheRestOfTheirGroupOnly)
{
    // WS_GROUP opens a group that runs up to the next control with that style, so A and B belong
    // together and C starts another.
    HWND a = control("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 31, RECT{10, 10, 100, 30});
    HWND b = control("BUTTON", "B", BS_AUTORADIOBUTTON, 32, RECT{10, 30, 100, 50});
    HWND c = control("BUTTON", "C", BS_AUTORADIOBUTTON | WS_GROUP, 33, RECT{10, 60, 100, 80});
    CheckRadioButton(fParent, 31, 32, 31);
    SendMessageA(c, BM_SETCHECK, BST_CHECKED, 0);
    clickAt(b, 5, 10);
    EXPECT_EQ(IsDlgButtonChecked(fParent, 31), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(fParent, 32), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(fParent, 33), BST_CHECKED); // another group
    // The checked radio button is the group's tab stop.
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongA(a, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, DialogCodesNameTheKind)
{
    struct Case
    {
        DWORD style;
        // Compared for equality, so an extra flag fails as well as a missing one.
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND b = control("BUTTON", "x", c.style, 40, RECT{0, 0, 50, 20});
        EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
    // BM_SETSTYLE turns a push button into the default one.
    HWND b = control("BUTTON", "x", BS_PUSHBUTTON, 41, RECT{0, 0, 50, 20});
    SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, PaintingShowsTheDefaultFrameAndTheCheck)
{
    HWND plain = control("BUTTON", "", BS_PUSHBUTTON, 50, RECT{10, 10, 90, 35});
    HWND def = control("BUTTON", "", BS_DEFPUSHBUTTON, 51, RECT{100, 10, 180, 35});
    HWND box = control("BUTTON", "", BS_AUTOCHECKBOX, 52, RECT{10, 50, 100, 70});
    runUntilIdle();
    // The dark frame takes the outermost pixel of the default button, where the plain one shows
    // its light edge.
    EXPECT_EQ(clientPixel(def, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(clientPixel(plain, 0, 0), GetSysColor(COLOR_3DLIGHT));
    // In an 80 by 25 button, 79,24 is the last pixel at the bottom right.
    EXPECT_EQ(clientPixel(plain, 79, 24), GetSysColor(COLOR_3DDKSHADOW));
    // Counts the pixels in the text colour within the box. The captions are empty, so none of that
    // ink can be a letter.
    auto inkInBox = [box] {
        int n = 0;
        for (int x = 2; x < 11; ++x)
            for (int y = 5; y < 15; ++y)
                n += clientPixel(box, x, y) == GetSysColor(COLOR_WINDOWTEXT);
        return n;
    };
    EXPECT_EQ(inkInBox(), 0);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    runUntilIdle();
    EXPECT_GT(inkInBox(), 10);
    // The tick as the system draws it in its 13-pixel box (here columns 0 to 12, rows 3 to
    // 15, the well inside its 2-pixel edge): columns 3 to 9, each three pixels high from
    // rows 8, 9, 10, 9, 8, 7 and 6; none of it over the box's lit bottom and right edges.
    const int tops[] = {8, 9, 10, 9, 8, 7, 6};
    // The scan goes on to column 12 and row 15, past the tick, so that ink spilling onto the edges
    // fails too.
    for (int x = 2; x <= 12; ++x)
        for (int y = 5; y <= 15; ++y) {
            // The range of x is tested first, which keeps the index into tops between 0 and 6. At
            // x = 5 the top is tops[2] = 10, so rows 10 to 12 must be ink and the rest of the
            // column not.
            const bool tick = x >= 3 && x <= 9 && y >= tops[x - 3] && y < tops[x - 3] + 3;
            EXPECT_EQ(clientPixel(box, x, y) == GetSysColor(COLOR_WINDOWTEXT), tick) << x << "," << y;
        }
}

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheirParent)
{
    std::vector<UINT> states;
    std::vector<HWND> items;
    // Installed before the button exists, so that its first painting is caught. An empty answer
    // leaves the other messages to their usual handling.
    handle(fParent, [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_DRAWITEM)
            return std::nullopt;
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
        items.push_back(dis->hwndItem);
        states.push_back(dis->itemState);
        return TRUE;
    });
    HWND b = control("BUTTON", "", BS_OWNERDRAW, 60, RECT{10, 10, 60, 40});
    runUntilIdle();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(items.back(), b);
    // Only the last request is looked at, since the number of paintings is not fixed.
    EXPECT_FALSE(states.back() & ODS_SELECTED);
    SendMessageA(b, BM_SETSTATE, TRUE, 0);
    runUntilIdle();
    EXPECT_TRUE(states.back() & ODS_SELECTED);
}

} // namespace
} // namespace vqtest
