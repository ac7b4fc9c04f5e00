// One request and its reply: send, wait for the first byte, judge the status line, and
// stream the body to the caller's conversion until the host closes the connection.
#include "online/jqhttp.h"
#include "online/jqhttp_internal.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "framework/application/fwsock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// What the exchange learns of the header beyond the status line. The body length is
// checked against a Content-Length the server sends, so that a cut reply is refused.
struct ReplyState
{
    std::string header; // header bytes after the status line, while the end is looked for
    int64_t announced = -1;
    int64_t delivered = 0;
    bool malformed = false;
    bool refused = false; // cut short, too long or malformed: 1015 rather than 1016
};

// The request as traced: the query of the request line (which may carry an account's
// values) and the values of the authorization lines are masked.
std::string maskedRequest(const char* request)
{
    std::string out;
    const char* p = request;
    bool first = true;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        std::string line = end ? std::string(p, end - p + 1) : std::string(p);
        if (first) {
            first = false;
            const size_t query = line.find('?');
            const size_t version = line.rfind(" HTTP/");
            if (query != std::string::npos && version != std::string::npos && query < version)
                line = line.substr(0, query + 1) + "********" + line.substr(version);
        }
        for (const char* name : {"Authorization: ", "Proxy-Authorization: "}) {
            size_t n = std::strlen(name);
            if (line.compare(0, n, name) == 0) {
                size_t value = line.find(' ', n); // keep the scheme word
                size_t lineEnd = line.find_first_of("\r\n");
                std::string masked =
                    line.substr(0, value == std::string::npos || value > lineEnd ? n : value + 1) +
                    "********" + (lineEnd == std::string::npos ? "" : line.substr(lineEnd));
                httpWipe(line.data(), line.size());
                line = masked;
                break;
            }
        }
        out += line;
        p += end ? end - p + 1 : std::strlen(p);
    }
    return out;
}

// The next bytes of the reply, the host given httpWaitSeconds to send them whenever it goes
// quiet: the socket is read without blocking, and a wait that ends without a byte ends the
// exchange as a time-out. A blocking read would wait for ever on a host that stops midway,
// and over TLS the wait before the reply is woken by records that bring no byte of it (the
// server's session tickets), after which only the read could wait. -1 on a failure, traced.
int32_t receive(HttpConnection* c, char* buffer, int32_t length)
{
    const SOCKET s = static_cast<SOCKET>(c->fSocket);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(httpWaitSeconds);
    for (;;) {
        vqws::u_long mode = 1;
        winsockIoctlsocket(s, vqws::kFionbio, &mode);
        const int32_t n = winsockRecv(s, buffer, length, 0);
        const int32_t error = n < 0 ? winsockGetLastError() : 0;
        mode = 0;
        winsockIoctlsocket(s, vqws::kFionbio, &mode);
        if (n >= 0 || error != vqws::kWsaEwouldblock)
            return n;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            tracePrintf(5, "JQHTTP: Timed out\n");
            return -1;
        }
        vqws::fd_set readSet;
        vqws::fdZero(&readSet);
        vqws::fdSet(s, &readSet);
        TIMEVAL wait{static_cast<int32_t>(left.count() / 1000000),
                     static_cast<int32_t>(left.count() % 1000000)};
        if (winsockSelect(0, &readSet, nullptr, nullptr, &wait) < 0) {
            tracePrintf(5, "JQHTTP: Unexpected select error on %d \n", c->fSocket);
            return -1;
        }
    }
}

void closeOnFailure(HttpConnection* c)
{
    if (c->fSocket != -1)
        winsockClosesocket(static_cast<SOCKET>(c->fSocket));
    c->fSocket = -1;
    c->fState = kHttpClosedOnFailure;
}

// Reads Content-Length from the completed header; a value that is not a plain decimal
// number is a malformed header.
void readHeaderFields(ReplyState& r)
{
    size_t at = 0;
    while (at < r.header.size()) {
        size_t end = r.header.find('\n', at);
        std::string line = r.header.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? r.header.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        constexpr char kName[] = "content-length:";
        if (line.size() < sizeof kName - 1 || strncasecmp(line.c_str(), kName, sizeof kName - 1) != 0)
            continue;
        const char* v = line.c_str() + sizeof kName - 1;
        while (*v == ' ' || *v == '\t')
            ++v;
        int64_t n = 0;
        int digits = 0;
        for (; *v >= '0' && *v <= '9'; ++v, ++digits) {
            if (n > (INT64_MAX - 9) / 10) {
                r.malformed = true;
                return;
            }
            n = n * 10 + (*v - '0');
        }
        while (*v == ' ' || *v == '\t')
            ++v;
        if (digits == 0 || *v) {
            r.malformed = true;
            return;
        }
        if (r.announced >= 0 && r.announced != n) {
            r.malformed = true;
            return;
        }
        r.announced = n;
    }
}

// Looks for the header end in the collected header bytes from `from` on; answers the
// index of the first body byte, or npos.
size_t headerEnd(const std::string& h, size_t from)
{
    size_t crlf = h.find("\r\n\r\n", from);
    if (crlf != std::string::npos)
        return crlf + 4;
    size_t lf = h.find("\n\n", from);
    return lf == std::string::npos ? std::string::npos : lf + 2;
}

int32_t convertPiece(ReplyState& r, HttpConvert convert, void* context, const char* bytes, int32_t length)
{
    int32_t rc = convert ? convert(bytes, length, context) : httpDefaultConvert(bytes, length, context);
    if (rc != 0) {
        if (convert)
            tracePrintf(5, "JQHTTP: Error in userConvert %d\n", rc);
        else
            tracePrintf(5, "JQHTTP: Error in default convert\n");
        return kHttpConvertFailed;
    }
    r.delivered += length;
    return 0;
}

// Adds header bytes; when the header ends, reads its fields and hands on the body part.
// 0, 1015 for a header too long or malformed, or 1016.
int32_t takeHeaderBytes(HttpConnection* c, ReplyState& r, const char* bytes, size_t count,
                        HttpConvert convert, void* context)
{
    size_t from = r.header.size() >= 3 ? r.header.size() - 3 : 0;
    r.header.append(bytes, count);
    size_t body = headerEnd(r.header, from);
    if (body == std::string::npos || body > static_cast<size_t>(kHttpMaxHeader)) {
        if (r.header.size() > static_cast<size_t>(kHttpMaxHeader)) {
            tracePrintf(5, "JQHTTP: Reply header too long\n");
            r.refused = true;
            return kHttpReadFailed;
        }
        return 0;
    }
    c->fAwaitingHeader = 0;
    std::string rest = r.header.substr(body);
    r.header.resize(body);
    readHeaderFields(r);
    if (r.malformed) {
        tracePrintf(5, "JQHTTP: Malformed reply header\n");
        r.refused = true;
        return kHttpReadFailed;
    }
    if (rest.empty())
        return 0;
    return convertPiece(r, convert, context, rest.data(), static_cast<int32_t>(rest.size()));
}

// The body to its end, the reply's state kept by the exchange that reads it: a nested
// exchange run from the wait hook has its own.
int32_t readBody(HttpConnection* c, HttpConvert convert, void* context, ReplyState& r)
{
    auto* buffer = static_cast<char*>(memAllocArray(2048, 1));
    if (!buffer)
        return kHttpNoMemory;
    for (;;) {
        int32_t n = receive(c, buffer, 2048);
        if (n == 0) {
            memFree(buffer);
            int64_t size = r.delivered;
            tracePrintf(5, "JQHTTP: Document size is %ld\n", static_cast<long>(size));
            if (c->fAwaitingHeader) {
                // The header never ended: nothing of the reply was a body.
                tracePrintf(5, "JQHTTP: Reply ended inside its header\n");
                r.refused = true;
                return kHttpReadFailed;
            }
            if (r.announced >= 0 && r.announced != size) {
                tracePrintf(5, "JQHTTP: Reply of %ld bytes announced %ld\n", static_cast<long>(size),
                            static_cast<long>(r.announced));
                r.refused = true;
                return kHttpReadFailed;
            }
            // A reply of no told length has only the session's closing alert to say it came
            // whole: a service killed midway sends none.
            if (r.announced < 0 && vqws::tlsEndedWithoutAlert(static_cast<SOCKET>(c->fSocket))) {
                tracePrintf(5, "JQHTTP: Reply of no told length ended without the closing alert\n");
                r.refused = true;
                return kHttpReadFailed;
            }
            return 0;
        }
        if (n < 0) {
            tracePrintf(5, "JQHTTP: Read error, read returns %d\n", n);
            tracePrintf(5, "JQHTTP: Read error, errno is %d\n", errno);
            memFree(buffer);
            return kHttpReadFailed;
        }
        int32_t rc = 0;
        if (c->fAwaitingHeader)
            rc = takeHeaderBytes(c, r, buffer, static_cast<size_t>(n), convert, context);
        else
            rc = convertPiece(r, convert, context, buffer, n);
        if (r.announced >= 0 && r.delivered > r.announced) {
            tracePrintf(5, "JQHTTP: Reply longer than announced\n");
            r.refused = true;
            rc = kHttpReadFailed;
        }
        if (rc != 0) {
            memFree(buffer);
            return rc;
        }
    }
}

} // namespace

int32_t httpReadBody(HttpConnection* c, HttpConvert convert, void* context)
{
    ReplyState state;
    return readBody(c, convert, context, state);
}

int32_t httpExchange(HttpConnection* c, HttpConvert convert, void* context)
{
    if (!c || !c->fRequest || !*c->fRequest)
        return kHttpNoRequest;
    tracePrintf(5, "JQHTTP: contacting host %s, request follows:\nJQHTTP: ###%s\n###\n", c->fAddress,
                maskedRequest(c->fRequest).c_str());
    SOCKET s = static_cast<SOCKET>(c->fSocket);
    int32_t sent = winsockSend(s, c->fRequest, static_cast<int32_t>(std::strlen(c->fRequest)), 0);
    if (sent < 0) {
        tracePrintf(5, "JQHTTP: Unable to send request on %d.\n", c->fSocket);
        tracePrintf(5, "JQHTTP: Windows Socket DLL returns : %d.\n", winsockGetLastError());
        return kHttpSendFailed;
    }
    c->fAwaitingHeader = 1;
    size_t capacity = 1024;
    std::string reply;
    reply.reserve(capacity);

    tracePrintf(5, "JQHTTP: Host contacted waiting for reply.\n");
    vqws::fd_set readSet;
    vqws::fdZero(&readSet);
    vqws::fdSet(s, &readSet);
    TIMEVAL timeout{httpWaitSeconds, 0};
    int32_t ready = winsockSelect(0, &readSet, nullptr, nullptr, &timeout);
    if (ready < 0) {
        tracePrintf(5, "JQHTTP: Unexpected select error on %d \n", c->fSocket);
        tracePrintf(5, "HTTP: Windows Socket Error : %d.\n", winsockGetLastError());
        closeOnFailure(c);
        return kHttpReadFailed;
    }
    if (ready == 0) {
        tracePrintf(5, "JQHTTP: Timed out\n");
        closeOnFailure(c);
        return kHttpReadFailed;
    }

    // The first block: read until the first line feed.
    size_t lineEnd = std::string::npos;
    std::string chunk;
    for (;;) {
        if (capacity - reply.size() < 256) {
            capacity *= 2;
            if (capacity > static_cast<size_t>(kHttpMaxHeader)) {
                tracePrintf(5, "JQHTTP: Reply header too long\n");
                closeOnFailure(c);
                return kHttpReadFailed;
            }
        }
        chunk.resize(capacity - reply.size() - 1);
        int32_t n = receive(c, chunk.data(), static_cast<int32_t>(chunk.size()));
        if (n < 0) {
            tracePrintf(5, "JQHTTP: Unexpected read error on %d\n", c->fSocket);
            tracePrintf(5, "HTTP: Windows Socket Error : %d.\n", winsockGetLastError());
            closeOnFailure(c);
            return kHttpReadFailed;
        }
        tracePrintf(5, "HTTP: received %d bytes.\n", n);
        if (n == 0) {
            if (reply.empty()) {
                tracePrintf(5, "HTTP: Connection closed by host without data.\n");
                closeOnFailure(c);
                return kHttpClosedWithoutData;
            }
            tracePrintf(5, "HTTP: Connection closed by host.\n");
            break;
        }
        size_t before = reply.size();
        reply.append(chunk.data(), static_cast<size_t>(n));
        size_t lf = reply.find('\n', before);
        if (lf != std::string::npos) {
            lineEnd = lf;
            break;
        }
    }
    bool closedEarly = lineEnd == std::string::npos;
    size_t firstLineLength = closedEarly ? reply.size() : lineEnd;
    if (!closedEarly && lineEnd > 0 && reply[lineEnd - 1] == '\r')
        --firstLineLength;
    std::string firstLine = reply.substr(0, firstLineLength);
    firstLine = firstLine.substr(0, std::strlen(firstLine.c_str())); // up to a NUL, as a C text
    tracePrintf(5, "HTTP: Rx: %.70s\n", firstLine.c_str());

    char token[21] = {};
    int status = 0;
    bool hasStatus =
        std::sscanf(firstLine.c_str(), "%20s%d", token, &status) == 2 && std::strncmp(token, "HTTP/", 5) == 0;
    if (hasStatus && (status < 200 || status > 299)) {
        int32_t rc = kHttpBadStatus;
        if (status >= 300 && status <= 399) {
            rc = kHttpRedirection;
        } else if (status == 401) {
            tracePrintf(5, "401 : Access Authorization Failure\n###\n%s\n###\n", reply.c_str());
            tracePrintf(5, "%s %d %s\n", "JQHTTP: close socket", c->fSocket, "Access Authorization Failure");
            size_t at = 0;
            while (at < reply.size()) {
                size_t end = reply.find_first_of("\r\n", at);
                std::string line = reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? reply.size() : end + 1;
                if (line.size() >= 18 && strncasecmp(line.c_str(), "WWW-authenticate: ", 18) == 0) {
                    std::string value = line.substr(18, 51);
                    std::memcpy(c->fChallenge, value.c_str(), value.size() + 1);
                    break;
                }
            }
            rc = kHttpClientError;
        } else if (status == 407) {
            tracePrintf(5, "%s %d %s\n", "JQHTTP: close socket", c->fSocket,
                        "Access Authorization Failure on Proxy");
            rc = kHttpProxyAuthentication;
        } else if (status >= 400 && status <= 499) {
            tracePrintf(5, "JQHTTP: using %s HTTP server replies:\n%s\n\n\n", c->fAddress, firstLine.c_str());
            rc = kHttpClientError;
        } else if (status >= 500 && status <= 599) {
            tracePrintf(5, "JQHTTP: using %s HTTP server replies:\n%s", c->fAddress, firstLine.c_str());
            rc = kHttpServerError;
        }
        closeOnFailure(c);
        return rc;
    }

    ReplyState state;
    int32_t rc = 0;
    if (!closedEarly) {
        // The search starts at the first line's own line end, so an empty line right after
        // the status line ends the header.
        size_t from = lineEnd > 0 && reply[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        state.header.assign(reply, from, std::string::npos);
        size_t body = headerEnd(state.header, 0);
        if (body == std::string::npos) {
            c->fAwaitingHeader = 1;
        } else {
            std::string rest = state.header.substr(body);
            state.header.resize(body);
            c->fAwaitingHeader = 0;
            readHeaderFields(state);
            if (state.malformed) {
                tracePrintf(5, "JQHTTP: Malformed reply header\n");
                state.refused = true;
                rc = kHttpReadFailed;
            } else {
                tracePrintf(5, "JQHTTP: OK Parsing first response of server, len is %ld\n",
                            static_cast<long>(rest.size()));
                rc = convertPiece(state, convert, context, rest.data(), static_cast<int32_t>(rest.size()));
                if (rc != 0)
                    return rc; // the socket stays open
            }
        }
    }
    if (closedEarly) {
        // A status line and nothing after it: the reply was cut before its body.
        tracePrintf(5, "JQHTTP: Reply ended inside its header\n");
        state.refused = true;
        rc = kHttpReadFailed;
    }
    if (rc == 0)
        rc = readBody(c, convert, context, state);
    if (rc != 0) {
        tracePrintf(5, "JQHTTP: Copy error\n");
        tracePrintf(5, "JQHTTP: Closing Connection\n");
        closeOnFailure(c);
        return state.refused ? kHttpReadFailed : kHttpConvertFailed;
    }
    tracePrintf(5, "JQHTTP: using %s Document on %s has been accessed\n", c->fAddress, c->fServerUrl);
    return 0;
}
