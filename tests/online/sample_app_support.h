// The application started on a copy of the sample with the online layer installed, as the
// program's entry installs it; the description may gain user strings.
#pragma once

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/tested_app_support.h"
#include "online/netaccess.h"
#include "online/onlinelayer.h"

#include <gtest/gtest.h>

#include <string>

namespace onlinetest {

class SampleAppTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        apptest::uninstallSample(app);
        setNetAccess(nullptr);
        setOnlineService(nullptr);
    }
    // Starts the application; the test fails when it does not reach its main frame.
    // In the program's world its errors go to the program's own hook.
    void start(const std::string& extraStrings = "", bool programsWorld = false)
    {
        apptest::installSample(home, extraStrings);
        setOnlineService(onlineLayerService());
        installNetAccess();
        app = programsWorld ? apptest::programsApp() : new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        drain();
        ASSERT_NE(app->fFrame, nullptr);
        ASSERT_NE(app->fNetInfo, nullptr);
    }
    void drain() { fwtest::drainApp(app); }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

} // namespace onlinetest
