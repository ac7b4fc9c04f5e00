// The engine's WebKit context on the real display: the current profile's folder holds its
// site data and cache, the preferences give its proxy, and the scripts the content policy
// refuses are blocked by a content filter, since WebKit asks the program nothing about a
// page's scripts.
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_prefs.h"
#include "platform/browser/browser_scheme.h"
#include "platform/browser/browser_webkit.h"
#include "platform/kernel/paths.h"

namespace {

const char kFilterId[] = "vq-blocked-scripts";

struct EngineWebKit
{
    WebKitWebContext* context = nullptr;
    WebKitUserContentFilter* filter = nullptr;
    // Contents made before the filter was compiled: they take it when it is.
    struct Waiting
    {
        WebKitUserContentManager* manager;
        void (*ready)(void*);
        void* data;
    };
    std::vector<Waiting> waiting;
    bool compiling = false;
    // A compilation answers only the context it was started for.
    unsigned generation = 0;
};

EngineWebKit& engine()
{
    static EngineWebKit e;
    return e;
}

// A proxy host names a machine: letters, digits, dots and hyphens, or an IPv6 address in
// brackets; nothing that could change what the proxy address means.
bool plainHost(const std::string& host)
{
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-';
    });
}

void applyProxy(WebKitWebContext* context)
{
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context);
    std::string host;
    int32_t port = 0;
    if (!VqBrowserHttpProxy(&host, &port) || !plainHost(host) || port <= 0 || port > 65535) {
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                               nullptr);
        return;
    }
    // As the engine's own preference: the proxy carries plain HTTP only.
    const std::string uri = "http://" + host + ":" + std::to_string(port);
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(nullptr, nullptr);
    webkit_network_proxy_settings_add_proxy_for_scheme(settings, "http", uri.c_str());
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           settings);
    webkit_network_proxy_settings_free(settings);
}

void filterCompiled(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
        WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
    EngineWebKit& e = engine();
    if (GPOINTER_TO_UINT(data) != e.generation || !e.context) {
        // A context let go meanwhile: its views were told then.
        if (filter)
            webkit_user_content_filter_unref(filter);
        g_clear_error(&error);
        return;
    }
    if (!filter)
        std::fprintf(stderr, "#the engine's script filter was not compiled: %s\n",
                     error ? error->message : "no reason given");
    g_clear_error(&error);
    e.compiling = false;
    e.filter = filter;
    // Each view is told after the list is let go: what it starts may make another.
    const auto waiting = std::move(e.waiting);
    e.waiting.clear();
    for (const auto& w : waiting)
        if (filter)
            webkit_user_content_manager_add_filter(w.manager, filter);
    for (const auto& w : waiting)
        w.ready(w.data);
}

void compileFilter(const std::string& profile)
{
    EngineWebKit& e = engine();
    const std::vector<std::string>& blocked = VqEngineBlockedScripts();
    if (blocked.empty())
        return;
    const std::string folder = profile + "/filters";
    if (!VqMakeFolders(folder, 0700))
        return;
    const std::string rules = VqEngineFilterRules(blocked);
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
    GBytes* bytes = g_bytes_new(rules.data(), rules.size());
    e.compiling = true;
    webkit_user_content_filter_store_save(store, kFilterId, bytes, nullptr, filterCompiled,
                                          GUINT_TO_POINTER(e.generation));
    g_bytes_unref(bytes);
    // The store's work holds what it needs until it answers.
    g_object_unref(store);
}

// A file of the reader's page scheme, whole, or "not found" for anything it refuses.
void servePage(WebKitURISchemeRequest* request, gpointer)
{
    VqPageSchemeFile file;
    auto* bytes = new std::string;
    if (!VqPageSchemeResolve(webkit_uri_scheme_request_get_uri(request), &file) ||
        !VqReadWholeFile(file.path, bytes)) {
        delete bytes;
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GBytes* data = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
    webkit_uri_scheme_response_set_content_type(response, file.mime.c_str());
    // Scripts read the type from the headers (the response takes them): the player
    // compiles its code as it arrives only when it is served as "application/wasm".
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", file.mime.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
}

// Pages read the language as a BCP 47 tag, and the player stops on one it cannot parse, as
// "c" from the C locale: the reader's pages are French.
const char* const kPageLanguages[] = {"fr-FR", "fr", nullptr};

// The certificates the program checked for a host, and the contexts they are given to.
struct TrustedCertificate
{
    std::string host;
    GTlsCertificate* certificate;
};
std::vector<TrustedCertificate>& trustedCertificates()
{
    static std::vector<TrustedCertificate> trusted;
    return trusted;
}
// Never destroyed: a context another static still holds is freed after the statics, and its
// weak reference then reaches this list.
std::vector<WebKitWebContext*>& preparedContexts()
{
    static auto* contexts = new std::vector<WebKitWebContext*>;
    return *contexts;
}
void forgetContext(gpointer, GObject* gone)
{
    auto& contexts = preparedContexts();
    contexts.erase(std::remove(contexts.begin(), contexts.end(), reinterpret_cast<WebKitWebContext*>(gone)),
                   contexts.end());
}

} // namespace

void VqEngineTrustCertificate(const char* host, GTlsCertificate* certificate)
{
    if (!host || !*host || !certificate)
        return;
    for (const TrustedCertificate& t : trustedCertificates())
        if (t.host == host && g_tls_certificate_is_same(t.certificate, certificate))
            return;
    trustedCertificates().push_back({host, static_cast<GTlsCertificate*>(g_object_ref(certificate))});
    for (WebKitWebContext* context : preparedContexts())
        webkit_web_context_allow_tls_certificate_for_host(context, certificate, host);
}

void VqEnginePrepareContext(WebKitWebContext* context)
{
    preparedContexts().push_back(context);
    g_object_weak_ref(G_OBJECT(context), forgetContext, nullptr);
    for (const TrustedCertificate& t : trustedCertificates())
        webkit_web_context_allow_tls_certificate_for_host(context, t.certificate, t.host.c_str());
    webkit_web_context_set_preferred_languages(context, kPageLanguages);
    webkit_web_context_register_uri_scheme(context, kVqPageScheme, servePage, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // The player fetches its code and the movie from the page's own origin.
    webkit_security_manager_register_uri_scheme_as_secure(security, kVqPageScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kVqPageScheme);
}

std::string VqEngineFilterRules(const std::vector<std::string>& urls)
{
    std::string rules = "[";
    for (const std::string& url : urls) {
        // The whole address, each character taken literally: escaped for the pattern, then
        // for the JSON text around it.
        std::string pattern = "^";
        for (unsigned char c : url) {
            if (std::isalnum(c) || c == '/' || c == ':' || c == '-' || c == '_' || c == '=' || c == '&' ||
                c == '%' || c == '~' || c == ',' || c == ';' || c == '!' || c == '@' || c == '#' || c == '\'')
                pattern += static_cast<char>(c);
            else if (c >= 0x20 && c < 0x7F && c != '"')
                pattern += std::string("\\\\") + static_cast<char>(c);
            else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                pattern += escaped;
            }
        }
        pattern += "$";
        if (rules.size() > 1)
            rules += ",";
        rules += "{\"trigger\":{\"url-filter\":\"" + pattern +
                 "\",\"url-filter-is-case-sensitive\":true,\"resource-type\":[\"script\"]},\"action\":{"
                 "\"type\":\"block\"}}";
    }
    return rules + "]";
}

WebKitWebContext* VqEngineWebContext()
{
    EngineWebKit& e = engine();
    if (e.context)
        return e.context;
    std::string profile;
    const std::string folder = VqCurrentProfileFolder();
    if (folder.empty() || !VqLinuxPathOf(folder.c_str(), &profile))
        return nullptr;
    const std::string data = profile + "/data";
    const std::string cache = profile + "/cache";
    if (!VqMakeFolders(data, 0700) || !VqMakeFolders(cache, 0700))
        return nullptr;
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    e.context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    VqEnginePrepareContext(e.context);
    applyProxy(e.context);
    compileFilter(profile);
    return e.context;
}

void VqEngineWebContextDrop()
{
    EngineWebKit& e = engine();
    ++e.generation;
    e.compiling = false;
    const auto waiting = std::move(e.waiting);
    e.waiting.clear();
    for (const auto& w : waiting)
        w.ready(w.data);
    if (e.filter) {
        webkit_user_content_filter_unref(e.filter);
        e.filter = nullptr;
    }
    if (e.context) {
        g_object_unref(e.context);
        e.context = nullptr;
    }
}

bool VqEngineAddContentFilter(WebKitUserContentManager* manager, void (*ready)(void*), void* data)
{
    EngineWebKit& e = engine();
    if (e.filter) {
        webkit_user_content_manager_add_filter(manager, e.filter);
        return true;
    }
    if (!e.compiling)
        return true;
    e.waiting.push_back(EngineWebKit::Waiting{manager, ready, data});
    return false;
}

void VqEngineForgetContent(WebKitUserContentManager* manager)
{
    auto& waiting = engine().waiting;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [manager](const EngineWebKit::Waiting& w) { return w.manager == manager; }),
                  waiting.end());
}

void VqWebKitPrefsChanged()
{
    if (engine().context)
        applyProxy(engine().context);
    VqWebKitApplyUserAgentToViews();
}
