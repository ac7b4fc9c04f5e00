// The update check as the reader asks for it from the online pop-up, in the application
// started on the sample with every layer installed: the address the online layer builds is
// opened in a web page of the recording browser, and read back there by GLib's URL parser.
#include <gtest/gtest.h>

#include <glib.h>

#include <map>
#include <string>
#include <vector>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/frame/frame1.h"
#include "app/install/download.h"
#include "app/install/installsettings.h"
#include "app/tested_app_support.h"
#include "fw_loop_support.h"
#include "main/vqentry.h"
#include "online/VqNetInfo.h"
#include "online/netaccess.h"
#include "platform/browser/browser_view_recording.h"
#include "support/isolated_home.h"

namespace {

const char kServer[] = "http://maj.example";
const char kScript[] = "/synchro/verif";

class UpdateCheckPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installLayerHooks();
        apptest::installSample(home, std::string("<str id=\"SYNCHRO_SERVER\">") + kServer +
                                         "</str><str id=\"SYNCHRO_SCRIPT\">" + kScript + "</str>");
        app = apptest::startSample();
        ASSERT_NE(app->fFrame, nullptr) << "the reader started on the sample";
        ASSERT_NE(app->fNetInfo, nullptr) << "the online layer loaded the account";
        // The start's own connection test has its answer before a case sets the mode.
        TheApp::awaitConnectionTest();
    }
    void TearDown() override
    {
        apptest::uninstallSample(app);
        setNetAccess(nullptr);
        setOnlineService(nullptr);
    }

    // The service's addresses the recording browser was asked to load since the last look.
    static std::vector<std::string> takeServiceLoads()
    {
        std::vector<std::string> loads;
        const std::string prefix = std::string("load ") + kServer;
        for (VqRecordingBrowserView* view : VqRecordingBrowserView::live()) {
            for (const std::string& call : view->fCalls)
                if (call.rfind(prefix, 0) == 0)
                    loads.push_back(call.substr(5));
            view->fCalls.clear();
        }
        return loads;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(UpdateCheckPage, TheOnlineMenuOpensTheAddressThatNamesThePlatformAndThePackages)
{
    struct Case
    {
        int16_t connectionMode;
        int16_t network;
        bool offered;
    } cases[] = {{2, 0, true}, {4, 0, true}, {1, 0, false}, {2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.connectionMode) + ", network " + std::to_string(c.network));
        app->fNetInfo->setConnectionMode(c.connectionMode);
        gInstallSettings->fIsNetwork = c.network;
        takeServiceLoads();
        EXPECT_EQ(app->fFrame->isToolItemEnabled(Frame1::kInternetButton, 7), c.offered ? 1 : 0);
        if (!c.offered)
            continue;
        // The online pop-up's seventh entry, as the reader picks it.
        app->fFrame->toolMenuEntryChosen(nullptr, "3:7", 0, 0);
        fwtest::drainApp(app);
        const std::vector<std::string> loads = takeServiceLoads();
        ASSERT_EQ(loads.size(), 1u) << "one page opened on the address";

        GError* error = nullptr;
        GUri* uri = g_uri_parse(loads[0].c_str(), G_URI_FLAGS_ENCODED_QUERY, &error);
        ASSERT_NE(uri, nullptr) << loads[0];
        EXPECT_STREQ(g_uri_get_host(uri), "maj.example");
        EXPECT_STREQ(g_uri_get_path(uri), kScript);
        GHashTable* query = g_uri_parse_params(g_uri_get_query(uri), -1, "&", G_URI_PARAMS_NONE, &error);
        ASSERT_NE(query, nullptr) << loads[0];
        auto value = [&](const char* key) {
            const auto* found = static_cast<const char*>(g_hash_table_lookup(query, key));
            return std::string(found ? found : "(absent)");
        };
        EXPECT_EQ(value("plat"), "W2501");
        // The sample's installation is of type 2; the check sends the type plus one.
        EXPECT_EQ(value("inst"), "3");
        // The installation's four versions, each "major.minor" with two digits after the point.
        ASSERT_NE(app->fVersion, nullptr);
        APackageVersions& versions = *app->fVersion;
        const std::map<std::string, std::string> packages = {
            {"av", versions.getAppVersionText(0).text()},
            {"atv", versions.getAtlasVersionText(0).text()},
            {"tbv", versions.getToolbarVersionText(0).text()},
            {"dv", versions.getDataVersionText(0).text()}};
        for (const auto& [key, text] : packages) {
            EXPECT_EQ(value(key.c_str()), text) << key;
            EXPECT_TRUE(g_regex_match_simple("^-?[0-9]+\\.[0-9]{2,}$", value(key.c_str()).c_str(),
                                             GRegexCompileFlags(0), GRegexMatchFlags(0)))
                << key << "=" << value(key.c_str());
        }
        EXPECT_EQ(g_hash_table_size(query), 6u) << "no network mark on a local installation";
        g_hash_table_unref(query);
        g_uri_unref(uri);
    }
}

} // namespace
