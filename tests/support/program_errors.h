// While it lives, errors get the answer the reader's own application gives them (a box,
// then the end of the process for one that cannot be thrown), not the test application's
// kinder one that hands every error back to the caller: a fault that would end the reader
// ends the test.
#pragma once

#include "app/application/object/app.h"
#include "base/errors/apphooks.h"
#include "framework/application/fappli.h"

namespace vqtest {

class ProgramErrors
{
public:
    ProgramErrors() : fOuter(gHooksNow())
    {
        AAppHooks hooks = fOuter;
        hooks.handleError = &answer;
        setAppHooks(hooks);
    }
    ~ProgramErrors() { setAppHooks(fOuter); }
    ProgramErrors(const ProgramErrors&) = delete;
    ProgramErrors& operator=(const ProgramErrors&) = delete;

private:
    static AAppHooks gHooksNow()
    {
        const AAppHooks now = setAppHooks(AAppHooks{});
        setAppHooks(now);
        return now;
    }
    static int16_t answer(const AError& error)
    {
        // The reader's application class answers, whatever the test's own overrides.
        if (auto* app = dynamic_cast<TheApp*>(gApp))
            return app->TheApp::handleError(error);
        return defaultHandleError(error);
    }

    AAppHooks fOuter;
};

} // namespace vqtest
