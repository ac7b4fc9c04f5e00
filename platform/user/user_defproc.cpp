// The default window procedure: what Windows does with a message the window leaves alone.
#include "platform/gdi/gdi.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstring>

namespace vq::user {

// Supplies the default behaviour for window messages, together with the frame geometry it relies
// on. nonClientLayout divides a window into frame, caption, buttons, menu bar and scroll bars;
// hitTest turns a screen point into one of those parts. DefWindowProcA then passes a press on a
// part on as WM_SYSCOMMAND, whose own case closes, resizes, scrolls or opens menus. Going back
// through messages at each stage lets a window intercept any step. Several cases hand a message to
// the parent or the top-level window instead.
NonClientLayout nonClientLayout(const Window* w)
{
    NonClientLayout nc;
    // The whole layout is in window coordinates, with 0,0 at the window's top-left corner. From
    // here r shrinks as each part takes its share, so the order of the steps fixes where the parts
    // lie.
    RECT r{0, 0, w->width(), w->height()};
    if (w->exStyle & WS_EX_CLIENTEDGE)
        InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    // The styles are tried from the thickest frame down and only the first match counts, so a
    // sizing window that also has WS_BORDER gets just the sizing frame.
    if (w->style & WS_THICKFRAME)
        nc.border = GetSystemMetrics(SM_CXFRAME);
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        nc.border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (w->style & WS_BORDER)
        nc.border = GetSystemMetrics(SM_CXBORDER);
    InflateRect(&r, -nc.border, -nc.border);
    nc.frame = r;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; testing for
    // a nonzero result would give a caption to a window with a plain border.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int ch = (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                                 : GetSystemMetrics(SM_CYCAPTION);
        nc.caption = RECT{r.left, r.top, r.right, r.top + ch};
        // Buttons are squares with a two-pixel margin above and below. With r.right at 300 and a
        // caption 20 high, bs is 16: close spans 282 to 298, maximise 264 to 280 and minimise 248
        // to 264.
        int bs = ch - 4;
        if (w->style & WS_SYSMENU) {
            nc.sysMenu = RECT{r.left + 2, r.top + 2, r.left + 2 + bs, r.top + 2 + bs};
            nc.closeBox = RECT{r.right - 2 - bs, r.top + 2, r.right - 2, r.top + 2 + bs};
            // Either style makes room for both boxes, so a window with just one of them still has
            // two hit areas.
            if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
                nc.maxBox = RECT{nc.closeBox.left - 2 - bs, r.top + 2, nc.closeBox.left - 2, r.top + 2 + bs};
                nc.minBox = RECT{nc.maxBox.left - bs, r.top + 2, nc.maxBox.left, r.top + 2 + bs};
            }
        }
        r.top += ch;
    }
    if (hasMenuBar(w)) {
        int mh = menuBarHeight(w);
        nc.menuBar = RECT{r.left, r.top, r.right, r.top + mh};
        r.top += mh;
    }
    // When both bars are present each stops short of the other, leaving the corner square that
    // hitTest reports as HTGROWBOX.
    if (w->style & WS_VSCROLL) {
        nc.vscroll = RECT{r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
        if (w->style & WS_HSCROLL)
            nc.vscroll.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    if (w->style & WS_HSCROLL) {
        nc.hscroll = RECT{r.left, r.bottom - GetSystemMetrics(SM_CYHSCROLL), r.right, r.bottom};
        if (w->style & WS_VSCROLL)
            nc.hscroll.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    return nc;
}

namespace {

// The part of a caption under the point (window coordinates): its buttons, else the caption.
int captionHit(const NonClientLayout& nc, POINT p)
{
    // The buttons lie inside the caption, so they must be tried before it.
    if (PtInRect(&nc.closeBox, p))
        return HTCLOSE;
    if (PtInRect(&nc.maxBox, p))
        return HTMAXBUTTON;
    if (PtInRect(&nc.minBox, p))
        return HTMINBUTTON;
    return HTCAPTION;
}

int hitTest(Window* w, POINT screen)
{
    // Everything below is compared in window coordinates, so the screen point is shifted by the
    // window's origin first.
    POINT wo = windowOrigin(w);
    POINT p{screen.x - wo.x, screen.y - wo.y};
    RECT all{0, 0, w->width(), w->height()};
    if (!PtInRect(&all, p))
        return HTNOWHERE;
    // The bar a minimised window leaves is its caption, buttons included.
    if (w->minimized())
        return captionHit(nonClientLayout(w), p);
    POINT co = clientOrigin(w);
    RECT client{co.x - wo.x, co.y - wo.y, co.x - wo.x + (w->client.right - w->client.left),
                co.y - wo.y + (w->client.bottom - w->client.top)};
    // The client area comes from the window's stored rectangle rather than from the layout, and is
    // tested before the layout is computed.
    if (PtInRect(&client, p))
        return HTCLIENT;
    NonClientLayout nc = nonClientLayout(w);
    if (!PtInRect(&nc.frame, p)) {
        // Without a sizing frame, or when maximised, the border cannot be dragged and has no
        // direction.
        if (!(w->style & WS_THICKFRAME) || w->maximized())
            return HTBORDER;
        // Corners reach one caption height along each side, which makes them easier to grab than
        // the frame's thickness alone. If that height is 20, a point on the left edge at y 12 is
        // HTTOPLEFT and one at y 50 is HTLEFT, provided the window is tall enough.
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = p.x < nc.frame.left, right = p.x >= nc.frame.right;
        bool topEdge = p.y < nc.frame.top, bottom = p.y >= nc.frame.bottom;
        bool nearLeft = p.x < corner, nearRight = p.x >= w->width() - corner;
        bool nearTop = p.y < corner, nearBottom = p.y >= w->height() - corner;
        // Corners must be tested before the plain edges, since a corner point also satisfies an
        // edge test.
        if ((topEdge && nearLeft) || (left && nearTop))
            return HTTOPLEFT;
        if ((topEdge && nearRight) || (right && nearTop))
            return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom))
            return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom))
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (topEdge)
            return HTTOP;
        return HTBOTTOM;
    }
    if (PtInRect(&nc.caption, p)) {
        if (PtInRect(&nc.sysMenu, p))
            return HTSYSMENU;
        return captionHit(nc, p);
    }
    if (PtInRect(&nc.menuBar, p))
        return HTMENU;
    if (PtInRect(&nc.vscroll, p))
        return HTVSCROLL;
    if (PtInRect(&nc.hscroll, p))
        return HTHSCROLL;
    // The square between the two scroll bars: below the vertical one and right of the horizontal
    // one.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL) && p.y >= nc.vscroll.bottom &&
        p.x >= nc.hscroll.right)
        return HTGROWBOX;
    return HTBORDER;
}

// Null when no top-level window is found.
HWND rootOf(Window* w)
{
    Window* t = topLevelOf(w);
    return t ? t->handle : nullptr;
}

HCURSOR cursorForHit(int hit)
{
    // Opposite edges and opposite corners share a cursor, because they resize along the same line.
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return LoadCursorA(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return LoadCursorA(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return LoadCursorA(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return LoadCursorA(nullptr, IDC_SIZENESW);
    default:
        return LoadCursorA(nullptr, IDC_ARROW);
    }
}

// Whether the screen point lies on a title of the window's menu bar.
bool onBarTitle(Window* w, POINT screen)
{
    HMENU bar = w->menu;
    // A window without a menu gives a count of 0, so the loop does not run. GetMenuItemRect
    // reports screen coordinates, which is why the point is not converted.
    for (int i = 0, n = bar ? GetMenuItemCount(bar) : 0; i < n; ++i) {
        RECT r{};
        if (GetMenuItemRect(w->handle, bar, static_cast<UINT>(i), &r) && PtInRect(&r, screen))
            return true;
    }
    return false;
}

} // namespace

} // namespace vq::user

using namespace vq::user;

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Holds a reference for the whole call, because many cases send messages whose handlers may
    // destroy the window, and w is still read afterwards.
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // A name that is really a resource number is not a pointer to text and must not be read as
        // one. Returning TRUE lets creation go on.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        // With wParam set, lParam points to a larger structure and its first rectangle is
        // converted; otherwise it is a single rectangle. Either way the window rectangle is
        // replaced in place by the client rectangle.
        if (wParam) {
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            p->rgrc[0] = nonClientToClient(w, p->rgrc[0]);
        } else if (lParam) {
            auto* r = reinterpret_cast<RECT*>(lParam);
            *r = nonClientToClient(w, *r);
        }
        return 0;
    case WM_NCHITTEST:
        return hitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        drawNonClient(w);
        return 0;
    case WM_NCACTIVATE:
        // The state is stored before drawing, so that the frame is painted with the new value.
        w->ncActive = wParam != 0;
        drawNonClient(w);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing to draw, the invalid area has to be cleared, or WM_PAINT would keep
        // coming back. BeginPaint does that; validateAll covers the case where it fails.
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        else
            validateAll(w);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
        HBRUSH brush = realBrush(w->cls->background);
        // Returning 0 reports that the background was not erased, as when the class has no brush.
        if (!brush || !wParam)
            return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        return 1;
    }
    case WM_SETTEXT:
        // A null pointer sets an empty text. The caption is redrawn only if there is one, and the
        // list of top-level windows is published again only for windows that are not children.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            drawNonClient(w);
        if (!w->isChild())
            publishTopLevelWindows();
        return TRUE;
    case WM_GETTEXT: {
        if (!wParam || !lParam)
            return 0;
        // wParam is the buffer size including the terminator: with 5 and the text "Window", four
        // characters and a zero are written and 4 is returned. The check for 0 above keeps wParam
        // - 1 from wrapping round.
        size_t n = std::min<size_t>(wParam - 1, w->text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits carry a hit code or sizing edge alongside the command, so they are
        // masked off before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sends WM_CLOSE rather than destroying the window directly, so the window can ask the
            // user or refuse.
            send(w, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case SC_KEYMENU:
            // The character typed with Alt arrives in lParam: a space asks for the system menu,
            // and 0 means that Alt or F10 was tapped alone.
            runMenuLoop(w, lParam == ' ', static_cast<int>(lParam));
            return 0;
        case SC_MOUSEMENU:
            runMenuLoop(w, (wParam & 0x000F) == HTSYSMENU, 0);
            return 0;
        case SC_SIZE:
            // A top-level window's frame is the desktop's to drag (the display hands it
            // over), but its size box is a control of its own: that one is followed here.
            beginSizeTrack(w, static_cast<int>(wParam & 0x000F),
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case SC_MOVE:
            // A top-level window's move is the desktop's (the display hands it over); the
            // keyboard's move from the system menu is not followed.
            if (w->isChild() && (wParam & 0x000F) == HTCAPTION)
                beginMoveTrack(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case SC_VSCROLL:
        case SC_HSCROLL:
            beginScrollTrack(w, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                             POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        default:
            return 0;
        }
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimised, and then it does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        // The parent is asked first and a nonzero answer from it is final. Since each parent's
        // default does the same, the question climbs to the top-level window.
        if (w->isChild() && w->parent) {
            LRESULT r = SendMessageA(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        // A parent that returns TRUE has set the cursor itself, and the child must not replace it.
        if (w->isChild() && w->parent && SendMessageA(w->parent->handle, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // The cast keeps the sign: HTERROR is negative and would not match as an unsigned word.
        int hit = static_cast<short>(LOWORD(lParam));
        // HTERROR comes with the mouse message in the high word; only a button press beeps, not a
        // mere movement.
        if (hit == HTERROR) {
            UINT mouse = HIWORD(lParam);
            if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
                MessageBeep(0);
            return FALSE;
        }
        if (hit == HTCLIENT) {
            // A class without a cursor leaves the current one alone and returns FALSE.
            if (w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(cursorForHit(hit));
        return TRUE;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // Size limits apply only when the size is changing, the window is in its normal state, and
        // it either has a sizing frame or is neither popup nor child. A requested width of 50 with
        // a minimum of 112 becomes 112.
        if (wp && !(wp->flags & SWP_NOSIZE) && !w->minimized() && !w->maximized() &&
            ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD)))) {
            MINMAXINFO mmi;
            getMinMax(w, &mmi);
            wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
            wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp)
            return 0;
        // Flag 0x0800 suppresses WM_MOVE and 0x1000 suppresses WM_SIZE. A window that handles
        // WM_WINDOWPOSCHANGED without calling this procedure gets neither message from here.
        if (!(wp->flags & 0x0800))
            send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        // The WM_MOVE handler may have destroyed the window, so dead is checked before the size is
        // sent.
        if (!(wp->flags & 0x1000) && !w->dead) {
            WPARAM kind = w->minimized() ? SIZE_MINIMIZED : w->maximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            send(w, WM_SIZE, kind,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is held. The close command goes to the top-level window, so
        // Alt+F4 in a child closes the whole window.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageA(rootOf(w), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        if ((wParam == VK_MENU || wParam == VK_F10) && state().altTapped) {
            // Cleared before sending, because the command runs the menu loop and a later key
            // release must not open the menu again.
            state().altTapped = false;
            SendMessageA(rootOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt+Enter restores a minimised window; this has to come before the menu case, which
        // would otherwise take the character.
        if (wParam == VK_RETURN && w->minimized()) {
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            return 0;
        }
        if (lParam & (1 << 29))
            SendMessageA(rootOf(w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
        // A child passes these to its parent, so they climb until some window handles them or a
        // top-level window answers 0.
        if (w->isChild() && w->parent)
            return SendMessageA(w->parent->handle, msg, msg == WM_CONTEXTMENU ? wParam : wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_RBUTTONUP carries client coordinates while WM_CONTEXTMENU expects screen ones. The
        // WM_NCRBUTTONUP case needs no conversion, as its position is already on the screen.
        ClientToScreen(hwnd, &p);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_NCLBUTTONDOWN:
        switch (static_cast<int>(wParam)) {
        case HTCAPTION:
            if (w->isChild()) {
                // Raises the child above its siblings without moving or resizing it, before the
                // drag begins.
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            } else {
                SetActiveWindow(hwnd);
            }
            return 0;
        case HTSYSMENU:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
            return 0;
        case HTMENU:
            // The bar's empty part right of its titles opens nothing, as on the system the
            // reader was written for; the keyboard's way in opens the first title.
            if (onBarTitle(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            return 0;
        case HTCLOSE:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            return 0;
        case HTMINBUTTON:
            // A minimised window's button there restores it.
            SendMessageA(hwnd, WM_SYSCOMMAND, w->minimized() ? SC_RESTORE : SC_MINIMIZE, lParam);
            return 0;
        case HTMAXBUTTON:
            // The same button toggles: a maximised window is restored, any other is maximised.
            SendMessageA(hwnd, WM_SYSCOMMAND, w->maximized() ? SC_RESTORE : SC_MAXIMIZE, lParam);
            return 0;
        case HTVSCROLL:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam);
            return 0;
        case HTHSCROLL:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam);
            return 0;
        default:
            // A child window's frame sizes it from the edge taken.
            if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && w->isChild()) {
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                // Hit codes and sizing edges run in the same order, so an offset converts them:
                // HTLEFT 10 becomes WMSZ_LEFT 1, and HTBOTTOMRIGHT 17 becomes WMSZ_BOTTOMRIGHT 8.
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
            }
            return 0;
        }
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption needs the maximise style even when it would restore the
        // window; one on the system menu closes it.
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessageA(hwnd, WM_SYSCOMMAND, (w->maximized() || w->minimized()) ? SC_RESTORE : SC_MAXIMIZE,
                         lParam);
        else if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_CANCELMODE:
        // Releases the capture only if this window holds it, so another window's drag is not
        // interrupted.
        if (state().capture == w)
            ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_SETICON: {
        // The reference lets one path serve both sizes. The previous icon is handed back and not
        // destroyed here.
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(w->cls->icon);
    case WM_SETREDRAW:
        // Redrawing is switched through the visible style itself, so while it is off the window
        // also counts as hidden to code that tests WS_VISIBLE. Turning it on again does not
        // repaint.
        if (wParam)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (msg == WM_CTLCOLORSCROLLBAR) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
        }
        // Edit and list boxes get the window colour, the rest the button face. The text background
        // and the returned brush use the same colour, so text does not stand out in a box of its
        // own.
        bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    default:
        return 0;
    }
}
