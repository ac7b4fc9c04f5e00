#include "framework/fappmain.h"

#include "base/berror.h"
#include "framework/fappli.h"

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
