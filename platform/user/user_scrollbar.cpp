// Scroll bars: the bars of a window made with WS_HSCROLL or WS_VSCROLL, drawn in its
// non-client area, and the "SCROLLBAR" control (a bar or a size box). A bar only reports
// what the user asks (WM_HSCROLL, WM_VSCROLL); its owner moves the position.
#include "platform/gdi/gdi.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <algorithm>

namespace vq::user {

namespace {

// The parts of a bar, as the pointer finds them.
enum Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

// Holds the state of a "SCROLLBAR" control in the same ScrollData that a window keeps for each of
// its own bars, so barData can hand out either kind and the rest need not tell them apart.
struct ScrollControl : ControlData
{
    ScrollData data;
};

// Both delays share this one timer id: the first tick comes after kFirstDelay milliseconds, and
// onRepeatTimer then sets the same timer again with kRepeatDelay.
const UINT_PTR kRepeatTimer = 0xFFF1;
const UINT kFirstDelay = 400, kRepeatDelay = 50;

// Where the parts of a bar lie. The thumb rectangle stays empty while hasThumb is false, so test
// the flag before using it.
struct Geometry
{
    RECT up{}, down{}, thumb{}, track{};
    bool hasThumb = false;
};

// The distance the position can travel from min. For 0..99 with a page of 10 it is 99 - 9 = 90, so
// the last position is 90 and shows items 90 to 99. Pages of 0 and 1 both leave the full 99.
int scrollRange(const ScrollData& d)
{
    return d.max - d.min - std::max<int>(static_cast<int>(d.page) - 1, 0);
}

// There is something to scroll only if the page is smaller than the whole range: for 0..99 a page
// of 99 still leaves one step, a page of 100 none.
bool usable(const ScrollData& d)
{
    return d.min < d.max && d.page <= static_cast<UINT>(d.max - d.min);
}

// Lays out a bar within r, in r's own coordinates. A vertical bar 16 wide and 200 high, range
// 0..99, page 10, position 45: arrows 16, track 168, thumb MulDiv(168, 10, 100) = 17, offset
// MulDiv(151, 45, 90) = 76, so the thumb runs from 92 to 109.
Geometry geometry(const RECT& r, const ScrollData& d, bool vertical, int trackPosOverride = INT32_MIN)
{
    Geometry g;
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // On a short bar the arrows share the length and no track is left: length 20 and thickness 16
    // give two arrows of 10.
    int arrow = std::min(thickness, length / 2);
    int trackLength = length - 2 * arrow;
    if (vertical) {
        g.up = RECT{r.left, r.top, r.right, r.top + arrow};
        g.down = RECT{r.left, r.bottom - arrow, r.right, r.bottom};
        g.track = RECT{r.left, g.up.bottom, r.right, g.down.top};
    } else {
        g.up = RECT{r.left, r.top, r.left + arrow, r.bottom};
        g.down = RECT{r.right - arrow, r.top, r.right, r.bottom};
        g.track = RECT{g.up.right, r.top, g.down.left, r.bottom};
    }
    int range = scrollRange(d);
    // Arrows and track are already set here, so a bar that cannot scroll is still drawn, and
    // partAt finds nothing on it but the arrows.
    if (!usable(d) || range <= 0 || (d.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH)
        return g;
    int thumb = d.page ? MulDiv(trackLength, static_cast<int>(d.page), d.max - d.min + 1)
                       : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    // A tiny page in a huge range would leave a thumb too small to grab. If even this minimum does
    // not fit the track, there is no thumb at all.
    thumb = std::max(thumb, 8);
    if (thumb > trackLength)
        return g;
    // INT32_MIN stands for "no override". The clamp below keeps the thumb inside the track
    // whatever position comes in.
    int pos = trackPosOverride == INT32_MIN ? d.pos : trackPosOverride;
    int offset = MulDiv(trackLength - thumb, std::clamp(pos - d.min, 0, range), range);
    g.hasThumb = true;
    if (vertical)
        g.thumb = RECT{r.left, g.track.top + offset, r.right, g.track.top + offset + thumb};
    else
        g.thumb = RECT{g.track.left + offset, r.top, g.track.left + offset + thumb, r.bottom};
    return g;
}

// Finds the part under a point given in the same coordinates as g. PtInRect leaves out the right
// and bottom edges, so a point on the border of two neighbouring parts belongs to just one of
// them.
Part partAt(const Geometry& g, POINT p, bool vertical)
{
    if (PtInRect(&g.up, p))
        return kLineUp;
    if (PtInRect(&g.down, p))
        return kLineDown;
    // Without a thumb there is no "before" or "after" it, so the track does not page.
    if (!g.hasThumb || !PtInRect(&g.track, p))
        return kNone;
    if (PtInRect(&g.thumb, p))
        return kThumb;
    bool before = vertical ? p.y < g.thumb.top : p.x < g.thumb.left;
    return before ? kPageUp : kPageDown;
}

} // namespace

// Draws one arrow button; forward means the down or right one. The work is done on a copy of the
// box, which shrinks as the edge is drawn.
void drawScrollArrow(HDC dc, const RECT& box, bool vertical, bool forward, bool enabled, bool pressed)
{
    RECT r = box;
    if (pressed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    // A small solid triangle pointing along the bar.
    int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    // A pressed arrow moves one pixel right and down, so it seems to sink with its button.
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int i = 0; i < size; ++i) {
        // With a size of 3, a forward arrow has strips 5, 3 and 1 pixels across; a backward one
        // has 1, 3 and 5.
        int half = forward ? size - 1 - i : i; // the point towards the end it moves to
        RECT l;
        if (vertical) {
            int y = cy - size / 2 + i;
            l = RECT{cx - half, y, cx + half + 1, y + 1};
        } else {
            int x = cx - size / 2 + i;
            l = RECT{x, cy - half, x + 1, cy + half + 1};
        }
        FillRect(dc, &l, ink);
    }
}

namespace {

// The bar being followed by the pointer.
struct Track
{
    // The other fields count only while this is set. endTrack clears it before it sends anything.
    bool active = false;
    // Kept as a handle and looked up again at each event, since the window may be destroyed
    // between two of them.
    HWND hwnd = nullptr;
    int bar = SB_CTL;
    Part part = kNone;
    bool vertical = false;
    POINT pointer{};    // in the bar's window coordinates (client for a control)
    int grabOffset = 0; // where the thumb was taken, from its start
    // Starts true because a track begins on the part that was pressed. Only pointer moves update
    // it; it governs the pressed look and the repeating.
    bool inside = true;
};

// A single track serves all bars, which is why beginScrollTrack refuses to start while one is
// active.
Track& track()
{
    static Track t;
    return t;
}

// Gives the live state of a bar, not a copy, so writing through it changes the bar. A null window,
// a bar number such as SB_BOTH, or SB_CTL on a window that is no scroll bar control gives null.
ScrollData* barData(Window* w, int bar)
{
    if (!w)
        return nullptr;
    if (bar == SB_CTL) {
        if (w->cls->proc != scrollBarProc && !dynamic_cast<ScrollControl*>(w->control.get()))
            return nullptr; // not a scroll bar control
        return &controlData<ScrollControl>(w->handle)->data;
    }
    if (bar == SB_HORZ || bar == SB_VERT)
        return &w->scrollBars[bar];
    return nullptr;
}

// The bar's rectangle in the coordinates the pointer is tracked in.
RECT barRect(Window* w, int bar)
{
    if (bar == SB_CTL) {
        RECT r{}; // empty if the handle is no longer a window
        GetClientRect(w->handle, &r);
        return r;
    }
    // Worked out afresh at each call, so a track stays right if the window is resized or a bar
    // appears under way.
    NonClientLayout nc = nonClientLayout(w);
    return bar == SB_VERT ? nc.vscroll : nc.hscroll;
}

bool isVertical(Window* w, int bar)
{
    return bar == SB_CTL ? (w->style & SBS_VERT) != 0 : bar == SB_VERT;
}

// Must use the same origin as barRect, the client area for a control and the whole window
// otherwise, or hit tests would be off by the frame.
POINT trackPoint(Window* w, int bar, POINT screen)
{
    POINT o = bar == SB_CTL ? clientOrigin(w) : windowOrigin(w);
    return POINT{screen.x - o.x, screen.y - o.y};
}

// A window's own bars lie outside its client area, which InvalidateRect does not reach, so they
// need the non-client drawing.
void redrawBar(Window* w, int bar)
{
    if (bar == SB_CTL)
        InvalidateRect(w->handle, nullptr, FALSE);
    else
        drawNonClient(w);
}

// Tells the owner: the parent for a control, with the control's handle in lParam, or the window
// itself with 0. Only 16 bits of pos fit in the message, so 70000 arrives as 4464; the full value
// can be had through SIF_TRACKPOS. The call is synchronous, and the handler may move the bar or
// destroy the window before it returns.
void sendScroll(Window* w, int bar, int code, int pos)
{
    bool vertical = isVertical(w, bar);
    UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos));
    if (bar == SB_CTL) {
        HWND parent = GetParent(w->handle);
        if (parent)
            SendMessageA(parent, msg, wp, reinterpret_cast<LPARAM>(w->handle));
    } else {
        SendMessageA(w->handle, msg, wp, 0);
    }
}

// Horizontal bars use these too, as the left and right codes have the same values. The thumb never
// comes here; it reports with codes of its own.
int codeOf(Part p)
{
    switch (p) {
    case kLineUp:
        return SB_LINEUP;
    case kLineDown:
        return SB_LINEDOWN;
    case kPageUp:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

bool arrowDisabled(const ScrollData& d, Part p)
{
    return (p == kLineUp && (d.disabled & ESB_DISABLE_LTUP)) ||
           (p == kLineDown && (d.disabled & ESB_DISABLE_RTDN));
}

// One step of a held arrow or page area: only while the pointer stays on that part.
void repeatStep()
{
    Track& t = track();
    WindowRef keep = windowRef(t.hwnd);
    Window* w = keep.get();
    ScrollData* d = barData(w, t.bar);
    if (!w || !d || !t.inside)
        return;
    // The layout is taken from the current position, because the thumb moves under a still
    // pointer. Holding the page area thus stops paging once the thumb arrives at the pointer.
    Geometry g = geometry(barRect(w, t.bar), *d, t.vertical);
    if (partAt(g, t.pointer, t.vertical) != t.part)
        return;
    sendScroll(w, t.bar, codeOf(t.part), 0);
}

void onRepeatTimer(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    if (!track().active || track().hwnd != hwnd)
        return;
    // Set again before the step is sent: the owner's handler may end the track and kill the timer,
    // and setting it afterwards would bring it back to life.
    SetTimer(hwnd, id, kRepeatDelay, onRepeatTimer);
    repeatStep();
}

// Ends the track, if there is one, and with notify set tells the owner the final thumb position
// and then SB_ENDSCROLL.
void endTrack(bool notify)
{
    Track& t = track();
    if (!t.active)
        return;
    // Cleared first because ReleaseCapture below leads to WM_CAPTURECHANGED, where scrollBarProc
    // calls this function again. The inner call then returns at once and the owner is told only
    // once.
    t.active = false;
    WindowRef keep = windowRef(t.hwnd);
    Window* w = keep.get();
    if (!w)
        return;
    KillTimer(t.hwnd, kRepeatTimer);
    if (state().capture == w)
        ReleaseCapture();
    ScrollData* d = barData(w, t.bar);
    if (notify && d) {
        if (t.part == kThumb)
            sendScroll(w, t.bar, SB_THUMBPOSITION, d->trackPos);
        sendScroll(w, t.bar, SB_ENDSCROLL, 0);
    }
    // With the track over, the thumb is drawn at pos again, so it springs back if the owner did
    // not set a new position.
    if (!w->dead)
        redrawBar(w, t.bar);
}

void paintControl(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    Window* w = window(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    if (w->style & (SBS_SIZEBOX | SBS_SIZEGRIP)) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        // The grip: three diagonal ridges in the corner.
        for (int k = 0; k < 3; ++k) {
            int inset = 3 + 4 * k;
            for (int i = 0; i < r.right - r.left - inset && i < r.bottom - r.top - inset; ++i) {
                RECT light{r.right - inset - i - 2, r.bottom - 1 - i - 1, r.right - inset - i - 1,
                           r.bottom - i - 1};
                RECT dark{light.left + 1, light.top, light.right + 1, light.bottom};
                if (i < 2) {
                    FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
                    FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
                }
            }
        }
    } else {
        controlBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
        ScrollData* d = barData(w, SB_CTL);
        drawScrollBar(dc, r, *d, (w->style & SBS_VERT) != 0, IsWindowEnabled(hwnd));
    }
    EndPaint(hwnd, &ps);
}

// Changes the style bit and has the frame worked out again, since a bar takes room from the client
// area. Nothing happens when the bar is already as asked, so repeated calls cause no new layout.
void applyVisibility(Window* w, int bar, bool show)
{
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    bool shown = (w->style & bit) != 0;
    if (shown == show)
        return;
    if (show)
        w->style |= bit;
    else
        w->style &= ~bit;
    SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Applies the fields named in fMask and returns the resulting position. The order matters: the
// page is limited by the new range, and the position by both. With 0..99 and a page of 10, a
// request for 95 ends at 90.
int setInfo(Window* w, int bar, const SCROLLINFO* info, bool redraw)
{
    ScrollData* d = barData(w, bar);
    if (!d)
        return 0;
    if (info->fMask & SIF_RANGE) {
        d->min = info->nMin;
        d->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        d->page = std::min<UINT>(info->nPage, static_cast<UINT>(std::max(0, d->max - d->min + 1)));
    if (info->fMask & SIF_POS)
        d->pos = info->nPos;
    // The range may have shrunk below a page set earlier: 0..4 with a page of 10 gives scrollRange
    // -5. Taking at least 0 pins the position to min.
    int top = d->min + std::max(0, scrollRange(*d));
    d->pos = std::clamp(d->pos, d->min, std::max(d->min, top));
    // A change of position alone never shows, hides or enables a bar.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        bool need = usable(*d);
        if (bar == SB_CTL) {
            if (info->fMask & SIF_DISABLENOSCROLL)
                EnableWindow(w->handle, need);
        } else if (info->fMask & SIF_DISABLENOSCROLL) {
            // With SIF_DISABLENOSCROLL the bar stays visible and goes grey instead of vanishing.
            // This replaces any arrow flags EnableScrollBar had set.
            d->disabled = need ? 0 : ESB_DISABLE_BOTH;
            applyVisibility(w, bar, true);
        } else {
            applyVisibility(w, bar, need);
        }
    }
    if (redraw)
        redrawBar(w, bar);
    return d->pos;
}

} // namespace

void drawScrollBar(HDC dc, const RECT& rect, const ScrollData& data, bool vertical, bool enabled)
{
    if (IsRectEmpty(&rect))
        return;
    const Track& t = track();
    bool tracking = t.active;
    Geometry g = geometry(rect, data, vertical, tracking && t.part == kThumb ? data.trackPos : INT32_MIN);
    // Arrows turn grey when there is nothing to scroll, even if neither is disabled by its own
    // flag.
    bool live = enabled && usable(data);
    FillRect(dc, &g.track, GetSysColorBrush(COLOR_SCROLLBAR));
    bool upPressed = tracking && t.part == kLineUp && t.inside;
    bool downPressed = tracking && t.part == kLineDown && t.inside;
    drawScrollArrow(dc, g.up, vertical, false, live && !(data.disabled & ESB_DISABLE_LTUP), upPressed);
    drawScrollArrow(dc, g.down, vertical, true, live && !(data.disabled & ESB_DISABLE_RTDN), downPressed);
    if (g.hasThumb && enabled) {
        RECT thumb = g.thumb;
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

void drawWindowScrollBars(Window* w, HDC dc, const NonClientLayout& nc)
{
    bool enabled = w->enabled();
    if (w->style & WS_VSCROLL)
        drawScrollBar(dc, nc.vscroll, w->scrollBars[SB_VERT], true, enabled);
    if (w->style & WS_HSCROLL)
        drawScrollBar(dc, nc.hscroll, w->scrollBars[SB_HORZ], false, enabled);
}

// Starts following the pointer from a press at a screen point. Nothing starts on a disabled
// window, a bar with nothing to scroll or a disabled arrow.
void beginScrollTrack(Window* w, int bar, POINT screen)
{
    ScrollData* d = barData(w, bar);
    if (!d || track().active || !w->enabled())
        return;
    bool vertical = isVertical(w, bar);
    POINT p = trackPoint(w, bar, screen);
    Geometry g = geometry(barRect(w, bar), *d, vertical);
    Part part = partAt(g, p, vertical);
    if (part == kNone || !usable(*d) || arrowDisabled(*d, part))
        return;
    Track& t = track();
    // Clears what the last track left, such as its grabOffset and inside.
    t = Track{};
    t.active = true;
    t.hwnd = w->handle;
    t.bar = bar;
    t.part = part;
    t.vertical = vertical;
    t.pointer = p;
    // Capture is taken before the first message goes out, since scrollTrackInput drops a track
    // whose window does not hold it.
    SetCapture(w->handle);
    if (part == kThumb) {
        // A thumb starting at 92 and taken at 97 gives 5. Subtracting it during the drag keeps the
        // thumb from jumping to the pointer.
        t.grabOffset = vertical ? p.y - g.thumb.top : p.x - g.thumb.left;
        // Starting from pos means a press without movement ends with the position unchanged.
        d->trackPos = d->pos;
        sendScroll(w, bar, SB_THUMBTRACK, d->pos);
    } else {
        sendScroll(w, bar, codeOf(part), 0);
        // The first step is sent at once, and its handler may already have ended the track; a
        // timer set then would have nothing to stop it.
        if (track().active)
            SetTimer(w->handle, kRepeatTimer, kFirstDelay, onRepeatTimer);
    }
    if (track().active && !w->dead)
        redrawBar(w, bar);
}

// Feeds input to the active track. True means the event was used up; false leaves it to normal
// handling.
bool scrollTrackInput(const InputEvent& e)
{
    Track& t = track();
    if (!t.active)
        return false;
    WindowRef keep = windowRef(t.hwnd);
    Window* w = keep.get();
    ScrollData* d = barData(w, t.bar);
    // If the window is gone or the capture has passed to another, the track is dropped without
    // telling the owner.
    if (!w || !d || state().capture != w) {
        t.active = false;
        if (w)
            KillTimer(t.hwnd, kRepeatTimer);
        return false;
    }
    if (e.kind == InputEvent::Wheel || e.kind == InputEvent::KeyDown || e.kind == InputEvent::KeyUp)
        return false;
    t.pointer = trackPoint(w, t.bar, e.pt);
    RECT r = barRect(w, t.bar);
    if (t.part == kThumb && e.kind == InputEvent::MouseMove) {
        // Only the sizes of thumb and track are used from this layout, so it does not matter that
        // it is built from pos and not trackPos.
        Geometry g = geometry(r, *d, t.vertical);
        int thumb = t.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
        int trackLength = (t.vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left) - thumb;
        int at = (t.vertical ? t.pointer.y - g.track.top : t.pointer.x - g.track.left) - t.grabOffset;
        int range = scrollRange(*d);
        // The reverse of the offset sum in geometry. With a track of 168 from 16, a thumb of 17
        // and a grab offset of 5, a pointer at 100 gives at = 79, and MulDiv(79, 90, 151) = 47.
        int pos =
            trackLength > 0 ? d->min + MulDiv(std::clamp(at, 0, trackLength), range, trackLength) : d->min;
        // Several pixels can map to one position, so the owner hears only of real changes.
        if (pos != d->trackPos) {
            d->trackPos = pos;
            sendScroll(w, t.bar, SB_THUMBTRACK, pos);
            if (!w->dead)
                redrawBar(w, t.bar);
        }
    } else if (e.kind == InputEvent::MouseMove) {
        // Leaving the pressed part releases its look and pauses the repeating; coming back resumes
        // both, as the timer keeps running.
        bool inside = partAt(geometry(r, *d, t.vertical), t.pointer, t.vertical) == t.part;
        if (inside != t.inside) {
            t.inside = inside;
            redrawBar(w, t.bar);
        }
    }
    if (e.kind == InputEvent::ButtonUp && e.button == 0)
        endTrack(true);
    return true;
}

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    bool sizeBox = (w->style & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
    switch (msg) {
    case WM_CREATE:
        // An empty range with no page, so the control cannot scroll until its owner sets one.
        controlData<ScrollControl>(hwnd)->data = ScrollData{0, 0, 0, 0, 0, 0};
        return 0;
    case WM_PAINT:
        paintControl(hwnd);
        return 0;
    // Claims the erasing as done, because WM_PAINT covers the control itself; erasing first would
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and must scroll as well.
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        if (sizeBox) {
            // The size box sizes the window it sits in from its bottom-right corner: the
            // nearest that has a sizing frame, a window inside the frame as a top-level one.
            Window* sized = w->parent;
            // The walk also ends at the first window that is not a child, whether or not it has a
            // sizing frame.
            while (sized && sized->isChild() && !(sized->style & WS_THICKFRAME))
                sized = sized->parent;
            if (sized)
                SendMessageA(sized->handle, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, MAKELPARAM(p.x, p.y));
            return 0;
        }
        if (w->style & WS_TABSTOP)
            SetFocus(hwnd);
        beginScrollTrack(w, SB_CTL, p);
        return 0;
    }
    case WM_KEYDOWN: {
        if (sizeBox)
            return 0;
        int code = -1;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
        }
        sendScroll(w, SB_CTL, code, 0);
        // The parent may have destroyed the control while handling the first message.
        if (IsWindow(hwnd))
            sendScroll(w, SB_CTL, SB_ENDSCROLL, 0);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_CAPTURECHANGED:
        // Capture taken away by another window ends the track as a release would. Capture set
        // again to this same window is no loss.
        if (track().active && track().hwnd == hwnd && reinterpret_cast<HWND>(lParam) != hwnd)
            endTrack(true);
        return 0;
    case WM_NCDESTROY:
        // The window is going away, so the track ends without messages or redrawing.
        if (track().active && track().hwnd == hwnd)
            track().active = false;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case SBM_SETPOS: {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
        // Read before setInfo changes it, as the message returns the previous position.
        int old = barData(w, SB_CTL)->pos;
        setInfo(w, SB_CTL, &si, lParam != 0);
        return old;
    }
    case SBM_GETPOS:
        return barData(w, SB_CTL)->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
        int old = barData(w, SB_CTL)->pos;
        setInfo(w, SB_CTL, &si, msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE: {
        ScrollData* d = barData(w, SB_CTL);
        if (wParam)
            *reinterpret_cast<int*>(wParam) = d->min;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = d->max;
        return 0;
    }
    case SBM_ENABLE_ARROWS:
        barData(w, SB_CTL)->disabled = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        return si ? setInfo(w, SB_CTL, si, wParam != 0) : 0;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        ScrollData* d = barData(w, SB_CTL);
        if (!si || !d)
            return FALSE;
        if (si->fMask & SIF_RANGE) {
            si->nMin = d->min;
            si->nMax = d->max;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = d->page;
        if (si->fMask & SIF_POS)
            si->nPos = d->pos;
        // trackPos is current only during a track on this control; at other times pos is the
        // answer.
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = track().active && track().hwnd == hwnd ? d->trackPos : d->pos;
        return TRUE;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user

using namespace vq::user;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    Window* w = window(hwnd);
    if (!w || !info)
        return 0;
    // A control is reached through its message, so a window procedure put in front of
    // scrollBarProc sees the request too.
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    return setInfo(w, bar, info, redraw != FALSE);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    Window* w = window(hwnd);
    if (!w || !info)
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    ScrollData* d = barData(w, bar);
    if (!d)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = d->min;
        info->nMax = d->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = d->page;
    if (info->fMask & SIF_POS)
        info->nPos = d->pos;
    // The bar is compared as well, since one window can have two bars and only one of them is
    // being followed.
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = track().active && track().hwnd == hwnd && track().bar == bar ? d->trackPos : d->pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    Window* w = window(hwnd);
    ScrollData* d = barData(w, bar);
    if (!d)
        return 0;
    int old = d->pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

// A result of 0 can mean position 0 or a failed query; GetScrollInfo tells them apart.
int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    if (!barData(window(hwnd), bar) || max - min > 0x7FFF'FFFF || max < min)
        return FALSE;
    // Equal min and max are accepted. Nothing can be scrolled then, so setInfo hides a window's
    // own bar.
    SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max)
{
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) {
        // On failure the results are set to 0, so a caller that ignores the return value does not
        // read stale numbers.
        if (min)
            *min = 0;
        if (max)
            *max = 0;
        return FALSE;
    }
    if (min)
        *min = si.nMin;
    if (max)
        *max = si.nMax;
    return TRUE;
}

// Changes only visibility; range, page and position are kept for when the bar is shown again.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar == SB_HORZ || bar == SB_BOTH)
        applyVisibility(w, SB_HORZ, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH)
        applyVisibility(w, SB_VERT, show != FALSE);
    return bar >= SB_HORZ && bar <= SB_BOTH;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    arrows &= ESB_DISABLE_BOTH;
    if (bar == SB_CTL) {
        // A control is disabled as a window only when both arrows are; any other value enables it,
        // and the message below then sets the single arrows.
        EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH);
        SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0);
        return TRUE;
    }
    if (bar > SB_BOTH)
        return FALSE;
    bool changed = false;
    for (int b : {SB_HORZ, SB_VERT})
        if (bar == SB_BOTH || static_cast<int>(bar) == b) {
            // Compared before the value is overwritten. For a window's bars the result is FALSE
            // when the arrows were already as asked.
            changed = changed || w->scrollBars[b].disabled != arrows;
            w->scrollBars[b].disabled = arrows;
        }
    if (changed)
        drawNonClient(w);
    return changed;
}
