// The platform's top-level windows as GTK windows. The platform draws each window whole,
// caption, borders and menu bar included, into its backing surface; the GTK window is
// undecorated and shows that surface, so a window has one title bar and keeps its look.
#include "platform/display/gtk_display.h"
#include "platform/kernel/cp1252.h"
#include "platform/user/user_internal.h"

#include <cairo.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace vq::gtk {

using vq::user::state;
using vq::user::State;
using vq::user::Window;

namespace {

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The caret blinks over the surface; the platform itself never draws it.
struct CaretShown
{
    HWND top = nullptr;
    RECT rect{}; // in the top-level window's coordinates
    bool on = true;
    guint timer = 0;
    UINT blink = 0;
};

CaretShown& caretShown()
{
    static CaretShown c;
    return c;
}

void damageCaret()
{
    CaretShown& c = caretShown();
    auto it = topLevels().find(c.top);
    if (it != topLevels().end() && it->second.area)
        gtk_widget_queue_draw_area(it->second.area, c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                   c.rect.bottom - c.rect.top);
}

gboolean blinkCaret(gpointer)
{
    CaretShown& c = caretShown();
    c.on = !c.on;
    damageCaret();
    return G_SOURCE_CONTINUE;
}

void syncCaret()
{
    CaretShown& c = caretShown();
    const vq::user::Caret& k = state().caret;
    Window* w = k.hwnd ? vq::user::window(k.hwnd) : nullptr;
    HWND top = nullptr;
    RECT r{};
    if (w && k.hideCount == 0 && vq::user::reallyVisible(w)) {
        Window* t = vq::user::topLevelOf(w);
        POINT co = vq::user::clientOrigin(w), to = vq::user::windowOrigin(t);
        r = RECT{co.x - to.x + k.pos.x, co.y - to.y + k.pos.y, 0, 0};
        r.right = r.left + std::max(1, k.width);
        r.bottom = r.top + std::max(1, k.height);
        top = t->handle;
    }
    if (top == c.top && sameRect(r, c.rect))
        return;
    damageCaret();
    c.top = top;
    c.rect = r;
    c.on = true;
    UINT blink = state().caretBlinkTime;
    if (c.timer && (!top || blink != c.blink)) {
        g_source_remove(c.timer);
        c.timer = 0;
    }
    if (top && !c.timer && blink && blink != 0xFFFFFFFFu) {
        c.blink = blink;
        c.timer = g_timeout_add(blink, blinkCaret, nullptr);
    }
    damageCaret();
}

} // namespace

gboolean drawSurface(GtkWidget* area, cairo_t* cr, gpointer)
{
    TopLevel* t = topLevelOf(gtk_widget_get_toplevel(area));
    Window* w = t ? vq::user::window(t->hwnd) : nullptr;
    if (!w || !w->surface)
        return FALSE;
    cairo_surface_flush(w->surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, w->surface, 0, 0);
    // On a scaled screen every pixel of the window becomes a square block, sharp as drawn.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    CaretShown& c = caretShown();
    if (c.top == t->hwnd && c.on) {
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
        cairo_fill(cr);
    }
    return TRUE;
}

namespace {

// Windows without a caption that belong to another window (tooltips, drop-down lists)
// stay out of the window manager's hands, as they do on Windows.
bool isPopup(const Window* w)
{
    return (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION && w->owner;
}

const char* cursorName(int id)
{
    switch (id) {
    case 32513:
        return "text";
    case 32514:
        return "wait";
    case 32515:
        return "crosshair";
    case 32516:
        return "n-resize";
    case 32640:
    case 32646:
        return "move";
    case 32642:
        return "nwse-resize";
    case 32643:
        return "nesw-resize";
    case 32644:
        return "ew-resize";
    case 32645:
        return "ns-resize";
    case 32648:
        return "not-allowed";
    case 32649:
        return "pointer";
    case 32650:
        return "progress";
    case 32651:
        return "help";
    default:
        return "default";
    }
}

GdkCursor* makeCursor(HCURSOR h)
{
    GdkDisplay* d = gdk_display_get_default();
    int id = vq::user::systemIdOf(h);
    if (id < 0)
        return gdk_cursor_new_from_name(d, "none");
    if (id > 0)
        return gdk_cursor_new_from_name(d, cursorName(id));
    const vq::user::IconImage* image = vq::user::iconImage(h);
    if (!image || image->width <= 0 || image->height <= 0)
        return gdk_cursor_new_from_name(d, "default");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            size_t i = static_cast<size_t>(y) * image->width + x;
            uint32_t p = i < image->pixels.size() ? image->pixels[i] : 0;
            bool clear = i < image->transparent.size() && image->transparent[i];
            uint32_t a = clear ? 0 : 0xFF;
            // Premultiplied, as Cairo keeps it.
            uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                     b = (p & 0xFF) * a / 255;
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    cairo_surface_mark_dirty(s);
    GdkCursor* c = gdk_cursor_new_from_surface(d, s, image->hotspot.x, image->hotspot.y);
    cairo_surface_destroy(s);
    return c;
}

void syncCursor()
{
    static HCURSOR shown = reinterpret_cast<HCURSOR>(-1);
    static int shownCount = 0;
    HCURSOR now = state().currentCursor;
    int count = state().cursorCount;
    if (now == shown && (count < 0) == (shownCount < 0))
        return;
    shown = now;
    shownCount = count;
    GdkCursor* c = count < 0 ? gdk_cursor_new_from_name(gdk_display_get_default(), "none") : makeCursor(now);
    for (auto& [h, t] : topLevels())
        if (GdkWindow* g = t.window ? gtk_widget_get_window(t.window) : nullptr)
            gdk_window_set_cursor(g, c);
    if (c)
        g_object_unref(c);
}

} // namespace

std::map<HWND, TopLevel>& topLevels()
{
    static std::map<HWND, TopLevel> map;
    return map;
}

TopLevel* topLevelOf(GtkWidget* window)
{
    for (auto& [h, t] : topLevels())
        if (t.window == window)
            return &t;
    return nullptr;
}

GtkWindow* gtkWindowOf(HWND hwnd)
{
    Window* w = hwnd ? vq::user::window(hwnd) : nullptr;
    Window* top = w ? vq::user::topLevelOf(w) : nullptr;
    if (!top)
        return nullptr;
    auto it = topLevels().find(top->handle);
    return it == topLevels().end() ? nullptr : GTK_WINDOW(it->second.window);
}

void connectWindow(TopLevel& t)
{
    Window* w = vq::user::window(t.hwnd);
    t.window = gtk_window_new(w && isPopup(w) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(t.window), FALSE);
    // The platform's place of a window is where its own drawing lies on the screen, caption
    // included: a window manager that frames it all the same keeps the frame round that
    // place, and GTK reports that place, not the frame's corner, whose title bar every click
    // would otherwise be taken off by.
    gtk_window_set_gravity(GTK_WINDOW(t.window), GDK_GRAVITY_STATIC);
    gtk_window_set_resizable(GTK_WINDOW(t.window), TRUE);
    t.area = gtk_drawing_area_new();
    gtk_widget_set_size_request(t.area, 1, 1);
    t.overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(t.overlay), t.area);
    gtk_container_add(GTK_CONTAINER(t.window), t.overlay);
    g_signal_connect(t.area, "draw", G_CALLBACK(drawSurface), nullptr);
    connectInput(t);
}

namespace {

// Without a window manager nothing keeps a transient window over the window raised: the
// windows it owns are raised after it, bottom first, as the platform stacks them.
void raiseOwned(Window* owner)
{
    State& s = state();
    if (!s.desktop)
        return;
    auto& list = s.desktop->children;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = *it;
        bool owned = false;
        for (Window* o = w->owner; o && !owned; o = o->owner)
            owned = o == owner;
        if (!owned || w->dead)
            continue;
        auto found = topLevels().find(w->handle);
        if (found == topLevels().end() || !found->second.shown)
            continue;
        if (GdkWindow* gdk = gtk_widget_get_window(found->second.window))
            gdk_window_raise(gdk);
    }
}

// A window without a sizing border has the one size the program gives it, as on the system
// the reader was written for: the desktop is told so, else its maximise or a drag of its
// frame left the window larger than anything it draws, white beyond its own size.
void holdSize(GtkWindow* window, const Window* w)
{
    if ((w->style & WS_THICKFRAME) || isPopup(w))
        return;
    GdkGeometry fixed{};
    fixed.min_width = fixed.max_width = std::max(1, w->width());
    fixed.min_height = fixed.max_height = std::max(1, w->height());
    gtk_window_set_geometry_hints(window, nullptr, &fixed,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

} // namespace

// GTK keeps a mapped window where it was when nothing manages the screen: the X window is
// moved itself once GTK is done with its own requests (the size stays GTK's to set).
void placeAfterGtk(HWND hwnd)
{
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE + 20,
        [](gpointer data) -> gboolean {
            auto it = topLevels().find(static_cast<HWND>(data));
            if (it == topLevels().end() || !it->second.window)
                return G_SOURCE_REMOVE;
            const RECT& r = it->second.rect;
            if (GdkWindow* g = gtk_widget_get_window(it->second.window); g && GDK_IS_X11_WINDOW(g))
                XMoveWindow(GDK_WINDOW_XDISPLAY(g), GDK_WINDOW_XID(g), r.left, r.top);
            return G_SOURCE_REMOVE;
        },
        hwnd, nullptr);
}

void bringActiveForward()
{
    state().foregroundAsked = true;
}

bool windowManagerRuns()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return true; // other backends have a compositor that does
    GdkScreen* screen = gdk_display_get_default_screen(display);
    return screen && std::strcmp(gdk_x11_screen_get_window_manager_name(screen), "unknown") != 0;
}

void syncTopLevels()
{
    // Without a window manager a minimised window is no icon anywhere: it is left as the
    // bar the platform made of it, where the person can restore it.
    const bool managed = windowManagerRuns();
    auto& map = topLevels();
    std::set<HWND> alive;
    // Hidden once the active window has the focus: without a window manager the focus of a
    // window that goes falls to the root, and a later request for it, stamped with the click
    // that closed the window, comes too late to take it back.
    std::vector<GtkWidget*> hiding;
    State& s = state();
    if (s.desktop) {
        // Bottom first, so that windows shown together stack as the platform has them.
        auto& list = s.desktop->children;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            Window* w = *it;
            if (w->dead || w->remote || !w->created)
                continue;
            alive.insert(w->handle);
            TopLevel& t = map[w->handle];
            if (!t.window) {
                t.hwnd = w->handle;
                connectWindow(t);
            }
            if (w->owner)
                if (GtkWindow* owner = gtkWindowOf(w->owner->handle))
                    if (gtk_window_get_transient_for(GTK_WINDOW(t.window)) != owner)
                        gtk_window_set_transient_for(GTK_WINDOW(t.window), owner);
            std::string title = VqCp1252ToUtf8(w->text);
            if (title != t.title) {
                t.title = title;
                gtk_window_set_title(GTK_WINDOW(t.window), title.c_str());
            }
            if ((!w->minimized() || !managed) && !sameRect(w->rect, t.rect)) {
                const bool moved = w->rect.left != t.rect.left || w->rect.top != t.rect.top;
                bool resized =
                    w->width() != t.rect.right - t.rect.left || w->height() != t.rect.bottom - t.rect.top;
                t.rect = w->rect;
                t.awaitingGeometry = true;
                // A window the manager maximised or made fullscreen keeps the screen's size
                // until the manager gives it back: the reader's own restore asks it to.
                if (GdkWindow* g = managed && !w->maximized() ? gtk_widget_get_window(t.window) : nullptr) {
                    const GdkWindowState was = gdk_window_get_state(g);
                    if ((was & GDK_WINDOW_STATE_MAXIMIZED) || t.heldMaximised)
                        gtk_window_unmaximize(GTK_WINDOW(t.window));
                    t.heldMaximised = false;
                    if (was & GDK_WINDOW_STATE_FULLSCREEN)
                        gtk_window_unfullscreen(GTK_WINDOW(t.window));
                }
                holdSize(GTK_WINDOW(t.window), w);
                gtk_window_move(GTK_WINDOW(t.window), w->rect.left, w->rect.top);
                gtk_window_resize(GTK_WINDOW(t.window), std::max(1, w->width()), std::max(1, w->height()));
                // With no window manager GTK keeps a mapped window where it was: the X
                // window itself is moved.
                if (!managed && t.shown && moved)
                    placeAfterGtk(t.hwnd);
                if (resized)
                    gtk_widget_queue_draw(t.area);
            }
            bool show = w->visible();
            if (show && !t.shown) {
                vq::user::resizeSurface(w);
                gtk_widget_show_all(t.window);
                t.shown = true;
            } else if (!show && t.shown) {
                hiding.push_back(t.window);
                t.shown = false;
            }
            if (managed && t.shown && w->minimized() != t.iconic) {
                t.iconic = w->minimized();
                if (t.iconic)
                    gtk_window_iconify(GTK_WINDOW(t.window));
                else
                    gtk_window_deiconify(GTK_WINDOW(t.window));
            }
        }
    }
    // The platform activated a window of its own accord: the desktop brings it forward, even
    // one GTK still takes for active (the focus left for the root when a dialog closed with
    // no window manager to hand it on). A minimised window may be the active one, as the key
    // that chose "Réduction" makes it: a manager brought forward would take it out of its icon.
    static Window* lastActive = nullptr;
    if (s.active != lastActive || s.foregroundAsked) {
        lastActive = s.active;
        s.foregroundAsked = false;
        if (s.active && !s.active->dead && !(managed && s.active->minimized())) {
            auto it = map.find(s.active->handle);
            if (it != map.end() && it->second.shown) {
                gtk_window_present(GTK_WINDOW(it->second.window));
                raiseOwned(s.active);
            }
        }
    }
    for (GtkWidget* window : hiding)
        gtk_widget_hide(window);
    for (auto it = map.begin(); it != map.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.window) {
            // Children of other owners outlive the window they were shown in.
            detachChildren(it->second.overlay);
            gtk_widget_destroy(it->second.window);
        }
        it = map.erase(it);
    }
    syncChildren();
    syncCaret();
    syncCursor();
}

} // namespace vq::gtk
