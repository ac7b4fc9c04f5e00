// Activation of top-level windows, the keyboard focus and the mouse capture, with the
// messages Windows sends for each change.
#include "platform/user/user_internal.h"

#include <algorithm>

namespace vq::user {

namespace {

// Whether w is already at the top of the stacking order (its own owned windows aside).
bool onTop(Window* w)
{
    for (Window* c : w->parent->children) {
        if (c == w)
            return true;
        if (c->owner != w && !(c->exStyle & WS_EX_TOPMOST))
            return false;
    }
    return true;
}

} // namespace

void activate(Window* w, int how)
{
    State& s = state();
    if (w && (w->dead || w->isChild()))
        return;
    if (w == s.active)
        return;
    WindowRef keepNew = w ? windowRef(w->handle) : nullptr;
    Window* prev = s.active;
    WindowRef keepPrev = prev ? windowRef(prev->handle) : nullptr;

    if (w && !onTop(w))
        setWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (w && w->dead)
        return;
    s.active = nullptr;
    if (keepPrev && !prev->dead) {
        send(prev, WM_NCACTIVATE, FALSE, 0);
        if (!prev->dead)
            send(prev, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, prev->minimized() ? 1 : 0),
                 reinterpret_cast<LPARAM>(w ? w->handle : nullptr));
    }
    if (s.active)
        return; // a handler activated something else meanwhile
    bool appNow = w && !w->dead;
    if (appNow != s.appActive) {
        s.appActive = appNow;
        std::vector<HWND> tops;
        if (s.desktop)
            for (Window* c : s.desktop->children)
                tops.push_back(c->handle);
        for (HWND h : tops)
            if (Window* t = window(h))
                send(t, WM_ACTIVATEAPP, appNow ? TRUE : FALSE, 1);
    }
    if (w && !w->dead) {
        s.active = w;
        s.lastActive = w;
        send(w, WM_NCACTIVATE, TRUE, 0);
        if (!w->dead && s.active == w)
            send(w, WM_ACTIVATE, MAKEWPARAM(how, w->minimized() ? 1 : 0),
                 reinterpret_cast<LPARAM>(keepPrev && !prev->dead ? prev->handle : nullptr));
    }
    // The focus never stays in a window that is not the active one.
    if (s.focus && topLevelOf(s.focus) != s.active) {
        Window* old = s.focus;
        s.focus = nullptr;
        send(old, WM_KILLFOCUS, 0, 0);
    }
}

// The window that activating w activates: w, or, while a modal window of its own holds it
// disabled, the frontmost such window, where the keys can go (the disabled frame would take
// none, and the person's Escape would be lost), as the system brings the modal window
// forward when its disabled owner is clicked. A modal window owned by no window of w's (the
// account's window over the preferences, owned by the application) holds w disabled too:
// the window last active, when it still takes the keys, is the one that had them.
Window* windowForKeys(Window* w)
{
    if (w->enabled())
        return w;
    State& s = state();
    for (Window* c : s.desktop->children) {
        if (c == w || c->dead || !c->visible() || !c->enabled())
            continue;
        int depth = 0;
        for (Window* o = c->owner; o && depth < 32; o = o->owner, ++depth)
            if (o == w)
                return c;
    }
    if (Window* last = s.lastActive; last && last != w && !last->dead && last->visible() && last->enabled())
        return last;
    return w;
}

void giveUpActivation()
{
    State& s = state();
    Window* keep = s.active;
    activate(nullptr, WA_INACTIVE);
    s.lastActive = keep;
}

void forgetWindow(Window* w)
{
    State& s = state();
    if (s.active == w)
        s.active = nullptr;
    if (s.focus == w)
        s.focus = nullptr;
    if (s.capture == w)
        s.capture = nullptr;
    if (s.lastActive == w)
        s.lastActive = nullptr;
    if (s.locked == w)
        s.locked = nullptr;
}

} // namespace vq::user

using namespace vq::user;

HWND GetActiveWindow()
{
    Window* a = state().active;
    return a ? a->handle : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    State& s = state();
    HWND old = s.active ? s.active->handle : nullptr;
    if (!hwnd) {
        activate(nullptr, WA_INACTIVE);
        return old;
    }
    Window* w = window(hwnd);
    if (!w)
        return nullptr;
    w = topLevelOf(w);
    if (!w)
        return nullptr;
    activate(w, WA_ACTIVE);
    return old;
}

HWND GetForegroundWindow()
{
    State& s = state();
    return s.appActive && s.active ? s.active->handle : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    Window* any = anyWindow(hwnd);
    if (!any)
        return FALSE;
    if (any->remote) {
        if (!remoteRequest(any, "FOREGROUND", nullptr))
            return FALSE;
        // The other program has the foreground now, as the system hands it over: this one
        // is no longer active, or the next thing it does (a pop-up closing over its frame)
        // would bring its own window back over the other.
        if (state().active)
            giveUpActivation();
        return TRUE;
    }
    Window* w = topLevelOf(any);
    if (!w)
        return FALSE;
    activate(w, WA_ACTIVE);
    // The desktop brings it forward even when it was active already.
    state().foregroundAsked = true;
    return state().active == w;
}

HWND GetFocus()
{
    Window* f = state().focus;
    return f ? f->handle : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    State& s = state();
    if (!hwnd) {
        Window* old = s.focus;
        if (!old)
            return nullptr;
        HWND oldHandle = old->handle;
        s.focus = nullptr;
        send(old, WM_KILLFOCUS, 0, 0);
        return oldHandle;
    }
    WindowRef ref = windowRef(hwnd);
    Window* w = ref.get();
    if (!w || w == s.desktop.get() || isDisabledByAncestor(w))
        return nullptr;
    Window* top = topLevelOf(w);
    // A minimised window's keys come to it as system keys: none of it takes the focus.
    if (top && top->minimized())
        return nullptr;
    if (top && top != s.active) {
        activate(top, WA_ACTIVE);
        if (w->dead || s.active != top)
            return nullptr;
    }
    Window* old = s.focus;
    HWND oldHandle = old ? old->handle : nullptr;
    if (old == w)
        return oldHandle;
    WindowRef keepOld = old ? windowRef(old->handle) : nullptr;
    s.focus = w;
    if (keepOld && !old->dead)
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (s.focus == w && !w->dead)
        send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(keepOld && !old->dead ? oldHandle : nullptr), 0);
    return oldHandle;
}

HWND GetCapture()
{
    Window* c = state().capture;
    return c ? c->handle : nullptr;
}

HWND SetCapture(HWND hwnd)
{
    State& s = state();
    Window* w = window(hwnd);
    Window* old = s.capture;
    HWND oldHandle = old ? old->handle : nullptr;
    if (!w) {
        if (!hwnd)
            ReleaseCapture();
        return oldHandle;
    }
    s.capture = w;
    if (old && old != w)
        send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return oldHandle;
}

BOOL ReleaseCapture()
{
    State& s = state();
    Window* old = s.capture;
    s.capture = nullptr;
    if (old)
        send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
