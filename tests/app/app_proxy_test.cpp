// The application's proxy command reaches the dialog of the layer above through the
// online service that layer installs, and does nothing without a context or a service.
#include "app/application/app.h"
#include "app/application/app_shared_online.h"

#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the contexts whose dialog it was asked to run; nothing else is called.
class RecordingService : public AOnlineService
{
public:
    AHttpContext* makeContext() override { return nullptr; }
    void deleteContext(AHttpContext*) override {}
    AString getUserAgent(AHttpContext*) override { return AString(); }
    void setUserAgent(AHttpContext*, const AString&) override {}
    void setReferer(AHttpContext*, const AString&) override {}
    AString getProxyUrl(AHttpContext*) override { return AString(); }
    void installEventCallback() override {}
    VqNetInfo* loadAccount(const APath&, const char*) override { return nullptr; }
    void saveAccount(VqNetInfo*) override {}
    void deleteAccount(VqNetInfo*) override {}
    void showProxyDialog(AHttpContext* context) override { fShownFor.push_back(context); }

    std::vector<AHttpContext*> fShownFor;
};

TEST(TheAppProxy, TheDialogRunsOnTheApplicationsContextThroughTheOnlineService)
{
    vqtest::IsolatedHome home;
    TheApp app;
    RecordingService service;
    auto* context = reinterpret_cast<AHttpContext*>(&service); // only passed on, never used
    AOnlineService* installed = onlineService();

    setOnlineService(nullptr);
    app.fHttpContext = context;
    app.showProxyDialog(); // no service yet: nothing
    setOnlineService(&service);
    app.fHttpContext = nullptr;
    app.showProxyDialog(); // no context: nothing
    app.fHttpContext = context;
    app.showProxyDialog();
    EXPECT_EQ(service.fShownFor, std::vector<AHttpContext*>{context});

    app.fHttpContext = nullptr;
    setOnlineService(installed);
}

} // namespace
