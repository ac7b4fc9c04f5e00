// The focus frame the standard controls draw: a dotted outline where the keys are (a push
// button's face, a check box's or radio button's caption, a list's caret row, a drop-down
// list's field) and an edit's caret, gone again once the focus leaves.
#include "control_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vqtest {
namespace {

class FocusFrameTest : public ControlTest
{
protected:
    static std::vector<COLORREF> pixels(HWND h)
    {
        RECT r;
        GetClientRect(h, &r);
        std::vector<COLORREF> out;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                out.push_back(clientPixel(h, x, y));
        return out;
    }
    // The smallest rectangle holding every pixel that differs, and how many differ.
    static RECT changed(HWND h, const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int* count)
    {
        RECT r;
        GetClientRect(h, &r);
        RECT box{r.right, r.bottom, -1, -1};
        *count = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) {
                size_t i = static_cast<size_t>(y * r.right + x);
                if (a[i] == b[i])
                    continue;
                ++*count;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        return box;
    }
    static std::string text(const RECT& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static int add(HWND h, const char* s, UINT msg)
    {
        return static_cast<int>(SendMessageA(h, msg, 0, reinterpret_cast<LPARAM>(s)));
    }
};

TEST_F(FocusFrameTest, AFocusedControlDrawsADottedFrameWhereItsKeysAct)
{
    enum Where { Face, Caption, CaretRow, Field };
    struct Case
    {
        const char* name;
        const char* cls;
        const char* text;
        DWORD style;
        RECT frame;
        UINT addRows;  // the message that adds three rows, or 0
        UINT choose;   // the message that chooses, or 0
        WPARAM chosen; // which row, or the check
        Where where;
    };
    const Case cases[] = {
        {"push button", "BUTTON", "Modifier ...", BS_PUSHBUTTON, {10, 10, 110, 32}, 0, 0, 0, Face},
        {"check box", "BUTTON", "Oui", BS_AUTOCHECKBOX, {10, 40, 110, 56}, 0, 0, 0, Caption},
        // Checked already: reached by the keys, an unchecked one would be chosen at once.
        {"radio button",
         "BUTTON",
         "Non",
         BS_AUTORADIOBUTTON,
         {10, 60, 110, 76},
         0,
         BM_SETCHECK,
         BST_CHECKED,
         Caption},
        // The second row holds the caret once chosen.
        {"list box", "LISTBOX", "", LBS_NOTIFY, {120, 10, 260, 110}, LB_ADDSTRING, LB_SETCURSEL, 1, CaretRow},
        {"drop-down list",
         "COMBOBOX",
         "",
         CBS_DROPDOWNLIST,
         {120, 120, 260, 142},
         CB_ADDSTRING,
         CB_SETCURSEL,
         0,
         Field},
    };
    HWND elsewhere = control("EDIT", "", 0, 99, RECT{10, 200, 110, 220});
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = control(c.cls, c.text, c.style | WS_TABSTOP, id++, c.frame);
        if (c.addRows)
            for (const char* row : {"Abside", "Bastide", "Clo\xEEtre"})
                add(h, row, c.addRows);
        if (c.choose)
            SendMessageA(h, c.choose, c.chosen, 0);
        SetFocus(elsewhere);
        runUntilIdle();
        std::vector<COLORREF> before = pixels(h);
        SetFocus(h);
        runUntilIdle();
        ASSERT_EQ(GetFocus(), h);
        std::vector<COLORREF> focused = pixels(h);
        int count = 0;
        RECT frame = changed(h, before, focused, &count);
        ASSERT_GT(count, 0) << "nothing shows the focus";
        RECT client;
        GetClientRect(h, &client);
        switch (c.where) {
        case Face:
            EXPECT_EQ(text(frame), text(RECT{3, 3, client.right - 3, client.bottom - 3}));
            break;
        case Caption:
            // Round the caption, right of the 13-pixel mark, not round the whole control.
            EXPECT_GT(frame.left, 13);
            EXPECT_LT(frame.right, client.right);
            EXPECT_LT(frame.bottom - frame.top, client.bottom);
            break;
        case CaretRow: {
            int row = static_cast<int>(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0));
            EXPECT_EQ(text(frame), text(RECT{0, row, client.right, 2 * row}));
            break;
        }
        case Field:
            // The field turns to the highlight too: only its place is read, left of the arrow.
            EXPECT_GT(frame.left, 0);
            EXPECT_LT(frame.right, client.right - 10);
            break;
        }
        if (c.where != Field) {
            // Dotted: along its top row every other pixel changed, as the system's frame is.
            int dots = 0;
            for (int x = frame.left; x < frame.right; ++x) {
                size_t i = static_cast<size_t>(frame.top * client.right + x);
                dots += before[i] != focused[i];
            }
            EXPECT_EQ(dots, (frame.right - frame.left + 1) / 2);
        }
        SetFocus(elsewhere);
        runUntilIdle();
        EXPECT_EQ(pixels(h), before) << "the frame stays after the focus left";
        DestroyWindow(h);
    }
}

TEST_F(FocusFrameTest, AnEditShowsItsCaretOnlyWhileItHasTheFocus)
{
    HWND first = control("EDIT", "Paris", WS_TABSTOP | WS_BORDER, 20, RECT{10, 10, 150, 30});
    HWND second = control("EDIT", "", WS_TABSTOP | WS_BORDER, 21, RECT{10, 40, 150, 60});
    for (HWND now : {first, second, first}) {
        SetFocus(now);
        runUntilIdle();
        CaretState c = caret();
        EXPECT_EQ(c.hwnd, now);
        EXPECT_TRUE(c.visible);
        EXPECT_GT(c.height, 0);
    }
    // Focus elsewhere than an edit: no caret is left in either field.
    HWND list = control("LISTBOX", "", LBS_NOTIFY, 22, RECT{160, 10, 260, 80});
    SetFocus(list);
    runUntilIdle();
    CaretState gone = caret();
    EXPECT_NE(gone.hwnd, first);
    EXPECT_NE(gone.hwnd, second);
}

} // namespace
} // namespace vqtest
