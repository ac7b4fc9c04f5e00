// The program's entry installs the upper layers' hooks: printing and export, and the
// online service through which the application makes its HTTP context and account.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/export/gexport.h"
#include "framework/printing/fprinting.h"
#include "main/vqentry.h"
#include "online/VqNetInfo.h"
#include "online/jqhttp.h"
#include "online/uconnect.h"
#include "support/isolated_home.h"

namespace {

// Errors reach the test rather than a box.
class QuietApp : public TheApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
};

TEST(LayerHooks, TheEntryInstallsPrintingExportAndTheOnlineService)
{
    gPrintServices = nullptr;
    gExportWriterMaker = nullptr;
    setOnlineService(nullptr);
    httpProxyAuthCallback = nullptr;
    JqHttpInstall(nullptr);
    installLayerHooks();
    EXPECT_NE(gPrintServices, nullptr);
    EXPECT_NE(gExportWriterMaker, nullptr);
    // The online bases' searches and fetches reach the HTTP client, not the absent one.
    const JqHttpModule* client = JqHttpInstall(nullptr);
    EXPECT_NE(client, nullptr);
    JqHttpInstall(client);
    AOnlineService* online = onlineService();
    ASSERT_NE(online, nullptr);

    // The context is the HTTP client's current one, with its own proxy settings.
    AHttpContext* context = online->makeContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(gHttpContext, context);
    EXPECT_NE(httpProxyAuthCallback, nullptr);
    online->setUserAgent(context, AString("Vastoria Win32 "));
    EXPECT_STREQ(online->getUserAgent(context).text(), "Vastoria Win32 ");
    context->fProxySettings->fHost = "proxy.example";
    context->fProxySettings->fPort = "3128";
    EXPECT_STREQ(online->getProxyUrl(context).text(), "http://proxy.example:3128");
    online->deleteContext(context);
    EXPECT_EQ(gHttpContext, nullptr);

    // The account is read from its coded file, and written back there.
    vqtest::IsolatedHome home;
    const std::string folder = home.home() + "/account";
    std::filesystem::create_directories(folder);
    APath where(vqtest::windowsPath(folder).c_str());
    VqNetInfo* account = online->loadAccount(where, "vqnet.v13");
    ASSERT_NE(account, nullptr);
    account->setLogin(AString("lecteur"));
    online->saveAccount(account);
    online->deleteAccount(account);
    EXPECT_TRUE(std::filesystem::exists(folder + "/vqnet.v13"));
    account = online->loadAccount(where, "vqnet.v13");
    EXPECT_STREQ(account->getLogin().text(), "lecteur");
    online->deleteAccount(account);
}

TEST(LayerHooks, TheApplicationsProxyCommandRunsTheContextsDialogThroughTheService)
{
    vqtest::IsolatedHome home;
    setOnlineService(nullptr);
    installLayerHooks();
    QuietApp app;
    AHttpContext* context = onlineService()->makeContext();
    app.fHttpContext = context;
    // A context without its settings object refuses its dialog: the refusal shows that
    // the command reached the context's own dialog.
    AProxySettings* kept = context->fProxySettings;
    context->fProxySettings = nullptr;
    EXPECT_THROW(app.showProxyDialog(), AAssertError);
    context->fProxySettings = kept;
    app.fHttpContext = nullptr;
    onlineService()->deleteContext(context);
}

} // namespace
