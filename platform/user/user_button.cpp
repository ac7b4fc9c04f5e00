// The system class "BUTTON": push buttons (plain and default), check boxes, radio
// buttons, group boxes and owner-drawn buttons. A button reports a click to its parent
// (BN_CLICKED); automatic check boxes and radio buttons also change their own check.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vq::user {

namespace {

// Per-button state that outlives a message: painting reads check, pushed and focused, while
// mouseDown and spaceDown record which input began a press. pushed is kept apart from them because
// a drag off the button lifts it while the press goes on, and BM_SETSTATE can set it with no press
// at all.
struct ButtonData : ControlData
{
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool mouseDown = false; // the left button went down on it and has not come up
    bool spaceDown = false;
};

const int kBoxSize = 13;

UINT kind(const Window* w)
{
    // The type is a number in the low style bits, not a set of flags, so it has to be masked out
    // and compared whole; flags such as BS_LEFTTEXT and BS_NOTIFY lie outside the mask.
    return w->style & BS_TYPEMASK;
}

bool isPush(UINT k)
{
    return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON;
}

bool isCheck(UINT k)
{
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

bool isRadio(UINT k)
{
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

ButtonData* buttonData(HWND hwnd)
{
    return controlData<ButtonData>(hwnd);
}

std::string textOf(HWND hwnd)
{
    Window* w = window(hwnd);
    return w ? w->text : std::string();
}

// Draws from the outside in. r loses a pixel on each side to the default button's frame, and the
// face, label and focus rectangle are then all laid out from the smaller r.
void drawPush(HWND hwnd, HDC dc, RECT r, const ButtonData& b, UINT k)
{
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (k == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    RECT face = r;
    if (b.pushed) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&face, -1, -1);
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    // The label is placed from r, not from face, which the edge drawing may have shrunk; the
    // one-pixel shift makes the label sink with the button.
    RECT text = r;
    if (b.pushed)
        OffsetRect(&text, 1, 1);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::string label = textOf(hwnd);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (b.focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void drawCheckMark(HDC dc, const RECT& box, HBRUSH ink)
{
    // The system's tick, inside the well with a pixel to spare: seven columns three pixels
    // high, down for three, then up for four.
    int x0 = box.left + 1, y0 = box.top + 3;
    for (int i = 0; i < 7; ++i) {
        // With y0 = 3 the columns start at rows 3, 4, 5, 4, 3, 2, 1. Each is three pixels high, so
        // the tick spans rows 1 to 7 of a 9-pixel well.
        int y = i < 3 ? y0 + i : y0 + 4 - i;
        RECT stroke{x0 + i, y, x0 + i + 1, y + 3};
        FillRect(dc, &stroke, ink);
    }
}

// Fills the disc one pixel row at a time, each as wide as the circle is at that height. A row
// whose half width rounds to 0 gives an empty rectangle and draws nothing.
void fillDisc(HDC dc, int cx, int cy, double radius, HBRUSH brush)
{
    for (int dy = -static_cast<int>(radius); dy <= static_cast<int>(radius); ++dy) {
        // The added 0.5 rounds to the nearest pixel: for radius 5.5 and dy = 5, sqrt(5.25) is
        // about 2.29, so half is 2 and the row is 4 pixels wide. The max keeps a negative value
        // out of the square root.
        int half = static_cast<int>(std::floor(std::sqrt(std::max(0.0, radius * radius - dy * dy)) + 0.5));
        RECT row{cx - half, cy + dy, cx + half, cy + dy + 1};
        FillRect(dc, &row, brush);
    }
}

void drawCheckOrRadio(HWND hwnd, HDC dc, RECT r, const ButtonData& b, UINT k, DWORD style)
{
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    bool leftText = (style & BS_LEFTTEXT) != 0;
    // Centres the box in the height: a button 20 high puts the 13-pixel box 3 pixels down.
    int top = r.top + (r.bottom - r.top - kBoxSize) / 2;
    int left = leftText ? r.right - kBoxSize : r.left;
    RECT box{left, top, left + kBoxSize, top + kBoxSize};
    // The well turns to the face colour while the button is pressed, which is the press feedback
    // here, and also when it is disabled.
    HBRUSH well = GetSysColorBrush(b.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (isRadio(k)) {
        int cx = box.left + kBoxSize / 2, cy = box.top + kBoxSize / 2;
        // The order of the discs makes the ring. The highlight, one pixel down and right, covers
        // the shadow except at the upper left, and the well then covers the middle of both,
        // leaving a dark rim above and a light one below.
        fillDisc(dc, cx, cy, 6, GetSysColorBrush(COLOR_BTNSHADOW));
        fillDisc(dc, cx + 1, cy + 1, 5.5, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        fillDisc(dc, cx, cy, 4.5, well);
        if (b.check == BST_CHECKED)
            fillDisc(dc, cx, cy, 2, ink);
    } else {
        RECT inner = box;
        DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(dc, &inner, well);
        // The indeterminate state shows the same tick as the checked one, but in the shadow
        // colour.
        if (b.check == BST_CHECKED)
            drawCheckMark(dc, inner, ink);
        else if (b.check == BST_INDETERMINATE)
            drawCheckMark(dc, inner, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    RECT text = r;
    if (leftText)
        text.right = box.left - 4;
    else
        text.left = box.right + 4;
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::string label = textOf(hwnd);
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (b.focused && !label.empty()) {
        // DT_CALCRECT draws nothing and sets the rectangle to the label's real extent, so the
        // focus rectangle hugs the text and not the whole button.
        RECT measured = text;
        DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
        int h = measured.bottom - measured.top;
        // The measured height is centred again because the label was drawn with DT_VCENTER. For
        // text from 0 to 20 and h = 13 the focus rectangle runs from 2 to 17.
        RECT focus{text.left - 1, (text.top + text.bottom - h) / 2 - 1, measured.right + 1,
                   (text.top + text.bottom + h) / 2 + 1};
        // A label wider than the button would push the focus rectangle outside it, so it is cut to
        // the client area.
        IntersectRect(&focus, &focus, &r);
        DrawFocusRect(dc, &focus);
    }
}

void drawGroup(HWND hwnd, HDC dc, RECT r, HBRUSH brush)
{
    std::string label = textOf(hwnd);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT frame = r;
    // Lowering the frame by half the text height makes its top line run through the middle of the
    // caption: a height of 16 starts it 8 pixels down.
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (label.empty())
        return;
    RECT text{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
    RECT measured = text;
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    // Filling this gap with the background brush breaks the frame line behind the caption, two
    // pixels wider on each side. It must come after the frame and before the text; the min stops a
    // long caption from wiping out the right corner.
    RECT gap{text.left - 2, text.top, std::min(text.right, measured.right + 2), text.bottom};
    FillRect(dc, &gap, brush);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_LEFT | DT_SINGLELINE);
}

// Leaves all drawing to the parent, describing the state in a DRAWITEMSTRUCT. The structure is on
// the stack, so it is valid only during the WM_DRAWITEM call.
void drawOwner(HWND hwnd, HDC dc, const ButtonData& b)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focused ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    Window* w = window(hwnd);
    ButtonData& b = *buttonData(hwnd);
    UINT k = kind(w);
    RECT r;
    GetClientRect(hwnd, &r);
    // The font is selected before anything is drawn because the drawing functions measure text
    // with it. The old font and background mode are put back before EndPaint gives up the dc.
    HGDIOBJ oldFont = SelectObject(dc, controlFont(hwnd));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (k == BS_OWNERDRAW) {
        drawOwner(hwnd, dc, b);
    } else {
        // Push buttons take the button colours, the others the static ones, as the parent
        // paints them.
        HBRUSH brush = controlBrush(hwnd, dc, isPush(k) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
        FillRect(dc, &r, brush);
        if (isPush(k))
            drawPush(hwnd, dc, r, b, k);
        else if (k == BS_GROUPBOX)
            drawGroup(hwnd, dc, r, brush);
        else
            drawCheckOrRadio(hwnd, dc, r, b, k, w->style);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The single place where check changes, used by clicks, clearGroup and BM_SETCHECK. Kinds that
// hold no check are left alone.
void setCheck(HWND hwnd, UINT check)
{
    Window* w = window(hwnd);
    ButtonData& b = *buttonData(hwnd);
    UINT k = kind(w);
    if (!isCheck(k) && !isRadio(k))
        return;
    // Folds values the button can't hold into checked: 5 becomes BST_CHECKED on every kind, and
    // BST_INDETERMINATE survives on the two three-state kinds alone.
    if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE))
        check = BST_CHECKED;
    if (isRadio(k)) {
        // The checked radio button is the one Tab stops at in its group.
        if (check == BST_CHECKED)
            w->style |= WS_TABSTOP;
        else
            w->style &= ~WS_TABSTOP;
    }
    // The tab stop above is set even when the check stays the same; only the repaint depends on a
    // change.
    if (b.check != check) {
        b.check = check;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void setPushed(HWND hwnd, bool pushed)
{
    ButtonData& b = *buttonData(hwnd);
    // WM_MOUSEMOVE calls this for each move during a press, so an unchanged state must not cause a
    // repaint.
    if (b.pushed == pushed)
        return;
    b.pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The other automatic radio buttons of its group, in the order the controls were made
// (newer siblings lie above older ones): from the sibling that starts the group
// (WS_GROUP) up to the next one that starts a group.
void clearGroup(HWND hwnd)
{
    // For siblings made in the order A (WS_GROUP), B, C, D (WS_GROUP), a click on C walks back
    // through B to A, then forward clearing A and B, skipping C and stopping at D. With no
    // WS_GROUP on the way back, the oldest sibling starts the group.
    HWND first = hwnd;
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND older = GetWindow(first, GW_HWNDNEXT);
        if (!older)
            break;
        first = older;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDPREV)) {
        // The first window usually carries WS_GROUP itself, so it is exempt; otherwise the walk
        // would end at once.
        if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP))
            break;
        Window* o = window(h);
        // The cast comes before the style test because the low style bits mean something else in
        // other window classes: a sibling of another class could match BS_AUTORADIOBUTTON by
        // chance.
        if (h != hwnd && o && dynamic_cast<ButtonData*>(o->control.get()) && kind(o) == BS_AUTORADIOBUTTON)
            setCheck(h, BST_UNCHECKED);
    }
}

// Mouse, space bar, keyboard focus and BM_CLICK all end here. The check changes before the parent
// hears of it, so a BN_CLICKED handler that asks for the state gets the new one. Kinds that aren't
// automatic just notify and leave the check to the parent.
void click(HWND hwnd)
{
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return;
    ButtonData& b = *buttonData(hwnd);
    switch (kind(w)) {
    case BS_AUTOCHECKBOX:
        setCheck(hwnd, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Steps unchecked (0), checked (1), indeterminate (2) and back to 0.
        setCheck(hwnd, (b.check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        setCheck(hwnd, BST_CHECKED);
        // Runs after this button is checked; clearGroup skips hwnd, so its check and tab stop
        // stay.
        clearGroup(hwnd);
        break;
    default:
        break;
    }
    notifyParent(hwnd, BN_CLICKED);
}

// Tells the dialog manager how to treat the button in keyboard handling, such as which push button
// is the default one for Enter and which controls are radio buttons.
LRESULT dialogCode(const Window* w)
{
    UINT k = kind(w);
    if (k == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (k == BS_PUSHBUTTON)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (isRadio(k))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (k == BS_GROUPBOX)
        return DLGC_STATIC;
    return DLGC_BUTTON;
}

} // namespace

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return 0;
    LRESULT result = 0;
    if (fontMessage(hwnd, msg, wParam, lParam, &result))
        return result;
    UINT k = kind(w);
    switch (msg) {
    case WM_CREATE:
        buttonData(hwnd);
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole button
    case WM_NCHITTEST:
        // A group box surrounds other controls, so it lets the mouse through to the windows
        // beneath it.
        if (k == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        return dialogCode(w);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text first; the repaint then shows it. WM_ENABLE
        // needs just the repaint, as the drawing asks IsWindowEnabled each time.
        LRESULT r = msg == WM_SETTEXT ? DefWindowProcA(hwnd, msg, wParam, lParam) : 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message in place of WM_LBUTTONDOWN, so it
    // must start a press too, or every other quick click would be lost.
    case WM_LBUTTONDBLCLK:
        if (k == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        // Moving the focus runs handlers in other windows, and one of them may destroy this
        // button.
        if (!IsWindow(hwnd))
            return 0;
        SetCapture(hwnd);
        buttonData(hwnd)->mouseDown = true;
        setPushed(hwnd, true);
        if (msg == WM_LBUTTONDBLCLK && ((w->style & BS_NOTIFY) || isRadio(k) || k == BS_OWNERDRAW))
            notifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        if (buttonData(hwnd)->mouseDown) {
            RECT r;
            GetClientRect(hwnd, &r);
            // The capture keeps moves coming from outside the button, where coordinates can be
            // negative; the GET_X and GET_Y macros keep the sign. Dragging off lifts the button
            // and dragging back presses it again.
            setPushed(hwnd, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        ButtonData& b = *buttonData(hwnd);
        if (!b.mouseDown)
            return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure;
        // that handler then finds no press to cancel.
        b.mouseDown = false;
        // Read before setPushed clears it. The click needs both the pressed look and a release
        // inside, and comes last because it runs the parent's code.
        bool wasPushed = b.pushed;
        setPushed(hwnd, false);
        ReleaseCapture();
        RECT r;
        GetClientRect(hwnd, &r);
        if (wasPushed && PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. When another one takes it during a press,
        // the press is dropped without a click.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            ButtonData& b = *buttonData(hwnd);
            if (b.mouseDown) {
                b.mouseDown = false;
                setPushed(hwnd, false);
            }
        }
        return 0;
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN; spaceDown lets only the first one press the button. The
        // click waits for the key to come up.
        if (wParam == VK_SPACE && k != BS_GROUPBOX && !buttonData(hwnd)->spaceDown) {
            buttonData(hwnd)->spaceDown = true;
            setPushed(hwnd, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && buttonData(hwnd)->spaceDown) {
            buttonData(hwnd)->spaceDown = false;
            bool wasPushed = buttonData(hwnd)->pushed;
            setPushed(hwnd, false);
            if (wasPushed)
                click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        buttonData(hwnd)->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (w->style & BS_NOTIFY)
            notifyParent(hwnd, BN_SETFOCUS);
        // An automatic radio button reached from the keyboard is chosen at once.
        if (k == BS_AUTORADIOBUTTON && buttonData(hwnd)->check != BST_CHECKED &&
            !(GetKeyState(VK_LBUTTON) & 0x8000))
            click(hwnd);
        return 0;
    case WM_KILLFOCUS: {
        ButtonData& b = *buttonData(hwnd);
        b.focused = false;
        // Forgetting the space bar here means that letting it go after the focus has moved away
        // causes no click.
        b.spaceDown = false;
        if (b.mouseDown && GetCapture() == hwnd)
            ReleaseCapture();
        b.mouseDown = false;
        setPushed(hwnd, false);
        // setPushed repaints only if the button was down, but the focus rectangle has to go in
        // either case.
        InvalidateRect(hwnd, nullptr, FALSE);
        if (w->style & BS_NOTIFY)
            notifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    }
    case BM_GETCHECK:
        return buttonData(hwnd)->check;
    case BM_SETCHECK:
        setCheck(hwnd, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE: {
        ButtonData& b = *buttonData(hwnd);
        // The check fills the low two bits and the flags lie above it: checked with focus is 1 | 8
        // = 9.
        return b.check | (b.pushed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        // Changes the look alone: no press begins and the parent isn't told.
        setPushed(hwnd, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Replaces the button's own low 16 bits and keeps the window styles above them, such as
        // WS_TABSTOP and WS_GROUP. The check is kept as well.
        w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        // Goes straight to click without the pressed look, so the parent has been notified by the
        // time the message returns.
        if (k != BS_GROUPBOX && IsWindowEnabled(hwnd))
            click(hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user

using namespace vq::user;

// TRUE means that the control exists, not that its check changed: a push button ignores
// BM_SETCHECK.
BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // A missing control gives 0, the same as BST_UNCHECKED, so the caller can't tell the two
    // apart.
    return button ? static_cast<UINT>(SendMessageA(button, BM_GETCHECK, 0, 0)) : 0;
}

// Sets each control by its id and doesn't look at WS_GROUP, so the range alone decides what is
// cleared. With first 10, last 12 and check 11, 10 and 12 are cleared and 11 is set; a check
// outside the range clears them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    bool found = false;
    for (int id = first; id <= last; ++id) {
        HWND button = GetDlgItem(dialog, id);
        // Gaps in the id range are allowed; the result is false only if no id in it has a control,
        // which includes first being above last.
        if (!button)
            continue;
        found = true;
        SendMessageA(button, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return found;
}
