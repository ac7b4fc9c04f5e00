#include "panes_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/application/app_shared_panes.h"
#include "app/data/appdataVQ.h"
#include "app/data/udataman.h"
#include "app/install/installsettings.h"
#include "framework/fappli.h"
#include "fw_loop_support.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/panesinstall.h"
#include "platform/testing/testing.h"

namespace fs = std::filesystem;

namespace panestest {

void SampleAppTest::SetUp()
{
    APanesInstall();
    vqtest::useTestClock(0x10000);
    vqtest::resetDisplayRecords();
    vqtest::resetInput();
    vqtest::setScreenSize(1024, 768);
    setenv("VQ_RUNTIME_DIR", (home.home() + "/run").c_str(), 1);
    AClassInfo::buildNameIndex();
    const std::string installation = home.home() + "/installation";
    fs::copy(VQ_BUILD_DIR "/samples", installation, fs::copy_options::recursive);
    fs::create_directories(home.configFolder());
    fs::copy_file(installation + "/vq.gen", home.configFolder() + "/vq.gen");
    std::ofstream(home.configFolder() + "/vqv13.ini", std::ios::binary)
        << "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation) + "\r\n";
    fs::create_directories(home.home() + "/data/Vastoria");
    fs::copy_file(installation + "/vqstyles.xml", home.home() + "/data/Vastoria/vqstyles.xml");
}

void SampleAppTest::TearDown()
{
    fwtest::endApp(std::exchange(app, nullptr));
    delete gInstallSettings;
    gInstallSettings = nullptr;
    gDataSetTable = kStandardDataSetTable;
    AClassInfo::releaseNameIndex();
    vqtest::runUntilIdle();
    vqtest::takeQuit();
    vqtest::resetInput();
    vqtest::resetDisplayRecords();
    vqtest::useRealClock();
}

bool SampleAppTest::start()
{
    app = new TestedApp();
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        return false;
    initObject(static_cast<AObject*>(app));
    drain();
    return app->fFrame != nullptr;
}

void SampleAppTest::drain()
{
    fwtest::drainApp(app);
}

DockLCRPane* SampleAppTest::dock() const
{
    return app ? app->fDockLCRPane : nullptr;
}

AppState* SampleAppTest::push(int16_t screenMode, int16_t docKind, int16_t leftExpand, bool right,
                              int32_t doc)
{
    auto* docState = new ADocState(0);
    docState->fDocType = docKind;
    ALeftPaneState* left = nullptr;
    if (leftExpand > 0) {
        left = new ALeftPaneState();
        left->fExpand = leftExpand;
    }
    ARightPaneState* rightState = right ? new ARightPaneState(0, -1) : nullptr;
    auto* state = new AppState(screenMode, 2, docState, left, rightState, nullptr, -1);
    state->setDocNo(doc);
    frame()->pushState(state, 1, 1);
    drain();
    return state;
}

ARect SampleAppTest::windowFrame(ADisplayComponent* component)
{
    return component->getBoundsInWindow();
}

int32_t SampleAppTest::sampleDocument(bool withRelations) const
{
    for (int32_t doc = 0; doc < 60; ++doc)
        if ((app->getDataManager()->getDocRecord(doc).fRoomFlags.hasAny() != 0) == withRelations)
            return doc;
    return -1;
}

std::string SampleAppTest::snapshot(const std::string& name)
{
    const std::string folder = VQ_BUILD_DIR "/tests/panes_snapshots";
    fs::create_directories(folder);
    const std::string file = folder + "/" + name + ".png";
    vqtest::runUntilIdle();
    EXPECT_TRUE(vqtest::saveScreenPng(file)) << file;
    return file;
}

} // namespace panestest
