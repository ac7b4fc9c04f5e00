// The engine's network channels for one HTTP or HTTPS request, over libsoup 3 (TLS,
// certificates and proxies from one stack), on the UI thread's main context: a channel
// made from an address, its method and upload body set, then opened by a stream loader
// that gathers the whole answer and hands it to its observer once. The body is read in
// pieces, each reported to the channel's progress sink; a server's demand for credentials
// goes to the channel's prompter, a proxy's to the installed hook.
// Certificates are checked against the system's trust store and the host name, never
// skipped: a certificate that fails is a request without an answer.
#pragma once

#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_windows.h"

#include <cstdint>
#include <string>
#include <vector>

#define NS_IREQUEST_IID "nsIRequest"
#define NS_ICHANNEL_IID "nsIChannel"
#define NS_IHTTPCHANNEL_IID "nsIHttpChannel"
#define NS_IUPLOADCHANNEL_IID "nsIUploadChannel"
#define NS_IINTERFACEREQUESTOR_IID "nsIInterfaceRequestor"
#define NS_IPROGRESSEVENTSINK_IID "nsIProgressEventSink"
#define NS_IHTTPHEADERVISITOR_IID "nsIHttpHeaderVisitor"
#define NS_ISTREAMLOADEROBSERVER_IID "nsIStreamLoaderObserver"

constexpr int32_t NS_ERROR_MALFORMED_URI = static_cast<int32_t>(0x804B000Au);
constexpr int32_t NS_ERROR_UNKNOWN_PROTOCOL = static_cast<int32_t>(0x804B0012u);
constexpr int32_t NS_ERROR_IN_PROGRESS = static_cast<int32_t>(0x804B000Fu);
// An answer whose body ended before the length its header announced.
constexpr int32_t NS_ERROR_NET_PARTIAL_TRANSFER = static_cast<int32_t>(0x804B004Cu);

// The most a stream loader gathers of an answer.
constexpr int32_t kNetLoadMaxBody = 32000;
constexpr int32_t kNetCredentialsArea = 500;
// The code the proxy hook is called with (the HTTP client's "proxy authentication").
constexpr int32_t kNetProxyAuthCode = 1018;
// How long a request may go without its answer before it ends without one.
constexpr uint32_t kNetDefaultTimeoutMs = 30000;

int32_t PR_AtomicIncrement(int32_t* value);
int32_t PR_AtomicDecrement(int32_t* value);

class nsIInterfaceRequestor : public nsISupports
{
public:
    virtual int32_t GetInterface(const char* iid, void** result) = 0;
};

class nsIProgressEventSink : public nsISupports
{
public:
    virtual int32_t OnProgress(nsISupports* request, nsISupports* context, uint32_t progress,
                               uint32_t progressMax) = 0;
    virtual int32_t OnStatus(nsISupports* request, nsISupports* context, int32_t status,
                             const char16_t* statusArg) = 0;
};

class nsIHttpHeaderVisitor : public nsISupports
{
public:
    virtual int32_t VisitHeader(const std::string& name, const std::string& value) = 0;
};

// A request body: the text itself, or the bytes of a file read when it is made.
class nsIInputStream : public nsISupports
{
public:
    explicit nsIInputStream(std::string bytes) : fBytes(std::move(bytes)) {}
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    const std::string& bytes() const { return fBytes; }

protected:
    // Only the last release deletes it.
    ~nsIInputStream() override = default;

private:
    uint32_t fRefCount = 0;
    std::string fBytes;
};

class nsIStreamLoader;

class nsIStreamLoaderObserver : public nsISupports
{
public:
    virtual int32_t OnStreamComplete(nsIStreamLoader* loader, nsISupports* context, int32_t status,
                                     uint32_t length, const char* bytes) = 0;
};

struct VqNetRequest;

// One request. An http or https channel answers nsIHttpChannel and nsIUploadChannel too
// (the same object); the headers it visits are those libsoup sends and received.
class nsIChannel : public nsISupports
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;

    // nsIHttpChannel
    int32_t SetRequestMethod(const char* method);
    int32_t GetRequestMethod(std::string* method) const;
    // 0 until an answer came.
    int32_t GetResponseStatus(uint32_t* status) const;
    int32_t VisitRequestHeaders(nsIHttpHeaderVisitor* visitor);
    int32_t VisitResponseHeaders(nsIHttpHeaderVisitor* visitor);
    // nsIUploadChannel: the body goes with the content type; a negative length takes the
    // stream's own.
    int32_t SetUploadStream(nsIInputStream* stream, const char* contentType, int32_t length);

    VqNetRequest* request() const { return fRequest; }

protected:
    // Only the last release deletes it.
    ~nsIChannel() override;

private:
    friend int32_t NS_NewChannel(nsIChannel**, nsIURI*, void*, void*, nsIInterfaceRequestor*, uint32_t);
    explicit nsIChannel(VqNetRequest* request) : fRequest(request) {}
    uint32_t fRefCount = 0;
    VqNetRequest* fRequest;
};
using nsIHttpChannel = nsIChannel;
using nsIUploadChannel = nsIChannel;

// Opens its channel when made; the observer is held until it was told the end.
class nsIStreamLoader : public nsISupports
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    // The channel, one reference added.
    int32_t GetRequest(nsISupports** request);

protected:
    // Only the last release deletes it.
    ~nsIStreamLoader() override;

private:
    friend int32_t NS_NewStreamLoader(nsIStreamLoader**, nsIChannel*, nsIStreamLoaderObserver*, nsISupports*);
    explicit nsIStreamLoader(nsIChannel* channel) : fChannel(channel) {}
    uint32_t fRefCount = 0;
    nsIChannel* fChannel;
};

// The address of a load; a failure for what is no absolute address.
int32_t NS_NewURI(nsIURI** result, const char* spec);
// The load flag of a request that never follows a redirect to another origin (scheme, host
// or port): its answer is the one its own origin gives, or none.
constexpr uint32_t kNetLoadStaysOnOrigin = 1;

// A channel for an http or https address (any other scheme: NS_ERROR_UNKNOWN_PROTOCOL);
// the callbacks give its prompter and progress sink, the flags its kNetLoad* bounds. The
// service and load group stay null.
int32_t NS_NewChannel(nsIChannel** result, nsIURI* uri, void* ioService, void* loadGroup,
                      nsIInterfaceRequestor* callbacks, uint32_t loadFlags);
// The body of a POST: the text up to its NUL, or (isFile) the file of that Windows path.
int32_t NS_NewPostDataStream(nsIInputStream** result, bool isFile, const char* data);
// Opens the channel: the observer hears the end once, on the UI thread's main context.
int32_t NS_NewStreamLoader(nsIStreamLoader** result, nsIChannel* channel, nsIStreamLoaderObserver* observer,
                           nsISupports* context);

// One turn of the UI thread's main context, waiting for an event when none is ready.
void VqNetWaitForEvent();

// The address as a trace may show it: scheme, host, port and path, never the user, the
// query or the fragment; "" for what is no absolute address.
std::string VqNetTraceUrl(const char* url);

// The absolute address a page's reference names, made from the page's address; "" when
// none can be made.
std::string VqNetResolveUrl(const std::string& base, const std::string& reference);
// The Linux file a "file:" address names, a Windows path's address mapped first.
bool VqNetFileOf(const std::string& fileUrl, std::string* linuxPath);

// Asked when the proxy wants credentials: fills the area of kNetCredentialsArea bytes with
// "user:password" and answers non-zero to have the request sent again. The code is the
// HTTP client's proxy-authentication code; attempt counts the demands of this load from 0.
using NetProxyAuthHook = int32_t (*)(int32_t code, char* area, int32_t attempt);
// One turn of the user interface while a request waits.
using NetWaitHook = int32_t (*)();

// The proxy of the following requests, "http://host:port"; null or empty: none.
void netSetProxy(const char* proxyUrl);
void netSetProxyAuthHook(NetProxyAuthHook hook);
void netSetWaitHook(NetWaitHook hook);
// A file of further CA certificates (PEM, a Linux path) trusted beside the system's; null
// or empty: the system's alone.
void netSetExtraCaFile(const char* linuxPath);
// That file; empty when there is none.
const char* netExtraCaFile();
// The time a request waits for its end; 0 restores kNetDefaultTimeoutMs.
void netSetTimeout(uint32_t milliseconds);
uint32_t netTimeout();
