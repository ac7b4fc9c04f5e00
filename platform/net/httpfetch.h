// Blocking HTTP and HTTPS loads of one URL, over libsoup 3 (TLS, certificates and proxies
// from one stack): a GET, or a POST of a form body given as a text or read from a file.
// The call returns once the load has ended, handing the body once to the caller's data
// callback; meanwhile it lets the installed wait hook take the user interface's turns.
// Certificates are checked against the system's trust store and the host name, never
// skipped: a certificate that fails is a failed load.
#pragma once

#include <cstdint>

// Takes the whole body (cut to the load's limit); 0 when it took it. Its answer does not
// change the load's result.
using LoadDataCallback = int32_t (*)(const char* data, int32_t length, void* closure);
// Asked when the proxy wants credentials: fills the area of kNetCredentialsArea bytes with
// "user:password" and answers non-zero to have the request sent again. The code is the
// HTTP client's proxy-authentication code; attempt counts the demands of this load from 0.
using NetProxyAuthHook = int32_t (*)(int32_t code, char* area, int32_t attempt);
// One turn of the user interface while a load waits.
using NetWaitHook = int32_t (*)();

enum : int32_t {
    // The transfer failed: no connection, a refused certificate, a status other than 2xx,
    // or (for a GET) no body.
    kNetLoadFailed = 955,
    // Another load is still under way (a load started from inside another's wait): nothing
    // was loaded.
    kNetLoadBusy = 956,
    // Not an "http:" or "https:" URL with a host.
    kNetLoadBadUrl = -2142568438, // 0x804B000A
    // The file a POST should send cannot be read.
    kNetLoadNoFile = -2141011950, // 0x80520012
};

// The most a load hands over, whatever its limit.
constexpr int32_t kNetLoadMaxBody = 32000;
constexpr int32_t kNetCredentialsArea = 500;
// The code the proxy hook is called with (the HTTP client's "proxy authentication").
constexpr int32_t kNetProxyAuthCode = 1018;

// The engine's two blocking loads, which the online service's requests use.
// GET: 0 when a body came with a 2xx status. The callback gets it when the closure is not
// null, cut to the limit's low 16 bits read as a signed count (0 or less: no limit) and
// to kNetLoadMaxBody.
int32_t JqMozillaGetUrl(const char* url, LoadDataCallback callback, void* closure, int32_t limit);
// POST with the content type "application/x-www-form-urlencoded" of the text, or with the
// file flag of the contents of the file it names (a Windows path); the reply as for a GET
// but an empty one is no failure.
int32_t JqMozillaPostUrl(const char* url, int16_t isFile, const char* postData, LoadDataCallback callback,
                         void* closure, int32_t limit);
bool netLoadRunning();

// The callback for a caller's character buffer: copies as strncpy does (up to the length,
// or to a NUL byte and then NULs up to the length) and adds nothing after; -1 without a
// buffer.
int32_t copyToBufferCallback(const char* data, int32_t length, void* buffer);

// What a load can write its body to: write answers the number of bytes it took.
class NetOutputStream
{
public:
    virtual ~NetOutputStream() = default;
    virtual int32_t write(const char* bytes, int32_t count) = 0;
};
// The callback for an output object (a NetOutputStream): 0 when it took every byte, -1
// when it took fewer or there is none.
int32_t writeToStreamCallback(const char* data, int32_t length, void* stream);

// The proxy of the following loads, "http://host:port"; null or empty: none.
void netSetProxy(const char* proxyUrl);
void netSetProxyAuthHook(NetProxyAuthHook hook);
void netSetWaitHook(NetWaitHook hook);
// A file of further CA certificates (PEM, a Linux path) trusted beside the system's; null
// or empty: the system's alone.
void netSetExtraCaFile(const char* linuxPath);
