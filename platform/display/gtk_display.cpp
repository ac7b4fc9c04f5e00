#include "platform/display/gtk_display.h"

#include "platform/browser/browser_webkit.h"
#include "platform/display/display_module.h"
#include "platform/display/glib_wait.h"
#include "platform/kernel/person_environment.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <poll.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vq::gtk {

int gModalDepth = 0;

namespace {

// GLib's sources are waited for with the queue's own: prepare and query before the wait,
// check and dispatch after it, so that nothing spins and nothing waits twice.
struct Pump
{
    VqGlibWait wait;
    bool prepared = false;
    bool dispatching = false;
    int dispatchWaitDepth = 0; // the queue's wait depth when the running dispatch began
};

Pump& pump()
{
    static Pump p;
    return p;
}

// A handler run by GLib's dispatch that only peeks at the queue does not run GLib's sources
// under itself; a wait of the program's own begun there (a modal dialog's loop) must read
// them, the display's events among them, or it never ends. GLib lets a dispatch iterate
// again.
bool mayPump(const Pump& p)
{
    return !p.prepared && (!p.dispatching || VqQueueWaitDepth() > p.dispatchWaitDepth);
}

void prepare(std::vector<pollfd>* fds, int* timeoutMs)
{
    Pump& p = pump();
    if (!mayPump(p))
        return;
    syncTopLevels();
    VqGlibWaitPrepare(p.wait, fds, timeoutMs);
    // Work left for after a dispatch that ran outside this pump (a wait of its own) runs now.
    if (deferredWaiting())
        *timeoutMs = 0;
    p.prepared = true;
}

void dispatch(pollfd* fds, size_t count)
{
    Pump& p = pump();
    if (!p.prepared)
        return;
    p.prepared = false;
    // A nested pass (a wait begun inside an outer dispatch) leaves the outer one's mark as
    // it was.
    const bool outerDispatching = p.dispatching;
    const int outerDepth = p.dispatchWaitDepth;
    p.dispatching = true;
    p.dispatchWaitDepth = VqQueueWaitDepth();
    if (VqGlibWaitCheck(p.wait, fds, count))
        g_main_context_dispatch(p.wait.context);
    p.dispatching = outerDispatching;
    p.dispatchWaitDepth = outerDepth;
    runDeferred();
}

const VqEventPump kPump{prepare, dispatch};

// The end asked from outside is read in GTK's own loops too (a box, a menu, a dialog run
// by GTK), which the program's queue does not wait in: they end, and the quit runs.
gboolean onEndNote(gint, GIOCondition, gpointer)
{
    VqAnswerEndNote();
    return G_SOURCE_CONTINUE;
}

// Xlib ends the program once this returns: the platform ends it itself, quietly, after
// what can be saved without the display.
int onConnectionLost(Display* x)
{
    VqDisplayLost(DisplayString(x));
}

GdkMonitor* primaryMonitor()
{
    GdkDisplay* d = gdk_display_get_default();
    if (!d)
        return nullptr;
    GdkMonitor* m = gdk_display_get_primary_monitor(d);
    if (!m && gdk_display_get_n_monitors(d) > 0)
        m = gdk_display_get_monitor(d, 0);
    return m;
}

} // namespace

} // namespace vq::gtk

using namespace vq::gtk;

namespace {

// The reader speaks French whatever the user's language (the messages' language is set with
// the display's environment): only the messages' category changes after GTK has set the
// locale up, so nothing else GTK chose moves.
void speakFrenchInDialogs()
{
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"})
        if (setlocale(LC_MESSAGES, name))
            return;
}

// GTK took the user's locale, but the reader's case, letters and numbers are those of its
// Windows-1252 data, as headless, whatever the desktop's language: a Turkish one folds "i"
// apart from "I" and the description's keys no longer match. The character type stays
// UTF-8 for GTK's own text; the dates, paper and file lists' order of GTK's dialogs stay
// the user's (the reader's own sorts follow its data's tables, never the locale's).
void keepTheDataRules()
{
    if (!setlocale(LC_CTYPE, "C.UTF-8"))
        setlocale(LC_CTYPE, "C");
    setlocale(LC_NUMERIC, "C");
}

// The reader places its windows itself and reads the pointer in screen coordinates: its
// own caption moves the frame, its boxes, menus, drop-down lists and media windows lie
// where it puts them, and a click is hit-tested against where it put them. Wayland gives a
// program none of that (no place on the screen, no move, no warp of the pointer), and GTK
// takes Wayland first on a Wayland desktop: clicks then land off by the frame's place and
// the frame cannot be moved. The X server such desktops run beside (XWayland) is taken
// where the session has one, Wayland only where it is the only display; a person's own
// GDK_BACKEND stands, as "*" allows any.
void preferX11()
{
    gdk_set_allowed_backends("x11,*");
}

VqDisplay* openDisplay()
{
    preferX11();
    if (!gtk_init_check(nullptr, nullptr))
        return nullptr;
    speakFrenchInDialogs();
    keepTheDataRules();
    Pump& p = pump();
    p.wait.context = g_main_context_default();
    // The user-interface thread owns GLib's context for the life of the program.
    g_main_context_acquire(p.wait.context);
    VqSetEventPump(&kPump);
    if (VqEndNoteFd() >= 0)
        g_unix_fd_add(VqEndNoteFd(), G_IO_IN, onEndNote, nullptr);
    // GDK's own handler ends the program on the spot, before anything that needs no window
    // is written.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        XSetIOErrorHandler(onConnectionLost);
    static VqGtkDisplay display;
    return &display;
}

const VqDisplayModule kModule{openDisplay,
                              VqMakeWebKitBrowserView,
                              VqDefaultBrowserContext,
                              VqEngineWebContext,
                              VqEngineWebContextDrop,
                              VqWebKitPrefsChanged,
                              VqEngineTrustCertificate};

} // namespace

extern "C" __attribute__((visibility("default"))) const VqDisplayModule* vqDisplayModule()
{
    return &kModule;
}

bool VqGtkDisplay::hidesMinimizedWindows()
{
    return vq::gtk::windowManagerRuns();
}

void VqGtkDisplay::warpPointer(POINT at)
{
    GdkDisplay* d = gdk_display_get_default();
    GdkSeat* seat = d ? gdk_display_get_default_seat(d) : nullptr;
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
        gdk_device_warp(pointer, gdk_display_get_default_screen(d), at.x, at.y);
}

SIZE VqGtkDisplay::screenSize()
{
    GdkRectangle r{0, 0, 1024, 768};
    if (GdkMonitor* m = primaryMonitor())
        gdk_monitor_get_geometry(m, &r);
    return SIZE{r.width, r.height};
}

std::vector<VqMonitor> VqGtkDisplay::monitors()
{
    std::vector<VqMonitor> out;
    GdkDisplay* d = gdk_display_get_default();
    GdkMonitor* primary = primaryMonitor();
    int n = d ? gdk_display_get_n_monitors(d) : 0;
    for (int i = -1; i < n; ++i) {
        GdkMonitor* m = i < 0 ? primary : gdk_display_get_monitor(d, i);
        if (!m || (i >= 0 && m == primary))
            continue;
        GdkRectangle g{}, w{};
        gdk_monitor_get_geometry(m, &g);
        gdk_monitor_get_workarea(m, &w);
        RECT rect{g.x, g.y, g.x + g.width, g.y + g.height};
        RECT work{w.x, w.y, w.x + w.width, w.y + w.height};
        if (w.width <= 0 || w.height <= 0)
            work = rect;
        out.push_back(VqMonitor{rect, work});
    }
    return out;
}

void VqGtkDisplay::surfaceDamaged(HWND topLevel, const RECT& rect)
{
    auto it = topLevels().find(topLevel);
    if (it == topLevels().end() || !it->second.area)
        return;
    gtk_widget_queue_draw_area(it->second.area, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
}

void VqGtkDisplay::beep(UINT)
{
    if (GdkDisplay* d = gdk_display_get_default())
        gdk_display_beep(d);
}

bool VqGtkDisplay::showHelp(const std::string& linuxPath, UINT, ULONG_PTR)
{
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(linuxPath.c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    // The person's viewer runs in the person's environment, not in what the reader set for itself.
    GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gdk_display_get_default());
    for (const VqPersonVariable& v : VqPersonVariables()) {
        if (v.set)
            g_app_launch_context_setenv(G_APP_LAUNCH_CONTEXT(launch), v.name.c_str(), v.value.c_str());
        else
            g_app_launch_context_unsetenv(G_APP_LAUNCH_CONTEXT(launch), v.name.c_str());
    }
    bool ok = g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(launch), &error);
    g_object_unref(launch);
    if (!ok) {
        std::fprintf(stderr, "vastoria: cannot show %s: %s\n", uri, error ? error->message : "");
        g_clear_error(&error);
    }
    g_free(uri);
    return ok;
}
