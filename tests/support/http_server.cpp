/*
 * Plays scripted HTTP or HTTPS answers on the loopback address, offers a proxy that demands
 * credentials, and fetches a URL to see whether a body arrives. Each server connection goes
 * through an optional TLS handshake, the reading of one request and the sending of one reply;
 * markers in the script replace or alter that reply, to stand for a broken peer. The script, its
 * position and the recorded requests are shared state under a mutex, which is held only for short
 * steps and never during network traffic. The table of failing replies is built from the same
 * markers.
 */
#include "support/http_server.h"

#include "platform/net/httpfetch.h"

#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace vqtest {

namespace {

// Reads from the peer, plain or through TLS; false when it went away or the test ends.
// TLS may hold decrypted bytes the socket no longer shows: its reads wait on the socket's
// own time-out instead.
template <class Receive, class Stopping>
bool receiveSome(int socket, bool waitOnSocket, Stopping stopping, Receive receive, std::string& into)
{
    for (;;) {
        pollfd c{socket, POLLIN, 0};
        // Waiting in slices of 100 ms lets a silent connection notice that the test is stopping.
        if (waitOnSocket && ::poll(&c, 1, 100) <= 0) {
            if (stopping())
                return false;
            continue;
        }
        char buffer[4096];
        const ssize_t n = receive(buffer, sizeof buffer);
        // Zero is the peer's orderly close; a negative result is an error or, on a TLS connection,
        // the socket's time-out. Both end the reading.
        if (n <= 0)
            return false;
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }
}

// Finds the header whatever its letter case and gives 0 when it is absent. The search begins at
// the first line feed, so the request line is not considered. With the line feed at position `at`,
// the 15 characters of the name start at at + 1 and the value at at + 16; stoul skips the space
// before the digits.
size_t contentLength(const std::string& header)
{
    for (size_t at = header.find('\n'); at != std::string::npos; at = header.find('\n', at + 1))
        if (strncasecmp(header.c_str() + at + 1, "Content-Length:", 15) == 0)
            return std::stoul(header.substr(at + 16));
    return 0;
}

// One whole request: its header, then the body its Content-Length announces.
template <class Receive, class Stopping>
std::string readRequest(int socket, bool waitOnSocket, Stopping stopping, Receive receive)
{
    std::string request;
    size_t end = std::string::npos;
    // A peer that leaves early yields what has arrived so far; an empty string means that it sent
    // nothing.
    while ((end = request.find("\r\n\r\n")) == std::string::npos)
        if (!receiveSome(socket, waitOnSocket, stopping, receive, request))
            return request;
    // The blank line's four bytes belong to the header: found at 60 with a body of 10, the request
    // is whole at 60 + 4 + 10 = 74 bytes.
    const size_t whole = end + 4 + contentLength(request.substr(0, end + 2));
    while (request.size() < whole)
        if (!receiveSome(socket, waitOnSocket, stopping, receive, request))
            break;
    return request;
}

// Gives a connected descriptor that the caller must close, or -1 when the socket or the connection
// fails.
int connectToLoopback(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// Copies both ways until one side closes.
void relay(int a, int b)
{
    char buffer[8192];
    for (;;) {
        pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        // Five seconds without traffic in either direction also end the relay, so an idle pair
        // cannot hold it for good.
        if (::poll(fds, 2, 5000) <= 0)
            return;
        for (int k = 0; k < 2; ++k) {
            // A hang-up or an error is followed by recv too, whose result then ends the relay;
            // bytes still waiting are passed on first.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(fds[k].fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(fds[1 - k].fd, buffer, static_cast<size_t>(n)))
                return;
        }
    }
}

// The port of a "127.0.0.1:port" or "http://127.0.0.1:port/..." target; 0 for any other
// host: the proxy reaches nothing beyond the loopback servers of the test.
uint16_t loopbackPort(std::string target)
{
    if (target.rfind("http://", 0) == 0)
        target = target.substr(7);
    target = target.substr(0, target.find('/'));
    if (target.rfind("127.0.0.1:", 0) != 0)
        return 0;
    return static_cast<uint16_t>(std::stoul(target.substr(10)));
}

} // namespace

struct LoopbackHttpServer::Tls
{
    gnutls_certificate_credentials_t credentials = nullptr;
};

LoopbackHttpServer::LoopbackHttpServer(std::vector<std::string> replies, TlsIdentity tls)
    : fReplies(std::move(replies))
{
    if (!tls.certificate.empty()) {
        fTls = new Tls;
        gnutls_certificate_allocate_credentials(&fTls->credentials);
        // A constructor that throws gets no destructor call, so the credentials and their holder
        // are released here by hand.
        if (gnutls_certificate_set_x509_key_file(fTls->credentials, tls.certificate.c_str(), tls.key.c_str(),
                                                 GNUTLS_X509_FMT_PEM) < 0) {
            gnutls_certificate_free_credentials(fTls->credentials);
            delete fTls;
            throw std::runtime_error("the test certificate cannot be read");
        }
    }
    // Started last, when the script and the credentials that serve() uses are in place.
    start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Serving stops before the credentials are freed, since serve() gives them to each TLS
    // session.
    stop();
    if (fTls) {
        gnutls_certificate_free_credentials(fTls->credentials);
        delete fTls;
    }
}

std::string LoopbackHttpServer::url() const
{
    return std::string(fTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> hold(fLock);
    return fRequests;
}

// Replies, position and record change under one lock, so a connection cannot pair the new script
// with the old position.
void LoopbackHttpServer::rescript(std::vector<std::string> replies)
{
    std::lock_guard<std::mutex> hold(fLock);
    fReplies = std::move(replies);
    fNext = 0;
    fRequests.clear();
}

// Stands for a whole reply and is compared as such, unlike the markers below, which are prefixes
// cut off before sending.
const char LoopbackHttpServer::kDropConnection[] = "(the connection dropped)";

namespace {
const char kHeld[] = "(the connection held)";
const char kUnclosed[] = "(the connection ended unclosed)";
const char kDripped[] = "(the reply dripped)";
} // namespace

std::string LoopbackHttpServer::dripped(const std::string& sent)
{
    return kDripped + sent;
}

std::string LoopbackHttpServer::held(const std::string& sent)
{
    return kHeld + sent;
}

std::string LoopbackHttpServer::unclosed(const std::string& sent)
{
    return kUnclosed + sent;
}

// Each extra header must bring its own CRLF, because the blank line follows directly. No length is
// added: unless `headers` gives one, the body ends where the connection does.
std::string LoopbackHttpServer::reply(int status, const std::string& body, const std::string& headers)
{
    return "HTTP/1.0 " + std::to_string(status) + " Reply\r\n" + headers + "\r\n" + body;
}

void LoopbackHttpServer::serve(int client)
{
    gnutls_session_t session = nullptr;
    if (fTls) {
        // TLS reads skip the poll in receiveSome, so this five-second limit is what ends the wait
        // for a silent client.
        timeval wait{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // A client that leaves before the answer must give a failed send, not SIGPIPE,
        // which would end the whole test program without a word.
        gnutls_init(&session, GNUTLS_SERVER | GNUTLS_NO_SIGNAL);
        gnutls_set_default_priority(session);
        gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, fTls->credentials);
        gnutls_transport_set_int(session, client);
        gnutls_handshake_set_timeout(session, 5000);
        int rc;
        // Only a fatal code ends the handshake; an interruption or a warning alert leads to
        // another try.
        do
            rc = gnutls_handshake(session);
        while (rc < 0 && gnutls_error_is_fatal(rc) == 0);
        if (rc < 0) { // the client refused the certificate
            gnutls_deinit(session);
            return;
        }
    }
    bool drop = false;
    {
        // The drop is decided before any request is read, so it uses up its place in the script
        // without being recorded. Past the end the last reply repeats: with 3 replies and fNext at
        // 5, index 2 is used. Other replies leave fNext alone here, as the client may yet ask
        // nothing.
        std::lock_guard<std::mutex> hold(fLock);
        drop = !fReplies.empty() &&
               fReplies[fNext < fReplies.size() ? fNext : fReplies.size() - 1] == kDropConnection;
        if (drop)
            ++fNext;
    }
    if (drop) {
        // A reset, not a close: the client's next writes meet a connection that is gone.
        linger reset{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        if (session)
            gnutls_deinit(session);
        return;
    }
    auto receive = [&](char* buffer, size_t size) -> ssize_t {
        if (!session)
            return ::recv(client, buffer, size, 0);
        // Bytes already decrypted do not show on the socket.
        return gnutls_record_recv(session, buffer, size);
    };
    std::string request = readRequest(
        client, session == nullptr, [this] { return stopping(); }, receive);
    // A connection opened ahead and left unused, as a browser's, asks nothing: it takes no
    // answer of the script, which the next request is owed.
    if (request.empty()) {
        if (session)
            gnutls_deinit(session);
        return;
    }
    std::string answer;
    {
        // Recording the request and taking its reply under one lock keeps the two in the same
        // order when connections overlap. An empty script gives an empty answer.
        std::lock_guard<std::mutex> hold(fLock);
        fRequests.push_back(request);
        if (!fReplies.empty()) {
            answer = fReplies[fNext < fReplies.size() ? fNext : fReplies.size() - 1];
            ++fNext;
        }
    }
    // The order of these checks sets how markers nest: drip or hold is cut first, then unclosed.
    // So held(unclosed(x)) has both effects, while unclosed(held(x)) would send the inner marker
    // as text. A drip also holds the connection after its last byte. The sizes leave out the
    // terminating zero.
    const bool drip = answer.rfind(kDripped, 0) == 0;
    if (drip)
        answer.erase(0, sizeof kDripped - 1);
    const bool hold = drip || answer.rfind(kHeld, 0) == 0;
    if (hold && !drip)
        answer.erase(0, sizeof kHeld - 1);
    const bool unclosed = answer.rfind(kUnclosed, 0) == 0;
    if (unclosed)
        answer.erase(0, sizeof kUnclosed - 1);
    auto sendBytes = [&](const char* bytes, size_t size) {
        if (!session)
            return sendAll(client, bytes, size);
        // One TLS record carries a limited number of bytes, so a long answer takes several sends.
        for (size_t sent = 0; sent < size;) {
            const ssize_t w = gnutls_record_send(session, bytes + sent, size - sent);
            if (w <= 0)
                return false;
            sent += static_cast<size_t>(w);
        }
        return true;
    };
    if (drip) {
        // The pause is the server's pace; a client that leaves ends it.
        for (size_t k = 0; k < answer.size() && !stopping(); ++k) {
            // The wait for the client is also the pause between bytes: with a silent client, 200
            // bytes take about 10 seconds. MSG_PEEK only looks, so that a close is noticed without
            // consuming anything.
            pollfd p{client, POLLIN, 0};
            char bytes[512];
            if (::poll(&p, 1, 50) > 0 && ::recv(client, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT) <= 0)
                break;
            if (!sendBytes(answer.data() + k, 1))
                break;
        }
    } else {
        sendBytes(answer.data(), answer.size());
    }
    // Held: nothing more until the client closes its end (or the test ends).
    while (hold && !stopping()) {
        pollfd p{client, POLLIN, 0};
        char bytes[512];
        // Whatever the client still sends is read and thrown away; a close or an error ends the
        // hold.
        if (::poll(&p, 1, 100) > 0 && ::recv(client, bytes, sizeof bytes, 0) <= 0)
            break;
    }
    if (session) {
        // Without this closing alert the client sees the connection end with no TLS goodbye, which
        // is how it can tell a cut from a finished answer.
        if (!unclosed)
            gnutls_bye(session, GNUTLS_SHUT_WR);
        gnutls_deinit(session);
    }
    ::shutdown(client, SHUT_WR);
}

// Each entry has a name, the script for a server and, where it differs from the default, the
// outcome allowed. The two server arguments are base URLs without a final slash, since moved()
// appends the path.
std::vector<FailingReply> failingReplies(const std::string& body, const std::string& otherTlsServer,
                                         const std::string& plainServer)
{
    using S = LoopbackHttpServer;
    // Always the length of the full body, so the halved reply promises more than it brings: for
    // 100 bytes it announces 100 and sends 50.
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const std::string whole = S::reply(200, body, length);
    const std::string half = S::reply(200, body.substr(0, body.size() / 2), length);
    // Has no blank line at its end. Cutting 6 characters from it below removes the CRLF and four
    // more: "Content-Length: 100" is left as "Content-Length:".
    const std::string headers = "HTTP/1.0 200 Reply\r\nContent-Type: text/plain\r\n" + length;
    const std::string html = "<!DOCTYPE html>\n<html><head><title>Erreur</title></head>\n"
                             "<body><h1>Service indisponible</h1></body></html>\n";
    const std::string htmlType = "Content-Type: text/html\r\n";
    // An empty `to` makes the Location a bare path, which stays on the same host.
    auto moved = [&](int status, const std::string& to) {
        return S::reply(status, html, "Location: " + to + "/ailleurs\r\n" + htmlType);
    };
    // The first 7 characters of a whole reply are "HTTP/1.", a status line without its status. The
    // unclosed entry tells no length, so the missing TLS goodbye is the only sign of its cut. The
    // 301 entry needs two replies, the second for the request that follows the redirect. The huge
    // reply adds 4 MiB (4 << 20 bytes) to the body.
    return {
        {"whole", {whole}, FailingReply::kTheWholeAnswer},
        {"cut in the status line", {whole.substr(0, 7)}},
        {"cut in the headers", {headers.substr(0, headers.size() - 6)}},
        {"cut in the body, its length told", {half}},
        {"cut in the body, TLS left unclosed", {S::unclosed(S::reply(200, body.substr(0, body.size() / 2)))}},
        {"a length longer than the body",
         {S::reply(200, body, "Content-Length: " + std::to_string(body.size() + 64) + "\r\n")}},
        {"the connection reset", {S::kDropConnection}},
        {"accepted and never answered", {S::held()}},
        {"held in the middle of the body", {S::held(half)}},
        {"a slow drip", {S::dripped(whole)}},
        {"301 to the same host", {moved(301, ""), whole}, FailingReply::kMaybeTheAnswer},
        {"302 to another host", {moved(302, otherTlsServer)}, FailingReply::kMaybeTheAnswer},
        {"307 to another host", {moved(307, otherTlsServer)}, FailingReply::kMaybeTheAnswer},
        {"307 to plain http", {moved(307, plainServer)}},
        {"404 with an HTML page", {S::reply(404, html, htmlType)}},
        {"500 with an HTML page", {S::reply(500, html, htmlType)}},
        {"503 with an HTML page", {S::reply(503, html, htmlType)}},
        {"an HTML page where text is expected", {S::reply(200, html, htmlType)}},
        {"a huge reply", {S::reply(200, body + std::string(4 << 20, 'x'))}, FailingReply::kMaybeTheAnswer},
    };
}

// The full header line is prepared once, before the proxy starts, for serve() to look for in each
// request.
LoopbackProxy::LoopbackProxy(std::string credentials)
    : fExpected("Proxy-Authorization: Basic " + base64(credentials) + "\r\n")
{
    start();
}

std::string LoopbackProxy::address() const
{
    return "127.0.0.1:" + std::to_string(port());
}

std::vector<std::string> LoopbackProxy::requests() const
{
    std::lock_guard<std::mutex> hold(fLock);
    return fRequests;
}

void LoopbackProxy::serve(int client)
{
    const std::string request = readRequest(
        client, true, [this] { return stopping(); },
        [&](char* b, size_t n) { return ::recv(client, b, n, 0); });
    {
        // Recorded before the credentials are checked, so refused requests show in the list too.
        std::lock_guard<std::mutex> hold(fLock);
        fRequests.push_back(request);
    }
    const size_t firstSpace = request.find(' ');
    const std::string method = request.substr(0, firstSpace);
    const std::string target =
        request.substr(firstSpace + 1, request.find(' ', firstSpace + 1) - firstSpace - 1);
    // The match includes the line's CRLF, so credentials that merely begin with the expected ones
    // are refused. The refusal ends the connection, and the client must come back on a new one.
    if (request.find(fExpected) == std::string::npos) {
        const std::string refusal = "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                    "Proxy-Authenticate: Basic realm=\"VqTest\"\r\n"
                                    "Content-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(client, refusal.data(), refusal.size());
        ::shutdown(client, SHUT_WR);
        return;
    }
    // Port 0 means a target outside the loopback address; it gets the same 502 as a server that
    // does not answer.
    const uint16_t port = loopbackPort(target);
    const int upstream = port ? connectToLoopback(port) : -1;
    if (upstream < 0) {
        const std::string refusal =
            "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        sendAll(client, refusal.data(), refusal.size());
        return;
    }
    // For CONNECT the proxy itself answers, then passes bytes on unread, so TLS runs between
    // client and server. Any other method has its request, already read here, forwarded as it
    // came; the relay then brings back the answer.
    if (method == "CONNECT") {
        const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
        sendAll(client, established.data(), established.size());
    } else {
        sendAll(upstream, request.data(), request.size());
    }
    relay(client, upstream);
    ::close(upstream);
}

std::string base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes make a 24-bit group, written as four 6-bit digits; bytes missing at the end
    // count as zero and their digits become "=". "a:b" gives "YTpi", and "a" alone gives "YQ==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The step through unsigned char keeps a byte above 127 from spreading its sign over the
        // group's upper bits.
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return out;
}

namespace {

// Lives on the stack of fetchReachable, so Release only counts down and deletes nothing.
class ReachObserver : public nsIStreamLoaderObserver
{
public:
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_ISTREAMLOADEROBSERVER_IID);
    }
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override { return --count; }
    int32_t OnStreamComplete(nsIStreamLoader*, nsISupports*, int32_t, uint32_t length, const char*) override
    {
        done = true;
        // The status is not consulted: one byte of body is enough, and a completion without a body
        // counts as not reached.
        gotBody = length > 0;
        return NS_OK;
    }
    uint32_t count = 0;
    bool done = false;
    bool gotBody = false;
};

} // namespace

bool fetchReachable(const std::string& url)
{
    nsIURI* uri = nullptr;
    if (NS_FAILED(NS_NewURI(&uri, url.c_str())))
        return false;
    nsIChannel* channel = nullptr;
    const int32_t made = NS_NewChannel(&channel, uri, nullptr, nullptr, nullptr, 0);
    // Deleted before the result is checked, so that both outcomes release it.
    delete uri;
    if (NS_FAILED(made))
        return false;
    ReachObserver observer;
    nsIStreamLoader* loader = nullptr;
    if (NS_FAILED(NS_NewStreamLoader(&loader, channel, &observer, nullptr))) {
        channel->Release();
        return false;
    }
    // Staying here until the completion callback sets `done` also keeps the observer alive as long
    // as the loader may call it.
    while (!observer.done)
        VqNetWaitForEvent();
    loader->Release();
    channel->Release();
    return observer.gotBody;
}

} // namespace vqtest
