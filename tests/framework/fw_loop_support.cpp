#include "fw_loop_support.h"

#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "platform/user/user.h"

namespace fwtest {

void drainApp(AApp* app)
{
    MSG msg;
    for (int turns = 0; turns < 1000 && !app->isQuitting(); ++turns) {
        // The loop's turn would wait for a message: only take one when there is one.
        if (app->needsUpdate())
            app->processPending();
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!app->needsUpdate())
                break;
            continue;
        }
        app->processNextEvent();
    }
}

void endApp(AApp* app)
{
    if (!app)
        return;
    if (app->getFrameWindow())
        app->closeAllWindows(0);
    deleteObject(app);
}

} // namespace fwtest
