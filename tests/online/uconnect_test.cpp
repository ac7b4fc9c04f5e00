// Server connections and exchanges against servers the test starts on 127.0.0.1: replies
// into a buffer and into a file, the message block and its box, the one network box of
// every failure, and a proxy asking for credentials.
#include "online/uconnect.h"

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "framework/application/fappli.h"
#include "online_support.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"
#include "support/http_server.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

using onlinetest::answerProxy;
using onlinetest::gAnswers;
using onlinetest::kNetworkBox;
using onlinetest::ProxyAnswers;

class ServerConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(httpStartupEx(nullptr), 0);
        httpProxyAuthCallback = answerProxy;
        gAnswers = &answers;
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        httpProxyAuthCallback = nullptr;
        gAnswers = nullptr;
        httpCleanup();
    }

    std::vector<std::string> boxes() const { return onlinetest::shownBoxes(); }

    ProxyAnswers answers;
};

TEST_F(ServerConnection, RepliesGoIntoABufferOrAFile)
{
    // Over https, where the account's credentials may travel.
    onlinetest::Certificates certificates;
    ASSERT_TRUE(certificates.ok);
    netSetExtraCaFile(certificates.authority().c_str());
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(200, "premier"), LoopbackHttpServer::reply(200, "second")},
        certificates.identity("host"));
    AServerConnection connection(server.url().c_str(), "lecteur", "", "Agent Win32 ", "ACCESS");
    ASSERT_TRUE(connection.open(nullptr, nullptr, nullptr));
    connection.setRequestPath("/cgi/compte");
    ASSERT_TRUE(connection.connect());
    char buffer[64] = "avant:";
    EXPECT_TRUE(connection.requestToBuffer(buffer, "id=", "a b", "&x=1", sizeof buffer));
    EXPECT_STREQ(buffer, "avant:premier") << "the body is appended";

    vqtest::TempDir dir;
    const std::string path = dir.file("reply.txt");
    {
        AFile file(AFileSpec(APath(path.c_str()), 1, nullptr, 0), "w+");
        ASSERT_TRUE(connection.connect());
        EXPECT_TRUE(connection.requestToStream(file.file(), "q=", "", ""));
    }
    EXPECT_EQ(vqtest::TempDir::read(path), "second");
    EXPECT_TRUE(connection.disconnect());
    EXPECT_TRUE(connection.close());
    EXPECT_EQ(connection.fSession, nullptr);

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("GET /cgi/compte?id=a%20b&x=1 HTTP/1.0\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("\r\nUser-Agent: Agent Win32 \r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("\r\nReferer: ACCESS\r\n"), std::string::npos);
    // A user without a password is sent as "lecteur:".
    EXPECT_NE(requests[0].find("\r\nAuthorization: Basic bGVjdGV1cjo=\r\n"), std::string::npos);
    EXPECT_TRUE(boxes().empty());
    netSetExtraCaFile(nullptr);
}

// A stream that takes one byte less than it is given.
int32_t takeOneByteLess(JQF_File*, const void*, int32_t n)
{
    return n > 0 ? n - 1 : 0;
}

// A piece of the body goes into the buffer up to a zero byte in it; a stream that takes
// fewer bytes than it was given ends the request with the network box.
TEST_F(ServerConnection, ABufferKeepsAPieceUpToItsZeroByteAndAShortWriteFailsTheRequest)
{
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(200, std::string("ab\0cd", 5)), LoopbackHttpServer::reply(200, "texte")});
    AServerConnection connection(server.url().c_str(), "", "", "", "ACCESS");
    ASSERT_TRUE(connection.open(nullptr, nullptr, nullptr));
    connection.setRequestPath("/p");
    ASSERT_TRUE(connection.connect());
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    buffer[0] = 0;
    EXPECT_TRUE(connection.requestToBuffer(buffer, "", "", "", sizeof buffer));
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(buffer[3], '#') << "nothing of the piece past its zero byte";
    EXPECT_TRUE(boxes().empty());

    vqtest::TempDir dir;
    AFile file(AFileSpec(APath(dir.file("reply.txt").c_str()), 1, nullptr, 0), "w+");
    const JQF_FileOps* own = file.file()->fOps;
    JQF_FileOps shortWrites = *own;
    shortWrites.write = takeOneByteLess;
    file.file()->fOps = &shortWrites;
    ASSERT_TRUE(connection.connect());
    EXPECT_FALSE(connection.requestToStream(file.file(), "", "", ""));
    file.file()->fOps = own;
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: " + kNetworkBox});
    EXPECT_EQ(connection.fSession->fHttpConnection->fSocket, -1) << "the socket is closed";
    EXPECT_TRUE(connection.disconnect());
    EXPECT_TRUE(connection.close());
}

TEST_F(ServerConnection, OpenPreparesTheSessionFromItsTexts)
{
    struct Case
    {
        const char* user;
        const char* password;
        const char* proxy;
        const char* authorization;
        const char* referer;
        const char* wantProxy;
        const char* wantUser;
        const char* wantCredentials;
        const char* wantReferer;
    } cases[] = {
        {"", "mdp", "proxy.example:3128", nullptr, nullptr, "http://proxy.example:3128", nullptr, nullptr,
         "ACCESS"},
        {"u", "", "HtTp://proxy:8080", nullptr, "", "HtTp://proxy:8080", "u", nullptr, "ACCESS"},
        {"u", "p", "", "QWxhZGRpbg==", "SEARCH", nullptr, nullptr, "QWxhZGRpbg==", "SEARCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantReferer);
        AServerConnection connection("http://srv.example", c.user, c.password, "", "ACCESS");
        ASSERT_TRUE(connection.open(c.proxy, c.authorization, c.referer));
        HttpSession* s = connection.fSession;
        EXPECT_STREQ(s->fServerUrl, "http://srv.example");
        EXPECT_EQ(s->fUserAgent, nullptr);
        auto same = [](const char* got, const char* want) {
            return want ? got && std::strcmp(got, want) == 0 : got == nullptr;
        };
        EXPECT_TRUE(same(s->fProxyUrl, c.wantProxy)) << (s->fProxyUrl ? s->fProxyUrl : "(none)");
        EXPECT_TRUE(same(s->fUserName, c.wantUser));
        EXPECT_TRUE(same(s->fCredentials, c.wantCredentials));
        EXPECT_TRUE(same(s->fReferer, c.wantReferer));
        EXPECT_EQ(connection.fOpen, 1);
        EXPECT_TRUE(connection.close());
        EXPECT_EQ(connection.fOpen, 0);
    }

    // An empty server shows the box and contacts nobody; disconnect and close still work.
    AServerConnection empty("", "", "", "", "");
    EXPECT_FALSE(empty.open(nullptr, nullptr, nullptr));
    EXPECT_TRUE(empty.disconnect());
    EXPECT_TRUE(empty.close());
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: " + kNetworkBox});

    AServerConnection never("http://srv", "", "", "", "");
    EXPECT_TRUE(never.close());
    EXPECT_FALSE(never.fetch("/p", "", nullptr, 0));
    EXPECT_FALSE(never.fetchToStream("/p", "", nullptr));
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ServerConnection, AnExchangeReadsTheMessageBlockAndShowsItsMessage)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(
        200, "<MSG>\n3\nresultat\n1\nVotre compte \nest ouvert.\n</msg>\nignored\n")});
    AServerConnection connection(server.url().c_str(), "", "", "", "ACCESS");
    AServerExchange exchange(&connection, "", "/cgi/compte", "p_login=", "nom", "");
    vqtest::answerNextMessageBox(IDOK);
    EXPECT_EQ(exchange.perform(), 1);
    EXPECT_EQ(exchange.fStatus, 3);
    EXPECT_STREQ(exchange.getResultText().text(), "resultat");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: Votre compte est ouvert."});
    EXPECT_EQ(connection.fSession, nullptr) << "the exchange closes its connection";
    EXPECT_EQ(server.requests().size(), 1u);

    // A reply longer than the buffer keeps its first 2047 bytes and the terminating zero.
    server.rescript({LoopbackHttpServer::reply(200, std::string(5000, 'x'))});
    AServerExchange longer(&connection, "", "/cgi/compte", "", "", "");
    EXPECT_EQ(longer.perform(), 0) << "not a message block";
    EXPECT_EQ(std::strlen(longer.fBuffer), 2047u);

    // A smaller capacity is kept too, and nothing past it is written.
    char guarded[32];
    std::memset(guarded, '#', sizeof guarded);
    guarded[0] = 0;
    ASSERT_TRUE(connection.open(nullptr, nullptr, nullptr));
    connection.setRequestPath("/p");
    ASSERT_TRUE(connection.connect());
    EXPECT_TRUE(connection.requestToBuffer(guarded, "", "", "", 16));
    EXPECT_EQ(std::string(guarded), std::string(15, 'x'));
    EXPECT_EQ(guarded[16], '#');
    connection.disconnect();
    connection.close();
}

TEST_F(ServerConnection, TheMessageBlockHandler)
{
    struct Case
    {
        const char* reply;
        int16_t handled;
        int16_t status;
        const char* result;
        int16_t show;
        const char* message;
    } cases[] = {
        {"", 0, 0, "", 0, ""},
        {"<msg>", 0, 0, "", 0, ""},
        {"<msg>\n</msg>\n", 1, 0, "", 0, ""},
        {"<Msg>\n70000x\nr\n0\n</MSG>", 1, 4464, "r", 0, ""},
        {"<msg>\r\n1\r\n</msg>\r\n", 0, 0, "", 0, ""},
        {"\n<msg>\n1\n</msg>\n", 0, 0, "", 0, ""},
        {"<msg>\n1\nr\n1\n", 0, 0, "", 0, ""},
        {"<msg>\nabc\nr\n1\nun\ndeux\n</msg>\n", 1, 0, "r", 1, "undeux"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        AServerExchange exchange(nullptr, "", "", "", "", "");
        std::strcpy(exchange.fBuffer, c.reply);
        EXPECT_EQ(exchange.handleReply(), c.handled);
        EXPECT_EQ(exchange.fStatus, c.status);
        EXPECT_STREQ(exchange.fResultText.text(), c.result);
        EXPECT_EQ(exchange.fShowMessage, c.show);
        EXPECT_STREQ(exchange.fMessage.text(), c.message);
    }
}

// A connection that reads by address and answers the test's reply, counting its calls.
class ScriptedConnection : public AServerConnection
{
public:
    ScriptedConnection(const char* server, std::string reply)
        : AServerConnection(server, "", "", "", ""), fReply(std::move(reply))
    {
    }
    int16_t fetchesByUrl() override { return 1; }
    int16_t connect() override { return ++fConnects, 1; }
    int16_t disconnect() override { return ++fDisconnects, 1; }
    int16_t fetch(const char*, const char*, char* buffer, int32_t size) override
    {
        std::strncpy(buffer, fReply.c_str(), static_cast<size_t>(size - 1));
        return 1;
    }
    std::string fReply;
    int fConnects = 0;
    int fDisconnects = 0;
};

// The "Attention" box follows the block's show flag unless the exchange is quiet, whatever
// the block says; the connection is closed on every path, a failed open included.
TEST_F(ServerConnection, TheExchangesBoxFollowsTheShowFlagAndTheConnectionAlwaysCloses)
{
    struct Case
    {
        const char* reply;
        int16_t quiet;
        int16_t result;
        std::vector<std::string> boxes;
    } cases[] = {
        {"<msg>\n</msg>\n", 0, 1, {}},
        {"<msg>\n0\nr\n1\n</msg>\n", 0, 1, {"Attention: "}},
        {"<msg>\n0\nr\n1\nun\ndeux\n</msg>\n", 0, 1, {"Attention: undeux"}},
        {"<msg>\n0\nr\n1\nun\n</msg>\n", 1, 1, {}},
        {"", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        vqtest::resetDisplayRecords();
        ScriptedConnection connection("http://srv.example", c.reply);
        AServerExchange exchange(&connection, "", "/cgi/compte", "", "", "");
        exchange.fQuiet = c.quiet;
        EXPECT_EQ(exchange.perform(), c.result);
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_EQ(connection.fConnects, 1);
        EXPECT_EQ(connection.fDisconnects, 1);
        EXPECT_EQ(connection.fSession, nullptr);
    }

    // An open that fails: no connect and no read, and the connection is still closed.
    vqtest::resetDisplayRecords();
    ScriptedConnection nowhere("", "<msg>\n0\nr\n1\nlu\n</msg>\n");
    AServerExchange exchange(&nowhere, "", "/cgi/compte", "", "", "");
    basetest::ErrorStreamCapture errors;
    EXPECT_EQ(exchange.perform(), 0);
    EXPECT_EQ(nowhere.fConnects, 0);
    EXPECT_EQ(nowhere.fDisconnects, 1);
    EXPECT_EQ(nowhere.fSession, nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: " + kNetworkBox}) << "the connection's box alone";
    EXPECT_EQ(errors.stream.text.find("fConnection->"), std::string::npos) << "no trace without the log";
}

// While the application logs, the exchange traces what its open and its connect answered:
// both when they succeed, only the open's 0 when it fails.
TEST_F(ServerConnection, WhileTheApplicationLogsTheExchangeTracesItsOpenAndConnect)
{
    vqtest::IsolatedHome home;
    AApp app;
    ASSERT_TRUE(app.openLog("uconnect.log"));
    struct Case
    {
        const char* server;
        int16_t result;
        const char* trace;
    } cases[] = {
        {"http://srv.example", 1, "fConnection->open() returns 1\nfConnection->connect() returns 1\n"},
        {"", 0, "fConnection->open() returns 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        vqtest::resetDisplayRecords();
        ScriptedConnection connection(c.server, "<msg>\n</msg>\n");
        AServerExchange exchange(&connection, "", "/cgi/compte", "", "", "");
        basetest::ErrorStreamCapture errors;
        EXPECT_EQ(exchange.perform(), c.result);
        EXPECT_EQ(errors.stream.text, c.trace);
        EXPECT_EQ(connection.fDisconnects, 1) << "closed on every path";
    }
}

TEST_F(ServerConnection, EveryFailureGivesTheOneNetworkBoxAndNoSecretInTheTrace)
{
    std::string closedUrl;
    {
        LoopbackHttpServer gone({LoopbackHttpServer::reply(200, "")});
        closedUrl = gone.url();
    }
    LoopbackHttpServer notFound({LoopbackHttpServer::reply(404, "absent")});
    LoopbackHttpServer failing({LoopbackHttpServer::reply(500, "panne")});
    LoopbackHttpServer empty({"HTTP/1.0 200 OK\r\n\r\n"});
    LoopbackHttpServer proxyDemand({LoopbackHttpServer::reply(407, "")});
    struct Case
    {
        std::string url;
        size_t boxes; // an empty reply is no network failure: perform fails without a box
    } cases[] = {
        {closedUrl, 1}, {notFound.url(), 1}, {failing.url(), 1}, {empty.url(), 0}, {proxyDemand.url(), 1}};

    basetest::TraceCapture trace(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        vqtest::resetDisplayRecords();
        AServerConnection connection(c.url.c_str(), "lecteur", "m0tdepasse", "", "ACCESS");
        AServerExchange exchange(&connection, "", "/cgi/compte", "p_password=", "s3cret", "");
        EXPECT_EQ(exchange.perform(), 0);
        EXPECT_EQ(boxes(), std::vector<std::string>(c.boxes, "Attention: " + kNetworkBox));
    }
    // A server answering 407 itself is no proxy: nobody was asked for credentials.
    EXPECT_TRUE(answers.attempts.empty());
    EXPECT_EQ(proxyDemand.requests().size(), 1u);
    ASSERT_FALSE(trace.lines.empty());
    for (const char* secret : {"s3cret", "m0tdepasse", "bGVjdGV1cjpt", "p_password"})
        EXPECT_EQ(trace.lines.find(secret), std::string::npos) << secret;
}

TEST_F(ServerConnection, AProxyAskingForCredentialsGetsTheRequestAgain)
{
    const std::string demand = LoopbackHttpServer::reply(407, "");
    LoopbackHttpServer proxy({demand, demand, LoopbackHttpServer::reply(200, "<msg>\n0\nok\n0\n</msg>\n")});
    AServerConnection connection("http://srv.example", "", "", "", "ACCESS");
    answers.give = {"mauvais:essai", "lecteur:bon"};
    const std::string proxyText = proxy.url().substr(7); // host and port, no scheme
    AServerExchange exchange(&connection, proxyText.c_str(), "/cgi/compte", "a=", "1", "");
    basetest::TraceCapture trace(5);
    EXPECT_EQ(exchange.perform(), 1);
    EXPECT_STREQ(exchange.getResultText().text(), "ok");
    EXPECT_EQ(answers.attempts, (std::vector<int32_t>{0, 1}));
    const std::vector<std::string> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rfind("GET http://srv.example/cgi/compte?a=1 HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nProxy-Authorization: Basic bWF1dmFpczplc3NhaQ==\r\n"), std::string::npos);
    EXPECT_NE(requests[2].find("\r\nProxy-Authorization: Basic bGVjdGV1cjpib24=\r\n"), std::string::npos);
    EXPECT_EQ(trace.lines.find("bGVjdGV1cjpib24"), std::string::npos);
    EXPECT_TRUE(boxes().empty());

    // The reader cancels the credentials: the request ends with the network box.
    proxy.rescript({demand});
    answers = ProxyAnswers{};
    AServerExchange cancelled(&connection, proxyText.c_str(), "/cgi/compte", "", "", "");
    EXPECT_EQ(cancelled.perform(), 0);
    EXPECT_EQ(answers.attempts, std::vector<int32_t>{0});
    EXPECT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: " + kNetworkBox});
}

// Over https the proxy asks before it opens its tunnel: the reader is asked there too, the
// tunnel asked for again with the credentials, and the exchange goes through it; cancelled,
// the tunnel is not asked for again.
TEST_F(ServerConnection, AProxyAskingBeforeItsTunnelGetsTheCredentialsToo)
{
    onlinetest::Certificates certificates;
    ASSERT_TRUE(certificates.ok);
    netSetExtraCaFile(certificates.authority().c_str());
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "<msg>\n0\nok\n0\n</msg>\n")},
                              certificates.identity("host"));
    vqtest::LoopbackProxy proxy("lecteur:bon");
    AServerConnection connection(server.url().c_str(), "", "", "", "ACCESS");
    const std::string target = server.url().substr(8);
    struct Case
    {
        std::vector<const char*> give;
        int16_t performed;
        std::vector<int32_t> attempts;
        size_t tunnels;
    } cases[] = {
        {{"lecteur:bon"}, 1, {0}, 2},
        {{"mauvais:essai", "lecteur:bon"}, 1, {0, 1}, 3},
        {{nullptr}, 0, {0}, 1},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        answers = ProxyAnswers{};
        answers.give = c.give;
        vqtest::resetDisplayRecords();
        AServerExchange exchange(&connection, proxy.address().c_str(), "/cgi/compte", "a=", "1", "");
        EXPECT_EQ(exchange.perform(), c.performed) << c.tunnels;
        EXPECT_EQ(answers.attempts, c.attempts) << c.tunnels;
        const std::vector<std::string> wire = proxy.requests();
        ASSERT_EQ(wire.size(), seen + c.tunnels);
        for (size_t i = seen; i < wire.size(); ++i)
            EXPECT_EQ(wire[i].rfind("CONNECT " + target + " HTTP/1.0\r\n", 0), 0u) << wire[i];
        seen = wire.size();
        if (c.performed) {
            EXPECT_STREQ(exchange.getResultText().text(), "ok");
            EXPECT_TRUE(boxes().empty());
        } else {
            EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: " + kNetworkBox});
        }
    }
    EXPECT_EQ(server.requests().size(), 2u);
    netSetExtraCaFile(nullptr);
}

} // namespace

namespace {

TEST(HttpContext, TheProxyAddressFromHostAndPort)
{
    struct Case
    {
        const char* host;
        const char* port;
        const char* address;
    } cases[] = {
        {"", "", ""},
        {"proxy", "", "http://proxy"},
        {"proxy", "3128", "http://proxy:3128"},
        {"HTTP://Proxy", "8080", "HTTP://Proxy:8080"},
        {"hTtP://p", "", "hTtP://p"},
        {"https://p", "", "http://https://p"},
        {"", "3128", "http://:3128"},
        {"http", "", "http://http"},
    };
    AHttpContext context;
    EXPECT_EQ(gHttpContext, &context);
    context.fProxySettings->fCredentials = "u:p";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        context.fProxySettings->fHost = c.host;
        context.fProxySettings->fPort = c.port;
        EXPECT_STREQ(context.getProxyUrl().text(), c.address);
    }
    EXPECT_STREQ(context.getUserAgent().text(), "");
    {
        AHttpContext other;
        EXPECT_EQ(gHttpContext, &other);
    }
    EXPECT_EQ(gHttpContext, nullptr) << "a deleted context is no longer the current one";
}

} // namespace
