// The HTTP client's https requests go through TLS with the server's certificate checked,
// directly or through a proxy's tunnel; a server's credentials never travel in clear.
#include "online/jqhttp.h"

#include "base/errors/trace.h"
#include "online_support.h"
#include "platform/net/httpfetch.h"
#include "support/capture.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

int32_t collectReply(const char* bytes, int32_t length, void* context)
{
    static_cast<std::string*>(context)->append(bytes, static_cast<size_t>(length));
    return 0;
}

const char kSecretBase64[] = "cmVhZGVyOnMzY3JldA=="; // reader:s3cret

class HttpTls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fCertificates.ok) << "openssl could not make the test certificates";
        ASSERT_EQ(httpStartupEx(nullptr), 0);
        httpProxyAuthCallback = nullptr;
        netSetExtraCaFile(fCertificates.authority().c_str());
    }
    void TearDown() override
    {
        if (fSession.fHttpConnection)
            httpResetSession(&fSession);
        netSetExtraCaFile(nullptr);
        httpProxyAuthCallback = nullptr;
        httpCleanup();
    }
    // A session of the reader's account on the address; answers the search's code.
    int32_t search(const std::string& server, std::string* body, const char* proxy = nullptr)
    {
        fServer = server;
        fSession = HttpSession{};
        fSession.fServerUrl = fServer.c_str();
        fSession.fBasePath = "cgi/base";
        fSession.fUserName = "reader";
        fSession.fPassword = "s3cret";
        fSession.fProxyUrl = proxy;
        EXPECT_EQ(httpInitSession(&fSession), 0);
        return httpSearch(&fSession, "a b", 3, collectReply, body);
    }

    onlinetest::Certificates fCertificates;
    std::string fServer;
    HttpSession fSession{};
};

TEST_F(HttpTls, AnHttpsServerVouchedForAnswersThroughTls)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "over tls")}, fCertificates.identity("host"));
    ASSERT_EQ(server.url().rfind("https://", 0), 0u);
    std::string body;
    EXPECT_EQ(search(server.url(), &body), 0);
    EXPECT_EQ(body, "over tls");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.rfind("GET /cgi/base?search&3&a%20b HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_NE(request.find(std::string("\r\nAuthorization: Basic ") + kSecretBase64 + "\r\n"),
              std::string::npos)
        << "inside TLS the account goes with the request";
}

TEST_F(HttpTls, ACertificateThatFailsTheCheckEndsTheConnectionBeforeAnyRequest)
{
    struct Case
    {
        const char* identity;
        const char* why;
    } cases[] = {{"other", "signed by the authority for another host"},
                 {"self", "for this host but vouched for by nobody"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, "never")},
                                  fCertificates.identity(c.identity));
        basetest::TraceCapture trace(5);
        std::string body;
        EXPECT_EQ(search(server.url(), &body), kHttpConnectFailed);
        EXPECT_EQ(body, "");
        EXPECT_TRUE(server.requests().empty()) << "nothing is sent to a host not vouched for";
        EXPECT_EQ(fSession.fHttpConnection->fSocket, -1);
        EXPECT_NE(trace.lines.find("JQHTTP: TLS with 127.0.0.1 refused"), std::string::npos) << trace.lines;
        httpResetSession(&fSession);
    }
    // Without the test's authority even the right host's certificate is refused.
    netSetExtraCaFile(nullptr);
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "never")}, fCertificates.identity("host"));
    std::string body;
    EXPECT_EQ(search(server.url(), &body), kHttpConnectFailed);
    EXPECT_TRUE(server.requests().empty());
}

// An authorities' file that cannot be read (another user's folder, a wrong path) is told by
// name where the reader was started, and the service it would vouch for is refused.
TEST_F(HttpTls, AnAuthoritiesFileThatCannotBeReadIsToldByName)
{
    const std::string missing = fCertificates.authority() + ".missing";
    const std::string folder = fCertificates.authority() + ".folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& file : {missing, folder}) {
        SCOPED_TRACE(file);
        testing::internal::CaptureStderr();
        netSetExtraCaFile(file.c_str());
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("vastoria: cannot read the authorities' file " + file + " ("), std::string::npos)
            << told;
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, "never")}, fCertificates.identity("host"));
        std::string body;
        EXPECT_EQ(search(server.url(), &body), kHttpConnectFailed);
        httpResetSession(&fSession);
    }
    rmdir(folder.c_str());
    testing::internal::CaptureStderr();
    netSetExtraCaFile(fCertificates.authority().c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a readable file is taken without a word";
}

TEST_F(HttpTls, PlainHttpCarriesNoPassword)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "plain")});
    std::string body;
    EXPECT_EQ(search(server.url(), &body), 0);
    EXPECT_EQ(body, "plain");
    ASSERT_EQ(server.requests().size(), 1u);
    // What came on the plain port, byte for byte.
    const std::string wire = server.requests()[0];
    EXPECT_EQ(wire.find("Authorization"), std::string::npos) << wire;
    EXPECT_EQ(wire.find(kSecretBase64), std::string::npos);
    EXPECT_EQ(wire.find("s3cret"), std::string::npos);
}

TEST_F(HttpTls, ThroughAProxyTheServerIsReachedInATunnel)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "tunnelled")}, fCertificates.identity("host"));
    vqtest::LoopbackProxy proxy("u:p");
    const std::string proxyUrl = "http://" + proxy.address();
    static int32_t asked = 0;
    asked = 0;
    httpProxyAuthCallback = [](int32_t code, char* buffer, int32_t) -> int32_t {
        ++asked;
        EXPECT_EQ(code, kHttpProxyAuthentication);
        std::strcpy(buffer, "u:p");
        return 1;
    };
    std::string body;
    EXPECT_EQ(search(server.url(), &body, proxyUrl.c_str()), 0);
    EXPECT_EQ(body, "tunnelled");
    EXPECT_EQ(asked, 1) << "the proxy's demand for credentials is answered once";
    const std::vector<std::string> wire = proxy.requests();
    ASSERT_EQ(wire.size(), 2u);
    const std::string target = server.url().substr(8);
    for (const std::string& r : wire) {
        EXPECT_EQ(r.rfind("CONNECT " + target + " HTTP/1.0\r\n", 0), 0u) << r;
        EXPECT_EQ(r.find(kSecretBase64), std::string::npos) << "the proxy sees no server credentials";
    }
    EXPECT_NE(wire[1].find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos);
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.rfind("GET /cgi/base?search&3&a%20b HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_EQ(request.find("Proxy-Authorization"), std::string::npos)
        << "the proxy's credentials stay with it";
    EXPECT_NE(request.find(kSecretBase64), std::string::npos);
}

// A server that accepts the connection and its TLS, then drops it, gives the exchange a
// failure code (the request could not go, or no reply came) and the caller goes on: the
// process runs on whether or not SIGPIPE is ignored, as in this test program it is not.
TEST_F(HttpTls, AServerThatDropsTheConnectionGivesAFailureCode)
{
    LoopbackHttpServer server({LoopbackHttpServer::kDropConnection, LoopbackHttpServer::reply(200, "again")},
                              fCertificates.identity("host"));
    std::string body;
    const int32_t code = search(server.url(), &body);
    EXPECT_TRUE(code == kHttpSendFailed || code == kHttpReadFailed || code == kHttpClosedWithoutData) << code;
    EXPECT_EQ(body, "");
    httpResetSession(&fSession);
    // The next exchange reaches the server again.
    EXPECT_EQ(search(server.url(), &body), 0);
    EXPECT_EQ(body, "again");
}

// A host that goes quiet, before its reply or midway through it, ends the exchange once it
// has been silent for the wait, as a failed read, over TLS as in clear: the reader is not
// held for ever by a service that stopped answering. Over TLS the server's session
// tickets come right after the handshake, bringing no byte of the reply.
TEST_F(HttpTls, AHostThatGoesQuietEndsTheExchangeAfterTheWait)
{
    struct Case
    {
        bool tls;
        std::string sent;
        const char* why;
    } cases[] = {
        {true, "", "nothing after the handshake"},
        {true, "HTTP/1.0 200 OK\r\n", "the status line, then nothing"},
        {true, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nthe first", "part of the body, then nothing"},
        {false, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n", "in clear, half the header"},
        {false, "HTTP/1.0 200 OK\r\n\r\nthe first", "in clear, part of a body of no told length"},
    };
    httpWaitSeconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LoopbackHttpServer server({LoopbackHttpServer::held(c.sent)},
                                  c.tls ? fCertificates.identity("host") : vqtest::TlsIdentity{});
        basetest::TraceCapture trace(5);
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        // A read that fails inside the body is told as the copy's failure, as a reset is.
        const int32_t code = search(server.url(), &body);
        EXPECT_TRUE(code == kHttpReadFailed || code == kHttpConvertFailed) << code;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(trace.lines.find("JQHTTP: Timed out"), std::string::npos) << trace.lines;
        EXPECT_EQ(fSession.fHttpConnection->fSocket, -1);
        httpResetSession(&fSession);
    }
    httpWaitSeconds = kHttpWaitSeconds;
    // A host that answers within the wait, however slowly overall, is read whole.
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "in time")}, fCertificates.identity("host"));
    std::string body;
    EXPECT_EQ(search(server.url(), &body), 0);
    EXPECT_EQ(body, "in time");
}

// Over TLS a reply of no told length is whole only when the session ends with the server's
// closing alert: a server killed midway sends none, and what came is refused rather than
// kept as the whole reply. A told length vouches for the reply without the alert.
TEST_F(HttpTls, AReplyOfNoToldLengthIsWholeOnlyWithTheClosingAlert)
{
    struct Case
    {
        std::string reply;
        int32_t code;
        const char* body;
        const char* why;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\nno length, closed", 0, "no length, closed", "no length, the alert sent"},
        {LoopbackHttpServer::unclosed("HTTP/1.0 200 OK\r\n\r\nno length, cut"), kHttpReadFailed, nullptr,
         "no length, no alert"},
        {LoopbackHttpServer::unclosed("HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\ntold, whole"), 0,
         "told, whole", "the length told and sent, no alert"},
        {LoopbackHttpServer::unclosed("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\ntold, cut"),
         kHttpReadFailed, nullptr, "the length told, less sent, no alert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LoopbackHttpServer server({c.reply}, fCertificates.identity("host"));
        std::string body;
        EXPECT_EQ(search(server.url(), &body), c.code);
        if (c.body)
            EXPECT_EQ(body, c.body);
        httpResetSession(&fSession);
    }
}

// A host that takes the connection and never speaks TLS ends the connection once the
// handshake has had a request's time, as a connection that failed.
TEST_F(HttpTls, AHostThatNeverSpeaksTlsEndsTheConnectionAfterTheWait)
{
    uint16_t port = 0;
    const int silent = vqtest::listenOnLoopback(&port); // takes the connection, answers nothing
    netSetTimeout(1000);
    basetest::TraceCapture trace(5);
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(search("https://127.0.0.1:" + std::to_string(port), &body), kHttpConnectFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(
        trace.lines.find("JQHTTP: TLS with 127.0.0.1 refused (" + std::to_string(vqws::kWsaEtimedout) + ")"),
        std::string::npos)
        << trace.lines;
    netSetTimeout(0);
    ::close(silent);
}

// A reply's state belongs to its exchange: an exchange run during another one (from the
// conversion here, as from a window the wait hook dispatches) leaves the outer one its
// length check.
struct Nested
{
    std::string body;
    std::string url;
    int32_t inner = -1;
};

int32_t convertWithNestedExchange(const char* bytes, int32_t length, void* context)
{
    auto* n = static_cast<Nested*>(context);
    n->body.append(bytes, static_cast<size_t>(length));
    if (n->inner == -1) {
        HttpSession inner{};
        inner.fServerUrl = n->url.c_str();
        inner.fBasePath = "cgi/inner";
        std::string innerBody;
        n->inner = httpInitSession(&inner);
        if (n->inner == 0)
            n->inner = httpSearch(&inner, "x", 1, collectReply, &innerBody);
        httpResetSession(&inner);
    }
    return 0;
}

TEST_F(HttpTls, AnExchangeInsideAnotherKeepsEachItsOwnReplyState)
{
    LoopbackHttpServer inner({LoopbackHttpServer::reply(200, "inner")});
    // The outer reply announces more than it sends: it must be refused.
    LoopbackHttpServer outer({"HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nshort"});
    Nested nested;
    nested.url = inner.url();
    fServer = outer.url();
    fSession = HttpSession{};
    fSession.fServerUrl = fServer.c_str();
    fSession.fBasePath = "cgi/outer";
    ASSERT_EQ(httpInitSession(&fSession), 0);
    EXPECT_EQ(httpSearch(&fSession, "q", 1, convertWithNestedExchange, &nested), kHttpReadFailed);
    EXPECT_EQ(nested.inner, 0);
    EXPECT_EQ(nested.body, "short");
}

} // namespace
