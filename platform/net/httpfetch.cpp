#include "platform/net/httpfetch.h"

#include "platform/browser/browser_view.h"
#include "platform/display/display.h"
#include "platform/display/glib_wait.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "platform/net/net_module.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A display with no loop of its own (the headless one) leaves GLib's context to the
// requests' waits: while requests are open the message loop runs it too, so that a request
// nobody waits for (one started in the background) still ends. It goes with the last one.
struct ContextPump
{
    VqGlibWait wait;
    bool prepared = false;
};

ContextPump& contextPump()
{
    static ContextPump pump;
    return pump;
}

void prepareContext(std::vector<pollfd>* fds, int* timeoutMs);
void dispatchContext(pollfd* fds, size_t count);
const VqEventPump kContextPump{prepareContext, dispatchContext};

void prepareContext(std::vector<pollfd>* fds, int* timeoutMs)
{
    ContextPump& p = contextPump();
    if (VqNetSettingsOf().openRequests <= 0) {
        // The last request ended outside the loop: the wait comes back at once, without it.
        if (VqEventPumpOf() == &kContextPump)
            VqSetEventPump(nullptr);
        *timeoutMs = 0;
        return;
    }
    p.wait.context = g_main_context_default();
    if (!g_main_context_acquire(p.wait.context))
        return;
    VqGlibWaitPrepare(p.wait, fds, timeoutMs);
    p.prepared = true;
}

void dispatchContext(pollfd* fds, size_t count)
{
    ContextPump& p = contextPump();
    if (!p.prepared)
        return;
    p.prepared = false;
    if (VqGlibWaitCheck(p.wait, fds, count))
        g_main_context_dispatch(p.wait.context);
    g_main_context_release(p.wait.context);
    if (VqNetSettingsOf().openRequests <= 0 && VqEventPumpOf() == &kContextPump)
        VqSetEventPump(nullptr);
}

void runContextWhileRequestsAreOpen()
{
    if (!VqEventPumpOf())
        VqSetEventPump(&kContextPump);
}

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
    GUri* uri = g_uri_parse(url, kVqHttpUriFlags, nullptr);
    if (!uri)
        return nullptr;
    const char* host = g_uri_get_host(uri);
    if (!host || !*host) {
        g_uri_unref(uri);
        return nullptr;
    }
    return uri;
}

VqNetSettings& settings()
{
    return VqNetSettingsOf();
}

} // namespace

VqNetSettings& VqNetSettingsOf()
{
    static VqNetSettings s;
    return s;
}

const VqNetModule* VqNetModuleOf()
{
    static const VqNetModule* module = [] {
        using Entry = const VqNetModule* (*)();
        auto entry = reinterpret_cast<Entry>(VqPlatformModuleEntry(kVqNetModuleFile, kVqNetModuleEntry));
        return entry ? entry() : nullptr;
    }();
    return module;
}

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
    // Only a request that was sent holds anything of libsoup, and then the module is there.
    if (r->session || r->message)
        VqNetModuleOf()->drop(r);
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
    *status = fRequest->answered && fRequest->message ? VqNetModuleOf()->status(fRequest) : 0;
    return NS_OK;
}

int32_t nsIChannel::VisitRequestHeaders(nsIHttpHeaderVisitor* visitor)
{
    if (!visitor)
        return NS_ERROR_NULL_POINTER;
    if (fRequest->message)
        VqNetModuleOf()->visitHeaders(fRequest, false, visitor);
    return NS_OK;
}

int32_t nsIChannel::VisitResponseHeaders(nsIHttpHeaderVisitor* visitor)
{
    if (!visitor)
        return NS_ERROR_NULL_POINTER;
    if (fRequest->message && fRequest->answered)
        VqNetModuleOf()->visitHeaders(fRequest, true, visitor);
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
                      uint32_t loadFlags)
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
    request->staysOnOrigin = (loadFlags & kNetLoadStaysOnOrigin) != 0;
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
    const VqNetModule* net = VqNetModuleOf();
    if (!net)
        return NS_ERROR_FAILURE;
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

    r->opened = true;
    ++settings().openRequests;
    runContextWhileRequestsAreOpen();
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
    net->send(r, uri);
    g_uri_unref(uri);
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
    if (!linuxPath || !*linuxPath)
        return;
    // A file that cannot be read adds no authority, and the service's certificate is then
    // refused with no word of why: the reader says so where it was started.
    char byte = 0;
    int fd = open(linuxPath, O_RDONLY | O_CLOEXEC);
    bool readable = fd >= 0 && read(fd, &byte, 1) >= 0;
    int why = errno;
    if (fd >= 0)
        close(fd);
    if (!readable)
        std::fprintf(stderr,
                     "vastoria: cannot read the authorities' file %s (%s): the service's certificate is "
                     "checked against the system's authorities alone\n",
                     linuxPath, std::strerror(why));
}

const char* netExtraCaFile()
{
    return settings().extraCaFile.c_str();
}

void netSetTimeout(uint32_t milliseconds)
{
    settings().timeoutMs = milliseconds ? milliseconds : kNetDefaultTimeoutMs;
}

uint32_t netTimeout()
{
    return settings().timeoutMs;
}
