// The system class "COMBOBOX": a selection field (an edit field for CBS_DROPDOWN, a
// drawn one for CBS_DROPDOWNLIST) with a button that drops a list ("ComboLBox") down
// under it. The combo reports for its list and its field (CBN_ codes).
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <string>

namespace vq::user {

namespace {

const int kEditId = 1001;

struct ComboData : ControlData
{
    HWND edit = nullptr;
    // Null before WM_CREATE and again after WM_DESTROY, so current() and drop() test it first.
    HWND list = nullptr;
    WNDPROC editProc = nullptr; // the edit field's own procedure, under ours
    bool dropped = false;
    bool focused = false;
    // What closeUp restores on cancelling, and compares with to decide whether CBN_SELCHANGE is
    // due; -1 means nothing was selected.
    int selectionAtDrop = -1;
    // The largest height of the list alone, without the field.
    int droppedHeight = 100;
    DWORD listBars = 0;
};

ComboData* comboData(HWND hwnd)
{
    return controlData<ComboData>(hwnd);
}

// The low two bits of the style hold the kind as a number, not as separate flags: CBS_SIMPLE is 1,
// CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. It must be compared for equality, not tested bit by bit.
UINT kind(HWND hwnd)
{
    return static_cast<UINT>(GetWindowLongA(hwnd, GWL_STYLE)) & 3u;
}

int fieldHeight(HWND hwnd)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, controlFont(hwnd));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Eight pixels leave room for the sunken edge and a margin around the text: a 16 pixel font
    // gives a field of 24.
    return tm.tmHeight + 8;
}

RECT buttonRect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -2, -2);
    // As wide as a scroll bar and against the right edge, but never beyond the left edge of a very
    // narrow combo.
    r.left = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

int current(HWND hwnd)
{
    ComboData& c = *comboData(hwnd);
    return c.list ? static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0)) : -1;
}

std::string itemText(HWND hwnd, int index)
{
    ComboData& c = *comboData(hwnd);
    LRESULT n = SendMessageA(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0)
        return std::string();
    // LB_GETTEXT also writes a terminator, so the buffer gets one byte more than the length and is
    // cut back afterwards.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(c.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

// The field shows the selected item.
void showSelection(HWND hwnd)
{
    ComboData& c = *comboData(hwnd);
    int sel = current(hwnd);
    if (c.edit) {
        std::string text = sel >= 0 ? itemText(hwnd, sel) : std::string();
        SetWindowTextA(c.edit, text.c_str());
        if (c.focused || GetFocus() == c.edit)
            SendMessageA(c.edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Programmatic changes pass notify as false, so the parent hears only of changes the user made,
// and then only if the selection really moved.
void select(HWND hwnd, int index, bool notify)
{
    ComboData& c = *comboData(hwnd);
    int before = current(hwnd);
    SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    showSelection(hwnd);
    if (notify && current(hwnd) != before)
        notifyParent(hwnd, CBN_SELCHANGE);
}

void drop(HWND hwnd)
{
    ComboData& c = *comboData(hwnd);
    if (c.dropped || !c.list)
        return;
    // Sent before the list is measured, because parents often fill the list in answer to it. The
    // handler may also destroy the combo, hence the test that follows.
    notifyParent(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd))
        return;
    c.selectionAtDrop = current(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    int itemHeight = static_cast<int>(SendMessageA(c.list, LB_GETITEMHEIGHT, 0, 0));
    int items = static_cast<int>(SendMessageA(c.list, LB_GETCOUNT, 0, 0));
    // The list is as tall as its items, up to droppedHeight. With rows of 16 and a limit of 100, 5
    // items give 82 and 10 items give 100. An empty list is sized as one row, and one row plus
    // border is the least even if the limit is lower.
    int height = std::min(c.droppedHeight, std::max(1, items) * itemHeight + 2);
    height = std::max(height, itemHeight + 2);
    SetWindowPos(c.list, HWND_TOP, r.left, r.bottom, r.right - r.left, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    c.dropped = true;
    // With the capture, clicks outside the list reach it as well, so it can end the drop.
    SetCapture(c.list);
    if (c.selectionAtDrop >= 0)
        SendMessageA(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(c.selectionAtDrop), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Hides the list and either takes the selection or puts back the one from before the drop. Does
// nothing when the list is not down, so callers need not check.
void closeUp(HWND hwnd, bool chosen)
{
    // Holds the window record while the notifications below run parent code that may destroy the
    // combo.
    WindowRef keep = windowRef(hwnd);
    ComboData& c = *comboData(hwnd);
    if (!c.dropped)
        return;
    // Cleared first, because hiding the list and releasing the capture can lead back here; the
    // second call then returns at once.
    c.dropped = false;
    ShowWindow(c.list, SW_HIDE);
    if (GetCapture() == c.list)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    if (chosen) {
        // The field is brought up to date before the parent is told, so a handler that reads the
        // combo's text finds the new choice.
        showSelection(hwnd);
        notifyParent(hwnd, CBN_SELENDOK);
        if (!IsWindow(hwnd))
            return;
        notifyParent(hwnd, CBN_CLOSEUP);
        if (IsWindow(hwnd) && current(hwnd) != c.selectionAtDrop)
            notifyParent(hwnd, CBN_SELCHANGE);
    } else {
        SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.selectionAtDrop), 0);
        notifyParent(hwnd, CBN_SELENDCANCEL);
        if (IsWindow(hwnd))
            notifyParent(hwnd, CBN_CLOSEUP);
    }
}

// Keys that the combo takes whichever of it or its edit field has the focus; answers
// whether the key was the combo's.
bool comboKey(HWND hwnd, WPARAM vk)
{
    ComboData& c = *comboData(hwnd);
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    // F4, Alt+Down and Alt+Up toggle the list, and closing it this way keeps the selection, as
    // Enter does.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (c.dropped)
            closeUp(hwnd, true);
        else
            drop(hwnd);
        return true;
    }
    if (c.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        closeUp(hwnd, vk == VK_RETURN);
        return true;
    }
    int n = static_cast<int>(SendMessageA(c.list, LB_GETCOUNT, 0, 0));
    int sel = current(hwnd);
    int to = sel;
    switch (vk) {
    case VK_UP:
        to = sel - 1;
        break;
    case VK_DOWN:
        to = sel + 1;
        break;
    case VK_PRIOR:
        to = sel - 8;
        break;
    case VK_NEXT:
        to = sel + 8;
        break;
    case VK_HOME:
        // With an edit field, Home and End are left to it for moving the caret; the drawn field
        // uses them to jump in the list.
        if (c.edit)
            return false;
        to = 0;
        break;
    case VK_END:
        if (c.edit)
            return false;
        to = n - 1;
        break;
    default:
        return false;
    }
    // Clamping lets the moves overshoot: with 10 items, page down from 5 aims at 13 and lands on
    // 9, and up from no selection lands on 0. With an empty list the key is still taken but does
    // nothing.
    if (n > 0)
        select(hwnd, std::clamp(to, 0, n - 1), true);
    return true;
}

// Stands in front of the edit field's own procedure, giving the combo the first look at keys and
// passing on the rest.
LRESULT editSubclass(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND combo = GetParent(edit);
    ComboData* c = combo ? comboData(combo) : nullptr;
    if (!c || !c->editProc)
        return DefWindowProcA(edit, msg, wParam, lParam);
    // Copied before comboKey runs, as that can notify a parent which then destroys the combo.
    WNDPROC under = c->editProc;
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && comboKey(combo, wParam))
        return 0;
    // The characters that follow the Enter and Escape keys are swallowed, so the edit field does
    // not act on them.
    if (msg == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE) && IsWindow(combo))
        return 0;
    // While the list is down every key is asked for, so that a dialog does not take Enter or
    // Escape for its default or cancel button.
    if (msg == WM_GETDLGCODE)
        return CallWindowProcA(under, edit, msg, wParam, lParam) | (c->dropped ? DLGC_WANTALLKEYS : 0);
    return CallWindowProcA(under, edit, msg, wParam, lParam);
}

void paintCombo(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    ComboData& c = *comboData(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HBRUSH brush =
        controlBrush(hwnd, dc, c.edit ? WM_CTLCOLOREDIT : (enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC));
    RECT edge = r;
    // BF_ADJUST shrinks edge to the area inside the border, which the fill and the text field are
    // then based on.
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &edge, brush);
    RECT button = buttonRect(hwnd);
    drawScrollArrow(dc, button, true, true, enabled, c.dropped);
    if (!c.edit) {
        HGDIOBJ oldFont = SelectObject(dc, controlFont(hwnd));
        SetBkMode(dc, TRANSPARENT);
        RECT field{edge.left + 1, edge.top + 1, button.left - 1, edge.bottom - 1};
        // The highlight is shown only while the list is up; once it drops, the list shows the
        // selection itself.
        bool focusShown = c.focused && !c.dropped;
        if (focusShown) {
            FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else if (!enabled) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        int sel = current(hwnd);
        if (sel >= 0) {
            std::string text = itemText(hwnd, sel);
            RECT t = field;
            t.left += 2;
            // DT_NOPREFIX draws an ampersand in an item as it is, not as an underline for the next
            // letter.
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (focusShown)
            DrawFocusRect(dc, &field);
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &ps);
}

void layoutChildren(HWND hwnd)
{
    ComboData& c = *comboData(hwnd);
    if (!c.edit)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    RECT button = buttonRect(hwnd);
    // The field starts at 3 and ends one pixel short of the button: with the button at 102 it is
    // 98 wide and ends at 101. The lower bound of 0 guards against a combo too small to hold it.
    MoveWindow(c.edit, 3, 3, std::max(0, button.left - 4), std::max(0, r.bottom - 6), TRUE);
}

} // namespace

// The way for the list to report that it is finished; the combo is checked first, as it may
// already be gone.
void comboListDone(HWND combo, bool chosen)
{
    if (combo && window(combo))
        closeUp(combo, chosen);
}

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Keeps the record alive for the whole message, since many branches notify the parent, whose
    // handler may destroy this window.
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return 0;
    ComboData& c = *comboData(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        // The scroll bars asked of a combo are its list's.
        c.listBars = w->style & (WS_VSCROLL | WS_HSCROLL);
        // Removed before default processing, so the combo itself does not get scroll bars;
        // listBars hands them to the list in WM_CREATE.
        w->style &= ~(WS_VSCROLL | WS_HSCROLL);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if ((w->style & 3u) == 0)
            w->style |= CBS_DROPDOWN;
        if (kind(hwnd) == CBS_SIMPLE)
            w->style = (w->style & ~3u) | CBS_DROPDOWN; // the list drops down here as well
        // The height given is that of the field and its dropped list together.
        int field = fieldHeight(hwnd);
        // A combo created 150 high with a field of 24 leaves 126 for the list. The list is never
        // given less than one field's height.
        c.droppedHeight = std::max(field, cs ? cs->cy - field : 100);
        DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | c.listBars | LBS_NOTIFY |
                          ((w->style & CBS_SORT) ? LBS_SORT : 0);
        c.list = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", listStyle, 0, 0, w->width(),
                                 c.droppedHeight, hwnd, nullptr, nullptr, hwnd);
        if (!c.list)
            return -1;
        if (kind(hwnd) == CBS_DROPDOWN) {
            DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (w->style & WS_DISABLED);
            c.edit =
                CreateWindowExA(0, "EDIT", w->text.c_str(), editStyle, 0, 0, 1, 1, hwnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), nullptr, nullptr);
            if (!c.edit)
                return -1;
            // The edit field's previous procedure is stored so that editSubclass can pass messages
            // on to it.
            c.editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editSubclass)));
        }
        // The height passed is exactly the field's, so WM_WINDOWPOSCHANGING leaves the
        // droppedHeight just worked out alone.
        SetWindowPos(hwnd, nullptr, 0, 0, w->width(), field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        layoutChildren(hwnd);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // A height given to the combo is that of the field and its list: the field keeps
        // its own height and the list takes the rest.
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        int field = fieldHeight(hwnd);
        // A height equal to the field's is taken as the field alone and keeps the list's share.
        // Any other is split: 150 with a field of 24 leaves the field at 24 and gives the list
        // 126.
        if (wp && !(wp->flags & SWP_NOSIZE) && c.list && wp->cy != field) {
            c.droppedHeight = std::max(field, wp->cy - field);
            wp->cy = field;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_DESTROY:
        // The list is a popup, not a child, so it is destroyed here explicitly; the edit field is
        // a child and goes with the combo.
        if (c.list && IsWindow(c.list))
            DestroyWindow(c.list);
        c.list = nullptr;
        return 0;
    case WM_PAINT:
        paintCombo(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased, because paintCombo fills the whole area itself and erasing first
        // would flicker.
        return 1;
    case WM_SIZE:
        layoutChildren(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (c.edit)
            SendMessageA(c.edit, WM_SETFONT, wParam, lParam);
        if (c.list)
            SendMessageA(c.list, WM_SETFONT, wParam, lParam);
        // The new font may change the field's height. Passing that height exactly keeps the list's
        // share unchanged.
        SetWindowPos(hwnd, nullptr, 0, 0, w->width(), fieldHeight(hwnd),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_ENABLE:
        if (c.edit)
            EnableWindow(c.edit, wParam != 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        c.focused = true;
        // The edit field takes the focus at once, and CBN_SETFOCUS is then sent from its
        // EN_SETFOCUS, so the parent does not hear of it twice.
        if (c.edit) {
            SetFocus(c.edit);
            SendMessageA(c.edit, EM_SETSEL, 0, -1);
            return 0;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        notifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wParam);
        // Focus passing to the combo's own edit field does not count as leaving the combo.
        if (c.edit && to == c.edit)
            return 0;
        c.focused = false;
        closeUp(hwnd, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (IsWindow(hwnd))
            notifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    }
    case WM_COMMAND: {
        if (reinterpret_cast<HWND>(lParam) != c.edit || !c.edit)
            return 0;
        switch (HIWORD(wParam)) {
        case EN_CHANGE:
            notifyParent(hwnd, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            notifyParent(hwnd, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS:
            c.focused = true;
            notifyParent(hwnd, CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS: {
            HWND now = GetFocus();
            // Only a move to a window other than the combo itself ends its focus. An open list is
            // then closed as cancelled, as in WM_KILLFOCUS.
            if (now != hwnd) {
                c.focused = false;
                closeUp(hwnd, false);
                if (IsWindow(hwnd))
                    notifyParent(hwnd, CBN_KILLFOCUS);
            }
            break;
        }
        default:
            break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(c.edit ? c.edit : hwnd);
        // Moving the focus runs handlers in other windows, which may have destroyed the combo.
        if (!IsWindow(hwnd))
            return 0;
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT button = buttonRect(hwnd);
        // A drawn field drops the list when clicked anywhere; with an edit field only the button
        // does.
        if (!c.edit || PtInRect(&button, p)) {
            if (c.dropped)
                closeUp(hwnd, true);
            else
                drop(hwnd);
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // An unused system key goes on to default processing, which handles Alt combinations such
        // as those for menus.
        if (!comboKey(hwnd, wParam) && msg == WM_SYSKEYDOWN)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        return 0;
    case WM_CHAR: {
        if (c.edit || static_cast<unsigned char>(wParam) < 0x20)
            return 0;
        char key[2] = {static_cast<char>(wParam), 0};
        // The search begins after the current item and wraps round, so pressing the same letter
        // repeatedly steps through the items that start with it.
        int found = static_cast<int>(SendMessageA(c.list, LB_FINDSTRING, static_cast<WPARAM>(current(hwnd)),
                                                  reinterpret_cast<LPARAM>(key)));
        if (found >= 0)
            select(hwnd, found, true);
        return 0;
    }
    case WM_SETTEXT: {
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        DefWindowProcA(hwnd, msg, wParam, lParam);
        if (c.edit)
            return SetWindowTextA(c.edit, text);
        // A drawn field can only show one of its items.
        int found =
            static_cast<int>(SendMessageA(c.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam));
        if (found < 0)
            return CB_ERR;
        select(hwnd, found, false);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (c.edit)
            return SendMessageA(c.edit, msg, wParam, lParam);
        int sel = current(hwnd);
        std::string text = sel >= 0 ? itemText(hwnd, sel) : std::string();
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        if (!wParam || !lParam)
            return 0;
        // wParam counts the terminator: a buffer of 4 takes 3 characters of a longer item, and the
        // answer is 3.
        size_t n = std::min<size_t>(wParam - 1, text.size());
        text.copy(reinterpret_cast<char*>(lParam), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case CB_ADDSTRING:
        // This and the similar branches below hand the list's answer straight back, which works
        // because LB_ERR and CB_ERR are the same value, -1.
        return SendMessageA(c.list, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return SendMessageA(c.list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return SendMessageA(c.list, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        SendMessageA(c.list, LB_RESETCONTENT, 0, 0);
        if (c.edit)
            SetWindowTextA(c.edit, "");
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return SendMessageA(c.list, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT:
        return SendMessageA(c.list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return SendMessageA(c.list, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA:
        return SendMessageA(c.list, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
        return SendMessageA(c.list, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return SendMessageA(c.list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return SendMessageA(c.list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        int found = static_cast<int>(SendMessageA(c.list, LB_FINDSTRING, wParam, lParam));
        if (found >= 0)
            select(hwnd, found, false);
        return found;
    }
    case CB_SETCURSEL: {
        int count = static_cast<int>(SendMessageA(c.list, LB_GETCOUNT, 0, 0));
        int index = static_cast<int>(wParam);
        // An index out of range, including -1, clears the selection and answers CB_ERR. The parent
        // is not notified.
        select(hwnd, index >= 0 && index < count ? index : -1, false);
        return index >= 0 && index < count ? index : CB_ERR;
    }
    case CB_GETCURSEL:
        return current(hwnd);
    case CB_SHOWDROPDOWN:
        if (wParam)
            drop(hwnd);
        else
            closeUp(hwnd, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c.dropped;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) {
            RECT r;
            GetWindowRect(hwnd, &r);
            // Covers the field and the list at its full allowed height, whether or not it is down:
            // 24 and 126 give 150.
            r.bottom = r.top + (r.bottom - r.top) + c.droppedHeight;
            *reinterpret_cast<RECT*>(lParam) = r;
        }
        return TRUE;
    case CB_LIMITTEXT:
        if (!c.edit)
            return CB_ERR;
        SendMessageA(c.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return c.edit ? SendMessageA(c.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!c.edit)
            return CB_ERR;
        // The casts through short keep -1 as a negative number: a low word of 0 and a high word of
        // 0xFFFF become 0 and -1, which selects all the text.
        SendMessageA(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
        return TRUE;
    case CB_GETITEMHEIGHT:
        return SendMessageA(c.list, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT:
        return SendMessageA(c.list, LB_SETITEMHEIGHT, 0, lParam);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user
