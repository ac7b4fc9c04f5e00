// The clipboard shared with the desktop's other programs through GTK's: the program's text
// is offered as UTF-8 when it changes, and text another program copied is brought in as
// CF_TEXT when the program next looks at the clipboard.
#include "platform/display/gtk_display.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/user/user.h"

#include <cstring>

namespace vq::gtk {

namespace {

struct Shared
{
    bool connected = false;
    bool busy = false;          // our own calls into the window layer's clipboard
    bool foreignChanged = true; // another program may hold something we have not brought in
};

Shared& shared()
{
    static Shared s;
    return s;
}

GtkClipboard* desktopClipboard()
{
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// The window that holds the desktop's clipboard while it offers the program's text.
GtkWidget* ownerWidget()
{
    static GtkWidget* owner = nullptr;
    if (!owner) {
        owner = gtk_invisible_new();
        gtk_widget_realize(owner);
    }
    return owner;
}

bool ownedByUs()
{
    GdkWindow* owner = gdk_selection_owner_get(GDK_SELECTION_CLIPBOARD);
    return owner && owner == gtk_widget_get_window(ownerWidget());
}

void onOwnerChange(GtkClipboard*, GdkEvent*, gpointer)
{
    if (!ownedByUs())
        shared().foreignChanged = true;
}

void connectOnce()
{
    Shared& s = shared();
    if (s.connected)
        return;
    s.connected = true;
    g_signal_connect(desktopClipboard(), "owner-change", G_CALLBACK(onOwnerChange), nullptr);
}

// The program's CF_TEXT as UTF-8 with the desktop's line ends.
bool programText(std::string* utf8)
{
    Shared& s = shared();
    s.busy = true;
    bool ok = false;
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                std::string text(p, strnlen(p, GlobalSize(h)));
                GlobalUnlock(h);
                std::string lf;
                for (size_t i = 0; i < text.size(); ++i)
                    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                        lf += text[i];
                *utf8 = VqCp1252ToUtf8(lf);
                ok = true;
            }
        }
        CloseClipboard();
    }
    s.busy = false;
    return ok;
}

void offerText(GtkClipboard*, GtkSelectionData* data, guint, gpointer)
{
    std::string text;
    if (programText(&text))
        gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
}

void offerCleared(GtkClipboard*, gpointer) {}

} // namespace

} // namespace vq::gtk

using namespace vq::gtk;

void VqGtkDisplay::clipboardChanged()
{
    Shared& s = shared();
    if (s.busy)
        return;
    connectOnce();
    s.busy = true;
    bool text = IsClipboardFormatAvailable(CF_TEXT);
    s.busy = false;
    if (!text)
        return;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // Owned by a window of ours, so that the owner-change that follows is known as ours.
    static GtkWidget* owner = nullptr;
    if (!owner) {
        owner = gtk_invisible_new();
        gtk_widget_realize(owner);
    }
    gtk_clipboard_set_with_owner(desktopClipboard(), targets, static_cast<guint>(count), offerText,
                                 offerCleared, G_OBJECT(owner));
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    s.foreignChanged = false;
}

void VqGtkDisplay::clipboardWanted()
{
    Shared& s = shared();
    if (s.busy)
        return;
    connectOnce();
    if (!s.foreignChanged || ownedByUs())
        return;
    s.foreignChanged = false;
    s.busy = true;
    ++gModalDepth;
    gchar* text = gtk_clipboard_wait_for_text(desktopClipboard());
    --gModalDepth;
    if (text) {
        std::string crlf;
        for (const char* p = text; *p; ++p) {
            if (*p == '\n' && (p == text || p[-1] != '\r'))
                crlf += '\r';
            crlf += *p;
        }
        g_free(text);
        std::string cp = VqUtf8ToCp1252(crlf);
        if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cp.size() + 1)) {
            if (char* p = static_cast<char*>(GlobalLock(h))) {
                std::memcpy(p, cp.c_str(), cp.size() + 1);
                GlobalUnlock(h);
            }
            if (OpenClipboard(nullptr)) {
                EmptyClipboard();
                SetClipboardData(CF_TEXT, h);
                CloseClipboard();
            } else {
                GlobalFree(h);
            }
        }
    }
    s.busy = false;
}
