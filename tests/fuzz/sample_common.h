// The built sample copied into the scratch folder as a hard-disk installation, with the
// person's description and style file where the reader looks for them; for the harnesses
// that start the reader itself.
#pragma once

#include "fuzz_support.h"

#include "app/application/object/app.h"
#include "fw_loop_support.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vqfuzz {

// The installation's Linux path.
inline std::string installSample()
{
    namespace fs = std::filesystem;
    const std::string scratch = scratchFolder();
    const std::string installation = scratch + "/c/installation";
    fs::create_directories(installation);
    fs::copy(VQ_BUILD_DIR "/samples", installation, fs::copy_options::recursive);
    fs::create_directories(scratch + "/config/vastoria");
    std::ofstream(scratch + "/config/vastoria/vq.gen", std::ios::binary)
        << fileBytes(installation + "/vq.gen");
    std::ofstream(scratch + "/config/vastoria/vqv13.ini", std::ios::binary)
        << "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + windowsPathOf(installation) + "\r\n";
    fs::create_directories(scratch + "/data/Vastoria");
    fs::copy_file(installation + "/vqstyles.xml", scratch + "/data/Vastoria/vqstyles.xml");
    return installation;
}

// The reader's pictures live in movable blocks, which the leak checker sees through no
// pointer while the reader holds them: what the start-up and the painting keep is theirs,
// freed as the reader ends.
inline void drainReader(TheApp* app)
{
    __lsan::ScopedDisabler painting;
    fwtest::drainApp(app);
}

// The reader's own answer to an error, for a harness that starts it: the policy's.
template <class Base = TheApp> class FuzzedReader : public Base
{
public:
    int16_t handleError(const AError& error) override { return answerError(error); }
};

// Starts the reader made by the harness on the installed sample, as the program's entry
// does once the layers' hooks are in, and gives its start-up and painting their turn.
inline TheApp* startReader(TheApp* app)
{
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        std::abort();
    initObject(static_cast<AObject*>(app));
    drainReader(app);
    return app;
}

// The environment of a reader started by a harness: its service an address where nothing
// listens, the atlas's ports free ones, the desktop settings in memory.
inline void quietEnvironment()
{
    setenv("VQ_SERVICE_URL", "https://127.0.0.1:1", 1);
    setenv("VQ_ATLAS_PORTS", "0:0", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
}

} // namespace vqfuzz
