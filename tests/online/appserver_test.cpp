// Service requests sent as URLs and the service's plain-text replies, against servers the
// test starts on 127.0.0.1: plain and TLS (certificates made by openssl for the test), and
// a proxy that asks for credentials and tunnels to the TLS server.
#include "online/appserver.h"

#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "browser/jqMozillaStreamLoad.h"
#include "online_support.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"
#include "support/http_server.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;
using vqtest::LoopbackProxy;

using onlinetest::answerProxy;
using onlinetest::gAnswers;
using onlinetest::ProxyAnswers;

// The full text of the box a failed load shows, as shownBoxes gives it back: the title, a colon
// and the shared network text. Tests compare it whole, so a box with another title or a second box
// fails them.
const std::string kServerNetworkBox = "Attention: " + onlinetest::kNetworkBox;

std::vector<std::string> boxes()
{
    return onlinetest::shownBoxes();
}

// Returns what follows the first blank line of a raw request; the 4 skips the two CR LF pairs. A
// request without a blank line gives an empty string, the same as a request with an empty body.
std::string serverBodyOf(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// Holds what the tests share. The certificates are made once for the whole suite, while the proxy,
// the extra authority file and the credentials hook are process-wide settings that each test gets
// back in their unset or default state.
class ServiceRequests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { certificates = new onlinetest::Certificates; }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body, so no TLS server is started with
        // certificates that do not exist. TearDown still runs.
        ASSERT_TRUE(certificates->ok) << "openssl could not make the test certificates";
        vqtest::resetDisplayRecords();
        // gAnswers points into this fixture object, which googletest creates anew for each test
        // and destroys after it. TearDown therefore has to remove the hook and clear the pointer
        // before the object goes.
        gAnswers = &answers;
        netSetProxyAuthHook(answerProxy);
        netSetProxy(nullptr);
        netSetExtraCaFile(nullptr);
    }
    void TearDown() override
    {
        netSetProxyAuthHook(nullptr);
        // SetUp does not reset the wait hook, so this line is what keeps one test's hook from
        // running during the loads of the next.
        netSetWaitHook(nullptr);
        netSetProxy(nullptr);
        netSetExtraCaFile(nullptr);
        gAnswers = nullptr;
    }

    static onlinetest::Certificates* certificates;
    // What the credentials hook works from: give lists the answers to hand out in order, and
    // attempts records the attempt number of each demand. An empty give stands for a reader who
    // cancels.
    ProxyAnswers answers;
};

onlinetest::Certificates* ServiceRequests::certificates = nullptr;

TEST_F(ServiceRequests, TheUrlIsServerPathAndParametersAsGiven)
{
    // The URL is plain joining: no slash is added, nothing is escaped (the space in "x= y&z"
    // stays), and the question mark appears only when there are parameters. An empty server part
    // is accepted and leaves "/p?q".
    struct Case
    {
        const char* server;
        const char* path;
        const char* params;
        const char* url;
    } cases[] = {
        {"http://srv.example", "/cgi/compte", "id=login&p=a%20b",
         "http://srv.example/cgi/compte?id=login&p=a%20b"},
        {"http://srv.example/", "cgi", "", "http://srv.example/cgi"},
        {"http://srv.example", "", "", "http://srv.example"},
        {"http://srv.example", "", "x= y&z", "http://srv.example?x= y&z"},
        {"", "/p", "q", "/p?q"},
    };
    for (const Case& c : cases) {
        AServerRequest request(c.server, "", "", "", "ACCESS");
        EXPECT_STREQ(request.buildUrl(c.path, c.params).text(), c.url);
    }
}

TEST_F(ServiceRequests, GetsGoIntoABufferWithItsZeroOrIntoAFile)
{
    // Longer than kServerReplyBuffer, so the second fetch has to cut it.
    const std::string big(3000, 'x');
    // The replies are handed out in this order, one for each request, so the fetches below must
    // keep the same order.
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(200, "Bonjour\r\nsuite"), LoopbackHttpServer::reply(200, big),
         LoopbackHttpServer::reply(200, "abcdefghij"), LoopbackHttpServer::reply(200, "vers le fichier"),
         LoopbackHttpServer::reply(200, "rien")});
    AServerRequest request(server.url().c_str(), "", "", "", "SEARCH");
    EXPECT_EQ(request.fetchesByUrl(), 1);

    char buffer[kServerReplyBuffer];
    // The filler makes a missing terminator visible: without a zero written by fetch, the
    // comparison would run on into the '#' characters.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(request.fetch("/cgi/lien", "id=12&t=%E9t%E9", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Bonjour\r\nsuite");
    // A reply longer than the buffer keeps its first 2047 bytes and the zero.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(request.fetch("/cgi/lien", "", buffer, sizeof buffer), 1);
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(kServerReplyBuffer - 1));
    // Eight bytes leave room for seven characters and the zero, so "abcdefghij" comes back as
    // "abcdefg".
    char small[8];
    EXPECT_EQ(request.fetch("/p", "", small, sizeof small), 1);
    EXPECT_STREQ(small, "abcdefg");

    vqtest::TempDir dir;
    const std::string path = dir.file("reply.txt");
    {
        // The inner block destroys the AFile before the reply is read back from disk, so the check
        // does not depend on bytes still waiting in the stream's buffer.
        AFile file(AFileSpec(APath(path.c_str()), 1, nullptr, 0), "w+");
        EXPECT_EQ(request.fetchToStream("/cgi/fichier", "n=1", file.file()), 1);
    }
    EXPECT_EQ(vqtest::TempDir::read(path), "vers le fichier");
    // Without a buffer the load still runs: a reachability test.
    EXPECT_EQ(request.fetch("/ping", "", nullptr, 0), 1);

    const std::vector<std::string> requests = server.requests();
    // Five requests include the one made without a buffer, which shows that it did reach the
    // server. The assertion is fatal because the lines below index the vector.
    ASSERT_EQ(requests.size(), 5u);
    // rfind with position 0 looks only at the start, so this tests the prefix. The %E9 escapes
    // arrive as the caller wrote them, neither decoded nor escaped a second time.
    EXPECT_EQ(requests[0].rfind("GET /cgi/lien?id=12&t=%E9t%E9 HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("GET /cgi/lien HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(requests[3].rfind("GET /cgi/fichier?n=1 HTTP/1.1\r\n", 0), 0u);
    EXPECT_TRUE(boxes().empty());
}

// An output object that takes at most its room and keeps what it took.
class LimitedOutput : public NetOutputStream
{
public:
    explicit LimitedOutput(int32_t room) : fRoom(room) {}
    int32_t write(const char* bytes, int32_t count) override
    {
        // The limit applies to each call: fRoom is not lowered, so two long writes to an object
        // with room for 5 would take ten bytes in all. The count returned is how the caller learns
        // of a short write.
        const int32_t taken = count < fRoom ? count : fRoom;
        fTaken.append(bytes, static_cast<size_t>(taken));
        return taken;
    }
    int32_t fRoom;
    std::string fTaken;
};

TEST_F(ServiceRequests, TheStreamCallbackReportsAShortWriteButNotToTheLoad)
{
    struct Case
    {
        // The callback answers 0 when the object took all the bytes and -1 when it took fewer. In
        // the second row 5 of the 16 bytes are taken: "corps" is kept and the answer is -1.
        const char* what;
        int32_t room;
        int32_t answer;
        const char* taken;
    };
    const Case cases[] = {
        {"room for all", 100, 0, "corps de r\xE9ponse"},
        {"room for less", 5, -1, "corps"},
        {"no room", 0, -1, ""},
    };
    const std::string body = "corps de r\xE9ponse";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LimitedOutput output(c.room);
        EXPECT_EQ(writeToStreamCallback(body.data(), static_cast<int32_t>(body.size()), &output), c.answer);
        EXPECT_EQ(output.fTaken, c.taken);
    }
    // With no output object the callback reports failure instead of writing.
    EXPECT_EQ(writeToStreamCallback(body.data(), 3, nullptr), -1);

    // Through a real load: the body reaches the object, and a short write leaves the
    // load's result alone.
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, body), LoopbackHttpServer::reply(200, body)});
    // LimitedOutput limits each call, so ending with exactly "corp" also means that the short body
    // arrived in a single write.
    LimitedOutput whole(100), cut(4);
    // JqMozillaGetUrl answers 0 for success, unlike fetch and post, which answer 1.
    EXPECT_EQ(JqMozillaGetUrl((server.url() + "/a").c_str(), writeToStreamCallback, &whole, 0), 0);
    EXPECT_EQ(whole.fTaken, body);
    EXPECT_EQ(JqMozillaGetUrl((server.url() + "/b").c_str(), writeToStreamCallback, &cut, 0), 0);
    EXPECT_EQ(cut.fTaken, "corp");
}

TEST_F(ServiceRequests, PostsSendTheTextOrTheFileAsAFormBody)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, std::string(2500, 'r')),
                               LoopbackHttpServer::reply(200, "re\xE7u"),
                               LoopbackHttpServer::reply(200, "")});
    AServerRequest request(server.url().c_str(), "", "", "", "ACCESS");
    char buffer[kServerReplyBuffer] = {};
    // The second argument goes into the URL and the third becomes the body. No buffer size is
    // passed here, and the 2500-byte reply must still be cut to what kServerReplyBuffer holds.
    EXPECT_EQ(request.post("/cgi/remarque", "id=rem", "p_text=Tr%E8s+bien&p_version=13", buffer), 1);
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(kServerReplyBuffer - 1)) << "bounded to the buffer";

    vqtest::TempDir dir;
    dir.write("body.txt", "p_file=contenu%20lu");
    std::string windowsPath;
    // postFile is given its input as a Windows path, so the temporary file's own path is converted
    // first. If that fails there is nothing to send, hence the fatal assertion.
    ASSERT_TRUE(VqWindowsPathOf(dir.file("body.txt"), &windowsPath));
    const std::string replyPath = dir.file("reply.txt");
    {
        AFile file(AFileSpec(APath(replyPath.c_str()), 1, nullptr, 0), "w+");
        EXPECT_EQ(request.postFile("/cgi/envoi", "", windowsPath.c_str(), file.file()), 1);
    }
    EXPECT_EQ(vqtest::TempDir::read(replyPath), "re\xE7u");
    // An empty reply to a POST is no failure.
    char empty[16] = "avant";
    // The same empty reply to a GET counts as a failed load, as the test of failed loads below
    // shows. Only the POST accepts it.
    EXPECT_EQ(request.post("/cgi/remarque", "", "x=1", empty, sizeof empty), 1);

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rfind("POST /cgi/remarque?id=rem HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_EQ(serverBodyOf(requests[0]), "p_text=Tr%E8s+bien&p_version=13");
    EXPECT_EQ(requests[1].rfind("POST /cgi/envoi HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(serverBodyOf(requests[1]), "p_file=contenu%20lu");

    // A POST whose transfer fails, or that the server refuses, is a failure like a GET's.
    std::string closedUrl;
    {
        // This server exists only to obtain a port. It is destroyed at the end of the block, which
        // leaves a URL where nothing answers.
        LoopbackHttpServer gone({LoopbackHttpServer::reply(200, "")});
        closedUrl = gone.url();
    }
    LoopbackHttpServer failing({LoopbackHttpServer::reply(500, "panne")});
    for (const std::string& url : {closedUrl, failing.url()}) {
        vqtest::resetDisplayRecords();
        AServerRequest refused(url.c_str(), "", "", "", "ACCESS");
        // The starting text shows that a failed call leaves the caller's buffer untouched, rather
        // than emptying it or copying in the error page "panne".
        char reply[16] = "intact";
        EXPECT_EQ(refused.post("/cgi/remarque", "", "x=1", reply, sizeof reply), 0) << url;
        EXPECT_STREQ(reply, "intact");
        EXPECT_EQ(boxes(), std::vector<std::string>{kServerNetworkBox});
    }
    // The server that answers 500 did receive the form, so the failure comes from the status of
    // its reply and not from the sending.
    EXPECT_EQ(serverBodyOf(failing.requests().at(0)), "x=1");

    // A file that cannot be read sends nothing.
    vqtest::resetDisplayRecords();
    // The output file can be null because the input fails to open first. The count of requests
    // stays at 3, so not even an empty POST goes out, yet the reader still gets the network box.
    EXPECT_EQ(request.postFile("/cgi/envoi", "", "C:\\absent\\nulle-part.txt", nullptr), 0);
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(boxes(), std::vector<std::string>{kServerNetworkBox});
}

TEST_F(ServiceRequests, EveryFailedLoadGivesTheOneNetworkBoxUnlessSilent)
{
    std::string closedUrl;
    {
        LoopbackHttpServer gone({LoopbackHttpServer::reply(200, "")});
        closedUrl = gone.url();
    }
    LoopbackHttpServer notFound({LoopbackHttpServer::reply(404, "absent")});
    LoopbackHttpServer failing({LoopbackHttpServer::reply(500, "panne")});
    LoopbackHttpServer empty({LoopbackHttpServer::reply(200, "")});
    LoopbackHttpServer proxyDemand(
        {LoopbackHttpServer::reply(407, "demande", "Proxy-Authenticate: Basic realm=\"x\"\r\n")});
    // One address for each way to fail: nobody listening, three error statuses, a 200 without a
    // body, a scheme other than HTTP, and text that is no URL at all. They must all look the same
    // to the caller.
    const std::string servers[] = {closedUrl,         notFound.url(),       failing.url(),    empty.url(),
                                   proxyDemand.url(), "file:///etc/passwd", "pas une adresse"};
    basetest::TraceCapture trace(5);
    for (const std::string& url : servers) {
        SCOPED_TRACE(url);
        // fSilent suppresses the box and nothing else: the result is 0 and the buffer is untouched
        // in both rounds.
        for (int16_t silent : {0, 1}) {
            vqtest::resetDisplayRecords();
            AServerRequest request(url.c_str(), "", "", "", "ACCESS");
            request.fSilent = silent;
            char buffer[32] = "intact";
            EXPECT_EQ(request.fetch("/cgi/compte", "p_password=s3cret", buffer, sizeof buffer), 0);
            EXPECT_STREQ(buffer, "intact");
            // The vector is built from a count and a value: no box when silent, exactly one
            // otherwise.
            EXPECT_EQ(boxes(), std::vector<std::string>(silent ? 0 : 1, kServerNetworkBox));
        }
    }
    // A server answering 407 itself is no proxy: nobody was asked for credentials.
    EXPECT_TRUE(answers.attempts.empty());
    // The parameters contain a password, and the trace has been captured over all the failures
    // above. A failed load may not write its parameters there.
    EXPECT_EQ(trace.lines.find("s3cret"), std::string::npos);
}

// The fetch that the wait of another load starts: it must not pass for a finished load.
AServerRequest* gInner = nullptr;
char gInnerBuffer[32];
// Starts at -1, which is neither of fetch's results, so a fetch that was not made cannot be taken
// for one that failed with 0.
int16_t gInnerResult = -1;

// Runs as the wait hook while the outer load is in progress and makes the inner fetch once. Later
// turns find gInner null and do nothing.
int32_t fetchFromTheWait()
{
    if (gInner) {
        // gInner is cleared before the fetch, not after: if the inner load reached a wait of its
        // own, the hook would otherwise start the same fetch again from inside itself.
        AServerRequest* inner = gInner;
        gInner = nullptr;
        gInnerResult = inner->fetch("/interieur", "", gInnerBuffer, sizeof gInnerBuffer);
    }
    return 0;
}

TEST_F(ServiceRequests, AFetchMadeWhileAnotherLoadWaitsFails)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "dehors")});
    // Two separate requests, so the inner fetch is refused because a load is under way in the
    // process, not because its own object is busy.
    AServerRequest outer(server.url().c_str(), "", "", "", "ACCESS");
    AServerRequest inner(server.url().c_str(), "", "", "", "SEARCH");
    gInner = &inner;
    std::strcpy(gInnerBuffer, "intact");
    netSetWaitHook(fetchFromTheWait);
    char buffer[32] = {};
    EXPECT_EQ(outer.fetch("/dehors", "", buffer, sizeof buffer), 1);
    netSetWaitHook(nullptr);
    EXPECT_STREQ(buffer, "dehors");
    // A null gInner proves that the hook ran. Without that, the checks on the inner result below
    // would say nothing.
    ASSERT_EQ(gInner, nullptr) << "the wait gave no turn";
    EXPECT_EQ(gInnerResult, 0);
    EXPECT_STREQ(gInnerBuffer, "intact");
    // The single box belongs to the inner fetch, as the outer one succeeded. The single request on
    // the server shows that the inner one was turned away before anything was sent.
    EXPECT_EQ(boxes(), std::vector<std::string>{kServerNetworkBox});
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ServiceRequests, TlsNeedsACertificateForTheHostFromATrustedAuthority)
{
    const std::string reply = LoopbackHttpServer::reply(200, "OK\nchiffr\xE9\n");
    LoopbackHttpServer host({reply}, certificates->identity("host"));
    LoopbackHttpServer other({reply}, certificates->identity("other"));
    LoopbackHttpServer self({reply}, certificates->identity("self"));
    ASSERT_EQ(host.url().rfind("https://", 0), 0u);

    // The first two rows use the same server and differ only in whether the test's authority is
    // made known, so the authority alone decides between 1 and 0.
    struct Case
    {
        const LoopbackHttpServer* server;
        bool authority;
        int16_t result;
    } cases[] = {
        {&host, true, 1},
        {&host, false, 0}, // unknown to the system's store
        {&other, true, 0}, // for another host
        {&self, true, 0},  // vouched for by nobody
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server->url() + (c.authority ? " with the test authority" : ""));
        vqtest::resetDisplayRecords();
        netSetExtraCaFile(c.authority ? certificates->authority().c_str() : nullptr);
        AServerRequest request(c.server->url().c_str(), "", "", "", "ACCESS");
        char buffer[64] = {};
        EXPECT_EQ(request.fetch("/cgi/compte", "id=1", buffer, sizeof buffer), c.result);
        EXPECT_STREQ(buffer, c.result ? "OK\nchiffr\xE9\n" : "");
        EXPECT_EQ(boxes().size(), c.result ? 0u : 1u);
    }
    // This server was contacted twice but saw one request: without the authority the load stops
    // before the GET is sent. The URL's parameters therefore do not reach a server whose
    // certificate was refused.
    EXPECT_EQ(host.requests().size(), 1u);
    EXPECT_TRUE(other.requests().empty());
    EXPECT_TRUE(self.requests().empty());
}

TEST_F(ServiceRequests, ARedirectStaysInsideTlsAndIsCheckedForTheHostItReaches)
{
    netSetExtraCaFile(certificates->authority().c_str());
    struct Case
    {
        const char* what;
        int status;
        bool posts;
        bool plainTarget;
        const char* targetHost; // the host the redirect names
        const char* identity;   // the target's certificate
        int16_t result;
    } cases[] = {
        {"https to https, vouched for", 302, false, false, "127.0.0.1", "host", 1},
        {"https to http", 302, false, true, "127.0.0.1", "host", 0},
        {"https to http, after a form", 303, true, true, "127.0.0.1", "host", 0},
        // A form turned into a GET on the way is lost: the page reached answers no form.
        {"a form, redirected as a GET", 303, true, false, "127.0.0.1", "host", 0},
        {"a form, redirected by a 302", 302, true, false, "127.0.0.1", "host", 0},
        // Checked for the host reached, not the first one: its own certificate passes,
        // one for the first host does not.
        {"https to another host, its own certificate", 302, false, false, "localhost", "named", 1},
        {"https to another host, the first one's certificate", 302, false, false, "localhost", "host", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::resetDisplayRecords();
        // The plain and TLS targets answer with different texts, so a success through the wrong
        // one would show in the buffer.
        std::unique_ptr<LoopbackHttpServer> target =
            c.plainTarget ? std::make_unique<LoopbackHttpServer>(
                                std::vector<std::string>{LoopbackHttpServer::reply(200, "OK\nen clair\n")})
                          : std::make_unique<LoopbackHttpServer>(
                                std::vector<std::string>{LoopbackHttpServer::reply(200, "OK\nchiffr\xE9\n")},
                                certificates->identity(c.identity));
        const std::string location = std::string(c.plainTarget ? "http://" : "https://") + c.targetHost +
                                     ":" + std::to_string(target->port()) + "/cgi/suite";
        LoopbackHttpServer first({LoopbackHttpServer::reply(c.status, "", "Location: " + location + "\r\n")},
                                 certificates->identity("host"));
        AServerRequest request(first.url().c_str(), "", "", "", "ACCESS");
        // With fPostsParams set, the same fetch call sends its parameters as a form instead of in
        // the URL.
        request.fPostsParams = c.posts ? 1 : 0;
        char buffer[64] = {};
        EXPECT_EQ(request.fetch("/cgi/compte", "p_password=secret", buffer, sizeof buffer), c.result);
        EXPECT_STREQ(buffer, c.result ? "OK\nchiffr\xE9\n" : "");
        // The first server is reached in each row, so a failed row fails at the redirect and not
        // before it.
        EXPECT_EQ(first.requests().size(), 1u);
        const std::vector<std::string> reached = target->requests();
        EXPECT_EQ(reached.size(), c.result ? 1u : 0u) << "nothing reaches a target in the clear or not "
                                                         "vouched for";
    }
}

TEST_F(ServiceRequests, AProxyGetsTheCredentialsAgainOnlyWhenConfigured)
{
    LoopbackHttpServer plain({LoopbackHttpServer::reply(200, "en clair")});
    LoopbackHttpServer secure({LoopbackHttpServer::reply(200, "chiffr\xE9")}, certificates->identity("host"));
    netSetExtraCaFile(certificates->authority().c_str());
    // The loads go through the proxy of the application's settings.
    AHttpContext context;
    // Set again after the context is made, so that answerProxy is the hook in force whatever the
    // context set up.
    netSetProxyAuthHook(answerProxy);
    for (const LoopbackHttpServer* server : {&plain, &secure}) {
        SCOPED_TRACE(server->url());
        // A new proxy for each server, so the request counts below start from zero. It accepts
        // only this pair.
        LoopbackProxy proxy("lecteur:bon");
        context.fProxySettings->fHost = "127.0.0.1";
        context.fProxySettings->fPort = std::to_string(proxy.port()).c_str();
        answers = ProxyAnswers{};
        // A wrong pair and then the right one, which makes three requests to the proxy: one
        // without credentials, one refused, one accepted. The hook is asked twice, with attempt
        // numbers 0 and 1.
        answers.give = {"lecteur:mauvais", "lecteur:bon"};
        AServerRequest request(server->url().c_str(), "", "", "", "ACCESS");
        char buffer[64] = {};
        EXPECT_EQ(request.fetch("/cgi/compte", "a=1", buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, server == &plain ? "en clair" : "chiffr\xE9");
        EXPECT_EQ(answers.attempts, (std::vector<int32_t>{0, 1}));
        const std::vector<std::string> requests = proxy.requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
        EXPECT_NE(requests[1].find("Proxy-Authorization: Basic " + vqtest::base64("lecteur:mauvais")),
                  std::string::npos);
        EXPECT_NE(requests[2].find("Proxy-Authorization: Basic " + vqtest::base64("lecteur:bon")),
                  std::string::npos);
        if (server == &secure) {
            EXPECT_EQ(requests[2].rfind("CONNECT 127.0.0.1:", 0), 0u) << "tunnelled";
        }

        // The reader cancels: the load ends with the network box.
        vqtest::resetDisplayRecords();
        // Nothing to give means the reader cancels. That the hook is asked again, from attempt 0,
        // shows that the pair accepted by the previous load was not reused. The total rises from 3
        // to 4: one bare request and no retry.
        answers = ProxyAnswers{};
        EXPECT_EQ(request.fetch("/cgi/compte", "a=2", buffer, sizeof buffer), 0);
        EXPECT_EQ(answers.attempts, std::vector<int32_t>{0});
        EXPECT_EQ(boxes(), std::vector<std::string>{kServerNetworkBox});
        EXPECT_EQ(proxy.requests().size(), 4u);
    }
}

TEST_F(ServiceRequests, TheServiceReplyIsOkACodeOrAMessage)
{
    // The start of the reply decides. OK in either case, 0 or an empty reply is success, and the
    // following lines are the result. Another plain number is an error code, with only the next
    // line as result. Anything else is a message, taken from the second line if there is one:
    // "-12" is no code, and neither is "3" followed by a carriage return.
    struct Case
    {
        std::string reply;
        int16_t result;
        int16_t status;
        const char* resultText;
        int16_t showMessage;
        const char* message;
        int16_t errorCode; // -1: no code
    } cases[] = {
        {"OK", 1, 1, "", 0, "", -1},
        {"ok\nA\n\nB\n", 1, 1, "A\n\nB\n", 0, "", -1},
        {"OKAY\nx", 1, 1, "x\n", 0, "", -1},
        {"0\nX", 1, 1, "X", 0, "", -1},
        {"", 1, 1, "", 0, "", -1},
        {"12\nX\nY", 0, 0, "X", 0, "", 12},
        {"12", 0, 0, "", 0, "", 12},
        {"65537\nX", 0, 0, "X", 0, "", 1}, // the low 16 bits
        {"-12\nCompte inconnu", 0, 0, "", 1, "Compte inconnu", -1},
        {"Service ferm\xE9", 0, 0, "", 1, "Service ferm\xE9", -1},
        {"OK\r\nA\r\n", 1, 1, "A\r\n", 0, "", -1},
        {"3\r\nX\r\n", 0, 0, "", 1, "X\r", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        AServerRequest request("http://srv.example", "", "", "", "ACCESS");
        AServiceExchange exchange(&request, "", "/cgi", "", "", "");
        // The reply is put straight into the exchange's buffer, so handleReply is tested alone and
        // the server's address is not contacted. Each reply in the table has to fit that buffer
        // with its zero.
        std::strcpy(exchange.fBuffer, c.reply.c_str());
        EXPECT_EQ(exchange.handleReply(), c.result);
        EXPECT_EQ(exchange.fStatus, c.status);
        // After OK, a last line without an end gets one: "OKAY\nx" gives "x\n". After 0 the text
        // is left as it is: "0\nX" gives "X".
        EXPECT_STREQ(exchange.getResultText().text(), c.resultText);
        EXPECT_EQ(exchange.fShowMessage, c.showMessage);
        EXPECT_STREQ(exchange.fMessage.text(), c.message);
        EXPECT_EQ(exchange.fHasErrorCode, c.errorCode == -1 ? 0 : 1);
        EXPECT_EQ(exchange.fErrorCode, c.errorCode);
    }
}

TEST_F(ServiceRequests, AnExchangeOverARequestLoadsTheUrlAndShowsTheServicesMessage)
{
    const std::string full = "OK\n" + std::string(3000, 'z');
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "OK\ncookie=abc\n"),
                               LoopbackHttpServer::reply(200, "Mot de passe incorrect"),
                               LoopbackHttpServer::reply(200, full)});
    AServerRequest request(server.url().c_str(), "", "", "Agent Win32 ", "ACCESS");
    // The exchanges share one request. perform loads the URL, reads the reply and closes the
    // session again, so the next exchange starts from a closed request.
    AServiceExchange login(&request, "", "/cgi/compte", "id=login&p_password=x", "", "");
    EXPECT_EQ(login.perform(), 1);
    EXPECT_STREQ(login.getResultText().text(), "cookie=abc\n");
    EXPECT_EQ(request.fSession, nullptr) << "closed after the exchange";
    EXPECT_TRUE(boxes().empty());

    AServiceExchange refused(&request, "", "/cgi/compte", "id=login", "", "");
    EXPECT_EQ(refused.perform(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Attention: Mot de passe incorrect"});

    // A reply that fills the whole buffer is cut at its end, still a text.
    AServiceExchange longer(&request, "", "/cgi/compte", "", "", "");
    EXPECT_EQ(longer.perform(), 1);
    // The buffer keeps 2047 bytes. Taking off the 3 of "OK\n" leaves 2044, and the end of line
    // added to the cut last line makes 2045.
    EXPECT_EQ(longer.getResultText().length(), static_cast<uint32_t>(kServerReplyBuffer - 1 - 3 + 1));

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].rfind("GET /cgi/compte?id=login&p_password=x HTTP/1.1\r\n", 0), 0u);
}

// A GET answered 200 with an empty body, like one that fails, is a failed load: the exchange
// reads no reply (an empty text would pass for success), the request shows its network box
// unless silent, and the exchange shows none of its own.
TEST_F(ServiceRequests, AnExchangeWhoseLoadBringsNoBodyFailsWithoutReadingAReply)
{
    // The body of the 500 row starts with OK on purpose: if the exchange read it, the result would
    // be success with the text "faux".
    struct Case
    {
        const char* what;
        std::string reply;
        int16_t silent;
    } cases[] = {
        {"200, empty body", LoopbackHttpServer::reply(200, ""), 0},
        {"200, empty body, silent", LoopbackHttpServer::reply(200, ""), 1},
        {"500", LoopbackHttpServer::reply(500, "OK\nfaux"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::resetDisplayRecords();
        LoopbackHttpServer server({c.reply});
        AServerRequest request(server.url().c_str(), "", "", "", "ACCESS");
        request.fSilent = c.silent;
        AServiceExchange exchange(&request, "", "/cgi/compte", "id=login", "", "");
        EXPECT_EQ(exchange.perform(), 0);
        // These fields show that no reply was handled: no success, no text, no message and no
        // code, with -1 as the value for "no code".
        EXPECT_EQ(exchange.fStatus, 0);
        EXPECT_STREQ(exchange.getResultText().text(), "");
        EXPECT_EQ(exchange.fShowMessage, 0);
        EXPECT_EQ(exchange.fHasErrorCode, 0);
        EXPECT_EQ(exchange.fErrorCode, -1);
        EXPECT_EQ(boxes(), std::vector<std::string>(c.silent ? 0 : 1, kServerNetworkBox));
        EXPECT_EQ(request.fSession, nullptr) << "closed after the exchange";
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST_F(ServiceRequests, BusyMarkingNeedsNoSession)
{
    // setBusy and clearBusy change only the fOpen mark. fSession stays null, and close still
    // answers 1 when there is no session to close.
    AServerRequest request("http://srv.example", "", "", "", "SEARCH");
    EXPECT_EQ(request.setBusy("http://proxy:8080", nullptr, nullptr), 1);
    EXPECT_EQ(request.fOpen, 1);
    EXPECT_EQ(request.fSession, nullptr);
    EXPECT_EQ(request.clearBusy(), 1);
    EXPECT_EQ(request.fOpen, 0);
    EXPECT_EQ(request.close(), 1);
    ASSERT_EQ(request.open(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(request.connect(), 1);
    EXPECT_EQ(request.disconnect(), 1);
    // Deleted through its base, the request closes the session it holds.
    std::unique_ptr<AServerConnection> owned(new AServerRequest("http://srv.example", "", "", "", "ACCESS"));
    ASSERT_EQ(owned->open(nullptr, nullptr, nullptr), 1);
    owned.reset();
}

// The exchange's busy cursor runs through seven frames of the program's cursors.
TEST(ServiceCursor, TheBusyCursorsFramesAreAmongTheProgramsCursors)
{
    // The seven identifiers are consecutive, 257 to 263, so a gap in the resources would break the
    // animation at that frame.
    for (int id = 257; id <= 263; ++id) {
        SCOPED_TRACE(id);
        // A null module name means the running executable, so these cursors must be among the
        // resources linked into the test program itself.
        HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(vqtest::systemCursorId(cursor), 0) << "the program's own, not a stand-in";
    }
}

} // namespace
