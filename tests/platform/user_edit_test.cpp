// The edit class: typing within the limit, the selection, the clipboard and undo, the
// password form, multi-line text and the notifications.
#include "control_support.h"

#include "platform/kernel/kernel_memory.h"

#include <cstring>
#include <string>

namespace vqtest {
namespace {

// Drives EDIT controls with window messages and simulated keys and mouse, then checks their text,
// selection, clipboard contents and the notification codes their parent received. field() creates
// a control, gives it the focus and clears fNotices, so codes() then reports only what the test
// itself caused. The clipboard helpers close the clipboard before returning, because a control
// cannot copy or paste while another window holds it open. TearDown empties it so that no text
// passes from one test to the next.
class EditTest : public ControlTest
{
protected:
    void TearDown() override
    {
        if (OpenClipboard(fParent)) {
            EmptyClipboard();
            CloseClipboard();
        }
        ControlTest::TearDown();
    }
    static std::string text(HWND h)
    {
        char buffer[512] = {};
        // Returns at most 511 characters plus the terminator; longer text would come back cut.
        GetWindowTextA(h, buffer, sizeof buffer);
        return buffer;
    }
    static std::pair<DWORD, DWORD> selection(HWND h)
    {
        DWORD a = 0, b = 0;
        // The pointers give full 32-bit positions, while the return value packs both into 16-bit
        // halves. Equal positions mean a bare caret with no selection.
        SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    void putOnClipboard(const char* s)
    {
        // The clipboard takes movable global memory, and CF_TEXT ends at a null, so the terminator
        // is copied as well.
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
        std::memcpy(GlobalLock(g), s, std::strlen(s) + 1);
        GlobalUnlock(g);
        ASSERT_TRUE(OpenClipboard(fParent));
        EmptyClipboard();
        // On success the system owns the block, which is why it is not freed here.
        SetClipboardData(CF_TEXT, g);
        CloseClipboard();
    }
    std::string clipboard()
    {
        std::string out;
        if (!OpenClipboard(fParent))
            return out;
        // The handle still belongs to the clipboard: its text is copied out before closing, and it
        // is not freed. An empty result can mean no text or a clipboard that could not be opened.
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            out = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    }
    HWND field(DWORD style = ES_AUTOHSCROLL, const char* initial = "", int id = 7)
    {
        HWND e = control("EDIT", initial, WS_BORDER | style, id, RECT{10, 10, 210, 32});
        SetFocus(e);
        runUntilIdle();
        // Creation and focus may notify the parent too; dropping those notices lets tests count
        // from zero.
        fNotices.clear();
        return e;
    }
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndReportsEachChange)
{
    HWND e = field();
    typed("Vast");
    EXPECT_EQ(text(e), "Vast");
    EXPECT_EQ(selection(e), std::make_pair(DWORD{4}, DWORD{4}));
    int changes = 0, updates = 0;
    // Each typed character brings its own pair of notifications, so the four letters of "Vast"
    // give four of each.
    for (int c : codes(7)) {
        changes += c == EN_CHANGE;
        updates += c == EN_UPDATE;
    }
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(updates, 4);
    pressed(VK_HOME);
    // A byte above 0x7F counts as one character. It goes in front of "Vast", then End and
    // Backspace take off the "t".
    typed("\xC9");
    pressed(VK_END);
    pressed(VK_BACK);
    EXPECT_EQ(text(e), "\xC9Vas");
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    // The caret follows the text.
    CaretState c = caret();
    EXPECT_EQ(c.hwnd, e);
    EXPECT_GT(c.pos.x, 10);
}

TEST_F(EditTest, TheLimitCutsTypingAndPastingAndSaysSo)
{
    HWND e = field();
    SendMessageA(e, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 5);
    typed("abcdefg");
    EXPECT_EQ(text(e), "abcde");
    std::vector<int> got = codes(7);
    // Five characters fit; "f" and "g" are each refused with a notice of their own, hence two.
    EXPECT_EQ(std::count(got.begin(), got.end(), EN_MAXTEXT), 2);
    SendMessageA(e, EM_SETSEL, 1, 3);
    putOnClipboard("XYZW");
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "aXYde"); // "bc" out, room for two of the four
    // The program's own text is not held to the limit.
    SetWindowTextA(e, "0123456789");
    EXPECT_EQ(text(e), "0123456789");
}

TEST_F(EditTest, ShiftArrowsSelectAndTypingReplacesTheSelection)
{
    HWND e = field(ES_AUTOHSCROLL, "encyclopedie");
    SendMessageA(e, EM_SETSEL, 0, 0);
    pressed(VK_RIGHT, true);
    pressed(VK_RIGHT, true);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{2}));
    typed("E");
    EXPECT_EQ(text(e), "Ecyclopedie");
    // An end of -1 selects to the end of the text: twelve letters, less the two replaced, plus the
    // "E", make 11.
    SendMessageA(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{11}));
    pressed(VK_RIGHT, false, true); // Ctrl+Right from the end stays there
    EXPECT_EQ(selection(e).first, 11u);
}

TEST_F(EditTest, CopyCutPasteAndUndo)
{
    HWND e = field(ES_AUTOHSCROLL, "Paris Lyon");
    SendMessageA(e, EM_SETSEL, 0, 5);
    pressed('C', false, true);
    EXPECT_EQ(clipboard(), "Paris");
    // The range 5 to 10 includes the space before "Lyon", so the cut text starts with it.
    SendMessageA(e, EM_SETSEL, 5, 10);
    pressed('X', false, true);
    EXPECT_EQ(text(e), "Paris");
    EXPECT_EQ(clipboard(), " Lyon");
    SendMessageA(e, EM_SETSEL, 0, 0);
    pressed('V', false, true);
    EXPECT_EQ(text(e), " LyonParis");
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    pressed('Z', false, true);
    EXPECT_EQ(text(e), "Paris");
    // Undo keeps a single step and swaps it with the current state, so a second Ctrl+Z brings the
    // paste back.
    pressed('Z', false, true); // undoing the undo
    EXPECT_EQ(text(e), " LyonParis");
    SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(e, EM_UNDO, 0, 0));
}

TEST_F(EditTest, APasswordNeverLeavesItsField)
{
    HWND e = field(ES_AUTOHSCROLL | ES_PASSWORD, "secret");
    EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '*');
    // A known text is put there first, so any of the four copy and cut attempts that got through
    // would show up as a changed clipboard.
    putOnClipboard("before");
    SendMessageA(e, EM_SETSEL, 0, -1);
    pressed('C', false, true);
    EXPECT_EQ(SendMessageA(e, WM_COPY, 0, 0), 0);
    SendMessageA(e, WM_CUT, 0, 0);
    pressed('X', false, true);
    EXPECT_EQ(clipboard(), "before");
    // A refused cut must not delete the selection either.
    EXPECT_EQ(text(e), "secret");
    char line[16] = {};
    // EM_GETLINE reads the buffer's capacity from its first WORD, so the size has to be written
    // into the buffer before the call.
    WORD size = sizeof line;
    std::memcpy(line, &size, sizeof size);
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 0);
    // Pasting into it still works.
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "before");
}

TEST_F(EditTest, StylesFilterWhatIsTyped)
{
    struct Case
    {
        DWORD style;
        const char* typed;
        const char* result;
    } cases[] = {
        {ES_NUMBER, "1a2-3", "123"},
        {ES_UPPERCASE, "Ete", "ETE"},
        {ES_LOWERCASE, "ETE", "ete"},
        {ES_READONLY, "abc", ""},
    };
    int id = 30;
    for (const Case& c : cases) {
        HWND e = field(ES_AUTOHSCROLL | c.style, "", id++);
        typed(c.typed);
        // The style is printed on failure to show which case broke.
        EXPECT_EQ(text(e), c.result) << c.style;
        DestroyWindow(e);
    }
}

TEST_F(EditTest, MultiLineFieldsKeepLineBreaks)
{
    // Built without field() because several lines need a taller box: 100 pixels instead of 22.
    HWND e = control("EDIT", "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, 8,
                     RECT{10, 10, 210, 110});
    SetFocus(e);
    fNotices.clear();
    typed("un");
    pressed(VK_RETURN);
    typed("deux");
    EXPECT_EQ(text(e), "un\r\ndeux");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 2);
    // "un" and its CR LF take positions 0 to 3, so the second line starts at 4 and position 5 is
    // its second letter.
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 4);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 5, 0), 1);
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 4, 0), 4);
    pressed(VK_UP);
    // A line query of -1 means the line holding the caret, which Up has just moved to the first.
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
    // One key step over a line break.
    SendMessageA(e, EM_SETSEL, 4, 4);
    // CR and LF must go together; removing just one would leave a broken line end in the text.
    pressed(VK_BACK);
    EXPECT_EQ(text(e), "undeux");
    // The program's text is not reported in a multi-line field, but it is in a single line.
    fNotices.clear();
    SetWindowTextA(e, "a\r\nb");
    EXPECT_TRUE(codes(8).empty());
    HWND single = field(ES_AUTOHSCROLL, "", 9);
    SetWindowTextA(single, "x");
    EXPECT_EQ(codes(9), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    // A single line takes a pasted text up to its first break.
    putOnClipboard("haut\r\nbas");
    SendMessageA(single, WM_PASTE, 0, 0);
    // The caret stood at 0 after the text was set, so "haut" lands before the "x" and "bas" is
    // dropped.
    EXPECT_EQ(text(single), "hautx");
}

TEST_F(EditTest, ClickingPlacesTheCaretAndDraggingSelects)
{
    HWND e = field(ES_AUTOHSCROLL, "abcdefghij");
    clickAt(e, 0, 5);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{0}));
    // The mouse helpers take screen positions. The drag has to end beyond the last letter for the
    // selection to reach 10.
    POINT from = screenPoint(e, 1, 5), to = screenPoint(e, 190, 5);
    moveMouse(from.x, from.y);
    mouseDown();
    moveMouse(to.x, to.y);
    mouseUp();
    runUntilIdle();
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{10}));
    // The control holds the capture during a drag and must give it up when the button is released.
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace vqtest
