// The application started on the sample with every layer installed, as the program runs
// it, for the tests of its print dialogs.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/application/app.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "base/berror.h"
#include "base/bhandle.h"
#include "fw_loop_support.h"
#include "main/vqentry.h"
#include "support/tempdir.h"

class SampleAppTest : public ::testing::Test
{
protected:
    // The test fails when the application does not reach its main frame.
    void startApp()
    {
        installLayerHooks();
        apptest::installSample(home);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        drain();
        ASSERT_NE(app->fFrame, nullptr);
    }
    void drain() { fwtest::drainApp(app); }
    // Runs a command as the dispatch does, reporting an error where it was raised.
    void run(const std::function<ACommand*()>& command)
    {
        try {
            AComponent::doCommand(command());
            drain();
        } catch (const AError& e) {
            ADD_FAILURE() << "error " << (e.fFile ? e.fFile : "?") << ":" << e.fLine << " " << errorMessage;
        }
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};
