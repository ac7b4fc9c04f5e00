// The real display's browser view: a WebKit view, shown over its window's client area by
// the display, reporting to its client in the chrome's terms. Loads are asynchronous, as
// the engine's; what the client needs at once (the selection, whether the clipboard
// commands apply) is kept up to date from the page, and a find waits for WebKit's answer.
#include <glib/gstdio.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/browser/browser_prefs.h"
#include "platform/browser/browser_scheme.h"
#include "platform/browser/browser_view.h"
#include "platform/browser/browser_webkit.h"
#include "platform/browser/browser_windows.h"
#include "platform/display/gtk_display.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/paths.h"
#include "platform/movie/movie.h"
#include "platform/net/httpfetch.h"
#include "platform/user/user.h"

namespace {

// Reports the selection whenever it changes, through the view's message channel.
const char* const kSelectionScript =
    "document.addEventListener('selectionchange', function() {"
    "  window.webkit.messageHandlers.vqSelection.postMessage(String(window.getSelection()));"
    "});";

// A script of the reader's own pages that stops on its own text (a file cut or changed on
// the disk: it does not parse, names what nothing defines, or calls on what it left
// undefined as the file is first run) is told to the program, which names the file: the
// page would show nothing and say nothing. Other errors (the page's own work failing, a
// handler or timer meeting a value it did not expect) are the page's.
std::string ownScriptFailureScript()
{
    return std::string("(function(){if(location.protocol!=='") + kVqPageScheme +
           ":')return;var h=window.webkit.messageHandlers.vqScriptFailed;"
           "window.addEventListener('error',function(e){var m=String(e.message||''),"
           "f=String(e.filename||''),s=document.currentScript;"
           "if(/^(SyntaxError|ReferenceError)\\b/.test(m)||"
           "(/^TypeError\\b/.test(m)&&s&&s.src===f))h.postMessage(f);},true);})();";
}

// The program's functions, offered to the reader's own pages (files, the page scheme) and
// to pages over TLS, in every frame, whose own origin the program judges at each call:
// JqService.call(name, number, argument) gives a promise of the answer. The message channel
// lives in a script world of its own, which the page's scripts cannot reach nor wrap: the
// frame's JqService hands each call to that world's bridge in the same frame as a DOM event
// of text, and the bridge posts it with its frame's address and whether it is the top frame,
// read with its own world's objects. A frame or script of the page never holds the channel.
const char kBridgeWorld[] = "vqbridge";

std::string pageProtocolTest()
{
    return std::string("var p=location.protocol;if(p!=='file:'&&p!=='https:'&&p!=='") + kVqPageScheme +
           ":')return;";
}

std::string serviceScript()
{
    return "(function(){" + pageProtocolTest() +
           "var d=document,n=0,w={};"
           "d.addEventListener('vqanswer',function(e){var m;try{m=JSON.parse(e.detail);}catch(x){return;}"
           "var f=m&&w[m[0]];if(!f)return;delete w[m[0]];if(m[1])f[0](m[2]);else f[1](new "
           "Error('refused'));});"
           "window.JqService=Object.freeze({call:function(c,k,a){var i=++n;return new "
           "Promise(function(ok,no){"
           "w[i]=[ok,no];d.dispatchEvent(new CustomEvent('vqcall',{detail:JSON.stringify([i,String(c),"
           "Number(k)|0,a===undefined?'':String(a)])}));});}});})();";
}

// The bridge, in its own world: it reads the call, and its frame's address, with that
// world's own objects, which the page cannot replace. The address is read at each call, as
// a frame's document may change under the same bridge.
std::string bridgeScript()
{
    return "(function(){" + pageProtocolTest() +
           "var h=window.webkit.messageHandlers.vqService,d=document,l=location,w=window;"
           "d.addEventListener('vqcall',function(e){var m;try{m=JSON.parse(e.detail);}catch(x){return;}"
           "if(!Array.isArray(m)||m.length!==4)return;var i=m[0];"
           "function back(ok,r){d.dispatchEvent(new "
           "CustomEvent('vqanswer',{detail:JSON.stringify([i,ok,r])}));}"
           "var f='';try{f=String(l.href);}catch(x){}"
           "h.postMessage([String(m[1]),Number(m[2])|0,String(m[3]),f,w.top===w?1:0]).then("
           "function(r){back(true,String(r));},function(){back(false,'');});});})();";
}

// Whether the certificate a page came with holds for its host: no fault but an authority
// the system does not know, and then one of the extra CA file's (the reader's own service).
bool certificateHoldsFor(const char* uri, GTlsCertificate* peer, GTlsCertificateFlags errors)
{
    if (!peer || !uri)
        return false;
    if (errors == 0)
        return true;
    const char* file = netExtraCaFile();
    if (!file || !*file || (errors & ~G_TLS_CERTIFICATE_UNKNOWN_CA) != 0)
        return false;
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
    bool accepted = false;
    if (host && *host) {
        const int port = g_uri_get_port(parsed) > 0 ? g_uri_get_port(parsed) : 443;
        GList* authorities = g_tls_certificate_list_new_from_file(file, nullptr);
        GSocketConnectable* identity = g_network_address_new(host, static_cast<guint16>(port));
        for (GList* item = authorities; item && !accepted; item = item->next)
            accepted = g_tls_certificate_verify(peer, identity, G_TLS_CERTIFICATE(item->data)) == 0;
        g_object_unref(identity);
        g_list_free_full(authorities, g_object_unref);
    }
    if (parsed)
        g_uri_unref(parsed);
    return accepted;
}

// WebKit's find drops the selection when it finds nothing; the program's find leaves it as
// it was. The page keeps the range while the find runs.
const char* const kKeepSelectionScript =
    "(function(){var "
    "s=getSelection();window.__vqKeptSelection=s.rangeCount?s.getRangeAt(0).cloneRange():null;"
    "return true;})()";
const char* const kRestoreSelectionScript =
    "(function(){var r=window.__vqKeptSelection;delete window.__vqKeptSelection;"
    "if(!r)return false;var s=getSelection();s.removeAllRanges();s.addRange(r);return true;})()";

std::string toWindowsFileUrl(const std::string& url)
{
    // A page of a local file is reported by its Windows path, as the program named it.
    if (url.rfind(kVqPageScheme, 0) == 0) {
        const std::string file = VqPageSchemeFileUrlOf(url);
        return file.empty() ? url : file;
    }
    if (url.rfind("file://", 0) != 0)
        return url;
    gchar* path = g_filename_from_uri(url.c_str(), nullptr, nullptr);
    if (!path)
        return url;
    std::string windowsPath;
    const bool mapped = VqWindowsPathOf(path, &windowsPath);
    g_free(path);
    if (!mapped)
        return url;
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    size_t tail = url.find_first_of("?#");
    return "file:///" + windowsPath + (tail == std::string::npos ? "" : url.substr(tail));
}

// A file under a folder of the page scheme is loaded through it, so that its scripts may
// fetch the files beside it.
std::string engineUrl(const std::string& url)
{
    const std::string page = VqPageSchemeUrlOf(url);
    return page.empty() ? VqBrowserMapFileUrl(url) : page;
}

VqDomMouseEvent mouseOf(double x, double y, guint state)
{
    return VqDomMouseEvent(static_cast<int32_t>(x), static_cast<int32_t>(y), (state & GDK_CONTROL_MASK) != 0,
                           (state & GDK_SHIFT_MASK) != 0);
}

// How long the first page's load waits for the sound output's search: an output that
// answers does within it. Later loads take what the last search found, a new one (after
// none was found) serving the next.
constexpr int32_t kSoundSearchWaitMillis = 300;

// The engine's sound is its pages' only where the system's sound output answers: the engine
// opens an output for each page's sound (each new Flash movie), and a sound server that takes
// the connection and never answers held that page half a minute. Without, the Flash player
// plays its movies silent at once. Asked again at each load, so that a server that comes
// later is heard.
void chooseSound(WebKitWebView* view, bool load)
{
    static bool loaded = false;
    const int32_t waitMillis = load && !loaded ? kSoundSearchWaitMillis : 0;
    loaded = loaded || load;
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    const gboolean sound = movieSoundOutputAnswers(waitMillis) ? TRUE : FALSE;
    if (webkit_settings_get_enable_webaudio(settings) != sound)
        webkit_settings_set_enable_webaudio(settings, sound);
}

class WebKitView;
// The live views, which take the preferences' user agent when it changes.
std::vector<WebKitView*>& liveViews()
{
    static std::vector<WebKitView*> views;
    return views;
}

class WebKitView : public VqBrowserView
{
public:
    // A view in that window, or, with an opener, the view of a window its page opens: it
    // shares the opener's web process, as WebKit requires, and waits unplaced for its window.
    WebKitView(HWND parent, const RECT& rect, VqBrowserClient* client, WebKitWebContext* context,
               WebKitWebView* opener = nullptr)
        : fParent(parent), fRect(rect)
    {
        fClient = client;
        fManager = webkit_user_content_manager_new();
        // A desktop program's pages play their sound as they start, as the movies' plug-in
        // did: held until a click, a movie's sound would wait, and the Flash player hides
        // each new movie a fifth of a second to see whether its sound runs.
        WebKitWebsitePolicies* policies =
            webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
        fView = WEBKIT_WEB_VIEW(
            opener ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "user-content-manager",
                                  fManager, "website-policies", policies, nullptr)
                   : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                  fManager, "website-policies", policies, nullptr));
        g_object_unref(policies);
        g_object_ref_sink(fView);
        WebKitSettings* settings = webkit_web_view_get_settings(fView);
        // Pages that name no character set are the system's own code page.
        webkit_settings_set_default_charset(settings, "windows-1252");
        webkit_settings_set_user_agent(settings, VqBrowserEffectiveUserAgent().c_str());
        // The pages' own messages (a stalled player's state) on the program's output, asked
        // by the environment: what a failed run of the screens is read with.
        if (const char* console = std::getenv("VQ_PAGE_CONSOLE"); console && *console)
            webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
        // The search for the output starts with the first view, well before a page asks.
        chooseSound(fView, false);
        fFilterReady = VqEngineAddContentFilter(fManager, &WebKitView::filterReady, this);
        liveViews().push_back(this);
        webkit_user_content_manager_add_script(
            fManager, webkit_user_script_new(kSelectionScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
        g_signal_connect(fManager, "script-message-received::vqSelection", G_CALLBACK(onSelection), this);
        webkit_user_content_manager_register_script_message_handler(fManager, "vqSelection");
        webkit_user_content_manager_add_script(
            fManager,
            webkit_user_script_new(ownScriptFailureScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
        g_signal_connect(fManager, "script-message-received::vqScriptFailed", G_CALLBACK(onOwnScriptFailed),
                         this);
        webkit_user_content_manager_register_script_message_handler(fManager, "vqScriptFailed");
        webkit_user_content_manager_add_script(
            fManager, webkit_user_script_new(serviceScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
        webkit_user_content_manager_add_script(
            fManager, webkit_user_script_new_for_world(
                          bridgeScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr));
        g_signal_connect(fManager, "script-message-with-reply-received::vqService", G_CALLBACK(onService),
                         this);
        webkit_user_content_manager_register_script_message_handler_with_reply(fManager, "vqService",
                                                                               kBridgeWorld);
        g_signal_connect(fView, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(fView, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(fView, "web-process-terminated", G_CALLBACK(onPageProcessEnded), this);
        g_signal_connect(fView, "load-failed-with-tls-errors", G_CALLBACK(onTlsErrors), this);
        g_signal_connect(fView, "resource-load-started", G_CALLBACK(onResourceStarted), this);
        g_signal_connect(fView, "notify::estimated-load-progress", G_CALLBACK(onProgress), this);
        g_signal_connect(fView, "notify::uri", G_CALLBACK(onUri), this);
        g_signal_connect(fView, "notify::title", G_CALLBACK(onTitle), this);
        g_signal_connect(fView, "mouse-target-changed", G_CALLBACK(onMouseTarget), this);
        g_signal_connect(fView, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(fView, "context-menu", G_CALLBACK(onContextMenu), this);
        g_signal_connect(fView, "button-press-event", G_CALLBACK(onButtonPress), this);
        g_signal_connect(fView, "button-release-event", G_CALLBACK(onButtonRelease), this);
        g_signal_connect(fView, "key-release-event", G_CALLBACK(onKeyRelease), this);
        g_signal_connect(fView, "motion-notify-event", G_CALLBACK(onMotion), this);
        g_signal_connect(fView, "enter-notify-event", G_CALLBACK(onEnter), this);
        g_signal_connect(fView, "leave-notify-event", G_CALLBACK(onLeave), this);
        g_signal_connect(fView, "create", G_CALLBACK(onCreate), this);
        g_signal_connect(fView, "close", G_CALLBACK(onClose), this);
        g_signal_connect(fView, "ready-to-show", G_CALLBACK(onReadyToShow), this);
        g_signal_connect(fView, "run-as-modal", G_CALLBACK(onRunAsModal), this);
        g_signal_connect(fView, "script-dialog", G_CALLBACK(onScriptDialog), this);
        g_signal_connect(fView, "authenticate", G_CALLBACK(onAuthenticate), this);
        g_signal_connect(fView, "map", G_CALLBACK(onMap), this);
        WebKitFindController* find = webkit_web_view_get_find_controller(fView);
        g_signal_connect(find, "found-text", G_CALLBACK(onFound), this);
        g_signal_connect(find, "failed-to-find-text", G_CALLBACK(onNotFound), this);
        if (fParent)
            place(fParent, fRect);
    }
    void place(HWND parent, const RECT& rect)
    {
        fParent = parent;
        fRect = rect;
        VqGtkPlaceChild(fParent, GTK_WIDGET(fView), fRect);
        gtk_widget_show(GTK_WIDGET(fView));
    }

    int32_t SetPositionAndSize(int32_t x, int32_t y, int32_t width, int32_t height, bool) override
    {
        fRect = RECT{x, y, x + width, y + height};
        if (fView)
            VqGtkPlaceChild(fParent, GTK_WIDGET(fView), fRect);
        if (fPreview.view)
            VqGtkPlaceChild(fParent, GTK_WIDGET(fPreview.view), fRect);
        return kVqBrowserOk;
    }
    int32_t SetVisibility(bool visible) override
    {
        fVisible = visible;
        showPreviewOrPage();
        return kVqBrowserOk;
    }
    bool visibility() const override { return fVisible; }
    void coverUntilRedrawn() override
    {
        if (!fView)
            return;
        // Only a view taken off the screen shows an old drawing: one hidden and shown again
        // before the display saw it is never covered.
        fCoverOnMap = true;
        g_object_set_data(G_OBJECT(fView), "vq-cover-turn", GUINT_TO_POINTER(++fCoverTurn));
    }
    // A hidden page draws nothing: once shown, it has drawn anew after two of its frames, and
    // the view has that drawing once the page begins a third, which waits for the view's word.
    // A busy page on a loaded machine can take seconds to get there, so the bound is only for
    // a page that never answers; an older wait uncovers nothing.
    static constexpr guint kCoverBoundMs = 10000;
    struct CoverWait
    {
        GtkWidget* view; // one reference held
        guint turn;
    };
    static void uncover(CoverWait* wait)
    {
        if (GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(wait->view), "vq-cover-turn")) != wait->turn)
            return;
        g_object_set_data(G_OBJECT(wait->view), "vq-uncovered-turn", GUINT_TO_POINTER(wait->turn));
        VqGtkCoverChild(wait->view, false);
    }
    static CoverWait* newCoverWait(GtkWidget* view, guint turn)
    {
        g_object_ref(view);
        return new CoverWait{view, turn};
    }
    static void freeCoverWait(gpointer data)
    {
        auto* wait = static_cast<CoverWait*>(data);
        g_object_unref(wait->view);
        delete wait;
    }
    // What the view would paint now, as the display's toolkit would paint it; null for a
    // view with no size.
    static cairo_surface_t* drawingOf(GtkWidget* view)
    {
        const int width = gtk_widget_get_allocated_width(view),
                  height = gtk_widget_get_allocated_height(view);
        if (width <= 0 || height <= 0)
            return nullptr;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(view, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        return surface;
    }
    static bool sameSize(cairo_surface_t* a, cairo_surface_t* b)
    {
        return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
               cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b) &&
               cairo_image_surface_get_stride(a) == cairo_image_surface_get_stride(b);
    }
    static bool sameDrawing(cairo_surface_t* a, cairo_surface_t* b)
    {
        return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                           size_t(cairo_image_surface_get_stride(a)) *
                               size_t(cairo_image_surface_get_height(a))) == 0;
    }
    // The view shown again paints its old drawing until the page's first frame since reaches
    // it; any other drawing came from the page since it was shown, which draws nothing of the
    // state it left. So the cover comes off at the first drawing that differs, without waiting
    // for the page's later frames; a page that draws just what it drew before waits for them.
    // The old drawing is the one painted in the view's first frame once shown. Later frames
    // are also looked at before the window paints them: a new drawing seen then is painted
    // without the cover in that same frame, where seen after it the cover went a frame later.
    struct DrawingWatch
    {
        CoverWait* wait;
        cairo_surface_t* left;
        GdkFrameClock* clock;
        gulong handler;
        gulong beforePaint;
        gint64 seenBeforePaint; // the frame whose drawing was the one left before it painted
    };
    static bool transparent(cairo_surface_t* drawing)
    {
        const int height = cairo_image_surface_get_height(drawing),
                  width = cairo_image_surface_get_width(drawing);
        const int stride = cairo_image_surface_get_stride(drawing);
        const unsigned char* data = cairo_image_surface_get_data(drawing);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] >> 24)
                    return false;
        return true;
    }
    static void stopWatch(DrawingWatch* watch)
    {
        g_signal_handler_disconnect(watch->clock, watch->beforePaint);
        g_signal_handler_disconnect(watch->clock, watch->handler); // frees the watch
    }
    static void watchDrawing(GdkFrameClock* clock, gpointer data)
    {
        auto* watch = static_cast<DrawingWatch*>(data);
        // Nothing reached the view between that look and its painting.
        if (watch->seenBeforePaint == gdk_frame_clock_get_frame_counter(clock))
            return;
        compareDrawing(watch, false);
    }
    // A resize queued for this frame is laid out after this runs: a drawing of another size
    // waits, as below, for the frame's end.
    static void watchBeforePaint(GdkFrameClock* clock, gpointer data)
    {
        auto* watch = static_cast<DrawingWatch*>(data);
        if (watch->left && compareDrawing(watch, true))
            watch->seenBeforePaint = gdk_frame_clock_get_frame_counter(clock);
    }
    // True when the view's drawing is the one left, at the size it had.
    static bool compareDrawing(DrawingWatch* watch, bool beforePaint)
    {
        GtkWidget* view = watch->wait->view;
        const guint turn = watch->wait->turn;
        if (GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(view), "vq-cover-turn")) != turn ||
            GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(view), "vq-uncovered-turn")) == turn ||
            !gtk_widget_get_mapped(view)) {
            stopWatch(watch);
            return false;
        }
        cairo_surface_t* now = drawingOf(view);
        if (!now)
            return false;
        if (!watch->left) {
            // No drawing to tell the page's from (none kept, or none painted yet): the
            // page's frames alone take the cover off.
            if (transparent(now)) {
                cairo_surface_destroy(now);
                stopWatch(watch);
                return false;
            }
            watch->left = now;
            return false;
        }
        // A view laid out at another size paints the drawing left at it too: only the page's
        // frames tell then.
        const bool resized = !sameSize(now, watch->left);
        const bool changed = !resized && !sameDrawing(now, watch->left);
        cairo_surface_destroy(now);
        if (!changed && !resized)
            return true;
        if (!changed && beforePaint)
            return false;
        if (changed)
            uncover(watch->wait);
        stopWatch(watch);
        return false;
    }
    static void freeDrawingWatch(gpointer data, GClosure*)
    {
        auto* watch = static_cast<DrawingWatch*>(data);
        if (watch->left)
            cairo_surface_destroy(watch->left);
        freeCoverWait(watch->wait);
        delete watch;
    }
    static void watchDrawingOf(GtkWidget* view, guint turn)
    {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(view);
        if (!clock)
            return;
        auto* watch = new DrawingWatch{newCoverWait(view, turn), nullptr, clock, 0, 0, -1};
        watch->beforePaint = g_signal_connect(clock, "before-paint", G_CALLBACK(watchBeforePaint), watch);
        watch->handler = g_signal_connect_data(clock, "after-paint", G_CALLBACK(watchDrawing), watch,
                                               freeDrawingWatch, GConnectFlags(0));
    }
    static void onMap(GtkWidget* widget, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (!self->fCoverOnMap)
            return;
        self->fCoverOnMap = false;
        const guint turn = ++self->fCoverTurn;
        g_object_set_data(G_OBJECT(widget), "vq-cover-turn", GUINT_TO_POINTER(turn));
        VqGtkCoverChild(widget, true);
        watchDrawingOf(widget, turn);
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, kCoverBoundMs,
            [](gpointer wait) -> gboolean {
                uncover(static_cast<CoverWait*>(wait));
                return G_SOURCE_REMOVE;
            },
            newCoverWait(widget, turn), freeCoverWait);
        webkit_web_view_call_async_javascript_function(
            WEBKIT_WEB_VIEW(widget),
            "await new Promise(function (done) { requestAnimationFrame(function () { "
            "requestAnimationFrame(function () { requestAnimationFrame(done); }); }); }); return true;",
            -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                        WEBKIT_WEB_VIEW(source), result, nullptr))
                    g_object_unref(value);
                uncover(static_cast<CoverWait*>(data));
                freeCoverWait(data);
            },
            newCoverWait(widget, turn));
    }
    // The script runs in this page once the window has painted twice with none of its other
    // shown pages loading: what a page left for another screen does then (a movie read again)
    // holds nothing of the screen asked. A page that never ends its load is waited for 10 s.
    static constexpr guint kDrawnBoundMs = 10000;
    struct DrawnWait
    {
        WebKitWebView* view; // one reference held, as the clock's
        GtkWidget* top;
        GdkFrameClock* clock;
        std::string script;
        guint turn;
        gulong handler = 0;
        guint timer = 0;
        int quietFrames = 0;
    };
    void runOnceShownPagesDrawn(const std::string& script) override
    {
        if (!fView)
            return;
        const guint turn = ++fDrawnTurn;
        g_object_set_data(G_OBJECT(fView), "vq-drawn-turn", GUINT_TO_POINTER(turn));
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(fView));
        GdkFrameClock* clock = gtk_widget_is_toplevel(top) ? gtk_widget_get_frame_clock(top) : nullptr;
        if (!clock) {
            webkit_web_view_evaluate_javascript(fView, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                nullptr);
            return;
        }
        g_object_ref(fView);
        g_object_ref(clock);
        auto* wait = new DrawnWait{fView, top, clock, script, turn};
        ++drawnWaits();
        wait->handler = g_signal_connect(clock, "after-paint", G_CALLBACK(drawnAfterPaint), wait);
        wait->timer = g_timeout_add(
            kDrawnBoundMs,
            [](gpointer data) -> gboolean {
                auto* w = static_cast<DrawnWait*>(data);
                w->timer = 0;
                endDrawnWait(w, true);
                return G_SOURCE_REMOVE;
            },
            wait);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    }
    static bool shownPageLoading(const DrawnWait* wait)
    {
        for (WebKitView* other : liveViews()) {
            if (!other->fView || other->fView == wait->view)
                continue;
            GtkWidget* widget = GTK_WIDGET(other->fView);
            if (!gtk_widget_get_mapped(widget) || gtk_widget_get_toplevel(widget) != wait->top)
                continue;
            if (!other->fPendingLoad.empty() || other->fProvisional ||
                webkit_web_view_is_loading(other->fView))
                return true;
        }
        return false;
    }
    // The frame after a page's load ends may still lack its drawing: the second quiet one
    // has it. The clock is kept going from then, damage or not.
    static void drawnAfterPaint(GdkFrameClock* clock, gpointer data)
    {
        auto* wait = static_cast<DrawnWait*>(data);
        if (GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(wait->view), "vq-drawn-turn")) != wait->turn) {
            endDrawnWait(wait, false);
            return;
        }
        // A load's end asks for the next frame (onLoadChanged).
        if (shownPageLoading(wait)) {
            wait->quietFrames = 0;
            return;
        }
        if (++wait->quietFrames >= 2) {
            endDrawnWait(wait, true);
            return;
        }
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    }
    static int& drawnWaits()
    {
        static int waits = 0;
        return waits;
    }
    static void endDrawnWait(DrawnWait* wait, bool run)
    {
        if (wait->handler)
            g_signal_handler_disconnect(wait->clock, wait->handler);
        if (wait->timer)
            g_source_remove(wait->timer);
        // A newer wait of the same view, or a view destroyed since, runs nothing.
        if (run && g_object_get_data(G_OBJECT(wait->view), "vq-view") &&
            GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(wait->view), "vq-drawn-turn")) == wait->turn)
            webkit_web_view_evaluate_javascript(wait->view, wait->script.c_str(), -1, nullptr, nullptr,
                                                nullptr, nullptr, nullptr);
        g_object_unref(wait->clock);
        g_object_unref(wait->view);
        delete wait;
        --drawnWaits();
    }
    void applyUserAgent()
    {
        if (fView)
            webkit_settings_set_user_agent(webkit_web_view_get_settings(fView),
                                           VqBrowserEffectiveUserAgent().c_str());
    }
    int32_t Destroy() override
    {
        // Windows the page opened that never got theirs go with it.
        for (WebKitView* opened : std::exchange(fOpened, {})) {
            opened->fOpener = nullptr;
            opened->Destroy();
            opened->Release();
        }
        if (fOpener) {
            auto& siblings = fOpener->fOpened;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            fOpener = nullptr;
        }
        if (fPreview.active)
            ExitPrintPreview();
        auto& live = liveViews();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        VqEngineForgetContent(fManager);
        dropStallTimer();
        if (!fView)
            return kVqBrowserOk;
        g_signal_handlers_disconnect_by_data(fView, this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(fView), this);
        g_signal_handlers_disconnect_by_data(fManager, this);
        g_object_set_data(G_OBJECT(fView), "vq-view", nullptr);
        VqGtkRemoveChild(GTK_WIDGET(fView));
        gtk_widget_destroy(GTK_WIDGET(fView));
        g_object_unref(fView);
        fView = nullptr;
        return kVqBrowserOk;
    }

    int32_t loadUri(const std::u16string& uri) override
    {
        if (!fView)
            return kVqBrowserFailed;
        const std::string url = VqBrowserUtf16ToUtf8(uri);
        if (url.rfind("javascript:", 0) == 0) {
            std::string script = url.substr(11);
            gchar* unescaped = g_uri_unescape_string(script.c_str(), nullptr);
            webkit_web_view_evaluate_javascript(fView, unescaped ? unescaped : script.c_str(), -1, nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
            g_free(unescaped);
            return kVqBrowserOk;
        }
        // No page loads before the engine's script filter is in.
        if (!fFilterReady) {
            fPendingLoad = url;
            return kVqBrowserOk;
        }
        fProgramLoad = true;
        fProvisional = true;
        fReloadedAfterEnd = false;
        chooseSound(fView, true);
        webkit_web_view_load_uri(fView, engineUrl(url).c_str());
        return kVqBrowserOk;
    }
    static void filterReady(void* data)
    {
        auto* self = static_cast<WebKitView*>(data);
        self->fFilterReady = true;
        const std::u16string pending = VqBrowserUtf8ToUtf16(self->fPendingLoad);
        self->fPendingLoad.clear();
        if (!pending.empty())
            self->loadUri(pending);
    }
    int32_t Stop(uint32_t) override
    {
        fPendingLoad.clear();
        if (fView)
            webkit_web_view_stop_loading(fView);
        return kVqBrowserOk;
    }
    int32_t Reload(uint32_t) override
    {
        fReloadedAfterEnd = false;
        if (fView)
            webkit_web_view_reload(fView);
        return kVqBrowserOk;
    }
    bool currentUri(std::string* uri) const override
    {
        const char* shown = fView ? webkit_web_view_get_uri(fView) : nullptr;
        if (!shown || !*shown)
            return false;
        *uri = toWindowsFileUrl(shown);
        return true;
    }
    bool canGoBack() const override { return fView && webkit_web_view_can_go_back(fView); }
    bool canGoForward() const override { return fView && webkit_web_view_can_go_forward(fView); }
    int32_t GoBack() override
    {
        fReloadedAfterEnd = false;
        if (fView)
            webkit_web_view_go_back(fView);
        return kVqBrowserOk;
    }
    int32_t GoForward() override
    {
        fReloadedAfterEnd = false;
        if (fView)
            webkit_web_view_go_forward(fView);
        return kVqBrowserOk;
    }
    int32_t historyCount() const override { return static_cast<int32_t>(history().size()); }
    int32_t historyIndex() const override
    {
        if (!fView)
            return -1;
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(fView);
        return webkit_back_forward_list_get_current_item(list)
                   ? static_cast<int32_t>(g_list_length(webkit_back_forward_list_get_back_list(list)))
                   : -1;
    }
    std::u16string historyTitle(int32_t index) const override
    {
        auto items = history();
        if (index < 0 || index >= static_cast<int32_t>(items.size()))
            return {};
        const char* title = webkit_back_forward_list_item_get_title(items[index]);
        return VqBrowserUtf8ToUtf16(title && *title ? title
                                                    : webkit_back_forward_list_item_get_uri(items[index]));
    }
    int32_t GotoIndex(int32_t index) override
    {
        auto items = history();
        fReloadedAfterEnd = false;
        if (fView && index >= 0 && index < static_cast<int32_t>(items.size()))
            webkit_web_view_go_to_back_forward_list_item(fView, items[index]);
        return kVqBrowserOk;
    }

    bool findNext(const std::u16string& text, bool matchCase, bool entireWord, bool wrap,
                  bool backwards) override
    {
        if (!fView || text.empty())
            return false;
        WebKitFindController* find = webkit_web_view_get_find_controller(fView);
        guint32 options = (matchCase ? 0 : WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE) |
                          (entireWord ? WEBKIT_FIND_OPTIONS_AT_WORD_STARTS : 0) |
                          (wrap ? WEBKIT_FIND_OPTIONS_WRAP_AROUND : 0) |
                          (backwards ? WEBKIT_FIND_OPTIONS_BACKWARDS : 0);
        const std::string needle = VqBrowserUtf16ToUtf8(text);
        std::string kept;
        runScript(kKeepSelectionScript, &kept);
        fFindAnswer = 0;
        if (needle == fLastFind && options == fLastFindOptions) {
            if (backwards)
                webkit_find_controller_search_previous(find);
            else
                webkit_find_controller_search_next(find);
        } else {
            webkit_find_controller_search(find, needle.c_str(), options, 1);
            fLastFind = needle;
            fLastFindOptions = options;
        }
        // The answer comes through the main loop; a page that does not answer within a
        // second counts as a miss.
        const gint64 until = g_get_monotonic_time() + G_USEC_PER_SEC;
        while (fFindAnswer == 0 && g_get_monotonic_time() < until)
            g_main_context_iteration(nullptr, FALSE);
        std::string restored;
        if (fFindAnswer <= 0)
            runScript(kRestoreSelectionScript, &restored);
        return fFindAnswer > 0;
    }
    // Runs a script in the page and waits for its answer (a text, or "true"/"false") at most
    // a second, on the main context as the find does; false without one.
    bool runScript(const std::string& script, std::string* answer)
    {
        if (!fView)
            return false;
        auto* pending = new PendingAnswer{this, false, true, {}};
        AddRef();
        webkit_web_view_evaluate_javascript(
            fView, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<PendingAnswer*>(data);
                JSCValue* value =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value && (jsc_value_is_string(value) || jsc_value_is_boolean(value))) {
                    gchar* text = jsc_value_to_string(value);
                    p->text = text ? text : "";
                    g_free(text);
                    p->answered = true;
                }
                if (value)
                    g_object_unref(value);
                p->view->Release();
                answerCame(p);
            },
            pending);
        return awaitAnswer(pending, G_USEC_PER_SEC, answer);
    }
    bool selection(std::u16string* text) override
    {
        if (!fView)
            return false;
        // Asked of the page when it answers in time, else what it last told.
        std::string now;
        if (runScript("String(window.getSelection())", &now))
            fSelection = now;
        *text = VqBrowserUtf8ToUtf16(fSelection);
        return true;
    }
    bool canCopySelection() override { return fCanCopy; }
    bool canCutSelection() override { return fCanCut; }
    bool canPaste() override { return fCanPaste; }
    int32_t CopySelection() override { return edit(WEBKIT_EDITING_COMMAND_COPY); }
    int32_t CutSelection() override { return edit(WEBKIT_EDITING_COMMAND_CUT); }
    int32_t Paste() override { return edit(WEBKIT_EDITING_COMMAND_PASTE); }
    int32_t SelectAll() override { return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); }
    int32_t Activate() override
    {
        if (fView)
            gtk_widget_grab_focus(GTK_WIDGET(fView));
        return kVqBrowserOk;
    }
    int32_t Deactivate() override
    {
        if (!fView)
            return kVqBrowserOk;
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(fView));
        if (GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) == GTK_WIDGET(fView))
            gtk_window_set_focus(GTK_WINDOW(top), nullptr);
        return kVqBrowserOk;
    }
    // WebKit sizes its windows itself.
    int32_t SizeToContent() override { return kVqBrowserOk; }
    // The page goes to the printer's file (the PDF printer's) on the view's settings; the
    // job runs on in the display's events and tells its listener when it has ended.
    int32_t Print(nsIPrintSettings* settings, nsIWebProgressListener* listener) override
    {
        if (!fView || !settings || !listener)
            return kVqBrowserFailed;
        const char* set = std::getenv("VQ_PRINTER_PDF");
        std::string file = set ? set : "";
        // No file set for the printer: the person names one in the print dialog, as for the
        // other prints; a dialog cancelled ends the job with nothing printed and no error.
        if (file.empty()) {
            VqPrintDialogRequest request;
            request.owner = fParent;
            int32_t orientation = nsIPrintSettings::kPortraitOrientation;
            settings->GetOrientation(&orientation);
            request.landscape = orientation == nsIPrintSettings::kLandscapeOrientation;
            if (!VqCurrentDisplay().printDialog(&request)) {
                listener->OnStateChange(nullptr, nullptr, kVqStateStop | kVqStateIsNetwork, kVqBrowserOk);
                return kVqBrowserOk;
            }
            settings->SetOrientation(request.landscape ? nsIPrintSettings::kLandscapeOrientation
                                                       : nsIPrintSettings::kPortraitOrientation);
            settings->SetPaperName(request.letter ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4);
            file = request.outputFile;
            if (file.empty() && !VqPrivateFolder().empty())
                file = VqPrivateFolder() + "/Vastoria.pdf";
            if (file.empty())
                return kVqBrowserFailed;
        }
        WebKitPrintOperation* operation = printInto(file, *settings);
        if (!operation)
            return kVqBrowserFailed;
        auto* job = new PrintJob{listener, false};
        listener->AddRef();
        g_signal_connect(operation, "failed", G_CALLBACK(onPrintFailed), job);
        g_signal_connect(operation, "finished", G_CALLBACK(onPrintFinished), job);
        printWhenReady(operation);
        return kVqBrowserOk;
    }
    // The preview is the engine's print of the page, shown in place of the page by a view
    // of its own; the file lives in a private folder until the preview ends.
    int32_t PrintPreview(nsIPrintSettings* settings) override
    {
        if (!fView || !settings || fPreview.active)
            return kVqBrowserFailed;
        gchar* folder = g_dir_make_tmp("vastoria-preview-XXXXXX", nullptr);
        if (!folder)
            return kVqBrowserFailed;
        fPreview.folder = folder;
        g_free(folder);
        fPreview.file = fPreview.folder + "/preview.pdf";
        fPreview.operation = printInto(fPreview.file, *settings);
        if (!fPreview.operation) {
            ExitPrintPreview();
            return kVqBrowserFailed;
        }
        fPreview.active = true;
        g_signal_connect(fPreview.operation, "failed", G_CALLBACK(onPreviewFailed), this);
        g_signal_connect(fPreview.operation, "finished", G_CALLBACK(onPreviewPrinted), this);
        printWhenReady(fPreview.operation);
        return kVqBrowserOk;
    }
    int32_t ExitPrintPreview() override
    {
        if (fPreview.operation) {
            g_signal_handlers_disconnect_by_data(fPreview.operation, this);
            g_object_unref(fPreview.operation);
        }
        if (fPreview.view) {
            VqGtkRemoveChild(GTK_WIDGET(fPreview.view));
            gtk_widget_destroy(GTK_WIDGET(fPreview.view));
            g_object_unref(fPreview.view);
        }
        if (!fPreview.file.empty())
            g_unlink(fPreview.file.c_str());
        if (!fPreview.folder.empty())
            g_rmdir(fPreview.folder.c_str());
        fPreview = Preview();
        if (fView)
            VqGtkShowChild(GTK_WIDGET(fView), fVisible);
        return kVqBrowserOk;
    }
    int32_t GetDoingPrintPreview(bool* doing) override
    {
        if (!doing)
            return kVqBrowserNullPointer;
        *doing = fPreview.active;
        return kVqBrowserOk;
    }
    // GTK's page set-up dialog over the view's window, on the view's settings.
    int32_t showPageSetup(nsIPrintSettings* settings) override
    {
        if (!fView || !settings)
            return kVqBrowserFailed;
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(fView));
        GtkWidget* dialog =
            gtk_page_setup_unix_dialog_new(nullptr, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
        GtkPageSetup* shown = pageSetupOf(*settings, true);
        gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog), shown);
        g_object_unref(shown);
        // Cancelled, the settings stay as they were.
        if (VqGtkRunDialog(dialog) == GTK_RESPONSE_OK) {
            GtkPageSetup* chosen =
                gtk_page_setup_unix_dialog_get_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog));
            settings->SetOrientation(gtk_page_setup_get_orientation(chosen) == GTK_PAGE_ORIENTATION_LANDSCAPE
                                         ? nsIPrintSettings::kLandscapeOrientation
                                         : nsIPrintSettings::kPortraitOrientation);
            settings->SetPaperName(gtk_paper_size_get_name(gtk_page_setup_get_paper_size(chosen)));
        }
        gtk_widget_destroy(dialog);
        return kVqBrowserOk;
    }
    // The main resource's bytes as they came; the wait runs the display's events for at
    // most a few seconds. A body shorter than the length its server announced is a
    // connection that dropped midway: the engine shows what came, but that is no document
    // to keep.
    bool documentData(std::string* data) override
    {
        WebKitWebResource* resource = fView ? webkit_web_view_get_main_resource(fView) : nullptr;
        if (!data || !resource)
            return false;
        const guint64 announced = announcedLength(webkit_web_resource_get_response(resource));
        auto* pending = new PendingAnswer{this, false, true, {}};
        webkit_web_resource_get_data(
            resource, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer user) {
                auto* p = static_cast<PendingAnswer*>(user);
                gsize size = 0;
                guchar* bytes =
                    webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &size, nullptr);
                if (bytes) {
                    p->text.assign(reinterpret_cast<const char*>(bytes), size);
                    p->answered = true;
                    g_free(bytes);
                }
                answerCame(p);
            },
            pending);
        if (!awaitAnswer(pending, 5 * G_USEC_PER_SEC, data))
            return false;
        if (data->size() < announced) {
            std::fprintf(stderr, "browser: the page came cut short (%zu of %llu bytes)\n", data->size(),
                         static_cast<unsigned long long>(announced));
            data->clear();
            return false;
        }
        return true;
    }
    // The length of the body a response announced, or 0 where the bytes the engine keeps
    // are not the ones counted (a compressed body).
    static guint64 announcedLength(WebKitURIResponse* response)
    {
        if (!response)
            return 0;
        SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
        const char* coding = headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
        if (coding && g_ascii_strcasecmp(coding, "identity") != 0)
            return 0;
        return webkit_uri_response_get_content_length(response);
    }

    // An answer the engine gives later. The waiter keeps it until it came or the time ran
    // out; an answer that comes later finds no waiter and goes.
    struct PendingAnswer
    {
        WebKitView* view;
        bool answered = false;
        bool waiting = true;
        std::string text;
    };
    static void answerCame(PendingAnswer* p)
    {
        if (!p->waiting)
            delete p;
        else
            p->waiting = false;
    }
    // Runs the main context until the answer came or the time ran out; true with one.
    static bool awaitAnswer(PendingAnswer* pending, gint64 microseconds, std::string* out)
    {
        const gint64 until = g_get_monotonic_time() + microseconds;
        while (pending->waiting && g_get_monotonic_time() < until)
            g_main_context_iteration(nullptr, FALSE);
        if (pending->waiting) {
            pending->waiting = false;
            return false;
        }
        const bool answered = pending->answered;
        *out = std::move(pending->text);
        delete pending;
        return answered;
    }

protected:
    ~WebKitView() override
    {
        Destroy();
        g_object_unref(fManager);
    }

private:
    struct Preview
    {
        bool active = false;
        bool failed = false;
        std::string folder, file;
        WebKitPrintOperation* operation = nullptr; // until the preview's file is written
        WebKitWebView* view = nullptr;             // the view that shows it
    };
    // An operation printing the page into that PDF file on the settings.
    WebKitPrintOperation* printInto(const std::string& file, const nsIPrintSettings& settings)
    {
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        if (!uri)
            return nullptr;
        GtkPrintSettings* printer = gtk_print_settings_new();
        // GTK's printer to a file, under the name its translation gives it.
        gtk_print_settings_set_printer(printer, g_dgettext("gtk30", "Print to File"));
        gtk_print_settings_set(printer, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_settings_set(printer, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
        WebKitPrintOperation* operation = webkit_print_operation_new(fView);
        webkit_print_operation_set_print_settings(operation, printer);
        g_object_unref(printer);
        if (GtkPageSetup* pages = pageSetupOf(settings, false)) {
            webkit_print_operation_set_page_setup(operation, pages);
            g_object_unref(pages);
        }
        return operation;
    }
    static void onPreviewFailed(WebKitPrintOperation*, GError*, gpointer data)
    {
        static_cast<WebKitView*>(data)->fPreview.failed = true;
    }
    // The file is written: it takes the page's place, unless the print failed.
    static void onPreviewPrinted(WebKitPrintOperation* operation, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        Preview& preview = self->fPreview;
        g_signal_handlers_disconnect_by_data(operation, self);
        g_object_unref(operation);
        preview.operation = nullptr;
        if (preview.failed) {
            self->ExitPrintPreview();
            return;
        }
        preview.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(self->fView));
        g_object_ref_sink(preview.view);
        VqGtkPlaceChild(self->fParent, GTK_WIDGET(preview.view), self->fRect);
        self->showPreviewOrPage();
        gchar* uri = g_filename_to_uri(preview.file.c_str(), nullptr, nullptr);
        if (uri)
            webkit_web_view_load_uri(preview.view, uri);
        g_free(uri);
    }
    // The preview, once shown, stands for the page in the window.
    void showPreviewOrPage()
    {
        if (fPreview.view) {
            VqGtkShowChild(GTK_WIDGET(fPreview.view), fVisible);
            VqGtkShowChild(GTK_WIDGET(fView), false);
        } else if (fView) {
            VqGtkShowChild(GTK_WIDGET(fView), fVisible);
        }
    }

    // A page may keep what it prints apart from what it shows (a movie's stilled frame as a
    // picture): its paperReady() answers once that is ready, and the print starts then. A
    // print that came sooner carried a blank page. The page bounds its own wait, and answers
    // false when what it prints never came: the job then ends failed, told as every failed
    // print is, rather than a part of the page printed as if whole. Until the
    // page asked for is the one shown and loaded (a print taken as its dialog opens), the
    // view still shows the one before, whose print is a white sheet: it is asked again.
    struct PrintWait
    {
        WebKitWebView* view;
        WebKitPrintOperation* operation;
        int asked;
    };
    static constexpr int kPageAsksAtMost = 200; // 20 s at 100 ms
    void printWhenReady(WebKitPrintOperation* operation)
    {
        g_object_ref(fView);
        askPaperReady(new PrintWait{fView, operation, 0});
    }
    static void askPaperReady(PrintWait* wait)
    {
        const char* uri = webkit_web_view_get_uri(wait->view);
        GVariantBuilder given;
        g_variant_builder_init(&given, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&given, "{sv}", "expected", g_variant_new_string(uri ? uri : ""));
        webkit_web_view_call_async_javascript_function(
            wait->view,
            "if (expected && location.href !== expected) return 'later';"
            "await new Promise(function (done) {"
            "  if (document.readyState === 'complete') done();"
            "  else window.addEventListener('load', function () { done(); }, { once: true }); });"
            "await new Promise(function (done) { window.setTimeout(done, 0); });"
            "return window.paperReady ? await window.paperReady() : true;",
            -1, g_variant_builder_end(&given), nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* wait = static_cast<PrintWait*>(data);
                bool later = false;
                bool unready = false;
                // Whatever else the page answered (or failed to), the print goes on.
                if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                        WEBKIT_WEB_VIEW(source), result, nullptr)) {
                    if (jsc_value_is_string(value)) {
                        gchar* text = jsc_value_to_string(value);
                        later = text && std::strcmp(text, "later") == 0;
                        g_free(text);
                    }
                    unready = jsc_value_is_boolean(value) && !jsc_value_to_boolean(value);
                    g_object_unref(value);
                }
                if (later && ++wait->asked < kPageAsksAtMost) {
                    g_timeout_add(
                        100,
                        [](gpointer again) -> gboolean {
                            askPaperReady(static_cast<PrintWait*>(again));
                            return G_SOURCE_REMOVE;
                        },
                        wait);
                    return;
                }
                if (unready) {
                    GError* error = g_error_new_literal(WEBKIT_PRINT_ERROR, WEBKIT_PRINT_ERROR_GENERAL,
                                                        "the page's print was not ready");
                    g_signal_emit_by_name(wait->operation, "failed", error);
                    g_error_free(error);
                    g_signal_emit_by_name(wait->operation, "finished");
                } else {
                    webkit_print_operation_print(wait->operation);
                }
                g_object_unref(wait->view);
                delete wait;
            },
            wait);
    }
    struct PrintJob
    {
        nsIWebProgressListener* listener;
        bool failed;
    };
    static void onPrintFailed(WebKitPrintOperation*, GError*, gpointer data)
    {
        static_cast<PrintJob*>(data)->failed = true;
    }
    // WebKit ends every job, a failed one too, with this signal.
    static void onPrintFinished(WebKitPrintOperation* operation, gpointer data)
    {
        auto* job = static_cast<PrintJob*>(data);
        g_signal_handlers_disconnect_by_data(operation, job);
        job->listener->OnStateChange(nullptr, nullptr, kVqStateStop | kVqStateIsNetwork,
                                     job->failed ? kVqBrowserFailed : kVqBrowserOk);
        job->listener->Release();
        delete job;
        g_object_unref(operation);
        // The report ends the wait it came in, as a message would.
        PostThreadMessageA(0, WM_NULL, 0, 0);
    }
    // The settings' pages; null for the printer's own unless asked for always.
    static GtkPageSetup* pageSetupOf(const nsIPrintSettings& settings, bool always)
    {
        int32_t orientation = nsIPrintSettings::kPortraitOrientation;
        std::string paper;
        settings.GetOrientation(&orientation);
        settings.GetPaperName(&paper);
        if (!always && orientation == nsIPrintSettings::kPortraitOrientation && paper.empty())
            return nullptr;
        GtkPageSetup* pages = gtk_page_setup_new();
        gtk_page_setup_set_orientation(pages, orientation == nsIPrintSettings::kLandscapeOrientation
                                                  ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                  : GTK_PAGE_ORIENTATION_PORTRAIT);
        if (!paper.empty()) {
            GtkPaperSize* size = gtk_paper_size_new(paper.c_str());
            gtk_page_setup_set_paper_size(pages, size);
            gtk_paper_size_free(size);
        }
        return pages;
    }

    std::vector<WebKitBackForwardListItem*> history() const
    {
        std::vector<WebKitBackForwardListItem*> items;
        if (!fView)
            return items;
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(fView);
        GList* back = webkit_back_forward_list_get_back_list(list); // nearest first
        for (GList* l = g_list_last(back); l; l = l->prev)
            items.push_back(WEBKIT_BACK_FORWARD_LIST_ITEM(l->data));
        g_list_free(back);
        if (WebKitBackForwardListItem* current = webkit_back_forward_list_get_current_item(list))
            items.push_back(current);
        GList* forward = webkit_back_forward_list_get_forward_list(list);
        for (GList* l = forward; l; l = l->next)
            items.push_back(WEBKIT_BACK_FORWARD_LIST_ITEM(l->data));
        g_list_free(forward);
        return items;
    }

    int32_t edit(const char* command)
    {
        if (fView)
            webkit_web_view_execute_editing_command(fView, command);
        return kVqBrowserOk;
    }

    // The clipboard questions are answered from the last page input.
    void refreshEditState()
    {
        if (!fView)
            return;
        struct Ask
        {
            const char* command;
            bool WebKitView::*answer;
        };
        for (Ask a : {Ask{WEBKIT_EDITING_COMMAND_COPY, &WebKitView::fCanCopy},
                      Ask{WEBKIT_EDITING_COMMAND_CUT, &WebKitView::fCanCut},
                      Ask{WEBKIT_EDITING_COMMAND_PASTE, &WebKitView::fCanPaste}}) {
            AddRef();
            auto* pending = new std::pair<WebKitView*, bool WebKitView::*>(this, a.answer);
            webkit_web_view_can_execute_editing_command(
                fView, a.command, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* p = static_cast<std::pair<WebKitView*, bool WebKitView::*>*>(data);
                    gboolean can = webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source),
                                                                                      result, nullptr);
                    WebKitView* self = p->first;
                    const bool changed = self->*(p->second) != (can != FALSE);
                    self->*(p->second) = can != FALSE;
                    // The answer comes after the input that asked it was told: the reader's
                    // menus looked at the old one.
                    if (changed && self->fView && self->fClient)
                        self->fClient->OnEditStateChange();
                    p->first->Release();
                    delete p;
                },
                pending);
        }
    }

    void report(uint32_t flags, const VqBrowserRequest* request = nullptr, int32_t status = 0)
    {
        if (fClient)
            fClient->OnStateChange(VqBrowserFrame::Top, request, flags, status);
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            self->fSelection.clear();
            self->fProvisional = true;
            // The failure page put in a failed page's place ends as the failure it tells.
            self->fFailed = self->fShowingFailure;
            self->fShowingFailure = false;
            self->fReportedTitle.clear();
            self->armStallTimer();
            self->report(kVqStateStart | kVqStateIsNetwork | kVqStateIsRequest | kVqStateIsDocument);
            break;
        case WEBKIT_LOAD_COMMITTED: {
            // The page's address is its own once it is committed, as the engine reports it.
            self->fProvisional = false;
            self->dropStallTimer();
            self->reportUri();
            VqBrowserRequest request;
            if (WebKitWebResource* main = webkit_web_view_get_main_resource(self->fView))
                if (WebKitURIResponse* response = webkit_web_resource_get_response(main))
                    if (const char* type = webkit_uri_response_get_mime_type(response))
                        request.contentType = type;
            self->report(kVqStateTransferring | kVqStateIsDocument | kVqStateIsRequest, &request);
            break;
        }
        case WEBKIT_LOAD_REDIRECTED:
            // The server answered; the next one is waited for anew.
            self->armStallTimer();
            break;
        case WEBKIT_LOAD_FINISHED:
            self->fProvisional = false;
            self->dropStallTimer();
            self->finishLoad();
            if (drawnWaits() > 0 && self->fView)
                if (GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(self->fView)))
                    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
            break;
        default:
            break;
        }
    }
    // A page whose certificate the system's authorities do not know may come from an
    // authority of the extra CA file (the reader's own service): checked as strictly against
    // its host, then allowed for that host and the page loaded again. Anything else fails.
    static gboolean onTlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* peer,
                                GTlsCertificateFlags errors, gpointer)
    {
        if (errors == 0 || !certificateHoldsFor(uri, peer, errors))
            return FALSE;
        GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
        const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
        const bool allowed = host && *host;
        if (allowed) {
            webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), peer, host);
            webkit_web_view_load_uri(view, uri);
        }
        if (parsed)
            g_uri_unref(parsed);
        return allowed;
    }
    // The engine's page process gone (crashed, or over its memory) leaves the view blank for
    // good: the page is loaded again, once until the program or the person loads another,
    // so that a page that ends its process each time is not loaded round and round.
    static void onPageProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                   gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                          : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                               : "ended by the program";
        std::fprintf(stderr, "browser: the page's process %s\n", why);
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->fReloadedAfterEnd)
            return;
        self->fReloadedAfterEnd = true;
        std::fprintf(stderr, "browser: the page loaded again\n");
        webkit_web_view_reload(view);
    }
    static gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer data)
    {
        // WebKit ends the load with its "finished" all the same.
        static_cast<WebKitView*>(data)->fFailed = true;
        // A load stopped or handed on is no failure to show.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR,
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
            g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
            return FALSE;
        // What failed, for whoever reads the reader's output: the page shown says only that
        // the page could not be shown. The address is left out, as it may carry a key.
        std::fprintf(stderr, "browser: a page's load failed: %s (%s %d)\n", error ? error->message : "?",
                     error ? g_quark_to_string(error->domain) : "?", error ? error->code : 0);
        // In place of WebKit's own page, which gives the network library's English message,
        // the reader's French one; the address stays the failed one, as WebKit's page keeps it.
        static_cast<WebKitView*>(data)->fShowingFailure = true;
        webkit_web_view_load_alternate_html(view, VqBrowserFailurePage(uri), uri, nullptr);
        return TRUE;
    }
    // WebKit waits for a server that never answers as long as its connection stays open;
    // the page's load is given the wait the program's own requests have, then fails as
    // one that found no server, instead of leaving the view white until Stop. A page of
    // the disk or of the reader's own scheme has no server: the engine fails one it cannot
    // read by itself, and one a loaded machine is slow to read shows once read.
    void armStallTimer()
    {
        dropStallTimer();
        if (fView && VqBrowserIsOnlineAddress(webkit_web_view_get_uri(fView)))
            fStallTimer = g_timeout_add(netTimeout(), onStalled, this);
    }
    void dropStallTimer()
    {
        if (fStallTimer)
            g_source_remove(fStallTimer);
        fStallTimer = 0;
    }
    static gboolean onStalled(gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        self->fStallTimer = 0;
        if (!self->fView || !self->fProvisional)
            return G_SOURCE_REMOVE;
        std::fprintf(stderr, "browser: a page's server gave no answer in %u s\n", netTimeout() / 1000);
        const std::string uri =
            webkit_web_view_get_uri(self->fView) ? webkit_web_view_get_uri(self->fView) : "";
        // Loading the page in its place ends the load that waits, as a failure does.
        self->fFailed = true;
        self->fShowingFailure = true;
        webkit_web_view_load_alternate_html(self->fView, VqBrowserFailurePage(uri.c_str()), uri.c_str(),
                                            nullptr);
        return G_SOURCE_REMOVE;
    }
    static void onResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                  gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        self->report(kVqStateStart | kVqStateIsRequest);
        g_signal_connect_object(resource, "finished", G_CALLBACK(onResourceFinished), self->fView,
                                G_CONNECT_SWAPPED);
    }
    static void onResourceFinished(WebKitWebView* view, WebKitWebResource*)
    {
        // Swapped: the view comes first; its owner is found through its data.
        if (auto* self = static_cast<WebKitView*>(g_object_get_data(G_OBJECT(view), "vq-view")))
            self->report(kVqStateStop | kVqStateIsRequest);
    }
    static void onProgress(WebKitWebView* view, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        const auto done = static_cast<int32_t>(webkit_web_view_get_estimated_load_progress(view) * 100.0);
        if (self->fClient)
            self->fClient->OnProgressChange(VqBrowserFrame::Top, done, 100, done, 100);
    }
    // The page's title, which WebKit may tell after the load's end, is asked of the page
    // first, so that the end comes last.
    void finishLoad()
    {
        fEndStatus = fFailed ? kVqBrowserFailed : kVqBrowserOk;
        AddRef();
        webkit_web_view_evaluate_javascript(
            fView, "document.title", -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* self = static_cast<WebKitView*>(data);
                JSCValue* value =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (self->fView) {
                    gchar* title = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
                    if (title && *title)
                        self->reportTitle(title);
                    g_free(title);
                    self->report(kVqStateStop | kVqStateIsRequest | kVqStateIsDocument | kVqStateIsNetwork,
                                 nullptr, self->fEndStatus);
                    self->refreshEditState();
                }
                if (value)
                    g_object_unref(value);
                self->Release();
            },
            this);
    }
    void reportUri()
    {
        const char* uri = fView ? webkit_web_view_get_uri(fView) : nullptr;
        if (fClient && uri)
            fClient->OnLocationChange(VqBrowserFrame::Top, toWindowsFileUrl(uri).c_str());
    }
    void reportTitle(const char* given = nullptr)
    {
        const char* title = given ? given : fView ? webkit_web_view_get_title(fView) : nullptr;
        if (!title || !*title || fReportedTitle == title)
            return;
        fReportedTitle = title;
        if (fClient)
            fClient->SetTitle(VqBrowserUtf8ToUtf16(title).c_str());
    }
    static void onUri(WebKitWebView*, GParamSpec*, gpointer data)
    {
        // A load's provisional address is not reported; moves within a page are.
        auto* self = static_cast<WebKitView*>(data);
        if (!self->fProvisional)
            self->reportUri();
    }
    static void onTitle(WebKitWebView*, GParamSpec*, gpointer data)
    {
        static_cast<WebKitView*>(data)->reportTitle();
    }
    static void onMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        const char* link =
            webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        const std::u16string text = VqBrowserUtf8ToUtf16(link ? link : "");
        if (self->fClient)
            self->fClient->SetStatus(1, text.c_str());
    }
    static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        // An opened page's first load waits for its window, whose policy decides it.
        if (self->fOpener && !self->makeWindow()) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        if (!uri)
            return FALSE;
        // The address a rewrite loads goes out as decided, once.
        if (!self->fRewritten.empty() && self->fRewritten == uri) {
            self->fRewritten.clear();
            self->fProgramLoad = false;
            return FALSE;
        }
        // A page's own navigations (a link to a movie's room) too.
        chooseSound(view, true);
        VqBrowserNavigation navigation;
        navigation.url = toWindowsFileUrl(uri);
        // A load the program asked for has no page behind it.
        const char* current = webkit_web_view_get_uri(view);
        // A served page keeps the scheme's origin; a local file is named by its Windows
        // address, as the policy reads it.
        const bool localFile = current && g_ascii_strncasecmp(current, "file:", 5) == 0;
        navigation.origin = self->fProgramLoad || !current ? ""
                            : localFile                    ? VqBrowserAskingPageOf(toWindowsFileUrl(current))
                                                           : VqBrowserAskingPageOf(current);
        // WebKit does not tell a frame's navigation from the page's, nor a new window's:
        // each is a document load.
        navigation.mainFrame = true;
        self->fProgramLoad = false;
        std::string newUrl;
        switch (self->decide(navigation, &newUrl)) {
        case VqBrowserDecision::Accept:
            return FALSE;
        case VqBrowserDecision::Refuse:
            webkit_policy_decision_ignore(decision);
            // A page's command, run by a refused address, ends the wait it came in, as a
            // message would: what it posted is done now, not at the next input.
            PostThreadMessageA(0, WM_NULL, 0, 0);
            return TRUE;
        case VqBrowserDecision::Rewrite: {
            webkit_policy_decision_ignore(decision);
            const std::string mapped = engineUrl(newUrl);
            self->fRewritten = mapped;
            webkit_web_view_load_uri(view, mapped.c_str());
            return TRUE;
        }
        }
        return FALSE;
    }
    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent* event, WebKitHitTestResult*,
                                  gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        double x = 0, y = 0;
        GdkModifierType state{};
        if (event) {
            gdk_event_get_coords(event, &x, &y);
            gdk_event_get_state(event, &state);
            // The page took the press: the menu shown for it is timed from it, or the
            // button let go after the menu is up closes it at once.
            vq::gtk::keepMenuTrigger(event);
        }
        // The chrome's context menu listener, when it has one, hears of the click.
        nsIContextMenuListener2* listener = nullptr;
        if (self->fClient &&
            !NS_FAILED(
                static_cast<nsIWebBrowserChrome*>(self->fClient)
                    ->QueryInterface(NS_ICONTEXTMENULISTENER2_IID, reinterpret_cast<void**>(&listener))) &&
            listener) {
            VqDomMouseEvent mouse = mouseOf(x, y, state);
            VqContextMenuInfo info(&mouse);
            listener->OnShowContextMenu(0, &info);
            listener->Release();
        }
        // The program's menu stands in for WebKit's own.
        return TRUE;
    }
    static gboolean onButtonPress(GtkWidget*, GdkEventButton* e, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (self->fClient && self->fMouseListener && e->button == 1) {
            VqDomMouseEvent mouse = mouseOf(e->x, e->y, e->state);
            if (e->type == GDK_2BUTTON_PRESS)
                self->fMouseListener->MouseDblClick(&mouse);
            else if (e->type == GDK_BUTTON_PRESS)
                self->fMouseListener->MouseDown(&mouse);
        }
        return FALSE;
    }
    static gboolean onButtonRelease(GtkWidget*, GdkEventButton* e, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (self->fClient && self->fMouseListener && e->button == 1) {
            VqDomMouseEvent mouse = mouseOf(e->x, e->y, e->state);
            self->fMouseListener->MouseUp(&mouse);
        }
        self->refreshEditState();
        return FALSE;
    }
    static gboolean onKeyRelease(GtkWidget*, GdkEventKey* e, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        const guint upper = gdk_keyval_to_upper(e->keyval);
        VqDomKeyEvent key(upper < 0x80 ? upper : e->hardware_keycode, gdk_keyval_to_unicode(e->keyval));
        if (self->fClient && self->fKeyListener)
            self->fKeyListener->KeyUp(&key);
        self->refreshEditState();
        return FALSE;
    }
    static gboolean onMotion(GtkWidget* widget, GdkEventMotion* e, gpointer data)
    {
        // The display keeps the pointer's place from its windows' motion: it is told here
        // too, as WebKit keeps the page's motion to itself. WebKit also makes a motion of
        // its own at the page's last point once the pointer has left the view: told on, it
        // would put the pointer back over the page while it rests on a button beside it.
        auto* self = static_cast<WebKitView*>(data);
        const guint buttons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
        if (!self->fPointerInside && !(e->state & buttons))
            return FALSE;
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        gboolean handled = FALSE;
        if (GTK_IS_WINDOW(top))
            g_signal_emit_by_name(top, "motion-notify-event", e, &handled);
        return FALSE;
    }
    // The pointer crossing the page's edge is a move as well: a pointer that jumps onto the
    // page from a button and rests sends no motion, and the button's tooltip would stay up
    // over the page; one that jumps off the page onto a button beside it may have its motion
    // there held back by the display until the next event, and the button's tooltip would
    // not show.
    static void crossingMoves(GtkWidget* widget, GdkEventCrossing* e, WebKitView* self)
    {
        GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
        motion->motion.window = e->window ? GDK_WINDOW(g_object_ref(e->window)) : nullptr;
        motion->motion.time = e->time;
        motion->motion.x = e->x;
        motion->motion.y = e->y;
        motion->motion.x_root = e->x_root;
        motion->motion.y_root = e->y_root;
        motion->motion.state = e->state;
        onMotion(widget, &motion->motion, self);
        gdk_event_free(motion);
    }
    static gboolean onEnter(GtkWidget* widget, GdkEventCrossing* e, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        self->fPointerInside = true;
        crossingMoves(widget, e, self);
        return FALSE;
    }
    static gboolean onLeave(GtkWidget* widget, GdkEventCrossing* e, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (e->mode != GDK_CROSSING_NORMAL || e->detail == GDK_NOTIFY_INFERIOR)
            return FALSE;
        crossingMoves(widget, e, self);
        self->fPointerInside = false;
        return FALSE;
    }
    // A page opens a window: WebKit wants the new view now, but tells the window's features
    // only at its "ready-to-show"; the view waits for them unplaced, held by its opener.
    static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (!self->fClient || !VqWindowWatcherWindowCreator())
            return nullptr;
        auto* opened = new WebKitView(nullptr, RECT{}, nullptr, nullptr, view);
        opened->tag();
        opened->fOpener = self;
        self->fOpened.push_back(opened);
        return GTK_WIDGET(opened->fView);
    }
    // The opened view's window, from the program's window creator, shaped by the features;
    // false when none was made (the view then goes).
    bool makeWindow()
    {
        WebKitView* opener = fOpener;
        fOpener = nullptr;
        auto& siblings = opener->fOpened;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        nsIWindowCreator* creator = VqWindowWatcherWindowCreator();
        // The engine's reference to the chrome lasts the window's life, which deletes it.
        VqBrowserClient* chrome = nullptr;
        // The creator's view takes this one (VqMakeWebKitBrowserView) with its reference.
        adopting() = this;
        const int32_t made =
            creator && opener->fClient
                ? creator->CreateChromeWindow(
                      opener->fClient,
                      VqChromeFlagsOfFeatures(windowFeatures(webkit_web_view_get_window_properties(fView))),
                      &chrome)
                : kVqBrowserFailed;
        const bool adopted = adopting() == nullptr;
        adopting() = nullptr;
        if (made != kVqBrowserOk || !adopted || !fClient) {
            if (!adopted) {
                Destroy();
                Release();
            }
            return false;
        }
        return true;
    }
    // WebKit shows the tool bar only when the page names it, and always tells the other
    // bars shown.
    static VqWindowFeatures windowFeatures(WebKitWindowProperties* properties)
    {
        VqWindowFeatures f;
        f.toolbar = webkit_window_properties_get_toolbar_visible(properties);
        f.statusbar = webkit_window_properties_get_statusbar_visible(properties);
        f.menubar = webkit_window_properties_get_menubar_visible(properties);
        f.locationbar = webkit_window_properties_get_locationbar_visible(properties);
        f.resizable = webkit_window_properties_get_resizable(properties);
        return f;
    }
    // The engine's window requests wait for the end of its signal: the window they reach may
    // go, and the view with it.
    void later(void (*request)(VqBrowserClient*))
    {
        AddRef();
        VqGtkRunLater([this, request] {
            if (fView && fClient)
                request(fClient);
            Release();
        });
    }
    static void onClose(WebKitWebView*, gpointer data)
    {
        static_cast<WebKitView*>(data)->later([](VqBrowserClient* c) { c->DestroyBrowserWindow(); });
    }
    static void onReadyToShow(WebKitWebView*, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        // The window is made at once, so that the page's first load already meets its policy.
        if (self->fOpener && !self->makeWindow())
            return;
        if (self->fClient)
            self->fClient->SetVisibility(true);
    }
    static void onRunAsModal(WebKitWebView*, gpointer data)
    {
        static_cast<WebKitView*>(data)->later([](VqBrowserClient* c) { c->ShowAsModal(); });
    }
    // The reader's answer to the engine's question comes from the program's own dialog, whose
    // wait runs the program's loop and GLib's with it, the engine's other signals too. The
    // question (one reference taken) and the view are held, and asked once WebKit's signal
    // is over.
    template <class T> void askLater(T* question, void (WebKitView::*ask)(T*), void (*unref)(T*))
    {
        AddRef();
        VqGtkRunLater([this, question, ask, unref] {
            (this->*ask)(question);
            unref(question);
            Release();
        });
    }
    // A page's question is put to the reader in the program's own dialog.
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
    {
        static_cast<WebKitView*>(data)->askLater(webkit_script_dialog_ref(dialog),
                                                 &WebKitView::askScriptDialog, webkit_script_dialog_unref);
        return TRUE;
    }
    // The page always gets an answer: without a client to ask, or one that cannot, the
    // cancelling one.
    void askScriptDialog(WebKitScriptDialog* dialog)
    {
        VqScriptDialog kind = VqScriptDialog::Alert;
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            kind = VqScriptDialog::Confirm;
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            kind = VqScriptDialog::Prompt;
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            kind = VqScriptDialog::BeforeUnload;
            break;
        }
        const char* message = webkit_script_dialog_get_message(dialog);
        const std::u16string text16 = VqBrowserUtf8ToUtf16(message ? message : "");
        std::u16string value;
        if (kind == VqScriptDialog::Prompt)
            if (const char* given = webkit_script_dialog_prompt_get_default_text(dialog))
                value = VqBrowserUtf8ToUtf16(given);
        bool accepted = false;
        VqBrowserClient* client = fView ? fClient : nullptr;
        if (!client || !client->ScriptDialog(kind, text16.c_str(), &value, &accepted))
            accepted = false;
        if (kind == VqScriptDialog::Confirm || kind == VqScriptDialog::BeforeUnload)
            webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
        else if (kind == VqScriptDialog::Prompt && accepted)
            webkit_script_dialog_prompt_set_text(dialog, VqBrowserUtf16ToUtf8(value).c_str());
        webkit_script_dialog_close(dialog);
    }
    // A server's question for credentials waits for the reader as a page's question does.
    static gboolean onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data)
    {
        // The server has answered: the load now waits for the reader, who takes their time.
        static_cast<WebKitView*>(data)->dropStallTimer();
        g_object_ref(request);
        static_cast<WebKitView*>(data)->askLater(
            request, &WebKitView::askCredentials, +[](WebKitAuthenticationRequest* r) { g_object_unref(r); });
        return TRUE;
    }
    // The credentials are kept for the session only; without an answer the load goes on
    // without them.
    void askCredentials(WebKitAuthenticationRequest* request)
    {
        const char* host = webkit_authentication_request_get_host(request);
        const char* realm = webkit_authentication_request_get_realm(request);
        std::u16string user, password;
        if (WebKitCredential* proposed = webkit_authentication_request_get_proposed_credential(request)) {
            if (const char* name = webkit_credential_get_username(proposed))
                user = VqBrowserUtf8ToUtf16(name);
            webkit_credential_free(proposed);
        }
        bool accepted = false;
        VqBrowserClient* client = fView ? fClient : nullptr;
        if (!client ||
            !client->Authenticate(host ? host : "", VqBrowserUtf8ToUtf16(realm ? realm : "").c_str(), &user,
                                  &password, &accepted) ||
            !accepted) {
            webkit_authentication_request_cancel(request);
            return;
        }
        WebKitCredential* given =
            webkit_credential_new(VqBrowserUtf16ToUtf8(user).c_str(), VqBrowserUtf16ToUtf8(password).c_str(),
                                  WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        webkit_authentication_request_authenticate(request, given);
        webkit_credential_free(given);
        // The request goes again, and its answer is waited for anew.
        if (fView && fProvisional)
            armStallTimer();
    }
    static void onFound(WebKitFindController*, guint, gpointer data)
    {
        static_cast<WebKitView*>(data)->fFindAnswer = 1;
    }
    static void onNotFound(WebKitFindController*, gpointer data)
    {
        static_cast<WebKitView*>(data)->fFindAnswer = -1;
    }
    // The text a page posted on a message channel, "" for any other value.
    static std::string postedText(WebKitJavascriptResult* result)
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // The GTK 3 form of the message channel hands a result object, deprecated but the
        // only one it has.
        JSCValue* value = webkit_javascript_result_get_js_value(result);
#pragma GCC diagnostic pop
        gchar* text = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
        const std::string posted = text ? text : "";
        g_free(text);
        return posted;
    }
    static void onSelection(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        static_cast<WebKitView*>(data)->fSelection = postedText(result);
    }

    // Told once WebKit's signal is over: the program shows a box. Only a script the page
    // scheme serves is the reader's own file.
    static void onOwnScriptFailed(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        const std::string script = postedText(result);
        if (script.rfind(std::string(kVqPageScheme) + "://", 0) != 0)
            return;
        self->AddRef();
        VqGtkRunLater([self, script] {
            if (self->fView && self->fClient)
                self->fClient->OnOwnScriptFailed(script.c_str());
            self->Release();
        });
    }

    // A frame calls the program: the answer goes back once WebKit's signal is over, as the
    // program may ask the reader first. The frame's bridge names its frame's address; a frame
    // over TLS must have come with a certificate that holds for its host, and the program
    // then judges the frame's own address, whatever page holds it.
    static gboolean onService(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                              gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        std::vector<std::string> parts;
        if (value && jsc_value_is_array(value))
            for (guint i = 0; i < 5; ++i) {
                JSCValue* part = jsc_value_object_get_property_at_index(value, i);
                gchar* text = part && !jsc_value_is_undefined(part) ? jsc_value_to_string(part) : nullptr;
                parts.push_back(text ? text : "");
                g_free(text);
                if (part)
                    g_object_unref(part);
            }
        const std::string frame = parts.size() == 5 ? parts[3] : "";
        if (frame.empty() || !self->certificateHolds(frame, parts[4] == "1")) {
            webkit_script_message_reply_return_error_message(reply, "refused");
            return TRUE;
        }
        webkit_script_message_reply_ref(reply);
        JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
        self->AddRef();
        VqGtkRunLater([self, reply, context, frame, parts] {
            VqPageFunctionHandler handler = VqPageFunctionHandlerOf();
            std::string answer;
            const int16_t number = static_cast<int16_t>(std::atoi(parts[1].c_str()));
            if (self->fView && handler &&
                handler(frame, VqUtf8ToCp1252(parts[0]), number, VqUtf8ToCp1252(parts[2]), &answer)) {
                JSCValue* result = jsc_value_new_string(context, VqCp1252ToUtf8(answer).c_str());
                webkit_script_message_reply_return_value(reply, result);
                g_object_unref(result);
            } else {
                webkit_script_message_reply_return_error_message(reply, "refused");
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
            self->Release();
        });
        return TRUE;
    }

    // A frame of the network but over TLS is never answered; over TLS, its certificate must
    // hold for its host. The view knows the certificate of its page's origin alone: the top
    // frame must be of that origin (else it is a page the view has left), and a frame of it is
    // checked the same way. A frame of another origin over TLS loaded only with a certificate
    // that held, as the engine fails any load whose certificate does not, and admits the
    // extra authorities' only for the hosts the program checked itself.
    bool certificateHolds(const std::string& frame, bool top) const
    {
        if (frame.rfind("https:", 0) != 0)
            return frame.rfind("http:", 0) != 0 && frame.rfind("ftp:", 0) != 0;
        const char* uri = fView ? webkit_web_view_get_uri(fView) : nullptr;
        const bool pagesOrigin = uri && VqBrowserOriginOf(uri) == VqBrowserOriginOf(frame);
        if (!pagesOrigin)
            return !top;
        GTlsCertificate* peer = nullptr;
        GTlsCertificateFlags errors = G_TLS_CERTIFICATE_VALIDATE_ALL;
        return webkit_web_view_get_tls_info(fView, &peer, &errors) &&
               certificateHoldsFor(frame.c_str(), peer, errors);
    }

public:
    void tag()
    {
        g_object_set_data(G_OBJECT(fView), "vq-view", this);
    }
    // The opened view waiting for the window the creator is making, if any.
    static WebKitView*& adopting()
    {
        static WebKitView* view = nullptr;
        return view;
    }
    void adopt(HWND parent, const RECT& rect, VqBrowserClient* client)
    {
        fClient = client;
        place(parent, rect);
    }

private:
    HWND fParent;
    RECT fRect;
    WebKitWebView* fView = nullptr;
    WebKitUserContentManager* fManager = nullptr;
    bool fVisible = true;
    bool fPointerInside = false; // between the pointer's coming onto the view and its leaving
    bool fCoverOnMap = false;    // the next showing is covered until the page has drawn
    guint fCoverTurn = 0;
    guint fDrawnTurn = 0; // the last runOnceShownPagesDrawn's
    Preview fPreview;
    bool fProgramLoad = false;
    bool fFilterReady = true;
    std::string fPendingLoad;  // asked before the script filter was in
    std::string fRewritten;    // the address a rewrite is loading
    bool fProvisional = false; // between a load's start and its commit
    guint fStallTimer = 0;     // while a load waits for its server's first answer
    int32_t fEndStatus = kVqBrowserOk;
    std::string fReportedTitle;
    bool fFailed = false;
    bool fShowingFailure = false;   // the next load is the failure page's
    bool fReloadedAfterEnd = false; // since the last load asked for
    bool fCanCopy = false, fCanCut = false, fCanPaste = false;
    int fFindAnswer = 0;
    std::string fLastFind;
    guint32 fLastFindOptions = 0;
    std::string fSelection;
    WebKitView* fOpener = nullptr;    // while an opened view waits for its window
    std::vector<WebKitView*> fOpened; // the opened views waiting (one reference each)
};

} // namespace

void VqWebKitApplyUserAgentToViews()
{
    for (WebKitView* view : liveViews())
        view->applyUserAgent();
}

WebKitWebContext* VqDefaultBrowserContext()
{
    static WebKitWebContext* context = nullptr;
    if (!context) {
        context = webkit_web_context_get_default();
        VqEnginePrepareContext(context);
    }
    return context;
}

VqBrowserView* VqMakeWebKitBrowserView(HWND parent, const RECT& rect, VqBrowserClient* client,
                                       WebKitWebContext* context)
{
    if (WebKitView* opened = WebKitView::adopting()) {
        WebKitView::adopting() = nullptr;
        opened->adopt(parent, rect, client);
        return opened;
    }
    if (!context)
        return nullptr;
    auto* view = new WebKitView(parent, rect, client, context);
    view->tag();
    return view;
}
