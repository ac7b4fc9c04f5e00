// The online layer's connection test for the application's navigation: a page of a server
// the test starts on 127.0.0.1 loads, a closed port does not, and neither shows the
// network error box.
#include "online/netaccess.h"

#include "app/application/navigation/app_nav.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "online/sample_app_support.h"
#include "online/vqnetinfo.h"
#include "online_support.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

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

} // namespace
