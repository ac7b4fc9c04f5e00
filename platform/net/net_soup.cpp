// The network module: requests over libsoup 3 and the password hashes' GnuTLS, loaded by
// the program with the first request or hash (platform/net/net_module.h).
#include "platform/net/net_module.h"
#include "platform/net/net_tls.h"

#include "platform/browser/browser_view.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cstring>
#include <string>

static_assert(kVqHttpUriFlags == static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS));

namespace {

VqNetSettings& settings()
{
    return VqNetSettingsOf();
}

constexpr gsize kReadPiece = 8192;
// How often a waiting request gives the user interface its turn.
constexpr guint kWaitSliceMs = 20;
// A server that refuses the credentials the reader gave is not asked again without end.
constexpr int32_t kMostServerPrompts = 3;

void wipe(char* text, size_t size)
{
    volatile char* p = text;
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

} // namespace

namespace {

void dropSource(GSource*& source)
{
    if (!source)
        return;
    g_source_destroy(source);
    g_source_unref(source);
    source = nullptr;
}

// The end of a request, whichever way: the observer hears it once, then the loader and
// the channel lose the references the running request held.
void complete(VqNetRequest* r)
{
    if (r->ended)
        return;
    r->ended = true;
    dropSource(r->timeout);
    dropSource(r->tick);
    dropSource(r->question);
    --settings().openRequests;
    nsIStreamLoader* loader = r->loader;
    nsIStreamLoaderObserver* observer = r->observer;
    r->observer = nullptr;
    const int32_t status = !r->answered  ? NS_ERROR_FAILURE
                           : r->cutShort ? NS_ERROR_NET_PARTIAL_TRANSFER
                                         : NS_OK;
    if (observer) {
        observer->OnStreamComplete(loader, r->context, status, static_cast<uint32_t>(r->body.size()),
                                   r->body.c_str());
        observer->Release();
    }
    if (r->stream) {
        g_object_unref(r->stream);
        r->stream = nullptr;
    }
    if (r->context) {
        r->context->Release();
        r->context = nullptr;
    }
    loader->Release();
    r->channel->Release();
}

void reportProgress(VqNetRequest* r)
{
    nsIProgressEventSink* sink = nullptr;
    if (!r->callbacks ||
        NS_FAILED(r->callbacks->GetInterface(NS_IPROGRESSEVENTSINK_IID, reinterpret_cast<void**>(&sink))) ||
        !sink)
        return;
    sink->OnProgress(r->channel, r->context, static_cast<uint32_t>(r->body.size()), r->expected);
    sink->Release();
}

void onRead(GObject* source, GAsyncResult* result, gpointer data);

void readMore(VqNetRequest* r)
{
    const gsize want = std::min(kReadPiece, static_cast<gsize>(kNetLoadMaxBody) - r->body.size());
    g_input_stream_read_bytes_async(r->stream, want, G_PRIORITY_DEFAULT, r->cancellable, onRead, r);
}

void onRead(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
    if (!bytes) {
        // A broken transfer keeps what came, and says it is not the whole answer.
        r->cutShort = true;
        complete(r);
        return;
    }
    gsize size = 0;
    const auto* piece = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size > 0)
        r->body.append(piece, size);
    g_bytes_unref(bytes);
    if (size > 0)
        reportProgress(r);
    // What lies beyond the most a loader gathers is not read at all.
    if (size == 0 && !r->codedBody && r->expected != UINT32_MAX && r->body.size() < r->expected)
        r->cutShort = true;
    if (size == 0 || r->body.size() >= static_cast<size_t>(kNetLoadMaxBody))
        complete(r);
    else
        readMore(r);
}

void onSent(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    r->stream = soup_session_send_finish(SOUP_SESSION(source), result, nullptr);
    if (!r->stream) {
        complete(r);
        return;
    }
    r->answered = true;
    // An error page (a proxy's refusal, a missing script, a server failure) is not the
    // answer the caller asked for: its status is kept, its body is not.
    if (!SOUP_STATUS_IS_SUCCESSFUL(soup_message_get_status(r->message))) {
        complete(r);
        return;
    }
    SoupMessageHeaders* headers = soup_message_get_response_headers(r->message);
    const goffset length = soup_message_headers_get_content_length(headers);
    if (length > 0 && length < UINT32_MAX)
        r->expected = static_cast<uint32_t>(length);
    // A coded answer's length counts its coded bytes, not those of the body it decodes to.
    const char* coding = soup_message_headers_get_one(headers, "Content-Encoding");
    r->codedBody = coding && g_ascii_strcasecmp(coding, "identity") != 0;
    readMore(r);
}

bool askProxy(VqNetRequest* r, SoupAuth* auth)
{
    const VqNetSettings& s = settings();
    if (s.proxy.empty() || !s.authHook)
        return false;
    char area[kNetCredentialsArea] = {};
    const int32_t given = s.authHook(kNetProxyAuthCode, area, r->proxyAttempts++);
    area[kNetCredentialsArea - 1] = 0;
    if (!given || !area[0]) {
        wipe(area, sizeof area);
        return false;
    }
    char* colon = std::strchr(area, ':');
    if (colon)
        *colon = 0;
    soup_auth_authenticate(auth, area, colon ? colon + 1 : "");
    wipe(area, sizeof area);
    return true;
}

bool askServer(VqNetRequest* r, SoupAuth* auth)
{
    nsIAuthPrompt* prompter = nullptr;
    if (!r->callbacks || r->serverPrompts >= kMostServerPrompts ||
        NS_FAILED(r->callbacks->GetInterface(NS_IAUTHPROMPT_IID, reinterpret_cast<void**>(&prompter))) ||
        !prompter)
        return false;
    ++r->serverPrompts;
    const std::string realm8 = soup_auth_get_realm(auth) ? soup_auth_get_realm(auth) : "";
    const bool defaultPort = r->port == (r->url.rfind("https:", 0) == 0 ? 443 : 80);
    const std::u16string text =
        VqCredentialsQuestion(realm8, defaultPort ? r->host : r->host + ":" + std::to_string(r->port));
    const std::u16string realm = VqBrowserUtf8ToUtf16(realm8);
    char16_t* user = nullptr;
    char16_t* password = nullptr;
    bool ok = false;
    const int32_t rc =
        prompter->PromptUsernameAndPassword(nullptr, text.c_str(), realm.c_str(), 0, &user, &password, &ok);
    prompter->Release();
    const bool given = !NS_FAILED(rc) && ok && user;
    if (given) {
        std::string name = VqBrowserUtf16ToUtf8(user),
                    secret = VqBrowserUtf16ToUtf8(password ? password : u"");
        soup_auth_authenticate(auth, name.c_str(), secret.c_str());
        wipe(secret.data(), secret.size());
    }
    VqEngineFree(user);
    VqEngineFree(password);
    return given;
}

gboolean onTimeout(gpointer data);

void armTimeout(VqNetRequest* r)
{
    dropSource(r->timeout);
    r->timeout = g_timeout_source_new(settings().timeoutMs);
    g_source_set_callback(r->timeout, onTimeout, r, nullptr);
    g_source_attach(r->timeout, r->mainContext);
}

struct CredentialQuestion
{
    VqNetRequest* request;
    SoupAuth* auth;
};

gboolean askForCredentials(gpointer data)
{
    auto* q = static_cast<CredentialQuestion*>(data);
    VqNetRequest* r = q->request;
    g_source_unref(r->question);
    r->question = nullptr;
    // Held while the reader answers, whatever the dialog's wait runs.
    nsIChannel* channel = r->channel;
    channel->AddRef();
    // Proxy credentials go only to the proxy the reader configured, never to a server that
    // merely answers as a proxy would; a server's go through the request's prompter.
    const bool given = soup_auth_is_for_proxy(q->auth) ? askProxy(r, q->auth) : askServer(r, q->auth);
    if (!given)
        soup_auth_cancel(q->auth);
    // The reader's time is not the server's: the wait for the answer starts again.
    if (!r->ended)
        armTimeout(r);
    channel->Release();
    return G_SOURCE_REMOVE;
}

void forgetQuestion(gpointer data)
{
    auto* q = static_cast<CredentialQuestion*>(data);
    g_object_unref(q->auth);
    delete q;
}

// The question is asked from the main context, not from inside libsoup's signal: the
// reader's dialog runs its own wait, which must not turn the message's I/O under it.
gboolean onAuthenticate(SoupMessage*, SoupAuth* auth, gboolean, gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    if (r->question || r->ended)
        return FALSE;
    dropSource(r->timeout);
    auto* q = new CredentialQuestion{r, static_cast<SoupAuth*>(g_object_ref(auth))};
    r->question = g_idle_source_new();
    g_source_set_callback(r->question, askForCredentials, q, forgetQuestion);
    g_source_attach(r->question, r->mainContext);
    return TRUE;
}

// A redirect: a request begun over https never goes on in the clear, and from here on
// the host reached is the one its certificate and its questions name.
void onRestarted(SoupMessage* message, gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    GUri* uri = soup_message_get_uri(message);
    const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
    const bool secure = scheme && g_ascii_strcasecmp(scheme, "https") == 0;
    // A form that the redirect turns into a GET would be lost on the way, and the page
    // reached then answers no form: its answer is not taken for the one asked for.
    const char* method = soup_message_get_method(message);
    const bool formLost = r->hasUpload && method && g_ascii_strcasecmp(method, r->method.c_str()) != 0;
    const int port = uri && g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : (secure ? 443 : 80);
    // A host name is the same in any case ("Service.example" is "service.example").
    const bool left = r->staysOnOrigin && (!uri || !g_uri_get_host(uri) ||
                                           g_ascii_strcasecmp(r->host.c_str(), g_uri_get_host(uri)) != 0 ||
                                           r->port != port || (r->url.rfind("https:", 0) == 0) != secure);
    if ((r->url.rfind("https:", 0) == 0 && !secure) || formLost || left) {
        r->answered = false;
        r->body.clear();
        g_cancellable_cancel(r->cancellable);
        return;
    }
    if (uri && g_uri_get_host(uri)) {
        r->host = g_uri_get_host(uri);
        r->port = port;
    }
}

// The system's trust store failed the certificate: it may still come from an authority
// of the extra CA file, checked against the host as strictly.
gboolean onAcceptCertificate(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags errors, gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    const VqNetSettings& s = settings();
    if (s.extraCaFile.empty() || (errors & ~G_TLS_CERTIFICATE_UNKNOWN_CA) != 0)
        return FALSE;
    GList* authorities = g_tls_certificate_list_new_from_file(s.extraCaFile.c_str(), nullptr);
    GSocketConnectable* identity = g_network_address_new(r->host.c_str(), static_cast<guint16>(r->port));
    gboolean accepted = FALSE;
    for (GList* item = authorities; item && !accepted; item = item->next)
        accepted = g_tls_certificate_verify(peer, identity, G_TLS_CERTIFICATE(item->data)) == 0;
    g_object_unref(identity);
    g_list_free_full(authorities, g_object_unref);
    // The engine's pages on this host need not fail their first load on it.
    if (accepted)
        VqBrowserTrustCertificate(r->host, peer);
    return accepted;
}

// A body that runs to the end of the connection is whole only when TLS closed it with its
// alert: without one, a connection cut midway would pass for the answer's end.
void onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer)
{
    if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING && G_IS_TLS_CONNECTION(connection))
        g_tls_connection_set_require_close_notify(G_TLS_CONNECTION(connection), TRUE);
}

gboolean onTimeout(gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    g_source_unref(r->timeout);
    r->timeout = nullptr;
    // What is under way ends through its own callback, as a request without an answer.
    r->answered = false;
    r->body.clear();
    g_cancellable_cancel(r->cancellable);
    return G_SOURCE_REMOVE;
}

gboolean wakeUp(gpointer)
{
    return G_SOURCE_CONTINUE;
}

void visit(SoupMessageHeaders* headers, nsIHttpHeaderVisitor* visitor)
{
    if (!headers || !visitor)
        return;
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
            static_cast<nsIHttpHeaderVisitor*>(data)->VisitHeader(name, value);
        },
        visitor);
}

void send(VqNetRequest* r, GUri* uri)
{
    const VqNetSettings& s = settings();
    GProxyResolver* resolver =
        g_simple_proxy_resolver_new(s.proxy.empty() ? nullptr : s.proxy.c_str(), nullptr);
    r->session = soup_session_new_with_options("proxy-resolver", resolver, nullptr);
    g_object_unref(resolver);
    r->message = soup_message_new_from_uri(r->method.c_str(), uri);
    if (r->hasUpload) {
        GBytes* body = g_bytes_new(r->uploadBody.data(), r->uploadBody.size());
        soup_message_set_request_body_from_bytes(
            r->message, r->uploadType.empty() ? nullptr : r->uploadType.c_str(), body);
        g_bytes_unref(body);
    }
    g_signal_connect(r->message, "authenticate", G_CALLBACK(onAuthenticate), r);
    g_signal_connect(r->message, "accept-certificate", G_CALLBACK(onAcceptCertificate), r);
    g_signal_connect(r->message, "restarted", G_CALLBACK(onRestarted), r);
    g_signal_connect(r->message, "network-event", G_CALLBACK(onNetworkEvent), nullptr);
    r->cancellable = g_cancellable_new();
    armTimeout(r);
    if (s.waitHook) {
        r->tick = g_timeout_source_new(kWaitSliceMs);
        g_source_set_callback(r->tick, wakeUp, nullptr, nullptr);
        g_source_attach(r->tick, r->mainContext);
    }
    soup_session_send_async(r->session, r->message, G_PRIORITY_DEFAULT, r->cancellable, onSent, r);
}

void drop(VqNetRequest* r)
{
    if (r->session)
        soup_session_abort(r->session);
    if (r->message)
        g_object_unref(r->message);
    if (r->session)
        g_object_unref(r->session);
    r->message = nullptr;
    r->session = nullptr;
}

uint32_t status(const VqNetRequest* r)
{
    return r->answered && r->message ? soup_message_get_status(r->message) : 0;
}

void visitHeaders(const VqNetRequest* r, bool received, nsIHttpHeaderVisitor* visitor)
{
    if (!r->message || (received && !r->answered))
        return;
    visit(received ? soup_message_get_response_headers(r->message)
                   : soup_message_get_request_headers(r->message),
          visitor);
}

bool pbkdf2Sha256(const unsigned char* key, size_t keyLength, const unsigned char* salt, size_t saltLength,
                  uint32_t count, unsigned char* out, size_t outLength)
{
    gnutls_datum_t keyDatum{const_cast<unsigned char*>(key), static_cast<unsigned int>(keyLength)};
    gnutls_datum_t saltDatum{const_cast<unsigned char*>(salt), static_cast<unsigned int>(saltLength)};
    return gnutls_pbkdf2(GNUTLS_MAC_SHA256, &keyDatum, &saltDatum, count, out, outLength) == 0;
}

bool randomBytes(unsigned char* out, size_t length)
{
    return gnutls_rnd(GNUTLS_RND_RANDOM, out, length) == 0;
}

const VqNetModule kModule = {send,         drop,        status,        visitHeaders,
                             pbkdf2Sha256, randomBytes, netTlsOpen,    netTlsHandshake,
                             netTlsSend,   netTlsRecv,  netTlsPending, netTlsClose};

} // namespace

extern "C" __attribute__((visibility("default"))) const VqNetModule* vqNetModule()
{
    return &kModule;
}
