#include "platform/net/httpfetch.h"

#include "platform/browser/browser_view.h"
#include "platform/kernel/paths.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <atomic>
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
    uint32_t timeoutMs = kNetDefaultTimeoutMs;
    int32_t openRequests = 0;
};

Settings& settings()
{
    static Settings s;
    return s;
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

// The address as libsoup takes it: http or https with a host.
GUri* parseHttpUrl(const char* url)
{
    if (!url)
        return nullptr;
    GUri* uri = g_uri_parse(url, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
    if (!uri)
        return nullptr;
    const char* host = g_uri_get_host(uri);
    if (!host || !*host) {
        g_uri_unref(uri);
        return nullptr;
    }
    return uri;
}

} // namespace

// One request from its channel's making to its end.
struct VqNetRequest
{
    std::string url;
    std::string method = "GET";
    std::string uploadType;
    std::string uploadBody;
    bool hasUpload = false;
    nsIInterfaceRequestor* callbacks = nullptr;

    // While it runs.
    nsIChannel* channel = nullptr;
    nsIStreamLoader* loader = nullptr;
    nsIStreamLoaderObserver* observer = nullptr;
    nsISupports* context = nullptr;
    GMainContext* mainContext = nullptr;
    SoupSession* session = nullptr;
    SoupMessage* message = nullptr;
    GInputStream* stream = nullptr;
    GCancellable* cancellable = nullptr;
    GSource* timeout = nullptr;
    GSource* tick = nullptr;
    GSource* question = nullptr;
    std::string host;
    int port = 0;
    std::string body;
    uint32_t expected = UINT32_MAX;
    bool opened = false;
    bool ended = false;
    bool answered = false;
    int32_t proxyAttempts = 0;
    int32_t serverPrompts = 0;
};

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
    const int32_t status = r->answered ? NS_OK : NS_ERROR_FAILURE;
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
        // A broken transfer keeps what came.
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
    const goffset length =
        soup_message_headers_get_content_length(soup_message_get_response_headers(r->message));
    if (length > 0 && length < UINT32_MAX)
        r->expected = static_cast<uint32_t>(length);
    readMore(r);
}

bool askProxy(VqNetRequest* r, SoupAuth* auth)
{
    const Settings& s = settings();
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

// The system's trust store failed the certificate: it may still come from an authority
// of the extra CA file, checked against the host as strictly.
gboolean onAcceptCertificate(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags errors, gpointer data)
{
    auto* r = static_cast<VqNetRequest*>(data);
    const Settings& s = settings();
    if (s.extraCaFile.empty() || (errors & ~G_TLS_CERTIFICATE_UNKNOWN_CA) != 0)
        return FALSE;
    GList* authorities = g_tls_certificate_list_new_from_file(s.extraCaFile.c_str(), nullptr);
    GSocketConnectable* identity = g_network_address_new(r->host.c_str(), static_cast<guint16>(r->port));
    gboolean accepted = FALSE;
    for (GList* item = authorities; item && !accepted; item = item->next)
        accepted = g_tls_certificate_verify(peer, identity, G_TLS_CERTIFICATE(item->data)) == 0;
    g_object_unref(identity);
    g_list_free_full(authorities, g_object_unref);
    return accepted;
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

} // namespace

int32_t PR_AtomicIncrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_add(1) + 1;
}

int32_t PR_AtomicDecrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_sub(1) - 1;
}

int32_t nsIInputStream::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, "nsIInputStream");
}

uint32_t nsIInputStream::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t nsIChannel::QueryInterface(const char* iid, void** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    if (NS_IidEquals(iid, NS_IHTTPCHANNEL_IID) || NS_IidEquals(iid, NS_IUPLOADCHANNEL_IID)) {
        *result = this;
        AddRef();
        return NS_OK;
    }
    return NS_AnswerInterface(this, iid, result, NS_ICHANNEL_IID, NS_IREQUEST_IID);
}

uint32_t nsIChannel::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

nsIChannel::~nsIChannel()
{
    VqNetRequest* r = fRequest;
    if (r->session)
        soup_session_abort(r->session);
    if (r->message)
        g_object_unref(r->message);
    if (r->session)
        g_object_unref(r->session);
    if (r->cancellable)
        g_object_unref(r->cancellable);
    if (r->mainContext)
        g_main_context_unref(r->mainContext);
    if (r->callbacks)
        r->callbacks->Release();
    wipe(r->uploadBody.data(), r->uploadBody.size());
    delete r;
}

int32_t nsIChannel::SetRequestMethod(const char* method)
{
    if (!method || !*method)
        return NS_ERROR_INVALID_ARG;
    if (fRequest->opened)
        return NS_ERROR_IN_PROGRESS;
    fRequest->method = method;
    return NS_OK;
}

int32_t nsIChannel::GetRequestMethod(std::string* method) const
{
    if (!method)
        return NS_ERROR_NULL_POINTER;
    *method = fRequest->method;
    return NS_OK;
}

int32_t nsIChannel::GetResponseStatus(uint32_t* status) const
{
    if (!status)
        return NS_ERROR_NULL_POINTER;
    *status = fRequest->answered && fRequest->message ? soup_message_get_status(fRequest->message) : 0;
    return NS_OK;
}

int32_t nsIChannel::VisitRequestHeaders(nsIHttpHeaderVisitor* visitor)
{
    if (!visitor)
        return NS_ERROR_NULL_POINTER;
    if (fRequest->message)
        visit(soup_message_get_request_headers(fRequest->message), visitor);
    return NS_OK;
}

int32_t nsIChannel::VisitResponseHeaders(nsIHttpHeaderVisitor* visitor)
{
    if (!visitor)
        return NS_ERROR_NULL_POINTER;
    if (fRequest->message && fRequest->answered)
        visit(soup_message_get_response_headers(fRequest->message), visitor);
    return NS_OK;
}

int32_t nsIChannel::SetUploadStream(nsIInputStream* stream, const char* contentType, int32_t length)
{
    if (!stream)
        return NS_ERROR_NULL_POINTER;
    if (fRequest->opened)
        return NS_ERROR_IN_PROGRESS;
    const std::string& bytes = stream->bytes();
    const size_t count = length < 0 ? bytes.size() : std::min(bytes.size(), static_cast<size_t>(length));
    fRequest->uploadBody.assign(bytes, 0, count);
    fRequest->uploadType = contentType ? contentType : "";
    fRequest->hasUpload = true;
    return NS_OK;
}

int32_t nsIStreamLoader::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, "nsIStreamLoader");
}

uint32_t nsIStreamLoader::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

nsIStreamLoader::~nsIStreamLoader()
{
    fChannel->Release();
}

int32_t nsIStreamLoader::GetRequest(nsISupports** request)
{
    if (!request)
        return NS_ERROR_NULL_POINTER;
    fChannel->AddRef();
    *request = fChannel;
    return NS_OK;
}

int32_t NS_NewURI(nsIURI** result, const char* spec)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (!spec || !g_uri_is_valid(spec, G_URI_FLAGS_ENCODED, nullptr))
        return NS_ERROR_MALFORMED_URI;
    *result = new (std::nothrow) nsIURI(spec);
    return *result ? NS_OK : NS_ERROR_OUT_OF_MEMORY;
}

int32_t NS_NewChannel(nsIChannel** result, nsIURI* uri, void*, void*, nsIInterfaceRequestor* callbacks,
                      uint32_t)
{
    if (!result || !uri)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    std::string spec, scheme;
    uri->GetSpec(&spec);
    if (NS_FAILED(uri->GetScheme(&scheme)) ||
        (g_ascii_strcasecmp(scheme.c_str(), "http") != 0 && g_ascii_strcasecmp(scheme.c_str(), "https") != 0))
        return NS_ERROR_UNKNOWN_PROTOCOL;
    GUri* parsed = parseHttpUrl(spec.c_str());
    if (!parsed)
        return NS_ERROR_MALFORMED_URI;
    auto* request = new (std::nothrow) VqNetRequest;
    if (!request) {
        g_uri_unref(parsed);
        return NS_ERROR_OUT_OF_MEMORY;
    }
    request->url = spec;
    request->host = g_uri_get_host(parsed);
    request->port = g_uri_get_port(parsed);
    if (request->port <= 0)
        request->port = g_ascii_strcasecmp(scheme.c_str(), "https") == 0 ? 443 : 80;
    g_uri_unref(parsed);
    request->callbacks = callbacks;
    if (callbacks)
        callbacks->AddRef();
    auto* channel = new (std::nothrow) nsIChannel(request);
    if (!channel) {
        if (callbacks)
            callbacks->Release();
        delete request;
        return NS_ERROR_OUT_OF_MEMORY;
    }
    request->channel = channel;
    channel->AddRef();
    *result = channel;
    return NS_OK;
}

int32_t NS_NewPostDataStream(nsIInputStream** result, bool isFile, const char* data)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    std::string bytes;
    if (isFile) {
        std::string path;
        if (!data || !VqLinuxPathOf(data, &path))
            return NS_ERROR_FILE_NOT_FOUND;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return NS_ERROR_FILE_NOT_FOUND;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return NS_ERROR_FILE_NOT_FOUND;
    } else if (data) {
        bytes = data;
    }
    *result = new (std::nothrow) nsIInputStream(std::move(bytes));
    if (!*result)
        return NS_ERROR_OUT_OF_MEMORY;
    (*result)->AddRef();
    return NS_OK;
}

int32_t NS_NewStreamLoader(nsIStreamLoader** result, nsIChannel* channel, nsIStreamLoaderObserver* observer,
                           nsISupports* context)
{
    if (!result || !channel || !observer)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    VqNetRequest* r = channel->request();
    if (r->opened)
        return NS_ERROR_IN_PROGRESS;
    GUri* uri = parseHttpUrl(r->url.c_str());
    if (!uri)
        return NS_ERROR_MALFORMED_URI;
    auto* loader = new (std::nothrow) nsIStreamLoader(channel);
    if (!loader) {
        g_uri_unref(uri);
        return NS_ERROR_OUT_OF_MEMORY;
    }
    channel->AddRef(); // the loader's
    loader->AddRef();  // the caller's
    *result = loader;

    const Settings& s = settings();
    r->opened = true;
    ++settings().openRequests;
    // The running request holds its loader, its channel and its observer until its end.
    r->loader = loader;
    loader->AddRef();
    channel->AddRef();
    r->observer = observer;
    observer->AddRef();
    r->context = context;
    if (context)
        context->AddRef();

    r->mainContext = g_main_context_ref_thread_default();
    GProxyResolver* resolver =
        g_simple_proxy_resolver_new(s.proxy.empty() ? nullptr : s.proxy.c_str(), nullptr);
    r->session = soup_session_new_with_options("proxy-resolver", resolver, nullptr);
    g_object_unref(resolver);
    r->message = soup_message_new_from_uri(r->method.c_str(), uri);
    g_uri_unref(uri);
    if (r->hasUpload) {
        GBytes* body = g_bytes_new(r->uploadBody.data(), r->uploadBody.size());
        soup_message_set_request_body_from_bytes(
            r->message, r->uploadType.empty() ? nullptr : r->uploadType.c_str(), body);
        g_bytes_unref(body);
    }
    g_signal_connect(r->message, "authenticate", G_CALLBACK(onAuthenticate), r);
    g_signal_connect(r->message, "accept-certificate", G_CALLBACK(onAcceptCertificate), r);
    r->cancellable = g_cancellable_new();
    armTimeout(r);
    if (s.waitHook) {
        r->tick = g_timeout_source_new(kWaitSliceMs);
        g_source_set_callback(r->tick, wakeUp, nullptr, nullptr);
        g_source_attach(r->tick, r->mainContext);
    }
    soup_session_send_async(r->session, r->message, G_PRIORITY_DEFAULT, r->cancellable, onSent, r);
    return NS_OK;
}

void VqNetWaitForEvent()
{
    GMainContext* context = g_main_context_ref_thread_default();
    g_main_context_iteration(context, TRUE);
    g_main_context_unref(context);
    if (NetWaitHook hook = settings().waitHook; hook && settings().openRequests > 0)
        for (int turns = 0; turns < 16 && hook(); ++turns) {
        }
}

std::string VqNetTraceUrl(const char* url)
{
    if (!url)
        return {};
    GUri* uri = g_uri_parse(url, G_URI_FLAGS_ENCODED, nullptr);
    if (!uri)
        return {};
    const char* host = g_uri_get_host(uri);
    std::string out = g_uri_get_scheme(uri);
    out += ":";
    if (host) {
        out += "//";
        out += host;
        if (g_uri_get_port(uri) > 0)
            out += ":" + std::to_string(g_uri_get_port(uri));
    }
    out += g_uri_get_path(uri);
    g_uri_unref(uri);
    return out;
}

std::string VqNetResolveUrl(const std::string& base, const std::string& reference)
{
    gchar* resolved = g_uri_resolve_relative(base.empty() ? nullptr : base.c_str(), reference.c_str(),
                                             G_URI_FLAGS_ENCODED, nullptr);
    std::string out = resolved ? resolved : "";
    g_free(resolved);
    return out;
}

bool VqNetFileOf(const std::string& fileUrl, std::string* linuxPath)
{
    if (!linuxPath)
        return false;
    gchar* path = g_filename_from_uri(VqBrowserMapFileUrl(fileUrl).c_str(), nullptr, nullptr);
    if (!path)
        return false;
    *linuxPath = path;
    g_free(path);
    return true;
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

void netSetTimeout(uint32_t milliseconds)
{
    settings().timeoutMs = milliseconds ? milliseconds : kNetDefaultTimeoutMs;
}
