// The sample started as the product classes' tests use it: installed in the test's home,
// the application object made and started, with its data manager and style sheets.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../tested_app_support.h"
#include "app/data/records/appdataVQ.h"
#include "document/docbase/jqdocbase.h"

namespace prodtest {

class SampleTest : public ::testing::Test
{
protected:
    // Extra keyed texts of the description; the installation in that folder of the home.
    void start(const std::string& extraStrings = "", const std::string& folder = "installation")
    {
        apptest::installSample(home, extraStrings, folder);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        manager = app->makeDataManager(gDocBase);
        ASSERT_NE(manager, nullptr);
        app->loadStyleSheets();
        app->loadLetterBases("TEXT,FIG,CARTES,SONS,MEDIA,VIDEOS");
    }
    void TearDown() override { apptest::uninstallSample(app); }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    AVQDataManager* manager = nullptr;
};

} // namespace prodtest
