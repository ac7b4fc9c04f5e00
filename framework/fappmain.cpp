#include "framework/fappmain.h"

#include "base/berror.h"
#include "framework/fappli.h"

#include "platform/win32/user.h"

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
    formatErrorMessage("%s", text);
    throwAssertError(AAssertError(file, line));
}

void pollIdle()
{
    static DWORD lastRun = 0;
    if (!gApp || !gApp->hasBusyCursor())
        return;
    DWORD now = GetTickCount();
    // Unsigned difference: stays right across the wrap of the 32-bit tick count.
    if (static_cast<DWORD>(now - lastRun) > 100) {
        gApp->stepBusyCursor();
        lastRun = now;
    }
}
