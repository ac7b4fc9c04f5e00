// The blocking loads against scripted loopback servers: what reaches the callback, the
// results, the trace lines (with the log kept and without), nesting refused from inside a
// wait, and a silent server's time-out; the completion observer and the callbacks object
// on their own.
#include "browser/jqMozillaStreamLoad.h"

#include "base/errors/trace.h"
#include "browser/jqMozillaFeature.h"
#include "fw_app_support.h"
#include "platform/kernel/paths.h"
#include "support/capture.h"
#include "support/command_output.h"
#include "support/http_server.h"
#include "support/tempdir.h"

#include <glib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

// Every call of the data callback.
struct Received
{
    // Counted apart from the bytes, so that a call delivering nothing can be told from no call at
    // all.
    int calls = 0;
    std::vector<int32_t> lengths;
    std::string bytes;
};

// The closure must be a Received. Bytes are appended by length, so the data needs no terminator
// and may hold NULs; the length must not be negative, since the cast would turn it into a huge
// size.
int32_t record(const char* data, int32_t length, void* closure)
{
    auto* r = static_cast<Received*>(closure);
    ++r->calls;
    r->lengths.push_back(length);
    r->bytes.append(data, static_cast<size_t>(length));
    return 0;
}

// The body starts after the blank line, 4 bytes past the match. A request whose headers never end
// gives an empty body.
std::string bodyOf(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? "" : request.substr(end + 4);
}

// The letters repeat every 26 bytes, so 28 bytes read a to z, then "ab". A delivery that starts at
// the wrong offset therefore differs from the expected prefix, which a run of one letter would not
// show.
std::string patterned(size_t size)
{
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Nothing listens on that port, so a load fails at the connection, without an answer of any kind.
std::string closedUrl()
{
    return "http://127.0.0.1:" + std::to_string(vqtest::LoopbackServer::closedPort());
}

// Starts the application before each test, and opens its log unless a derived fixture declines it.
// The application must be up first, since the log is opened through it.
class StreamLoads : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        fwtest::AppTest::SetUp();
        ASSERT_TRUE(start());
        if (keepsLog())
            ASSERT_TRUE(app->openLog("vqstream.log"));
    }
    // Asked by SetUp once the object is fully built, so a derived fixture's answer is the one that
    // counts.
    virtual bool keepsLog() const { return true; }
    void TearDown() override
    {
        // The time-out outlives a test, so the one that shortens it would otherwise hurry the
        // loads of those that follow.
        netSetTimeout(0);
        fwtest::AppTest::TearDown();
    }
};

TEST_F(StreamLoads, GetDeliversTheBodyWithinTheLimitsAndAnswersAsTheCaseWants)
{
    // Longer than the 32,000 bytes one delivery may carry, so that the cut shows.
    const std::string big = patterned(40000);
    // A body gzip codes into more bytes than it has: the length announced is the coded one's.
    const std::string coded = vqtest::commandOutput("printf court | gzip -c -n");
    struct Case
    {
        const char* what;
        std::string reply;
        int32_t limit;
        // Whether the callback gets a Received or a null closure; with null it must not be called,
        // though the result still tells whether a body came.
        bool closure;
        int32_t result;
        int calls;
        std::string delivered;
    };
    // The limit counts by its low 16 bits as a signed number: 70000 is 65536 + 4464 and cuts at
    // 4464, while 65536 leaves 0, which like a negative value means the 32,000 cap. An error page
    // and an empty body both reach the callback once with no bytes; a body cut short delivers what
    // came but still answers kStreamLoadNoBody.
    const Case cases[] = {
        {"limit under the body", LoopbackHttpServer::reply(200, big.substr(0, 5000)), 2048, true, 0, 1,
         big.substr(0, 2048)},
        {"no limit, cut to 32,000", LoopbackHttpServer::reply(200, big), 0, true, 0, 1, big.substr(0, 32000)},
        {"limit's low 16 bits (70000: 4464)", LoopbackHttpServer::reply(200, big), 70000, true, 0, 1,
         big.substr(0, 4464)},
        {"low 16 bits 0 (65536)", LoopbackHttpServer::reply(200, big), 65536, true, 0, 1,
         big.substr(0, 32000)},
        {"negative limit", LoopbackHttpServer::reply(200, big), -5, true, 0, 1, big.substr(0, 32000)},
        {"limit over the body", LoopbackHttpServer::reply(200, "court"), 10, true, 0, 1, "court"},
        {"empty body", LoopbackHttpServer::reply(200, ""), 0, true, kStreamLoadNoBody, 1, ""},
        {"error page with a body", LoopbackHttpServer::reply(404, "absent"), 0, true, kStreamLoadNoBody, 1,
         ""},
        {"null closure, body", LoopbackHttpServer::reply(200, "ok"), 0, false, 0, 0, ""},
        {"null closure, empty", LoopbackHttpServer::reply(200, ""), 0, false, kStreamLoadNoBody, 0, ""},
        // 5,000 bytes announced, 2,000 sent before the server closes.
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + big.substr(0, 2000), 0, true,
         kStreamLoadNoBody, 1, big.substr(0, 2000)},
        {"coded",
         LoopbackHttpServer::reply(
             200, coded,
             "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(coded.size()) + "\r\n"),
         0, true, 0, 1, "court"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server({c.reply});
        Received received;
        EXPECT_EQ(JqMozillaGetUrl((server.url() + "/page").c_str(), record, c.closure ? &received : nullptr,
                                  c.limit),
                  c.result);
        EXPECT_EQ(received.calls, c.calls);
        EXPECT_EQ(received.bytes, c.delivered);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].rfind("GET /page HTTP/1.1\r\n", 0), 0u);
        // Both globals must be back at 0 when the call returns, after the failed cases as after
        // the good ones.
        EXPECT_EQ(gStreamLoadRunning, 0);
        EXPECT_EQ(gStreamWaiting, 0);
    }
}

// A load bound to its origin follows a redirect within it, its host named in any case, and
// ends at one to another host or port, asking nothing there.
TEST_F(StreamLoads, ALoadThatStaysOnItsOriginFollowsNoRedirectElsewhere)
{
    struct Case
    {
        const char* what;
        const char* asked;  // the host the load names
        const char* target; // the host the redirect names
        bool otherPort;
        bool followed;
    } cases[] = {
        {"the same host", "127.0.0.1", "127.0.0.1", false, true},
        {"the same host in other letters", "LOCALHOST", "localhost", false, true},
        {"another host at the same address", "127.0.0.1", "localhost", false, false},
        {"another port", "127.0.0.1", "127.0.0.1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer elsewhere({LoopbackHttpServer::reply(200, "ailleurs")});
        // Scripted once its port is known: the redirect may lead back to it.
        LoopbackHttpServer server({});
        // In the last case the redirect names the second server's port; in the others it leads
        // back to the server that sent it.
        const int port = c.otherPort ? elsewhere.port() : server.port();
        const std::string location =
            "http://" + std::string(c.target) + ":" + std::to_string(port) + "/suite";
        // The second reply is used only if the redirect is followed, so the number of requests
        // tells the outcome: 2 when followed, 1 when refused.
        server.rescript({LoopbackHttpServer::reply(302, "", "Location: " + location + "\r\n"),
                         LoopbackHttpServer::reply(200, "suite")});
        Received received;
        const std::string url =
            "http://" + std::string(c.asked) + ":" + std::to_string(server.port()) + "/page";
        // The flag is what binds the load to its origin, and it is passed here directly, as
        // JqMozillaGetUrl takes no such argument.
        const int32_t rc = JqMozillaStreamLoad(url.c_str(), record, &received, 0, kNetLoadStaysOnOrigin);
        if (c.followed) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(received.bytes, "suite");
            EXPECT_EQ(server.requests().size(), 2u);
        } else {
            // Only failure is required, not a particular code.
            EXPECT_NE(rc, 0);
            EXPECT_EQ(received.bytes, "");
            EXPECT_EQ(server.requests().size(), 1u);
        }
        EXPECT_TRUE(elsewhere.requests().empty()) << "asked of another origin";
    }
}

TEST_F(StreamLoads, FailuresAreTracedAndLeaveTheNextLoadFree)
{
    struct Case
    {
        std::string url;
        int32_t result;
        std::string traced;
    };
    // Each address fails at a later or earlier stage: the first is well formed but nobody answers,
    // the second cannot be parsed, and the third parses but gets no channel.
    const Case cases[] = {
        {closedUrl() + "/x", kStreamLoadNoBody, "Return  ERRACCES\n"},
        {"pas une adresse", static_cast<int32_t>(0x804B000Au), "NS_NewURI FAILED rv =2152398858\n"},
        {"file:///etc/passwd", static_cast<int32_t>(0x804B0012u), "NS_NewChannel FAILED rv =2152398866\n"},
    };
    // One scripted reply serves the follow-up load of all three rounds.
    LoopbackHttpServer after({LoopbackHttpServer::reply(200, "suite")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        basetest::ErrorStreamCapture log;
        Received received;
        EXPECT_EQ(JqMozillaGetUrl(c.url.c_str(), record, &received, 0), c.result);
        EXPECT_NE(log.stream.text.find(c.traced), std::string::npos) << log.stream.text;
        // The same code is traced in two forms: after "rv =" as unsigned, 2152398858 for
        // 0x804B000A, and after "returns" as the signed result, -2142568438.
        EXPECT_NE(log.stream.text.find(" returns " + std::to_string(c.result) + "\n"), std::string::npos);
        EXPECT_EQ(received.bytes, "");
        // Nothing of the failed load is left held.
        Received next;
        EXPECT_EQ(JqMozillaGetUrl(after.url().c_str(), record, &next, 0), 0);
        EXPECT_EQ(next.bytes, "suite");
    }
}

TEST_F(StreamLoads, TheTraceNamesTheAddressWithoutItsQueryAndThePostedTextByItsLength)
{
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(200, "bienvenue"), LoopbackHttpServer::reply(200, "merci")});
    // The capture must be in place before the first load, because the text is later matched from
    // its very start.
    basetest::ErrorStreamCapture log;
    Received got, posted;
    const std::string page = server.url() + "/cgi/compte";
    // A query in the server's own 8-bit encoding goes out as it stands.
    EXPECT_EQ(JqMozillaGetUrl((page + "?p_password=s3cret&t=%E9t%E9#x").c_str(), record, &got, 0), 0);
    // The posted text is 33 bytes long, 15 for the login field, 1 for the ampersand and 17 for the
    // password field; the trace shows that number in place of the text.
    EXPECT_EQ(JqMozillaPostUrl((page + "?id=login").c_str(), 0, "p_login=lecteur&p_password=s3cret", record,
                               &posted),
              0);
    const std::string expected = "JqMozillaStreamLoad Url=" + page + "\n" +
                                 "StreamLoader created with method GET" + " original request header is\n";
    // A match at position 0 requires these to be the first lines written, in this order.
    EXPECT_EQ(log.stream.text.rfind(expected, 0), 0u) << log.stream.text;
    for (const std::string& line : std::vector<std::string>{
             " ResponseStatus= 200\n resultLen= 9\n", "Return  Ok\nJqMozillaGetUrl :" + page + " returns 0\n",
             "JqMozillaStreamUpLoad Url=" + page + "\n",
             "JqMozillaPostUrl :" + page + " Posted :33 bytes returns 0\n"})
        EXPECT_NE(log.stream.text.find(line), std::string::npos) << line;
    // The query is sent byte for byte, with its escapes untouched, while the part after the # is
    // not sent. The credentials thus reach the server and must be absent from the trace only.
    EXPECT_EQ(server.requests().at(0).rfind("GET /cgi/compte?p_password=s3cret&t=%E9t%E9 HTTP/1.1\r\n", 0),
              0u);
    EXPECT_EQ(log.stream.text.find("s3cret"), std::string::npos);
    EXPECT_EQ(log.stream.text.find("lecteur"), std::string::npos);
    EXPECT_EQ(log.stream.text.find("bienvenue"), std::string::npos) << "the answer's content stays out";
}

// Runs the same loads in an application whose log was never opened.
class QuietStreamLoads : public StreamLoads
{
protected:
    bool keepsLog() const override { return false; }
};

TEST_F(QuietStreamLoads, WithoutTheLogOnlyTheProgressIsWritten)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "")});
    const std::string page = server.url() + "/cgi/compte";
    basetest::ErrorStreamCapture quiet;
    basetest::TraceCapture trace(5);
    // Scripted again once the address has been taken. The announced length supplies the total
    // after the slash in the progress line.
    server.rescript({LoopbackHttpServer::reply(200, std::string(20000, 'p'), "Content-Length: 20000\r\n")});
    Received again;
    EXPECT_EQ(JqMozillaGetUrl(page.c_str(), record, &again, 0), 0);
    EXPECT_EQ(again.bytes.size(), 20000u);
    EXPECT_EQ(quiet.stream.text.find("JqMozilla"), std::string::npos) << quiet.stream.text;
    // The progress line does not depend on the log, unlike the lines that name the load's
    // functions.
    EXPECT_NE(quiet.stream.text.find("progress: 20000/20000\n"), std::string::npos) << quiet.stream.text;
}

TEST_F(StreamLoads, PostSendsTheTextOrTheFileAndAnswersByTheServersAnswer)
{
    vqtest::TempDir dir;
    const std::string file = dir.path() + "/envoi.txt";
    std::ofstream(file, std::ios::binary) << "p_file=contenu%20lu";
    std::string windowsFile;
    ASSERT_TRUE(VqWindowsPathOf(file.c_str(), &windowsFile));

    struct Case
    {
        const char* what;
        std::string reply;
        // When set, data is the Windows path of a file, and the file's content becomes the
        // request's body.
        int16_t isFile;
        std::string data;
        int32_t result;
        std::string sent;
        std::vector<int32_t> lengths;
    };
    // An empty answer counts as success for a post, whereas a get answers kStreamLoadNoBody for
    // it. A refusal fails, and its page is withheld: the callback gets length 0 and not the 5
    // bytes of "panne".
    const Case cases[] = {
        {"a text",
         LoopbackHttpServer::reply(200, "re\xE7u"),
         0,
         "p_text=Tr%E8s+bien",
         0,
         "p_text=Tr%E8s+bien",
         {4}},
        {"a file", LoopbackHttpServer::reply(200, "ok"), 1, windowsFile, 0, "p_file=contenu%20lu", {2}},
        {"an empty text, an empty answer", LoopbackHttpServer::reply(200, ""), 0, "", 0, "", {0}},
        {"an answer over 32,000 bytes",
         LoopbackHttpServer::reply(200, patterned(40000)),
         0,
         "x=1",
         0,
         "x=1",
         {32000}},
        {"a refusal with a page",
         LoopbackHttpServer::reply(500, "panne"),
         0,
         "x=1",
         kStreamLoadNoBody,
         "x=1",
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server({c.reply});
        Received received;
        EXPECT_EQ(JqMozillaPostUrl((server.url() + "/cgi/envoi").c_str(), c.isFile, c.data.c_str(), record,
                                   &received),
                  c.result);
        // Comparing the whole list checks the number of calls along with each length: one call,
        // even for an empty answer.
        EXPECT_EQ(received.lengths, c.lengths);
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string request = server.requests()[0];
        EXPECT_EQ(request.rfind("POST /cgi/envoi HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
        EXPECT_EQ(bodyOf(request), c.sent);
    }

    // No answer at all, or no file to send: nothing arrives.
    basetest::ErrorStreamCapture log;
    Received none;
    EXPECT_EQ(JqMozillaPostUrl(closedUrl().c_str(), 0, "x=1", record, &none), kStreamLoadNoBody);
    // The file is looked for before anything is sent, so its absence gives its own error and not
    // the one for a missing answer. The 2152857618 traced is that code, 0x80520012, as unsigned.
    EXPECT_EQ(JqMozillaPostUrl(closedUrl().c_str(), 1, "C:\\absent\\nulle-part.txt", record, &none),
              NS_ERROR_FILE_NOT_FOUND);
    EXPECT_NE(log.stream.text.find("NS_NewPostDataStream FAILED rv =2152857618\n"), std::string::npos);
    // One entry for two failures: the refused connection calls back once with length 0, while the
    // missing file ends the call before the callback is reached.
    EXPECT_EQ(none.lengths, std::vector<int32_t>{0});
}

// An engine event handled during a load's wait that starts another load or an upload.
struct Nested
{
    std::string url;
    // The results start at 1, neither success nor the failure expected, so a call that did not run
    // cannot pass for a refused one.
    int32_t getResult = 1;
    int32_t postResult = 1;
    // Atomic because the main loop's thread sets it while the answering thread polls it.
    std::atomic<bool> ran{false};
};

// Runs as an idle source, hence only when something turns the main loop, which here is the outer
// load's wait. It asks to be removed so that it runs once.
gboolean startNested(gpointer data)
{
    auto* n = static_cast<Nested*>(data);
    Received ignored;
    n->getResult = JqMozillaGetUrl(n->url.c_str(), record, &ignored, 0);
    n->postResult = JqMozillaPostUrl(n->url.c_str(), 0, "x=1", record, &ignored);
    // Set last: it lets the server thread answer the outer load, which must not finish before both
    // nested calls have returned.
    n->ran = true;
    return G_SOURCE_REMOVE;
}

TEST_F(StreamLoads, ALoadOrAnUploadFromInsideAWaitIsRefused)
{
    // The outer load's server answers only once the nested calls have had their turn.
    int port = 0;
    {
        uint16_t p = 0;
        // A bare listener stands in for the scripted server because the answer must be held back
        // until the nested calls have run.
        const int listener = vqtest::listenOnLoopback(&p);
        port = p;
        LoopbackHttpServer other({LoopbackHttpServer::reply(200, "autre")});
        Nested nested{other.url() + "/interieur"};
        // Queued before the load starts, as nothing can be queued from this thread once the load
        // blocks it.
        const guint source = g_idle_add(startNested, &nested);
        std::thread answer([listener, &nested] {
            const int client = ::accept(listener, nullptr, nullptr);
            char buffer[1024];
            (void)::read(client, buffer, sizeof buffer);
            // Gives up after 500 waits of 10 ms, about 5 seconds, and answers anyway, so the outer
            // load ends even if the nested calls never run.
            for (int tries = 0; tries < 500 && !nested.ran; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string reply = LoopbackHttpServer::reply(200, "exterieur");
            vqtest::sendAll(client, reply.data(), reply.size());
            ::close(client);
        });
        basetest::ErrorStreamCapture log;
        Received outer;
        EXPECT_EQ(
            JqMozillaGetUrl(("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), record, &outer, 0),
            0);
        // The thread holds a reference to nested and uses the listener, so it must end before
        // either goes away.
        answer.join();
        ::close(listener);
        // If the source has not run it is still queued with a pointer to a local variable; it has
        // to go before that variable does.
        if (!nested.ran)
            g_source_remove(source);
        ASSERT_TRUE(nested.ran);
        EXPECT_EQ(nested.getResult, NS_ERROR_FAILURE);
        EXPECT_EQ(nested.postResult, NS_ERROR_FAILURE);
        EXPECT_EQ(outer.bytes, "exterieur");
        EXPECT_TRUE(other.requests().empty()) << "nothing went out for the refused calls";
        size_t refusals = 0;
        for (size_t at = 0; (at = log.stream.text.find("Already loading\n", at)) != std::string::npos; ++at)
            ++refusals;
        // One refusal for the nested load and one for the nested upload.
        EXPECT_EQ(refusals, 2u);
    }
}

TEST_F(StreamLoads, AServerThatNeverAnswersEndsTheWaitAtTheTimeOut)
{
    uint16_t port = 0;
    // Listening, never accepting: the request goes out and nothing comes back.
    const int listener = vqtest::listenOnLoopback(&port);
    netSetTimeout(300);
    Received received;
    const gint64 started = g_get_monotonic_time();
    EXPECT_EQ(
        JqMozillaGetUrl(("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), record, &received, 0),
        kStreamLoadNoBody);
    EXPECT_EQ(JqMozillaPostUrl(("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), 0, "x", record,
                               &received),
              kStreamLoadNoBody);
    // Two waits of 300 ms make 600 ms, and the clock counts microseconds, hence 600 * 1000. Only
    // the lower bound is checked, so a slow machine does not fail the test.
    EXPECT_GE(g_get_monotonic_time() - started, 600 * 1000);
    // A load that times out still calls back once, with length 0.
    EXPECT_EQ(received.lengths, (std::vector<int32_t>{0, 0}));
    ::close(listener);
}

// The observer alone, as the engine would call it.
TEST(MyStreamLoaderObserverTest, DeliversWithinTheLimitAndClearsTheWait)
{
    const std::string body = patterned(50000);
    struct Case
    {
        uint32_t length;
        // Sixteen bits wide, which is why the limit given to a load counts only by its low 16
        // bits.
        int16_t limit;
        int32_t delivered;
    };
    // The delivery is the smallest of the length, a positive limit and 32,000. A limit of 2048
    // thus cuts 50000 bytes but leaves 1000 whole, and 0 or -1 leaves only the cap.
    const Case cases[] = {
        {50000, 0, 32000}, {50000, 2048, 2048}, {1000, 2048, 1000}, {50000, -1, 32000}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " limit " << c.limit);
        Received received;
        auto* observer = new MyStreamLoaderObserver(record, &received, c.limit);
        // Takes the reference that the Release at the end of the round gives back; in between, the
        // observer must outlive the completion so that its records can be read.
        observer->AddRef();
        // Raised by hand, as no load is running: the completion must be what clears it.
        gStreamWaiting = 1;
        // A failure status is passed on purpose: the bytes are delivered and NS_OK returned all
        // the same, so the status alone does not hold back a delivery.
        EXPECT_EQ(observer->OnStreamComplete(nullptr, nullptr, NS_ERROR_FAILURE, c.length, body.c_str()),
                  NS_OK);
        EXPECT_EQ(gStreamWaiting, 0);
        EXPECT_EQ(received.lengths, std::vector<int32_t>{c.delivered});
        EXPECT_EQ(received.bytes, body.substr(0, static_cast<size_t>(c.delivered)));
        // The length recorded is what arrived, not what the limit let through: 50000 even when
        // 2048 were delivered.
        EXPECT_EQ(observer->getResultLength(), c.length);
        EXPECT_EQ(observer->getResponseStatus(), 0u) << "no HTTP channel";
        observer->Release();
    }
    // A null closure: nothing delivered, the rest recorded; the summary cuts at 100 bytes.
    Received none;
    auto* quiet = new MyStreamLoaderObserver(record, nullptr, 0);
    quiet->AddRef();
    // Exactly at the boundary: 100 bytes already get the dots, while 99 are kept as they are.
    const std::string hundred = body.substr(0, 100);
    quiet->OnStreamComplete(nullptr, nullptr, NS_OK, 100, hundred.c_str());
    EXPECT_EQ(none.calls, 0);
    EXPECT_STREQ(quiet->getSummary().text(), (hundred + ".....").c_str());
    const std::string ninetyNine = body.substr(0, 99);
    // A second completion on the same observer replaces the summary instead of adding to it.
    quiet->OnStreamComplete(nullptr, nullptr, NS_OK, 99, ninetyNine.c_str());
    EXPECT_STREQ(quiet->getSummary().text(), body.substr(0, 99).c_str());
    quiet->Release();
}

TEST(MyNotificationsTest, AnswersItsTwoFacesAndNoPrompterWithoutAWindowWatcher)
{
    basetest::ErrorStreamCapture log;
    auto* notifications = new MyNotifications;
    notifications->AddRef();
    void* face = nullptr;
    EXPECT_EQ(notifications->QueryInterface(NS_IINTERFACEREQUESTOR_IID, &face), NS_OK);
    EXPECT_EQ(face, static_cast<nsIInterfaceRequestor*>(notifications));
    // Release returns the references left: the query made them 2, so 1 remains, the test's own.
    EXPECT_EQ(notifications->Release(), 1u);
    EXPECT_EQ(notifications->GetInterface(NS_IPROGRESSEVENTSINK_IID, &face), NS_OK);
    EXPECT_EQ(face, static_cast<nsIProgressEventSink*>(notifications));
    static_cast<nsIProgressEventSink*>(face)->OnProgress(nullptr, nullptr, 1024, 4096);
    EXPECT_EQ(static_cast<nsIProgressEventSink*>(face)->Release(), 1u);
    // Any non-null value will do: it shows that a refused interface clears the caller's pointer.
    face = &log;
    EXPECT_EQ(notifications->GetInterface("nsIDocShell", &face), NS_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    // XPCOM has not been started in this test, so there is no window watcher to supply a prompter.
    EXPECT_EQ(notifications->GetInterface(NS_IAUTHPROMPT_IID, &face), NS_NOINTERFACE);
    // Reaching 0 also shows that neither refusal above left a reference behind.
    EXPECT_EQ(notifications->Release(), 0u);
    EXPECT_NE(log.stream.text.find("progress: 1024/4096\n"), std::string::npos) << log.stream.text;
    EXPECT_STREQ(MyNotifications::statusLabel(static_cast<int32_t>(0x804B0007u)), "STATUS_CONNECTING_TO ");
    EXPECT_STREQ(MyNotifications::statusLabel(0), "STATUS_UNKNOWN");
}

// Two demands for credentials during one load: the window watcher is asked once, and
// both get its one prompter with a reference of their own.
TEST_F(StreamLoads, TwoCredentialDemandsOfOneLoadShareOnePrompter)
{
    // The glue is started first, then XPCOM, then the components are registered, among them the
    // window watcher the prompter comes from. The shutdown undoes this in reverse.
    ASSERT_EQ(XPCOMGlueStartup("xpcom.dll"), NS_OK);
    ASSERT_EQ(NS_InitXPCOM2(nullptr, nullptr, nullptr), NS_OK);
    ASSERT_EQ(registerComponents(), NS_OK);
    {
        basetest::ErrorStreamCapture log;
        auto* notifications = new MyNotifications;
        notifications->AddRef();
        void* first = nullptr;
        void* second = nullptr;
        EXPECT_EQ(notifications->GetInterface(NS_IAUTHPROMPT_IID, &first), NS_OK);
        EXPECT_EQ(notifications->GetInterface(NS_IAUTHPROMPT_IID, &second), NS_OK);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        auto* prompter = static_cast<nsIAuthPrompt*>(first);
        // Three references exist, one for each demand and one kept by the notifications, so the
        // two releases leave 2, then 1.
        EXPECT_EQ(prompter->Release(), 2u);
        EXPECT_EQ(prompter->Release(), 1u) << "the notifications' own reference stays";
        const std::string asked = "Asking for authentication, ensureAuthPrompter called \n";
        size_t count = 0;
        for (size_t at = log.stream.text.find(asked); at != std::string::npos;
             at = log.stream.text.find(asked, at + 1))
            ++count;
        // The line is traced at each demand, even when the prompter is already there, so it counts
        // the demands and not the prompters made.
        EXPECT_EQ(count, 2u) << log.stream.text;
        EXPECT_EQ(log.stream.text.find("returns NS_NOINTERFACE"), std::string::npos) << log.stream.text;
        // The last reference goes inside the block, and the kept prompter with it, before XPCOM is
        // shut down below.
        EXPECT_EQ(notifications->Release(), 0u);
    }
    NS_ShutdownXPCOM(nullptr);
    XPCOMGlueShutdown();
}

// An output object that takes at most `room` bytes of a write.
class ShortStream : public NetOutputStream
{
public:
    explicit ShortStream(int32_t room) : fRoom(room) {}
    // Reports the number of bytes taken, which may be less than offered; the callback under test
    // compares the two. The room applies to each write and does not shrink.
    int32_t write(const char* bytes, int32_t count) override
    {
        const int32_t taken = std::min(count, fRoom);
        text.append(bytes, static_cast<size_t>(taken));
        return taken;
    }
    std::string text;

private:
    int32_t fRoom;
};

// The stream callback answers by what the object took; the load's result does not.
TEST_F(StreamLoads, TheStreamCallbackAnswersByWhatTheObjectTookAndTheLoadStillSucceeds)
{
    struct Case
    {
        int32_t room;
        bool callbackGiven;
        int32_t answer;
    };
    // With room for 3 of the 6 bytes the callback answers -1. The last case passes no callback to
    // the load, whose default must then write to the stream as well.
    for (const Case c : {Case{100, true, 0}, Case{3, true, -1}, Case{100, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.room << (c.callbackGiven ? " given" : " default"));
        ShortStream stream(c.room);
        EXPECT_EQ(writeToStreamCallback("answer", 6, &stream), c.answer);
        ShortStream loaded(c.room);
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, "answer")});
        // The result stays 0 even with room for 3: the callback's answer does not reach the load's
        // caller.
        EXPECT_EQ(JqMozillaGetUrl((server.url() + "/page").c_str(),
                                  c.callbackGiven ? writeToStreamCallback : nullptr, &loaded, 0),
                  0);
        EXPECT_EQ(loaded.text, std::string("answer").substr(0, static_cast<size_t>(c.room)));
    }
    EXPECT_EQ(writeToStreamCallback("answer", 6, nullptr), -1);
}

TEST(LoadCallbacksTest, TheBufferCallbackCopiesAsStrncpy)
{
    // The NUL after the ten digits is the point: copying stops there, and the letters beyond it
    // must not reach the buffer although the length of 16 covers five of them.
    const char reply[] = "0123456789\0abcdef";
    char buffer[20];
    // Filled with a letter absent from the reply, so bytes that were written, padding included,
    // can be told from bytes left alone.
    std::fill(buffer, buffer + sizeof buffer, 'z');
    EXPECT_EQ(copyToBufferCallback(reply, 16, buffer), 0);
    EXPECT_EQ(std::string(buffer, 11), std::string("0123456789\0", 11));
    EXPECT_EQ(std::string(buffer + 11, 5), std::string(5, '\0')) << "NULs up to the length";
    EXPECT_EQ(std::string(buffer + 16, 4), "zzzz") << "nothing after the length";
    EXPECT_EQ(copyToBufferCallback(reply, 5, nullptr), -1);
}

} // namespace
