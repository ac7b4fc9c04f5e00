// The online layer's connection test for the application's navigation: a page of a server
// the test starts on 127.0.0.1 loads, a closed port does not, and neither shows the
// network error box.
#include "online/netaccess.h"

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "online/VqNetInfo.h"
#include "online/sample_app_support.h"
#include "online_support.h"
#include "platform/net/httpfetch.h"
#include "platform/user/user.h"
#include "support/http_server.h"
#include "support/loopback.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

TEST(NetAccess, TheConnectionTestLoadsThePageQuietly)
{
    installNetAccess();
    ANetAccess* access = netAccess();
    ASSERT_NE(access, nullptr);
    vqtest::LoopbackHttpServer server({vqtest::LoopbackHttpServer::reply(200, "ok")});
    const size_t boxes = onlinetest::shownBoxes().size();
    EXPECT_EQ(access->fetchQuietly((server.url() + "/test.htm").c_str()), 1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().rfind("GET /test.htm ", 0), 0u);
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(vqtest::LoopbackServer::closedPort()) + "/";
    EXPECT_EQ(access->fetchQuietly(closed.c_str()), 0);
    server.rescript({vqtest::LoopbackHttpServer::reply(404, "absent")});
    EXPECT_EQ(access->fetchQuietly((server.url() + "/absent.htm").c_str()), 0);
    EXPECT_EQ(onlinetest::shownBoxes().size(), boxes);
    // Without the application's account the reader has no online access.
    EXPECT_EQ(access->getConnectionMode(), 0);
    setNetAccess(nullptr);
}

class ConnectionStatus : public onlinetest::SampleAppTest
{
};

// A working connection gives the identified mode when the service identified the reader,
// the plain connected mode when not; no connection gives mode 1.
TEST_F(ConnectionStatus, TheAccountsIdentificationDecidesTheMode)
{
    start();
    app->fSettings->set(1009, 1); // the reader works online
    vqtest::LoopbackHttpServer server({vqtest::LoopbackHttpServer::reply(200, "ok")});
    const std::string page = server.url() + "/test.htm";
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(vqtest::LoopbackServer::closedPort()) + "/";
    struct Case
    {
        int32_t identified;
        const std::string* url;
        int16_t mode;
    } cases[] = {{1, &page, 4}, {0, &page, 2}, {1, &closed, 1}, {0, &closed, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.identified) + " " + *c.url);
        app->fNetInfo->setIdentified(c.identified);
        app->SetupConnectionStatus(1, c.url->c_str());
        EXPECT_EQ(app->fNetInfo->getConnectionMode(), c.mode);
    }
    app->fSettings->set(1009, 0);
}

// The reader's own test at start never holds it: a service that takes the connection and
// answers only when the test lets it, or never, leaves the start reaching its main frame
// with the test still waiting and the mode of a failed test; the answer, or the request's
// end without one, then sets the mode through the message loop. In the program's world: its
// own error hook, the real online layer and the reader's start on the sample.
struct OwnTest
{
    bool answers;
    int16_t mode, result;
};

class OwnConnectionTest : public onlinetest::SampleAppTest, public ::testing::WithParamInterface<OwnTest>
{
};

TEST_P(OwnConnectionTest, AtStartNeverHoldsItTheAnswerSetsTheModeLater)
{
    apptest::ProgramErrors programErrors;
    const OwnTest c = GetParam();
    uint16_t port = 0;
    // Listening, accepting only when the test does: nothing can answer before.
    const int service = vqtest::listenOnLoopback(&port);
    // A request without an answer ends after this wait, bounding the silent case.
    netSetTimeout(c.answers ? 0 : 300);
    start("<str id=\"TEST_CONNECT_URL\">http://127.0.0.1:" + std::to_string(port) + "/test.htm</str>");
    EXPECT_TRUE(TheApp::connectionTestRunning());
    EXPECT_EQ(app->fNetInfo->getConnectionMode(), 1);
    // A working connection then gives the plain connected mode.
    app->fNetInfo->setIdentified(0);
    // The program's message loop runs the request as it does between the person's
    // actions; the deadline only keeps a fault from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto runUntil = [&](const std::function<bool()>& done) {
        MSG msg;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            drain();
            ::poll(nullptr, 0, 10);
        }
        return done();
    };
    if (c.answers) {
        pollfd pending{service, POLLIN, 0};
        ASSERT_TRUE(runUntil([&] { return ::poll(&pending, 1, 0) == 1; }));
        const int client = ::accept(service, nullptr, nullptr);
        ASSERT_GE(client, 0);
        std::string request;
        ASSERT_TRUE(runUntil([&] {
            char buffer[512];
            for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
                request.append(buffer, static_cast<size_t>(n));
            return request.find("\r\n\r\n") != std::string::npos;
        })) << request;
        // Only now can the answer come: the start was over before.
        EXPECT_TRUE(TheApp::connectionTestRunning());
        EXPECT_EQ(request.rfind("GET /test.htm ", 0), 0u) << request;
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        EXPECT_TRUE(vqtest::sendAll(client, reply.data(), reply.size()));
        ::close(client);
    }
    runUntil([] { return !TheApp::connectionTestRunning(); });
    EXPECT_FALSE(TheApp::connectionTestRunning());
    EXPECT_EQ(app->fNetInfo->getConnectionMode(), c.mode);
    EXPECT_EQ(app->fNetInfo->fConnectionTestResult, c.result);
    netSetTimeout(0);
    ::close(service);
}

INSTANTIATE_TEST_SUITE_P(TheReadersOwnTest, OwnConnectionTest,
                         ::testing::Values(OwnTest{true, 2, 1}, OwnTest{false, 1, 0}),
                         [](const ::testing::TestParamInfo<OwnTest>& info) {
                             return std::string(info.param.answers ? "AServiceThatAnswers"
                                                                   : "ASilentService");
                         });

} // namespace
