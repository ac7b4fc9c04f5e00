/*
 * Routes error, warning and assertion calls to the application object or to ownerless boxes, and
 * paces the busy cursor.
 */
#include "framework/fappmain.h"

#include "base/berror.h"
#include "framework/fappli.h"

#include <chrono>

AApp* gApp = nullptr;

int16_t appHandleError(const AError& error)
{
    if (gApp)
        return gApp->handleError(error);
    AApp::reportError(error, 0, nullptr);
    return 1;
}

void appWarningBox(const char* text)
{
    warningBox(text);
}

void appThrowAssert(const char* text, const char* file, int32_t line)
{
    // The text is stored first, because the error object raised next is given only file and line.
    formatErrorMessage("%s", text);
    throwAssertError(AAssertError(file, line));
}

void pollIdle()
{
    static int64_t lastRun = 0; // milliseconds of the steady clock
    if (!gApp || !gApp->hasBusyCursor())
        return;
    int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    // After a step at 5000, a call at 5100 does nothing and one at 5101 steps again.
    if (now - lastRun > 100) {
        gApp->stepBusyCursor();
        lastRun = now;
    }
}
