// The MDI client: creating, activating, arranging and destroying document windows, and
// the default procedures of MDI frames and documents.
#include "platform/user/controls.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vq::user {

// The per-client state doubles as the type mark: mdiClientProc attaches it in WM_NCCREATE, and a
// window without it counts as an ordinary one here and in the default procedures.
bool isMdiClient(const Window* w)
{
    return w && w->mdi != nullptr;
}

// Null unless the window has the child style and sits directly in an MDI client, so a control
// inside a document yields null. DefMDIChildProcA and the system menu builder rely on this to tell
// documents from other windows.
Window* mdiClientOf(Window* child)
{
    if (!child || !child->isChild() || !isMdiClient(child->parent))
        return nullptr;
    return child->parent;
}

namespace {

// Null when the client has no parent or hangs directly on the desktop, so callers must test the
// result before asking for its menu.
Window* frameOf(Window* client)
{
    return client->parent && client->parent != state().desktop.get() ? client->parent : nullptr;
}

// Decides whether a document may take the focus and draw an active caption: while another
// top-level window is active, activating a document changes the client's state and the stacking
// but leaves the focus alone.
bool frameIsActive(Window* client)
{
    return state().active && state().active == topLevelOf(client);
}

int captionStep()
{
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
}

// Keeps each document's id equal to firstChildId plus its index in order. With a first id of 100
// and three documents, removing the second turns the third from 102 into 101. For a child window
// the menu field holds this number and not a menu handle. Must run after each change to order,
// because DefFrameProcA turns a command id straight back into an index.
void renumber(Window* client)
{
    MdiClient* mdi = client->mdi.get();
    if (!mdi->firstChildId)
        return;
    for (size_t i = 0; i < mdi->order.size(); ++i)
        mdi->order[i]->menu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(mdi->firstChildId + i));
}

// The document list at the end of the window menu, the active one checked.
void refreshWindowMenu(Window* client)
{
    MdiClient* mdi = client->mdi.get();
    if (!mdi->windowMenu || !IsMenu(mdi->windowMenu))
        return;
    UINT first = mdi->firstChildId;
    // Backwards, since a removal shifts the positions after it. Pop-up items report 0xFFFFFFFF as
    // their id and stay.
    for (int i = GetMenuItemCount(mdi->windowMenu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(mdi->windowMenu, i);
        if (id != 0xFFFFFFFFu && id >= first && id < first + 0x1000)
            RemoveMenu(mdi->windowMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    // The separator that introduced the list.
    int n = GetMenuItemCount(mdi->windowMenu);
    if (n > 0 && (GetMenuState(mdi->windowMenu, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
        RemoveMenu(mdi->windowMenu, static_cast<UINT>(n - 1), MF_BYPOSITION);
    bool any = false;
    // At most nine entries, so that the digit after the ampersand stays a single key. The digit
    // and the id come from the index in order, not from a count of visible documents: with the
    // second of three hidden, the list reads 1 and 3, and the ids still match what DefFrameProcA
    // looks up.
    for (size_t i = 0; i < mdi->order.size() && i < 9; ++i) {
        Window* c = mdi->order[i];
        if (!c->visible())
            continue;
        // The separator goes in just before the first visible document and only below existing
        // items, so a client with nothing to list leaves no stray line at the end of the menu.
        if (!any && GetMenuItemCount(mdi->windowMenu) > 0)
            AppendMenuA(mdi->windowMenu, MF_SEPARATOR, 0, nullptr);
        any = true;
        std::string label = "&" + std::to_string(i + 1) + " " + c->text;
        AppendMenuA(mdi->windowMenu, MF_STRING | (c == mdi->active ? MF_CHECKED : 0), first + i,
                    label.c_str());
    }
}

void maximizedInfo(Window* child, MINMAXINFO* mmi)
{
    // A maximised document fills the client with its frame and caption outside it.
    Window* client = child->parent;
    int cw = client->client.right - client->client.left, ch = client->client.bottom - client->client.top;
    // A 1000 by 1000 probe rectangle gives the thickness of the frame on each side. If it comes
    // back as 4, 24, 996, 996, the position is -4, -24 and the size is the client's plus 8 across
    // and 28 down, which puts the document's own client area exactly over the MDI client's.
    RECT inner = nonClientToClient(child, RECT{0, 0, 1000, 1000});
    mmi->ptMaxPosition = POINT{-inner.left, -inner.top};
    mmi->ptMaxSize = POINT{cw + inner.left + (1000 - inner.right), ch + inner.top + (1000 - inner.bottom)};
}

// Switches the active document in a fixed order: record the new one, tell the old one, carry over
// the maximised state, raise the new one, tell it, move the focus, rebuild the menu list. Each
// message can run program code that destroys a window or activates another, so the dead flags and
// mdi->active are tested again between the steps. A null child means that no document is to be
// active.
void activateChild(Window* client, Window* child)
{
    MdiClient* mdi = client->mdi.get();
    // A window that is dying or belongs to another client is ignored without touching the current
    // activation.
    if (child && (child->dead || child->parent != client))
        return;
    if (child == mdi->active)
        return;
    // These references are held across the messages below so that the dead flags can still be read
    // after a handler has destroyed a window.
    WindowRef keepClient = windowRef(client->handle);
    Window* old = mdi->active;
    WindowRef keepOld = old ? windowRef(old->handle) : nullptr;
    WindowRef keepNew = child ? windowRef(child->handle) : nullptr;
    // A document on its way out does not count as maximised here, because restoring it while it is
    // being destroyed would be pointless.
    bool wasMax = old && old->maximized() && !old->destroying;
    // Set before the first message goes out: a nested request for the same child then returns at
    // once, and a nested request for another one shows up in the comparisons with mdi->active
    // below.
    mdi->active = child;
    HWND oldHandle = keepOld ? old->handle : nullptr;
    HWND newHandle = child ? child->handle : nullptr;
    if (keepOld && !old->dead) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldHandle), reinterpret_cast<LPARAM>(newHandle));
    }
    if (child && !child->dead && mdi->active == child) {
        // The new document is maximised before the old one is restored, so the old one shrinks
        // behind a window that already covers the client.
        if (wasMax && keepOld && !old->dead) {
            showWindow(child, SW_SHOWMAXIMIZED);
            showWindow(old, SW_SHOWNOACTIVATE);
        }
        // Raises the document without the activation that setWindowPos could otherwise start, as
        // the activation is being carried out here.
        setWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (!child->dead)
            send(child, WM_NCACTIVATE, frameIsActive(client) ? TRUE : FALSE, 0);
        if (!child->dead && mdi->active == child)
            send(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldHandle),
                 reinterpret_cast<LPARAM>(newHandle));
        // The focus comes last. It sends the document WM_SETFOCUS, and DefMDIChildProcA finds it
        // already active there and does not come back into this method. A minimised document is
        // not given the focus.
        if (!child->dead && mdi->active == child && frameIsActive(client) && !child->minimized())
            SetFocus(child->handle);
    } else if (!child && frameIsActive(client)) {
        State& s = state();
        // With no document left active, the focus returns to the client only if it was inside it;
        // a focus held elsewhere in the frame stays where it is.
        if (s.focus && (s.focus == client || isDescendant(client, s.focus)))
            SetFocus(client->handle);
    }
    // Rebuilt even when the new document vanished on the way, so that the check mark follows
    // whatever mdi->active holds now.
    if (!client->dead)
        refreshWindowMenu(client);
}

// Minimised documents qualify; hidden, disabled and dying ones do not. Used both for stepping
// through the documents and for choosing a successor when the active one goes.
bool eligible(Window* c, Window* except)
{
    return c != except && c->visible() && c->enabled() && !c->destroying && !c->dead;
}

// Works on the stacking order, front first. With A, B, C and A active, next raises B and sends A
// to the back, giving B, C, A; previous then takes the rearmost, A, and gives A, B, C again. The
// two directions undo each other only because of that move to the back.
void nextChild(Window* client, Window* from, bool previous)
{
    MdiClient* mdi = client->mdi.get();
    Window* cur = from ? from : mdi->active;
    if (!cur)
        return;
    auto& list = client->children;
    Window* target = nullptr;
    if (previous) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (eligible(*it, cur)) {
                target = *it;
                break;
            }
    } else {
        auto at = std::find(list.begin(), list.end(), cur);
        // Starts one past the current window and wraps round the end. If the window is not in the
        // list, no target is found and nothing changes.
        for (size_t k = 1; at != list.end() && k < list.size(); ++k) {
            Window* c = list[(static_cast<size_t>(at - list.begin()) + k) % list.size()];
            if (eligible(c, cur)) {
                target = c;
                break;
            }
        }
    }
    if (!target)
        return;
    // Held because the activation can destroy the window that is about to be sent to the back.
    WindowRef keep = windowRef(cur->handle);
    activateChild(client, target);
    if (!previous && !cur->dead)
        setWindowPos(cur, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Tiling and cascading call this first, since a document left maximised would keep its state while
// being given an ordinary rectangle.
void restoreMaximized(Window* client)
{
    Window* a = client->mdi->active;
    if (a && a->maximized())
        showWindow(a, SW_SHOWNOACTIVATE);
}

// Returns a separate list, front window first, so the callers can move windows without walking the
// live child list. Minimised documents are left to arrangeIcons.
std::vector<Window*> arrangeable(Window* client, bool skipDisabled)
{
    std::vector<Window*> out;
    for (Window* c : client->children)
        if (c->visible() && !c->minimized() && !c->destroying && (!skipDisabled || c->enabled()))
            out.push_back(c);
    return out;
}

// Reserves the height of one row as soon as a single visible document is minimised, and zero
// otherwise.
int iconRowHeight(Window* client)
{
    for (Window* c : client->children)
        if (c->visible() && c->minimized())
            return GetSystemMetrics(SM_CYMINIMIZED);
    return 0;
}

// Lays the minimised documents out from the bottom left corner, rightwards and then upwards, the
// rearmost first. In a client 500 wide with icons 160 wide, three fit in a row, so the fifth (i =
// 4) lands at x = 160 in the second row from the bottom.
void arrangeIcons(Window* client)
{
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    int width = client->client.right - client->client.left,
        height = client->client.bottom - client->client.top;
    // At least one per row, as a client narrower than an icon would otherwise give a division by
    // zero below.
    int perRow = std::max(1, width / cx);
    int i = 0;
    std::vector<Window*> icons;
    for (auto it = client->children.rbegin(); it != client->children.rend(); ++it)
        if ((*it)->visible() && (*it)->minimized())
            icons.push_back(*it);
    for (Window* c : icons) {
        int x = (i % perRow) * cx, y = height - cy * (1 + i / perRow);
        setWindowPos(c, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++i;
    }
}

void tile(Window* client, UINT how)
{
    // Comes before the list and the sizes are taken, so that the measurements see the documents in
    // their restored state.
    restoreMaximized(client);
    std::vector<Window*> list = arrangeable(client, how & MDITILE_SKIPDISABLED);
    if (list.empty())
        return;
    int width = client->client.right - client->client.left;
    int height = client->client.bottom - client->client.top - iconRowHeight(client);
    int n = static_cast<int>(list.size());
    // The number of lines is the square root rounded up. Five windows give three lines with base 1
    // and extra 2, so the lines hold 1, 2 and 2 windows: the surplus goes to the last lines.
    int major = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    // Vertical tiling puts the windows side by side in columns, horizontal one above the other.
    bool horizontal = how & MDITILE_HORIZONTAL;
    int lines = horizontal ? std::min(n, major) : std::min(n, major);
    int base = n / lines, extra = n % lines, k = 0;
    for (int line = 0; line < lines; ++line) {
        int count = base + (line >= lines - extra ? 1 : 0);
        for (int j = 0; j < count; ++j, ++k) {
            RECT r;
            if (horizontal) {
                // Both edges are computed from the whole length and not by adding up a rounded
                // size, so neighbours share an edge and the last one reaches the border. A height
                // of 100 in three lines gives 0, 33, 66 and 100.
                int top = height * line / lines, bottom = height * (line + 1) / lines;
                int left = width * j / count, right = width * (j + 1) / count;
                r = RECT{left, top, right, bottom};
            } else {
                int left = width * line / lines, right = width * (line + 1) / lines;
                int top = height * j / count, bottom = height * (j + 1) / count;
                r = RECT{left, top, right, bottom};
            }
            setWindowPos(list[static_cast<size_t>(k)], nullptr, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    arrangeIcons(client);
}

// Gives each document three quarters of the free area and shifts it by one caption height from the
// one before, leaving the stacking order as it is.
void cascade(Window* client, UINT how)
{
    restoreMaximized(client);
    std::vector<Window*> list = arrangeable(client, how & MDITILE_SKIPDISABLED);
    int width = client->client.right - client->client.left;
    int height = client->client.bottom - client->client.top - iconRowHeight(client);
    int step = captionStep();
    int cw = width * 3 / 4, ch = height * 3 / 4;
    int i = 0;
    // The bottom-most window goes first, so that the active one ends front and last.
    for (auto it = list.rbegin(); it != list.rend(); ++it, ++i) {
        int offset = step * i;
        // Once a window would stick out, the steps start over. In an area of 800 by 600 with a
        // step of 30, windows are 600 by 450, the offsets run from 0 to 150, and the seventh
        // window (i = 6, modulo 6) is back at 0. The inner limits keep both divisors above zero.
        if (offset + ch > height || offset + cw > width)
            offset = step * (i % std::max(1, (height - ch) / std::max(1, step) + 1));
        setWindowPos(*it, nullptr, offset, offset, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    arrangeIcons(client);
}

// Creates the document hidden, enters it in order and only then shows and activates it, so that
// the messages of showing find a document the client already knows.
HWND createChild(Window* client, const MDICREATESTRUCTA* mcs)
{
    MdiClient* mdi = client->mdi.get();
    if (!mcs)
        return nullptr;
    DWORD style = mcs->style;
    // With MDIS_ALLCHILDSTYLES the caller's styles stand and only the two needed for a clipped
    // child are added, so the document may stay hidden. Without it every document gets the full
    // frame and is visible.
    if (client->style & MDIS_ALLCHILDSTYLES)
        style |= WS_CHILD | WS_CLIPSIBLINGS;
    else
        style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME |
                 WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
    int width = client->client.right - client->client.left,
        height = client->client.bottom - client->client.top;
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    // A default x makes y default too, whatever mcs->y holds. The offset starts over once less
    // than a quarter of the height would remain: at a height of 600 and a step of 30, 450 is still
    // used and 480 goes back to 0.
    if (x == CW_USEDEFAULT) {
        int step = captionStep();
        int offset = step * mdi->cascadeStep;
        if (offset + height / 4 > height)
            mdi->cascadeStep = 0, offset = 0;
        ++mdi->cascadeStep;
        x = y = offset;
    }
    // A default width likewise replaces the height, whatever the caller put there.
    if (cx == CW_USEDEFAULT) {
        cx = width * 3 / 4;
        cy = height * 3 / 4;
    }
    // A visible document opened while the active one is maximised takes over that state, as
    // switching between documents does in activateChild.
    bool wantMax = (style & WS_MAXIMIZE) || (mdi->active && mdi->active->maximized() && (style & WS_VISIBLE));
    bool wantMin = style & WS_MINIMIZE;
    // The id the document will have once it is appended; renumber sets it again below in case its
    // creation handlers changed the list.
    UINT id = mdi->firstChildId + static_cast<UINT>(mdi->order.size());
    HWND hwnd = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle,
                                style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE), x, y, cx, cy,
                                client->handle, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                                reinterpret_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCTA*>(mcs));
    // The handle is looked up again because the creation may have failed or the document may have
    // closed itself in its own handlers. In both cases nothing is entered in the list.
    Window* w = window(hwnd);
    if (!w || client->dead)
        return hwnd;
    mdi->order.push_back(w);
    renumber(client);
    if (style & WS_VISIBLE) {
        // Minimised wins when both states are asked for, and such a document is not activated.
        if (wantMin)
            showWindow(w, SW_SHOWMINNOACTIVE);
        else if (wantMax)
            showWindow(w, SW_SHOWMAXIMIZED);
        else
            showWindow(w, SW_SHOW);
        // Showing runs the document's handlers, so its handle is checked once more before it is
        // activated.
        if (window(hwnd) && !wantMin)
            activateChild(client, w);
    } else if (wantMax) {
        RECT r;
        MINMAXINFO mmi{};
        maximizedInfo(w, &mmi);
        r = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                 mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
        // A hidden document is only marked as maximised and placed, without being shown. Its
        // ordinary rectangle must be saved before the move, or a later restore would have no place
        // to return to.
        w->normalRect = w->rect;
        w->normalKnown = true;
        w->style |= WS_MAXIMIZE;
        setWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // activateChild has refreshed the list for an activated document; the minimised and hidden
    // cases have not passed through it.
    if (window(hwnd))
        refreshWindowMenu(client);
    return hwnd;
}

} // namespace

// Takes a document out of the client's books while it still exists. A successor is activated
// first, which also tells the leaving document that it is no longer active; only then is it
// dropped from order, and the ids and the menu close up. Harmless for a parent without MDI state.
void mdiChildGoing(Window* client, Window* child)
{
    MdiClient* mdi = client->mdi.get();
    if (!mdi)
        return;
    if (mdi->active == child) {
        Window* next = nullptr;
        // The child list runs from front to back, so the frontmost eligible document takes over.
        for (Window* c : client->children)
            if (eligible(c, child)) {
                next = c;
                break;
            }
        if (next)
            activateChild(client, next);
        else {
            // With no successor the leaving document gets its deactivation messages here, and a
            // focus inside it moves to the client so that the frame keeps the keyboard.
            mdi->active = nullptr;
            WindowRef keep = windowRef(child->handle);
            send(child, WM_NCACTIVATE, FALSE, 0);
            send(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->handle), 0);
            if (frameIsActive(client)) {
                State& s = state();
                if (s.focus && (s.focus == child || isDescendant(child, s.focus)))
                    SetFocus(client->handle);
            }
        }
    }
    auto& order = mdi->order;
    // Does nothing for a child that was never entered, such as one whose creation failed.
    order.erase(std::remove(order.begin(), order.end(), child), order.end());
    renumber(client);
    refreshWindowMenu(client);
}

// The scroll bars asked of the client cover its children: each is shown while a child
// lies outside the client area on its axis, and none while a child is maximised.
void updateMdiScrollBars(Window* client)
{
    MdiClient* mdi = client->mdi.get();
    if (!mdi || !mdi->scrollBars || client->dead || client->destroying)
        return;
    RECT view;
    GetClientRect(client->handle, &view);
    // The area the bars would leave is what the children must fit.
    if (client->style & WS_VSCROLL)
        view.right += GetSystemMetrics(SM_CXVSCROLL);
    if (client->style & WS_HSCROLL)
        view.bottom += GetSystemMetrics(SM_CYHSCROLL);
    // Starting from the view keeps position 0 inside the range. With a view 400 wide and a
    // document reaching to 500, the range is 0 to 499 with a page of 400, so a bar appears.
    RECT all = view;
    bool maximized = false;
    // Only the documents count, not other windows the client may hold.
    for (Window* c : mdi->order) {
        if (c->dead || !c->visible() || c->minimized())
            continue;
        // What must be reachable is each document's contents: a frame border that the
        // placement leaves just outside the area asks for no bar. A document that covers the
        // whole area is zoomed, whether or not by the system.
        const RECT& r = c->client;
        bool covers =
            r.left <= view.left && r.top <= view.top && r.right >= view.right && r.bottom >= view.bottom;
        maximized = maximized || c->maximized() || covers;
        UnionRect(&all, &all, &r);
    }
    // Range and page are then equal, which takes both bars away.
    if (maximized)
        all = view;
    if (mdi->scrollBars & WS_HSCROLL) {
        SCROLLINFO h{sizeof h,
                     SIF_RANGE | SIF_PAGE | SIF_POS,
                     all.left,
                     all.right - 1,
                     static_cast<UINT>(view.right - view.left),
                     0,
                     0};
        SetScrollInfo(client->handle, SB_HORZ, &h, TRUE);
    }
    if (mdi->scrollBars & WS_VSCROLL) {
        SCROLLINFO v{sizeof v,
                     SIF_RANGE | SIF_PAGE | SIF_POS,
                     all.top,
                     all.bottom - 1,
                     static_cast<UINT>(view.bottom - view.top),
                     0,
                     0};
        SetScrollInfo(client->handle, SB_VERT, &v, TRUE);
    }
}

// The bars are worked out again once the moves of the moment are over, as the system
// does with a posted request.
const UINT kCalcChildScroll = 0x003F;

// Folds many moves into one recalculation: while a request is in the queue, further ones are
// dropped. The flag is set from the result of the post, so a failed post does not block the next
// request.
void requestMdiScrollBars(Window* client)
{
    MdiClient* mdi = client->mdi.get();
    if (!mdi || !mdi->scrollBars || mdi->scrollPending)
        return;
    mdi->scrollPending = PostMessageA(client->handle, kCalcChildScroll, 0, 0) != FALSE;
}

// A scroll request moves every child by the distance the position moves.
void scrollMdiClient(Window* client, int bar, int code)
{
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(client->handle, bar, &si))
        return;
    int line = 16;
    // A page is at least one line, so paging still moves something in a tiny client.
    int page = std::max<int>(line, static_cast<int>(si.nPage));
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    // Releasing the bar moves nothing and only brings the range up to date.
    case SB_ENDSCROLL:
        updateMdiScrollBars(client);
        return;
    default:
        return;
    }
    // The last useful position leaves a full page in view: with a range of 0 to 499 and a page of
    // 400 it is 100. If the page is larger than the range, the inner maximum keeps the bounds of
    // the clamp in order.
    int top = si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
    pos = std::clamp(pos, si.nMin, std::max(si.nMin, top));
    int delta = pos - si.nPos;
    if (!delta)
        return;
    // A copy is walked because the moves send messages, and their handlers may change order.
    std::vector<Window*> children = client->mdi->order;
    for (Window* c : children) {
        if (c->dead)
            continue;
        // The contents move against the scroll position: 16 further right moves each document 16
        // to the left.
        int dx = bar == SB_HORZ ? -delta : 0, dy = bar == SB_VERT ? -delta : 0;
        setWindowPos(c, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The range follows the children; the view is again at position 0 of it.
    updateMdiScrollBars(client);
}

// Window procedure of the client. Handles passed in wParam are looked up and their parent compared
// before use, so that a message cannot act on a window of another client.
LRESULT mdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowRef ref = windowRef(hwnd);
    Window* client = ref.get();
    if (!client)
        return 0;
    // Before the state is attached, everything but the creation messages takes the ordinary path,
    // since the cases below use client->mdi without testing it.
    if (!client->mdi && msg != WM_NCCREATE && msg != WM_CREATE && msg != WM_GETMINMAXINFO)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        client->mdi = std::make_unique<MdiClient>();
        // The wish for scroll bars is remembered and the styles are removed, so the client starts
        // without bars and updateMdiScrollBars shows them when a document needs them.
        client->mdi->scrollBars = client->style & (WS_VSCROLL | WS_HSCROLL);
        client->style &= ~(WS_VSCROLL | WS_HSCROLL);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Covers a client whose WM_NCCREATE did not come through this procedure.
        if (!client->mdi)
            client->mdi = std::make_unique<MdiClient>();
        if (cs && cs->lpCreateParams) {
            auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            client->mdi->windowMenu = reinterpret_cast<HMENU>(ccs->hWindowMenu);
            client->mdi->firstChildId = ccs->idFirstChild;
        }
        client->style |= WS_CLIPCHILDREN;
        return 0;
    }
    case WM_MDICREATE:
        return reinterpret_cast<LRESULT>(
            createChild(client, reinterpret_cast<const MDICREATESTRUCTA*>(lParam)));
    case WM_MDIDESTROY: {
        Window* child = window(reinterpret_cast<HWND>(wParam));
        if (child && child->parent == client)
            DestroyWindow(child->handle);
        return 0;
    }
    case WM_MDIACTIVATE: {
        Window* child = window(reinterpret_cast<HWND>(wParam));
        if (child && child->parent == client)
            activateChild(client, child);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        Window* a = client->mdi->active;
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = a && a->maximized();
        return reinterpret_cast<LRESULT>(a ? a->handle : nullptr);
    }
    case WM_MDINEXT: {
        // A null wParam means the active document; a handle that names no child of this client is
        // ignored instead of falling back to it.
        Window* from = wParam ? window(reinterpret_cast<HWND>(wParam)) : nullptr;
        if (wParam && (!from || from->parent != client))
            return 0;
        nextChild(client, from, lParam != 0);
        return 0;
    }
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE: {
        Window* child = window(reinterpret_cast<HWND>(wParam));
        // Goes through the document's own WM_SYSCOMMAND, so that its procedure sees the change and
        // DefMDIChildProcA can activate it before it is maximised.
        if (child && child->parent == client)
            SendMessageA(child->handle, WM_SYSCOMMAND, msg == WM_MDIMAXIMIZE ? SC_MAXIMIZE : SC_RESTORE, 0);
        return 0;
    }
    case WM_MDITILE:
        tile(client, static_cast<UINT>(wParam));
        return TRUE;
    case WM_MDICASCADE:
        cascade(client, static_cast<UINT>(wParam));
        return TRUE;
    case WM_MDIICONARRANGE:
        arrangeIcons(client);
        return 0;
    case WM_MDISETMENU: {
        Window* frame = frameOf(client);
        // Read before SetMenu, because the previous frame menu is the result. A zero in wParam or
        // lParam leaves the menu it stands for as it was.
        HMENU old = frame ? GetMenu(frame->handle) : nullptr;
        if (lParam)
            client->mdi->windowMenu = reinterpret_cast<HMENU>(lParam);
        if (wParam && frame)
            SetMenu(frame->handle, reinterpret_cast<HMENU>(wParam));
        refreshWindowMenu(client);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
        refreshWindowMenu(client);
        Window* frame = frameOf(client);
        return reinterpret_cast<LRESULT>(frame ? GetMenu(frame->handle) : nullptr);
    }
    case WM_SIZE: {
        Window* a = client->mdi->active;
        // A maximised document has to follow the client; the others keep their places, and only
        // the bars are worked out again.
        if (a && a->maximized()) {
            MINMAXINFO mmi{};
            maximizedInfo(a, &mmi);
            setWindowPos(a, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                         mmi.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        requestMdiScrollBars(client);
        return 0;
    }
    case kCalcChildScroll:
        // Cleared before the update, so that a change of size caused by the bars themselves can
        // ask for another pass.
        client->mdi->scrollPending = false;
        updateMdiScrollBars(client);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollMdiClient(client, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_SETFOCUS: {
        Window* a = client->mdi->active;
        // The client does not keep the focus while a document can take it. A minimised one leaves
        // it here.
        if (a && !a->minimized())
            SetFocus(a->handle);
        return 0;
    }
    case WM_NCACTIVATE:
        // Passed on so that the active document's caption changes colour together with the
        // frame's.
        if (client->mdi->active)
            send(client->mdi->active, WM_NCACTIVATE, wParam, lParam);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user

using namespace vq::user;

// For a frame whose client is missing or no MDI client, this is plain DefWindowProcA.
LRESULT DefFrameProcA(HWND frame, HWND clientHwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* client = window(clientHwnd);
    if (!client || !client->mdi)
        return DefWindowProcA(frame, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        MdiClient* mdi = client->mdi.get();
        // Maps a menu choice back to a document: with a first id of 100 and three documents, 102
        // means order[2] and 103 goes on as an ordinary command. This works only while renumber
        // has kept ids and order in step.
        if (mdi->firstChildId && id >= mdi->firstChildId && id < mdi->firstChildId + mdi->order.size()) {
            Window* child = mdi->order[id - mdi->firstChildId];
            // Restored before activation, since activateChild gives no focus to a minimised
            // document.
            if (child->minimized())
                SendMessageA(child->handle, WM_SYSCOMMAND, SC_RESTORE, 0);
            SendMessageA(clientHwnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->handle), 0);
            return 0;
        }
        return DefWindowProcA(frame, msg, wParam, lParam);
    }
    case WM_NCACTIVATE:
        SendMessageA(clientHwnd, WM_NCACTIVATE, wParam, lParam);
        return DefWindowProcA(frame, msg, wParam, lParam);
    case WM_SETFOCUS:
        // First link of a chain: the frame hands the focus to the client, and the client hands it
        // to the active document.
        if (client->visible())
            SetFocus(clientHwnd);
        return 0;
    case WM_SIZE:
        // Fills the whole frame with the client. A frame with a tool bar or status bar must place
        // the client itself and not pass WM_SIZE on to this procedure.
        MoveWindow(clientHwnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    default:
        return DefWindowProcA(frame, msg, wParam, lParam);
    }
}

LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowRef ref = windowRef(hwnd);
    Window* w = ref.get();
    // A window that is no document of an MDI client gets ordinary treatment throughout.
    Window* client = w ? mdiClientOf(w) : nullptr;
    if (!client)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT: {
        // The new title must be stored first, because the menu labels are built from the window's
        // text.
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        refreshWindowMenu(client);
        return r;
    }
    case WM_CLOSE:
        // Closing goes through the client's message, so that a client procedure of the program's
        // own can see it too.
        SendMessageA(client->handle, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        return 0;
    case WM_CHILDACTIVATE:
        if (w->visible())
            activateChild(client, w);
        return 0;
    case WM_SETFOCUS:
        // Covers a focus that arrives by another way, such as a call to SetFocus. When
        // activateChild itself set the focus, the document is already active and the test ends the
        // circle.
        if (client->mdi->active != w)
            activateChild(client, w);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        if (mmi)
            maximizedInfo(w, mmi);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of a system command are for the system's own use and must be masked
        // off before comparing.
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
            SendMessageA(client->handle, WM_MDINEXT, 0, 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessageA(client->handle, WM_MDINEXT, 0, 1);
            return 0;
        case SC_KEYMENU:
            // Alt with the minus key opens the document's own system menu; any other menu key
            // belongs to the frame's bar and is sent there.
            if (lParam == '-') {
                runMenuLoop(w, true, '-');
                return 0;
            }
            if (Window* frame = frameOf(client))
                return SendMessageA(frame->handle, WM_SYSCOMMAND, wParam, lParam);
            return 0;
        case SC_MAXIMIZE:
            // Activated first, so that the maximised state ends up on the active document.
            if (client->mdi->active != w)
                activateChild(client, w);
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
    case WM_SYSCHAR:
        // Bit 29 of lParam says that Alt was held while the key was pressed.
        if (wParam == '-' && (lParam & (1 << 29))) {
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, '-');
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        // When another document becomes maximised without having been activated, the active one
        // gives up its maximised state, so the two do not stay maximised together.
        if (wParam == SIZE_MAXIMIZED && client->mdi->active && client->mdi->active != w &&
            client->mdi->active->maximized())
            showWindow(client->mdi->active, SW_SHOWNOACTIVATE);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        // The client is looked up again, because the default handling may have run code that moved
        // the window to another parent. The bars are only requested, as more moves may follow.
        if (Window* c = mdiClientOf(w))
            requestMdiScrollBars(c);
        return r;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Call before TranslateMessage and DispatchMessage; TRUE means that the key has been used up. The
// command goes to the active document, whose default procedure turns it into WM_MDINEXT or a
// close.
BOOL TranslateMDISysAccel(HWND clientHwnd, LPMSG msg)
{
    Window* client = window(clientHwnd);
    if (!client || !client->mdi || !msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    Window* active = client->mdi->active;
    if (!active || !active->enabled())
        return FALSE;
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    // Ctrl must be down and Alt up, so Alt+F4 stays with the frame. Shift turns F6 and Tab round
    // and makes no difference to F4.
    if (!ctrl || alt)
        return FALSE;
    WPARAM cmd;
    switch (msg->wParam) {
    case VK_F4:
        cmd = SC_CLOSE;
        break;
    case VK_F6:
    case VK_TAB:
        cmd = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
    default:
        return FALSE;
    }
    SendMessageA(active->handle, WM_SYSCOMMAND, cmd, static_cast<LPARAM>(msg->wParam));
    return TRUE;
}
