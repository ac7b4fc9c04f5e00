// Connections and request texts of the HTTP client.
#include "online/jqhttp.h"
#include "online/jqhttp_internal.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"
#include "base/strings/htescape.h"
#include "base/strings/htparse.h"
#include "framework/application/fwsock.h"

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
    httpFreeSecret(c->fRequest);
    c->fRequest = text;
}

std::string numberText(int32_t n)
{
    return std::to_string(n);
}

// Whether requests name the whole server address: through a proxy, unless tunnelled.
bool proxyForm(const HttpConnection* c)
{
    return c->fProxyUrl && !httpIsTls(c->fServerUrl);
}

// "GET " and, in proxy mode, the server address the base path follows.
std::string requestStart(const HttpConnection* c)
{
    return proxyForm(c) ? std::string("GET ") + c->fServerUrl + "/" : std::string("GET /");
}

// The server's host without its port, as its certificate names it.
std::string serverHost(const HttpConnection* c)
{
    std::string host = httpUrlPart(c->fServerUrl, PARSE_HOST);
    return host.substr(0, host.find(':'));
}

// Asks the proxy for a tunnel to the server (port 443 unless the address names one):
// 0, 1018 when the proxy wants credentials, or 1010. Only the proxy's own line goes in
// clear; the server's credentials travel inside the tunnel.
int32_t openTunnel(HttpConnection* c, SOCKET s)
{
    std::string target = httpUrlPart(c->fServerUrl, PARSE_HOST);
    if (target.find(':') == std::string::npos)
        target += ":443";
    std::string request = "CONNECT " + target + " HTTP/1.0\r\nHost: " + target + "\r\n";
    if (c->fProxyAuthorization)
        request += std::string(c->fProxyAuthorization) + "\r\n";
    request += "\r\n";
    const int32_t sent = winsockSend(s, request.data(), static_cast<int32_t>(request.size()), 0);
    httpWipe(request.data(), request.size());
    if (sent != static_cast<int32_t>(request.size()))
        return kHttpConnectFailed;
    // The proxy says nothing after its answer until the client begins TLS, so reading in
    // pieces cannot take bytes of the session.
    std::string reply;
    char piece[512];
    while (reply.find("\r\n\r\n") == std::string::npos && reply.find("\n\n") == std::string::npos) {
        const int32_t n = winsockRecv(s, piece, sizeof piece, 0);
        if (n <= 0 || reply.size() + static_cast<size_t>(n) > 8192)
            return kHttpConnectFailed;
        reply.append(piece, static_cast<size_t>(n));
    }
    int status = 0;
    char version[21] = {};
    if (std::sscanf(reply.c_str(), "%20s%d", version, &status) != 2 || std::strncmp(version, "HTTP/", 5) != 0)
        return kHttpConnectFailed;
    tracePrintf(5, "JQHTTP: proxy tunnel to %s answers %d\n", target.c_str(), status);
    if (status == 407)
        return kHttpProxyAuthentication;
    return status >= 200 && status <= 299 ? 0 : kHttpConnectFailed;
}

// TLS on the connected socket, through the proxy's tunnel when there is one.
int32_t secure(HttpConnection* c, SOCKET s)
{
    if (c->fProxyUrl) {
        if (int32_t rc = openTunnel(c, s))
            return rc;
    }
    const std::string host = serverHost(c);
    if (vqws::startTls(s, host.c_str()) == 0)
        return 0;
    const int32_t error = winsockGetLastError();
    tracePrintf(5, "JQHTTP: TLS with %s refused (%d)\n", host.c_str(), error);
    return kHttpConnectFailed;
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
    httpFreeSecret(headers);
    char* text = line.size() > limit ? nullptr : httpHeapText(line);
    httpWipe(line.data(), line.size());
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
    const bool tls = httpIsTls(c->fServerUrl);
    address.sin_port = winsockHtons(tls && !c->fProxyUrl ? 443 : 80);
    char* host = HTParse(c->fAddress, "", PARSE_HOST);
    if (!host)
        return kHttpNoMemory;
    int32_t rc = *host ? resolveSocketAddress(&address, host) : -1;
    tracePrintf(5, "JQHTTP: Parsing returns %s, status is %d\n", host, rc);
    tracePrintf(5, "JQHTTP: %s information follows\n", host);
    memFree(host);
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
    if (rc >= 0 && tls) {
        if (int32_t refused = secure(c, s)) {
            winsockClosesocket(s);
            c->fSocket = -1;
            return refused;
        }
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
    const bool tls = c && httpIsTls(c->fServerUrl);
    // The server's credentials go only inside TLS, never in clear; the proxy's go to the
    // proxy the reader configured, and never into a tunnel to the server.
    if (c && c->fAuthorization && tls)
        block += std::string(c->fAuthorization) + "\r\n";
    if (c && c->fProxyAuthorization && !tls)
        block += std::string(c->fProxyAuthorization) + "\r\n";
    block += "\r\n";
    // The block has a fixed size: lines that do not fit are refused, not cut.
    int32_t rc = kHttpNoMemory;
    if (block.size() < kHeaderBlock) {
        *headers = httpHeapText(block);
        rc = *headers ? 0 : kHttpNoMemory;
    }
    httpWipe(block.data(), block.size());
    return rc;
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
    if (proxyForm(c)) {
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
