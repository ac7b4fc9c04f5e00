/*
 * Runs a whole application inside a test. AppTest prepares folders, clock, screen and class names,
 * start() launches the application, drain() works off what is pending, and TearDown puts the
 * shared state back. ScriptAppTest adds a compiled resource library, which needs a started
 * application. The remaining helpers answer a chosen menu command or inspect windows and buttons.
 */
#include "fw_app_support.h"

#include <cstdlib>
#include <utility>

#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/windows/fwindow.h"
#include "fw_loop_support.h"
#include "platform/kernel/module.h"
#include "platform/testing/testing.h"
#include "support/resource_script.h"

namespace fwtest {

VQ_IMPLEMENT_CLASS(CommandActor, AComponent, "TestCommandActor", 0)

ACommand* CommandActor::doMenuCommand(int16_t code, AActionEvent* event)
{
    // Other codes go on to the base class and are not counted.
    if (code != fCode)
        return AComponent::doMenuCommand(code, event);
    ++fCalls;
    ACommand* answer = fOnAction ? fOnAction() : nullptr;
    // A callback that is missing or returns null still counts as handling the command.
    return answer ? answer : gNoChangeCommand;
}

std::string classOf(HWND hwnd)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// An empty answer means that the picture fits; otherwise the text says why not.
std::string faceMisfit(AIconButton* button)
{
    APicture* picture = button ? button->getPicture() : nullptr;
    if (!picture)
        return "no picture";
    BITMAP bits{};
    if (!GetObjectA(picture->getBitmap(false), sizeof bits, &bits))
        return "no bitmap";
    const int16_t layout = button->cellLayout(button->getStyle());
    // The low byte gives the columns and bit 0x200 a second row: 0x204 means 4 x 2 faces, so a 64
    // x 32 bitmap has faces of 16 x 16.
    const int32_t columns = layout & 0xFF, rows = (layout & 0x200) ? 2 : 1;
    const APoint size = button->getVisibleSize();
    std::string why;
    if (bits.bmWidth % columns || bits.bmHeight % rows)
        why = std::to_string(bits.bmWidth) + " x " + std::to_string(bits.bmHeight) + " pixels in " +
              std::to_string(columns) + " x " + std::to_string(rows) + " faces";
    else if (bits.bmWidth / columns > size.h || bits.bmHeight / rows > size.v)
        why = "faces of " + std::to_string(bits.bmWidth / columns) + " x " +
              std::to_string(bits.bmHeight / rows) + " in a button of " + std::to_string(size.h) + " x " +
              std::to_string(size.v);
    return why;
}

void AppTest::SetUp()
{
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "VQ_RUNTIME_DIR"}) {
        std::string folder = dir.file(var);
        // Replaces any existing value, and does so before start() creates the application.
        setenv(var, folder.c_str(), 1);
    }
    vqtest::useTestClock(0x10000);
    vqtest::resetDisplayRecords();
    vqtest::setScreenSize(1024, 768);
    AClassInfo::buildNameIndex();
}

bool AppTest::start(const char* name, int32_t width, int32_t height, uint16_t flags, int32_t showCommand)
{
    app = new StartedApp(name, width, height, flags);
    app->callAppMain(GetModuleHandleA(nullptr), "", showCommand);
    // On this early return app stays set, and TearDown ends it.
    if (!app->canStart())
        return false;
    initObject(static_cast<AObject*>(app));
    return true;
}

void AppTest::drain()
{
    drainApp(app);
}

void AppTest::TearDown()
{
    endApp(std::exchange(app, nullptr));
    AClassInfo::releaseNameIndex();
    // Lets remaining work finish before the quit request is taken.
    vqtest::runUntilIdle();
    vqtest::takeQuit();
    vqtest::resetDisplayRecords();
    vqtest::useRealClock();
}

bool ScriptAppTest::useScript(const std::string& name, const std::string& script)
{
    vqtest::CompileResult built = vqtest::compileResourceScript(dir, name, script);
    EXPECT_EQ(built.exitCode, 0) << built.errors;
    // EXPECT only records the failure, so the return is needed.
    if (built.exitCode != 0)
        return false;
    library = LoadLibraryA(("Z:" + built.container).c_str());
    if (!library)
        return false;
    app->setInstanceHandle(library);
    return true;
}

void ScriptAppTest::TearDown()
{
    // Window first, then the handle, then the library: each may still use the next.
    if (window) {
        window->activateWindow(false);
        deleteObject(window);
    }
    if (app)
        app->setInstanceHandle(nullptr);
    if (library)
        FreeLibrary(library);
    library = nullptr;
    AppTest::TearDown();
}

} // namespace fwtest
