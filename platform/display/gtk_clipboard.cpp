// The clipboard shared with the desktop's other programs through GTK's: when the program's
// clipboard changes its text is offered as UTF-8, its CF_DIB as "image/bmp" (and the other
// image types GTK can write) and each registered format as "application/x-vastoria-NAME";
// what another program copied is brought in the same ways when the program next looks. The
// registered "Rich Text Format" is offered as well under the desktop's own RTF types, which
// word processors paste with its styles and pictures.
#include "platform/display/gtk_display.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/user/user.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
    return gtk_clipboard_get_owner(desktopClipboard()) == G_OBJECT(ownerWidget());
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

// The bytes of one of the program's formats.
bool programData(UINT format, std::string* bytes)
{
    Shared& s = shared();
    s.busy = true;
    bool ok = false;
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(format)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                bytes->assign(p, GlobalSize(h));
                GlobalUnlock(h);
                ok = true;
            }
        }
        CloseClipboard();
    }
    s.busy = false;
    return ok;
}

// The program's CF_TEXT as UTF-8 with the desktop's line ends.
bool programText(std::string* utf8)
{
    std::string text;
    if (!programData(CF_TEXT, &text))
        return false;
    text.resize(strnlen(text.c_str(), text.size()));
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lf += text[i];
    *utf8 = VqCp1252ToUtf8(lf);
    return true;
}

const char kFormatPrefix[] = "application/x-vastoria-";

// A registered format's name as a MIME subtype: letters, digits and ".+-_" as they are,
// every other byte as %XX.
std::string targetOfName(const std::string& name)
{
    std::string out = kFormatPrefix;
    for (unsigned char c : name) {
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '.' || c == '+' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char two[4];
            std::snprintf(two, sizeof two, "%%%02X", c);
            out += two;
        }
    }
    return out;
}

const char kRtfFormat[] = "Rich Text Format";
const char* const kRtfTargets[] = {"text/rtf", "text/richtext"};

bool isRtfTarget(const char* target)
{
    for (const char* rtf : kRtfTargets)
        if (std::strcmp(target, rtf) == 0)
            return true;
    return false;
}

bool nameOfTarget(const std::string& target, std::string* name)
{
    if (target.rfind(kFormatPrefix, 0) != 0)
        return false;
    name->clear();
    for (size_t i = sizeof kFormatPrefix - 1; i < target.size(); ++i) {
        if (target[i] != '%') {
            *name += target[i];
            continue;
        }
        if (i + 2 >= target.size() || !std::isxdigit(static_cast<unsigned char>(target[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(target[i + 2])))
            return false;
        *name += static_cast<char>(std::stoi(target.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return !name->empty() && name->size() < 256 && name->find('\0') == std::string::npos;
}

uint32_t le32(const std::string& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

void put32(std::string* b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        *b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A packed DIB as a BMP file: the file header says where the pixels begin, after the
// header, the masks and the colour table. Empty when the DIB is too short to be one.
std::string bmpOfDib(const std::string& dib)
{
    if (dib.size() < 40)
        return {};
    uint32_t headerSize = le32(dib, 0);
    if (headerSize < 40 || headerSize > dib.size())
        return {};
    unsigned bits = static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8;
    uint32_t compression = le32(dib, 16);
    uint64_t colours = le32(dib, 32);
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    uint64_t offset =
        14 + uint64_t(headerSize) + colours * 4 + (headerSize == 40 && compression == 3 ? 12 : 0);
    uint64_t total = 14 + uint64_t(dib.size());
    if (offset > total || total > 0xFFFFFFFFu)
        return {};
    std::string file = "BM";
    put32(&file, static_cast<uint32_t>(total));
    put32(&file, 0);
    put32(&file, static_cast<uint32_t>(offset));
    return file + dib;
}

// Another program's image as a bottom-up 24-bit DIB; empty when it is too large.
std::string dibOfPixbuf(GdkPixbuf* p)
{
    int w = gdk_pixbuf_get_width(p), h = gdk_pixbuf_get_height(p);
    int channels = gdk_pixbuf_get_n_channels(p), stride = gdk_pixbuf_get_rowstride(p);
    if (w <= 0 || h <= 0 || channels < 3 || gdk_pixbuf_get_bits_per_sample(p) != 8 ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > (64u << 20))
        return {};
    const guchar* pixels = gdk_pixbuf_read_pixels(p);
    size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    std::string dib;
    put32(&dib, 40);
    put32(&dib, static_cast<uint32_t>(w));
    put32(&dib, static_cast<uint32_t>(h));
    dib += std::string("\x01\x00\x18\x00", 4); // one plane, 24 bits
    put32(&dib, 0);                            // BI_RGB
    put32(&dib, static_cast<uint32_t>(row * static_cast<size_t>(h)));
    put32(&dib, 2835); // 72 dots per inch
    put32(&dib, 2835);
    put32(&dib, 0);
    put32(&dib, 0);
    dib.reserve(dib.size() + row * static_cast<size_t>(h));
    for (int y = h - 1; y >= 0; --y) {
        const guchar* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        size_t start = dib.size();
        for (int x = 0; x < w; ++x, src += channels) {
            // Transparent parts show on white, as on the desktop's usual background.
            int a = channels == 4 ? src[3] : 255;
            for (int c = 2; c >= 0; --c)
                dib += static_cast<char>((src[c] * a + 255 * (255 - a) + 127) / 255);
        }
        dib.append(row - (dib.size() - start), '\0');
    }
    return dib;
}

void offerData(GtkClipboard*, GtkSelectionData* data, guint info, gpointer)
{
    if (info == CF_TEXT) {
        std::string text;
        if (programText(&text))
            gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
        return;
    }
    std::string bytes;
    if (!programData(info, &bytes))
        return;
    GdkAtom target = gtk_selection_data_get_target(data);
    if (info == CF_DIB) {
        std::string bmp = bmpOfDib(bytes);
        if (bmp.empty())
            return;
        gchar* name = gdk_atom_name(target);
        bool asBmp = std::strcmp(name, "image/bmp") == 0;
        g_free(name);
        if (asBmp) {
            gtk_selection_data_set(data, target, 8, reinterpret_cast<const guchar*>(bmp.data()),
                                   static_cast<gint>(bmp.size()));
            return;
        }
        // Other image types are GTK's writing of the same picture.
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
        if (!loader)
            return;
        bool loaded = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bmp.data()), bmp.size(),
                                              nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
        if (GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr)
            gtk_selection_data_set_pixbuf(data, pixbuf);
        g_object_unref(loader);
        return;
    }
    gchar* name = gdk_atom_name(target);
    // The program's RTF ends with the NUL of its block, which the desktop's RTF has not.
    if (isRtfTarget(name))
        bytes.resize(strnlen(bytes.c_str(), bytes.size()));
    g_free(name);
    gtk_selection_data_set(data, target, 8, reinterpret_cast<const guchar*>(bytes.data()),
                           static_cast<gint>(bytes.size()));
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
    std::vector<UINT> formats;
    s.busy = true;
    if (OpenClipboard(nullptr)) {
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
            formats.push_back(f);
        CloseClipboard();
    }
    s.busy = false;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    bool any = false;
    for (UINT f : formats) {
        char name[256];
        if (f == CF_TEXT) {
            gtk_target_list_add_text_targets(list, CF_TEXT);
        } else if (f == CF_DIB) {
            GdkAtom bmp = gdk_atom_intern_static_string("image/bmp");
            gtk_target_list_add_image_targets(list, CF_DIB, TRUE);
            if (!gtk_target_list_find(list, bmp, nullptr))
                gtk_target_list_add(list, bmp, 0, CF_DIB);
        } else if (f >= 0xC000 && GetClipboardFormatNameA(f, name, sizeof name) > 0) {
            gtk_target_list_add(list, gdk_atom_intern(targetOfName(name).c_str(), FALSE), 0, f);
            if (std::strcmp(name, kRtfFormat) == 0)
                for (const char* rtf : kRtfTargets)
                    gtk_target_list_add(list, gdk_atom_intern_static_string(rtf), 0, f);
        } else {
            continue;
        }
        any = true;
    }
    if (!any) {
        gtk_target_list_unref(list);
        return;
    }
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // Owned by a window of ours, so that the owner-change that follows is known as ours.
    gtk_clipboard_set_with_owner(desktopClipboard(), targets, static_cast<guint>(count), offerData,
                                 offerCleared, G_OBJECT(ownerWidget()));
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    s.foreignChanged = false;
}

namespace {

// How long the program waits for another program's copy, all its requests together. GTK's own
// waits run to its timeout, half a minute for an owner that never answers, the program frozen
// meanwhile; past this the paste goes on with nothing.
constexpr gint64 kForeignWaitMicros = 2 * G_USEC_PER_SEC;

// One request to the clipboard's owner, waited for until a deadline. A request given up is
// left to its answer, which GTK always gives in the end (empty at its own timeout), and
// dropped there.
class AOwnerRequest
{
public:
    // True when it answered by the deadline (the caller deletes it then); false, it is
    // given up and left to its answer.
    static bool wait(AOwnerRequest* request, gint64 deadline)
    {
        const gint64 left = deadline - g_get_monotonic_time();
        if (!request->fAnswered && left > 0) {
            request->fLoop = g_main_loop_new(nullptr, FALSE);
            const guint timeout = g_timeout_add(guint(left / 1000 + 1), &AOwnerRequest::timedOut, request);
            g_main_loop_run(request->fLoop);
            if (!request->fTimedOut)
                g_source_remove(timeout);
            g_main_loop_unref(request->fLoop);
            request->fLoop = nullptr;
        }
        if (!request->fAnswered) {
            request->fGivenUp = true;
            return false;
        }
        return true;
    }
    static void onContents(GtkClipboard*, GtkSelectionData* data, gpointer self)
    {
        if (AOwnerRequest* r = answered(self))
            r->fData = data ? gtk_selection_data_copy(data) : nullptr;
    }
    static void onText(GtkClipboard*, const gchar* text, gpointer self)
    {
        if (AOwnerRequest* r = answered(self))
            r->fText = text ? g_strdup(text) : nullptr;
    }
    static void onImage(GtkClipboard*, GdkPixbuf* image, gpointer self)
    {
        if (AOwnerRequest* r = answered(self))
            r->fImage = image ? GDK_PIXBUF(g_object_ref(image)) : nullptr;
    }
    ~AOwnerRequest()
    {
        if (fData)
            gtk_selection_data_free(fData);
        g_free(fText);
        if (fImage)
            g_object_unref(fImage);
    }

    GtkSelectionData* fData = nullptr;
    gchar* fText = nullptr;
    GdkPixbuf* fImage = nullptr;

private:
    // The request the answer is for; null (and the request gone) when it was given up.
    static AOwnerRequest* answered(gpointer self)
    {
        auto* r = static_cast<AOwnerRequest*>(self);
        if (r->fGivenUp) {
            delete r;
            return nullptr;
        }
        r->fAnswered = true;
        if (r->fLoop)
            g_main_loop_quit(r->fLoop);
        return r;
    }
    static gboolean timedOut(gpointer self)
    {
        auto* r = static_cast<AOwnerRequest*>(self);
        r->fTimedOut = true;
        g_main_loop_quit(r->fLoop);
        return G_SOURCE_REMOVE;
    }

    GMainLoop* fLoop = nullptr;
    bool fTimedOut = false;
    bool fAnswered = false;
    bool fGivenUp = false;
};

// The request's answer by the deadline, taken from it; null without one.
template <typename Value>
Value answerBy(AOwnerRequest* request, Value AOwnerRequest::*answer, gint64 deadline)
{
    if (!AOwnerRequest::wait(request, deadline))
        return nullptr;
    Value value = request->*answer;
    request->*answer = nullptr;
    delete request;
    return value;
}

GtkSelectionData* contentsBy(GtkClipboard* clipboard, GdkAtom target, gint64 deadline)
{
    auto* request = new AOwnerRequest;
    gtk_clipboard_request_contents(clipboard, target, &AOwnerRequest::onContents, request);
    return answerBy(request, &AOwnerRequest::fData, deadline);
}

gchar* textBy(GtkClipboard* clipboard, gint64 deadline)
{
    auto* request = new AOwnerRequest;
    gtk_clipboard_request_text(clipboard, &AOwnerRequest::onText, request);
    return answerBy(request, &AOwnerRequest::fText, deadline);
}

GdkPixbuf* imageBy(GtkClipboard* clipboard, gint64 deadline)
{
    auto* request = new AOwnerRequest;
    gtk_clipboard_request_image(clipboard, &AOwnerRequest::onImage, request);
    return answerBy(request, &AOwnerRequest::fImage, deadline);
}

// What another program offers, in the program's formats, as far as it answers in time.
std::vector<std::pair<UINT, std::string>> foreignData(GtkClipboard* clipboard)
{
    std::vector<std::pair<UINT, std::string>> out;
    const gint64 deadline = g_get_monotonic_time() + kForeignWaitMicros;
    GdkAtom* targets = nullptr;
    gint n = 0;
    GtkSelectionData* offered = contentsBy(clipboard, gdk_atom_intern_static_string("TARGETS"), deadline);
    const bool listed = offered && gtk_selection_data_get_targets(offered, &targets, &n);
    if (offered)
        gtk_selection_data_free(offered);
    if (!listed)
        return out;
    if (gtk_targets_include_text(targets, n)) {
        if (gchar* text = textBy(clipboard, deadline)) {
            std::string crlf;
            for (const char* p = text; *p; ++p) {
                if (*p == '\n' && (p == text || p[-1] != '\r'))
                    crlf += '\r';
                crlf += *p;
            }
            g_free(text);
            out.emplace_back(CF_TEXT, VqUtf8ToCp1252(crlf) + '\0');
        }
    }
    bool bmp = false;
    for (gint i = 0; i < n; ++i) {
        gchar* name = gdk_atom_name(targets[i]);
        std::string target = name;
        g_free(name);
        std::string formatName;
        if (target == "image/bmp") {
            bmp = true;
            if (GtkSelectionData* d = contentsBy(clipboard, targets[i], deadline)) {
                gint length = 0;
                const guchar* bytes = gtk_selection_data_get_data_with_length(d, &length);
                // A BMP file less its file header is a packed DIB.
                if (bytes && length > 14 + 40 && bytes[0] == 'B' && bytes[1] == 'M')
                    out.emplace_back(CF_DIB, std::string(reinterpret_cast<const char*>(bytes) + 14,
                                                         static_cast<size_t>(length) - 14));
                gtk_selection_data_free(d);
            }
        } else if (nameOfTarget(target, &formatName)) {
            UINT format = RegisterClipboardFormatA(VqUtf8ToCp1252(formatName).c_str());
            if (GtkSelectionData* d = format ? contentsBy(clipboard, targets[i], deadline) : nullptr) {
                gint length = 0;
                const guchar* bytes = gtk_selection_data_get_data_with_length(d, &length);
                if (bytes && length >= 0)
                    out.emplace_back(format, std::string(reinterpret_cast<const char*>(bytes),
                                                         static_cast<size_t>(length)));
                gtk_selection_data_free(d);
            }
        }
    }
    if (!bmp && gtk_targets_include_image(targets, n, FALSE)) {
        if (GdkPixbuf* image = imageBy(clipboard, deadline)) {
            std::string dib = dibOfPixbuf(image);
            g_object_unref(image);
            if (!dib.empty())
                out.emplace_back(CF_DIB, dib);
        }
    }
    g_free(targets);
    return out;
}

} // namespace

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
    std::vector<std::pair<UINT, std::string>> data = foreignData(desktopClipboard());
    --gModalDepth;
    // What another program copied last replaces ours even when it offers nothing we read (an
    // empty text, another type): a paste then brings nothing, not an older copy of ours.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        for (auto& [format, bytes] : data) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
            char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
            if (!p) {
                GlobalFree(h);
                continue;
            }
            std::memcpy(p, bytes.data(), bytes.size());
            GlobalUnlock(h);
            SetClipboardData(format, h);
        }
        CloseClipboard();
    }
    s.busy = false;
}
