// The HTTP client against a server the test starts on 127.0.0.1.
#include "online/jqhttp.h"

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqhttpcalls.h"
#include "framework/application/fwsock.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"
#include "support/http_server.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

int32_t collect(const char* bytes, int32_t length, void* context)
{
    static_cast<std::string*>(context)->append(bytes, static_cast<size_t>(length));
    return 0;
}

class HttpClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(httpStartupEx(nullptr), 0);
        httpProxyAuthCallback = nullptr;
        httpSearchAuthAttempts = 0;
        httpDocumentAuthAttempts = 0;
    }
    void TearDown() override
    {
        for (HttpSession* s : fSessions) {
            if (s->fHttpConnection)
                httpResetSession(s);
            delete s;
        }
        httpProxyAuthCallback = nullptr;
        httpCleanup();
    }
    HttpSession* session(const std::string& server, const char* base = "cgi/base")
    {
        fTexts.push_back(server);
        auto* s = new HttpSession{};
        s->fServerUrl = fTexts.back().c_str();
        s->fBasePath = base;
        fSessions.push_back(s);
        return s;
    }
    // Initialises a session on the server and runs one search; answers its code.
    int32_t search(LoopbackHttpServer& server, std::string* body, const char* query = "a b")
    {
        HttpSession* s = session(server.url());
        EXPECT_EQ(httpInitSession(s), 0);
        return httpSearch(s, query, 3, collect, body);
    }

    std::vector<HttpSession*> fSessions;
    std::vector<std::string> fTexts{std::vector<std::string>()};

    HttpClient() { fTexts.reserve(64); }
};

TEST(HttpModule, StartsWithItsWaitHookAndCleansUp)
{
    basetest::TraceCapture trace(5);
    gBlockingHook = nullptr;
    EXPECT_EQ(httpStartupEx(nullptr), 0);
    EXPECT_EQ(gBlockingHook, nullptr) << "no hook owner, no hook";
    EXPECT_EQ(httpStartupEx(nullptr), 0) << "a second start-up while started";
    EXPECT_EQ(httpCleanup(), 0);
    EXPECT_EQ(gWinsockLibrary, nullptr);
    EXPECT_EQ(httpStartup(), 0);
    EXPECT_NE(gBlockingHook, nullptr) << "the program's start-up sets the wait hook";
    const FARPROC hook = gBlockingHook;
    EXPECT_EQ(httpStartupEx(nullptr), 0);
    EXPECT_EQ(gBlockingHook, hook) << "a hook in place stays, whatever the hook owner";
    EXPECT_EQ(httpWaitHook(), 0) << "nothing in the message queue";
    EXPECT_EQ(httpCleanup(), 0);
    EXPECT_EQ(gBlockingHook, nullptr);
    EXPECT_EQ(httpCleanup(), 0) << "also when nothing is loaded";
    EXPECT_NE(trace.lines.find("JQHTTP: Startup OK\n"), std::string::npos);
    EXPECT_NE(trace.lines.find("JQHTTP: Cleanup Code OK\n"), std::string::npos);
}

TEST_F(HttpClient, BuildsTheRequestsOfEachKind)
{
    struct Case
    {
        const char* proxy;
        int kind; // 0 generic, 1 search, 2 document with text, 3 document without
        const char* base;
        int32_t number;
        const char* value;
        const char* line;
    } cases[] = {
        {nullptr, 1, "cgi/base", 3, "a b", "GET /cgi/base?search&3&a%20b HTTP/1.0\r\n"},
        {nullptr, 1, "b", 0, "*-.@_Az09+/&=?\xE9",
         "GET /b?search&0&*-.@_Az09%2B%2F%26%3D%3F%E9 HTTP/1.0\r\n"},
        {"http://10.0.0.9:8080", 1, "b", 7, "x", "GET http://srv/b?search&7&x HTTP/1.0\r\n"},
        {nullptr, 2, "b", 12, "a b", "GET /b?docu&12&a b HTTP/1.0\r\n"},
        {nullptr, 3, "b", -5, nullptr, "GET /b?docu&-5 HTTP/1.0\r\n"},
        {"http://p", 3, "b", 5, nullptr, "GET http://srv/b?docu&5 HTTP/1.0\r\n"},
        {nullptr, 0, "/script", 0, "v w", "GET /script?h=v%20w&t HTTP/1.0\r\n"},
        {"http://p", 0, "/script", 0, "v", "GET http://srv/script?h=v&t HTTP/1.0\r\n"},
        {"http://p", 0, "script", 0, "v", "GET http://srv/script?h=v&t HTTP/1.0\r\n"},
    };
    for (const Case& c : cases) {
        HttpSession* s = session("http://srv", c.base);
        s->fProxyUrl = c.proxy;
        ASSERT_EQ(httpInitSession(s), 0);
        if (c.kind == 1)
            EXPECT_EQ(httpBuildSearchRequest(s, c.value, c.number), 0);
        else if (c.kind == 2 || c.kind == 3)
            EXPECT_EQ(httpBuildDocumentRequest(s, c.number, c.value), 0);
        else
            EXPECT_EQ(httpBuildRequest(s, 0, "h=", c.value, "&t"), 0);
        std::string request = s->fHttpConnection->fRequest;
        EXPECT_EQ(request.substr(0, request.find("\r\n") + 2), c.line) << c.line;
        const char* accept = c.kind == 1                    ? "Accept: application/x-jqsearch\r\n"
                             : (c.kind == 2 || c.kind == 3) ? "Accept: application/x-jqdocument\r\n"
                                                            : nullptr;
        std::string expected = std::string("User-Agent: ") + kHttpBanner + "\r\nAccept: text/html\r\n" +
                               (accept ? accept : "") +
                               "Accept: application/octet-stream\r\nAccept: */*\r\n\r\n";
        EXPECT_EQ(request.substr(request.find("\r\n") + 2), expected) << c.line;
    }
}

TEST_F(HttpClient, SessionsCarryTheirAuthorizationAndProxyAddress)
{
    struct Case
    {
        const char* server;
        const char* user;
        const char* password;
        const char* credentials;
        const char* line; // null: no line
    } cases[] = {
        {"http://s/p", "user", "pass", nullptr, "Authorization: Basic dXNlcjpwYXNz"},
        {"http://s/p", "user", "pass", "IGNORED", "Authorization: Basic dXNlcjpwYXNz"},
        {"http://s/p", nullptr, nullptr, "QWxhZGRpbg==", "Authorization: Basic QWxhZGRpbg=="},
        {"http://s/p", nullptr, nullptr, "", "Authorization: Basic "},
        {"ftp://s/p", "u", "p w", nullptr, "Authorization: user u:p w"},
        {"http://s/p", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        HttpSession* s = session(c.server);
        s->fUserName = c.user;
        s->fPassword = c.password;
        s->fCredentials = c.credentials;
        ASSERT_EQ(httpInitSession(s), 0);
        const char* line = s->fHttpConnection->fAuthorization;
        if (c.line)
            EXPECT_STREQ(line, c.line);
        else
            EXPECT_EQ(line, nullptr);
        EXPECT_STREQ(s->fHttpConnection->fAddress, c.server);
    }

    basetest::TraceCapture trace(5);
    HttpSession* proxied = session("http://joe:s3cr3t@srv.example/data/b");
    proxied->fProxyUrl = "http://10.1.2.3:3128";
    ASSERT_EQ(httpInitSession(proxied), 0);
    EXPECT_STREQ(proxied->fHttpConnection->fAddress, "http://10.1.2.3:3128/srv.example/data/b");
    // A user part of an address is neither sent in a request line nor traced.
    EXPECT_STREQ(proxied->fHttpConnection->fServerUrl, "http://srv.example/data/b");
    ASSERT_EQ(httpBuildSearchRequest(proxied, "q", 1), 0);
    EXPECT_EQ(std::string(proxied->fHttpConnection->fRequest).find("s3cr3t"), std::string::npos);
    EXPECT_EQ(trace.lines.find("s3cr3t"), std::string::npos);
    std::vector<const char*> order = {"CONNECTION START", "Init Code Started Info", "Should use proxy",
                                      "Proxy information", "Init OK OpenCount"};
    size_t at = 0;
    for (const char* step : order) {
        size_t found = trace.lines.find(step, at);
        ASSERT_NE(found, std::string::npos) << step;
        at = found;
    }
}

TEST_F(HttpClient, ResetCountsAndRefusesWhatIsNotThere)
{
    httpOpenCount = 0;
    HttpSession* s = session("http://srv");
    EXPECT_EQ(httpResetSession(nullptr), kHttpNoMemory);
    EXPECT_EQ(httpResetSession(s), kHttpNoConnection);
    EXPECT_EQ(httpOpenCount, 0) << "never below 0";
    ASSERT_EQ(httpInitSession(s), 0);
    EXPECT_EQ(httpOpenCount, 1);
    EXPECT_EQ(httpResetSession(s), 0);
    EXPECT_EQ(httpResetSession(s), kHttpNoConnection);
    EXPECT_EQ(s->fLastError, kHttpNoConnection);
    EXPECT_EQ(httpOpenCount, 0);
    EXPECT_EQ(httpInitSession(nullptr), kHttpNoMemory);
}

TEST_F(HttpClient, ConnectFailuresLeaveNoSocket)
{
    HttpSession* refused =
        session("http://127.0.0.1:" + std::to_string(vqtest::LoopbackEchoServer::closedPort()));
    ASSERT_EQ(httpInitSession(refused), 0);
    basetest::TraceCapture trace(5);
    EXPECT_EQ(httpOpenSession(refused), kHttpConnectFailed);
    EXPECT_EQ(refused->fHttpConnection->fSocket, -1);
    EXPECT_EQ(refused->fOpen, 0);
    EXPECT_NE(trace.lines.find("second try for connecting"), std::string::npos);

    HttpSession* noHost = session("http:///path");
    ASSERT_EQ(httpInitSession(noHost), 0);
    EXPECT_EQ(httpOpenSession(noHost), kHttpHostUnresolved);
    EXPECT_EQ(noHost->fHttpConnection->fSocket, -1);
    EXPECT_EQ(noHost->fHttpConnection->fState, kHttpNotConnected);

    HttpSession* notInit = session("http://127.0.0.1");
    HttpConnection blank{};
    notInit->fHttpConnection = &blank;
    EXPECT_EQ(httpSearch(notInit, "q", 1, collect, nullptr), kHttpNotInitialized);
    notInit->fHttpConnection = nullptr;
}

// A session connects once however often it is opened; its reset closes the socket its open
// made, and leaves one the caller connected itself for the caller to close. An open that
// failed tries again the next time.
TEST_F(HttpClient, ASessionConnectsOnceAndItsResetClosesTheSocketItsOpenMade)
{
    vqtest::LoopbackEchoServer echo;
    HttpSession* s = session("http://127.0.0.1:" + std::to_string(echo.port()));
    ASSERT_EQ(httpInitSession(s), 0);
    EXPECT_EQ(s->fHttpConnection->fState, kHttpNotConnected);
    ASSERT_EQ(httpOpenSession(s), 0);
    const int32_t opened = s->fHttpConnection->fSocket;
    ASSERT_NE(opened, -1);
    EXPECT_EQ(s->fHttpConnection->fState, kHttpConnected);
    EXPECT_EQ(s->fOpen, 1);
    char byte = 'x';
    {
        basetest::TraceCapture trace(5);
        EXPECT_EQ(httpOpenSession(s), 0);
        EXPECT_EQ(s->fHttpConnection->fSocket, opened);
        EXPECT_EQ(trace.lines.find("connected to"), std::string::npos) << "no second connection";
        EXPECT_EQ(winsockSend(static_cast<SOCKET>(opened), &byte, 1, 0), 1);
        ASSERT_EQ(httpResetSession(s), 0);
        EXPECT_NE(trace.lines.find("JQHTTP: Closing Connection, socket " + std::to_string(opened) + "\n"),
                  std::string::npos);
    }
    EXPECT_EQ(s->fOpen, 0);
    EXPECT_LT(winsockSend(static_cast<SOCKET>(opened), &byte, 1, 0), 0) << "the reset closed the socket";

    ASSERT_EQ(httpInitSession(s), 0);
    ASSERT_EQ(httpConnect(s->fHttpConnection), 0);
    const auto own = static_cast<SOCKET>(s->fHttpConnection->fSocket);
    {
        basetest::TraceCapture trace(5);
        ASSERT_EQ(httpResetSession(s), 0);
        EXPECT_EQ(trace.lines.find("Closing Connection"), std::string::npos);
    }
    EXPECT_EQ(winsockSend(own, &byte, 1, 0), 1) << "the caller's own socket stays open";
    EXPECT_EQ(winsockClosesocket(own), 0);

    HttpSession* refused =
        session("http://127.0.0.1:" + std::to_string(vqtest::LoopbackEchoServer::closedPort()));
    ASSERT_EQ(httpInitSession(refused), 0);
    EXPECT_EQ(httpOpenSession(refused), kHttpConnectFailed);
    basetest::TraceCapture trace(5);
    EXPECT_EQ(httpOpenSession(refused), kHttpConnectFailed);
    EXPECT_NE(trace.lines.find("JQHTTP: Unable to connect to remote host"), std::string::npos)
        << "the next open connects again";
    EXPECT_EQ(refused->fLastError, kHttpConnectFailed);
    EXPECT_EQ(refused->fOpen, 0);

    // Closing a connection without a socket.
    HttpConnection none{};
    none.fSocket = -1;
    none.fState = kHttpConnected;
    EXPECT_EQ(httpClose(&none), 0);
    EXPECT_EQ(none.fState, kHttpNotConnected);
    EXPECT_NE(trace.lines.find("JQHTTP: Closing Connection, socket -1\n"), std::string::npos);
}

TEST_F(HttpClient, TheHeaderBlockCarriesItsLinesInOrder)
{
    const std::string banner = std::string("User-Agent: ") + kHttpBanner + "\r\n";
    const std::string plain =
        banner + "Accept: text/html\r\nAccept: application/octet-stream\r\nAccept: */*\r\n\r\n";
    struct Case
    {
        int16_t kind;
        const char* referer;
        const char* agent;
        const char* proxyLine;
        std::string block;
    } cases[] = {
        {0, nullptr, nullptr, nullptr, plain},
        {3, nullptr, nullptr, nullptr, plain},
        {-1, nullptr, nullptr, nullptr, plain},
        {1, "R", "UA", nullptr,
         "User-Agent: UA\r\nReferer: R\r\nAccept: text/html\r\nAccept: application/x-jqsearch\r\n"
         "Accept: application/octet-stream\r\nAccept: */*\r\n\r\n"},
        {2, "", nullptr, nullptr,
         banner + "Referer: \r\nAccept: text/html\r\nAccept: application/x-jqdocument\r\n"
                  "Accept: application/octet-stream\r\nAccept: */*\r\n\r\n"},
        {0, nullptr, "UA", "Proxy-Authorization: Basic dTpw",
         "User-Agent: UA\r\nAccept: text/html\r\nAccept: application/octet-stream\r\nAccept: */*\r\n"
         "Proxy-Authorization: Basic dTpw\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        HttpSession* s = session("http://srv");
        s->fProxyUrl = "http://10.0.0.9:8080";
        ASSERT_EQ(httpInitSession(s), 0);
        if (c.proxyLine)
            s->fHttpConnection->fProxyAuthorization = dupString(c.proxyLine, __FILE__, __LINE__);
        char* block = nullptr;
        ASSERT_EQ(httpBuildHeaders(s->fHttpConnection, &block, c.kind, c.referer, c.agent), 0);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(block), c.block);
        memFree(block);
    }
}

TEST_F(HttpClient, SearchSendsItsRequestAndStreamsTheBody)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "hello", "Server: t\r\n")});
    HttpSession* s = session(server.url());
    s->fUserName = "reader";
    s->fPassword = "s3cret";
    ASSERT_EQ(httpInitSession(s), 0);
    basetest::TraceCapture trace(5);
    std::string body;
    EXPECT_EQ(httpSearch(s, "a b", 3, collect, &body), 0);
    EXPECT_EQ(body, "hello");
    EXPECT_EQ(s->fOpen, 0);
    EXPECT_EQ(s->fHttpConnection->fSocket, -1);
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.rfind("GET /cgi/base?search&3&a%20b HTTP/1.0\r\n", 0), 0u);
    // Plain http carries no account: the TLS tests show it sent over https.
    EXPECT_EQ(request.find("Authorization"), std::string::npos);
    EXPECT_NE(trace.lines.find("Document size is 5"), std::string::npos);
    // The credentials go on the wire only.
    EXPECT_EQ(trace.lines.find("cmVhZGVyOnMzY3JldA"), std::string::npos);
    EXPECT_EQ(trace.lines.find("s3cret"), std::string::npos);
}

TEST_F(HttpClient, RepliesAreJudgedByTheirStatusAndShape)
{
    const std::string longHeader = "X-Pad: " + std::string(kHttpMaxHeader, 'x') + "\r\n";
    struct Case
    {
        std::string reply;
        int32_t code;
        std::string body;
    } cases[] = {
        {LoopbackHttpServer::reply(200, ""), 0, ""},
        {"HTTP/1.0 200 OK\n\nbody\nmore", 0, "body\nmore"},
        {"plain document\n\nthe text", 0, "the text"},
        {"http/1.0 404 x\r\n\r\nlower-case token is no status", 0, "lower-case token is no status"},
        {LoopbackHttpServer::reply(200, "12345", "Content-Length: 5\r\n"), 0, "12345"},
        {LoopbackHttpServer::reply(302, "moved"), kHttpRedirection, ""},
        {LoopbackHttpServer::reply(404, "no"), kHttpClientError, ""},
        {LoopbackHttpServer::reply(401, "no"), kHttpClientError, ""},
        {LoopbackHttpServer::reply(500, "no"), kHttpServerError, ""},
        {LoopbackHttpServer::reply(503, "no"), kHttpServerError, ""},
        {LoopbackHttpServer::reply(100, "no"), kHttpBadStatus, ""},
        {LoopbackHttpServer::reply(600, "no"), kHttpBadStatus, ""},
        {"HTTP/1.0 -3 x\r\n\r\n", kHttpBadStatus, ""},
        {"", kHttpClosedWithoutData, ""},
        // Cut short, malformed or oversized: refused.
        {LoopbackHttpServer::reply(200, "123", "Content-Length: 5\r\n"), kHttpReadFailed, "123"},
        {LoopbackHttpServer::reply(200, "1234567", "Content-Length: 5\r\n"), kHttpReadFailed, "1234567"},
        {LoopbackHttpServer::reply(200, "12", "Content-Length: 1x\r\n"), kHttpReadFailed, ""},
        {LoopbackHttpServer::reply(200, "12", "Content-Length: 99999999999999999999999\r\n"), kHttpReadFailed,
         ""},
        {LoopbackHttpServer::reply(200, "12", "Content-Length: 2\r\nContent-Length: 3\r\n"), kHttpReadFailed,
         ""},
        {"HTTP/1.0 200 OK\r\nServer: x\r\n", kHttpReadFailed, ""},
        {"HTTP/1.0 200 OK", kHttpReadFailed, ""},
        {LoopbackHttpServer::reply(200, "b", longHeader), kHttpReadFailed, ""},
        {"HTTP/1.0 200 " + std::string(100000, 'y'), kHttpReadFailed, ""},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server({c.reply});
        std::string body;
        EXPECT_EQ(search(server, &body), c.code) << c.reply.substr(0, 60);
        EXPECT_EQ(body, c.body) << c.reply.substr(0, 60);
    }
}

TEST_F(HttpClient, ChallengeOfA401IsKeptToItsSize)
{
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(401, "", "www-AUTHENTICATE: " + std::string(80, 'r') + "\r\n"),
         LoopbackHttpServer::reply(401, "")});
    HttpSession* s = session(server.url());
    ASSERT_EQ(httpInitSession(s), 0);
    std::string body;
    EXPECT_EQ(httpSearch(s, "q", 1, collect, &body), kHttpClientError);
    EXPECT_EQ(std::string(s->fHttpConnection->fChallenge), std::string(51, 'r'));
    EXPECT_EQ(httpSearch(s, "q", 1, collect, &body), kHttpClientError);
    EXPECT_EQ(std::string(s->fHttpConnection->fChallenge), std::string(51, 'r')) << "kept without a new one";
    EXPECT_EQ(server.requests().size(), 2u) << "a 401 is not retried";
}

TEST_F(HttpClient, ConversionThatStopsEndsTheExchange)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "body")});
    HttpSession* s = session(server.url());
    ASSERT_EQ(httpInitSession(s), 0);
    ASSERT_EQ(httpOpenSession(s), 0);
    ASSERT_EQ(httpBuildSearchRequest(s, "q", 1), 0);
    int calls = 0;
    auto stop = [](const char*, int32_t, void* context) -> int32_t {
        return ++*static_cast<int*>(context), 7;
    };
    basetest::TraceCapture trace(5);
    EXPECT_EQ(httpExchange(s->fHttpConnection, stop, &calls), kHttpConvertFailed);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(trace.lines.find("Error in userConvert 7"), std::string::npos);
    EXPECT_NE(s->fHttpConnection->fSocket, -1) << "left open for the caller to close";
    httpClose(s->fHttpConnection);
    s->fOpen = 0;

    HttpConnection none{};
    none.fSocket = -1;
    EXPECT_EQ(httpExchange(&none, collect, nullptr), kHttpNoRequest);
    EXPECT_EQ(httpDefaultConvert("x", 1, nullptr), -1);
}

// One exchange on a connection the caller opened: the body reaches the conversion as it
// comes and the socket stays open for the caller; a refused status closes it.
TEST_F(HttpClient, AnExchangeLeavesItsSocketOpenOnSuccessAndClosesItOnARefusal)
{
    struct Piece
    {
        std::vector<std::string> pieces;
        int32_t failOnCall = 0; // 0: never
    };
    auto record = [](const char* bytes, int32_t length, void* context) -> int32_t {
        auto* p = static_cast<Piece*>(context);
        p->pieces.emplace_back(bytes, static_cast<size_t>(length));
        return static_cast<int32_t>(p->pieces.size()) == p->failOnCall ? 7 : 0;
    };
    struct Case
    {
        std::string reply;
        int32_t failOnCall;
        int32_t code;
        std::vector<std::string> pieces; // null: not checked beyond their number
        std::vector<std::string> traces;
        bool open;
    };
    const std::string longBody(5000, 'b');
    const Case cases[] = {
        {LoopbackHttpServer::reply(200, "hello", "Server: t\r\n"),
         0,
         0,
         {"hello"},
         {"JQHTTP: OK Parsing first response of server, len is 5\n", "JQHTTP: Document size is 5\n"},
         true},
        {LoopbackHttpServer::reply(200, ""),
         0,
         0,
         {""},
         {"JQHTTP: OK Parsing first response of server, len is 0\n", "JQHTTP: Document size is 0\n"},
         true},
        {LoopbackHttpServer::reply(302, "moved"), 0, kHttpRedirection, {}, {}, false},
        {LoopbackHttpServer::reply(407, ""),
         0,
         kHttpProxyAuthentication,
         {},
         {"JQHTTP: close socket %d Access Authorization Failure on Proxy\n"},
         false},
        {LoopbackHttpServer::reply(404, "no"),
         0,
         kHttpClientError,
         {},
         {"JQHTTP: using %a HTTP server replies:\nHTTP/1.0 404 Reply\n\n\n"},
         false},
        {LoopbackHttpServer::reply(503, "no"),
         0,
         kHttpServerError,
         {},
         {"JQHTTP: using %a HTTP server replies:\nHTTP/1.0 503 Reply"},
         false},
        // The conversion stops on a later piece: the copy fails and the socket is closed.
        {LoopbackHttpServer::reply(200, longBody),
         2,
         kHttpConvertFailed,
         {},
         {"JQHTTP: Error in userConvert 7\n", "JQHTTP: Copy error\n", "JQHTTP: Closing Connection\n"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 40));
        LoopbackHttpServer server({c.reply});
        HttpSession* s = session(server.url());
        ASSERT_EQ(httpInitSession(s), 0);
        ASSERT_EQ(httpOpenSession(s), 0);
        ASSERT_EQ(httpBuildSearchRequest(s, "q", 1), 0);
        HttpConnection* connection = s->fHttpConnection;
        const int32_t socket = connection->fSocket;
        Piece got;
        got.failOnCall = c.failOnCall;
        basetest::TraceCapture trace(5);
        EXPECT_EQ(httpExchange(connection, record, &got), c.code);
        if (c.failOnCall) {
            EXPECT_EQ(static_cast<int32_t>(got.pieces.size()), c.failOnCall);
        } else {
            EXPECT_EQ(got.pieces, c.pieces);
        }
        for (std::string line : c.traces) {
            if (size_t at = line.find("%d"); at != std::string::npos)
                line.replace(at, 2, std::to_string(socket));
            if (size_t at = line.find("%a"); at != std::string::npos)
                line.replace(at, 2, server.url());
            EXPECT_NE(trace.lines.find(line), std::string::npos) << line << trace.lines;
        }
        if (c.open) {
            EXPECT_EQ(connection->fSocket, socket);
            EXPECT_EQ(connection->fState, kHttpConnected);
            httpClose(connection);
        } else {
            EXPECT_EQ(connection->fSocket, -1);
            EXPECT_EQ(connection->fState, kHttpClosedOnFailure);
        }
        s->fOpen = 0;
    }

    // An empty request is no request: nothing is sent or traced.
    HttpSession* s = session("http://127.0.0.1:9");
    ASSERT_EQ(httpInitSession(s), 0);
    s->fHttpConnection->fRequest = dupString("", __FILE__, __LINE__);
    basetest::TraceCapture trace(5);
    EXPECT_EQ(httpExchange(s->fHttpConnection, collect, nullptr), kHttpNoRequest);
    EXPECT_EQ(trace.lines, "");
}

// While the exchange waits for the host, the wait hook dispatches what comes; the Pause key
// cancels the wait, and the exchange ends as a failed wait, long before the time-out.
TEST_F(HttpClient, ThePauseKeyCancelsTheWaitForTheHost)
{
    httpCleanup();
    ASSERT_EQ(httpStartup(), 0);
    uint16_t port = 0;
    const int silent = vqtest::listenOnLoopback(&port); // takes the connection, answers nothing
    HttpSession* s = session("http://127.0.0.1:" + std::to_string(port));
    ASSERT_EQ(httpInitSession(s), 0);
    ASSERT_EQ(httpOpenSession(s), 0);
    ASSERT_EQ(httpBuildSearchRequest(s, "q", 1), 0);
    // The reader's key goes to the window that has the focus.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "VqHttpWaitTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "VqHttpWaitTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetFocus(window);
    vqtest::runUntilIdle();
    httpCancelled = 0;
    vqtest::keyDown(VK_PAUSE);
    {
        basetest::TraceCapture trace(5);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(httpExchange(s->fHttpConnection, collect, nullptr), kHttpReadFailed);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kHttpWaitSeconds / 2));
        EXPECT_NE(trace.lines.find("JQHTTP: Unexpected select error on"), std::string::npos) << trace.lines;
    }
    EXPECT_EQ(httpCancelled, 1);
    EXPECT_EQ(s->fHttpConnection->fSocket, -1);
    vqtest::resetInput();
    DestroyWindow(window);
    UnregisterClassA("VqHttpWaitTest", nullptr);
    ::close(silent);
    httpCleanup();
    ASSERT_EQ(httpStartupEx(nullptr), 0);
}

int32_t gAttempts[8];
int32_t gCalls = 0;
const char* gGive = "u:p";

int32_t countedProxyAnswer(int32_t code, char* buffer, int32_t attempt)
{
    EXPECT_EQ(code, kHttpProxyAuthentication);
    if (gCalls < 8)
        gAttempts[gCalls] = attempt;
    ++gCalls;
    if (!gGive)
        return 0;
    std::strcpy(buffer, gGive);
    return 1;
}

TEST_F(HttpClient, ProxyAskingForCredentialsGetsTheRequestAgain)
{
    const std::string demand = LoopbackHttpServer::reply(407, "");
    LoopbackHttpServer proxy(
        {demand, demand, LoopbackHttpServer::reply(200, "found"), LoopbackHttpServer::reply(200, "doc")});
    HttpSession* s = session("http://srv.example");
    std::string proxyUrl = proxy.url();
    s->fProxyUrl = proxyUrl.c_str();
    ASSERT_EQ(httpInitSession(s), 0);

    gCalls = 0;
    gGive = "u:p";
    httpProxyAuthCallback = countedProxyAnswer;
    basetest::TraceCapture trace(5);
    std::string body;
    EXPECT_EQ(httpSearch(s, "q", 2, collect, &body), 0);
    EXPECT_EQ(body, "found");
    ASSERT_EQ(gCalls, 2);
    EXPECT_EQ(gAttempts[0], 0);
    EXPECT_EQ(gAttempts[1], 1);
    EXPECT_EQ(httpSearchAuthAttempts, 0);
    std::vector<std::string> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rfind("GET http://srv.example/cgi/base?search&2&q HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[2].find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos);
    EXPECT_NE(trace.lines.find("Proxy Authentication required.\nJQHTTP: Got Proxy Authentication retrying."),
              std::string::npos);
    EXPECT_EQ(trace.lines.find("dTpw"), std::string::npos);

    // Later requests of the session carry the line from the start.
    EXPECT_EQ(httpGetDocument(s, 4, nullptr, collect, &body), 0);
    EXPECT_NE(proxy.requests()[3].find("Proxy-Authorization: Basic dTpw"), std::string::npos);
    EXPECT_EQ(gCalls, 2);
    // A new session starts without it.
    ASSERT_EQ(httpResetSession(s), 0);
    ASSERT_EQ(httpInitSession(s), 0);
    EXPECT_EQ(s->fHttpConnection->fProxyAuthorization, nullptr);
}

TEST_F(HttpClient, DeclinedOrMissingCredentialsEndWith1018)
{
    struct Case
    {
        HttpProxyAuthCallback callback;
        const char* give;
        int32_t calls;
    } cases[] = {
        {nullptr, nullptr, 0},
        {countedProxyAnswer, nullptr, 1},
        {countedProxyAnswer, "", 1},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer proxy({LoopbackHttpServer::reply(407, "")});
        HttpSession* s = session("http://srv");
        std::string proxyUrl = proxy.url();
        fTexts.push_back(proxyUrl);
        s->fProxyUrl = fTexts.back().c_str();
        ASSERT_EQ(httpInitSession(s), 0);
        httpProxyAuthCallback = c.callback;
        gGive = c.give;
        gCalls = 0;
        std::string body;
        EXPECT_EQ(httpSearch(s, "q", 1, collect, &body), kHttpProxyAuthentication);
        EXPECT_EQ(gCalls, c.calls);
        EXPECT_EQ(proxy.requests().size(), 1u);
        EXPECT_EQ(httpSearchAuthAttempts, 0);
    }
    // Without a proxy nobody is asked: a server answering 407 gets no proxy credentials.
    httpProxyAuthCallback = countedProxyAnswer;
    gGive = "u:p";
    gCalls = 0;
    HttpSession* direct = session("http://srv");
    ASSERT_EQ(httpInitSession(direct), 0);
    EXPECT_EQ(httpAskProxyAuth(direct, 0), kHttpProxyAuthentication);
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(direct->fHttpConnection->fProxyAuthorization, nullptr);

    // Too long for the encoding buffer: declined, not cut.
    std::string longText(kHttpMaxCredentials + 1, 'c');
    HttpSession* s = session("http://srv");
    s->fProxyUrl = "http://127.0.0.1:9";
    ASSERT_EQ(httpInitSession(s), 0);
    gGive = longText.c_str();
    EXPECT_EQ(httpAskProxyAuth(s, 0), kHttpProxyAuthentication);
    EXPECT_EQ(s->fHttpConnection->fProxyAuthorization, nullptr);
    longText.resize(kHttpMaxCredentials);
    EXPECT_EQ(httpAskProxyAuth(s, 0), 0);
    EXPECT_EQ(std::strlen(s->fHttpConnection->fProxyAuthorization), 27u + 496u);
}

// The server connection's own demand: the line is replaced when credentials come, and left
// as it was, with nothing traced, when none do.
TEST_F(HttpClient, AskingForProxyCredentialsReplacesTheLineOrLeavesIt)
{
    HttpSession* s = session("http://srv");
    s->fProxyUrl = "http://127.0.0.1:9";
    ASSERT_EQ(httpInitSession(s), 0);
    httpProxyAuthCallback = countedProxyAnswer;
    gCalls = 0;
    gGive = "u:p";
    EXPECT_EQ(httpAskProxyAuth(s, 0), 0);
    EXPECT_STREQ(s->fHttpConnection->fProxyAuthorization, "Proxy-Authorization: Basic dTpw");
    gGive = "v:q";
    EXPECT_EQ(httpAskProxyAuth(s, 3), 0);
    EXPECT_STREQ(s->fHttpConnection->fProxyAuthorization, "Proxy-Authorization: Basic djpx");
    ASSERT_EQ(gCalls, 2);
    EXPECT_EQ(gAttempts[1], 3) << "the caller's attempt number is passed on";

    basetest::TraceCapture trace(5);
    gGive = nullptr;
    EXPECT_EQ(httpAskProxyAuth(s, 0), kHttpProxyAuthentication);
    httpProxyAuthCallback = nullptr;
    EXPECT_EQ(httpAskProxyAuth(s, 0), kHttpProxyAuthentication);
    EXPECT_EQ(gCalls, 3);
    EXPECT_STREQ(s->fHttpConnection->fProxyAuthorization, "Proxy-Authorization: Basic djpx");
    EXPECT_EQ(trace.lines, "");
}

// Credentials given at the first demand and declined at the second: the search counter
// keeps its retry, so the next demand of a search says so; documents count apart.
int32_t gScript[4];
int32_t gScriptAttempts[4];
int32_t gScriptCalls = 0;

int32_t scriptedProxyAnswer(int32_t, char* buffer, int32_t attempt)
{
    const int32_t call = gScriptCalls++;
    if (call >= 4)
        return 0;
    gScriptAttempts[call] = attempt;
    if (!gScript[call])
        return 0;
    std::strcpy(buffer, "u:p");
    return 1;
}

TEST_F(HttpClient, ADeclineAfterARetryKeepsTheCountForTheNextDemandOfItsKind)
{
    const std::string demand = LoopbackHttpServer::reply(407, "");
    LoopbackHttpServer proxy({demand, demand, demand, demand});
    HttpSession* s = session("http://srv.example");
    std::string proxyUrl = proxy.url();
    s->fProxyUrl = proxyUrl.c_str();
    ASSERT_EQ(httpInitSession(s), 0);
    httpProxyAuthCallback = scriptedProxyAnswer;
    gScriptCalls = 0;
    gScript[0] = 1; // the first search demand is answered
    gScript[1] = 0; // the second declined
    gScript[2] = 0; // the next search's demand
    gScript[3] = 0; // the document's demand
    std::string body;
    EXPECT_EQ(httpSearch(s, "q", 1, collect, &body), kHttpProxyAuthentication);
    EXPECT_EQ(httpSearchAuthAttempts, 1);
    EXPECT_EQ(httpSearch(s, "q", 1, collect, &body), kHttpProxyAuthentication);
    EXPECT_EQ(httpGetDocument(s, 4, nullptr, collect, &body), kHttpProxyAuthentication);
    ASSERT_EQ(gScriptCalls, 4);
    EXPECT_EQ(gScriptAttempts[0], 0);
    EXPECT_EQ(gScriptAttempts[1], 1);
    EXPECT_EQ(gScriptAttempts[2], 1) << "the search's count was kept";
    EXPECT_EQ(gScriptAttempts[3], 0) << "documents have their own";
    EXPECT_EQ(httpSearchAuthAttempts, 1);
    EXPECT_EQ(httpDocumentAuthAttempts, 0);
}

TEST_F(HttpClient, FailedRequestsTraceWhatTheServerRefused)
{
    // The status the server answers, the code it gives and the trace it leaves.
    const std::tuple<int, int32_t, const char*> cases[] = {
        {404, kHttpClientError, "JQHTTP: Authentication failed : NOT SUPPORTED.\n"},
        {500, kHttpServerError, "JQHTTP: Error 1014.\n"},
    };
    for (const auto& [status, code, traced] : cases) {
        LoopbackHttpServer server({LoopbackHttpServer::reply(status, "no")});
        basetest::TraceCapture trace(5);
        std::string body;
        EXPECT_EQ(search(server, &body), code) << status;
        EXPECT_NE(trace.lines.find(traced), std::string::npos) << status;
        EXPECT_EQ(server.requests().size(), 1u) << "no retry";
    }
}

TEST_F(HttpClient, DocumentBaseReachesTheClientThroughItsTable)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "<doc>7</doc>")});
    httpInstallDocumentCalls();
    std::string url = server.url();
    JqHttpConnection c{};
    c.server = url.data();
    char script[] = "bases/b1";
    c.script = script;
    ASSERT_EQ(JqHttpInit(&c), 0);
    std::string body;
    EXPECT_EQ(JqHttpDocument(&c, 7, collect, &body), 0);
    EXPECT_EQ(body, "<doc>7</doc>");
    EXPECT_EQ(server.requests()[0].rfind("GET /bases/b1?docu&7 HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(JqHttpReset(&c), 0);
    EXPECT_EQ(c.session, nullptr);
    JqHttpInstall(nullptr);
}

} // namespace
