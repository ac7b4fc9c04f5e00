// The system's modal boxes on the real display: message boxes, menus, file and print
// dialogs are GTK's own, run in a nested GTK loop while the program waits for the answer.
#include "platform/display/gtk_display.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/user_probe.h"

#include <glib-unix.h>
#include <gtk/gtkunixprint.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::gtk {

namespace {

// The other starts of the session are answered while GTK runs a loop of its own, which
// does not read the platform's sources: unanswered, a start took the reader behind a box
// for one of another session.
gboolean onInstanceRequest(gint, GIOCondition, gpointer)
{
    VqAnswerInstanceRequest();
    return G_SOURCE_CONTINUE;
}

struct ModalScope
{
    ModalScope()
    {
        syncTopLevels();
        if (gModalDepth++ == 0 && VqInstanceRequestFd() >= 0)
            fRequests = g_unix_fd_add(VqInstanceRequestFd(), G_IO_IN, onInstanceRequest, nullptr);
    }
    ~ModalScope()
    {
        if (fRequests)
            g_source_remove(fRequests);
        --gModalDepth;
        resyncKeyboard();
        runDeferred();
    }
    guint fRequests = 0;
};

// A dialog that ends gives the keyboard back to the window it belonged to, as the system
// activates a dialog's owner: without a window manager nothing else would.
void giveBackTo(GtkWindow* owner)
{
    if (owner && gtk_widget_get_visible(GTK_WIDGET(owner)))
        gtk_window_present(owner);
}

// A dialog takes the keyboard once it shows, as the system's boxes do, and gives it back
// when it goes: without a window manager to hand it over, keys would go to whatever window
// lies under the pointer.
gboolean onDialogMapped(GtkWidget* dialog, GdkEvent*, gpointer)
{
    // A window manager gives a new dialog the keyboard by its own rules, which keep a box
    // from taking it from another program the person works in.
    if (!windowManagerRuns())
        gtk_window_present(GTK_WINDOW(dialog));
    return FALSE;
}

void onDialogUnmapped(GtkWidget* dialog, gpointer)
{
    // Over another dialog (a question over the chooser) the keys go back to that one; over
    // the program's windows to the one the platform holds active, its own windows kept above it.
    GtkWindow* over = gtk_window_get_transient_for(GTK_WINDOW(dialog));
    if (over && !topLevelOf(GTK_WIDGET(over)) && gtk_widget_get_visible(GTK_WIDGET(over)))
        gtk_window_present(over);
    else
        bringActiveForward();
}

// The dialogs and menu loops GTK runs now, innermost last.
std::vector<GtkWidget*> gRunningDialogs;
std::vector<GMainLoop*> gRunningMenus;

int runDialog(GtkWidget* dialog)
{
    // The session is ending: nobody would answer. The dialog is dismissed.
    if (VqEndRequested())
        return GTK_RESPONSE_DELETE_EVENT;
    if (!g_object_get_data(G_OBJECT(dialog), "vq-takes-keyboard")) {
        g_object_set_data(G_OBJECT(dialog), "vq-takes-keyboard", dialog);
        g_signal_connect(dialog, "map-event", G_CALLBACK(onDialogMapped), nullptr);
        g_signal_connect(dialog, "unmap", G_CALLBACK(onDialogUnmapped), nullptr);
    }
    gRunningDialogs.push_back(dialog);
    const int answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gRunningDialogs.erase(std::find(gRunningDialogs.begin(), gRunningDialogs.end(), dialog));
    return answer;
}

// A menu item's text: '&' marks the mnemonic (GTK's '_'), a tab parts off the shortcut.
std::string mnemonicLabel(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                out += '&';
                ++i;
            } else {
                out += '_';
            }
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return VqCp1252ToUtf8(out);
}

struct MenuRun
{
    GMainLoop* loop = nullptr;
    UINT chosen = 0;
    GtkWidget* top = nullptr; // the menu shown, when Left and Right lead to its neighbours
    // A menu of the bar: the bar, its window, the title open and what turns a root point
    // into the system's screen point.
    HWND owner = nullptr;
    HMENU bar = nullptr;
    int title = -1;
    POINT rootToScreen{0, 0};
};

// The pointer moved onto another title of the bar while a menu of it is open: that
// title's menu takes its place, as on Windows.
bool movedOntoTitle(MenuRun* run, double rootX, double rootY)
{
    if (!run->bar || run->title < 0 || !run->top)
        return false;
    const POINT at{static_cast<LONG>(rootX) + run->rootToScreen.x,
                   static_cast<LONG>(rootY) + run->rootToScreen.y};
    const int n = GetMenuItemCount(run->bar);
    for (int i = 0; i < n; ++i) {
        RECT r{};
        if (i == run->title || !GetSubMenu(run->bar, i) ||
            !GetMenuItemRect(run->owner, run->bar, static_cast<UINT>(i), &r) || !PtInRect(&r, at))
            continue;
        run->chosen = kVqMenuTitle + static_cast<UINT>(i);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(run->top));
        return true;
    }
    return false;
}

gboolean onMenuMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    return movedOntoTitle(static_cast<MenuRun*>(data), event->x_root, event->y_root) ? TRUE : FALSE;
}

// The last menu of the bar gave way to the title the pointer moved onto.
bool gMenuFollowsPointer = false;

// A pointer that went on past the titles while this menu was opening in their wake (a menu
// opened from the keyboard waits for the pointer to move).
bool pointerOnAnotherTitle(MenuRun* run)
{
    if (!std::exchange(gMenuFollowsPointer, false))
        return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return false;
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return movedOntoTitle(run, x, y);
}

// Left on the menu itself, or Right on an item that opens nothing, goes to the
// neighbouring menu of the bar, as on Windows.
void onMoveCurrent(GtkMenuShell* shell, GtkMenuDirectionType direction, gpointer data)
{
    auto* run = static_cast<MenuRun*>(data);
    if (!run->top)
        return;
    GtkWidget* item = gtk_menu_shell_get_selected_item(shell);
    bool opens = item && GTK_IS_MENU_ITEM(item) && gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) &&
                 gtk_widget_is_sensitive(item);
    if (direction == GTK_MENU_DIR_CHILD && !opens)
        run->chosen = kVqMenuNext;
    else if (direction == GTK_MENU_DIR_PARENT && GTK_WIDGET(shell) == run->top)
        run->chosen = kVqMenuPrevious;
    else
        return;
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(run->top));
}

void onItem(GtkMenuItem* item, gpointer data)
{
    auto* run = static_cast<MenuRun*>(data);
    run->chosen = static_cast<UINT>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "vq-command")));
}

void onMenuDone(GtkMenuShell*, gpointer data)
{
    auto* run = static_cast<MenuRun*>(data);
    if (g_main_loop_is_running(run->loop))
        g_main_loop_quit(run->loop);
}

// The last menu of the bar was left for its neighbour, which the next one shown is.
bool gMenuMoving = false;

// Keys typed while a menu of the bar gives way to its neighbour belong to the neighbour, as
// in one menu loop. Those already on their way to the menu left are readdressed to the
// window, whose keys are held until the neighbour grabs the keyboard.
void keepKeysForTheNextMenu(GdkWindow* window)
{
    std::vector<GdkEvent*> pending;
    while (GdkEvent* e = gdk_event_get())
        pending.push_back(e);
    for (GdkEvent* e : pending) {
        if ((e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE) && e->any.window != window) {
            if (e->any.window)
                g_object_unref(e->any.window);
            e->any.window = GDK_WINDOW(g_object_ref(window));
        }
        gdk_event_put(e);
        gdk_event_free(e);
    }
    gMenuMoving = true;
}

// Keys held from the start of a menu that follows its neighbour until it is shown.
struct KeysForThisMenu
{
    explicit KeysForThisMenu(bool hold) : held(hold)
    {
        if (held)
            holdKeys(true);
    }
    ~KeysForThisMenu() { release(); }
    KeysForThisMenu(const KeysForThisMenu&) = delete;
    KeysForThisMenu& operator=(const KeysForThisMenu&) = delete;
    void release()
    {
        if (held)
            holdKeys(false);
        held = false;
    }
    bool held;
};

// GTK hides a window's mnemonics when Alt is let go, which comes after the Alt+letter that
// opened the menu: the menu's window keeps them shown.
void keepMnemonics(GObject* window, GParamSpec*, gpointer)
{
    if (!gtk_window_get_mnemonics_visible(GTK_WINDOW(window)))
        gtk_window_set_mnemonics_visible(GTK_WINDOW(window), TRUE);
}

void showMnemonics(GtkWidget* menu)
{
    GtkWidget* top = gtk_widget_get_toplevel(menu);
    if (!GTK_IS_WINDOW(top))
        return;
    gtk_window_set_mnemonics_visible(GTK_WINDOW(top), TRUE);
    g_signal_connect(top, "notify::mnemonics-visible", G_CALLBACK(keepMnemonics), nullptr);
}

GtkWidget* buildMenu(HMENU menu, MenuRun* run, int depth = 0)
{
    GtkWidget* shell = gtk_menu_new();
    g_signal_connect(shell, "move-current", G_CALLBACK(onMoveCurrent), run);
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n && depth < 16; ++i) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            gtk_menu_shell_append(GTK_MENU_SHELL(shell), gtk_separator_menu_item_new());
            continue;
        }
        char buffer[512] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
        std::string text = buffer;
        size_t tab = text.find('\t');
        std::string shortcut = tab == std::string::npos ? "" : VqCp1252ToUtf8(text.substr(tab + 1));
        text = text.substr(0, tab);
        GtkWidget* item = (state & MF_CHECKED) ? gtk_check_menu_item_new() : gtk_menu_item_new();
        if (state & MF_CHECKED)
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
        GtkWidget* label = gtk_label_new_with_mnemonic(mnemonicLabel(text).c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
        if (!shortcut.empty()) {
            GtkWidget* keys = gtk_label_new(shortcut.c_str());
            gtk_style_context_add_class(gtk_widget_get_style_context(keys), "accelerator");
            gtk_box_pack_end(GTK_BOX(box), keys, FALSE, FALSE, 0);
        }
        gtk_container_add(GTK_CONTAINER(item), box);
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), item);
        if (state & (MF_GRAYED | MF_DISABLED))
            gtk_widget_set_sensitive(item, FALSE);
        if (HMENU sub = GetSubMenu(menu, i)) {
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), buildMenu(sub, run, depth + 1));
        } else {
            g_object_set_data(G_OBJECT(item), "vq-command", GUINT_TO_POINTER(GetMenuItemID(menu, i)));
            g_signal_connect(item, "activate", G_CALLBACK(onItem), run);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    }
    gtk_widget_show_all(shell);
    return shell;
}

// Ctrl+C in a message box copies its caption, text and buttons as the system's boxes do,
// so that what a box said can be pasted into a report.
gboolean onBoxKey(GtkWidget*, GdkEventKey* event, gpointer copied)
{
    if (!(event->state & GDK_CONTROL_MASK) ||
        (event->keyval != GDK_KEY_c && event->keyval != GDK_KEY_C && event->keyval != GDK_KEY_Insert))
        return FALSE;
    const std::string& text = *static_cast<const std::string*>(copied);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                           static_cast<gint>(text.size()));
    return TRUE;
}

GtkFileFilter* fileFilter(const std::string& name, const std::string& patterns)
{
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, VqCp1252ToUtf8(name).c_str());
    size_t at = 0;
    while (at <= patterns.size()) {
        size_t end = patterns.find(';', at);
        if (end == std::string::npos)
            end = patterns.size();
        std::string p = patterns.substr(at, end - at);
        p.erase(0, p.find_first_not_of(' '));
        if (!p.empty()) {
            // Windows patterns ignore case; "*.*" means every file.
            if (p == "*.*")
                p = "*";
            std::string glob;
            for (char c : p) {
                if (std::isalpha(static_cast<unsigned char>(c))) {
                    glob += '[';
                    glob += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    glob += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    glob += ']';
                } else {
                    glob += c;
                }
            }
            gtk_file_filter_add_pattern(f, VqCp1252ToUtf8(glob).c_str());
        }
        at = end + 1;
    }
    return f;
}

} // namespace

} // namespace vq::gtk

using namespace vq::gtk;

bool VqGtkDisplay::presentRunningDialog()
{
    if (gRunningDialogs.empty())
        return false;
    gtk_window_present(GTK_WINDOW(gRunningDialogs.back()));
    return true;
}

// Each ends as dismissed.
void VqGtkDisplay::endRunningDialogs()
{
    for (GtkWidget* dialog : std::vector<GtkWidget*>(gRunningDialogs))
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    for (GMainLoop* loop : gRunningMenus)
        g_main_loop_quit(loop);
}

int VqGtkRunDialog(GtkWidget* dialog)
{
    ModalScope modal;
    return runDialog(dialog);
}

int VqGtkDisplay::messageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    ModalScope modal;
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        kind = GTK_MESSAGE_ERROR;
        break;
    case MB_ICONQUESTION:
        kind = GTK_MESSAGE_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        kind = GTK_MESSAGE_WARNING;
        break;
    case MB_ICONASTERISK:
        kind = GTK_MESSAGE_INFO;
        break;
    default:
        break;
    }
    GtkWindow* parent = gtkWindowOf(owner);
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s",
                                            VqCp1252ToUtf8(text ? text : "").c_str());
    gtk_window_set_title(GTK_WINDOW(box), VqCp1252ToUtf8(caption).c_str());
    // A box no window owns (the quit's, once the frame is gone) is centred on the screen as
    // the system centres it; left to the desktop it may come up in a corner.
    gtk_window_set_position(GTK_WINDOW(box), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    struct Button
    {
        int id;
        const char* label;
    };
    std::vector<Button> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Annuler"}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, "_Abandonner"}, {IDRETRY, "_Recommencer"}, {IDIGNORE, "_Ignorer"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, "_Oui"}, {IDNO, "_Non"}, {IDCANCEL, "Annuler"}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, "_Oui"}, {IDNO, "_Non"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, "_Recommencer"}, {IDCANCEL, "Annuler"}};
        break;
    case MB_CANCELTRYCONTINUE:
        buttons = {{IDCANCEL, "Annuler"}, {IDTRYAGAIN, "_Réessayer"}, {IDCONTINUE, "_Continuer"}};
        break;
    default:
        buttons = {{IDOK, "OK"}};
        break;
    }
    const std::string rule = "---------------------------\n";
    std::string copied =
        rule + VqCp1252ToUtf8(caption) + "\n" + rule + VqCp1252ToUtf8(text ? text : "") + "\n" + rule;
    for (const Button& b : buttons) {
        gtk_dialog_add_button(GTK_DIALOG(box), b.label, b.id);
        std::string label;
        for (const char* c = b.label; *c; ++c)
            if (*c != '_')
                label += *c;
        copied += label + "   ";
    }
    copied += "\n" + rule;
    g_signal_connect(box, "key-press-event", G_CALLBACK(onBoxKey), &copied);
    size_t def = (type & MB_DEFMASK) >> 8;
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons[def < buttons.size() ? def : 0].id);
    // Escape or the desktop's close: the box's cancel button when it has one, else its only
    // one; a box of choices without either (Oui and Non) stays until one is chosen, as the
    // system's does, so Escape never answers a question the person did not answer.
    const bool cancel =
        std::any_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.id == IDCANCEL; });
    int answer = runDialog(box);
    while (answer <= 0 && !cancel && buttons.size() > 1 && !VqEndRequested())
        answer = runDialog(box);
    gtk_widget_destroy(box);
    // Dismissed as the session ends, a box of choices without a cancel takes its default.
    if (answer <= 0)
        answer = cancel ? IDCANCEL : buttons[def < buttons.size() ? def : 0].id;
    return answer;
}

UINT VqGtkDisplay::trackMenu(HWND owner, HMENU menu, bool popup, POINT at)
{
    ModalScope modal;
    KeysForThisMenu keys(!popup && std::exchange(gMenuMoving, false));
    HWND root = GetAncestor(owner, GA_ROOT);
    GtkWindow* win = gtkWindowOf(owner);
    GdkWindow* gdkWin = win ? gtk_widget_get_window(GTK_WIDGET(win)) : nullptr;
    // A pop-up whose owner is not shown (a menu's own command window) hangs from the shown
    // window under its point, else from the active one.
    if (!gdkWin && popup)
        for (HWND other : {WindowFromPoint(at), GetActiveWindow()}) {
            if (!other)
                continue;
            root = GetAncestor(other, GA_ROOT);
            win = gtkWindowOf(root);
            gdkWin = win ? gtk_widget_get_window(GTK_WIDGET(win)) : nullptr;
            if (gdkWin)
                break;
        }
    if (!gdkWin || GetMenuItemCount(menu) <= 0)
        return 0;
    RECT wr{};
    GetWindowRect(root, &wr);
    // Where the menu hangs from, in screen coordinates: a point, or a title of the bar.
    RECT anchor{at.x, at.y, at.x + 1, at.y + 1};
    HMENU shown = menu;
    HMENU barShown = nullptr;
    int titleShown = -1;
    if (!popup) {
        HMENU bar = GetMenu(owner);
        if (bar && (menu == bar || vq::user::menuBarTitle(owner, bar, menu) >= 0) &&
            GetSystemMenu(owner, FALSE) != menu) {
            int title = vq::user::menuBarTitle(owner, bar, menu);
            if (title < 0)
                return 0;
            shown = GetSubMenu(bar, title);
            GetMenuItemRect(owner, bar, static_cast<UINT>(title), &anchor);
            barShown = bar;
            titleShown = title;
            if (!shown)
                return 0;
        } else {
            int caption = GetSystemMetrics(SM_CYCAPTION);
            anchor = RECT{at.x, at.y, at.x + caption, at.y + caption};
        }
    }
    // The press that opened the menu may still be on its way: it ends before the menu grabs.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    MenuRun run;
    run.loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* gmenu = buildMenu(shown, &run);
    if (!popup)
        run.top = gmenu;
    if (barShown) {
        gint rootX = 0, rootY = 0;
        gdk_window_get_origin(gdkWin, &rootX, &rootY);
        run.owner = owner;
        run.bar = barShown;
        run.title = titleShown;
        run.rootToScreen = POINT{wr.left - rootX, wr.top - rootY};
        g_signal_connect(gmenu, "motion-notify-event", G_CALLBACK(onMenuMotion), &run);
    }
    gtk_menu_attach_to_widget(GTK_MENU(gmenu), GTK_WIDGET(win), nullptr);
    g_signal_connect(gmenu, "deactivate", G_CALLBACK(onMenuDone), &run);
    GdkRectangle r{anchor.left - wr.left, anchor.top - wr.top, anchor.right - anchor.left,
                   anchor.bottom - anchor.top};
    gtk_menu_popup_at_rect(GTK_MENU(gmenu), gdkWin, &r,
                           popup ? GDK_GRAVITY_NORTH_WEST : GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           menuTrigger());
    if (gtk_widget_get_visible(gmenu)) {
        if (!popup) {
            gtk_menu_shell_select_first(GTK_MENU_SHELL(gmenu), TRUE);
            // The bar shows its letters underlined: so do its menus' items, or Alt and a
            // title's letter opens a menu whose items' letters a person cannot see.
            showMnemonics(gmenu);
        }
        keys.release();
        if (!pointerOnAnotherTitle(&run) && !VqEndRequested()) {
            gRunningMenus.push_back(run.loop);
            g_main_loop_run(run.loop);
            gRunningMenus.pop_back();
        }
    } else {
        std::fprintf(stderr, "vastoria: the menu could not be shown\n");
    }
    gMenuFollowsPointer = !popup && run.chosen >= kVqMenuTitle && run.chosen <= kVqMenuTitleLast;
    if (!popup && VqMenuMovedOn(run.chosen))
        keepKeysForTheNextMenu(gdkWin);
    gtk_widget_destroy(gmenu);
    // Only once the menu is gone: one whose run the session's end ended is still up, and
    // going it is deactivated, which asks its loop.
    g_main_loop_unref(run.loop);
    return run.chosen;
}

namespace {

// A box over the chooser, under the chooser's title as the system's are; with an accepting
// button, true when it is chosen (the default, as in GTK's own replace question).
bool askedOver(GtkWindow* chooser, GtkMessageType kind, const std::string& text, const std::string& detail,
               const char* accept)
{
    GtkWidget* box =
        gtk_message_dialog_new(chooser, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", detail.c_str());
    gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(chooser));
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER_ON_PARENT);
    if (accept) {
        gtk_dialog_add_button(GTK_DIALOG(box), "Annuler", GTK_RESPONSE_CANCEL);
        gtk_dialog_add_button(GTK_DIALOG(box), accept, GTK_RESPONSE_ACCEPT);
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_CANCEL);
        gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    }
    const bool yes = runDialog(box) == GTK_RESPONSE_ACCEPT;
    gtk_widget_destroy(box);
    return yes;
}

// A read-only file named on the disk is refused, whichever dialog named it.
void refuseReadOnly(GtkWindow* over, const std::string& onDisk)
{
    askedOver(over, GTK_MESSAGE_WARNING, "Le fichier « " + onDisk + " » est en lecture seule.",
              "Il ne peut pas être remplacé. Choisissez un autre nom.", nullptr);
}

// Whether the save chooser may close on the name it was given. The program adds the default
// extension and finds an existing name whatever its case, so the file it will write may be
// another than the one GTK's own question looked at: that one is asked about here, by its
// name on the disk. A read-only file is refused when the program asks for it, and a path
// longer than the program takes.
bool takesTarget(GtkWindow* chooser, const VqFileDialogRequest& r, const std::string& given,
                 const std::string& windowsPath)
{
    const std::string target = VqWithDefaultExtension(windowsPath, r.defaultExtension);
    // A path the program has no room for would come back as no choice at all.
    if (r.maxPath && target.size() + 1 > r.maxPath) {
        askedOver(chooser, GTK_MESSAGE_WARNING, "Le chemin de ce fichier est trop long.",
                  "Il compte " + std::to_string(target.size()) + " caractères, " +
                      std::to_string(r.maxPath - 1) + " au plus. Choisissez un dossier ou un nom plus court.",
                  nullptr);
        return false;
    }
    std::string linuxTarget;
    struct stat st;
    if (!VqLinuxPathOf(target.c_str(), &linuxTarget) || stat(linuxTarget.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return true;
    const std::string onDisk = linuxTarget.substr(linuxTarget.find_last_of('/') + 1);
    std::string folder = linuxTarget.substr(0, linuxTarget.find_last_of('/'));
    folder = folder.substr(folder.find_last_of('/') + 1);
    if (r.noReadOnly && (GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY)) {
        refuseReadOnly(chooser, onDisk);
        return false;
    }
    if (!r.overwritePrompt || linuxTarget == given)
        return true;
    return askedOver(chooser, GTK_MESSAGE_QUESTION,
                     "Un fichier nommé « " + onDisk + " » existe déjà. Voulez-vous le remplacer ?",
                     "Le fichier existe déjà dans « " + (folder.empty() ? "/" : folder) +
                         " ». Le remplacer écrasera son contenu.",
                     "_Remplacer");
}

// The chooser's size: the one it is given, within the screen it shows on. GTK sizes it when
// it shows from its saved size, its full natural size when none is saved (wider and taller
// than an 800 x 600 or a 1024 x 768 screen), and with no window manager to bring it back
// its name field and buttons would lie off the screen.
constexpr int kChooserWidth = 760, kChooserHeight = 520;

void keepChooserOnScreen(GtkWidget* dialog, gpointer)
{
    GdkDisplay* display = gtk_widget_get_display(dialog);
    GdkWindow* window = gtk_widget_get_window(dialog);
    GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    GdkRectangle area{0, 0, kChooserWidth, kChooserHeight};
    if (monitor)
        gdk_monitor_get_workarea(monitor, &area);
    const int width = std::min(kChooserWidth, area.width), height = std::min(kChooserHeight, area.height);
    gtk_window_resize(GTK_WINDOW(dialog), width, height);
    // Centred on its owner as GTK would place it at that size, kept within the screen.
    GdkRectangle over = area;
    if (GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(dialog))) {
        gtk_window_get_position(owner, &over.x, &over.y);
        gtk_window_get_size(owner, &over.width, &over.height);
    }
    const int x = std::clamp(over.x + (over.width - width) / 2, area.x, area.x + area.width - width);
    const int y = std::clamp(over.y + (over.height - height) / 2, area.y, area.y + area.height - height);
    gtk_window_move(GTK_WINDOW(dialog), x, y);
}

} // namespace

bool VqGtkDisplay::fileDialog(const VqFileDialogRequest& r, std::string* chosen)
{
    ModalScope modal;
    std::string title = r.title.empty() ? (r.save ? "Enregistrer sous" : "Ouvrir") : r.title;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        VqCp1252ToUtf8(title).c_str(), gtkWindowOf(r.owner),
        r.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "Annuler", GTK_RESPONSE_CANCEL,
        r.save ? "_Enregistrer" : "_Ouvrir", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_default_size(GTK_WINDOW(dialog), kChooserWidth, kChooserHeight);
    g_signal_connect_after(dialog, "map", G_CALLBACK(keepChooserOnScreen), nullptr);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (r.save)
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    std::string folder;
    if (!r.initialFolder.empty() && VqLinuxPathOf(r.initialFolder.c_str(), &folder))
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (!r.fileName.empty()) {
        std::string name = r.fileName.substr(r.fileName.find_last_of("\\/") + 1);
        std::string full;
        if (name.size() != r.fileName.size() && VqLinuxPathOf(r.fileName.c_str(), &full))
            gtk_file_chooser_set_filename(chooser, full.c_str());
        else if (r.save)
            gtk_file_chooser_set_current_name(chooser, VqCp1252ToUtf8(name).c_str());
    }
    // The filter list: name|patterns|name|patterns...
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < r.filter.size()) {
        size_t end = r.filter.find('|', at);
        if (end == std::string::npos)
            end = r.filter.size();
        parts.push_back(r.filter.substr(at, end - at));
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty())
            gtk_file_chooser_add_filter(chooser, fileFilter(parts[i], parts[i + 1]));
    bool ok = false;
    // A name the program would not take back keeps the chooser open, as the system's does.
    while (!ok && runDialog(dialog) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(chooser);
        if (!name)
            break;
        const std::string given = name;
        g_free(name);
        std::string windowsPath;
        if (!VqWindowsPathOf(given, &windowsPath)) {
            // A name with a character the program's text cannot hold: it could not find the
            // file again, so the person is told and chooses another.
            askedOver(GTK_WINDOW(dialog), GTK_MESSAGE_WARNING, "Ce nom ne peut pas être utilisé.",
                      "« " + given + " » contient un caractère que le programme ne sait pas écrire. " +
                          "Choisissez un autre nom.",
                      nullptr);
            continue;
        }
        if (r.save && !takesTarget(GTK_WINDOW(dialog), r, given, windowsPath))
            continue;
        if (chosen)
            *chosen = windowsPath;
        ok = true;
    }
    gtk_widget_destroy(dialog);
    return ok;
}

namespace {

GtkPageSetup* pageSetupOf(const VqPrintDialogRequest& r)
{
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* paper = gtk_paper_size_new(r.letter ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, r.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                      : GTK_PAGE_ORIENTATION_PORTRAIT);
    return setup;
}

// An existing file that the file layer reads as read-only, by the rule the save chooser uses.
bool isReadOnlyFile(const std::string& linuxPath)
{
    std::string windowsPath;
    if (!VqWindowsPathOf(linuxPath, &windowsPath))
        return false;
    const DWORD a = GetFileAttributesA(windowsPath.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY);
}

// The sheet chosen: turned or not, and Letter or A4 (the printer's two papers).
void takePageSetup(GtkPageSetup* setup, VqPrintDialogRequest* r)
{
    GtkPageOrientation o = gtk_page_setup_get_orientation(setup);
    r->landscape = o == GTK_PAGE_ORIENTATION_LANDSCAPE || o == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
    double w = gtk_paper_size_get_width(gtk_page_setup_get_paper_size(setup), GTK_UNIT_MM);
    r->letter = std::abs(w - 215.9) < 1;
}

// A caller that takes no page numbers gets the dialog's page range greyed, as the system's
// dialog greys it: GTK offers it always, and a range chosen there would be dropped unsaid.
void greyPageRange(GtkWidget* widget, gpointer)
{
    const char* name = GTK_IS_BUILDABLE(widget) ? gtk_buildable_get_name(GTK_BUILDABLE(widget)) : nullptr;
    if (name &&
        (std::string_view(name) == "page_range_radio" || std::string_view(name) == "page_range_entry"))
        gtk_widget_set_sensitive(widget, FALSE);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), greyPageRange, nullptr);
}

} // namespace

bool VqGtkDisplay::printDialog(VqPrintDialogRequest* r)
{
    ModalScope modal;
    GtkWindow* parent = gtkWindowOf(r->owner);
    GtkPageSetup* setup = pageSetupOf(*r);
    bool ok = false;
    if (r->setup) {
        GtkWidget* dialog = gtk_page_setup_unix_dialog_new("Configuration de l'impression", parent);
        gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog), setup);
        if (runDialog(dialog) == GTK_RESPONSE_OK) {
            takePageSetup(gtk_page_setup_unix_dialog_get_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog)), r);
            ok = true;
        }
        gtk_widget_destroy(dialog);
        g_object_unref(setup);
        giveBackTo(parent);
        return ok;
    }

    GtkWidget* dialog = gtk_print_unix_dialog_new("Imprimer", parent);
    GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_n_copies(settings, r->copies);
    gtk_print_settings_set_collate(settings, r->collate);
    gtk_print_settings_set_orientation(settings, r->landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                              : GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    // The pages are a PDF file: GTK's own printer to a file is the one chosen first, under
    // the name its translation gives it.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    if (!r->outputFile.empty()) {
        if (gchar* uri = g_filename_to_uri(r->outputFile.c_str(), nullptr, nullptr)) {
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            g_free(uri);
        }
    } else {
        // No file set for the printer: GTK would propose one in the working folder, which
        // may be the installation's; the person's documents, else home, are theirs.
        const gchar* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        const gchar* folder =
            documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folder);
    }
    if (r->pageNumbers && r->range == VqPrintDialogRequest::Range::Pages) {
        GtkPageRange range{r->fromPage - 1, r->toPage - 1};
        gtk_print_settings_set_page_ranges(settings, &range, 1);
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
    }
    gtk_print_unix_dialog_set_settings(print, settings);
    gtk_print_unix_dialog_set_page_setup(print, setup);
    gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
    // The pages come from our own PDF printer: GTK only gathers the choice.
    gtk_print_unix_dialog_set_manual_capabilities(
        print, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                    GTK_PRINT_CAPABILITY_GENERATE_PDF));
    gtk_print_unix_dialog_set_support_selection(print, r->selection);
    gtk_print_unix_dialog_set_has_selection(print, r->selection);
    if (r->pageNumbers)
        gtk_print_unix_dialog_set_current_page(print, r->fromPage - 1);
    else
        greyPageRange(dialog, nullptr);
    g_object_unref(settings);
    g_object_unref(setup);
    while (runDialog(dialog) == GTK_RESPONSE_OK) {
        GtkPrintSettings* chosen = gtk_print_unix_dialog_get_settings(print);
        VqPrintDialogRequest answer = *r;
        answer.copies = std::clamp(gtk_print_settings_get_n_copies(chosen), 1, 9999);
        answer.collate = gtk_print_settings_get_collate(chosen);
        answer.range = VqPrintDialogRequest::Range::All;
        switch (gtk_print_settings_get_print_pages(chosen)) {
        case GTK_PRINT_PAGES_SELECTION:
            if (r->selection)
                answer.range = VqPrintDialogRequest::Range::Selection;
            break;
        case GTK_PRINT_PAGES_CURRENT:
            if (r->pageNumbers) {
                answer.range = VqPrintDialogRequest::Range::Pages;
                answer.fromPage = answer.toPage = std::max(r->minPage, r->fromPage);
            }
            break;
        case GTK_PRINT_PAGES_RANGES:
            if (r->pageNumbers) {
                // One range is what the record carries: from the first page asked to the last.
                gint n = 0;
                GtkPageRange* ranges = gtk_print_settings_get_page_ranges(chosen, &n);
                if (ranges && n > 0) {
                    int from = ranges[0].start, to = ranges[0].end;
                    for (gint i = 1; i < n; ++i) {
                        from = std::min(from, ranges[i].start);
                        to = std::max(to, ranges[i].end);
                    }
                    answer.range = VqPrintDialogRequest::Range::Pages;
                    answer.fromPage = std::clamp(from + 1, r->minPage, r->maxPage);
                    answer.toPage = std::clamp(to + 1, answer.fromPage, r->maxPage);
                }
                g_free(ranges);
            }
            break;
        default:
            break;
        }
        takePageSetup(gtk_print_unix_dialog_get_page_setup(print), &answer);
        answer.outputFile.clear();
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
        bool toFile = printer && gtk_printer_is_virtual(printer);
        if (const char* uri = gtk_print_settings_get(chosen, GTK_PRINT_SETTINGS_OUTPUT_URI); toFile && uri) {
            if (gchar* path = g_filename_from_uri(uri, nullptr, nullptr)) {
                answer.outputFile = path;
                g_free(path);
            }
        }
        g_object_unref(chosen);
        if (toFile && answer.outputFile.empty()) {
            std::fprintf(stderr, "vastoria: the print dialog chose no local file\n");
            continue;
        }
        // GTK's own question lets a read-only file be replaced, and the printer's rename
        // would replace it: it is refused as the save chooser refuses it.
        if (toFile && isReadOnlyFile(answer.outputFile)) {
            refuseReadOnly(GTK_WINDOW(dialog),
                           answer.outputFile.substr(answer.outputFile.find_last_of('/') + 1));
            continue;
        }
        *r = answer;
        ok = true;
        break;
    }
    gtk_widget_destroy(dialog);
    giveBackTo(parent);
    return ok;
}
