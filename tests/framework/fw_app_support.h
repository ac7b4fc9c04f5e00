// A started application for the tests of the application object: it goes through the
// same steps as the process entry (arguments, start test, initialisation) on the headless
// display, under the test clock, with its settings and folders in a test folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/dobject.h"
#include "framework/components/fcompo.h"
#include "support/tempdir.h"

class AIconButton;
class AWindow;

namespace fwtest {

class StartedApp : public AApp
{
public:
    StartedApp(const char* name, int32_t width, int32_t height, uint16_t flags)
        : AApp(name, width, height, flags, nullptr)
    {
    }
    // Errors are thrown to the loop's handlers instead of stopping the program.
    int16_t handleError(const AError&) override { return 0; }
    void afterStart() override { ++fAfterStarts; }
    int fAfterStarts = 0;
};

// Answers one action code: records it and answers the given command.
class CommandActor : public AComponent
{
    VQ_DECLARE_CLASS(CommandActor)
public:
    CommandActor() = default;
    CommandActor(AComponent* parent, int16_t code) : AComponent(parent, 1), fCode(code) {}
    ACommand* doMenuCommand(int16_t code, AActionEvent* event) override;
    int16_t commandStatus(int16_t code, AActionEvent* event) override
    {
        return code == fCode ? fStatus : AComponent::commandStatus(code, event);
    }
    bool canBeTarget() override { return true; }
    int16_t fCode = 0;
    int16_t fStatus = 1;
    int fCalls = 0;
    // Run when the action is chosen; answers the command to return (null: no change).
    std::function<ACommand*()> fOnAction;
};

// The class name of a window.
std::string classOf(HWND hwnd);
// "" when the icon button's picture splits into the whole faces its style asks for, each
// no larger than the button; else what is wrong (a face cut to a sliver, or cut off).
std::string faceMisfit(AIconButton* button);

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes and starts the application, as the process entry does with the show command it
    // was given; false when its start test refused.
    bool start(const char* name = "VqTest", int32_t width = 0, int32_t height = 0, uint16_t flags = 0,
               int32_t showCommand = SW_SHOWNORMAL);
    // Runs turns of the event loop until the queue is empty (the loop never blocks here).
    void drain();

    vqtest::TempDir dir;
    StartedApp* app = nullptr;
};

// A started application whose resources are a script compiled by the resource compiler,
// with a window the test makes; both go at the end.
class ScriptAppTest : public AppTest
{
protected:
    void TearDown() override;

    // Compiles the script and loads it as the application's resources; false on failure.
    bool useScript(const std::string& name, const std::string& script);

    HMODULE library = nullptr;
    AWindow* window = nullptr;
};

} // namespace fwtest
