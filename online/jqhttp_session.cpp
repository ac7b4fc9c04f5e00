// Start-up, wait hook and sessions of the HTTP client.
#include "online/jqhttp.h"
#include "online/jqhttp_internal.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "base/strings/htparse.h"
#include "framework/application/fwsock.h"
#include "framework/xml/fbase64.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

#include <cstring>
#include <string>
#include <strings.h>

int32_t httpCancelled = 0;
int32_t httpWaitSeconds = kHttpWaitSeconds;
int32_t httpOpenCount = 0;
HttpProxyAuthCallback httpProxyAuthCallback = nullptr;
const char* const kHttpBanner = "Vastoria HTTP client";

namespace {

constexpr char kVersion[] = "1.0";

BOOL waitHookEntry()
{
    return httpWaitHook();
}

void freeConnection(HttpConnection* c)
{
    if (!c)
        return;
    memFree(c->fServerUrl);
    memFree(c->fAddress);
    httpFreeSecret(c->fAuthorization);
    httpFreeSecret(c->fRequest); // it carries the authorization lines
    memFree(c->fProxyUrl);
    httpFreeSecret(c->fProxyAuthorization);
    memFree(c);
}

// "scheme://X:N/S/P" for a server address scheme://S/P and a proxy scheme://X:N: the
// server's "//S/P" with its first slash dropped, resolved against the proxy. Null without
// memory.
char* proxyAddress(const char* server, const char* proxy)
{
    char* hostAndPath = HTParse(server, "", PARSE_HOST | PARSE_PATH | PARSE_PUNCTUATION);
    if (!hostAndPath)
        return nullptr;
    char* address = HTParse(hostAndPath + 1, proxy, PARSE_ALL);
    memFree(hostAndPath);
    return address;
}

} // namespace

std::string httpUrlPart(const char* url, int32_t part)
{
    char* text = HTParse(url, "", part);
    std::string out = text ? text : "";
    memFree(text);
    return out;
}

bool httpIsTls(const char* serverUrl)
{
    return strcasecmp(httpUrlPart(serverUrl, PARSE_ACCESS).c_str(), "https") == 0;
}

std::string httpWithoutUser(const char* url)
{
    std::string text = url ? url : "";
    size_t scheme = text.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = text.find_first_of("/?#", start);
    size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= start && (end == std::string::npos || at < end))
        text.erase(start, at + 1 - start);
    return text;
}

void httpWipe(void* bytes, size_t size)
{
    volatile auto* p = static_cast<volatile char*>(bytes);
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void httpFreeSecret(char* text)
{
    if (text)
        httpWipe(text, std::strlen(text));
    memFree(text);
}

char* httpHeapText(const std::string& text)
{
    auto* block = static_cast<char*>(memAllocArray(text.size() + 1, 1));
    if (block)
        std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

int32_t httpStartup()
{
    return httpStartupEx(GetModuleHandleA(nullptr));
}

int32_t httpStartupEx(void* hookOwner)
{
    tracePrintf(5, "JQHTTP: Startup Code\nModule: %s\tVersion: %s\n", kHttpBanner, kVersion);
    if (!gBlockingHook && hookOwner)
        gBlockingHook = vqws::vqProcCast<FARPROC>(&waitHookEntry);
    // The loader answers a second start at once without describing the library: the
    // version was checked by the first.
    bool alreadyStarted = gWinsockLibrary != nullptr;
    WSADATA data{};
    int32_t rc = startWinsock(0x0101, &data);
    if (rc == 0) {
        if (alreadyStarted || data.wVersion == 0x0101) {
            tracePrintf(5, "JQHTTP: Startup OK\n");
            return 0;
        }
        stopWinsock();
        tracePrintf(5, "JQHTTP: Bad Socket DLL\n");
        return kHttpBadSocketLibrary;
    }
    if (rc == vqws::kWsaSysnotready) {
        tracePrintf(5, "JQHTTP: Network not ready \n");
        return kHttpNetworkNotReady;
    }
    tracePrintf(5, "JQHTTP: Bad Socket DLL\n");
    return kHttpBadSocketLibrary;
}

int32_t httpCleanup()
{
    tracePrintf(5, "JQHTTP: Cleanup Code\n");
    stopWinsock();
    gBlockingHook = nullptr;
    tracePrintf(5, "JQHTTP: Cleanup Code OK\n");
    return 0;
}

int32_t httpWaitHook()
{
    MSG msg{};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return 0;
    if (msg.message == WM_KEYDOWN && (GetKeyState(VK_PAUSE) & 0x8000)) {
        winsockCancelBlockingCall();
        httpCancelled = 1;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 1;
}

int32_t httpInitSession(HttpSession* session)
{
    tracePrintf(5, "JQHTTP: ============= CONNECTION START =========\n");
    if (!session)
        return kHttpNoMemory;
    tracePrintf(5, "JQHTTP: Init Code Started Info :%s %s\n", httpWithoutUser(session->fServerUrl).c_str(),
                session->fBasePath ? session->fBasePath : "");
    if (!session->fServerUrl)
        return kHttpNoMemory;
    auto* c = static_cast<HttpConnection*>(memAllocArray(1, sizeof(HttpConnection)));
    if (!c)
        return kHttpNoMemory;
    enum {
        kNone,
        kUser,
        kCredentials
    } auth = session->fUserName      ? kUser
             : session->fCredentials ? kCredentials
                                     : kNone;
    c->fServerUrl = httpHeapText(httpWithoutUser(session->fServerUrl));
    c->fAddress = httpHeapText(httpWithoutUser(session->fServerUrl));
    if (!c->fServerUrl || !c->fAddress) {
        freeConnection(c);
        return kHttpNoMemory;
    }
    if (session->fProxyUrl) {
        c->fProxyUrl = httpHeapText(httpWithoutUser(session->fProxyUrl));
        if (!c->fProxyUrl) {
            freeConnection(c);
            return kHttpNoMemory;
        }
        tracePrintf(5, "JQHTTP: Should use proxy: %s\n", c->fProxyUrl);
        char* address = proxyAddress(c->fAddress, c->fProxyUrl);
        if (!address) {
            freeConnection(c);
            return kHttpNoMemory;
        }
        memFree(c->fAddress);
        c->fAddress = address;
        tracePrintf(5, "JQHTTP: Proxy information : %s\n", c->fAddress);
    }
    if (auth != kNone) {
        std::string line;
        const char* password = session->fPassword ? session->fPassword : "";
        if (std::strncmp(session->fServerUrl, "ftp", 3) == 0 && auth == kUser) {
            line = std::string("Authorization: user ") + session->fUserName + ":" + password;
        } else if (auth == kCredentials) {
            line = std::string("Authorization: Basic ") + session->fCredentials;
        } else {
            std::string plain = std::string(session->fUserName) + ":" + password;
            std::string encoded((plain.size() + 2) / 3 * 4 + 1, '\0');
            int32_t n = base64Encode(plain.data(), static_cast<uint32_t>(plain.size()), encoded.data());
            line.reserve(21 + encoded.size()); // one buffer, wiped below
            line = "Authorization: Basic ";
            line.append(encoded.data(), static_cast<size_t>(n));
            httpWipe(plain.data(), plain.size());
            httpWipe(encoded.data(), encoded.size());
        }
        c->fAuthorization = httpHeapText(line);
        httpWipe(line.data(), line.size());
        if (!c->fAuthorization) {
            freeConnection(c);
            return kHttpNoMemory;
        }
    }
    c->fSocket = -1;
    c->fInitialized = 1;
    c->fState = kHttpNotConnected;
    session->fHttpConnection = c;
    session->fOpen = 0;
    session->fLastError = 0;
    ++httpOpenCount;
    tracePrintf(5, "JQHTTP: Init OK OpenCount :%d\n", httpOpenCount);
    return 0;
}

int32_t httpResetSession(HttpSession* session)
{
    if (!session)
        return kHttpNoMemory;
    tracePrintf(5, "JQHTTP: Reset Code Started Info : %s %s\n", httpWithoutUser(session->fServerUrl).c_str(),
                session->fBasePath ? session->fBasePath : "");
    if (--httpOpenCount < 0)
        httpOpenCount = 0;
    HttpConnection* c = session->fHttpConnection;
    if (!c)
        return session->fLastError = kHttpNoConnection;
    if (!c->fInitialized)
        return session->fLastError = kHttpNotInitialized;
    if (session->fOpen == 1) {
        httpClose(c);
        session->fOpen = 0;
    }
    freeConnection(c);
    session->fHttpConnection = nullptr;
    session->fLastError = 0;
    tracePrintf(5, "JQHTTP: Reset Code OK OpenCount :%d\n", httpOpenCount);
    return 0;
}

int32_t httpOpenSession(HttpSession* session)
{
    if (!session)
        return kHttpNoMemory;
    HttpConnection* c = session->fHttpConnection;
    if (!c || !c->fInitialized)
        return session->fLastError = kHttpNotInitialized;
    if (session->fOpen == 1)
        return 0;
    session->fLastError = httpConnect(c);
    if (session->fLastError != 0)
        return session->fLastError;
    session->fOpen = 1;
    return 0;
}
