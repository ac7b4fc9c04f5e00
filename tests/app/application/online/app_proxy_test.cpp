// The application's proxy command and the account's answers reach the layer above through
// the online service that layer installs; without a context, an account or a service the
// application does nothing and answers as an installation without an account.
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/frame/appservices.h"
#include "app/tested_app_support.h"
#include "fw_support.h"

#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records the contexts whose dialog it was asked to run, and gives an account of its own
// whose answers the test knows.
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
    VqNetInfo* loadAccount(const APath&, const char*) override { return mine(); }
    bool saveAccount(VqNetInfo*) override { return true; }
    void deleteAccount(VqNetInfo*) override {}
    int16_t showProxyDialog(AHttpContext* context) override
    {
        fShownFor.push_back(context);
        return fAnswer;
    }
    int16_t parentalLevel(VqNetInfo* account) override { return account == mine() ? 1 : -1; }
    bool onlineAccessAvailable(VqNetInfo* account) override { return account == mine(); }
    void showNetDialog(VqNetInfo* account, int16_t page) override
    {
        fPages.push_back(account == mine() ? page : -1);
    }
    // Only passed on, never used.
    VqNetInfo* mine() { return reinterpret_cast<VqNetInfo*>(&fAccount); }

    std::vector<AHttpContext*> fShownFor;
    std::vector<int16_t> fPages;
    int16_t fAnswer = 0;
    int fAccount = 0;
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
    service.fAnswer = 2;
    EXPECT_EQ(app.showProxyDialog(), 0); // no service yet: nothing
    setOnlineService(&service);
    app.fHttpContext = nullptr;
    EXPECT_EQ(app.showProxyDialog(), 0); // no context: nothing
    app.fHttpContext = context;
    // The dialog's answer comes back to the caller, confirmed or cancelled.
    for (int16_t answer : {int16_t(2), int16_t(1)}) {
        service.fAnswer = answer;
        EXPECT_EQ(app.showProxyDialog(), answer);
    }
    EXPECT_EQ(service.fShownFor, (std::vector<AHttpContext*>{context, context}));

    app.fHttpContext = nullptr;
    setOnlineService(installed);
}

TEST(TheAppAccount, TheFrameAsksTheApplicationForTheAccountsAnswers)
{
    vqtest::IsolatedHome home;
    TheApp app;
    RecordingService service;
    AOnlineService* installed = onlineService();
    AAppServices& services = appServices();

    // No online layer: parental level 2, no online access, no dialog.
    setOnlineService(nullptr);
    EXPECT_EQ(services.getParentalLevel(), 2);
    EXPECT_FALSE(services.isOnlineAccessAvailable());
    services.showNetDialog(3);

    setOnlineService(&service);
    EXPECT_EQ(services.getParentalLevel(), 2) << "no account loaded yet";
    EXPECT_FALSE(services.isOnlineAccessAvailable());
    app.fNetInfo = service.mine();
    EXPECT_EQ(services.getParentalLevel(), 1);
    EXPECT_TRUE(services.isOnlineAccessAvailable());
    services.showNetDialog(4);
    EXPECT_EQ(service.fPages, (std::vector<int16_t>{4}));

    app.fNetInfo = nullptr;
    setOnlineService(installed);
}

// The application's objects that the frame's commands need: asked for before they exist,
// each check names the unit and the line of its caller's operation.
TEST(TheAppChecks, MissingObjectsNameTheirUnitAndLine)
{
    vqtest::IsolatedHome home;
    apptest::TestedApp app; // the caller answers the errors
    int account = 0;        // only passed on, never used
    const struct
    {
        const char* what;
        const char* raised;
        std::function<void()> call;
    } cases[] = {
        {"no data manager", "app:2069", [&] { app.getDataManager(); }},
        {"preferences without an account", "frame1:3080", [&] { app.setUpPreferences(nullptr); }},
        {"preferences without settings", "frame1:3083",
         [&] {
             app.fNetInfo = reinterpret_cast<VqNetInfo*>(&account);
             app.setUpPreferences(nullptr);
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fwtest::assertionOf(c.call), c.raised) << c.what;
    app.fNetInfo = nullptr;
}

} // namespace
