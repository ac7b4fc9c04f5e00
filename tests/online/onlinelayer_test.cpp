// The online layer's plain request to a server of the service, as the browser's control
// check makes it, against a server the test starts on 127.0.0.1; and the application's
// HTTP context as its start leaves it.
#include "online/onlinelayer.h"

#include "app/application/online/app_shared_online.h"
#include "online/uconnect.h"
#include "online_support.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "sample_app_support.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using vqtest::LoopbackHttpServer;

TEST(OnlineLayer, AServerTextIsFetchedIntoTheBufferAndAFailureShowsTheBox)
{
    vqtest::resetDisplayRecords();
    netSetProxy(nullptr);
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "http://answer.example/\n"),
                               LoopbackHttpServer::reply(200, std::string(3000, 'x')),
                               LoopbackHttpServer::reply(200, ""), LoopbackHttpServer::reply(500, "no")});
    AOnlineService* service = onlineLayerService();
    char buffer[2049];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(service->fetchServerText(server.url().c_str(), "/cgi/filtre", "url=a%20b&fLevel=3", "Agent/1",
                                       "SEARCH", "", buffer, sizeof buffer),
              1);
    EXPECT_STREQ(buffer, "http://answer.example/\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /cgi/filtre?url=a%20b&fLevel=3 HTTP/1.", 0), 0u)
        << server.requests()[0];
    // A longer reply is cut to the buffer, so that its caller can tell it did not fit.
    EXPECT_EQ(
        service->fetchServerText(server.url().c_str(), "/c", "", "", "SEARCH", "", buffer, sizeof buffer), 1);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
    EXPECT_TRUE(onlinetest::shownBoxes().empty());
    // An empty reply and a server error are failures, each with its box, the buffer as it was.
    std::strcpy(buffer, "before");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            service->fetchServerText(server.url().c_str(), "/c", "", "", "SEARCH", "", buffer, sizeof buffer),
            0);
    EXPECT_STREQ(buffer, "before");
    const std::string box = "Attention: " + onlinetest::kNetworkBox;
    EXPECT_EQ(onlinetest::shownBoxes(), (std::vector<std::string>{box, box}));
}

using ApplicationHttpContext = onlinetest::SampleAppTest;

// The start gives the context the product's user agent and referer, each from the
// description.
TEST_F(ApplicationHttpContext, TheStartWritesTheUserAgentAndTheReferer)
{
    start("<str id=\"NET_AGENT\">Vastoria/13</str><str id=\"NET_REFER\">http://www.vastoria.example/</str>");
    ASSERT_NE(app->fHttpContext, nullptr);
    EXPECT_STREQ(app->fHttpContext->fUserAgent.text(), "Vastoria/13 Win32 ");
    EXPECT_STREQ(app->fHttpContext->fReferer.text(), "http://www.vastoria.example/");
}

// Empty or absent keys: the agent's platform alone, and no referer. (The sample names its
// agent; the test empties it.)
TEST_F(ApplicationHttpContext, WithoutTheKeysTheAgentIsThePlatformAloneAndTheRefererEmpty)
{
    start("<str id=\"NET_AGENT\"></str>");
    ASSERT_NE(app->fHttpContext, nullptr);
    EXPECT_STREQ(app->fHttpContext->fUserAgent.text(), " Win32 ");
    EXPECT_STREQ(app->fHttpContext->fReferer.text(), "");
}

// The platform is appended to the agent as it stands: a trailing blank of the key stays,
// and an empty agent leaves the referer to its own key.
TEST_F(ApplicationHttpContext, TheAgentTakesThePlatformAsItStands)
{
    const struct
    {
        const char* strings;
        const char* agent;
        const char* referer;
    } cases[] = {
        {"<str id=\"NET_AGENT\">Vastoria </str>", "Vastoria  Win32 ", ""},
        {"<str id=\"NET_AGENT\"></str><str id=\"NET_REFER\">http://www.vastoria.example/</str>", " Win32 ",
         "http://www.vastoria.example/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strings);
        start(c.strings);
        ASSERT_NE(app->fHttpContext, nullptr);
        EXPECT_STREQ(app->fHttpContext->fUserAgent.text(), c.agent);
        EXPECT_STREQ(app->fHttpContext->fReferer.text(), c.referer);
        // The next case on a fresh copy of the sample.
        TearDown();
        for (const std::string& folder :
             {home.home() + "/installation", home.configFolder(), home.home() + "/data"})
            std::filesystem::remove_all(folder);
    }
}

} // namespace
