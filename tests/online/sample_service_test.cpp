// The sample's description names the online service at the address the installation
// chooses, and carries the texts of the online boxes and of the account dialog.
#include "document/jqdocbase.h"
#include "online/sample_app_support.h"
#include "online/vqnetinfo.h"
#include "online_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SampleService : public onlinetest::SampleAppTest
{
protected:
    void TearDown() override
    {
        unsetenv("VQ_SERVICE_URL");
        onlinetest::SampleAppTest::TearDown();
    }
    void expectServiceAt(const std::string& site)
    {
        ASSERT_NE(gDocBase, nullptr);
        EXPECT_EQ(text("VQSITE"), site);
        EXPECT_EQ(text("VAN_POST_SERVERNAME"), site);
        EXPECT_EQ(text("SYNCHRO_SERVER"), site);
        EXPECT_EQ(text("TEST_CONNECT_URL"), site + "/test.htm");
        for (const char* key :
             {"CDKEY2", "CDKEY3", "REDIRECT", "GETMSG", "GETUPDATE", "SYNCHRO_SCRIPT", "VAN_POST_URL",
              "NET_AGENT", "NET_DLG_TITLE", "PARENTAL_CAPTION", "CHANGEPASSWD_CAPTION", "DLG_NET_MSG4BIS",
              "DLG_NET_MSG6", "DLG_NET_MSG7", "BAD_OLD_PASSWORD", "BAD_NEW_PASSWORD", "MSG_NO_NETACESS"})
            EXPECT_NE(text(key), "") << key;
    }
    std::string text(const char* key)
    {
        AString out;
        gDocBase->userString(out, key);
        return out.text();
    }
};

TEST_F(SampleService, TheServiceKeysFollowTheAddressTheEnvironmentGives)
{
    setenv("VQ_SERVICE_URL", "https://service.example:8443", 1);
    start();
    expectServiceAt("https://service.example:8443");
}

TEST_F(SampleService, WithoutAnAddressGivenTheServiceIsTheLocalOne)
{
    unsetenv("VQ_SERVICE_URL");
    start();
    expectServiceAt(kLocalServiceUrl);
}

TEST_F(SampleService, MonCompteWithoutAConnectionSaysSo)
{
    start();
    app->fNetInfo->setConnectionMode(1);
    vqtest::resetDisplayRecords();
    app->fFrame->doToolCommand(4, 1);
    drain();
    const std::vector<std::string> boxes = onlinetest::shownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Connection Internet: " + text("MSG_NO_ACTIVE_CONNECTION"));
    EXPECT_GT(text("MSG_NO_ACTIVE_CONNECTION").size(), 10u);
}

} // namespace
