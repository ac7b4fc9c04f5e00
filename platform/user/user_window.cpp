// Windows: creation and destruction, the tree and the stacking order, window data,
// positions, showing and enabling, coordinates.
#include "platform/display/display.h"
#include "platform/kernel/kernel_error.h"
#include "platform/user/menu.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace vq::user {

namespace {

// Makes the desktop on first use and then returns the same window. It has no parent and lacks
// WS_CHILD, so walks up the tree end here. Its client area starts at 0,0, which makes its client
// coordinates the screen's coordinates.
Window* desktopWindow()
{
    State& s = state();
    if (!s.desktop) {
        s.desktop = std::make_shared<Window>();
        Window* d = s.desktop.get();
        d->handle = reinterpret_cast<HWND>(newHandleValue());
        // Static because the window keeps a pointer to its class after this call returns.
        static WindowClass desktopClass;
        desktopClass.name = "#32769";
        desktopClass.proc = DefWindowProcA;
        desktopClass.background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BACKGROUND + 1));
        d->cls = &desktopClass;
        d->proc = DefWindowProcA;
        d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        SIZE sz{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        d->rect = d->client = RECT{0, 0, sz.cx, sz.cy};
        d->created = true;
        s.windows[reinterpret_cast<uintptr_t>(d->handle)] = s.desktop;
    }
    return s.desktop.get();
}

// Where the next overlapped window with a default position goes.
// The cascade starts at the work area's corner, as the system's does: a desktop's top bar
// would cover the caption of a window placed from the screen's corner.
POINT nextDefaultPosition()
{
    static int step = 0;
    int offset = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // The whole screen stands in as the work area should the query leave the rectangle untouched.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    POINT p{offset * (step + 1), offset * (step + 1)};
    // With an offset of 23 and a work area of 1024 by 768, the limits are 256 and 192. Eight
    // windows step from 23 to 184; the ninth would stand at 207, so it starts again at 23.
    if (p.x > (work.right - work.left) / 4 || p.y > (work.bottom - work.top) / 4) {
        step = 0;
        p = POINT{offset, offset};
    }
    ++step;
    return POINT{work.left + p.x, work.top + p.y};
}

// Takes w out of the parent's list but leaves w->parent set. A caller that moves the window must
// set the new parent itself.
void removeFromParent(Window* w)
{
    if (!w->parent)
        return;
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

bool isTopmost(const Window* w)
{
    return (w->exStyle & WS_EX_TOPMOST) != 0;
}

// Puts w into its parent's list at the place insertAfter asks for.
void placeInZOrder(Window* w, HWND insertAfter)
{
    Window* parent = w->parent;
    if (!parent)
        return;
    // The front of the list is the top of the stack. w is taken out first, so the positions worked
    // out below count only the other windows.
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (insertAfter == HWND_TOPMOST)
        w->exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST)
        w->exStyle &= ~WS_EX_TOPMOST;
    // In a stack of two topmost windows over A and B, a normal window sent to HWND_TOP gets
    // position 2, just above A. A topmost one gets position 0.
    size_t pos = 0;
    if (insertAfter == HWND_BOTTOM) {
        pos = list.size();
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        // Topmost windows stay above the others.
        if (!isTopmost(w))
            while (pos < list.size() && isTopmost(list[pos]))
                ++pos;
    } else {
        Window* after = window(insertAfter);
        auto it = after ? std::find(list.begin(), list.end(), after) : list.end();
        // The window goes directly below the one named. When that one is not in this list, it goes
        // to the top.
        pos = it == list.end() ? 0 : static_cast<size_t>(it - list.begin()) + 1;
    }
    list.insert(list.begin() + static_cast<long>(pos), w);
    // Owned top-level windows stay above their owner.
    if (parent == desktopWindow()) {
        // The owned windows are gathered first because moving them changes the list being walked.
        // Each is then put directly before w, so a stack of w, X, P, Q with P and Q owned becomes
        // P, Q, w, X.
        std::vector<Window*> owned;
        for (Window* c : list)
            if (c != w && c->owner == w)
                owned.push_back(c);
        for (Window* o : owned) {
            list.erase(std::remove(list.begin(), list.end(), o), list.end());
            auto at = std::find(list.begin(), list.end(), w);
            list.insert(at, o);
        }
    }
}

// Tells the ancestors of a child window that it was created or destroyed, from the nearest
// upwards. The climb ends below the desktop.
void notifyParents(Window* w, UINT event)
{
    if (!w->isChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY))
        return;
    // Read before the first message, so that the later ones do not depend on the state a handler
    // leaves w in.
    HWND handle = w->handle;
    int id = w->id();
    for (Window* p = w->parent; p && p != desktopWindow(); p = p->parent) {
        WindowRef keep = windowRef(p->handle);
        send(p, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(handle));
        // The test follows the send: an ancestor that is not a child, or that has
        // WS_EX_NOPARENTNOTIFY, still hears the event but does not pass it on.
        if (!p->isChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY) || p->dead)
            break;
    }
}

// Adds w first and then each child's subtree from the top of the stack down. EnumChildWindows
// relies on w being at index 0.
void collectSubtree(Window* w, std::vector<Window*>& out)
{
    out.push_back(w);
    for (Window* c : w->children)
        collectSubtree(c, out);
}

// WM_DESTROY reaches a window before its children, so a parent's handler can still use them. The
// list is copied because handlers may change it.
void sendDestroy(Window* w)
{
    WindowRef keep = windowRef(w->handle);
    send(w, WM_DESTROY, 0, 0);
    std::vector<Window*> kids = w->children;
    for (Window* c : kids)
        if (windowRef(c->handle))
            sendDestroy(c);
}

// WM_NCDESTROY goes the other way, children before their parent, and then the window's state is
// taken apart. The local reference keeps w valid after its entry has left the window table.
void sendNcDestroy(Window* w)
{
    WindowRef keep = windowRef(w->handle);
    std::vector<Window*> kids = w->children;
    for (Window* c : kids)
        if (windowRef(c->handle))
            sendNcDestroy(c);
    send(w, WM_NCDESTROY, 0, 0);
    killTimersOf(w->handle);
    // What was queued for it goes with it.
    State& st = state();
    HWND gone = w->handle;
    auto forIt = [gone](const QueuedMessage& q) { return q.cooked && q.msg.hwnd == gone; };
    st.posted.erase(std::remove_if(st.posted.begin(), st.posted.end(), forIt), st.posted.end());
    st.input.erase(std::remove_if(st.input.begin(), st.input.end(), forIt), st.input.end());
    State& s = st;
    if (s.caret.hwnd == w->handle)
        DestroyCaret();
    destroyWindowMenus(w);
    // Code that sends a message and holds a reference tests this mark afterwards, as the pointer
    // alone does not show that the window is gone.
    w->dead = true;
    if (w->cls)
        --w->cls->windows;
    removeFromParent(w);
    // Surviving windows must not keep a pointer to an owner that no longer exists.
    for (auto& [h, other] : s.windows)
        if (other->owner == w)
            other->owner = nullptr;
    releaseSurface(w);
    s.windows.erase(reinterpret_cast<uintptr_t>(w->handle));
}

} // namespace

// For a child window the menu field holds its control id, so the child test has to come before the
// field is taken as a menu.
bool hasMenuBar(const Window* w)
{
    return !w->isChild() && w->menu && isMenu(w->menu);
}

// Takes the frame, caption, menu bar and scroll bars off a window rectangle, in whatever
// coordinates it is given. With a frame of 4 and a caption of 19, a sizable captioned window of
// 0,0,200,100 leaves 4,23,196,96.
RECT nonClientToClient(const Window* w, const RECT& wr)
{
    RECT r = wr;
    DWORD style = w->style;
    if (w->exStyle & WS_EX_CLIENTEDGE)
        InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    // One frame kind counts, the thickest first. Adding them up would be wrong, since a captioned
    // window also carries the border and dialog frame bits.
    if (style & WS_THICKFRAME)
        InflateRect(&r, -GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME));
    else if ((style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        InflateRect(&r, -GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME));
    else if (style & WS_BORDER)
        InflateRect(&r, -GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain border
    // alone has no caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                                 : GetSystemMetrics(SM_CYCAPTION);
    if (hasMenuBar(w))
        r.top += menuBarHeight(w);
    if (style & WS_VSCROLL)
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame gets an empty client area and never a negative size.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Each client rectangle is kept in its parent's client coordinates, so the screen position is the
// sum up the tree. A child's client at 10,20 in a window whose client is at 104,123 starts at
// 114,143.
POINT clientOrigin(const Window* w)
{
    POINT p{w->client.left, w->client.top};
    for (const Window* a = w->parent; a; a = a->parent) {
        p.x += a->client.left;
        p.y += a->client.top;
    }
    return p;
}

// Gives the corner of the frame, where clientOrigin gives that of the client area. The window's
// own rect is also relative to the parent's client area.
POINT windowOrigin(const Window* w)
{
    POINT p{w->rect.left, w->rect.top};
    if (w->parent) {
        POINT o = clientOrigin(w->parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

// Follows parents and not owners, so an owned dialog is its own top-level window. The desktop
// itself gives null.
Window* topLevelOf(Window* w)
{
    Window* d = desktopWindow();
    while (w && w->parent && w->parent != d)
        w = w->parent;
    return w == d ? nullptr : w;
}

// A window does not count as its own descendant, which is why callers that mean the whole subtree
// also compare with the window itself.
bool isDescendant(const Window* ancestor, const Window* w)
{
    for (const Window* p = w ? w->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// A window shows when it and each of its ancestors have WS_VISIBLE. visible() alone answers for
// the one window's style.
bool reallyVisible(const Window* w)
{
    for (; w; w = w->parent)
        if (!w->visible())
            return false;
    return true;
}

// The test starts with w itself. It ends after the first window that is not a child, so a disabled
// owner has no effect here.
bool isDisabledByAncestor(const Window* w)
{
    for (; w && w != state().desktop.get(); w = w->parent) {
        if (!w->enabled())
            return true;
        if (!w->isChild())
            break;
    }
    return false;
}

void defaultMinMax(Window* w, MINMAXINFO* mmi)
{
    // A maximised window covers its parent's client area (its monitor's work area for a
    // top-level window) with its frame just outside it.
    RECT area = w->isChild() && w->parent ? RECT{0, 0, w->parent->client.right - w->parent->client.left,
                                                 w->parent->client.bottom - w->parent->client.top}
                                          : VqWorkAreaOf(w->handle);
    RECT inner = nonClientToClient(w, RECT{0, 0, 1000, 1000});
    int bx = inner.left, by = 0;
    // The frame (not the caption or menu) goes outside.
    if (w->style & WS_THICKFRAME)
        by = GetSystemMetrics(SM_CYFRAME);
    else if (w->style & WS_DLGFRAME)
        by = GetSystemMetrics(SM_CYDLGFRAME);
    else if (w->style & WS_BORDER)
        by = GetSystemMetrics(SM_CYBORDER);
    if (w->style & WS_THICKFRAME)
        bx = GetSystemMetrics(SM_CXFRAME);
    else if (w->style & WS_DLGFRAME)
        bx = GetSystemMetrics(SM_CXDLGFRAME);
    else if (w->style & WS_BORDER)
        bx = GetSystemMetrics(SM_CXBORDER);
    else
        bx = 0;
    mmi->ptReserved = POINT{w->rect.left, w->rect.top};
    // The size grows by two frames and the position moves out by one. With a work area of 1024 by
    // 768 at 0,0 and a frame of 4, the window is 1032 by 776 at -4,-4.
    mmi->ptMaxSize = POINT{area.right - area.left + 2 * bx, area.bottom - area.top + 2 * by};
    mmi->ptMaxPosition = POINT{area.left - bx, area.top - by};
    mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The tracking limits of the system are meant for top-level windows; a child may shrink to
    // nothing.
    if (w->isChild()) {
        mmi->ptMinTrackSize = POINT{0, 0};
        mmi->ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    }
}

// Fills in the defaults, lets the window change them, then repairs crossed limits. A minimum of
// 300 with a maximum of 200 gives a maximum of 300. The handler may destroy the window, so callers
// that go on using it check for that.
void getMinMax(Window* w, MINMAXINFO* mmi)
{
    defaultMinMax(w, mmi);
    WindowRef keep = windowRef(w->handle);
    send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi));
    mmi->ptMaxTrackSize.x = std::max(mmi->ptMaxTrackSize.x, mmi->ptMinTrackSize.x);
    mmi->ptMaxTrackSize.y = std::max(mmi->ptMaxTrackSize.y, mmi->ptMinTrackSize.y);
}

// True for a window with a sizing frame and for an overlapped one, meaning neither pop-up nor
// child.
static bool wantsMinMax(const Window* w)
{
    return (w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD));
}

// The size a top-level window without sizing of its own may take: the system's maximum
// tracking size, as for any window the user sizes.
static void capTopLevelSize(const Window* w, int* width, int* height)
{
    if (w->isChild())
        return;
    *width = std::min(*width, GetSystemMetrics(SM_CXMAXTRACK));
    *height = std::min(*height, GetSystemMetrics(SM_CYMAXTRACK));
}

// Chooses who takes over when a window is hidden, minimised or destroyed. Null means that no
// window qualifies.
Window* nextWindowToActivate(Window* leaving)
{
    // The owner first, then the topmost visible, enabled top-level window.
    if (leaving && leaving->owner && reallyVisible(leaving->owner) && leaving->owner->enabled() &&
        !leaving->owner->dead)
        return leaving->owner;
    // The children run from the top of the stack down, so the first match is the uppermost. A
    // window being destroyed is passed over, as it would lose the activation again at once.
    for (Window* c : desktopWindow()->children)
        if (c != leaving && c->visible() && c->enabled() && !c->destroying &&
            !(c->exStyle & WS_EX_NOACTIVATE) && !(leaving && isDescendant(leaving, c)))
            return c;
    return nullptr;
}

namespace {

// Sizes and places a window for a change of its minimised or maximised state; answers
// the SWP_ flags that go with the new rectangle.
UINT minMaximize(Window* w, int cmd, RECT* out)
{
    UINT flags = SWP_FRAMECHANGED;
    bool wasMin = w->minimized(), wasMax = w->maximized();
    w->maximizeShown = false;
    // The normal rectangle is saved only on leaving the normal state. Going from maximised to
    // minimised must not replace it with the maximised one.
    if (!wasMin && !wasMax) {
        w->normalRect = w->rect;
        w->normalKnown = true;
    }
    switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
        // No change of state leaves out unwritten, and the two flags tell setWindowPos to ignore
        // the rectangle. Callers must keep these flags.
        if (wasMin)
            return SWP_NOSIZE | SWP_NOMOVE;
        // Remembers that a later restore should go back to the maximised state and not to the
        // normal rectangle.
        w->restoreToMaximized = wasMax;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
        POINT p = w->iconPos;
        // A position of -1,-1 means that none has been chosen; otherwise the icon returns to where
        // it last stood.
        if (p.x == -1 && p.y == -1) {
            if (w->isChild() && w->parent) {
                // Icons line up along the bottom of the parent's client area.
                int ph = w->parent->client.bottom - w->parent->client.top;
                int pw = w->parent->client.right - w->parent->client.left;
                int slot = 0;
                // Slots fill from left to right and from the bottom row up. With a parent 500 wide
                // and icons 160 wide there are 3 a row, so slot 4 is the second column of the
                // second row. The search stops at the first slot no minimised sibling holds.
                for (;;) {
                    // At least one a row, or a parent narrower than an icon would lead to a
                    // division by zero.
                    int perRow = std::max(1, pw / cx);
                    POINT cand{(slot % perRow) * cx, ph - cy * (1 + slot / perRow)};
                    bool taken = false;
                    for (Window* s : w->parent->children)
                        if (s != w && s->minimized() && s->rect.left == cand.x && s->rect.top == cand.y)
                            taken = true;
                    if (!taken) {
                        p = cand;
                        break;
                    }
                    ++slot;
                }
            } else if (VqCurrentDisplay().hidesMinimizedWindows()) {
                // Far outside the screen; the restore below recognises this x and does not keep it
                // as an icon position.
                p = POINT{-32000, -32000};
            } else {
                // Nothing takes the window off the screen: it stays as a bar at the bottom
                // left, where a click, a double-click or Return gives it back.
                p = POINT{0, VqScreenSize().cy - cy};
            }
        }
        *out = RECT{p.x, p.y, p.x + cx, p.y + cy};
        break;
    }
    case SW_MAXIMIZE: {
        if (wasMax)
            return SWP_NOSIZE | SWP_NOMOVE;
        MINMAXINFO mmi;
        // The limits are asked for before the style changes, so the handler of WM_GETMINMAXINFO
        // still sees the earlier state.
        getMinMax(w, &mmi);
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        *out = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                    mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
        break;
    }
    default: // restore
        // Back to maximised: the size is asked for anew, because the work area or the parent may
        // have changed while the window was minimised.
        if (wasMin && w->restoreToMaximized) {
            w->style &= ~WS_MINIMIZE;
            w->restoreToMaximized = false;
            MINMAXINFO mmi;
            getMinMax(w, &mmi);
            w->style |= WS_MAXIMIZE;
            *out = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                        mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
            break;
        }
        if (!wasMin && !wasMax)
            return SWP_NOSIZE | SWP_NOMOVE;
        if (wasMin) {
            // The user may have moved the icon, so its place is kept for the next time. The
            // off-screen place is turned back into "none chosen".
            w->iconPos = POINT{w->rect.left, w->rect.top};
            if (w->iconPos.x == -32000)
                w->iconPos = POINT{-1, -1};
        }
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        *out = w->normalKnown ? w->normalRect : w->rect;
        break;
    }
    syncSystemMenu(w);
    return flags;
}

} // namespace

// Positions travel as 16-bit words in WM_MOVE, so they are kept to that range; sizes get
// more room but stay far enough from the int limit that edges and origins never wrap.
void clampPlacement(int* x, int* y, int* cx, int* cy)
{
    *x = std::clamp(*x, -32768, 32767);
    *y = std::clamp(*y, -32768, 32767);
    *cx = std::clamp(*cx, 0, 1 << 24);
    *cy = std::clamp(*cy, 0, 1 << 24);
}

// Changes of place, size, stacking and visibility meet here. The window may first edit the
// request, then the new client area is worked out, the state is stored, the screen areas are
// invalidated, activation and capture follow, and WM_WINDOWPOSCHANGED reports the result. Handlers
// may destroy the window at several of these points, hence the reference and the tests of dead.
BOOL setWindowPos(Window* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowRef keep = windowRef(w->handle);
    if (!keep || w == desktopWindow())
        return FALSE;
    // Showing a shown window or hiding a hidden one is dropped here, so the steps below that
    // follow a change of visibility do not run.
    if ((flags & SWP_SHOWWINDOW) && w->visible())
        flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !w->visible())
        flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOZORDER)) {
        // The special values are not window handles and must not be looked up.
        Window* after = (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM ||
                         insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
                            ? nullptr
                            : window(insertAfter);
        // A window cannot follow itself or a window with another parent; the stacking is then left
        // alone while the rest of the request goes on.
        if (after == w || (after && after->parent != w->parent))
            flags |= SWP_NOZORDER;
    }
    WINDOWPOS wp{w->handle, insertAfter, x, y, cx, cy, flags};
    // The handler of WM_WINDOWPOSCHANGING sees the real place and size, not the arguments that the
    // flags say to ignore.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->width();
        wp.cy = w->height();
    }
    wp.cx = std::max(0, wp.cx);
    wp.cy = std::max(0, wp.cy);
    if (!(flags & SWP_NOSENDCHANGING)) {
        send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (w->dead)
            return FALSE;
    }
    // The handler may have changed the flags as well as the numbers, so both are taken from wp
    // again and the numbers are brought back into range.
    flags = wp.flags;
    clampPlacement(&wp.x, &wp.y, &wp.cx, &wp.cy);
    if (!wantsMinMax(w))
        capTopLevelSize(w, &wp.cx, &wp.cy);
    // Tested before anything is stored, so a refused size leaves the window as it was. An empty
    // window is asked about as 1 by 1.
    if (!w->isChild() && !surfaceFits(std::max(1, wp.cx), std::max(1, wp.cy))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    RECT oldRect = w->rect, oldClient = w->client;
    bool wasVisible = reallyVisible(w);
    RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    // The flags are applied again because the handler may have set them or changed the numbers
    // beside them. With SWP_NOMOVE, a rectangle at 50,50 goes back to the old corner and keeps its
    // new size.
    if (flags & SWP_NOMOVE)
        OffsetRect(&newRect, oldRect.left - newRect.left, oldRect.top - newRect.top);
    if (flags & SWP_NOSIZE) {
        newRect.right = newRect.left + (oldRect.right - oldRect.left);
        newRect.bottom = newRect.top + (oldRect.bottom - oldRect.top);
    }
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                 (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    RECT newClient = w->client;
    // Without a new size or frame, the client area just moves along with the window.
    OffsetRect(&newClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{};
        // On the way in the first rectangle is the new window; on the way out it is the new client
        // area. The other two give the window and client area from before.
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = oldClient;
        params.lppos = &wp;
        send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        if (w->dead)
            return FALSE;
        newClient = params.rgrc[0];
    }
    // A window put where it already stands (a click raising the MDI child already on top)
    // uncovers nothing: only a real change of the stacking repaints.
    bool restacked = false;
    if (!(flags & SWP_NOZORDER)) {
        // A copy, since placeInZOrder changes the list in place and the two orders are compared
        // afterwards.
        const std::vector<Window*> before = w->parent ? w->parent->children : std::vector<Window*>();
        const DWORD topmost = w->exStyle & WS_EX_TOPMOST;
        placeInZOrder(w, wp.hwndInsertAfter);
        restacked = (w->parent && w->parent->children != before) || (w->exStyle & WS_EX_TOPMOST) != topmost;
    }
    // From here on the window has its new place; later failures do not undo it.
    w->rect = newRect;
    w->client = newClient;
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    bool nowVisible = reallyVisible(w);
    bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
    bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                       (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);

    // A hidden window that was never drawn gets its surface when it shows or is drawn into
    // (VqGetWindowTarget): the sizes it passes through before are not paid for.
    if (!w->isChild() && (w->surface || nowVisible))
        resizeSurface(w);
    // What the change uncovers or covers.
    if (!(flags & SWP_NOREDRAW)) {
        // A child leaves its old area for the parent to repaint. It is exposed at oldRect because
        // w->rect already holds the new place.
        if (wasVisible && w->isChild() && (moved || sized || !nowVisible))
            exposeParentArea(w, oldRect);
        if (nowVisible && (!wasVisible || moved || sized || (flags & SWP_FRAMECHANGED) || restacked)) {
            // A child, a newly shown window or a changed frame is drawn whole, as is a window
            // whose class asks for it on a change of size.
            bool redrawAll = !wasVisible || w->isChild() || (flags & SWP_FRAMECHANGED) ||
                             ((w->cls->style & CS_HREDRAW) && (clientSized)) ||
                             ((w->cls->style & CS_VREDRAW) && clientSized);
            if (redrawAll || !wasVisible) {
                invalidateAll(w, true, true);
            } else {
                // Only the part of the client area that is new needs drawing.
                int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
                int nw = newClient.right - newClient.left, nh = newClient.bottom - newClient.top;
                pixman_region32_t fresh, old;
                pixman_region32_init_rect(&fresh, 0, 0, static_cast<unsigned>(std::max(0, nw)),
                                          static_cast<unsigned>(std::max(0, nh)));
                pixman_region32_init_rect(&old, 0, 0, static_cast<unsigned>(std::max(0, ow)),
                                          static_cast<unsigned>(std::max(0, oh)));
                // What remains is the part that was not there before. Growing from 100 by 100 to
                // 120 by 100 leaves the strip from 100 to 120; shrinking leaves nothing to draw.
                pixman_region32_subtract(&fresh, &fresh, &old);
                if (clientMoved || sized)
                    w->frameNeeded = true;
                if (pixman_region32_not_empty(&fresh))
                    invalidateWindow(w, &fresh, true, true);
                // Regions may own memory, so each one initialised must be finished.
                pixman_region32_fini(&fresh);
                pixman_region32_fini(&old);
            }
            if (wasVisible && w->isChild() && restacked)
                exposeParentArea(w, newRect);
        }
    }

    // Activation follows showing and hiding.
    if ((flags & SWP_HIDEWINDOW) && !w->isChild()) {
        State& s = state();
        // Without this the activation would stay with a window the user no longer sees.
        if (s.active == w || (s.active && isDescendant(w, s.active)))
            activate(nextWindowToActivate(w), WA_ACTIVE);
    }
    if ((flags & SWP_HIDEWINDOW)) {
        State& s = state();
        // The same holds for the mouse capture, here also for a hidden child.
        if (s.capture && (s.capture == w || isDescendant(w, s.capture)))
            ReleaseCapture();
    }
    // A child is never made the active window; it is told with WM_CHILDACTIVATE instead. The style
    // is read again because the steps above may have hidden the window.
    if (!(flags & SWP_NOACTIVATE) && !w->dead && w->visible()) {
        if (w->isChild())
            send(w, WM_CHILDACTIVATE, 0, 0);
        else if (state().active != w)
            activate(w, WA_ACTIVE);
    }
    // The change itself was made, so the answer is still TRUE.
    if (w->dead)
        return TRUE;

    // Read back from the window, since handlers run by the activation may have moved it again.
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->width();
    wp.cy = w->height();
    wp.flags = flags;
    if (!moved)
        wp.flags |= SWP_NOMOVE;
    if (!sized)
        wp.flags |= SWP_NOSIZE;
    // Our own marks for the default procedure: whether the client area moved or changed size.
    if (!clientMoved)
        wp.flags |= 0x0800;
    // A changed frame leaves this mark off even when the client area came out the same size.
    if (!clientSized && !(flags & SWP_FRAMECHANGED))
        wp.flags |= 0x1000;
    send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!w->isChild() && !w->dead)
        publishTopLevelWindows();
    return TRUE;
}

// Puts a window into the maximised state at a rectangle chosen by the caller. minMaximize is
// called for its change of state and for saving the normal rectangle; the rectangle it works out
// is not used. A minimised window is left alone.
void takeMaximized(Window* w, const RECT& rect)
{
    if (w->minimized())
        return;
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!w->maximized()) {
        RECT own{};
        swp |= minMaximize(w, SW_MAXIMIZE, &own);
    }
    setWindowPos(w, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, swp);
}

// Shows or hides a window and changes its minimised or maximised state.
BOOL showWindow(Window* w, int cmd)
{
    WindowRef keep = windowRef(w->handle);
    bool wasVisible = w->visible();
    const bool wasMinimized = w->minimized();
    // Stays in force when minMaximize leaves the rectangle unwritten.
    RECT r = w->rect;
    UINT swp = 0;
    bool show = true;
    switch (cmd) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        show = false;
        swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
        // These commands add SWP_NOACTIVATE and leave the stacking alone, while SW_SHOWMINIMIZED
        // below does neither.
        swp = minMaximize(w, cmd, &r) | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOZORDER;
        break;
    case SW_SHOWMINIMIZED:
        swp = minMaximize(w, cmd, &r) | SWP_SHOWWINDOW;
        break;
    case SW_SHOWMAXIMIZED:
        swp = minMaximize(w, SW_MAXIMIZE, &r) | SWP_SHOWWINDOW;
        break;
    case SW_SHOWNA:
        swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOW:
        if (wasVisible)
            return TRUE;
        swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNOACTIVATE:
        // Falls into the restore with two more flags; that is why the flags below are added with
        // |= and not set.
        swp = SWP_NOACTIVATE | SWP_NOZORDER;
        [[fallthrough]];
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
        swp |= SWP_SHOWWINDOW;
        if (w->minimized() || w->maximized())
            swp |= minMaximize(w, SW_RESTORE, &r);
        else
            swp |= SWP_NOSIZE | SWP_NOMOVE;
        break;
    default:
        return wasVisible;
    }
    // Showing a child keeps its place among its siblings.
    if (w->isChild())
        swp |= SWP_NOZORDER;
    // WM_SHOWWINDOW announces a real change of visibility, and comes before the change is made.
    if (show != wasVisible) {
        send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (w->dead)
            return wasVisible;
    }
    // SW_RESTORE on a visible window in its normal state ends here: nothing moves and no position
    // messages are sent.
    if ((swp & SWP_SHOWWINDOW) && w->visible() &&
        (swp & (SWP_NOSIZE | SWP_NOMOVE)) == (SWP_NOSIZE | SWP_NOMOVE) && !(swp & SWP_FRAMECHANGED)) {
        // Already shown in place: only the activation is left to do.
        if (!(swp & SWP_NOACTIVATE) && !w->isChild() && state().active != w)
            activate(w, WA_ACTIVE);
        return wasVisible;
    }
    setWindowPos(w, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, swp);
    if (w->dead)
        return wasVisible;
    // The active window leaving its minimised state takes the focus back.
    if (wasMinimized && !w->minimized() && !w->isChild() && state().active == w && !state().focus)
        SetFocus(w->handle);
    if (w->dead)
        return wasVisible;
    // A minimised window gives the activation up to the next one.
    if ((cmd == SW_MINIMIZE || cmd == SW_FORCEMINIMIZE) && !w->isChild() && state().active == w)
        activate(nextWindowToActivate(w), WA_ACTIVE);
    return wasVisible;
}

} // namespace vq::user

using namespace vq::user;

HWND GetDesktopWindow()
{
    return desktopWindow()->handle;
}

// Checks the arguments, enters the window in the table and the tree, then sends WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE before any minimising, maximising or showing. A
// handler may destroy the window during these steps, so its existence is tested again before w is
// used further.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHwnd, HMENU menu, HINSTANCE instance, LPVOID param)
{
    Window* desktop = desktopWindow();
    WindowClass* cls = lookupClass(className, instance);
    if (!cls)
        return nullptr;
    Window* parent = nullptr;
    Window* owner = nullptr;
    if (style & WS_CHILD) {
        parent = parentHwnd ? window(parentHwnd) : nullptr;
        if (!parent)
            return nullptr;
    } else {
        parent = desktop;
        if (parentHwnd) {
            Window* o = window(parentHwnd);
            if (!o)
                return nullptr;
            // An owner is always a top-level window: naming a button as the parent of a dialog
            // makes the button's top-level window the owner.
            owner = o == desktop ? nullptr : topLevelOf(o);
        }
        if (menu && !isMenu(menu))
            return nullptr;
    }

    auto ref = std::make_shared<Window>();
    Window* w = ref.get();
    w->handle = reinterpret_cast<HWND>(newHandleValue());
    w->cls = cls;
    w->proc = cls->proc;
    // The caller's style is kept here, because the visible, minimised and maximised bits are held
    // back until the window is complete. CREATESTRUCTA still shows the caller's bits.
    DWORD wanted = style;
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (!(style & (WS_CHILD | WS_POPUP)))
        w->style |= WS_CAPTION | WS_CLIPSIBLINGS; // overlapped windows always have a caption
    w->exStyle = exStyle;
    w->parent = parent;
    w->owner = owner;
    w->instance = instance;
    w->menu = menu;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    ++cls->windows;
    // The class menu is used only when the caller gave none, and not for a child, whose menu field
    // is its id.
    if (!(style & WS_CHILD) && !menu && (cls->menuId || !cls->menuName.empty())) {
        HMENU m =
            LoadMenuA(instance, cls->menuId ? reinterpret_cast<LPCSTR>(cls->menuId) : cls->menuName.c_str());
        if (m)
            w->menu = m;
    }

    // Default positions apply to overlapped windows only.
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    // The default in x decides for both coordinates; the caller's y is then ignored. Width and
    // height work the same way.
    if (x == CW_USEDEFAULT) {
        if (overlapped) {
            POINT p = nextDefaultPosition();
            x = p.x;
            y = p.y;
        } else {
            x = y = 0;
        }
    }
    if (width == CW_USEDEFAULT) {
        if (overlapped) {
            // On a screen 1024 wide, a window at x 46 becomes 768 - 23 = 745 wide, so later
            // windows of the cascade are somewhat smaller.
            width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4 - x / 2;
            height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4 - y / 2;
        } else {
            width = height = 0;
        }
    }
    clampPlacement(&x, &y, &width, &height);
    w->rect = RECT{x, y, x + width, y + height};
    w->client = w->rect;

    State& s = state();
    // Entered before the first message, so that handlers can already use the handle.
    s.windows[reinterpret_cast<uintptr_t>(w->handle)] = ref;
    parent->children.insert(parent->children.begin(), w);
    // The window went in at the front; this moves a normal window below the topmost ones.
    placeInZOrder(w, HWND_TOP);
    HWND handle = w->handle;

    if (wantsMinMax(w)) {
        MINMAXINFO mmi;
        getMinMax(w, &mmi);
        if (w->dead)
            return nullptr;
        // The window's own limits can be anything, even crossed: the minimum wins.
        width = std::max<int>(mmi.ptMinTrackSize.x, std::min<int>(width, mmi.ptMaxTrackSize.x));
        height = std::max<int>(mmi.ptMinTrackSize.y, std::min<int>(height, mmi.ptMaxTrackSize.y));
        clampPlacement(&x, &y, &width, &height);
        w->rect = RECT{x, y, x + width, y + height};
        w->client = w->rect;
    } else if (!w->isChild()) {
        capTopLevelSize(w, &width, &height);
        w->rect = RECT{x, y, x + width, y + height};
        w->client = w->rect;
    }

    CREATESTRUCTA cs{
        param,      instance,  menu,   parentHwnd, height, width, y, x, static_cast<LONG>(wanted),
        windowName, className, exStyle};
    // A refusal here ends the window with WM_NCDESTROY alone. WM_DESTROY is not sent, since the
    // window was never fully created.
    if (!send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (!w->dead)
            sendNcDestroy(w);
        return nullptr;
    }
    w->created = true;
    RECT calc = w->rect;
    // With FALSE the message carries one rectangle: the window on the way in, the client area on
    // the way out.
    send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (w->dead)
        return nullptr;
    w->client = calc;
    // After WM_CREATE a refusal takes the full way through DestroyWindow.
    if (send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!window(handle))
        return nullptr;
    send(w, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    if (!window(handle))
        return nullptr;
    send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    if (!window(handle))
        return nullptr;
    notifyParents(w, WM_CREATE);
    if (!window(handle))
        return nullptr;
    // Done after creation, so minMaximize saves the ordinary rectangle as the one to restore to.
    if (wanted & (WS_MINIMIZE | WS_MAXIMIZE)) {
        RECT r;
        UINT swp = minMaximize(w, (wanted & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE, &r);
        setWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     swp | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!window(handle))
            return nullptr;
    }
    if (wanted & WS_VISIBLE) {
        // A child is shown without activation or a change in stacking.
        showWindow(w, (style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOW);
        if (!window(handle))
            return nullptr;
    }
    if (!w->isChild())
        publishTopLevelWindows();
    return handle;
}

// Hides the window, destroys those it owns, gives up activation, focus and capture, and then runs
// the two destroy passes over the subtree. Handlers run at many of these steps and may finish the
// job themselves; a window found dead counts as success.
BOOL DestroyWindow(HWND hwnd)
{
    WindowRef ref = windowRef(hwnd);
    Window* w = ref.get();
    if (!w || w == desktopWindow())
        return FALSE;
    // A handler that destroys the window again during its own destruction gets TRUE and starts
    // nothing new.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    State& s = state();
    bool topLevel = !w->isChild();

    if (w->visible())
        setWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (w->dead)
        return TRUE;
    if (!topLevel)
        notifyParents(w, WM_DESTROY);
    // Owned windows go first.
    if (topLevel) {
        // Handles are kept and not pointers: destroying one owned window may take others with it,
        // and a handle that has gone is simply not found.
        std::vector<HWND> owned;
        for (Window* c : desktopWindow()->children)
            if (c->owner == w)
                owned.push_back(c->handle);
        for (HWND o : owned)
            DestroyWindow(o);
    }
    if (w->dead)
        return TRUE;
    if (Window* client = mdiClientOf(w))
        mdiChildGoing(client, w);
    if (s.active == w || (s.active && isDescendant(w, s.active)))
        activate(nextWindowToActivate(w), WA_ACTIVE);
    if (s.focus && (s.focus == w || isDescendant(w, s.focus))) {
        Window* old = s.focus;
        // Cleared before the message, so a handler that asks for the focus does not get the window
        // that is losing it.
        s.focus = nullptr;
        send(old, WM_KILLFOCUS, 0, 0);
    }
    if (s.capture && (s.capture == w || isDescendant(w, s.capture)))
        ReleaseCapture();
    if (w->dead)
        return TRUE;
    std::vector<Window*> going;
    collectSubtree(w, going);
    for (Window* x : going)
        clipboardOwnerGoing(x);
    if (w->dead)
        return TRUE;
    sendDestroy(w);
    if (w->dead)
        return TRUE;
    // Gathered again because WM_DESTROY handlers may have added or removed children. Marking the
    // whole subtree makes a DestroyWindow from a WM_NCDESTROY handler do nothing.
    std::vector<Window*> all;
    collectSubtree(w, all);
    for (Window* x : all)
        x->destroying = true;
    sendNcDestroy(w);
    forgetWindow(w);
    if (s.lastActive == w)
        s.lastActive = nullptr;
    if (topLevel)
        publishTopLevelWindows();
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    Window* w = anyWindow(hwnd);
    if (!w)
        return FALSE;
    if (w->remote)
        return remoteRequest(w, "ISWINDOW", nullptr);
    return TRUE;
}

// A child gives its parent and an owned pop-up its owner. An overlapped window gives null even
// when it has an owner.
HWND GetParent(HWND hwnd)
{
    Window* w = window(hwnd);
    if (!w || w == desktopWindow())
        return nullptr;
    if (w->isChild())
        return w->parent ? w->parent->handle : nullptr;
    if ((w->style & WS_POPUP) && w->owner)
        return w->owner->handle;
    return nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    WindowRef ref = windowRef(child);
    Window* w = ref.get();
    Window* p = newParent ? window(newParent) : desktopWindow();
    // A window may not go under itself or its own descendant; the tree would become a loop and the
    // walks up it would not end.
    if (!w || !p || w == desktopWindow() || p == w || isDescendant(w, p))
        return nullptr;
    Window* old = w->parent;
    bool wasVisible = w->visible();
    if (wasVisible)
        ShowWindow(child, SW_HIDE);
    if (w->isChild() && old)
        exposeParentArea(w, w->rect);
    removeFromParent(w);
    // The rectangle keeps its numbers, which now count from the new parent's client area. The
    // style is not touched either, so WS_CHILD stays as it was.
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    // The surface is given up and made again only for a window that is not a child.
    releaseSurface(w);
    if (!w->isChild())
        resizeSurface(w);
    if (wasVisible)
        ShowWindow(child, SW_SHOW);
    return old ? old->handle : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = window(hwnd);
    Window* d = desktopWindow();
    if (!w || w == d)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        // The true parent, unlike GetParent: a top-level window gives the desktop and never its
        // owner.
        return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
        return topLevelOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* t = topLevelOf(w);
        // Climbs the owners to the last one, so a dialog opened from a dialog leads to the main
        // window.
        while (t->owner)
            t = t->owner;
        return t->handle;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = window(hwnd);
    if (!w)
        return nullptr;
    auto siblings = [&]() -> std::vector<Window*>* { return w->parent ? &w->parent->children : nullptr; };
    switch (cmd) {
    // Siblings run from the top of the stack down: first is the uppermost and next is the one
    // below. The desktop has no siblings and answers with itself.
    case GW_HWNDFIRST: {
        auto* l = siblings();
        return l && !l->empty() ? l->front()->handle : (w->parent ? nullptr : w->handle);
    }
    case GW_HWNDLAST: {
        auto* l = siblings();
        return l && !l->empty() ? l->back()->handle : (w->parent ? nullptr : w->handle);
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        auto* l = siblings();
        if (!l)
            return nullptr;
        auto it = std::find(l->begin(), l->end(), w);
        if (it == l->end())
            return nullptr;
        if (cmd == GW_HWNDNEXT)
            return it + 1 == l->end() ? nullptr : (*(it + 1))->handle;
        return it == l->begin() ? nullptr : (*(it - 1))->handle;
    }
    case GW_OWNER:
        return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
        for (Window* c : desktopWindow()->children)
            if (c->owner == w && c->visible() && c->enabled() && (c->style & WS_POPUP))
                return c->handle;
        return nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND parent)
{
    Window* w = parent ? window(parent) : desktopWindow();
    if (!w || w->children.empty())
        return nullptr;
    return w->children.front()->handle;
}

// The walk stops at the first window without WS_CHILD, so a pop-up is not a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = window(parent);
    Window* w = window(hwnd);
    if (!p || !w)
        return FALSE;
    // Only through a chain of child windows.
    for (Window* a = w; a && a->isChild(); a = a->parent)
        if (a->parent == p)
            return TRUE;
    return FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param)
{
    if (!proc)
        return FALSE;
    // Works from a list of handles, because the callback may create, destroy or restack windows.
    // Those gone by their turn are skipped, and a callback that answers FALSE ends the walk with
    // FALSE.
    std::vector<HWND> list;
    for (Window* c : desktopWindow()->children)
        list.push_back(c->handle);
    for (HWND h : list)
        if (window(h) && !proc(h, param))
            return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param)
{
    Window* p = parent ? window(parent) : desktopWindow();
    if (!p || !proc)
        return FALSE;
    std::vector<Window*> all;
    collectSubtree(p, all);
    std::vector<HWND> handles;
    // Starts at 1 because index 0 is the parent itself. Children of children are included.
    for (size_t i = 1; i < all.size(); ++i)
        handles.push_back(all[i]->handle);
    for (HWND h : handles)
        if (window(h) && !proc(h, param))
            return FALSE;
    return TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    Window* p = parent ? window(parent) : desktopWindow();
    if (!p)
        return nullptr;
    bool started = childAfter == nullptr;
    for (Window* c : p->children) {
        // Looks for childAfter and starts with the sibling below it. If it is not among the
        // children, nothing is found.
        if (!started) {
            started = c->handle == childAfter;
            continue;
        }
        if (c->destroying)
            continue;
        if (className) {
            // The class may be given as an atom in place of a name, in which case the number is
            // compared and not read as text.
            if (IS_INTRESOURCE(className) ? c->cls->atom != reinterpret_cast<uintptr_t>(className)
                                          : !equalNoCase(c->cls->name, className))
                continue;
        }
        if (windowName && c->text != windowName)
            continue;
        return c->handle;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    // The windows of this process come first; others are asked about only when none matches.
    if (HWND h = FindWindowExA(nullptr, nullptr, className, windowName))
        return h;
    return findRemoteWindow(className, windowName);
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = window(hwnd);
    return w && w->isChild() ? w->id() : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* p = window(dialog);
    if (!p)
        return nullptr;
    // Looks at direct children only. Of several with the same id, the uppermost is returned.
    for (Window* c : p->children)
        if (c->isChild() && c->id() == id)
            return c->handle;
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    Window* w = anyWindow(hwnd);
    if (!w)
        return 0;
    if (processId)
        *processId = w->remote ? static_cast<DWORD>(w->remotePid) : static_cast<DWORD>(getpid());
    return w->remote ? 1 : 1;
}

// ---- Window data --------------------------------------------------------------------

namespace {

// Indexes from zero up read the extra bytes of the window, negative ones its named fields. ok
// tells a stored zero from an index that does not exist.
LONG_PTR windowField(Window* w, int index, size_t size, bool* ok)
{
    *ok = true;
    if (index >= 0) {
        // The value must fit whole: with 8 extra bytes, an 8-byte read at 4 would end at 12 and is
        // refused.
        if (static_cast<size_t>(index) + size > w->extra.size()) {
            *ok = false;
            return 0;
        }
        LONG_PTR v = 0;
        std::memcpy(&v, w->extra.data() + index, size);
        // A 4-byte value is signed, so four bytes of FF read as -1. The 2-byte one below is
        // unsigned and reads FF FF as 65535.
        if (size == 4)
            v = static_cast<LONG>(static_cast<DWORD>(v));
        if (size == 2)
            v = static_cast<WORD>(v);
        return v;
    }
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent->handle
                                          : w->owner   ? w->owner->handle
                                                       : nullptr);
    case GWL_STYLE:
        // maximizeShown lets a program read back a WS_MAXIMIZE it set itself, though the window is
        // not in that state.
        return static_cast<LONG>(w->style | (w->maximizeShown ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    case GWL_ID:
        return reinterpret_cast<LONG_PTR>(w->menu);
    default:
        *ok = false;
        return 0;
    }
}

LONG_PTR setWindowField(Window* w, int index, LONG_PTR value, size_t size)
{
    bool ok = false;
    // Fetches the value to return and checks the index at once, so the write below needs no test
    // of its own.
    LONG_PTR old = windowField(w, index, size, &ok);
    if (!ok)
        return 0;
    if (index >= 0) {
        std::memcpy(w->extra.data() + index, &value, size);
        return old;
    }
    switch (index) {
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWL_HWNDPARENT:
        // For a child the request changes nothing; SetParent is what moves it in the tree.
        if (!w->isChild()) {
            Window* o = window(reinterpret_cast<HWND>(value));
            w->owner = o ? topLevelOf(o) : nullptr;
        }
        break;
    case GWL_STYLE: {
        // Visibility and the minimised and maximised states are kept by the layer.
        DWORD keep = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;
        DWORD wanted = static_cast<DWORD>(value);
        STYLESTRUCT ss{w->style, (wanted & ~keep) | (w->style & keep)};
        WindowRef r = windowRef(w->handle);
        send(w, WM_STYLECHANGING, GWL_STYLE, reinterpret_cast<LPARAM>(&ss));
        // The kept bits are put back once more, since the handler of WM_STYLECHANGING may have
        // altered styleNew.
        w->style = (ss.styleNew & ~keep) | (w->style & keep);
        w->maximizeShown = (wanted & WS_MAXIMIZE) && !w->maximized() && !w->minimized();
        send(w, WM_STYLECHANGED, GWL_STYLE, reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{w->exStyle, static_cast<DWORD>(value)};
        WindowRef r = windowRef(w->handle);
        send(w, WM_STYLECHANGING, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
        w->exStyle = ss.styleNew;
        send(w, WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWL_USERDATA:
        w->userData = value;
        break;
    case GWL_ID:
        w->menu = reinterpret_cast<HMENU>(value);
        break;
    default:
        return 0;
    }
    return old;
}

} // namespace

namespace {

// Fields that hold addresses cannot go through the 32-bit forms without being cut.
bool addressField(int index)
{
    return index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT;
}

} // namespace

LONG GetWindowLongA(HWND hwnd, int index)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    bool ok = false;
    LONG_PTR v = windowField(w, index, 4, &ok);
    // A pointer outside the 32-bit range answers 0, as a cut one would look valid and lead
    // somewhere else.
    if (addressField(index) && (v < INT32_MIN || v > INT32_MAX))
        return 0;
    return static_cast<LONG>(v);
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    Window* w = window(hwnd);
    if (!w || addressField(index))
        return 0;
    // Styles are bit sets: going through DWORD keeps the top bit, WS_POPUP, from spreading into
    // the upper half of the wider value.
    LONG_PTR v =
        index == GWL_STYLE || index == GWL_EXSTYLE ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
    return static_cast<LONG>(setWindowField(w, index, v, 4));
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    bool ok = false;
    return windowField(w, index, sizeof(LONG_PTR), &ok);
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    return setWindowField(w, index, value, sizeof(LONG_PTR));
}

WORD GetWindowWord(HWND hwnd, int index)
{
    Window* w = window(hwnd);
    if (!w || index < 0)
        return 0;
    bool ok = false;
    return static_cast<WORD>(windowField(w, index, 2, &ok));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value)
{
    Window* w = window(hwnd);
    if (!w || index < 0)
        return 0;
    return static_cast<WORD>(setWindowField(w, index, value, 2));
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data)
{
    Window* w = window(hwnd);
    if (!w || !name)
        return FALSE;
    // A name is compared without regard to case, and an atom becomes its number as text, so atom 5
    // and the string "#5" are the same property. GetPropA and RemovePropA must build the key in
    // the same way.
    std::string key =
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : lowerCase(name);
    for (auto& p : w->props)
        if (p.first == key) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name)
{
    Window* w = window(hwnd);
    if (!w || !name)
        return nullptr;
    std::string key =
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : lowerCase(name);
    for (auto& p : w->props)
        if (p.first == key)
            return p.second;
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name)
{
    Window* w = window(hwnd);
    if (!w || !name)
        return nullptr;
    std::string key =
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : lowerCase(name);
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == key) {
            // The handle goes back to the caller, and only the entry is removed; what the handle
            // stands for is not freed here.
            HANDLE h = it->second;
            w->props.erase(it);
            return h;
        }
    return nullptr;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    // Sent as a message so that the window's own procedure can react, as the label class does by
    // repainting. A null text becomes an empty one.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Set first, so the paths that fail below leave an empty string in the buffer.
    buffer[0] = 0;
    Window* w = anyWindow(hwnd);
    if (!w)
        return 0;
    if (w->remote) {
        std::string title;
        if (!remoteRequest(w, "TITLE", &title))
            return 0;
        // One place is kept for the closing zero: a size of 5 and the title "Editor" give "Edit".
        int n = std::min<int>(size - 1, static_cast<int>(title.size()));
        std::memcpy(buffer, title.data(), static_cast<size_t>(n));
        buffer[n] = 0;
        return n;
    }
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (!window(hwnd))
        return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL IsWindowUnicode(HWND)
{
    return FALSE;
}

// ---- Showing, enabling, placing -----------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* any = anyWindow(hwnd);
    if (any && any->remote) {
        // A window of another process can be asked to come back, but the other commands are
        // refused.
        if (cmd == SW_RESTORE || cmd == SW_SHOW || cmd == SW_SHOWNORMAL)
            return remoteRequest(any, "RESTORE", nullptr);
        return FALSE;
    }
    Window* w = window(hwnd);
    if (!w || w == desktopWindow())
        return FALSE;
    return showWindow(w, cmd);
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = window(hwnd);
    return w && reallyVisible(w);
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = anyWindow(hwnd);
    if (w && w->remote)
        return remoteRequest(w, "ISICONIC", nullptr);
    return w && w->minimized();
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = window(hwnd);
    return w && w->maximized();
}

// Despite its name this minimises the window, and does not destroy it.
BOOL CloseWindow(HWND hwnd)
{
    Window* w = window(hwnd);
    if (!w || w->isChild())
        return FALSE;
    showWindow(w, SW_MINIMIZE);
    return TRUE;
}

BOOL OpenIcon(HWND hwnd)
{
    Window* w = window(hwnd);
    if (!w || !w->minimized())
        return FALSE;
    send(w, WM_QUERYOPEN, 0, 0);
    if (!window(hwnd))
        return FALSE;
    showWindow(w, SW_SHOWNORMAL);
    return TRUE;
}

// Returns whether the window was disabled before, not whether the call worked. Asking for the
// state it already has sends no messages.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowRef ref = windowRef(hwnd);
    Window* w = ref.get();
    if (!w)
        return FALSE;
    bool wasDisabled = !w->enabled();
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        send(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can end a drag or an open menu before
        // it loses its input.
        send(w, WM_CANCELMODE, 0, 0);
        if (w->dead)
            return FALSE;
        w->style |= WS_DISABLED;
        State& s = state();
        // A disabled window must not keep the keyboard or the mouse, and neither may its children.
        // Enabling it again does not give the focus back.
        if (s.focus && (s.focus == w || isDescendant(w, s.focus)))
            SetFocus(nullptr);
        if (s.capture && (s.capture == w || isDescendant(w, s.capture)))
            ReleaseCapture();
        if (!w->dead)
            send(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = window(hwnd);
    return w && w->enabled();
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    return setWindowPos(w, insertAfter, x, y, cx, cy, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    return setWindowPos(w, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    // Without SWP_NOACTIVATE this also activates a visible top-level window.
    return setWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p)
{
    Window* w = window(hwnd);
    if (!w || !p)
        return FALSE;
    p->length = sizeof *p;
    p->flags = 0;
    p->showCmd = !w->visible()    ? SW_HIDE
                 : w->minimized() ? SW_SHOWMINIMIZED
                 : w->maximized() ? SW_SHOWMAXIMIZED
                                  : SW_SHOWNORMAL;
    p->ptMinPosition = w->minimized() ? POINT{w->rect.left, w->rect.top} : w->iconPos;
    p->ptMaxPosition = POINT{-1, -1};
    // In the minimised or maximised state this is the rectangle a restore would use, not the one
    // on the screen.
    p->rcNormalPosition = (w->minimized() || w->maximized()) && w->normalKnown ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p)
{
    Window* w = window(hwnd);
    if (!w || !p)
        return FALSE;
    w->normalRect = p->rcNormalPosition;
    w->normalKnown = true;
    // A window in its normal state moves now. This comes before showWindow, because maximising
    // there saves the current rectangle as the one to restore to. In the other states the stored
    // rectangle waits for the restore.
    if (!w->minimized() && !w->maximized())
        setWindowPos(w, nullptr, p->rcNormalPosition.left, p->rcNormalPosition.top,
                     p->rcNormalPosition.right - p->rcNormalPosition.left,
                     p->rcNormalPosition.bottom - p->rcNormalPosition.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (window(hwnd))
        showWindow(w, static_cast<int>(p->showCmd));
    return TRUE;
}

// ---- Coordinates --------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window* w = window(hwnd);
    if (!w || !rect)
        return FALSE;
    POINT o = windowOrigin(w);
    *rect = RECT{o.x, o.y, o.x + w->width(), o.y + w->height()};
    return TRUE;
}

// Cuts the rectangle down by the client areas of the window and of its ancestors up to the
// top-level one, each mapped into the window's own coordinates. When nothing shows, the result can
// have its left edge beyond its right.
RECT VqShownPartOfClient(HWND hwnd, const RECT& rect)
{
    RECT shown = rect;
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    for (HWND h = hwnd; h; h = h == root ? nullptr : GetAncestor(h, GA_PARENT)) {
        RECT client{};
        if (!GetClientRect(h, &client))
            return RECT{0, 0, 0, 0};
        // A RECT is mapped as two points, its top left and bottom right corners.
        MapWindowPoints(h, hwnd, reinterpret_cast<POINT*>(&client), 2);
        shown = RECT{std::max(shown.left, client.left), std::max(shown.top, client.top),
                     std::min(shown.right, client.right), std::min(shown.bottom, client.bottom)};
    }
    return shown;
}

// Gathers the visible siblings stacked above the window, and above each ancestor below the
// top-level window, cut to the given screen area. Other top-level windows are not looked at, and
// the parts returned may overlap.
std::vector<RECT> VqWindowsAbove(HWND hwnd, const RECT& screen)
{
    std::vector<RECT> above;
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    for (HWND h = hwnd; h && h != root; h = GetAncestor(h, GA_PARENT)) {
        for (HWND over = GetWindow(h, GW_HWNDPREV); over; over = GetWindow(over, GW_HWNDPREV)) {
            RECT r{};
            if (!IsWindowVisible(over) || !GetWindowRect(over, &r))
                continue;
            const RECT part{std::max(r.left, screen.left), std::max(r.top, screen.top),
                            std::min(r.right, screen.right), std::min(r.bottom, screen.bottom)};
            if (part.left < part.right && part.top < part.bottom)
                above.push_back(part);
        }
    }
    return above;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = window(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt)
{
    Window* w = window(hwnd);
    if (!w || !pt)
        return FALSE;
    POINT o = clientOrigin(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt)
{
    Window* w = window(hwnd);
    if (!w || !pt)
        return FALSE;
    POINT o = clientOrigin(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    Window* a = from ? window(from) : desktopWindow();
    Window* b = to ? window(to) : desktopWindow();
    if (!a || !b)
        return 0;
    POINT oa = clientOrigin(a), ob = clientOrigin(b);
    // Both origins are in screen coordinates, so their difference is the shift. From a client area
    // at 100,50 to one at 30,20 each point moves by 70,30.
    int dx = oa.x - ob.x, dy = oa.y - ob.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is returned in two 16-bit halves, so 0 can mean windows with the same origin as
    // well as a handle not found.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Works nonClientToClient backwards: the frame is measured on a trial window and added round the
// wanted client area. With a frame of 4 and a caption of 19, 0,0,640,480 becomes -4,-23,644,484.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    Window probe;
    probe.style = style;
    if (!(style & (WS_CHILD | WS_POPUP)))
        probe.style |= WS_CAPTION;
    probe.exStyle = exStyle;
    // Large enough that the frame does not use it up, which would make the measured borders too
    // small.
    RECT big{0, 0, 1000, 1000};
    RECT inner = nonClientToClient(&probe, big);
    // The trial window has no menu of its own, so the height of one menu row is added here.
    if (menu && !(style & WS_CHILD))
        inner.top += GetSystemMetrics(SM_CYMENU);
    rect->left -= inner.left;
    rect->top -= inner.top;
    rect->right += big.right - inner.right;
    rect->bottom += big.bottom - inner.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

namespace {

// The deepest child of p under a point given in p's client coordinates.
Window* childAt(Window* p, POINT pt, UINT flags, bool recurse)
{
    // From the top of the stack down, so the first child that holds the point hides those below
    // it.
    for (Window* c : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !c->visible())
            continue;
        if ((flags & CWP_SKIPDISABLED) && !c->enabled())
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (!PtInRect(&c->rect, pt) || !insideShape(c, POINT{pt.x - c->rect.left, pt.y - c->rect.top}))
            continue;
        if (!recurse)
            return c;
        // A point on the frame belongs to the child itself, and so does any point on a minimised
        // child.
        if (!PtInRect(&c->client, pt) || c->minimized())
            return c;
        // The children of c count from its client area, so the point is moved there before the
        // next step down.
        POINT inner{pt.x - c->client.left, pt.y - c->client.top};
        Window* deeper = childAt(c, inner, flags, true);
        return deeper ? deeper : c;
    }
    return nullptr;
}

} // namespace

namespace vq::user {
// Screen coordinates are the desktop's client coordinates, so the search starts there without a
// conversion. Null means the bare desktop. Hidden windows are skipped, while a disabled top-level
// window is still returned.
Window* windowAtScreenPoint(POINT pt)
{
    Window* d = desktopWindow();
    Window* hit = childAt(d, pt, CWP_SKIPINVISIBLE, true);
    // A disabled child passes the point to its parent.
    while (hit && hit->isChild() && !hit->enabled())
        hit = hit->parent;
    return hit;
}
} // namespace vq::user

HWND WindowFromPoint(POINT pt)
{
    Window* w = windowAtScreenPoint(pt);
    return w ? w->handle : nullptr;
}

// Looks one level down only. A point outside the client area gives null, and a point inside it
// with no child there gives the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags)
{
    Window* p = window(parent);
    if (!p)
        return nullptr;
    RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (!PtInRect(&client, pt))
        return nullptr;
    Window* c = childAt(p, pt, flags, false);
    return c ? c->handle : parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt)
{
    // CWP_ALL skips nothing, so hidden and disabled children are found too.
    return ChildWindowFromPointEx(parent, pt, CWP_ALL);
}
