// The real display: every top-level window of the platform is a GTK window showing the
// window's backing surface; GTK's events become the platform's input, GTK's main loop runs
// inside the message loop's wait, and the system's boxes, menus and file dialogs are GTK's.
#pragma once

#include "platform/display/display.h"

#include <gtk/gtk.h>

#include <functional>
#include <map>

class VqGtkDisplay : public VqDisplay
{
public:
    int messageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    void beep(UINT type) override;
    UINT trackMenu(HWND owner, HMENU menu, bool popup, POINT at) override;
    bool fileDialog(const VqFileDialogRequest& request, std::string* chosen) override;
    bool printDialog(VqPrintDialogRequest* request) override;
    bool choosesPrintFile() override { return true; }
    bool showHelp(const std::string& linuxPath, UINT command, ULONG_PTR data) override;
    SIZE screenSize() override;
    std::vector<VqMonitor> monitors() override;
    void surfaceDamaged(HWND topLevel, const RECT& rect) override;
    void clipboardChanged() override;
    void clipboardWanted() override;
    bool hidesMinimizedWindows() override;
    void warpPointer(POINT at) override;
    bool presentRunningDialog() override;
    void endRunningDialogs() override;
};

namespace vq::gtk {

// What the display keeps of one top-level window.
struct TopLevel
{
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* overlay = nullptr;  // holds the area and the child widgets shown over it
    RECT rect{};                   // the geometry last asked of GTK or taken from it (screen)
    bool awaitingGeometry = false; // asked GTK for rect; its older configures are stale
    bool shown = false;
    bool iconic = false;
    bool heldMaximised = false; // maximised because the window manager maximised it
    std::string title;
};

std::map<HWND, TopLevel>& topLevels();
TopLevel* topLevelOf(GtkWidget* window);
GtkWindow* gtkWindowOf(HWND hwnd); // the GTK window of a platform window's top-level, or null

// Brings GTK's windows in line with the platform's top-level windows (gtk_window.cpp).
void syncTopLevels();
// The platform's active window brought forward with the keyboard at the next sync.
void bringActiveForward();
// Whether a window manager runs on the display: only one iconifies a window.
bool windowManagerRuns();
void connectWindow(TopLevel& t); // creates the GTK window and wires its events
// Platform calls that GTK events ask for, run once GTK is done dispatching (gtk_input.cpp).
void connectInput(TopLevel& t);
void runDeferred();
bool deferredWaiting();
GdkEvent* menuTrigger(); // the last press or key, or null
// A press another widget took for itself (a web page's right click) that opens a menu of ours:
// GTK lets the button's release close a menu only once the menu is up some time after its trigger.
void keepMenuTrigger(GdkEvent* e);
// Keys let go while a menu or box of ours had the keyboard went unseen: they are let go here.
void resyncKeyboard();
// While a menu of the bar gives way to its neighbour nothing holds the keyboard: keys typed
// meanwhile are held rather than taken by the window, and put back in order at the end of
// the hold, for whoever has the keyboard then (gtk_input.cpp).
void holdKeys(bool hold);
// Places the child widgets over their windows' GTK windows (gtk_children.cpp).
void syncChildren();
// Paints the top-level window's surface, and its caret, as its drawing area shows them; a
// widget that lies elsewhere over the area translates the context first (gtk_window.cpp).
gboolean drawSurface(GtkWidget* widget, cairo_t* cr, gpointer);
void detachChildren(GtkWidget* overlay);
// Our own boxes, menus and dialogs are up: the application stays active meanwhile.
extern int gModalDepth;

} // namespace vq::gtk

// A widget of another library (a web page) shown over a platform window's client area at a
// rectangle of it, in the GTK window of the window's top level; it follows the window's
// visibility. The display holds a reference while the widget is placed.
void VqGtkPlaceChild(HWND hwnd, GtkWidget* child, const RECT& rectInClient);
void VqGtkShowChild(GtkWidget* child, bool show);
// While covered, the child shows a plain white in its place whenever it is shown.
void VqGtkCoverChild(GtkWidget* child, bool cover);
void VqGtkRemoveChild(GtkWidget* child);
// A dialog another library makes (the browser's page set-up) run as the system's boxes
// are: the application stays active under it, it takes the keyboard and gives it back to
// the window the platform holds active, and the session's end dismisses it. Run bare, it
// left the application inactive over a disabled frame, whose keys then went nowhere.
int VqGtkRunDialog(GtkWidget* dialog);
// Runs f on the user-interface thread once GLib is done dispatching, out of the signal
// that asked for it (a wait of the program's own begun inside the dispatch runs it there).
void VqGtkRunLater(std::function<void()> f);
