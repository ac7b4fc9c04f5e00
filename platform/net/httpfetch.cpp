#include "platform/net/httpfetch.h"

#include "platform/kernel/paths.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Settings
{
    std::string proxy;
    std::string extraCaFile;
    NetProxyAuthHook authHook = nullptr;
    NetWaitHook waitHook = nullptr;
    bool running = false;
};

Settings& settings()
{
    static Settings s;
    return s;
}

// One load from its start to its end, on a main context of its own.
struct Load
{
    GMainContext* context = nullptr;
    SoupSession* session = nullptr;
    SoupMessage* message = nullptr;
    GInputStream* stream = nullptr;
    std::string host;
    int port = 0;
    std::string body;
    bool done = false;
    bool failed = false;
    int32_t proxyAttempts = 0;
};

constexpr gsize kReadPiece = 8192;
// How often a waiting load gives the user interface its turn.
constexpr guint kWaitSliceMs = 20;

void wipe(char* text, size_t size)
{
    volatile char* p = text;
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void finish(Load* load, bool failed)
{
    load->failed = load->failed || failed;
    load->done = true;
}

void onRead(GObject* source, GAsyncResult* result, gpointer data);

void readMore(Load* load)
{
    const gsize want = std::min(kReadPiece, static_cast<gsize>(kNetLoadMaxBody) - load->body.size());
    g_input_stream_read_bytes_async(load->stream, want, G_PRIORITY_DEFAULT, nullptr, onRead, load);
}

void onRead(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* load = static_cast<Load*>(data);
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!bytes) {
        g_clear_error(&error);
        finish(load, true);
        return;
    }
    gsize size = 0;
    const auto* piece = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size > 0)
        load->body.append(piece, size);
    g_bytes_unref(bytes);
    // What lies beyond the most a load hands over is not read at all.
    if (size == 0 || load->body.size() >= static_cast<size_t>(kNetLoadMaxBody))
        finish(load, false);
    else
        readMore(load);
}

void onSent(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* load = static_cast<Load*>(data);
    GError* error = nullptr;
    load->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!load->stream) {
        g_clear_error(&error);
        finish(load, true);
        return;
    }
    // An error page (a proxy's refusal, a missing script, a server failure) is not the
    // reply the caller asked for.
    if (!SOUP_STATUS_IS_SUCCESSFUL(soup_message_get_status(load->message))) {
        finish(load, true);
        return;
    }
    readMore(load);
}

gboolean onAuthenticate(SoupMessage*, SoupAuth* auth, gboolean, gpointer data)
{
    auto* load = static_cast<Load*>(data);
    const Settings& s = settings();
    // Credentials go only to the proxy the reader configured, never to a server that
    // merely answers as a proxy would.
    if (!soup_auth_is_for_proxy(auth) || s.proxy.empty() || !s.authHook)
        return FALSE;
    char area[kNetCredentialsArea] = {};
    // The hook may run a dialog: what the interface starts meanwhile belongs to its own
    // main context, not to this load's.
    g_main_context_pop_thread_default(load->context);
    const int32_t given = s.authHook(kNetProxyAuthCode, area, load->proxyAttempts++);
    g_main_context_push_thread_default(load->context);
    area[kNetCredentialsArea - 1] = 0;
    if (!given || !area[0]) {
        wipe(area, sizeof area);
        return FALSE;
    }
    char* colon = std::strchr(area, ':');
    if (colon)
        *colon = 0;
    soup_auth_authenticate(auth, area, colon ? colon + 1 : "");
    wipe(area, sizeof area);
    return TRUE;
}

// The system's trust store failed the certificate: it may still come from an authority
// of the extra CA file, checked against the host as strictly.
gboolean onAcceptCertificate(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags errors, gpointer data)
{
    auto* load = static_cast<Load*>(data);
    const Settings& s = settings();
    if (s.extraCaFile.empty() || (errors & ~G_TLS_CERTIFICATE_UNKNOWN_CA) != 0)
        return FALSE;
    GError* error = nullptr;
    GList* authorities = g_tls_certificate_list_new_from_file(s.extraCaFile.c_str(), &error);
    g_clear_error(&error);
    GSocketConnectable* identity =
        g_network_address_new(load->host.c_str(), static_cast<guint16>(load->port));
    gboolean accepted = FALSE;
    for (GList* item = authorities; item && !accepted; item = item->next)
        accepted = g_tls_certificate_verify(peer, identity, G_TLS_CERTIFICATE(item->data)) == 0;
    g_object_unref(identity);
    g_list_free_full(authorities, g_object_unref);
    return accepted;
}

GUri* parseUrl(const char* url)
{
    if (!url)
        return nullptr;
    GError* error = nullptr;
    GUri* uri = g_uri_parse(url, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), &error);
    g_clear_error(&error);
    if (!uri)
        return nullptr;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    if (!scheme || (g_ascii_strcasecmp(scheme, "http") != 0 && g_ascii_strcasecmp(scheme, "https") != 0) ||
        !host || !*host) {
        g_uri_unref(uri);
        return nullptr;
    }
    return uri;
}

gboolean wakeUp(gpointer)
{
    return G_SOURCE_CONTINUE;
}

// Runs the load to its end; the body is in load.body unless it failed.
void run(Load& load, GUri* uri, const char* method, GBytes* postBody)
{
    const Settings& s = settings();
    load.host = g_uri_get_host(uri);
    load.port = g_uri_get_port(uri);
    if (load.port <= 0)
        load.port = g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0 ? 443 : 80;

    load.context = g_main_context_new();
    g_main_context_push_thread_default(load.context);
    GProxyResolver* resolver =
        g_simple_proxy_resolver_new(s.proxy.empty() ? nullptr : s.proxy.c_str(), nullptr);
    load.session = soup_session_new_with_options("proxy-resolver", resolver, nullptr);
    g_object_unref(resolver);
    load.message = soup_message_new_from_uri(method, uri);
    if (postBody)
        soup_message_set_request_body_from_bytes(load.message, "application/x-www-form-urlencoded", postBody);
    g_signal_connect(load.message, "authenticate", G_CALLBACK(onAuthenticate), &load);
    g_signal_connect(load.message, "accept-certificate", G_CALLBACK(onAcceptCertificate), &load);
    soup_session_send_async(load.session, load.message, G_PRIORITY_DEFAULT, nullptr, onSent, &load);

    GSource* tick = nullptr;
    if (s.waitHook) {
        tick = g_timeout_source_new(kWaitSliceMs);
        g_source_set_callback(tick, wakeUp, nullptr, nullptr);
        g_source_attach(tick, load.context);
    }
    while (!load.done) {
        g_main_context_iteration(load.context, TRUE);
        if (NetWaitHook hook = settings().waitHook; hook && !load.done) {
            g_main_context_pop_thread_default(load.context);
            for (int turns = 0; turns < 16 && !load.done && hook(); ++turns) {
            }
            g_main_context_push_thread_default(load.context);
        }
    }
    if (tick) {
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    soup_session_abort(load.session);
    if (load.stream)
        g_object_unref(load.stream);
    g_object_unref(load.message);
    g_object_unref(load.session);
    while (g_main_context_pending(load.context))
        g_main_context_iteration(load.context, FALSE);
    g_main_context_pop_thread_default(load.context);
    g_main_context_unref(load.context);
}

int32_t load(const char* url, const char* method, GBytes* postBody, bool emptyFails,
             LoadDataCallback callback, void* closure, int32_t limit)
{
    Settings& s = settings();
    if (s.running) {
        if (postBody)
            g_bytes_unref(postBody);
        return kNetLoadBusy;
    }
    GUri* uri = parseUrl(url);
    if (!uri) {
        if (postBody)
            g_bytes_unref(postBody);
        return kNetLoadBadUrl;
    }
    s.running = true;
    Load state;
    run(state, uri, method, postBody);
    s.running = false;
    g_uri_unref(uri);
    if (postBody)
        g_bytes_unref(postBody);
    if (state.failed || (emptyFails && state.body.empty()))
        return kNetLoadFailed;
    if (closure && callback) {
        size_t count = std::min(state.body.size(), static_cast<size_t>(kNetLoadMaxBody));
        const auto cut = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(limit) & 0xFFFF));
        if (cut > 0)
            count = std::min(count, static_cast<size_t>(cut));
        callback(state.body.data(), static_cast<int32_t>(count), closure);
    }
    return 0;
}

} // namespace

int32_t JqMozillaGetUrl(const char* url, LoadDataCallback callback, void* closure, int32_t limit)
{
    return load(url, "GET", nullptr, true, callback, closure, limit);
}

int32_t JqMozillaPostUrl(const char* url, int16_t isFile, const char* postData, LoadDataCallback callback,
                         void* closure, int32_t limit)
{
    if (settings().running)
        return kNetLoadBusy;
    std::string body;
    if (isFile) {
        std::string path;
        if (!postData || !VqLinuxPathOf(postData, &path))
            return kNetLoadNoFile;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return kNetLoadNoFile;
        body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return kNetLoadNoFile;
    } else if (postData) {
        body = postData;
    }
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    return load(url, "POST", bytes, false, callback, closure, limit);
}

bool netLoadRunning()
{
    return settings().running;
}

int32_t copyToBufferCallback(const char* data, int32_t length, void* buffer)
{
    if (!buffer)
        return -1;
    if (length > 0)
        std::strncpy(static_cast<char*>(buffer), data, static_cast<size_t>(length));
    return 0;
}

int32_t writeToStreamCallback(const char* data, int32_t length, void* stream)
{
    if (!stream)
        return -1;
    return static_cast<NetOutputStream*>(stream)->write(data, length) == length ? 0 : -1;
}

void netSetProxy(const char* proxyUrl)
{
    settings().proxy = proxyUrl ? proxyUrl : "";
}

void netSetProxyAuthHook(NetProxyAuthHook hook)
{
    settings().authHook = hook;
}

void netSetWaitHook(NetWaitHook hook)
{
    settings().waitHook = hook;
}

void netSetExtraCaFile(const char* linuxPath)
{
    settings().extraCaFile = linuxPath ? linuxPath : "";
}
