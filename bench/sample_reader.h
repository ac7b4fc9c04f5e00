// The reader started on a copy of the sample (or of another base built like it) in a
// scratch home, as the program's entry starts it and as the application tests do, and run
// until it is idle.
#pragma once

#include "app/application/object/app.h"
#include "app/tested_app_support.h"
#include "fw_loop_support.h"
#include "panes/panesinstall.h"
#include "support/isolated_home.h"

namespace vqbench {

struct SampleReader
{
    explicit SampleReader(const std::string& base = VQ_BUILD_DIR "/samples")
    {
        APanesInstall();
        apptest::installSample(home, "", "installation", base);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        if (!app->canStart())
            return;
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        started = true;
    }
    ~SampleReader() { apptest::uninstallSample(app); }
    SampleReader(const SampleReader&) = delete;
    SampleReader& operator=(const SampleReader&) = delete;

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    // The start-up check is asked once: a second call claims the running reader's place
    // again and refuses.
    bool started = false;
};

} // namespace vqbench
