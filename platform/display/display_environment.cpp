// The variables the reader sets for the real display's libraries (GTK's language and
// settings, the page engine's renderer and compilers, the temporary folder), set before the
// display's module is loaded: its libraries start threads as they load, which read the
// environment at any time, and no thread may read it while it changes.
#include "platform/display/display_environment.h"

#include "platform/kernel/paths.h"
#include "platform/kernel/person_environment.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// The reader speaks French whatever the user's language: GTK's own texts in its dialogs
// (print, page setup, files) follow. A program the reader starts gets the person's language
// back.
void askFrenchMessages()
{
    VqSetReaderVariable("LANGUAGE", "fr", true);
}

// The page engine's shared-buffer renderer paints a page's view only when the page has drawn
// a new frame: the parts of a page that another window uncovered on an X display without a
// compositing manager, which asks every window to paint those parts again, stayed holes of
// the frame's background. Its other renderer paints the view on every request. A choice
// made in the environment stands.
void paintPagesOnRequest()
{
    VqSetReaderVariable("WEBKIT_DISABLE_DMABUF_RENDERER", "1", false);
}

// Without a session bus (a reader started as another user through runuser or su, or over
// ssh), GTK's dconf settings back end fails at each setting its dialogs write and says so on
// the standard error, two dozen lines a file dialog. Their settings are kept for the run
// instead; a person's own back end stands.
bool sessionBusReachable()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus = {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
           S_ISSOCK(bus.st_mode);
}

void keepSettingsWithoutABus()
{
    if (!sessionBusReachable())
        VqSetReaderVariable("GSETTINGS_BACKEND", "memory", false);
}

// The Flash player is the one WebAssembly program of the reader's pages. The page engine
// interprets such code first and compiles what runs often twice over, the second time with
// its optimising compiler, which ran beside a movie's first frame on the same cores and held
// it up by tens of milliseconds, over and over in the first movies of each page. Compiled
// once as the page reads the player, with the engine's quick compiler only, and kept, the
// first frame's own work takes about ten milliseconds, and the first movie of a page starts
// sooner. A person's own choice of these tiers stands whole: they must not contradict each
// other.
void compileThePlayerOnce()
{
    static const char* const kTiers[] = {"JSC_useWasmIPInt", "JSC_useWasmLLInt", "JSC_useBBQJIT",
                                         "JSC_useOMGJIT"};
    for (const char* name : kTiers)
        if (std::getenv(name))
            return;
    VqSetReaderVariable("JSC_useWasmIPInt", "0", false);
    VqSetReaderVariable("JSC_useWasmLLInt", "0", false);
    VqSetReaderVariable("JSC_useOMGJIT", "0", false);
}

} // namespace

void VqSetDisplayEnvironment()
{
    askFrenchMessages();
    paintPagesOnRequest();
    compileThePlayerOnce();
    keepSettingsWithoutABus();
    VqDropUnusableTemporaryFolder();
}
