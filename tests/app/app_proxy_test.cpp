// The application's proxy command reaches the dialog of the layer above through the hook
// that layer installs, and does nothing without a context or a hook.
#include "app/application/app.h"

#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<AHttpContext*> gShownFor;

void recordDialog(AHttpContext* context)
{
    gShownFor.push_back(context);
}

TEST(TheAppProxy, TheDialogRunsOnTheApplicationsContextThroughTheHook)
{
    vqtest::IsolatedHome home;
    gShownFor.clear();
    TheApp app;
    auto* context = reinterpret_cast<AHttpContext*>(&gShownFor); // only passed on, never used
    void (*installed)(AHttpContext*) = TheApp::sProxyDialogHook;

    TheApp::sProxyDialogHook = nullptr;
    app.fHttpContext = context;
    app.showProxyDialog(); // no hook yet: nothing
    TheApp::sProxyDialogHook = recordDialog;
    app.fHttpContext = nullptr;
    app.showProxyDialog(); // no context: nothing
    app.fHttpContext = context;
    app.showProxyDialog();
    EXPECT_EQ(gShownFor, std::vector<AHttpContext*>{context});

    app.fHttpContext = nullptr;
    TheApp::sProxyDialogHook = installed;
}

} // namespace
