/*
 * Routes the base library's errors, warnings and idle turns through gHooks, a table of three
 * functions in which setAppHooks replaces nulls by the defaults. An AErrorsThrough guard takes
 * over only the error entry and links itself to the guard around it. An answer of 0 lets the
 * thrower throw; any other makes reportError end the program.
 */
#include "base/errors/apphooks.h"

#include "base/errors/berror.h"
#include "platform/user/user.h"

#include <cstdio>

namespace {

AAppHooks gHooks = {&defaultHandleError, &defaultWarningBox, &defaultPollIdle};
AErrorsThrough* gInnermostGuard = nullptr;

int16_t handleThroughGuards(const AError& error)
{
    return AErrorsThrough::answer(gInnermostGuard, error);
}

} // namespace

AAppHooks setAppHooks(const AAppHooks& hooks)
{
    AAppHooks previous = gHooks;
    gHooks.handleError = hooks.handleError ? hooks.handleError : &defaultHandleError;
    gHooks.warningBox = hooks.warningBox ? hooks.warningBox : &defaultWarningBox;
    gHooks.pollIdle = hooks.pollIdle ? hooks.pollIdle : &defaultPollIdle;
    return previous;
}

int16_t defaultHandleError(const AError& error)
{
    // A fixed buffer: the error may be the lack of memory.
    char text[320];
    std::snprintf(text, sizeof text, "File %s;line %d\n%s", error.fFile ? error.fFile : "", error.fLine,
                  errorMessage);
    MessageBoxA(nullptr, text, error.className(), MB_OK | MB_ICONEXCLAMATION);
    return 1;
}

void defaultWarningBox(const char* text)
{
    MessageBoxA(nullptr, text, "", MB_ICONEXCLAMATION);
}

void defaultPollIdle() {}

int16_t appHandleError(const AError& error)
{
    return gHooks.handleError(error);
}

void appWarningBox(const char* text)
{
    gHooks.warningBox(text);
}

void pollIdle()
{
    gHooks.pollIdle();
}

void appThrowAssert(const char* text, const char* file, int32_t line)
{
    assertFailedWithText(text, file, line);
}

AErrorsThrough::AErrorsThrough(bool (*passes)(const AError& error))
    : fPasses(passes), fOuter(gHooks), fEnclosing(gInnermostGuard)
{
    gInnermostGuard = this;
    gHooks.handleError = &handleThroughGuards;
}

AErrorsThrough::~AErrorsThrough()
{
    // Guards must die in the reverse order of their creation. Only the error entry goes back, so a
    // warning box or idle hook installed meanwhile stays.
    gInnermostGuard = fEnclosing;
    gHooks.handleError = fOuter.handleError;
}

int16_t AErrorsThrough::answer(const AErrorsThrough* guard, const AError& error)
{
    for (; guard; guard = guard->fEnclosing) {
        if (guard->fPasses(error))
            return 0;
        // With two guards nested, the inner one's saved handler is handleThroughGuards itself, so
        // the walk goes on; the outer one's is the real handler, which answers.
        if (guard->fOuter.handleError != &handleThroughGuards)
            return guard->fOuter.handleError(error);
    }
    return defaultHandleError(error);
}
