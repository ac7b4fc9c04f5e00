// The list box and combo box classes: sorted strings with values, searches, selection by
// mouse and keys with their notifications, the list's own scroll bar, and the combo's
// dropped list with the order of its codes.
#include "control_support.h"

#include <string>

namespace vqtest {
namespace {

// Sends list box and combo box controls both direct messages and injected mouse and key input,
// then checks item order, selection, window style and the notification codes recorded under each
// control's id. Recorded codes pile up over a test, so a test that checks several phases clears
// fNotices between them; otherwise the next exact comparison would also see the earlier codes.
// Rows are found from the control's own item height, not from fixed pixels.
class ListTest : public ControlTest
{
protected:
    // LB_GETTEXT is given no buffer size, so items must stay under 64 characters. The zeroed
    // buffer makes a failed read come back as an empty string.
    static std::string itemText(HWND list, int i)
    {
        char buffer[64] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // Returns the index the string landed at, which is how the sorting is checked. Pass
    // CB_ADDSTRING to fill a combo box.
    static int add(HWND h, const char* s, UINT msg = LB_ADDSTRING)
    {
        return static_cast<int>(SendMessageA(h, msg, 0, reinterpret_cast<LPARAM>(s)));
    }
};

TEST_F(ListTest, SortedStringsKeepTheirValues)
{
    HWND l = control("LISTBOX", "", LBS_SORT | LBS_NOTIFY | WS_BORDER, 5, RECT{10, 10, 150, 110});
    EXPECT_EQ(add(l, "Rouen"), 0);
    EXPECT_EQ(add(l, "amiens"), 0); // without regard to case
    EXPECT_EQ(add(l, "Paris"), 1);
    // The order is now amiens, Paris, Rouen, so 333 belongs to Rouen and 222 to Paris.
    SendMessageA(l, LB_SETITEMDATA, 2, 333);
    SendMessageA(l, LB_SETITEMDATA, 1, 222);
    // LB_INSERTSTRING ignores the sort order: Zurich goes first and shifts the others down by one,
    // and their values must move with them.
    EXPECT_EQ(SendMessageA(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Zurich")), 0);
    EXPECT_EQ(itemText(l, 2), "Paris");
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 2, 0), 222);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 3, 0), 333);
    EXPECT_EQ(SendMessageA(l, LB_GETTEXTLEN, 9, 0), LB_ERR);
    // The result is the count left, not an index. Paris is back at 1 and Rouen at 2, as the
    // searches below expect.
    EXPECT_EQ(SendMessageA(l, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageA(l, LB_GETCOUNT, 0, 0), 3);
    struct Find
    {
        UINT msg;
        // The search begins after this index and wraps: -1 starts at the first item, while 1 tries
        // Rouen, amiens, then Paris.
        int start;
        const char* text;
        int found;
    } finds[] = {
        {LB_FINDSTRING, -1, "PA", 1},
        {LB_FINDSTRING, 1, "pa", 1}, // round to itself
        {LB_FINDSTRING, -1, "x", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "ROUEN", 2},
        {LB_FINDSTRINGEXACT, -1, "Rou", LB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(SendMessageA(l, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)),
                  f.found)
            << f.text;
}

TEST_F(ListTest, TheUserSelectsWithTheMouseAndKeysAndTheListSaysSo)
{
    HWND l = control("LISTBOX", "", LBS_NOTIFY | WS_BORDER, 6, RECT{10, 10, 150, 110});
    for (const char* s : {"un", "deux", "trois", "quatre"})
        add(l, s);
    int h = static_cast<int>(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(codes(6).empty()); // the program's own choice is not reported
    // One pixel into the third row, "trois".
    clickAt(l, 5, 2 * h + 1);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetFocus(), l);
    pressed(VK_DOWN);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 3);
    pressed(VK_DOWN); // already the last
    typed("d");
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
    POINT p = screenPoint(l, 5, 1);
    doubleClick(p.x, p.y);
    runUntilIdle();
    std::vector<int> got = codes(6);
    // Four changes of row: 1 to 2, 2 to 3, 3 to 1 and 1 to 0. The Down pressed on the last row
    // adds none.
    EXPECT_EQ(got, (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE,
                                     LBN_DBLCLK}));
    // Clearing the selection returns LB_ERR even when it works, so the next line checks the
    // outcome.
    EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListTest, TheScrollBarComesWithTheNeed)
{
    HWND l = control("LISTBOX", "", WS_VSCROLL | WS_BORDER, 7, RECT{10, 10, 150, 60});
    EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);
    int visible = 60 / static_cast<int>(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0));
    for (int i = 0; i < visible + 3; ++i)
        add(l, "ligne");
    EXPECT_TRUE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
    // nMax is the last index, not the count: visible + 3 items end at visible + 2.
    EXPECT_EQ(si.nMax, visible + 2);
    SendMessageA(l, LB_SETCURSEL, static_cast<WPARAM>(visible + 2), 0);
    EXPECT_GT(SendMessageA(l, LB_GETTOPINDEX, 0, 0), 0);
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListTest, ADroppedListChoosesOnReleaseAndCancelsOnEscape)
{
    HWND c = control("COMBOBOX", "", CBS_DROPDOWNLIST, 8, RECT{10, 10, 160, 200});
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_LT(r.bottom - r.top, 40); // the field only; the rest is the list's
    for (const char* s : {"Afrique", "Europe", "Asie"})
        add(c, s, CB_ADDSTRING);
    SendMessageA(c, CB_SETCURSEL, 0, 0);
    clickAt(c, 20, 5);
    EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    int h = static_cast<int>(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0));
    // Below the field, past one pixel of border and two whole rows, to the middle of the third:
    // "Asie", as the list is unsorted.
    POINT item{r.left + 20, r.bottom + 1 + h * 2 + h / 2};
    click(item.x, item.y);
    runUntilIdle();
    EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
    char text[32] = {};
    GetWindowTextA(c, text, sizeof text);
    EXPECT_STREQ(text, "Asie");
    EXPECT_EQ(codes(8),
              (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    fNotices.clear();
    pressed(VK_F4);
    // In the open list the move from 2 to 1 is reported at once; Escape then puts 2 back without a
    // second CBN_SELCHANGE.
    pressed(VK_UP);
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);
    pressed(VK_ESCAPE);
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes(8), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // Closed, the arrows choose at once.
    fNotices.clear();
    pressed(VK_UP);
    EXPECT_EQ(codes(8), std::vector<int>{CBN_SELCHANGE});
}

TEST_F(ListTest, AComboWithAnEditFieldReportsTyping)
{
    HWND c = control("COMBOBOX", "", CBS_DROPDOWN, 9, RECT{10, 10, 160, 200});
    for (const char* s : {"Nord", "Sud"})
        add(c, s, CB_ADDSTRING);
    EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 1, 0), 1);
    char text[32] = {};
    GetWindowTextA(c, text, sizeof text);
    EXPECT_STREQ(text, "Sud");
    SetFocus(c);
    runUntilIdle();
    // Drops the codes from taking the focus, leaving those of the typing.
    fNotices.clear();
    typed("Est");
    GetWindowTextA(c, text, sizeof text);
    EXPECT_STREQ(text, "Est"); // the whole text was selected on entry
    std::vector<int> got = codes(9);
    // One code for each letter typed.
    EXPECT_EQ(std::count(got.begin(), got.end(), CBN_EDITCHANGE), 3);
    EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 7, 0), CB_ERR);
}

} // namespace
} // namespace vqtest
