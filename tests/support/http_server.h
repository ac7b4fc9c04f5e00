// HTTP servers on 127.0.0.1 for the clients' tests. The scripted server reads one request
// per connection (its header and any body of Content-Length bytes), records it, sends the
// next scripted reply as it stands and closes; when the script runs out the last reply is
// sent again. A connection that asks nothing (opened ahead by a browser and left) is closed
// unanswered and unrecorded. Given a certificate it speaks TLS (GnuTLS) first. The proxy asks for Basic
// credentials, then relays a request, or tunnels a CONNECT, to a port on 127.0.0.1.
#pragma once

#include "support/loopback.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vqtest {

// A certificate and its key, PEM files (Linux paths).
struct TlsIdentity
{
    std::string certificate;
    std::string key;
};

class LoopbackHttpServer : public LoopbackServer
{
public:
    explicit LoopbackHttpServer(std::vector<std::string> replies, TlsIdentity tls = {});
    ~LoopbackHttpServer() override;

    std::string url() const; // "http://127.0.0.1:port", or "https:" with TLS
    std::vector<std::string> requests() const;
    // A new script from the next connection on; the requests recorded so far are dropped.
    void rescript(std::vector<std::string> replies);

    // A scripted reply that is no reply: the connection is reset once TLS is up (or at
    // once in plain http), the request unread.
    static const char kDropConnection[];
    // A scripted reply that sends the bytes given, then nothing more: the connection is held
    // open, as by a host that stopped midway, until the client leaves or the server stops.
    static std::string held(const std::string& sent = "");
    // A scripted reply sent as it stands, after which the connection ends without TLS's
    // closing alert, as a server killed midway ends it.
    static std::string unclosed(const std::string& sent);

    // A scripted reply sent a byte at a time, one every 50 ms, after which the connection
    // is held as by held(): a service that drips slower than any client waits for.
    static std::string dripped(const std::string& sent);

    // A reply with a status line, the given header lines and the body.
    static std::string reply(int status, const std::string& body, const std::string& headers = "");

private:
    void serve(int client) override;

    struct Tls;
    Tls* fTls = nullptr;
    std::vector<std::string> fReplies;
    size_t fNext = 0;
    mutable std::mutex fLock;
    std::vector<std::string> fRequests;
};

// One way a service fails an exchange: its scripted replies (the first one answers the
// exchange's request, the next ones any request it leads to) and whether what the client
// gets in the end is the whole answer the exchange asked for: never, always, or it may be
// (a redirect the client may follow or not, a reply beyond what it reads).
struct FailingReply
{
    enum Answer { kNotTheAnswer, kTheWholeAnswer, kMaybeTheAnswer };
    const char* mode;
    std::vector<std::string> replies;
    Answer answer = kNotTheAnswer;
};

// The table of the ways a service fails, made from the body of the answer the exchange
// expects (served with a 200 where a mode leads on to it), the address of another server
// over TLS and that of one over plain http, each scripted with that answer. The refused
// connection, the wrong certificate and the refusing proxy are servers' set-ups, not
// replies: the tests make those themselves.
std::vector<FailingReply> failingReplies(const std::string& body, const std::string& otherTlsServer,
                                         const std::string& plainServer);

class LoopbackProxy : public LoopbackServer
{
public:
    // The credentials it accepts, "user:password".
    explicit LoopbackProxy(std::string credentials);
    ~LoopbackProxy() override { stop(); }

    std::string address() const; // "127.0.0.1:port"
    std::vector<std::string> requests() const;

private:
    void serve(int client) override;

    std::string fExpected; // the whole "Proxy-Authorization" line
    mutable std::mutex fLock;
    std::vector<std::string> fRequests;
};

// A GET of the address through the engine's channels, waited for on the UI thread: true
// when a 2xx answer with a body came. For layers below the browser's own loads.
bool fetchReachable(const std::string& url);

// The standard Base64 form of the bytes, without line breaks.
std::string base64(const std::string& bytes);

} // namespace vqtest
