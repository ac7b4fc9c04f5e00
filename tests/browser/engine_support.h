// The engine's runtime started as the application starts it, in a scratch home, with an
// application object for its name and its boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "browser/jqMozillaFeature.h"
#include "framework/application/fappli.h"
#include "support/isolated_home.h"

namespace browsertest {

class NamedApp : public AApp
{
public:
    NamedApp() : AApp("Vastoria", 640, 480, 0, nullptr) {}
    int16_t handleError(const AError&) override { return 0; }
};

// A content-policy callback that moves the addresses of old.example to new.example.
class MovingCallBack : public AContentPolicyCallBack
{
public:
    MovingCallBack() : AContentPolicyCallBack(AString(kObservePrefix)) {}
    AString mapUrl(const char* url) override
    {
        std::string text = url;
        if (text == "http://old.example/refused")
            return AString("");
        if (text.rfind("http://old.example/", 0) == 0)
            text.replace(7, 11, "new.example");
        return AString(text.c_str());
    }
};

class EngineTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;
    // Starts the feature as the application does; init's answer.
    int32_t start();
    void stop();
    // The Linux path of the engine's data folder in the scratch home.
    std::string dataFolder() const { return home.home() + "/data/Vastoria/JQMozilla"; }

    vqtest::IsolatedHome home;
    NamedApp* app = nullptr;
    AMozillaFeature* feature = nullptr;
};

} // namespace browsertest
