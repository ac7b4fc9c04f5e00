// The choice of the real display: asked for, with a screen to show on, its module loaded;
// and the program's end when the display's connection is lost.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/display/display_environment.h"
#include "platform/display/display_module.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace {

const VqDisplayModule* gModule = nullptr;
void (*gOnLost)() = nullptr;

} // namespace

#ifdef VQ_UBSAN_SUPPRESSIONS
// In sanitized builds: WebKit's script engine, built without type information, releases its
// shared objects through the standard library's release that this program's checked copy
// stands in for, so the type check would stop the program when the engine lets its script
// context go. The file suppresses that one check on that one type.
extern "C" const char* __ubsan_default_options()
{
    return "suppressions=" VQ_UBSAN_SUPPRESSIONS;
}
#endif

VqDisplay* VqOpenRealDisplay()
{
    const char* asked = std::getenv("VQ_DISPLAY");
    if (asked && std::strcmp(asked, "headless") == 0)
        return nullptr;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland))
        return nullptr;
    VqSetDisplayEnvironment();
    using Entry = const VqDisplayModule* (*)();
    auto entry = reinterpret_cast<Entry>(VqPlatformModuleEntry(kVqDisplayModuleFile, kVqDisplayModuleEntry));
    const VqDisplayModule* module = entry ? entry() : nullptr;
    VqDisplay* display = module ? module->open() : nullptr;
    if (!display) {
        std::fprintf(stderr, "vastoria: cannot open the display %s; running without a screen\n",
                     x && *x ? x : wayland);
        return nullptr;
    }
    gModule = module;
    return display;
}

const VqDisplayModule* VqRealDisplayModule()
{
    return gModule;
}

void VqSetDisplayLostHook(void (*onLost)())
{
    gOnLost = onLost;
}

void VqDisplayLost(const char* display)
{
    static bool lost = false;
    // The hook's own work reaching the display again ends here.
    if (!lost) {
        lost = true;
        std::fprintf(stderr, "vastoria: the connection to the display %s was lost; the reader ends\n",
                     display && *display ? display : "");
        if (gOnLost)
            gOnLost();
    }
    // The libraries' exit handlers would reach the display that is gone. The quit's removal
    // of the sockets is done here, so that the next start finds none left.
    VqRemoveOwnSockets();
    _exit(1);
}
