/*
 * Makes test bitmaps by running ImageMagick through the shell, and turns the application's loop by
 * hand until it is idle.
 */
#include "popup_support.h"

#include <cstdlib>

#include "framework/application/fappli.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

namespace fwtest {

std::string makeBmp(const vqtest::TempDir& dir, const std::string& name, int width, int height,
                    const std::string& colour, const std::string& draws)
{
    const std::string linuxPath = dir.file(name);
    // draws stands unquoted so that the shell splits it into separate options.
    const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " xc:'" + colour + "' " + draws + " BMP3:'" + linuxPath + "'";
    if (std::system(command.c_str()) != 0)
        return "";
    std::string windows;
    if (!VqWindowsPathOf(linuxPath, &windows))
        return "";
    return windows;
}

void settle(AApp* app)
{
    // A turn that served messages is followed by another, as they may have raised updates; after
    // 100 turns it returns even with work left.
    for (int turn = 0; turn < 100; ++turn) {
        if (app->needsUpdate())
            app->processPending();
        if (vqtest::runUntilIdle() == 0 && !app->needsUpdate())
            return;
    }
}

} // namespace fwtest
