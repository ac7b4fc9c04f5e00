// A small window manager for the screen tests, so that the reader meets on Xvfb what a
// person's desktop does to its windows. It names itself "vqwm" (_NET_SUPPORTING_WM_CHECK,
// _NET_WM_NAME), reparents each top-level window into a frame with a title bar and borders
// (none for a window that asks for none through _MOTIF_WM_HINTS, as desktops do; with
// --decorate-all, every window gets them), sets _NET_FRAME_EXTENTS, places a new window
// itself (a transient one centred over its parent, others in a cascade) unless it carries a
// position hint, keeps transient windows above their parent, focuses on click and on
// _NET_ACTIVE_WINDOW (which also restores an iconified window), iconifies on
// WM_CHANGE_STATE (the window's transients with it), honours _NET_WM_STATE maximised and
// fullscreen (Alt+F10 maximises the focused window or gives it its size back), and asks a
// window to close (WM_DELETE_WINDOW) on Alt+F4, on a click of its frame's close box (the
// title bar's right end) or on _NET_CLOSE_WINDOW. A drag of the title bar moves the frame,
// and so does a client's _NET_WM_MOVERESIZE, which also sizes it (GTK asks so for its
// windows' own captions and borders); a drag of the frame's left, right or bottom border or
// of its lower corners sizes it; a double click on the title bar maximises the window or
// gives it its size back. It keeps _NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING and
// _NET_ACTIVE_WINDOW on the root.
//
// It keeps a window's size within the least and largest sizes of its WM_NORMAL_HINTS, and
// does not maximise a window whose least and largest sizes are one.
//
// It does not: move or size from the keyboard or with a modifier and the pointer, keep
// desktops or a task bar (an iconified window comes back only through _NET_ACTIVE_WINDOW),
// refuse a focus request (no focus-stealing prevention but a _NET_WM_USER_TIME of 0),
// answer _NET_WM_PING, read struts, or know more than one screen.
//
// Usage: vq_test_wm [--decorate-all] [--panel HEIGHT]: with a panel, the screen's top
// HEIGHT pixels are left out of the work area (_NET_WORKAREA), as a desktop's top bar. It
// ends with status 1 when another manager holds the screen; once it manages the screen it
// writes "vqwm: ready" on its standard output.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kBorder = 4, kTitle = 20, kMaxClients = 256 };

typedef struct
{
    Window win, frame, transientFor;
    int x, y, w, h;               // the client's own size; x, y the frame's place
    int left, right, top, bottom; // the frame's extents
    int ignoreUnmaps;
    int iconic, maximized, fullscreen;
    int savedX, savedY, savedW, savedH;
} Client;

static Display* dpy;
static Window root, checkWin;
static int screenW, screenH;
static Client clients[kMaxClients];
static int clientCount;
static Window focused;
static int decorateAll;
static int panel; // the height of a desktop's top bar, left out of the work area
static int cascade;
static int anotherManager;
static GC gc;
static unsigned long activeColour, idleColour, textColour;
static struct
{
    Client* c;
    int rootX, rootY, frameX, frameY, w, h;
    int edge; // -1 a move; else _NET_WM_MOVERESIZE's edge, 0 top-left round to 7 left
} drag;

static struct
{
    Client* c;
    Time time;
} lastTitleClick; // a second press soon after on the same title bar is a double click

static void startDrag(Client* c, int rootX, int rootY, int edge);
static void startMoveResize(Client* c, const XClientMessageEvent* e);

static Atom A(const char* name)
{
    return XInternAtom(dpy, name, False);
}

// What it did, on its error output, for a failed test's reading.
static void note(const char* what, Window w)
{
    fprintf(stderr, "vqwm: %s 0x%lx\n", what, (unsigned long)w);
}

static int onError(Display* d, XErrorEvent* e)
{
    (void)d;
    // Windows go away between an event and our answer to it: only the redirect matters.
    if (e->request_code == 2 /* X_ChangeWindowAttributes */ && e->error_code == BadAccess)
        anotherManager = 1;
    return 0;
}

static Client* find(Window w)
{
    for (int i = 0; i < clientCount; ++i)
        if (clients[i].win == w || clients[i].frame == w)
            return &clients[i];
    return NULL;
}

static void setAtoms(Window w, const char* prop, Atom* atoms, int n)
{
    XChangeProperty(dpy, w, A(prop), XA_ATOM, 32, PropModeReplace, (unsigned char*)atoms, n);
}

static void setWindows(Window w, const char* prop, Window* list, int n)
{
    XChangeProperty(dpy, w, A(prop), XA_WINDOW, 32, PropModeReplace, (unsigned char*)list, n);
}

static void setLongs(Window w, const char* prop, long* values, int n)
{
    XChangeProperty(dpy, w, A(prop), XA_CARDINAL, 32, PropModeReplace, (unsigned char*)values, n);
}

// The property's 32-bit items, or NULL; *n their number.
static long* getLongs(Window w, Atom prop, Atom type, unsigned long* n)
{
    Atom actual;
    int format;
    unsigned long after;
    unsigned char* data = NULL;
    *n = 0;
    if (XGetWindowProperty(dpy, w, prop, 0, 64, False, type, &actual, &format, n, &after, &data) != Success ||
        !data || format != 32) {
        if (data)
            XFree(data);
        *n = 0;
        return NULL;
    }
    return (long*)data;
}

static int hasProtocol(Window w, Atom protocol)
{
    Atom* list = NULL;
    int n = 0, found = 0;
    if (XGetWMProtocols(dpy, w, &list, &n)) {
        for (int i = 0; i < n; ++i)
            found |= list[i] == protocol;
        XFree(list);
    }
    return found;
}

static void sendProtocol(Window w, Atom protocol)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = A("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)protocol;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
}

static void updateLists(void)
{
    Window list[kMaxClients];
    for (int i = 0; i < clientCount; ++i)
        list[i] = clients[i].win;
    setWindows(root, "_NET_CLIENT_LIST", list, clientCount);
    // Bottom first, as the server stacks the frames.
    Window parent, rootRet, *children = NULL;
    unsigned int n = 0;
    int k = 0;
    if (XQueryTree(dpy, root, &rootRet, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            Client* c = find(children[i]);
            if (c && c->frame == children[i] && k < kMaxClients)
                list[k++] = c->win;
        }
        if (children)
            XFree(children);
    }
    setWindows(root, "_NET_CLIENT_LIST_STACKING", list, k);
}

static void drawFrame(Client* c)
{
    if (!c->top)
        return;
    XSetForeground(dpy, gc, c->win == focused ? activeColour : idleColour);
    XFillRectangle(dpy, c->frame, gc, 0, 0, (unsigned)(c->w + c->left + c->right), (unsigned)c->top);
    XSetForeground(dpy, gc, textColour);
    char* name = NULL;
    if (XFetchName(dpy, c->win, &name) && name) {
        XDrawString(dpy, c->frame, gc, kBorder + 4, kTitle - 4, name, (int)strlen(name));
        XFree(name);
    }
    // The close box.
    int x = c->w + c->left + c->right - kBorder - kTitle + 4;
    XDrawLine(dpy, c->frame, gc, x, 6, x + kTitle - 12, kTitle - 2);
    XDrawLine(dpy, c->frame, gc, x, kTitle - 2, x + kTitle - 12, 6);
}

static void setNetState(Client* c)
{
    Atom states[4];
    int n = 0;
    if (c->maximized) {
        states[n++] = A("_NET_WM_STATE_MAXIMIZED_VERT");
        states[n++] = A("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    if (c->fullscreen)
        states[n++] = A("_NET_WM_STATE_FULLSCREEN");
    if (c->iconic)
        states[n++] = A("_NET_WM_STATE_HIDDEN");
    setAtoms(c->win, "_NET_WM_STATE", states, n);
    long wmState[2] = {c->iconic ? IconicState : NormalState, None};
    XChangeProperty(dpy, c->win, A("WM_STATE"), A("WM_STATE"), 32, PropModeReplace, (unsigned char*)wmState,
                    2);
}

// ICCCM's synthetic configure: the client's place on the root, not in its frame.
static void tellGeometry(Client* c)
{
    XConfigureEvent e;
    memset(&e, 0, sizeof e);
    e.type = ConfigureNotify;
    e.event = c->win;
    e.window = c->win;
    e.x = c->x + c->left;
    e.y = c->y + c->top;
    e.width = c->w;
    e.height = c->h;
    XSendEvent(dpy, c->win, False, StructureNotifyMask, (XEvent*)&e);
}

static void applyGeometry(Client* c)
{
    XMoveResizeWindow(dpy, c->frame, c->x, c->y, (unsigned)(c->w + c->left + c->right),
                      (unsigned)(c->h + c->top + c->bottom));
    XMoveResizeWindow(dpy, c->win, c->left, c->top, (unsigned)c->w, (unsigned)c->h);
    tellGeometry(c);
}

static void setExtents(Client* c, int decorated)
{
    c->left = c->right = c->bottom = decorated ? kBorder : 0;
    c->top = decorated ? kBorder + kTitle : 0;
    long extents[4] = {c->left, c->right, c->top, c->bottom};
    setLongs(c->win, "_NET_FRAME_EXTENTS", extents, 4);
}

static int wantsDecorations(Window w)
{
    if (decorateAll)
        return 1;
    Atom motif = A("_MOTIF_WM_HINTS");
    unsigned long n;
    long* hints = getLongs(w, motif, motif, &n);
    int decorated = !(hints && n >= 3 && (hints[0] & 2) && hints[2] == 0);
    if (hints)
        XFree(hints);
    return decorated;
}

// The frame, then the transient windows it owns above it, theirs above them.
static void raise(Client* c)
{
    XRaiseWindow(dpy, c->frame);
    for (int i = 0; i < clientCount; ++i)
        if (clients[i].transientFor == c->win && &clients[i] != c)
            raise(&clients[i]);
}

static void focus(Client* c)
{
    Window before = focused;
    note("focus", c ? c->win : None);
    if (!c || c->iconic) {
        focused = None;
        XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
    } else {
        focused = c->win;
        XWMHints* hints = XGetWMHints(dpy, c->win);
        int input = !hints || !(hints->flags & InputHint) || hints->input;
        if (hints)
            XFree(hints);
        if (input)
            XSetInputFocus(dpy, c->win, RevertToPointerRoot, CurrentTime);
        if (hasProtocol(c->win, A("WM_TAKE_FOCUS")))
            sendProtocol(c->win, A("WM_TAKE_FOCUS"));
    }
    Window active = focused;
    setWindows(root, "_NET_ACTIVE_WINDOW", &active, 1);
    Client* old = find(before);
    if (old)
        drawFrame(old);
    if (c)
        drawFrame(c);
}

// After a window goes, its parent, or else the top window that is shown, has the keyboard.
static void focusNext(Window parent)
{
    Client* c = find(parent);
    if (c && !c->iconic) {
        focus(c);
        return;
    }
    Window rootRet, parentRet, *children = NULL;
    unsigned int n = 0;
    Client* top = NULL;
    if (XQueryTree(dpy, root, &rootRet, &parentRet, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            Client* k = find(children[i]);
            if (k && k->frame == children[i] && !k->iconic)
                top = k;
        }
        if (children)
            XFree(children);
    }
    focus(top);
}

static void place(Client* c, const XSizeHints* hints, long supplied)
{
    const int fw = c->w + c->left + c->right, fh = c->h + c->top + c->bottom;
    if (supplied & (PPosition | USPosition)) {
        // A StaticGravity window names its own place; the others, their frame's.
        if ((supplied & PWinGravity) && hints->win_gravity == StaticGravity) {
            c->x -= c->left;
            c->y -= c->top;
        }
        return;
    }
    Client* parent = find(c->transientFor);
    if (parent) {
        c->x = parent->x + (parent->w + parent->left + parent->right - fw) / 2;
        c->y = parent->y + (parent->h + parent->top + parent->bottom - fh) / 2;
    } else {
        c->x = 40 + 30 * cascade;
        c->y = 30 + 30 * cascade;
        cascade = (cascade + 1) % 8;
    }
    if (c->x + fw > screenW)
        c->x = screenW - fw;
    if (c->y + fh > screenH)
        c->y = screenH - fh;
    if (c->x < 0)
        c->x = 0;
    if (c->y < 0)
        c->y = 0;
}

static Client* manage(Window w)
{
    if (clientCount >= kMaxClients)
        return NULL;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.override_redirect)
        return NULL;
    Client* c = &clients[clientCount++];
    memset(c, 0, sizeof *c);
    note("manage", w);
    c->win = w;
    c->x = a.x;
    c->y = a.y;
    c->w = a.width;
    c->h = a.height;
    XGetTransientForHint(dpy, w, &c->transientFor);
    setExtents(c, wantsDecorations(w));
    XSizeHints hints;
    long supplied = 0;
    memset(&hints, 0, sizeof hints);
    XGetWMNormalHints(dpy, w, &hints, &supplied);
    place(c, &hints, supplied);
    c->frame = XCreateSimpleWindow(dpy, root, c->x, c->y, (unsigned)(c->w + c->left + c->right),
                                   (unsigned)(c->h + c->top + c->bottom), 0, 0, idleColour);
    XSelectInput(dpy, c->frame,
                 SubstructureRedirectMask | SubstructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                     Button1MotionMask | ExposureMask);
    XSelectInput(dpy, w, PropertyChangeMask);
    XAddToSaveSet(dpy, w);
    XSetWindowBorderWidth(dpy, w, 0);
    if (a.map_state == IsViewable)
        c->ignoreUnmaps++; // the reparent unmaps it
    XReparentWindow(dpy, w, c->frame, c->left, c->top);
    // A click in the window focuses and raises it, then goes on to the window.
    XGrabButton(dpy, AnyButton, AnyModifier, w, False, ButtonPressMask, GrabModeSync, GrabModeAsync, None,
                None);
    applyGeometry(c);
    XMapWindow(dpy, w);
    XMapWindow(dpy, c->frame);
    setNetState(c);
    raise(c);
    updateLists();
    unsigned long n;
    long* userTime = getLongs(w, A("_NET_WM_USER_TIME"), XA_CARDINAL, &n);
    if (!(userTime && n == 1 && userTime[0] == 0))
        focus(c);
    if (userTime)
        XFree(userTime);
    return c;
}

static void unmanage(Client* c, int destroyed)
{
    Window win = c->win, parent = c->transientFor;
    int wasFocused = focused == win;
    note(destroyed ? "forget" : "withdraw", win);
    if (!destroyed) {
        XUngrabButton(dpy, AnyButton, AnyModifier, win);
        XReparentWindow(dpy, win, root, c->x + c->left, c->y + c->top);
        XRemoveFromSaveSet(dpy, win);
        long wmState[2] = {WithdrawnState, None};
        XChangeProperty(dpy, win, A("WM_STATE"), A("WM_STATE"), 32, PropModeReplace, (unsigned char*)wmState,
                        2);
        XDeleteProperty(dpy, win, A("_NET_WM_STATE"));
    }
    XDestroyWindow(dpy, c->frame);
    if (drag.c == c)
        drag.c = NULL;
    if (lastTitleClick.c == c)
        lastTitleClick.c = NULL;
    *c = clients[--clientCount];
    if (drag.c == &clients[clientCount])
        drag.c = c;
    if (lastTitleClick.c == &clients[clientCount])
        lastTitleClick.c = c;
    updateLists();
    if (wasFocused)
        focusNext(parent);
}

static void iconify(Client* c, int iconic)
{
    if (c->iconic == iconic)
        return;
    c->iconic = iconic;
    note(iconic ? "iconify" : "restore", c->win);
    if (iconic) {
        c->ignoreUnmaps++;
        XUnmapWindow(dpy, c->win);
        XUnmapWindow(dpy, c->frame);
    } else {
        XMapWindow(dpy, c->win);
        XMapWindow(dpy, c->frame);
    }
    setNetState(c);
    for (int i = 0; i < clientCount; ++i)
        if (clients[i].transientFor == c->win && &clients[i] != c)
            iconify(&clients[i], iconic);
    if (iconic && focused == c->win)
        focusNext(None);
}

// The client's size kept within its WM_NORMAL_HINTS' least and largest sizes; true when
// those are one size, which no maximise changes.
static int constrain(Client* c, int* w, int* h)
{
    XSizeHints hints;
    long supplied = 0;
    memset(&hints, 0, sizeof hints);
    if (!XGetWMNormalHints(dpy, c->win, &hints, &supplied))
        return 0;
    if ((supplied & PMinSize) && *w < hints.min_width)
        *w = hints.min_width;
    if ((supplied & PMinSize) && *h < hints.min_height)
        *h = hints.min_height;
    if ((supplied & PMaxSize) && hints.max_width > 0 && *w > hints.max_width)
        *w = hints.max_width;
    if ((supplied & PMaxSize) && hints.max_height > 0 && *h > hints.max_height)
        *h = hints.max_height;
    return (supplied & PMinSize) && (supplied & PMaxSize) && hints.min_width == hints.max_width &&
           hints.min_height == hints.max_height;
}

static void setMaximized(Client* c, int maximized, int fullscreen)
{
    int w = c->w, h = c->h;
    if ((maximized || fullscreen) && constrain(c, &w, &h))
        return; // a window of one size is neither maximised nor made fullscreen
    if (!c->maximized && !c->fullscreen) {
        c->savedX = c->x;
        c->savedY = c->y;
        c->savedW = c->w;
        c->savedH = c->h;
    }
    c->maximized = maximized;
    c->fullscreen = fullscreen;
    if (fullscreen) {
        setExtents(c, 0);
        c->x = c->y = 0;
        c->w = screenW;
        c->h = screenH;
    } else {
        setExtents(c, wantsDecorations(c->win));
        if (maximized) {
            c->x = 0;
            c->y = panel;
            c->w = screenW - c->left - c->right;
            c->h = screenH - panel - c->top - c->bottom;
        } else {
            c->x = c->savedX;
            c->y = c->savedY;
            c->w = c->savedW;
            c->h = c->savedH;
        }
    }
    applyGeometry(c);
    setNetState(c);
    if (fullscreen)
        raise(c);
}

static void closeWindow(Client* c)
{
    if (!c)
        return;
    note("close", c->win);
    if (hasProtocol(c->win, A("WM_DELETE_WINDOW")))
        sendProtocol(c->win, A("WM_DELETE_WINDOW"));
    else
        XKillClient(dpy, c->win);
}

static void onConfigureRequest(XConfigureRequestEvent* e)
{
    Client* c = find(e->window);
    if (!c || c->win != e->window) {
        XWindowChanges ch = {e->x, e->y, e->width, e->height, e->border_width, e->above, e->detail};
        XConfigureWindow(dpy, e->window, (unsigned)e->value_mask, &ch);
        return;
    }
    // A maximised or fullscreen window keeps the screen's geometry.
    if (!c->maximized && !c->fullscreen) {
        XSizeHints hints;
        long supplied = 0;
        XGetWMNormalHints(dpy, c->win, &hints, &supplied);
        const int isStatic = (supplied & PWinGravity) && hints.win_gravity == StaticGravity;
        if (e->value_mask & CWX)
            c->x = e->x - (isStatic ? c->left : 0);
        if (e->value_mask & CWY)
            c->y = e->y - (isStatic ? c->top : 0);
        if (e->value_mask & CWWidth)
            c->w = e->width;
        if (e->value_mask & CWHeight)
            c->h = e->height;
        constrain(c, &c->w, &c->h);
    }
    applyGeometry(c);
    if ((e->value_mask & CWStackMode) && e->detail == Above)
        raise(c);
    updateLists();
}

static void onClientMessage(XClientMessageEvent* e)
{
    Client* c = find(e->window);
    if (!c || c->win != e->window)
        return;
    if (e->message_type == A("_NET_ACTIVE_WINDOW")) {
        iconify(c, 0);
        raise(c);
        focus(c);
        updateLists();
    } else if (e->message_type == A("WM_CHANGE_STATE") && e->data.l[0] == IconicState) {
        iconify(c, 1);
    } else if (e->message_type == A("_NET_WM_MOVERESIZE")) {
        startMoveResize(c, e);
    } else if (e->message_type == A("_NET_CLOSE_WINDOW")) {
        closeWindow(c);
    } else if (e->message_type == A("_NET_WM_STATE")) {
        // Vertical and horizontal come together: each state is changed once, however named.
        int maximized = c->maximized, fullscreen = c->fullscreen, askMax = 0, askFull = 0;
        for (int i = 1; i <= 2; ++i) {
            Atom a = (Atom)e->data.l[i];
            askMax |= a == A("_NET_WM_STATE_MAXIMIZED_VERT") || a == A("_NET_WM_STATE_MAXIMIZED_HORZ");
            askFull |= a == A("_NET_WM_STATE_FULLSCREEN");
        }
        const long action = e->data.l[0]; // 0 remove, 1 add, 2 toggle
        if (askMax)
            maximized = action == 2 ? !maximized : action == 1;
        if (askFull)
            fullscreen = action == 2 ? !fullscreen : action == 1;
        if (maximized != c->maximized || fullscreen != c->fullscreen)
            setMaximized(c, maximized, fullscreen);
    }
}

static void onButtonPress(XButtonEvent* e)
{
    Client* c = find(e->window);
    if (!c)
        return;
    raise(c);
    if (c->win != focused)
        focus(c);
    updateLists();
    if (e->window == c->win) {
        XAllowEvents(dpy, ReplayPointer, e->time);
        return;
    }
    // On the frame: the close box, a double click of the title bar, the start of a move by the
    // title bar, or of a size by a border (_NET_WM_MOVERESIZE's edges).
    const int fw = c->w + c->left + c->right, fh = c->h + c->top + c->bottom;
    const int onLeft = e->x < c->left, onRight = e->x >= fw - c->right, onBottom = e->y >= fh - c->bottom;
    if (e->button == Button1 && e->y >= c->top && (onLeft || onRight || onBottom)) {
        lastTitleClick.c = NULL;
        startDrag(c, e->x_root, e->y_root, onBottom ? (onLeft ? 6 : onRight ? 4 : 5) : onLeft ? 7 : 3);
    } else if (e->button == Button1 && e->y < c->top && e->x >= fw - kBorder - kTitle) {
        closeWindow(c);
    } else if (e->button == Button1 && e->y < c->top && lastTitleClick.c == c &&
               e->time - lastTitleClick.time < 400) {
        lastTitleClick.c = NULL;
        setMaximized(c, !c->maximized, c->fullscreen);
    } else if (e->button == Button1) {
        lastTitleClick.c = e->y < c->top ? c : NULL;
        lastTitleClick.time = e->time;
        startDrag(c, e->x_root, e->y_root, -1);
    }
}

static void startDrag(Client* c, int rootX, int rootY, int edge)
{
    drag.c = c;
    drag.rootX = rootX;
    drag.rootY = rootY;
    drag.frameX = c->x;
    drag.frameY = c->y;
    drag.w = c->w;
    drag.h = c->h;
    drag.edge = edge;
}

static void onMotion(XMotionEvent* e)
{
    Client* c = drag.c;
    if (!c || c->maximized || c->fullscreen)
        return;
    const int dx = e->x_root - drag.rootX, dy = e->y_root - drag.rootY, edge = drag.edge;
    if (edge < 0) {
        c->x = drag.frameX + dx;
        c->y = drag.frameY + dy;
        XMoveWindow(dpy, c->frame, c->x, c->y);
        tellGeometry(c);
        return;
    }
    const int left = edge == 0 || edge == 6 || edge == 7, right = edge >= 2 && edge <= 4;
    const int top = edge <= 2, bottom = edge >= 4 && edge <= 6;
    c->w = drag.w + (right ? dx : left ? -dx : 0);
    c->h = drag.h + (bottom ? dy : top ? -dy : 0);
    if (c->w < 1)
        c->w = 1;
    if (c->h < 1)
        c->h = 1;
    constrain(c, &c->w, &c->h);
    c->x = left ? drag.frameX + drag.w - c->w : drag.frameX;
    c->y = top ? drag.frameY + drag.h - c->h : drag.frameY;
    applyGeometry(c);
}

// _NET_WM_MOVERESIZE: the client let the pointer go; the manager holds it until the release.
static void startMoveResize(Client* c, const XClientMessageEvent* e)
{
    const long edge = e->data.l[2];
    if (edge == 11 /* cancel */) {
        drag.c = NULL;
        XUngrabPointer(dpy, CurrentTime);
        return;
    }
    if (edge < 0 || edge > 8)
        return; // the keyboard's moves and sizes are not done
    if (XGrabPointer(dpy, root, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                     None, None, CurrentTime) != GrabSuccess)
        return;
    startDrag(c, (int)e->data.l[0], (int)e->data.l[1], edge == 8 ? -1 : (int)edge);
}

static void startManaging(void)
{
    XSetErrorHandler(onError);
    XSelectInput(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(dpy, False);
    if (anotherManager) {
        fprintf(stderr, "vqwm: another window manager runs on this screen\n");
        exit(1);
    }
    checkWin = XCreateSimpleWindow(dpy, root, -1, -1, 1, 1, 0, 0, 0);
    setWindows(root, "_NET_SUPPORTING_WM_CHECK", &checkWin, 1);
    setWindows(checkWin, "_NET_SUPPORTING_WM_CHECK", &checkWin, 1);
    XChangeProperty(dpy, checkWin, A("_NET_WM_NAME"), A("UTF8_STRING"), 8, PropModeReplace,
                    (const unsigned char*)"vqwm", 4);
    Atom supported[] = {A("_NET_SUPPORTED"),
                        A("_NET_SUPPORTING_WM_CHECK"),
                        A("_NET_WM_NAME"),
                        A("_NET_CLIENT_LIST"),
                        A("_NET_CLIENT_LIST_STACKING"),
                        A("_NET_ACTIVE_WINDOW"),
                        A("_NET_CLOSE_WINDOW"),
                        A("_NET_WM_MOVERESIZE"),
                        A("_NET_FRAME_EXTENTS"),
                        A("_NET_WM_STATE"),
                        A("_NET_WM_STATE_MAXIMIZED_VERT"),
                        A("_NET_WM_STATE_MAXIMIZED_HORZ"),
                        A("_NET_WM_STATE_FULLSCREEN"),
                        A("_NET_WM_STATE_HIDDEN"),
                        A("_NET_WORKAREA"),
                        A("_NET_NUMBER_OF_DESKTOPS"),
                        A("_NET_CURRENT_DESKTOP")};
    setAtoms(root, "_NET_SUPPORTED", supported, (int)(sizeof supported / sizeof supported[0]));
    long one = 1, zero = 0, area[4] = {0, panel, screenW, screenH - panel};
    setLongs(root, "_NET_NUMBER_OF_DESKTOPS", &one, 1);
    setLongs(root, "_NET_CURRENT_DESKTOP", &zero, 1);
    setLongs(root, "_NET_WORKAREA", area, 4);
    const KeySym keys[2] = {XK_F4, XK_F10};
    for (int i = 0; i < 2; ++i) {
        XGrabKey(dpy, XKeysymToKeycode(dpy, keys[i]), Mod1Mask, root, True, GrabModeAsync, GrabModeAsync);
        XGrabKey(dpy, XKeysymToKeycode(dpy, keys[i]), Mod1Mask | Mod2Mask, root, True, GrabModeAsync,
                 GrabModeAsync);
    }
    // The windows already shown are managed as if they had just asked to be.
    Window rootRet, parent, *children = NULL;
    unsigned int n = 0;
    if (XQueryTree(dpy, root, &rootRet, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (children[i] != checkWin && XGetWindowAttributes(dpy, children[i], &a) &&
                a.map_state == IsViewable)
                manage(children[i]);
        }
        if (children)
            XFree(children);
    }
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--decorate-all") == 0)
            decorateAll = 1;
        else if (strcmp(argv[i], "--panel") == 0 && i + 1 < argc)
            panel = atoi(argv[++i]);
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "vqwm: cannot open the display\n");
        return 2;
    }
    root = DefaultRootWindow(dpy);
    screenW = DisplayWidth(dpy, DefaultScreen(dpy));
    screenH = DisplayHeight(dpy, DefaultScreen(dpy));
    gc = XCreateGC(dpy, root, 0, NULL);
    Colormap map = DefaultColormap(dpy, DefaultScreen(dpy));
    XColor colour, exact;
    activeColour = XAllocNamedColor(dpy, map, "#3465a4", &colour, &exact) ? colour.pixel : BlackPixel(dpy, 0);
    idleColour = XAllocNamedColor(dpy, map, "#888a85", &colour, &exact) ? colour.pixel : BlackPixel(dpy, 0);
    textColour = WhitePixel(dpy, DefaultScreen(dpy));
    startManaging();
    printf("vqwm: ready\n");
    fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        Client* c;
        switch (e.type) {
        case MapRequest:
            c = find(e.xmaprequest.window);
            if (!c)
                manage(e.xmaprequest.window);
            else if (c->win == e.xmaprequest.window) {
                iconify(c, 0);
                XMapWindow(dpy, c->win);
                XMapWindow(dpy, c->frame);
                setNetState(c);
                raise(c);
                focus(c);
            }
            break;
        case UnmapNotify:
            c = find(e.xunmap.window);
            if (!c || c->win != e.xunmap.window)
                break;
            if (c->ignoreUnmaps > 0 && !e.xunmap.send_event)
                c->ignoreUnmaps--;
            else if (!c->iconic || e.xunmap.send_event)
                unmanage(c, 0);
            break;
        case DestroyNotify:
            c = find(e.xdestroywindow.window);
            if (c && c->win == e.xdestroywindow.window)
                unmanage(c, 1);
            break;
        case ConfigureRequest:
            onConfigureRequest(&e.xconfigurerequest);
            break;
        case ClientMessage:
            onClientMessage(&e.xclient);
            break;
        case PropertyNotify:
            c = find(e.xproperty.window);
            if (c && (e.xproperty.atom == XA_WM_NAME || e.xproperty.atom == A("_NET_WM_NAME")))
                drawFrame(c);
            else if (c && e.xproperty.atom == XA_WM_TRANSIENT_FOR)
                XGetTransientForHint(dpy, c->win, &c->transientFor);
            break;
        case Expose:
            c = find(e.xexpose.window);
            if (c && e.xexpose.count == 0 && e.xexpose.window == c->frame)
                drawFrame(c);
            break;
        case ButtonPress:
            onButtonPress(&e.xbutton);
            break;
        case ButtonRelease:
            if (drag.c)
                XUngrabPointer(dpy, CurrentTime);
            drag.c = NULL;
            break;
        case MotionNotify:
            onMotion(&e.xmotion);
            break;
        case KeyPress:
            c = find(focused);
            if (XLookupKeysym(&e.xkey, 0) == XK_F4)
                closeWindow(c);
            else if (c && XLookupKeysym(&e.xkey, 0) == XK_F10)
                setMaximized(c, !c->maximized, c->fullscreen);
            break;
        default:
            break;
        }
    }
}
