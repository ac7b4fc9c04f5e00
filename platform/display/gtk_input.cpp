// GTK's events turned into the platform's input: mouse, wheel, keys (characters of the
// keyboard's layout through GTK's input method, as packets when no US key types them),
// focus and activation, and the moves, sizes and states the desktop gives the windows.
#include "platform/display/gtk_display.h"
#include "platform/kernel/cp1252.h"
#include "platform/user/user_internal.h"

#include <X11/Xatom.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vq::gtk {

using vq::user::InputEvent;
using vq::user::postInput;
using vq::user::State;
using vq::user::state;
using vq::user::Window;

namespace {

// Platform calls wait until GTK has finished dispatching: they run window procedures,
// which may read the queue and so run GTK again.
std::vector<std::function<void()>>& deferred()
{
    static std::vector<std::function<void()>> d;
    return d;
}

void later(std::function<void()> f)
{
    deferred().push_back(std::move(f));
}

// The press or key that may open a menu: GTK times the menu's grab from it.
GdkEvent*& lastTrigger()
{
    static GdkEvent* e = nullptr;
    return e;
}

void keepTrigger(GdkEvent* e)
{
    if (lastTrigger())
        gdk_event_free(lastTrigger());
    lastTrigger() = gdk_event_copy(e);
}

POINT rootPoint(double x, double y)
{
    return POINT{static_cast<LONG>(x < 0 ? x - 0.5 : x + 0.5), static_cast<LONG>(y < 0 ? y - 0.5 : y + 0.5)};
}

void postKey(int vk, bool down, int ch = 0, bool letGo = false)
{
    InputEvent e{};
    e.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.vk = vk;
    e.ch = ch;
    e.letGo = letGo;
    postInput(e);
}

void letGoKey(int vk)
{
    postKey(vk, false, 0, true);
}

// Keys that type no character, by GDK name.
int namedKey(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return VK_INSERT;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return VK_END;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return VK_NEXT;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return VK_MENU;
    case GDK_KEY_Caps_Lock:
        return VK_CAPITAL;
    case GDK_KEY_Num_Lock:
        return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock:
        return VK_SCROLL;
    case GDK_KEY_Pause:
        return VK_PAUSE;
    case GDK_KEY_Print:
        return VK_SNAPSHOT;
    case GDK_KEY_Menu:
        return VK_APPS;
    case GDK_KEY_Super_L:
        return VK_LWIN;
    case GDK_KEY_KP_Begin:
        return VK_CLEAR;
    // The keyboard's media keys: one play key that plays and pauses, as the system's.
    case GDK_KEY_AudioPlay:
    case GDK_KEY_AudioPause:
        return VK_MEDIA_PLAY_PAUSE;
    case GDK_KEY_AudioStop:
        return VK_MEDIA_STOP;
    case GDK_KEY_AudioNext:
        return VK_MEDIA_NEXT_TRACK;
    case GDK_KEY_AudioPrev:
        return VK_MEDIA_PREV_TRACK;
    default:
        break;
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
    return 0;
}

// The key's US position for keys whose layout character has no key of its own here
// (the digit row and the punctuation keys), from the evdev code under X's offset of 8.
int keyAtPosition(guint16 hardwareKeycode)
{
    int code = static_cast<int>(hardwareKeycode) - 8;
    if (code >= 2 && code <= 10)
        return '1' + code - 2;
    switch (code) {
    case 11:
        return '0';
    case 12:
        return VK_OEM_MINUS;
    case 13:
        return VK_OEM_PLUS;
    case 26:
        return VK_OEM_4;
    case 27:
        return VK_OEM_6;
    case 39:
        return VK_OEM_1;
    case 40:
        return VK_OEM_7;
    case 41:
        return VK_OEM_3;
    case 43:
        return VK_OEM_5;
    case 51:
        return VK_OEM_COMMA;
    case 52:
        return VK_OEM_PERIOD;
    case 53:
        return VK_OEM_2;
    default:
        return 0;
    }
}

// The key a character-typing key goes down as, when the platform's own translation of
// that key gives the same character; 0 when it must travel as a packet.
int keyTyping(guint keyval, bool shift)
{
    bool caps = (state().asyncKeys[VK_CAPITAL] & 0x01) != 0;
    if (keyval >= 'a' && keyval <= 'z' && shift == caps)
        return static_cast<int>(keyval - 'a' + 'A');
    if (keyval >= 'A' && keyval <= 'Z' && shift != caps)
        return static_cast<int>(keyval);
    if (keyval >= '0' && keyval <= '9' && !shift)
        return static_cast<int>(keyval);
    if (keyval == ' ')
        return VK_SPACE;
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + static_cast<int>(keyval - GDK_KEY_KP_0);
    return 0;
}

struct Keys
{
    GtkIMContext* im = nullptr;
    std::string committed;
    std::map<guint16, int> down; // hardware keycode -> the key posted for it
    // Keys down when the keyboard left our windows: the window manager's Alt+F4 takes the F4
    // and leaves the Alt, whose release is no tap that opens the menu bar.
    std::set<guint16> downWhileAway;
    // The character the last key typed, as long as nothing came after it: an accent sent
    // after its letter joins it.
    gunichar lastTyped = 0;
};

Keys& keys()
{
    static Keys k;
    return k;
}

// The composed form (NFC) of typed text: Windows-1252 holds the accented letters only so.
std::string composed(const std::string& text)
{
    gchar* nfc = g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_NFC);
    // Malformed text is left as it is, for the conversion's own rule.
    std::string out = nfc ? nfc : text;
    g_free(nfc);
    return out;
}

void onCommit(GtkIMContext*, const gchar* text, gpointer)
{
    keys().committed += text;
}

void syncCapsLock(guint modifiers)
{
    bool locked = (modifiers & GDK_LOCK_MASK) != 0;
    if (locked != ((state().asyncKeys[VK_CAPITAL] & 0x01) != 0)) {
        postKey(VK_CAPITAL, true);
        postKey(VK_CAPITAL, false);
    }
}

std::vector<GdkEvent*>& heldKeys()
{
    static std::vector<GdkEvent*> held;
    return held;
}

bool gHoldingKeys = false;

bool heldKey(GdkEventKey* e)
{
    if (!gHoldingKeys)
        return false;
    heldKeys().push_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(e)));
    return true;
}

// The desktop gives the keys to a window of ours that is not the active one here: without
// a window manager a minimised frame keeps them (the activation went to another window, or
// to none), and it takes them as the active one; its keys then come as system keys (Return
// restores it, Alt+F4 closes it).
void activateKeyWindow(GtkWidget* widget)
{
    TopLevel* t = topLevelOf(widget);
    if (!t)
        return;
    HWND hwnd = t->hwnd;
    later([hwnd] {
        Window* w = vq::user::window(hwnd);
        State& s = state();
        if (!w || w->dead || s.active == w || !w->enabled() || !IsWindowVisible(hwnd))
            return;
        if (!s.active || w->minimized())
            vq::user::activate(w, WA_ACTIVE);
    });
}

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* e, gpointer)
{
    if (heldKey(e))
        return TRUE;
    keepTrigger(reinterpret_cast<GdkEvent*>(e));
    activateKeyWindow(widget);
    Keys& k = keys();
    bool shift = e->state & GDK_SHIFT_MASK, ctrl = e->state & GDK_CONTROL_MASK,
         alt = e->state & GDK_MOD1_MASK;
    int vk = namedKey(e->keyval);
    if (vk != VK_CAPITAL)
        syncCapsLock(e->state);
    if (!vk && !ctrl && !alt && k.im) {
        k.committed.clear();
        if (gtk_im_context_filter_keypress(k.im, e)) {
            std::string text = composed(k.committed);
            k.committed.clear();
            if (text.empty())
                return TRUE; // a dead key waits for the next one
            // An accent sent apart after its letter (e, then U+0301) replaces the letter by
            // the composed character where Windows-1252 has it; else it stays as it came.
            if (k.lastTyped && g_unichar_ismark(g_utf8_get_char(text.c_str()))) {
                char letter[8] = {};
                g_unichar_to_utf8(k.lastTyped, letter);
                const std::string joined = composed(letter + text);
                const gunichar first = g_utf8_get_char(joined.c_str());
                if (first != k.lastTyped && !g_unichar_ismark(first) && VqUnicodeToCp1252(first) != '?') {
                    // The queue joins them only where the letter went (not into a full field).
                    const std::string alone = VqUtf8ToCp1252(text);
                    InputEvent join{};
                    join.joins = VqUnicodeToCp1252(k.lastTyped);
                    join.alone = alone.size() == 1 ? alone[0] : '?';
                    for (int vk : {VK_BACK, VK_PACKET})
                        for (bool down : {true, false}) {
                            join.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
                            join.vk = vk;
                            join.ch =
                                vk == VK_PACKET ? static_cast<unsigned char>(VqUnicodeToCp1252(first)) : 0;
                            postInput(join);
                        }
                    k.lastTyped = first;
                    return TRUE;
                }
            }
            const char* end = g_utf8_find_prev_char(text.c_str(), text.c_str() + text.size());
            k.lastTyped = end ? g_utf8_get_char(end) : 0;
            gunichar only = g_utf8_get_char(text.c_str());
            int typed =
                g_utf8_strlen(text.c_str(), -1) == 1 ? keyTyping(gdk_unicode_to_keyval(only), shift) : 0;
            if (typed) {
                k.down[e->hardware_keycode] = typed;
                postKey(typed, true);
                return TRUE;
            }
            for (unsigned char c : VqUtf8ToCp1252(text)) {
                postKey(VK_PACKET, true, c);
                postKey(VK_PACKET, false, c);
            }
            return TRUE;
        }
    }
    if (!vk) {
        guint upper = gdk_keyval_to_upper(e->keyval);
        if (upper >= 'A' && upper <= 'Z')
            vk = static_cast<int>(upper);
        else if (e->keyval >= '0' && e->keyval <= '9')
            vk = static_cast<int>(e->keyval);
        else if (e->keyval >= GDK_KEY_KP_0 && e->keyval <= GDK_KEY_KP_9)
            vk = VK_NUMPAD0 + static_cast<int>(e->keyval - GDK_KEY_KP_0);
        else if (e->keyval == ' ')
            vk = VK_SPACE;
        else
            vk = keyAtPosition(e->hardware_keycode);
    }
    // A modifier pressed for the accent's own key leaves its letter to it.
    if (!e->is_modifier)
        k.lastTyped = 0;
    if (!vk)
        return FALSE;
    k.down[e->hardware_keycode] = vk;
    k.downWhileAway.erase(e->hardware_keycode);
    postKey(vk, true);
    return TRUE;
}

gboolean onKeyRelease(GtkWidget*, GdkEventKey* e, gpointer)
{
    if (heldKey(e))
        return TRUE;
    Keys& k = keys();
    if (k.im && !(e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)))
        gtk_im_context_filter_keypress(k.im, e);
    auto it = k.down.find(e->hardware_keycode);
    int vk = it != k.down.end() ? it->second : namedKey(e->keyval);
    if (it != k.down.end())
        k.down.erase(it);
    const bool away = k.downWhileAway.erase(e->hardware_keycode) > 0;
    if (!vk)
        return FALSE;
    postKey(vk, false, 0, away);
    return TRUE;
}

// Keys and buttons still down when the focus leaves are let go, or they would stay down.
void releaseEverything()
{
    Keys& k = keys();
    for (auto& [code, vk] : k.down)
        letGoKey(vk);
    k.down.clear();
    k.downWhileAway.clear();
    k.lastTyped = 0;
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
        if (state().asyncKeys[vk] & 0x80)
            letGoKey(vk);
    if (k.im)
        gtk_im_context_reset(k.im);
}

int buttonIndex(guint button)
{
    switch (button) {
    case 1:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    default:
        return -1;
    }
}

// Whether the button is still held on the display, whatever of its input is still unread.
bool buttonStillDown(GtkWidget* window, guint button)
{
    GdkWindow* g = gtk_widget_get_window(window);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!g || !pointer || button < 1 || button > 5)
        return false;
    GdkModifierType mask{};
    gdk_window_get_device_position(g, pointer, nullptr, nullptr, &mask);
    return (mask & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

// A press on the platform's own caption or frame hands the move or the size to the
// desktop, which follows the pointer itself. A reader read its press late, once the button
// was up again, has a click: a drag begun then would take the next press (a double click's
// second, on a minimised window's bar) for its own end.
void dragIfFrame(HWND hwnd, POINT pt, guint button, guint32 time)
{
    Window* w = vq::user::window(hwnd);
    auto it = topLevels().find(hwnd);
    if (!w || w->isChild() || w->maximized() || it == topLevels().end())
        return;
    if (!buttonStillDown(it->second.window, button))
        return;
    LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    GtkWindow* win = GTK_WINDOW(it->second.window);
    static const GdkWindowEdge kEdges[] = {GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,
                                           GDK_WINDOW_EDGE_NORTH,      GDK_WINDOW_EDGE_NORTH_WEST,
                                           GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_SOUTH,
                                           GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH_EAST};
    if (hit == HTCAPTION) {
        it->second.awaitingGeometry = false;
        gtk_window_begin_move_drag(win, static_cast<gint>(button), pt.x, pt.y, time);
    } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME)) {
        it->second.awaitingGeometry = false;
        gtk_window_begin_resize_drag(win, kEdges[hit - HTLEFT], static_cast<gint>(button), pt.x, pt.y, time);
    } else {
        return;
    }
    // The desktop keeps the rest of the press.
    InputEvent up{};
    up.kind = InputEvent::ButtonUp;
    up.button = 0;
    up.pt = pt;
    postInput(up);
}

// The server's time of an event on the window layer's clock. The two clocks differ by the
// smallest gap seen between them, that of the event read soonest; a gap a minute longer
// than that is a jump of a clock, which starts the reckoning again.
DWORD tickOf(guint32 serverTime)
{
    static bool known = false;
    static int64_t offset = 0;
    const int64_t gap = static_cast<int64_t>(GetTickCount()) - static_cast<int64_t>(serverTime);
    if (!known || gap < offset || gap > offset + 60000) {
        offset = gap;
        known = true;
    }
    const DWORD tick = static_cast<DWORD>(static_cast<int64_t>(serverTime) + offset);
    return tick != 0 ? tick : 1;
}

gboolean onButton(GtkWidget* widget, GdkEventButton* e, gpointer)
{
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE)
        return TRUE; // the platform counts double clicks itself
    int b = buttonIndex(e->button);
    if (b < 0)
        return FALSE;
    if (e->type == GDK_BUTTON_PRESS) {
        keepTrigger(reinterpret_cast<GdkEvent*>(e));
        // A click may move the caret away from the letter last typed.
        keys().lastTyped = 0;
    }
    InputEvent in{};
    in.kind = e->type == GDK_BUTTON_PRESS ? InputEvent::ButtonDown : InputEvent::ButtonUp;
    in.button = b;
    in.pt = rootPoint(e->x_root, e->y_root);
    in.time = tickOf(e->time);
    postInput(in);
    if (e->type == GDK_BUTTON_PRESS && b == 0)
        if (TopLevel* t = topLevelOf(widget)) {
            HWND hwnd = t->hwnd;
            POINT pt = in.pt;
            guint button = e->button;
            guint32 time = e->time;
            later([=] { dragIfFrame(hwnd, pt, button, time); });
        }
    return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer)
{
    InputEvent in{};
    in.kind = InputEvent::MouseMove;
    in.pt = rootPoint(e->x_root, e->y_root);
    postInput(in);
    return TRUE;
}

// No motion comes once the pointer is off the window (onto the manager's frame, another
// program), and the point it left for may lie over another window of ours behind: the
// window is told it was left.
gboolean onLeave(GtkWidget* widget, GdkEventCrossing* e, gpointer)
{
    if (e->mode != GDK_CROSSING_NORMAL || e->detail == GDK_NOTIFY_INFERIOR)
        return FALSE;
    TopLevel* t = topLevelOf(widget);
    if (!t)
        return FALSE;
    InputEvent in{};
    in.kind = InputEvent::PointerLeft;
    in.left = t->hwnd;
    in.pt = rootPoint(e->x_root, e->y_root);
    postInput(in);
    return FALSE;
}

gboolean onScroll(GtkWidget*, GdkEventScroll* e, gpointer)
{
    int delta = 0;
    if (e->direction == GDK_SCROLL_UP)
        delta = WHEEL_DELTA;
    else if (e->direction == GDK_SCROLL_DOWN)
        delta = -WHEEL_DELTA;
    if (!delta)
        return FALSE;
    InputEvent move{};
    move.kind = InputEvent::MouseMove;
    move.pt = rootPoint(e->x_root, e->y_root);
    postInput(move);
    InputEvent in{};
    in.kind = InputEvent::Wheel;
    in.wheel = delta;
    postInput(in);
    return TRUE;
}

bool anyOfOursActive()
{
    for (auto& [h, t] : topLevels())
        if (t.window && gtk_window_is_active(GTK_WINDOW(t.window)))
            return true;
    return false;
}

// The focus leaves for a moment when a menu or box of ours grabs the keyboard: the
// application is deactivated only when none of its windows has it back shortly after.
guint gDeactivateCheck = 0;

gboolean checkDeactivated(gpointer)
{
    gDeactivateCheck = 0;
    if (gModalDepth > 0 || anyOfOursActive())
        return G_SOURCE_REMOVE;
    later([] {
        releaseEverything();
        if (state().active)
            vq::user::giveUpActivation();
    });
    return G_SOURCE_REMOVE;
}

gboolean onFocusIn(GtkWidget* widget, GdkEventFocus*, gpointer)
{
    TopLevel* t = topLevelOf(widget);
    if (!t)
        return FALSE;
    if (gDeactivateCheck) {
        g_source_remove(gDeactivateCheck);
        gDeactivateCheck = 0;
    }
    if (keys().im)
        gtk_im_context_focus_in(keys().im);
    HWND hwnd = t->hwnd;
    // Under a box GTK runs the deferred work waits for the box's end: the keys the desktop
    // gave to the box's disabled owner go to the box at once.
    if (Window* w = gModalDepth > 0 ? vq::user::window(hwnd) : nullptr; w && !w->enabled())
        VqCurrentDisplay().presentRunningDialog();
    later([hwnd] {
        resyncKeyboard();
        Window* w = vq::user::window(hwnd);
        if (!w || w->dead)
            return;
        if (w->enabled()) {
            if (state().active != w)
                vq::user::activate(w, WA_ACTIVE);
            return;
        }
        // The desktop gave the keys to a window disabled behind a modal one (a click on the
        // frame under a window manager): the modal window is activated and brought forward,
        // as the system does; else no window of ours was active and the keys reached none.
        Window* modal = vq::user::windowForKeys(w);
        if (modal == w)
            return;
        if (state().active != modal)
            vq::user::activate(modal, WA_ACTIVE);
        bringActiveForward();
    });
    return FALSE;
}

gboolean onFocusOut(GtkWidget*, GdkEventFocus*, gpointer)
{
    for (auto& [code, vk] : keys().down)
        keys().downWhileAway.insert(code);
    if (keys().im)
        gtk_im_context_focus_out(keys().im);
    if (gModalDepth == 0 && !gDeactivateCheck)
        gDeactivateCheck = g_timeout_add(150, checkDeactivated, nullptr);
    return FALSE;
}

// Whether the window manager holds the window maximised, as the server has it now: GDK's
// own state comes after the size from a manager that gives the size first, and not at all
// for a maximise given back before GDK read it.
bool managerMaximised(GtkWidget* widget)
{
    GdkWindow* g = gtk_widget_get_window(widget);
    if (!g)
        return false;
    if (!GDK_IS_X11_WINDOW(g))
        return (gdk_window_get_state(g) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    Display* display = GDK_WINDOW_XDISPLAY(g);
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool across = false, down = false;
    if (XGetWindowProperty(display, GDK_WINDOW_XID(g), XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            across = across || atoms[i] == horizontal;
            down = down || atoms[i] == vertical;
        }
    }
    if (data)
        XFree(data);
    return across && down;
}

// The platform follows the manager's maximise: a window the manager maximised is maximised
// where the manager put it, as the system does a window another program maximised (its
// WM_SIZE says SIZE_MAXIMIZED, its caption offers the restore), its place kept for the
// restore; given back by the manager, it is restored so. True when it took the change.
bool followManagerMaximise(TopLevel& t, bool maximised, const RECT& r)
{
    HWND hwnd = t.hwnd;
    if (maximised) {
        t.heldMaximised = true;
        later([hwnd, r] {
            if (Window* w = vq::user::window(hwnd); w && !w->dead)
                vq::user::takeMaximized(w, r);
        });
        return true;
    }
    if (!t.heldMaximised)
        return false;
    t.heldMaximised = false;
    later([hwnd] {
        Window* w = vq::user::window(hwnd);
        if (w && !w->dead && w->maximized())
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    });
    return true;
}

gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* e, gpointer)
{
    TopLevel* t = topLevelOf(widget);
    if (!t)
        return FALSE;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    RECT r{x, y, x + e->width, y + e->height};
    if (t->awaitingGeometry) {
        // Ours, on its way: only the one that matches what we asked ends the wait.
        if (r.right - r.left == t->rect.right - t->rect.left &&
            r.bottom - r.top == t->rect.bottom - t->rect.top)
            t->awaitingGeometry = false;
        return FALSE;
    }
    if (r.left == t->rect.left && r.top == t->rect.top && r.right == t->rect.right &&
        r.bottom == t->rect.bottom)
        return FALSE;
    const bool sized =
        r.right - r.left != t->rect.right - t->rect.left || r.bottom - r.top != t->rect.bottom - t->rect.top;
    t->rect = r;
    HWND hwnd = t->hwnd;
    // The manager's state is read with each new size that the manager gives.
    if (sized && windowManagerRuns() && followManagerMaximise(*t, managerMaximised(widget), r))
        return FALSE;
    later([hwnd, r] {
        Window* w = vq::user::window(hwnd);
        if (w && !w->minimized())
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    });
    return FALSE;
}

gboolean onDelete(GtkWidget* widget, GdkEvent*, gpointer)
{
    if (TopLevel* t = topLevelOf(widget))
        PostMessageA(t->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

gboolean onWindowState(GtkWidget* widget, GdkEventWindowState* e, gpointer)
{
    TopLevel* t = topLevelOf(widget);
    if (!t)
        return FALSE;
    HWND hwnd = t->hwnd;
    if (e->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)
        followManagerMaximise(*t, (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0, t->rect);
    if (!(e->changed_mask & GDK_WINDOW_STATE_ICONIFIED))
        return FALSE;
    bool iconic = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (iconic == t->iconic)
        return FALSE;
    t->iconic = iconic;
    later([hwnd, iconic] {
        Window* w = vq::user::window(hwnd);
        if (w && w->minimized() != iconic)
            ShowWindow(hwnd, iconic ? SW_SHOWMINNOACTIVE : SW_RESTORE);
    });
    return FALSE;
}

} // namespace

void resyncKeyboard()
{
    Keys& k = keys();
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint mods = keymap ? gdk_keymap_get_modifier_state(keymap) : 0;
    auto held = [mods](int vk) {
        return (vk == VK_SHIFT && (mods & GDK_SHIFT_MASK)) ||
               (vk == VK_CONTROL && (mods & GDK_CONTROL_MASK)) || (vk == VK_MENU && (mods & GDK_MOD1_MASK));
    };
    for (auto it = k.down.begin(); it != k.down.end();) {
        if (held(it->second)) {
            ++it;
            continue;
        }
        letGoKey(it->second);
        k.downWhileAway.erase(it->first);
        it = k.down.erase(it);
    }
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
        if ((state().asyncKeys[vk] & 0x80) && !held(vk))
            letGoKey(vk);
    // Ups that reached the queue while no window could take them changed nothing: the
    // state read by GetKeyState is brought in line too.
    BYTE* now = state().keys;
    for (int vk :
         {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU})
        if (!(state().asyncKeys[vk] & 0x80) && !held(vk == VK_LSHIFT || vk == VK_RSHIFT       ? VK_SHIFT
                                                     : vk == VK_LCONTROL || vk == VK_RCONTROL ? VK_CONTROL
                                                     : vk == VK_LMENU || vk == VK_RMENU       ? VK_MENU
                                                                                              : vk))
            now[vk] &= static_cast<BYTE>(~0x80);
}

void holdKeys(bool hold)
{
    gHoldingKeys = hold;
    if (hold)
        return;
    std::vector<GdkEvent*> held;
    held.swap(heldKeys());
    for (GdkEvent* e : held) {
        gdk_event_put(e);
        gdk_event_free(e);
    }
}

GdkEvent* menuTrigger()
{
    return lastTrigger();
}

void keepMenuTrigger(GdkEvent* e)
{
    if (e)
        keepTrigger(e);
}

void connectInput(TopLevel& t)
{
    Keys& k = keys();
    if (!k.im) {
        k.im = gtk_im_context_simple_new();
        g_signal_connect(k.im, "commit", G_CALLBACK(onCommit), nullptr);
    }
    GtkWidget* w = t.window;
    gtk_widget_add_events(w, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                 GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                 GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(w, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    g_signal_connect(w, "key-release-event", G_CALLBACK(onKeyRelease), nullptr);
    g_signal_connect(w, "button-press-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(w, "button-release-event", G_CALLBACK(onButton), nullptr);
    g_signal_connect(w, "motion-notify-event", G_CALLBACK(onMotion), nullptr);
    g_signal_connect(w, "leave-notify-event", G_CALLBACK(onLeave), nullptr);
    g_signal_connect(w, "scroll-event", G_CALLBACK(onScroll), nullptr);
    g_signal_connect(w, "focus-in-event", G_CALLBACK(onFocusIn), nullptr);
    g_signal_connect(w, "focus-out-event", G_CALLBACK(onFocusOut), nullptr);
    g_signal_connect(w, "configure-event", G_CALLBACK(onConfigure), nullptr);
    g_signal_connect(w, "delete-event", G_CALLBACK(onDelete), nullptr);
    g_signal_connect(w, "window-state-event", G_CALLBACK(onWindowState), nullptr);
}

bool deferredWaiting()
{
    return !deferred().empty();
}

void runDeferred()
{
    while (!deferred().empty()) {
        std::vector<std::function<void()>> now;
        now.swap(deferred());
        for (auto& f : now)
            f();
    }
}

} // namespace vq::gtk

void VqGtkRunLater(std::function<void()> f)
{
    vq::gtk::later(std::move(f));
}
