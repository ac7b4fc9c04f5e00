// The local transport with peer processes: what the server hands on, the connections it
// skips, a silent peer, a peer of another user, and a transport's exchange.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "browser/jqMozillaTransport.h"
#include "engine_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/capture.h"

using browsertest::EngineTest;

namespace {

// Forked peers and a peer thread connect over loopback to the transport under test, and the
// recorder collects what the server passes to its callback. The fixture starts the engine and a
// server on a free port; a test then forks a peer and pumps the message loop until that peer has
// exited, so the recorded texts can be checked without locks or sleeps. A forked peer's exit
// status tells whether its own side worked, while the texts and the captured error stream tell
// what the reader did with it. Later tests reverse the roles and drive a transport against a plain
// socket.
class Recorder : public AMozillaServerCallback
{
public:
    AString onReceive(const char* text) override
    {
        // Makes a copy, so the record does not depend on the caller's buffer. Being built from a
        // char pointer, the copy ends at the first NUL.
        texts.emplace_back(text);
        return AString("ignored");
    }
    std::vector<std::string> texts;
};

// A peer process: connects, sends the bytes (none: stays silent), and waits for the
// reader to close the connection before it ends.
pid_t startPeer(int32_t port, const std::string& bytes, bool silent = false, uid_t uid = 0)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (uid && setuid(uid) != 0)
        _exit(3);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        _exit(4);
    if (!silent) {
        if (send(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            _exit(5);
        // Closes the sending half only: the reader sees the end of the data, while this side can
        // still wait for the reader's close. With empty bytes the send returns 0, which equals the
        // size, so the reader gets an end of stream with nothing before it.
        shutdown(fd, SHUT_WR);
    }
    char c;
    // Ends on the reader's close (0) and on an error such as a reset (-1) alike, so both count as
    // the connection being closed.
    while (recv(fd, &c, 1, 0) > 0) {
    }
    _exit(0);
}

// Does not block: waitpid gives 0 while the child runs. The call that returns true also reaps the
// child, so the status has to be taken from that call.
bool ended(pid_t pid, int* status)
{
    return waitpid(pid, status, WNOHANG) == pid;
}

// Runs the reader's message loop until the peer has ended; the peer's exit status.
int serveUntilEnded(pid_t pid, std::vector<DWORD>* ticks = nullptr)
{
    int status = -1;
    // Something the reader keeps doing meanwhile: a timer of its own.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {});
    MSG msg;
    while (!ended(pid, &status)) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        // A timer set without a window gets an id of its own, which arrives in wParam; other
        // timers' messages are dispatched but not counted.
        if (ticks && msg.message == WM_TIMER && msg.wParam == timer)
            ticks->push_back(GetTickCount());
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
    // If the loop broke off early, status is still -1. Its low seven bits are not zero, so
    // WIFEXITED is false and the result is -1, which no exit code of a peer can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Transport : public EngineTest
{
public:
    void SetUp() override
    {
        // The engine's set-up comes first, as newServer is called on the feature it provides. The
        // waits measured below need real time, hence the real clock. A failed ASSERT here keeps
        // the test body from running.
        EngineTest::SetUp();
        vqtest::useRealClock();
        ASSERT_EQ(start(), 1);
        // Port 0 lets the system choose a free one; boundPort then tells the peers where to
        // connect.
        server = feature->newServer("127.0.0.1", 0, &recorder);
        ASSERT_TRUE(server->isListening());
        port = server->boundPort();
    }
    void TearDown() override
    {
        // The server goes before the engine is torn down, and before the recorder it was given a
        // pointer to. If SetUp stopped early the pointer is still null and the delete does
        // nothing.
        delete server;
        EngineTest::TearDown();
    }

    Recorder recorder;
    AMozillaServer* server = nullptr;
    int32_t port = 0;
};

} // namespace

TEST_F(Transport, EachConnectionIsReadOnceAndCutAtItsFirstNul)
{
    struct Case
    {
        std::string sent;
        std::vector<std::string> received;
    };
    // The first case sends 44 bytes more than one read takes, and those 44 never reach the
    // callback, not even as a second text. The second gives its length of 7, since a plain literal
    // would stop at the NUL before being sent. An empty connection makes no callback at all.
    const Case cases[] = {
        {std::string(ASocketListener::kReadSize + 44, 'x'), {std::string(ASocketListener::kReadSize, 'x')}},
        {std::string("abc\0def", 7), {"abc"}},
        {"", {}},
        {"OPEN 12\n", {"OPEN 12\n"}},
    };
    for (const Case& c : cases) {
        recorder.texts.clear();
        EXPECT_EQ(serveUntilEnded(startPeer(port, c.sent)), 0);
        EXPECT_EQ(recorder.texts, c.received) << c.sent.size();
    }
}

TEST_F(Transport, IgnoredConnectionsAreSkippedThenReadingResumes)
{
    server->ignoreConnections(2);
    // One peer ends before the next starts, so the order is certain and the count of 2 falls on
    // "first" and "second". These also exit with 0: a skipped connection is still closed, or its
    // peer would wait on.
    for (const char* text : {"first", "second", "third", "fourth"})
        EXPECT_EQ(serveUntilEnded(startPeer(port, text)), 0);
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"third", "fourth"}));
}

TEST_F(Transport, ASilentPeerIsClosedWhileTheReaderRunsOn)
{
    basetest::ErrorStreamCapture log;
    std::vector<DWORD> ticks;
    const DWORD begun = GetTickCount();
    // The silent peer ends only when the reader closes on it, so the time spent here is the
    // reader's own patience.
    EXPECT_EQ(serveUntilEnded(startPeer(port, "", true), &ticks), 0);
    const DWORD waited = GetTickCount() - begun;
    EXPECT_GE(waited, 1900u);
    EXPECT_LT(waited, 10000u);
    // About 19 ticks fit in 1900 ms at one per 100 ms. Asking for 5 leaves room for a busy
    // machine, yet fails if the loop stood still during the wait.
    EXPECT_GE(ticks.size(), 5u) << "the reader's own timer kept running";
    EXPECT_TRUE(recorder.texts.empty());
    EXPECT_NE(log.stream.text.find("#socket: a silent connection was closed"), std::string::npos)
        << log.stream.text;
    // The next peer is read as before.
    EXPECT_EQ(serveUntilEnded(startPeer(port, "after")), 0);
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"after"});
}

TEST_F(Transport, APeerOfAnotherUserIsRefusedUnread)
{
    if (getuid() != 0)
        GTEST_SKIP() << "another user's peer needs root to start";
    basetest::ErrorStreamCapture log;
    // A status of 0 rather than 3 shows that the peer really did change to user 65534 before
    // connecting.
    EXPECT_EQ(serveUntilEnded(startPeer(port, "intruder", false, 65534)), 0);
    EXPECT_TRUE(recorder.texts.empty());
    EXPECT_NE(log.stream.text.find("#socket: a connection of user 65534 was refused"), std::string::npos)
        << log.stream.text;
}

TEST_F(Transport, ATransportSendsAndReadsWhatCameBack)
{
    // The reader's own transport reaches its own server.
    // It stays open until it was read: a closed peer can no longer be told from another
    // user's.
    AMozillaTransport* transport = feature->newTransport("127.0.0.1", port);
    transport->send("SHOW 4\n");
    // The reader's loop, with a tick of its own to look at what came.
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {});
    const DWORD begun = GetTickCount();
    MSG msg;
    // The recorder is tested first, so the loop does not block for another message once the text
    // is there. The tick brings it back to the 10 second limit even when nothing else arrives.
    while (recorder.texts.empty() && GetTickCount() - begun < 10000 && GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    KillTimer(nullptr, tick);
    delete transport;
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"SHOW 4\n"});

    // A peer that answers: what came so far, then nothing more.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes a connection into this backlog before accept is called, which lets one
    // thread connect and send below, then accept.
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    AMozillaTransport answered("127.0.0.1", ntohs(address.sin_port));
    answered.send("PING");
    // Each send writes through a stream of its own, closed once written.
    nsIOutputStream* first = answered.fRefs->fOutputStream;
    ASSERT_NE(first, nullptr);
    // Starts at a value the call should not leave, so the 0 below proves that the failed write set
    // it.
    uint32_t written = 7;
    EXPECT_EQ(first->Write("late", 4, &written), NS_ERROR_FAILURE);
    EXPECT_EQ(written, 0u);
    answered.send("");
    EXPECT_NE(answered.fRefs->fOutputStream, nullptr);
    const int peer = accept(listener, nullptr, nullptr);
    char buffer[8] = {};
    ASSERT_EQ(recv(peer, buffer, 4, MSG_WAITALL), 4);
    EXPECT_STREQ(buffer, "PING");
    ASSERT_EQ(::send(peer, "PONG", 4, 0), 4);
    std::string reply;
    // The answer may not have arrived at the first call, so receive is repeated while it gives an
    // empty text, up to 1000 times. Once handed over, the text is not given again.
    for (int i = 0; i < 1000 && reply.empty(); ++i)
        reply = answered.receive().text();
    EXPECT_EQ(reply, "PONG");
    EXPECT_STREQ(answered.receive().text(), "");
    EXPECT_STREQ(answered.fReply.text(), "");
    close(peer);
    close(listener);

    // Nothing listens there: nothing is reported and nothing comes back.
    AMozillaTransport nowhere("127.0.0.1", ntohs(address.sin_port));
    nowhere.send("x");
    EXPECT_STREQ(nowhere.receive().text(), "");
}

TEST_F(Transport, AReplyIsReadUntilThePeerClosesOrTheBoundPasses)
{
    // A peer on a thread of its own: it takes the request, answers in pieces apart in
    // time, then closes, or holds the connection open until the test lets it go.
    struct Case
    {
        const char* name;
        std::vector<std::string> pieces;
        bool closes;
        bool listens;
        bool closed;   // as the transport tells
        bool waitsOut; // the bound passes before the read ends
    };
    // Three pieces of 3, 4196 and 4 characters must come back as one reply of 4203, with nothing
    // lost or reordered where they join.
    const std::string big(2048 * 2 + 100, 'r');
    const Case cases[] = {
        {"pieces then close", {"ok ", big, "fin\n"}, true, true, true, false},
        {"close at once", {}, true, true, true, false},
        {"answers and holds on", {"partiel"}, false, true, false, true},
        {"silent", {}, false, true, false, true},
        {"nobody listens", {}, true, false, false, false},
    };
    constexpr uint32_t kBoundMs = 1500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        if (c.listens)
            ASSERT_EQ(listen(listener, 1), 0);
        else
            close(listener);
        std::atomic<bool> release{false};
        std::string request;
        std::thread peer;
        if (c.listens)
            peer = std::thread([&] {
                const int fd = accept(listener, nullptr, nullptr);
                char buffer[5] = {};
                if (recv(fd, buffer, 4, MSG_WAITALL) == 4)
                    request = buffer;
                for (const std::string& piece : c.pieces) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    (void)!::send(fd, piece.data(), piece.size(), 0);
                }
                // A peer that does not close holds its end open here, so the bound alone can end
                // the transport's read.
                while (!c.closes && !release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                close(fd);
            });
        AMozillaTransport transport("127.0.0.1", ntohs(address.sin_port));
        transport.send("VIEW");
        // Set to the opposite of what is expected, so a call that left it untouched would fail the
        // check.
        bool closed = !c.closed;
        const auto begun = std::chrono::steady_clock::now();
        const std::string reply = transport.receiveUntilClosed(kBoundMs, &closed).text();
        const auto waited = std::chrono::steady_clock::now() - begun;
        // Must come before the join: a peer holding its connection waits for this flag, and the
        // join would never return. The join in turn makes the request, written by the peer's
        // thread, fit to read.
        release = true;
        if (peer.joinable())
            peer.join();
        if (c.listens)
            close(listener);

        std::string expected;
        for (const std::string& piece : c.pieces)
            expected += piece;
        EXPECT_EQ(reply, expected);
        // Unlike after receive, the text also stays in fReply.
        EXPECT_STREQ(transport.fReply.text(), expected.c_str());
        EXPECT_EQ(closed, c.closed);
        if (c.listens) {
            EXPECT_EQ(request, "VIEW");
        }
        if (c.waitsOut) {
            EXPECT_GE(waited, std::chrono::milliseconds(kBoundMs));
        }
        EXPECT_LT(waited, std::chrono::milliseconds(kBoundMs + 3000)) << "never past the bound by much";
    }
}

// The base handler shows each text it receives in a box of its own and gives it back.
TEST_F(Transport, TheBaseHandlerShowsWhatItReceives)
{
    AMozillaServerCallback plain;
    // Clears earlier records, so the two boxes counted below are those of the direct call and of
    // the server's, in that order.
    vqtest::resetDisplayRecords();
    EXPECT_STREQ(plain.onReceive("direct").text(), "direct");
    AMozillaServer* shown = feature->newServer("127.0.0.1", 0, &plain);
    ASSERT_TRUE(shown->isListening());
    EXPECT_EQ(serveUntilEnded(startPeer(shown->boundPort(), "launched")), 0);
    delete shown;
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_EQ(box.caption, "Received");
    EXPECT_EQ(boxes[0].text, "direct");
    EXPECT_EQ(boxes[1].text, "launched");
    EXPECT_EQ(boxes[1].type, 0u);
}

TEST_F(Transport, AServerThatCannotListenStaysWithItsTraceLine)
{
    basetest::ErrorStreamCapture log;
    Recorder other;
    // The fixture's server already holds this port, so the listening fails. The object is still
    // made: it reports port 0, takes further calls and can be deleted without disturbing the first
    // server.
    AMozillaServer* busy = feature->newServer("127.0.0.1", port, &other);
    EXPECT_FALSE(busy->isListening());
    EXPECT_EQ(busy->boundPort(), 0);
    EXPECT_NE(log.stream.text.find("Failed to init socket server..."), std::string::npos) << log.stream.text;
    busy->ignoreConnections(1);
    delete busy;
    // The first server still reads its peers.
    EXPECT_EQ(serveUntilEnded(startPeer(port, "still")), 0);
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"still"});
    EXPECT_TRUE(other.texts.empty());
}

// Uses no fixture, so no engine is started. Both objects can still be made and called, and unlike
// a port already in use, this leaves no trace line.
TEST(TransportWithoutEngine, NothingIsMadeWithoutTheSocketService)
{
    basetest::ErrorStreamCapture log;
    Recorder recorder;
    AMozillaServer server("127.0.0.1", 0, &recorder);
    EXPECT_FALSE(server.isListening());
    server.ignoreConnections(1);
    AMozillaTransport transport("127.0.0.1", 1);
    transport.send("x");
    EXPECT_STREQ(transport.receive().text(), "");
    EXPECT_EQ(log.stream.text, "");
}
