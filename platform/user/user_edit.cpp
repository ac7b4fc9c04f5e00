// The system class "EDIT": a single-line or multi-line text field with a caret and a
// selection, typing within a length limit, the clipboard (CF_TEXT), one level of undo,
// a password form whose text never leaves it, and the EN_ notifications to its parent.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace vq::user {

namespace {

// Keeps a field's text as one byte string with two offsets into it, anchor and caret, and works
// out lines afresh from the text, the font and the width whenever they are needed. editProc
// receives the messages; typing, pasting, cutting and clearing end in replaceSelection, which
// applies limit and case, saves the undo state and calls textChanged. That copies the text to the
// window, notifies the parent, and has the view scrolled and the caret placed. Handlers run the
// parent's code through notifications, so some ask afterwards whether the window still exists.
const size_t kDefaultLimit = 0x7FFF;
const size_t kNoLimit = 0x7FFFFFFE;
const int kMargin = 1;

// Offsets are into EditData::text. For "a\r\nb" the lines are {0, 1} and {3, 1}: the break belongs
// to neither.
struct Line
{
    size_t start;
    size_t length; // without the line break
};

struct EditData : ControlData
{
    std::string text;
    // Anchor is the end of the selection that stays, caret the end that moves; either may be the
    // larger. Both must lie within 0 and text.size(), and equal values mean no selection.
    size_t anchor = 0;
    size_t caret = 0;
    size_t limit = kDefaultLimit;
    bool modified = false;
    char passwordChar = 0;
    bool canUndo = false;
    // A whole copy of the text before the last undoable change, with its own anchor and caret; it
    // has meaning only while canUndo is set.
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    int scrollX = 0;      // pixels of a single line scrolled out on the left
    size_t firstLine = 0; // first line shown of a multi-line field
    bool focused = false;
    bool selecting = false; // the mouse is extending the selection
    ~EditData() override;
};

// Zeroes the whole buffer of the text, then empties it: a password's bytes must not stay
// behind in memory handed back to the heap.
void wipeText(std::string& text)
{
    // Growing to the capacity brings bytes left over from an earlier, longer text within reach,
    // and does not reallocate.
    text.resize(text.capacity());
    // Volatile, because the compiler could otherwise drop writes to a buffer that is emptied
    // straight afterwards.
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

EditData::~EditData()
{
    wipeText(text);
    wipeText(undoText);
}

// Makes room for the text to grow to that size without its bytes being copied into a new
// buffer and the old one freed as it is: the old one is wiped.
void roomFor(std::string& text, size_t size)
{
    if (size <= text.capacity())
        return;
    std::string bigger;
    // At least doubles, so that typing one character at a time does not copy the text on each key:
    // with a capacity of 100, a need for 101 reserves 200.
    bigger.reserve(std::max(size, 2 * text.capacity()));
    bigger.assign(text);
    wipeText(text);
    text.swap(bigger);
}

EditData* editData(HWND hwnd)
{
    return controlData<EditData>(hwnd);
}

bool multiLine(const Window* w)
{
    return (w->style & ES_MULTILINE) != 0;
}

size_t selStart(const EditData& e)
{
    return std::min(e.anchor, e.caret);
}

size_t selEnd(const EditData& e)
{
    return std::max(e.anchor, e.caret);
}

// What is shown: the password character in place of every character of a single line.
std::string shown(const Window* w, const EditData& e)
{
    // The masked string is as long as the text, so offsets into one hold for the other. A
    // multi-line field is shown as it is, even with a password character set.
    if (e.passwordChar && !multiLine(w))
        return std::string(e.text.size(), e.passwordChar);
    return e.text;
}

struct Measure
{
    // Declared before old because members are initialised in this order, and selecting the font
    // needs the device context.
    HDC dc;
    HGDIOBJ old;
    explicit Measure(HWND hwnd) : dc(GetDC(hwnd)), old(SelectObject(dc, controlFont(hwnd))) {}
    ~Measure()
    {
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    int width(const std::string& s, size_t from, size_t n) const
    {
        if (n == 0)
            return 0;
        SIZE size{};
        GetTextExtentPoint32A(dc, s.data() + from, static_cast<int>(n), &size);
        return size.cx;
    }
    int lineHeight() const
    {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // At least 1, since callers divide by it.
        return std::max<int>(1, tm.tmHeight);
    }
};

RECT formatRect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -kMargin, 0);
    // In a window narrower than its margins the width becomes 0, not negative.
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

// Lines of the text: hard breaks ("\r\n", or a lone "\n"), and in a multi-line field
// without horizontal scrolling the words wrap at the field's width.
std::vector<Line> layout(HWND hwnd, const Window* w, const EditData& e, const Measure& m)
{
    std::vector<Line> lines;
    const std::string& t = e.text;
    // The result has at least one line, also for an empty text, and callers index it relying on
    // that. A single line is never broken here.
    if (!multiLine(w)) {
        lines.push_back(Line{0, t.size()});
        return lines;
    }
    bool wrap = !(w->style & ES_AUTOHSCROLL);
    RECT fr = formatRect(hwnd);
    int width = fr.right - fr.left;
    size_t start = 0;
    while (true) {
        size_t end = t.find('\n', start);
        size_t hardEnd = end == std::string::npos ? t.size() : end;
        // Leaves the '\r' of a "\r\n" out of the line, so it is neither drawn nor measured.
        size_t contentEnd = hardEnd > start && t[hardEnd - 1] == '\r' ? hardEnd - 1 : hardEnd;
        size_t s = start;
        // Measures the text itself and not its masked form, which is the same thing for a
        // multi-line field. Each turn takes at least one character, so the loop ends even when a
        // single character is wider than the field.
        while (wrap && width > 0 && contentEnd > s && m.width(t, s, contentEnd - s) > width) {
            // The longest run that fits, broken after a space when there is one.
            size_t fit = s + 1;
            while (fit < contentEnd && m.width(t, s, fit + 1 - s) <= width)
                ++fit;
            // With room for 8 characters, "hello world" has fit = 8; the search back finds the
            // space at index 5, so brk = 6 and "world" starts the next line. A run without a space
            // is cut at fit.
            size_t brk = fit;
            for (size_t k = fit; k > s; --k)
                if (t[k - 1] == ' ') {
                    brk = k;
                    break;
                }
            lines.push_back(Line{s, brk - s});
            s = brk;
        }
        lines.push_back(Line{s, contentEnd - s});
        // Text that ends in a line break has by now been given a last, empty line, where the caret
        // can stand.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Takes the last line that starts at or before pos, so a position on a soft wrap belongs to the
// line below, and one inside a line break to the line above. Needs a non-empty list for its
// callers to index.
size_t lineOf(const std::vector<Line>& lines, size_t pos)
{
    for (size_t i = lines.size(); i-- > 0;)
        if (pos >= lines[i].start)
            return i;
    return 0;
}

// Where a character position is drawn, in client coordinates.
POINT positionPoint(HWND hwnd, const Window* w, const EditData& e, const Measure& m, size_t pos)
{
    RECT fr = formatRect(hwnd);
    std::string s = shown(w, e);
    int lh = m.lineHeight();
    if (!multiLine(w))
        return POINT{fr.left + m.width(s, 0, pos) - e.scrollX, 1};
    std::vector<Line> lines = layout(hwnd, w, e, m);
    size_t li = lineOf(lines, pos);
    // A position inside the line break is drawn at the end of the line.
    size_t col = std::min(pos - lines[li].start, lines[li].length);
    // Signed arithmetic: a line scrolled off above gets a negative y instead of a huge one.
    int y = (static_cast<int>(li) - static_cast<int>(e.firstLine)) * lh;
    return POINT{fr.left + m.width(s, lines[li].start, col) - e.scrollX, y};
}

size_t positionAt(HWND hwnd, const Window* w, const EditData& e, const Measure& m, POINT p)
{
    RECT fr = formatRect(hwnd);
    std::string s = shown(w, e);
    std::vector<Line> lines = layout(hwnd, w, e, m);
    size_t li = 0;
    if (multiLine(w)) {
        // Division rounds towards zero and would put y = -5 in row 0; the explicit -1 lets a drag
        // above the field reach the line before the first one shown.
        int row = p.y < 0 ? -1 : p.y / m.lineHeight();
        long target = static_cast<long>(e.firstLine) + row;
        li = static_cast<size_t>(std::clamp<long>(target, 0, static_cast<long>(lines.size()) - 1));
    }
    const Line& line = lines[li];
    int x = p.x - fr.left + e.scrollX;
    size_t best = line.start;
    for (size_t k = 0; k <= line.length; ++k) {
        int here = m.width(s, line.start, k);
        int next = k < line.length ? m.width(s, line.start, k + 1) : here;
        // The boundary is the middle of the character: for one reaching from 0 to 8, x = 3 gives
        // the position before it and x = 4 the one after. Beyond the last character the end of the
        // line is taken.
        if (x < (here + next + 1) / 2 || k == line.length) {
            best = line.start + k;
            break;
        }
    }
    return best;
}

void updateCaret(HWND hwnd)
{
    Window* w = window(hwnd);
    EditData& e = *editData(hwnd);
    // Only the focused field has created a caret; without this test SetCaretPos would move the
    // caret of another window.
    if (!e.focused)
        return;
    Measure m(hwnd);
    POINT p = positionPoint(hwnd, w, e, m, e.caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret is in view.
void scrollToCaret(HWND hwnd)
{
    Window* w = window(hwnd);
    EditData& e = *editData(hwnd);
    Measure m(hwnd);
    RECT fr = formatRect(hwnd);
    int width = fr.right - fr.left;
    std::string s = shown(w, e);
    std::vector<Line> lines = layout(hwnd, w, e, m);
    size_t li = lineOf(lines, e.caret);
    int x = m.width(s, lines[li].start, std::min(e.caret - lines[li].start, lines[li].length));
    int old = e.scrollX;
    size_t oldFirst = e.firstLine;
    // Leaves a quarter of the width as context so that not each further step scrolls. At width
    // 100, x = 150 with scrollX = 200 gives 125, and x = 210 with scrollX = 0 gives 135.
    if (x < e.scrollX)
        e.scrollX = std::max(0, x - width / 4);
    else if (x >= e.scrollX + width)
        e.scrollX = x - width + std::max(1, width / 4);
    if (multiLine(w)) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        size_t visible = static_cast<size_t>(std::max(1, (cr.bottom - cr.top) / m.lineHeight()));
        if (li < e.firstLine)
            e.firstLine = li;
        else if (li >= e.firstLine + visible)
            e.firstLine = li - visible + 1;
    }
    if (old != e.scrollX || oldFirst != e.firstLine)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// The scroll has to come before the caret is placed, because the caret's point is worked out from
// scrollX and firstLine.
void selectionChanged(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    scrollToCaret(hwnd);
    updateCaret(hwnd);
}

void setSelection(HWND hwnd, size_t anchor, size_t caret)
{
    EditData& e = *editData(hwnd);
    // Clamped here, so callers may pass offsets beyond the text.
    e.anchor = std::min(anchor, e.text.size());
    e.caret = std::min(caret, e.text.size());
    selectionChanged(hwnd);
}

// To be called after text, anchor and caret are in their new state: EN_UPDATE goes out before the
// repaint is asked for and EN_CHANGE after it, and the parent may read the text in either.
void textChanged(HWND hwnd, bool notify)
{
    Window* w = window(hwnd);
    if (w) {
        // The copy a password field's window kept goes before the new one is made.
        if (editData(hwnd)->passwordChar)
            wipeText(w->text);
        w->text = editData(hwnd)->text; // what the default procedure and the tests read back
    }
    if (notify)
        notifyParent(hwnd, EN_UPDATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    selectionChanged(hwnd);
    if (notify && IsWindow(hwnd))
        notifyParent(hwnd, EN_CHANGE);
}

// Puts `insert` in place of the selection, within the length limit and in the field's
// case style. Answers whether the text changed.
bool replaceSelection(HWND hwnd, std::string insert, bool undoable)
{
    Window* w = window(hwnd);
    EditData& e = *editData(hwnd);
    if (!multiLine(w)) {
        // A single line takes what comes before the first line break.
        size_t br = insert.find_first_of("\r\n");
        if (br != std::string::npos)
            insert.resize(br);
    }
    if (w->style & ES_UPPERCASE)
        for (char& c : insert)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (w->style & ES_LOWERCASE)
        for (char& c : insert)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t from = selStart(e), to = selEnd(e);
    // With a limit of 10, a text of 8 and 3 selected, 5 characters stay and 5 may come in. The
    // comparison comes first because WM_SETTEXT does not apply the limit: a text already over it
    // would make the unsigned difference wrap.
    size_t room = e.limit > e.text.size() - (to - from) ? e.limit - (e.text.size() - (to - from)) : 0;
    bool truncated = insert.size() > room;
    if (truncated) {
        insert.resize(room);
        // Never split a line break.
        if (!insert.empty() && insert.back() == '\r')
            insert.pop_back();
    }
    // Nothing goes in and nothing comes out. An empty insert with a selection is a deletion and
    // carries on.
    if (insert.empty() && from == to) {
        if (truncated)
            notifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    if (undoable) {
        wipeText(e.undoText);
        // Makes the buffer large enough beforehand, so the assignment need not replace it.
        roomFor(e.undoText, e.text.size());
        e.undoText = e.text;
        e.undoAnchor = e.anchor;
        e.undoCaret = e.caret;
        e.canUndo = true;
    }
    // Growing inside replace would free the old buffer with its bytes intact; roomFor wipes it
    // first.
    roomFor(e.text, e.text.size() - (to - from) + insert.size());
    e.text.replace(from, to - from, insert);
    e.anchor = e.caret = from + insert.size();
    // The insert is this method's own copy, and typed password characters pass through it.
    wipeText(insert);
    e.modified = true;
    textChanged(hwnd, true);
    // The parent may have destroyed the field while handling EN_UPDATE or EN_CHANGE.
    if (truncated && IsWindow(hwnd))
        notifyParent(hwnd, EN_MAXTEXT);
    return true;
}

bool copySelection(HWND hwnd)
{
    EditData& e = *editData(hwnd);
    // The text of a password field never leaves it.
    if (e.passwordChar)
        return false;
    size_t from = selStart(e), to = selEnd(e);
    if (from == to)
        return false;
    std::string part = e.text.substr(from, to - from);
    // One byte more for the terminating zero that CF_TEXT requires.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
    if (!block)
        return false;
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, part.c_str(), part.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(hwnd)) {
        // The block still belongs to this code here. After a successful SetClipboardData it
        // belongs to the system and must not be freed.
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return true;
}

void paste(HWND hwnd)
{
    Window* w = window(hwnd);
    if (w->style & ES_READONLY)
        return;
    if (!OpenClipboard(hwnd))
        return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            // Bounded by the block's size, because another program's data may lack the terminating
            // zero.
            text.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // Closed before the text goes in, so that the parent's notification handlers run with the
    // clipboard free.
    CloseClipboard();
    // An empty clipboard text leaves the selection alone, where replaceSelection would delete it.
    if (!text.empty())
        replaceSelection(hwnd, text, true);
}

void undo(HWND hwnd)
{
    EditData& e = *editData(hwnd);
    if (!e.canUndo)
        return;
    // Undoing twice gives the text back: the two states swap.
    std::swap(e.text, e.undoText);
    // Copied out before the current positions overwrite them. canUndo stays set, which is what
    // lets the next undo swap back.
    size_t a = e.undoAnchor, c = e.undoCaret;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.anchor = std::min(a, e.text.size());
    e.caret = std::min(c, e.text.size());
    e.modified = true;
    textChanged(hwnd, true);
}

bool isWordChar(char c)
{
    // The casts matter: a negative char is not a valid argument to isalnum. Bytes from 0xC0 up
    // count as letters whatever the locale, which takes in the accented ones of Windows-1252.
    return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0 || c == '_';
}

// Skips separators first, then the word: in "foo bar" it goes from 7 to 4, and from 4 to 0.
size_t wordLeft(const std::string& t, size_t p)
{
    while (p > 0 && !isWordChar(t[p - 1]))
        --p;
    while (p > 0 && isWordChar(t[p - 1]))
        --p;
    return p;
}

// Goes to the start of the next word, not to the end of this one: in "foo bar" from 0 to 4.
size_t wordRight(const std::string& t, size_t p)
{
    while (p < t.size() && isWordChar(t[p]))
        ++p;
    while (p < t.size() && !isWordChar(t[p]))
        ++p;
    return p;
}

// The position one step from `p` by a key; a line break counts as one step.
size_t stepLeft(const std::string& t, size_t p)
{
    if (p == 0)
        return 0;
    // In "a\r\nb" the step from 3 goes to 1, so the caret does not stop between the two bytes.
    if (p >= 2 && t[p - 1] == '\n' && t[p - 2] == '\r')
        return p - 2;
    return p - 1;
}

size_t stepRight(const std::string& t, size_t p)
{
    if (p >= t.size())
        return t.size();
    if (t[p] == '\r' && p + 1 < t.size() && t[p + 1] == '\n')
        return p + 2;
    return p + 1;
}

// Movement keys work out a target in `to` and meet at the setSelection at the end; keys that edit,
// or that are not handled, return before it.
void editKeyDown(HWND hwnd, WPARAM vk)
{
    Window* w = window(hwnd);
    EditData& e = *editData(hwnd);
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    Measure m(hwnd);
    std::vector<Line> lines = layout(hwnd, w, e, m);
    size_t li = lineOf(lines, e.caret);
    size_t to = e.caret;
    // Goes by pixel, not by character count: the caret's point is moved by whole lines and turned
    // back into a position. No column is remembered, so after a short line the caret keeps that
    // line's column.
    auto verticalMove = [&](long delta) {
        long target = std::clamp<long>(static_cast<long>(li) + delta, 0, static_cast<long>(lines.size()) - 1);
        POINT p = positionPoint(hwnd, w, e, m, e.caret);
        p.y += static_cast<int>((target - static_cast<long>(li)) * m.lineHeight());
        return positionAt(hwnd, w, e, m, POINT{p.x, p.y});
    };
    switch (vk) {
    case VK_LEFT:
        // Without Shift an existing selection collapses to its left edge instead of the caret
        // moving one step.
        to = ctrl                              ? wordLeft(e.text, e.caret)
             : (!shift && e.anchor != e.caret) ? selStart(e)
                                               : stepLeft(e.text, e.caret);
        break;
    case VK_RIGHT:
        to = ctrl                              ? wordRight(e.text, e.caret)
             : (!shift && e.anchor != e.caret) ? selEnd(e)
                                               : stepRight(e.text, e.caret);
        break;
    case VK_HOME:
        to = ctrl ? 0 : lines[li].start;
        break;
    case VK_END:
        to = ctrl ? e.text.size() : lines[li].start + lines[li].length;
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // In a single line, Up and Down act as Left and Right, and the page keys do nothing.
        if (!multiLine(w)) {
            if (vk == VK_UP || vk == VK_DOWN)
                to = vk == VK_UP ? stepLeft(e.text, e.caret) : stepRight(e.text, e.caret);
            else
                return;
            break;
        }
        RECT cr;
        GetClientRect(hwnd, &cr);
        long page = std::max(1, (cr.bottom - cr.top) / m.lineHeight());
        long delta = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -page : page;
        to = verticalMove(delta);
        break;
    }
    case VK_DELETE:
        if (shift) {
            SendMessageA(hwnd, WM_CUT, 0, 0);
        } else if (!(w->style & ES_READONLY)) {
            // Without a selection, one is stretched over what is to go and the common deletion
            // does the rest. At the end of the text it stays empty and nothing changes.
            if (e.anchor == e.caret)
                e.anchor = ctrl ? e.text.size() : stepRight(e.text, e.caret);
            replaceSelection(hwnd, std::string(), true);
        }
        return;
    case VK_INSERT:
        if (ctrl)
            SendMessageA(hwnd, WM_COPY, 0, 0);
        else if (shift)
            SendMessageA(hwnd, WM_PASTE, 0, 0);
        return;
    default:
        return;
    }
    // Shift keeps the anchor and so extends the selection; otherwise both ends meet at the target.
    setSelection(hwnd, shift ? e.anchor : to, to);
}

void character(HWND hwnd, char c)
{
    Window* w = window(hwnd);
    EditData& e = *editData(hwnd);
    unsigned char u = static_cast<unsigned char>(c);
    // Ctrl with a letter arrives as the letter's number in the alphabet. These come before the
    // read-only test because copying is allowed in a read-only field; they are sent as messages so
    // that they take the same path as a program's own request.
    switch (u) {
    case 3: // Ctrl+C
        SendMessageA(hwnd, WM_COPY, 0, 0);
        return;
    case 0x16: // Ctrl+V
        SendMessageA(hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18: // Ctrl+X
        SendMessageA(hwnd, WM_CUT, 0, 0);
        return;
    case 0x1A: // Ctrl+Z
        SendMessageA(hwnd, WM_UNDO, 0, 0);
        return;
    default:
        break;
    }
    if (w->style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    // Backspace selects the step or word before the caret and deletes it; at position 0 nothing is
    // selected and nothing happens.
    if (u == 8) {
        if (e.anchor == e.caret)
            e.anchor =
                (GetKeyState(VK_CONTROL) & 0x8000) ? wordLeft(e.text, e.caret) : stepLeft(e.text, e.caret);
        replaceSelection(hwnd, std::string(), true);
        return;
    }
    // Enter is stored as "\r\n" whichever of the two characters arrives, the form stepLeft and
    // stepRight take as one step.
    if (u == '\r' || u == '\n') {
        if (multiLine(w))
            replaceSelection(hwnd, "\r\n", true);
        return;
    }
    if (u == '\t') {
        if (multiLine(w))
            replaceSelection(hwnd, "\t", true);
        return;
    }
    if (u < 0x20 || u == 0x7F)
        return;
    // Checked for typing only; replaceSelection does not look at this style, so pasted text may
    // hold other characters.
    if ((w->style & ES_NUMBER) && !std::isdigit(u)) {
        MessageBeep(0);
        return;
    }
    replaceSelection(hwnd, std::string(1, c), true);
}

} // namespace

// Answers whether the character just before the caret is c, in the form the field would have
// stored it. False for a window that is no edit field, for a read-only one, with a selection, and
// at the start of the text.
bool typedBeforeCaret(HWND hwnd, char c)
{
    Window* w = window(hwnd);
    // Looked at without making a field of a window that is none. A window that is no field
    // reads the keys itself: a Backspace nobody pressed would be a key of its own there.
    const auto* e = w && w->control ? dynamic_cast<const EditData*>(w->control.get()) : nullptr;
    if (!e)
        return false;
    // The same case change as in replaceSelection; without it a typed 'a' would not match the 'A'
    // held by an upper-case field.
    if (w->style & ES_UPPERCASE)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (w->style & ES_LOWERCASE)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return !(w->style & ES_READONLY) && e->anchor == e->caret && e->caret > 0 && e->text[e->caret - 1] == c;
}

namespace {

void paintEdit(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    Window* w = window(hwnd);
    EditData& e = *editData(hwnd);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // A read-only or disabled field is painted in the static colours.
    UINT colourMsg = (!enabled || (w->style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = controlBrush(hwnd, dc, colourMsg);
    RECT cr;
    GetClientRect(hwnd, &cr);
    FillRect(dc, &cr, brush);
    HGDIOBJ oldFont = SelectObject(dc, controlFont(hwnd));
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Read after the brush was asked for and the disabled colour set, and put back for the
    // unselected runs, since the highlight changes the text colour.
    COLORREF ink = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    Measure m(hwnd);
    std::string s = shown(w, e);
    std::vector<Line> lines = layout(hwnd, w, e, m);
    RECT fr = formatRect(hwnd);
    int lh = m.lineHeight();
    bool showSel = e.focused || (w->style & ES_NOHIDESEL);
    size_t from = selStart(e), to = selEnd(e);
    for (size_t i = e.firstLine; i < lines.size(); ++i) {
        int y = multiLine(w) ? static_cast<int>(i - e.firstLine) * lh : 1;
        // Lines below the client area are not measured or drawn.
        if (y > cr.bottom)
            break;
        const Line& l = lines[i];
        int x = fr.left - e.scrollX;
        int lineWidth = m.width(s, l.start, l.length);
        UINT align = w->style & (ES_CENTER | ES_RIGHT);
        if (align == ES_CENTER)
            x = fr.left + (fr.right - fr.left - lineWidth) / 2;
        else if (align == ES_RIGHT)
            x = fr.right - lineWidth;
        // Three runs: before, inside and after the selection.
        size_t a = std::clamp(from, l.start, l.start + l.length);
        // Clamping makes a and b equal on a line the selection does not touch. For a line from 10
        // to 20 and a selection from 15 to 30 they are 15 and 20.
        size_t b = std::clamp(to, l.start, l.start + l.length);
        // Puts the whole line into the first run, leaving the other two empty.
        if (!showSel)
            a = b = l.start + l.length;
        int xa = x + m.width(s, l.start, a - l.start);
        int xb = xa + m.width(s, a, b - a);
        SetTextColor(dc, ink);
        TextOutA(dc, x, y, s.data() + l.start, static_cast<int>(a - l.start));
        if (b > a) {
            RECT band{xa, y, xb, y + lh};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutA(dc, xa, y, s.data() + a, static_cast<int>(b - a));
        }
        SetTextColor(dc, ink);
        TextOutA(dc, xb, y, s.data() + b, static_cast<int>(l.start + l.length - b));
        if (!multiLine(w))
            break;
    }
    // The font goes back before EndPaint gives up the device context.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Held to the end of the call, because w is used after notifications during which the parent
    // can destroy the window.
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return 0;
    LRESULT result = 0;
    if (fontMessage(hwnd, msg, wParam, lParam, &result)) {
        // Another font changes widths and line breaks, so scrolling and caret have to be worked
        // out again.
        if (msg == WM_SETFONT)
            selectionChanged(hwnd);
        return result;
    }
    EditData& e = *editData(hwnd);
    switch (msg) {
    case WM_CREATE:
        e.text = w->text;
        if (w->style & ES_PASSWORD)
            e.passwordChar = '*';
        if (multiLine(w))
            w->style &= ~ES_PASSWORD;
        return 0;
    case WM_PAINT:
        paintEdit(hwnd);
        return 0;
    // Claims the background as erased: paintEdit fills the whole client area itself, and erasing
    // first would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // DLGC_WANTALLKEYS is what makes IsDialogMessageA leave Tab, Enter and Escape to a
        // multi-line field.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiLine(w) ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT: {
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The text replaced and what undo kept of it are wiped, not only dropped.
        wipeText(e.text);
        wipeText(e.undoText);
        roomFor(e.text, std::strlen(text));
        e.text = text;
        if (!multiLine(w)) {
            size_t br = e.text.find_first_of("\r\n");
            if (br != std::string::npos)
                e.text.resize(br);
        }
        // The old offsets may lie beyond the new text, so they are reset before textChanged lays
        // it out.
        e.anchor = e.caret = 0;
        e.scrollX = 0;
        e.firstLine = 0;
        e.modified = false;
        e.canUndo = false;
        // A multi-line field does not report text set by its program.
        textChanged(hwnd, !multiLine(w));
        return TRUE;
    }
    case WM_GETTEXT: {
        if (!wParam || !lParam)
            return 0;
        // wParam counts the terminating zero: with 5 and the text "abcdefg", 4 characters and the
        // zero are written and 4 is returned.
        size_t n = std::min<size_t>(wParam - 1, e.text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), e.text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(e.text.size());
    case WM_NCDESTROY:
        // The window's copy of the text outlives the field's own.
        wipeText(w->text);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        character(hwnd, static_cast<char>(wParam));
        return 0;
    case WM_KEYDOWN:
        editKeyDown(hwnd, wParam);
        return 0;
    case WM_SETFOCUS: {
        // Set before updateCaret, which does nothing for a field without the focus. The caret must
        // also have been created before it is placed and shown.
        e.focused = true;
        Measure m(hwnd);
        CreateCaret(hwnd, nullptr, 1, m.lineHeight());
        updateCaret(hwnd);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        notifyParent(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        e.focused = false;
        e.selecting = false;
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, FALSE);
        notifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // The focus change notifies parents, and one of them may have destroyed this field.
        if (!IsWindow(hwnd))
            return 0;
        Measure m(hwnd);
        size_t at = positionAt(hwnd, w, e, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        setSelection(hwnd, (wParam & MK_SHIFT) ? e.anchor : at, at);
        e.selecting = true;
        // With the mouse captured, a drag that leaves the field still reports its moves and its
        // release here.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        Measure m(hwnd);
        size_t at = positionAt(hwnd, w, e, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Grows in both directions over word characters; a double click with none on either side
        // leaves an empty selection.
        size_t from = at, to = at;
        while (from > 0 && isWordChar(e.text[from - 1]))
            --from;
        while (to < e.text.size() && isWordChar(e.text[to]))
            ++to;
        setSelection(hwnd, from, to);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e.selecting) {
            Measure m(hwnd);
            size_t at = positionAt(hwnd, w, e, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Mouse moves within one character do not cause a repaint.
            if (at != e.caret)
                setSelection(hwnd, e.anchor, at);
        }
        return 0;
    case WM_LBUTTONUP:
        if (e.selecting) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this
            // procedure.
            e.selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // When the capture goes to another window, no button release will arrive here, so the drag
        // ends now.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            e.selecting = false;
        return 0;
    case WM_SIZE:
        selectionChanged(hwnd);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_COPY:
        return copySelection(hwnd) ? 1 : 0;
    case WM_CUT:
        if (e.passwordChar || (w->style & ES_READONLY))
            return 0;
        // Deletes only what has been copied: if the clipboard cannot be opened, the text stays.
        if (copySelection(hwnd))
            replaceSelection(hwnd, std::string(), true);
        return 0;
    case WM_CLEAR:
        if (!(w->style & ES_READONLY))
            replaceSelection(hwnd, std::string(), true);
        return 0;
    case WM_PASTE:
        paste(hwnd);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        if (!e.canUndo)
            return FALSE;
        undo(hwnd);
        return TRUE;
    case EM_CANUNDO:
        return e.canUndo;
    case EM_EMPTYUNDOBUFFER:
        e.canUndo = false;
        e.undoText.clear();
        return 0;
    case EM_GETSEL: {
        DWORD from = static_cast<DWORD>(selStart(e)), to = static_cast<DWORD>(selEnd(e));
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = to;
        // The packed answer holds 16 bits for each end, so larger offsets show as 0xFFFF; the
        // pointers above receive the full values.
        return MAKELONG(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
        // Narrowed to int first, so a -1 passed as an unsigned 32-bit value is still negative in a
        // 64-bit parameter.
        long from = static_cast<long>(static_cast<int>(wParam));
        long to = static_cast<long>(static_cast<int>(lParam));
        size_t n = e.text.size();
        if (from < 0) {
            // No selection: the caret stays where it is.
            setSelection(hwnd, e.caret, e.caret);
            return 0;
        }
        size_t a = static_cast<size_t>(from);
        // A negative end means the end of the text, so 0 and -1 select everything. The ends are
        // not put in order: the caret goes to the second one.
        size_t b = to < 0 ? n : static_cast<size_t>(to);
        setSelection(hwnd, std::min(a, n), std::min(b, n));
        return 0;
    }
    case EM_REPLACESEL:
        replaceSelection(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0);
        return 0;
    case EM_LIMITTEXT:
        // Zero lifts the limit. Text already longer than a new limit is not cut; only later
        // insertions are held to it.
        e.limit = wParam ? static_cast<size_t>(wParam) : kNoLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(e.limit);
    case EM_GETMODIFY:
        return e.modified;
    case EM_SETMODIFY:
        e.modified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (multiLine(w))
            return 0;
        e.passwordChar = static_cast<char>(wParam);
        if (e.passwordChar)
            w->style |= ES_PASSWORD;
        else
            w->style &= ~ES_PASSWORD;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(e.passwordChar);
    case EM_SCROLLCARET:
        scrollToCaret(hwnd);
        updateCaret(hwnd);
        return TRUE;
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = formatRect(hwnd);
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(multiLine(w) ? e.firstLine : 0);
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE: {
        Measure m(hwnd);
        std::vector<Line> lines = layout(hwnd, w, e, m);
        if (msg == EM_GETLINECOUNT)
            return static_cast<LRESULT>(lines.size());
        if (msg == EM_LINEINDEX) {
            long line = static_cast<int>(wParam);
            // Line -1 asks for the line holding the caret; a line past the last one is answered
            // with -1.
            size_t li = line < 0 ? lineOf(lines, e.caret) : static_cast<size_t>(line);
            return li < lines.size() ? static_cast<LRESULT>(lines[li].start) : -1;
        }
        if (msg == EM_LINEFROMCHAR) {
            long pos = static_cast<int>(wParam);
            return static_cast<LRESULT>(lineOf(lines, pos < 0 ? e.caret : static_cast<size_t>(pos)));
        }
        if (msg == EM_LINELENGTH) {
            long pos = static_cast<int>(wParam);
            if (pos < 0) {
                // The unselected part of the lines that the selection touches.
                const Line& a = lines[lineOf(lines, selStart(e))];
                const Line& b = lines[lineOf(lines, selEnd(e))];
                // For a line from 0 to 10 with 3 to 7 selected, this is 3 + (10 - 7) = 6.
                return static_cast<LRESULT>((selStart(e) - a.start) + (b.start + b.length - selEnd(e)));
            }
            return static_cast<LRESULT>(lines[lineOf(lines, static_cast<size_t>(pos))].length);
        }
        // EM_GETLINE: the buffer's first word holds its size; no terminating zero is added.
        size_t li = multiLine(w) ? static_cast<size_t>(wParam) : 0;
        if (li >= lines.size() || !lParam)
            return 0;
        char* buffer = reinterpret_cast<char*>(lParam);
        WORD size;
        // Copied out because the caller's character buffer need not be aligned for a WORD, and
        // read before the text overwrites it.
        std::memcpy(&size, buffer, sizeof size);
        size_t n = std::min<size_t>(size, lines[li].length);
        // A password field answers with no characters.
        if (e.passwordChar)
            n = 0;
        std::memcpy(buffer, e.text.data() + lines[li].start, n);
        return static_cast<LRESULT>(n);
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user
