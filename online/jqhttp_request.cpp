// Connections and request texts of the HTTP client.
#include "online/jqhttp.h"
#include "online/jqhttp_internal.h"

#include "base/berror.h"
#include "base/htescape.h"
#include "base/jqfile.h"
#include "base/jqfile_ops.h"
#include "base/trace.h"
#include "framework/fwsock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kHeaderBlock = 4000;
constexpr size_t kMaxGenericRequest = 32767;

// Replaces fRequest; a null text leaves no request, so nothing stale is sent.
void storeRequest(HttpConnection* c, char* text)
{
    memFree(c->fRequest);
    c->fRequest = text;
}

std::string numberText(int32_t n)
{
    return std::to_string(n);
}

// "GET " and, in proxy mode, the server address the base path follows.
std::string requestStart(const HttpConnection* c)
{
    return c->fProxyUrl ? std::string("GET ") + c->fServerUrl + "/" : std::string("GET /");
}

int32_t finishRequest(HttpSession* session, std::string line, int16_t kind, size_t limit)
{
    HttpConnection* c = session->fHttpConnection;
    char* headers = nullptr;
    if (httpBuildHeaders(c, &headers, kind, session->fReferer, session->fUserAgent) != 0) {
        storeRequest(c, nullptr);
        return kHttpNoMemory;
    }
    line += headers;
    memFree(headers);
    if (line.size() > limit) {
        storeRequest(c, nullptr);
        return kHttpNoMemory;
    }
    char* text = httpHeapText(line);
    storeRequest(c, text);
    return text ? 0 : kHttpNoMemory;
}

} // namespace

char* httpEscape(const char* text)
{
    const AString escaped = HTEscape(text, 1);
    return httpHeapText(std::string(escaped.text(), escaped.length()));
}

int32_t httpConnect(HttpConnection* c)
{
    if (!c)
        return kHttpNoMemory;
    SOCKADDR_IN address{};
    if (c->fSocket != -1) {
        winsockClosesocket(static_cast<SOCKET>(c->fSocket));
        c->fSocket = -1;
    }
    address.sin_family = vqws::kAfInet;
    address.sin_port = winsockHtons(80);
    std::string host = httpSplitUrl(c->fAddress).host;
    int32_t rc = host.empty() ? -1 : resolveSocketAddress(&address, host.c_str());
    tracePrintf(5, "JQHTTP: Parsing returns %s, status is %d\n", host.c_str(), rc);
    tracePrintf(5, "JQHTTP: %s information follows\n", host.c_str());
    if (rc != 0)
        return kHttpHostUnresolved;
    const auto* ip = reinterpret_cast<const uint8_t*>(&address.sin_addr.s_addr);
    tracePrintf(5, "JQHTTP: IP address %d.%d.%d.%d\n", ip[0], ip[1], ip[2], ip[3]);
    const auto* port = reinterpret_cast<const uint8_t*>(&address.sin_port);
    tracePrintf(5, "JQHTTP: port %d\n", port[0] << 8 | port[1]);

    SOCKET s = winsockSocket(vqws::kAfInet, vqws::kSockStream, vqws::kIpprotoTcp);
    if (s == INVALID_SOCKET || s == 0) {
        tracePrintf(5, "JQHTTP: Unable to open socket to remote host for `%s' (errno = %d).\n", c->fAddress,
                    errno);
        tracePrintf(5, "JQHTTP: Error code from Windows Socket DLL : %d. \n", winsockGetLastError());
        c->fSocket = -1;
        return kHttpNoSocket;
    }
    vqws::u_long blocking = 0;
    winsockIoctlsocket(s, vqws::kFionbio, &blocking);
    c->fSocket = static_cast<int32_t>(s);
    httpCancelled = 0;
    const auto* sa = reinterpret_cast<const SOCKADDR*>(&address);
    rc = winsockConnect(s, sa, 16);
    if (rc < 0 && httpCancelled == 0) {
        rc = winsockConnect(s, sa, 16);
        tracePrintf(5, "JQHTTP: second try for connecting to socket\n");
    }
    if (rc >= 0) {
        c->fState = kHttpConnected;
        tracePrintf(5, "JQHTTP: connected to %s, socket %d\n", c->fAddress, c->fSocket);
        return 0;
    }
    tracePrintf(5, "JQHTTP: Unable to connect to remote host for `%s' (errno = %d).\n", c->fAddress, errno);
    tracePrintf(5, "JQHTTP: Closing socket\n");
    if (rc == -1)
        tracePrintf(5, "JQHTTP: Error code from Windows Socket DLL : %d. \n", winsockGetLastError());
    winsockClosesocket(s);
    c->fSocket = -1;
    return kHttpConnectFailed;
}

int32_t httpClose(HttpConnection* c)
{
    if (!c)
        return 0;
    tracePrintf(5, "JQHTTP: Closing Connection, socket %d\n", c->fSocket);
    if (c->fSocket != -1) {
        winsockClosesocket(static_cast<SOCKET>(c->fSocket));
        c->fSocket = -1;
    }
    c->fState = kHttpNotConnected;
    return 0;
}

int32_t httpBuildHeaders(HttpConnection* c, char** headers, int16_t kind, const char* referer,
                         const char* userAgent)
{
    if (!headers)
        return kHttpNoMemory;
    *headers = nullptr;
    std::string block = std::string("User-Agent: ") + (userAgent ? userAgent : kHttpBanner) + "\r\n";
    if (referer)
        block += std::string("Referer: ") + referer + "\r\n";
    block += "Accept: text/html\r\n";
    if (kind == kHttpSearchKind)
        block += "Accept: application/x-jqsearch\r\n";
    else if (kind == kHttpDocumentKind)
        block += "Accept: application/x-jqdocument\r\n";
    block += "Accept: application/octet-stream\r\n";
    block += "Accept: */*\r\n";
    if (c && c->fAuthorization)
        block += std::string(c->fAuthorization) + "\r\n";
    if (c && c->fProxyAuthorization)
        block += std::string(c->fProxyAuthorization) + "\r\n";
    block += "\r\n";
    // The block has a fixed size: lines that do not fit are refused, not cut.
    if (block.size() >= kHeaderBlock)
        return kHttpNoMemory;
    *headers = httpHeapText(block);
    return *headers ? 0 : kHttpNoMemory;
}

int32_t httpBuildSearchRequest(HttpSession* session, const char* query, int32_t number)
{
    if (!session || !session->fHttpConnection)
        return kHttpNoMemory;
    HttpConnection* c = session->fHttpConnection;
    char* escaped = httpEscape(query);
    if (!escaped)
        return kHttpNoMemory;
    std::string base = session->fBasePath ? session->fBasePath : "";
    std::string line = requestStart(c);
    line += base + "?search&" + numberText(number) + "&" + escaped + " HTTP/1.0\r\n";
    memFree(escaped);
    return finishRequest(session, line, kHttpSearchKind, SIZE_MAX);
}

int32_t httpBuildDocumentRequest(HttpSession* session, int32_t number, const char* text)
{
    if (!session || !session->fHttpConnection)
        return kHttpNoMemory;
    HttpConnection* c = session->fHttpConnection;
    std::string base = session->fBasePath ? session->fBasePath : "";
    std::string line = requestStart(c);
    line += base + "?docu&" + numberText(number);
    if (text)
        line += std::string("&") + text;
    line += " HTTP/1.0\r\n";
    return finishRequest(session, line, kHttpDocumentKind, SIZE_MAX);
}

int32_t httpBuildRequest(HttpSession* session, int16_t kind, const char* head, const char* value,
                         const char* tail)
{
    if (!session || !session->fHttpConnection || !head || !value || !tail)
        return kHttpNoMemory;
    HttpConnection* c = session->fHttpConnection;
    char* escaped = httpEscape(value);
    if (!escaped)
        return kHttpNoMemory;
    std::string base = session->fBasePath ? session->fBasePath : "";
    std::string line = "GET ";
    if (c->fProxyUrl) {
        line += c->fServerUrl;
        if (base.empty() || base[0] != '/')
            line += "/";
    }
    line += base + "?" + head + escaped + tail + " HTTP/1.0\r\n";
    memFree(escaped);
    // The length was counted in 16 bits: a longer request is refused.
    return finishRequest(session, line, kind, kMaxGenericRequest);
}

int32_t httpDefaultConvert(const char* bytes, int32_t length, void* file)
{
    if (!file || length < 0)
        return -1;
    return jqfWrite(static_cast<JQF_File*>(file), bytes, length) == length ? 0 : -1;
}
