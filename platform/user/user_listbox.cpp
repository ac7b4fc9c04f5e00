// The system class "LISTBOX": a column of strings, each with a pointer-sized value, one
// or several of them selected, scrolled by its own vertical bar; and "ComboLBox", the
// same list dropped down under a combo box, which hands the user's choice to the combo.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace vq::user {

namespace {

// One row. `selected` matters only in a list with a multiple-selection style; a single-selection
// list ignores it and goes by `ListData::current`.
struct Item
{
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// Per-window state. Item indexes held here are plain positions in `items`, so code that inserts or
// removes a row must also adjust `current`, `caretIndex` and `top`.
struct ListData : ControlData
{
    std::vector<Item> items;
    int current = -1; // the selection of a single-selection list
    // The row keyboard movement starts from in a multiple list, and in a single one while nothing
    // is selected. Stays 0 when the list is empty.
    int caretIndex = 0;
    // Index of the first row drawn. `setTop` keeps it between 0 and count minus the rows that fit,
    // so the list does not scroll past its end.
    int top = 0;
    // Height set by LB_SETITEMHEIGHT; 0 means the height is taken from the control's font.
    int itemHeight = 0;
    bool hasBar = false; // made with WS_VSCROLL: the bar comes and goes with the need
    bool focused = false;
    // True while a press in a single-selection list is being dragged; only then does WM_MOUSEMOVE
    // change the selection.
    bool mouseDown = false;
    HWND combo = nullptr; // the combo box a dropped-down list belongs to
};

ListData* listData(HWND hwnd)
{
    return controlData<ListData>(hwnd);
}

// Decides which selection model applies. Both styles are treated alike: every click or space
// toggles one item.
bool multiple(const Window* w)
{
    return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

int count(HWND hwnd)
{
    return static_cast<int>(listData(hwnd)->items.size());
}

// Without a set height the font is measured on each call, so a new font takes effect with nothing
// cached to refresh. The result is at least 1 because callers divide by it.
int itemHeight(HWND hwnd)
{
    ListData& l = *listData(hwnd);
    if (l.itemHeight > 0)
        return l.itemHeight;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, controlFont(hwnd));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back in before the DC is released, so the control's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max<int>(1, tm.tmHeight);
}

// Counts whole rows only, and at least one so that paging and scrolling still work in a tiny
// window. A client height of 50 with rows of 16 gives 3.
int visibleCount(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, (r.bottom - r.top) / itemHeight(hwnd));
}

// Orders two strings by lower-cased bytes, looking at no more than the first `n` of each. When one
// is a prefix of the other the shorter sorts first. With n = 2, "Apple" and "ap" compare equal,
// which is how `find` matches prefixes.
int compareNoCase(const std::string& a, const std::string& b, size_t n = std::string::npos)
{
    std::string x = a.substr(0, n), y = b.substr(0, n);
    size_t m = std::min(x.size(), y.size());
    for (size_t i = 0; i < m; ++i) {
        // The cast to unsigned char is needed: `tolower` is undefined for negative values, which
        // bytes above 0x7F would give where char is signed.
        int p = std::tolower(static_cast<unsigned char>(x[i])),
            q = std::tolower(static_cast<unsigned char>(y[i]));
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

// Must be called after a change to the item count, the row height, the window size or `top`, since
// the bar holds its own copy of these.
void updateScrollBar(HWND hwnd)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    if (!l.hasBar)
        return;
    // The range ends at count - 1 and the page is the visible rows, so the furthest thumb position
    // equals the limit in `setTop`. With 10 items and 4 visible: 9 - 4 + 1 = 6, the same as 10 -
    // 4.
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, count(hwnd) - 1),
                  static_cast<UINT>(visibleCount(hwnd)),
                  l.top,
                  0};
    // With this flag a bar that has nothing to scroll is greyed instead of removed.
    if (w->style & LBS_DISABLENOSCROLL)
        si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Callers may pass an out-of-range row, as it is clamped here. With 10 items and 4 visible, asking
// for 9 gives 6. When the row does not change, neither the bar nor the window is touched.
void setTop(HWND hwnd, int top)
{
    ListData& l = *listData(hwnd);
    int last = std::max(0, count(hwnd) - visibleCount(hwnd));
    top = std::clamp(top, 0, last);
    if (top == l.top)
        return;
    l.top = top;
    updateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls by the least that brings the item fully into view. With top 0 and 4 visible, item 6
// gives top 3 and becomes the last whole row.
void showItem(HWND hwnd, int index)
{
    ListData& l = *listData(hwnd);
    if (index < 0)
        return;
    int visible = visibleCount(hwnd);
    if (index < l.top)
        setTop(hwnd, index);
    else if (index >= l.top + visible)
        setTop(hwnd, index - visible + 1);
}

// Selects one item of a single-selection list (or clears with -1); answers whether the
// selection changed.
bool selectOnly(HWND hwnd, int index)
{
    // Sends no notification, so a program's own LB_SETCURSEL stays silent; `userSelect` notifies
    // on a true result. An index past the end clears the selection.
    ListData& l = *listData(hwnd);
    if (index < -1 || index >= count(hwnd))
        index = -1;
    // The caret follows even when the selection turns out unchanged, and stays where it was when
    // the selection is cleared.
    if (index >= 0)
        l.caretIndex = index;
    if (index == l.current)
        return false;
    l.current = index;
    showItem(hwnd, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Parents hear from the list only if it has LBS_NOTIFY, except for LBN_ERRSPACE, which goes out
// regardless.
void notify(HWND hwnd, int code)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    if (l.combo)
        return; // the combo box reports for its list
    if ((w->style & LBS_NOTIFY) || code == LBN_ERRSPACE)
        notifyParent(hwnd, code);
}

// Index -1 appends and an index equal to the count is also accepted; anything else outside the
// list gives LB_ERR and changes nothing. Returns the row where the item landed.
int insertAt(HWND hwnd, int index, const char* text)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    Item item;
    item.text = text ? text : "";
    if (index < 0 || index > count(hwnd)) {
        if (index != -1)
            return LB_ERR;
        index = count(hwnd);
    }
    l.items.insert(l.items.begin() + index, item);
    // Keeps the selection on the same item: with item 2 selected, an insertion at 1 or at 2 moves
    // it to 3.
    if (!multiple(w) && l.current >= index)
        ++l.current;
    if (l.caretIndex > index)
        ++l.caretIndex;
    updateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

int addSorted(HWND hwnd, const char* text)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    // The sort style may sit on the list itself or, for a dropped-down list, on its combo box.
    // Without either, the string goes to the end.
    if (!(w->style & LBS_SORT) && !(l.combo && (GetWindowLongA(l.combo, GWL_STYLE) & CBS_SORT)))
        return insertAt(hwnd, -1, text);
    std::string t = text ? text : "";
    int index = 0;
    // Stops at the first item greater than the new one, so equal strings keep their order of
    // arrival: adding "bob" to "apple", "Bob", "cat" puts it at 2.
    while (index < count(hwnd) && compareNoCase(l.items[static_cast<size_t>(index)].text, t) <= 0)
        ++index;
    return insertAt(hwnd, index, text);
}

// Returns the number of items left, or LB_ERR for a bad index.
int removeAt(HWND hwnd, int index)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    if (index < 0 || index >= count(hwnd))
        return LB_ERR;
    l.items.erase(l.items.begin() + index);
    if (!multiple(w)) {
        // Removing the selected item leaves nothing selected; removing one above it shifts the
        // index down so the same item stays selected. No LBN_SELCHANGE is sent.
        if (l.current == index)
            l.current = -1;
        else if (l.current > index)
            --l.current;
    }
    if (l.caretIndex >= count(hwnd))
        l.caretIndex = std::max(0, count(hwnd) - 1);
    // A shorter list may no longer fill the window from the old `top`, so it is pulled back before
    // the bar is updated from it.
    int last = std::max(0, count(hwnd) - visibleCount(hwnd));
    l.top = std::min(l.top, last);
    updateScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return count(hwnd);
}

// Finds from the item after `start` round to it, by prefix or whole text, without regard to case.
int find(HWND hwnd, int start, const char* text, bool exact)
{
    ListData& l = *listData(hwnd);
    int n = count(hwnd);
    if (!text || n == 0)
        return LB_ERR;
    std::string t = text;
    // An invalid start counts as -1, which makes the search begin at item 0.
    if (start < -1 || start >= n)
        start = -1;
    for (int k = 1; k <= n; ++k) {
        // Wraps at the end and tests the start item last. With 4 items and start 2 the order is 3,
        // 0, 1, 2.
        int i = (start + k) % n;
        const std::string& s = l.items[static_cast<size_t>(i)].text;
        if (exact ? compareNoCase(s, t) == 0 : compareNoCase(s, t, t.size()) == 0)
            return i;
    }
    return LB_ERR;
}

// A point above the window gives the row before `top` and one below gives a row past the visible
// ones, so a drag outside scrolls through `showItem`. Below the last item the answer is the last
// item. An empty list can give -1 or 0, which `userSelect` and `toggle` reject by range.
int indexAt(HWND hwnd, POINT p)
{
    ListData& l = *listData(hwnd);
    if (p.y < 0)
        return l.top > 0 ? l.top - 1 : 0;
    int i = l.top + p.y / itemHeight(hwnd);
    return std::min(i, count(hwnd) - 1);
}

void paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    // A dropped-down list takes its colours and font from the combo box.
    HWND colourFrom = l.combo ? l.combo : hwnd;
    HBRUSH brush = controlBrush(colourFrom, dc, WM_CTLCOLORLISTBOX);
    RECT cr;
    GetClientRect(hwnd, &cr);
    // The whole client area is filled here because WM_ERASEBKGND is answered without drawing.
    FillRect(dc, &cr, brush);
    HGDIOBJ oldFont = SelectObject(dc, controlFont(colourFrom));
    SetBkMode(dc, TRANSPARENT);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // Read after `controlBrush`, since a handler of the colour message may set the text colour in
    // this DC, and before the loop, which overwrites it for selected rows.
    COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    int h = itemHeight(hwnd);
    for (int i = l.top; i < count(hwnd); ++i) {
        int y = (i - l.top) * h;
        // Tests the top edge of the row, so a partly visible last row is still drawn.
        if (y >= cr.bottom)
            break;
        RECT row{0, y, cr.right, y + h};
        bool selected = multiple(w) ? l.items[static_cast<size_t>(i)].selected : i == l.current;
        if (selected) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, ink);
        }
        RECT text = row;
        text.left += 2;
        const std::string& s = l.items[static_cast<size_t>(i)].text;
        // DT_NOPREFIX makes an ampersand in an item appear as itself rather than underline the
        // next letter.
        UINT format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
        if (w->style & LBS_USETABSTOPS)
            format |= DT_EXPANDTABS;
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text, format);
        if (l.focused && i == l.caretIndex && !l.combo)
            DrawFocusRect(dc, &row);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The user moved to an item: single lists select it, multiple ones move the caret.
void userSelect(HWND hwnd, int index)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    if (index < 0 || index >= count(hwnd) || (w->style & LBS_NOSEL))
        return;
    if (multiple(w)) {
        l.caretIndex = index;
        showItem(hwnd, index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    // Dragging or hovering within one row does not repeat LBN_SELCHANGE, because `selectOnly`
    // answers false for the row already selected.
    if (selectOnly(hwnd, index))
        notify(hwnd, LBN_SELCHANGE);
}

void toggle(HWND hwnd, int index)
{
    ListData& l = *listData(hwnd);
    if (index < 0 || index >= count(hwnd))
        return;
    l.items[static_cast<size_t>(index)].selected = !l.items[static_cast<size_t>(index)].selected;
    l.caretIndex = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, LBN_SELCHANGE);
}

void listKeyDown(HWND hwnd, WPARAM vk)
{
    Window* w = window(hwnd);
    ListData& l = *listData(hwnd);
    int n = count(hwnd);
    // Besides having nowhere to go, an empty list would give `std::clamp` an upper bound of -1,
    // below its lower one, which is undefined.
    if (n == 0)
        return;
    int from = multiple(w) ? l.caretIndex : (l.current < 0 ? l.caretIndex : l.current);
    int page = visibleCount(hwnd);
    int to = from;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        to = from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        // With nothing selected in a single list, the first press selects the caret row itself
        // instead of skipping it.
        to = l.current < 0 && !multiple(w) ? from : from + 1;
        break;
    case VK_PRIOR:
        // Paging keeps one row in common: from row 10 with 4 visible it goes to 7. The clamp at
        // the end handles overshoot at both ends.
        to = from - page + 1;
        break;
    case VK_NEXT:
        to = from + page - 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_SPACE:
        if (multiple(w))
            toggle(hwnd, l.caretIndex);
        return;
    default:
        return;
    }
    userSelect(hwnd, std::clamp(to, 0, n - 1));
}

} // namespace

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Held for the whole call, because notifications and focus changes run other window procedures
    // in the middle of it.
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return 0;
    LRESULT result = 0;
    // Font messages are handled first. A new font can change the row height and so the number of
    // visible rows, hence the bar update.
    if (fontMessage(hwnd, msg, wParam, lParam, &result)) {
        if (msg == WM_SETFONT)
            updateScrollBar(hwnd);
        return result;
    }
    ListData& l = *listData(hwnd);
    int n = count(hwnd);
    // The cast to int turns a wParam of -1 into a negative index, so it is refused. `n` is the
    // count at entry, so use this before the handler changes the items.
    auto at = [n](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < n; };
    switch (msg) {
    case WM_CREATE:
        l.hasBar = (w->style & WS_VSCROLL) != 0;
        if (l.hasBar && !(w->style & LBS_DISABLENOSCROLL)) {
            // `hasBar` must be recorded before the style bit is cleared, as it is what later lets
            // `updateScrollBar` bring the bar back. SWP_FRAMECHANGED makes the frame be
            // recalculated.
            w->style &= ~WS_VSCROLL; // an empty list shows no bar
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        updateScrollBar(hwnd);
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        setTop(hwnd, l.top);
        // Needed even if `setTop` did nothing: the page size changes with the height while `top`
        // may not.
        updateScrollBar(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        l.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        l.focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (!l.combo) {
            SetFocus(hwnd);
            // A focus handler may destroy the window, and the list's state must not be used after
            // that.
            if (!IsWindow(hwnd))
                return 0;
        }
        int i = indexAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (multiple(w)) {
            toggle(hwnd, i);
            return 0;
        }
        // Set before the first selection so that moves after the press extend it as a drag; the
        // capture keeps them coming when the pointer leaves the window.
        l.mouseDown = true;
        SetCapture(hwnd);
        userSelect(hwnd, i);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (l.mouseDown)
            userSelect(hwnd, indexAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    case WM_LBUTTONUP:
        if (l.mouseDown) {
            l.mouseDown = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. If it is another one, the button release will
        // not arrive here, so the drag ends now.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            l.mouseDown = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        notify(hwnd, LBN_DBLCLK);
        return 0;
    case WM_KEYDOWN:
        listKeyDown(hwnd, wParam);
        return 0;
    case WM_CHAR: {
        char c = static_cast<char>(wParam);
        // Control characters are ignored, and in a multiple list so is the space, which WM_KEYDOWN
        // has already used to toggle.
        if (static_cast<unsigned char>(c) < 0x20 || (multiple(w) && c == ' '))
            return 0;
        int from = l.current < 0 ? l.caretIndex : l.current;
        // Searching from the item after the current one makes repeated presses of a letter step
        // through the items that begin with it.
        int found = find(hwnd, from, std::string(1, c).c_str(), false);
        if (found != LB_ERR)
            userSelect(hwnd, found);
        return 0;
    }
    case WM_VSCROLL: {
        int visible = visibleCount(hwnd);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            setTop(hwnd, l.top - 1);
            break;
        case SB_LINEDOWN:
            setTop(hwnd, l.top + 1);
            break;
        case SB_PAGEUP:
            // Moves one row less than a page so that a row of context remains, but at least one
            // row. With 4 visible, top 10 goes to 7.
            setTop(hwnd, l.top - std::max(1, visible - 1));
            break;
        case SB_PAGEDOWN:
            setTop(hwnd, l.top + std::max(1, visible - 1));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            // The position is asked for rather than read from wParam, whose high word holds only
            // 16 bits.
            GetScrollInfo(hwnd, SB_VERT, &si);
            setTop(hwnd, si.nTrackPos);
            break;
        }
        case SB_TOP:
            setTop(hwnd, 0);
            break;
        case SB_BOTTOM:
            setTop(hwnd, n);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One wheel notch is WHEEL_DELTA, so it scrolls three rows; a positive delta moves towards
        // the start.
        setTop(hwnd, l.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case LB_ADDSTRING:
        return addSorted(hwnd, reinterpret_cast<const char*>(lParam));
    case LB_INSERTSTRING:
        return insertAt(hwnd, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
        return removeAt(hwnd, static_cast<int>(wParam));
    case LB_RESETCONTENT:
        l.items.clear();
        l.current = -1;
        l.caretIndex = 0;
        l.top = 0;
        updateScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT:
        return n;
    case LB_GETTEXT:
        if (!at(wParam) || !lParam)
            return LB_ERR;
        // The caller's buffer must have room for the length given by LB_GETTEXTLEN plus the
        // terminating zero. The value returned leaves out that zero.
        std::strcpy(reinterpret_cast<char*>(lParam), l.items[wParam].text.c_str());
        return static_cast<LRESULT>(l.items[wParam].text.size());
    case LB_GETTEXTLEN:
        return at(wParam) ? static_cast<LRESULT>(l.items[wParam].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
        return at(wParam) ? static_cast<LRESULT>(l.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!at(wParam))
            return LB_ERR;
        l.items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_SETCURSEL:
        if (multiple(w))
            return LB_ERR;
        selectOnly(hwnd, static_cast<int>(wParam));
        // Clearing with -1 also answers LB_ERR, although the selection was cleared.
        return l.current < 0 ? LB_ERR : l.current;
    case LB_GETCURSEL:
        // A multiple list answers with the caret row, whether or not that row is selected.
        if (multiple(w))
            return n ? l.caretIndex : LB_ERR;
        return l.current;
    case LB_SETSEL: {
        if (!multiple(w))
            return LB_ERR;
        int i = static_cast<int>(lParam);
        // -1 selects or clears all items at once and leaves the caret alone; a single index also
        // moves the caret there.
        if (i == -1) {
            for (Item& it : l.items)
                it.selected = wParam != 0;
        } else if (i >= 0 && i < n) {
            l.items[static_cast<size_t>(i)].selected = wParam != 0;
            l.caretIndex = i;
        } else {
            return LB_ERR;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL:
        if (!at(wParam))
            return LB_ERR;
        return multiple(w) ? l.items[wParam].selected : static_cast<int>(wParam) == l.current;
    case LB_GETSELCOUNT:
        if (!multiple(w))
            return LB_ERR;
        return std::count_if(l.items.begin(), l.items.end(), [](const Item& it) { return it.selected; });
    case LB_GETSELITEMS: {
        if (!multiple(w))
            return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int got = 0;
        // Writes selected indexes in ascending order, at most wParam of them, and returns how many
        // were written; a null buffer gives 0.
        for (int i = 0; i < n && got < static_cast<int>(wParam) && out; ++i)
            if (l.items[static_cast<size_t>(i)].selected)
                out[got++] = i;
        return got;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return find(hwnd, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam),
                    msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = find(hwnd, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
        if (i != LB_ERR && !multiple(w))
            selectOnly(hwnd, i);
        return i;
    }
    case LB_GETTOPINDEX:
        return l.top;
    case LB_SETTOPINDEX:
        // An empty list accepts any index, and `setTop` then clamps it to 0.
        if (n && !at(wParam))
            return LB_ERR;
        setTop(hwnd, static_cast<int>(wParam));
        return 0;
    case LB_GETCARETINDEX:
        return l.caretIndex;
    case LB_SETCARETINDEX:
        if (!at(wParam))
            return LB_ERR;
        l.caretIndex = static_cast<int>(wParam);
        showItem(hwnd, l.caretIndex);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case LB_GETITEMHEIGHT:
        return itemHeight(hwnd);
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        // From now on this replaces the font's height in `itemHeight`.
        l.itemHeight = LOWORD(lParam);
        updateScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETITEMRECT: {
        if (!at(wParam) || !lParam)
            return LB_ERR;
        RECT cr;
        GetClientRect(hwnd, &cr);
        // Relative to the client area, so a row scrolled off the top has a negative y: item 1 with
        // top 3 and rows of 16 starts at -32.
        int y = (static_cast<int>(wParam) - l.top) * itemHeight(hwnd);
        *reinterpret_cast<RECT*>(lParam) = RECT{0, y, cr.right, y + itemHeight(hwnd)};
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT cr;
        GetClientRect(hwnd, &cr);
        int i = n ? std::clamp(l.top + p.y / itemHeight(hwnd), 0, n - 1) : 0;
        // The low word is the nearest item, the high word 0 if the point is inside the client area
        // and 1 if not. With top 5 and rows of 16, y = 40 gives item 7. An empty list gives item 0
        // with the high word 1.
        return MAKELONG(i, PtInRect(&cr, p) && n ? 0 : 1);
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The dropped-down list of a combo box: the pointer chooses by hovering, a release on it
// confirms, a press outside it cancels.
LRESULT comboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    ListData& l = *listData(hwnd);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // The combo box passes its own handle as the creation parameter. It is stored before the
        // list's own handling of WM_CREATE runs.
        l.combo = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
        return listBoxProc(hwnd, msg, wParam, lParam);
    }
    case WM_MOUSEACTIVATE:
        // Keeps a click on the list from activating its window and taking activation from the one
        // in use.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT cr;
        GetClientRect(hwnd, &cr);
        // Outside the client area the last hovered item stays selected. `selectOnly` is called
        // directly, as the combo box learns of the choice only through `comboListDone`.
        if (PtInRect(&cr, p))
            selectOnly(hwnd, indexAt(hwnd, p));
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT cr;
        GetClientRect(hwnd, &cr);
        bool inside = PtInRect(&cr, p) != FALSE;
        if (inside) {
            // A press inside does nothing yet; the release selects the row under the pointer
            // first, then tells the combo box, so the list already holds the final choice. A
            // release outside leaves the list open.
            if (msg == WM_LBUTTONUP) {
                selectOnly(hwnd, indexAt(hwnd, p));
                comboListDone(l.combo, true);
            }
            return 0;
        }
        if (msg == WM_LBUTTONDOWN)
            comboListDone(l.combo, false);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window counts as cancelling, but only while the list is
        // visible; once hidden, it reports nothing more.
        if (reinterpret_cast<HWND>(lParam) != hwnd && IsWindowVisible(hwnd))
            comboListDone(l.combo, false);
        return 0;
    default:
        return listBoxProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user
