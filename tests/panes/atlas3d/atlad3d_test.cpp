// The link with the external 3D atlas program on the sample: its messages as a table, the
// objects of the sample's link base opening their documents, the view command sent to a
// program listening on the atlas port, the link's server on the wire (a skipped
// connection, a long message, closed with the link) and the stand-in
// started and found by its window.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "panes/atlas3d/atlad3d.h"
#include "panes/html/html_support.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/tempdir.h"

namespace {

using htmltest::BrowserPaneTest;

const std::string kAtlasStandIn = std::string(VQ_BUILD_DIR) + "/tools/atlas3d/Atlas_App.exe";

int loopbackSocket()
{
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// What the atlas program is sent: each connection's bytes, read until it goes quiet.
class AtlasPort
{
public:
    AtlasPort()
    {
        fListener = loopbackSocket();
        sockaddr_in address = loopback(0);
        bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fListener, 4);
        socklen_t length = sizeof address;
        getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length);
        fPort = ntohs(address.sin_port);
        fThread = std::thread([this] { serve(); });
    }
    ~AtlasPort()
    {
        fStop = true;
        fThread.join();
        close(fListener);
    }
    int port() const { return fPort; }
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fReceived;
    }

private:
    void serve()
    {
        while (!fStop) {
            pollfd p{fListener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int connection = accept(fListener, nullptr, nullptr);
            std::string bytes;
            char buffer[2048];
            for (pollfd c{connection, POLLIN, 0}; poll(&c, 1, 300) > 0;) {
                const ssize_t n = read(connection, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                bytes.append(buffer, size_t(n));
            }
            close(connection);
            std::lock_guard<std::mutex> lock(fMutex);
            fReceived.push_back(bytes);
        }
    }

    int fListener = -1;
    int fPort = 0;
    std::atomic<bool> fStop{false};
    std::thread fThread;
    std::mutex fMutex;
    std::vector<std::string> fReceived;
};

TEST(AtlasMessage, KindsAndObjectNumbers)
{
    using K = AAtlasMessage;
    struct Case
    {
        const char* text;
        K kind;
        int32_t object;
    };
    for (const Case& c : {
             Case{"launched", K::kLaunched, -1},
             Case{"LAUNCHED extra", K::kLaunched, -1},
             Case{"ShutDown", K::kShutdown, -1},
             Case{"menu=300", K::kHelp, -1},
             Case{"MENU=300", K::kHelp, -1},
             Case{"menu=301", K::kOther, -1},
             Case{"help", K::kOther, -1},
             Case{"launch", K::kOther, -1},
             Case{"id(42)", K::kObject, 42},
             Case{"id(  +7)", K::kObject, 7},
             Case{"id(0000042", K::kObject, 42},
             Case{"id(9999999)", K::kObject, 9999999},
             Case{"id(10000000)", K::kBadObject, -1},
             Case{"id(-3)", K::kBadObject, -1},
             Case{"id()", K::kBadObject, -1},
             Case{"ID(42)", K::kOther, -1},
             Case{"", K::kOther, -1},
         }) {
        int32_t object = -1;
        EXPECT_EQ(classifyAtlasMessage(c.text, &object), c.kind) << c.text;
        EXPECT_EQ(object, c.object) << c.text;
    }
}

class AtlasLinkTest : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        AAtlasLink::setPorts(atlas.port(), 0);
        try {
            link = new AAtlasLink(kAtlasStandIn.c_str(), "Atlas 3D", "KztAtlas");
        } catch (const AError& e) {
            FAIL() << "link: " << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
        ASSERT_NE(link->fServer, nullptr);
        ASSERT_TRUE(link->fServer->isListening());
        serverPort = link->fServer->boundPort();
    }
    void TearDown() override
    {
        delete link;
        AAtlasLink::setPorts(AAtlasLink::kAtlasPort, AAtlasLink::kServerPort);
        BrowserPaneTest::TearDown();
    }
    AString message(const char* text)
    {
        AString result;
        link->handleMessage(result, text);
        drain();
        return result;
    }
    int32_t shownDocument() const
    {
        AppState* state = frame()->getAppState();
        return state ? state->getDocNo() : -1;
    }
    // The message sent to the link's server as the atlas program sends it, after the key
    // the reader handed it.
    void sendToReader(const std::string& text) { sendRaw(std::string(link->fKey.text()) + " " + text); }
    void sendRaw(const std::string& text, int port = 0)
    {
        const int s = loopbackSocket();
        sockaddr_in address = loopback(port ? port : serverPort);
        ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(write(s, text.data(), text.size()), ssize_t(text.size()));
        close(s);
    }
    // Runs the application until the condition holds or the time is out.
    template <class F> bool waitFor(F condition, int ms = 4000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            vqtest::runUntilIdle();
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    // Ends the stand-in whose report names it; false when none did.
    static bool endStandIn(const std::string& report)
    {
        std::ifstream in(report);
        long pid = 0;
        in >> pid;
        if (pid <= 0)
            return false;
        kill(static_cast<pid_t>(pid), SIGTERM);
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
        return true;
    }

    AtlasPort atlas;
    AAtlasLink* link = nullptr;
    int serverPort = 0;
};

TEST_F(AtlasLinkTest, ViewCommandIsSentOncePerRunOfTheProgram)
{
    struct Case
    {
        const char* text;
        int16_t launched;
        size_t commands;
    };
    for (const Case& c : {Case{"LaUnChEd", 1, 1}, Case{"launched", 1, 1}, Case{"SHUTDOWN now", 0, 1},
                          Case{"launched", 1, 2}, Case{"shutdow", 1, 2}}) {
        EXPECT_STREQ(message(c.text).text(), c.text) << "the handler answers the text";
        EXPECT_EQ(link->fLaunched, c.launched) << c.text;
        ASSERT_TRUE(waitFor([&] { return atlas.received().size() >= c.commands; })) << c.text;
        EXPECT_EQ(atlas.received().size(), c.commands) << c.text;
    }
    for (const std::string& command : atlas.received())
        EXPECT_EQ(command, std::string(link->fKey.text()) + " view(kzttopo)\n");
    EXPECT_TRUE(link->fClient != nullptr);
}

TEST_F(AtlasLinkTest, ObjectsOpenTheirDocuments)
{
    EXPECT_STREQ(link->getLinkText(42).text(), "X99999,R00033");
    EXPECT_STREQ(link->getLinkText(7).text(), "R00053");
    struct Case
    {
        int32_t object;
        int32_t doc;
        size_t beeps;
    };
    // 42's first reference resolves nothing, its second document 3; 13's entry is empty.
    for (const Case& c : {Case{42, 3, 0}, Case{7, 5, 0}, Case{13, -1, 1}, Case{99, -1, 1}, Case{4, -1, 1}}) {
        const size_t before = vqtest::beeps().size();
        EXPECT_EQ(link->resolveId(c.object), c.doc) << c.object;
        EXPECT_EQ(vqtest::beeps().size() - before, c.beeps) << c.object;
    }

    message("id(42)");
    EXPECT_EQ(shownDocument(), 3);
    message("id( 7)");
    EXPECT_EQ(shownDocument(), 5);
    // Ignored: another case, another number of the menu, a word; a negative number beeps.
    const size_t before = vqtest::beeps().size();
    for (const char* text : {"ID(42)", "menu=3000", "help", "Id(7)"})
        message(text);
    EXPECT_EQ(shownDocument(), 5);
    EXPECT_EQ(vqtest::beeps().size(), before);
    message("id(-42)");
    message("id()");
    EXPECT_EQ(vqtest::beeps().size(), before + 2);
    EXPECT_EQ(shownDocument(), 5);
}

TEST_F(AtlasLinkTest, ServerReadsMessagesAndSkipsAfterACommand)
{
    sendToReader("id(42)");
    ASSERT_TRUE(waitFor([&] { return shownDocument() == 3; }));

    // The connection after a command is closed unread, the next one read.
    link->sendCommand("view(kzttopo)\n", 1);
    sendToReader("id(7)");
    waitFor([] { return false; }, 400);
    EXPECT_EQ(shownDocument(), 3);
    sendToReader("id(7)");
    EXPECT_TRUE(waitFor([&] { return shownDocument() == 5; }));

    // 255 bytes arrive whole; what lies past them is no part of the message.
    const std::string longest = "id(42)" + std::string(249, ' ');
    EXPECT_STREQ(message(longest.c_str()).text(), longest.c_str());
    EXPECT_STREQ(message((longest + "tail").c_str()).text(), longest.c_str());
}

TEST_F(AtlasLinkTest, ACommandEndsWhenTheProgramClosesTheConnectionOrTheBoundPasses)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> pieces; // sent 100 ms apart
        int holdMs;                      // then the connection stays open; -1: until the end
        const char* object;              // a message sent to the reader after the command
        int32_t doc;                     // the document that message opens
    };
    const Case cases[] = {
        {"a reply in pieces, then the close", {"ok\n", std::string(3000, 'm')}, 300, "id(42)", 3},
        {"a program that never closes", {}, -1, "id(7)", 5},
    };
    constexpr int kBoundMs = 2000;
    const uint32_t previous = AAtlasLink::setReplyWait(kBoundMs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int listener = loopbackSocket();
        sockaddr_in address = loopback(0);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        AAtlasLink::setPorts(ntohs(address.sin_port), 0);
        std::atomic<bool> release{false};
        std::string command;
        std::thread program([&] {
            const int connection = accept(listener, nullptr, nullptr);
            char ch = 0;
            while (read(connection, &ch, 1) == 1 && (command += ch, ch != '\n')) {
            }
            for (const std::string& piece : c.pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                (void)!write(connection, piece.data(), piece.size());
            }
            const auto held = std::chrono::steady_clock::now();
            while (!release && (c.holdMs < 0 || std::chrono::steady_clock::now() - held <
                                                    std::chrono::milliseconds(c.holdMs)))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(connection);
        });
        basetest::ErrorStreamCapture log;
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_TRUE(link->sendCommand("view(kzttopo)\n", 1));
        const auto waited = std::chrono::steady_clock::now() - begun;
        release = true;
        program.join();
        close(listener);

        EXPECT_EQ(command, std::string(link->fKey.text()) + " view(kzttopo)\n");
        std::string reply;
        for (const std::string& piece : c.pieces)
            reply += piece;
        ASSERT_NE(link->fClient, nullptr);
        const std::string read(link->fClient->fReply.text(), link->fClient->fReply.length());
        EXPECT_EQ(read.size(), reply.size()) << "read whole, up to the close";
        EXPECT_TRUE(read == reply);
        if (c.holdMs >= 0) {
            EXPECT_GE(waited, std::chrono::milliseconds(100 * int(c.pieces.size()) + c.holdMs))
                << "the command waits for the close";
            EXPECT_LT(waited, std::chrono::milliseconds(kBoundMs));
            EXPECT_EQ(log.stream.text.find("did not end"), std::string::npos) << log.stream.text;
        } else {
            EXPECT_GE(waited, std::chrono::milliseconds(kBoundMs));
            EXPECT_LT(waited, std::chrono::milliseconds(kBoundMs + 3000)) << "no longer than the bound";
            EXPECT_NE(log.stream.text.find("atlas: the reply to a command did not end"), std::string::npos)
                << log.stream.text;
        }
        // The skip count is set either way: the next connection is closed unread.
        const int32_t before = shownDocument();
        sendToReader(c.object);
        waitFor([] { return false; }, 400);
        EXPECT_EQ(shownDocument(), before);
        sendToReader(c.object);
        EXPECT_TRUE(waitFor([&] { return shownDocument() == c.doc; }));
    }
    AAtlasLink::setReplyWait(previous);
}

// Any program of the user's may reach the link's port: only a message with the key the
// reader handed its own atlas counts. Two readers each listen on a port of their own, with
// a key of their own, and each sends its commands where its own atlas said it listens.
TEST_F(AtlasLinkTest, OnlyTheReadersOwnAtlasIsHeard)
{
    EXPECT_EQ(link->fKey.length(), 32u);
    AAtlasLink other(kAtlasStandIn.c_str(), "Atlas 3D", "KztAtlas");
    ASSERT_TRUE(other.fServer->isListening());
    EXPECT_NE(other.fServer->boundPort(), serverPort);
    EXPECT_STRNE(other.fKey.text(), link->fKey.text());

    std::string wrongKey = link->fKey.text();
    wrongKey[0] = wrongKey[0] == '0' ? '1' : '0';
    basetest::ErrorStreamCapture log;
    for (const std::string& text :
         {std::string("id(42)"), wrongKey + " id(42)", std::string(other.fKey.text()) + " id(42)",
          std::string(link->fKey.text()) + "id(42)", std::string(link->fKey.text(), 31) + " id(42)"}) {
        SCOPED_TRACE(text);
        sendRaw(text);
        waitFor([] { return false; }, 300);
        EXPECT_NE(shownDocument(), 3);
    }
    EXPECT_NE(log.stream.text.find("a message without the link's key was ignored"), std::string::npos);
    sendToReader("id(42)");
    EXPECT_TRUE(waitFor([&] { return shownDocument() == 3; })) << shownDocument();
    // The other reader's atlas speaks to the other reader.
    sendRaw(std::string(other.fKey.text()) + " id(7)", other.fServer->boundPort());
    EXPECT_TRUE(waitFor([&] { return shownDocument() == 5; })) << shownDocument();

    // The program names the port it takes commands on.
    message("launched 1");
    EXPECT_EQ(link->fAtlasPort, 1);
    message(("launched " + std::to_string(atlas.port())).c_str());
    EXPECT_EQ(link->fAtlasPort, atlas.port());
    message("launched 70000");
    EXPECT_EQ(link->fAtlasPort, atlas.port()) << "no port";
}

TEST_F(AtlasLinkTest, ServerGoesWithTheLink)
{
    sockaddr_in address = loopback(serverPort);
    const int early = loopbackSocket();
    EXPECT_EQ(::connect(early, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(early);
    delete link;
    link = nullptr;
    const int late = loopbackSocket();
    EXPECT_NE(::connect(late, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << "nobody listens once the link is gone";
    close(late);
}

TEST_F(AtlasLinkTest, ProgramIsStartedAndItsWindowFound)
{
    vqtest::TempDir scratch;
    const std::string report = scratch.file("report");
    setenv("VQ_ATLAS_REPORT", report.c_str(), 1);
    setenv("VQ_ATLAS_PORTS", ("0:" + std::to_string(serverPort)).c_str(), 1);
    EXPECT_FALSE(link->findWindow());
    link->postLaunch();
    drain();
    EXPECT_TRUE(link->findWindow());
    EXPECT_NE(link->fAtlasWindow, nullptr);
    ASSERT_TRUE(endStandIn(report));

    // A program that never shows its window holds the reader no longer than the bound.
    setenv("VQ_ATLAS_NO_WINDOW", "1", 1);
    const uint32_t bound = AAtlasLink::setWindowWait(500);
    const auto start = std::chrono::steady_clock::now();
    link->launch();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    AAtlasLink::setWindowWait(bound);
    EXPECT_TRUE(endStandIn(report));
    for (const char* v : {"VQ_ATLAS_NO_WINDOW", "VQ_ATLAS_REPORT", "VQ_ATLAS_PORTS"})
        unsetenv(v);
}

// The link's port and key reach the program alone, in its own environment: the reader's is
// never changed while its other threads (the page engine's, the media's) may read it. The
// program's input-idle report leaves its environment as it is loaded, before any thread of
// its own runs, so that nothing it starts inherits it.
TEST_F(AtlasLinkTest, TheLinkReachesTheProgramAloneAndTheReadersEnvironmentStaysAsItWas)
{
    vqtest::TempDir scratch;
    const std::string report = scratch.file("report"), seen = scratch.file("environment");
    setenv("VQ_ATLAS_REPORT", report.c_str(), 1);
    setenv("VQ_ATLAS_ENVIRONMENT", seen.c_str(), 1);
    setenv("VQ_ATLAS_PORTS", ("0:" + std::to_string(serverPort)).c_str(), 1);
    // An array of the test's own: a change of the environment puts another in its place.
    static std::vector<char*> own;
    size_t count = 0;
    while (environ[count])
        ++count;
    own.assign(environ, environ + count + 1);
    environ = own.data();
    std::vector<std::string> before(own.begin(), own.end() - 1);

    link->launch();
    EXPECT_TRUE(link->findWindow());
    EXPECT_EQ(environ, own.data()) << "the reader's environment was changed";
    std::vector<std::string> after;
    for (char** e = environ; *e; ++e)
        after.emplace_back(*e);
    EXPECT_EQ(after, before);
    EXPECT_EQ(std::getenv(AAtlasLink::kLinkVariable), nullptr);

    const std::string program = "\n" + vqtest::TempDir::read(seen);
    const std::string linkLine = std::string("\n") + AAtlasLink::kLinkVariable + "=" +
                                 std::to_string(serverPort) + " " + link->fKey.text() + "\n";
    EXPECT_NE(program.find(linkLine), std::string::npos) << program;
    EXPECT_EQ(program.find("\nVQ_INPUT_IDLE_FD="), std::string::npos) << program;
    EXPECT_NE(program.find("\nVQ_ATLAS_PORTS="), std::string::npos) << "the rest of the environment";
    EXPECT_TRUE(endStandIn(report));
    for (const char* v : {"VQ_ATLAS_REPORT", "VQ_ATLAS_ENVIRONMENT", "VQ_ATLAS_PORTS"})
        unsetenv(v);
}

TEST_F(AtlasLinkTest, StandInAnnouncesItselfTakesTheViewAndSendsAnObject)
{
    // A free port for the stand-in's commands.
    int commandPort = 0;
    {
        const int probe = loopbackSocket();
        sockaddr_in address = loopback(0);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        commandPort = ntohs(address.sin_port);
        close(probe);
    }
    vqtest::TempDir scratch;
    const std::string report = scratch.file("report"), commands = scratch.file("commands");
    setenv("VQ_ATLAS_REPORT", report.c_str(), 1);
    setenv("VQ_ATLAS_COMMANDS", commands.c_str(), 1);
    setenv("VQ_ATLAS_PORTS", (std::to_string(commandPort) + ":" + std::to_string(serverPort)).c_str(), 1);
    setenv("VQ_ATLAS_SEND", "id(42)", 1);
    AAtlasLink::setPorts(commandPort, 0);

    link->postLaunch();
    drain();
    EXPECT_TRUE(waitFor([&] { return link->fLaunched == 1; })) << "the stand-in said it started";
    EXPECT_TRUE(waitFor([&] { return vqtest::TempDir::read(commands) == "view(kzttopo)\n"; }));
    EXPECT_TRUE(waitFor([&] { return shownDocument() == 3; })) << "its object opened the document";

    endStandIn(report);
    for (const char* v : {"VQ_ATLAS_REPORT", "VQ_ATLAS_COMMANDS", "VQ_ATLAS_PORTS", "VQ_ATLAS_SEND"})
        unsetenv(v);
}

// The atlas's links damaged, the reader answering errors as the program does: the atlas is
// set aside with a box that names the file, and the reader starts on its home screen. The
// intact sample makes the link, without a box.
struct AtlasLinksDamage
{
    const char* file; // null: the intact sample
    apptest::Damage how;
};

class DamagedAtlasLinksTest : public BrowserPaneTest, public ::testing::WithParamInterface<AtlasLinksDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        BrowserPaneTest::SetUp();
        // The link's server on a port of the system's choosing.
        AAtlasLink::setPorts(0, 0);
        const std::string installation = home.home() + "/installation";
        apptest::writeText(
            home.configFolder() + "/vqv13.ini",
            "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation) +
                "\r\nAtlasPath=" + vqtest::windowsPath(installation + "/atlas3D/Atlas_App.exe") + "\r\n");
        if (GetParam().file)
            apptest::damageFile(installation + "/data/" + GetParam().file, GetParam().how);
        vqtest::resetDisplayRecords();
    }
};

TEST_P(DamagedAtlasLinksTest, TheAtlasIsSetAsideAndTheReaderStarts)
{
    ASSERT_TRUE(start());
    ASSERT_NE(frame()->getAppState(), nullptr);
    EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
    EXPECT_FALSE(app->isQuitting());
    const auto& boxes = vqtest::shownMessageBoxes();
    if (!GetParam().file) {
        EXPECT_NE(app->fAtlasLink, nullptr);
        EXPECT_TRUE(boxes.empty());
        return;
    }
    EXPECT_EQ(app->fAtlasLink, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("L'atlas en 3D n'est pas disponible"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(GetParam().file), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("line"), std::string::npos) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedAtlasLinksTest,
                         ::testing::Values(AtlasLinksDamage{nullptr, apptest::Damage::kEmptied},
                                           AtlasLinksDamage{"geolinkabp.hd7", apptest::Damage::kEmptied},
                                           AtlasLinksDamage{"vqlinkabp.hd7", apptest::Damage::kEmptied},
                                           AtlasLinksDamage{"geolinkabp.hd7", apptest::Damage::kCut},
                                           AtlasLinksDamage{"vqlinkabp.hd7", apptest::Damage::kGarbage}));

} // namespace
