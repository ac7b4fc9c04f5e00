// What the base library asks of the application above it: the answer to an error being
// reported, a plain warning box, and the user interface's turn during long file work. The
// application installs its own at start-up; without it the defaults below work alone.
#pragma once

#include <cstdint>

class AError;

struct AAppHooks
{
    // Nonzero when the error ends the program.
    int16_t (*handleError)(const AError& error);
    // A warning box without owner.
    void (*warningBox)(const char* text);
    // Gives the user interface its turn; called often, so it must be cheap.
    void (*pollIdle)();
};

// Installs the hooks (a null member takes the default) and answers the set replaced.
AAppHooks setAppHooks(const AAppHooks& hooks);

// The defaults: the error is shown in a box captioned with its class and the answer is 1;
// the warning goes to a box without owner; idle polling does nothing.
int16_t defaultHandleError(const AError& error);
void defaultWarningBox(const char* text);
void defaultPollIdle();

// The calls the base library makes, through the installed hooks.
int16_t appHandleError(const AError& error);
void appWarningBox(const char* text);
void pollIdle();
// Raises the text (at most 255 characters) as an assertion error of that file and line:
// the framework's entry to assertFailedWithText, which its units call with their messages.
[[noreturn]] void appThrowAssert(const char* text, const char* file, int32_t line);

// While it lives, the errors that `passes` picks are thrown to the caller, after their
// report to the trace, rather than answered by the hooks in place (which may end the
// program); every other error goes to those hooks. Guards nest.
class AErrorsThrough
{
public:
    explicit AErrorsThrough(bool (*passes)(const AError& error));
    ~AErrorsThrough();
    AErrorsThrough(const AErrorsThrough&) = delete;
    AErrorsThrough& operator=(const AErrorsThrough&) = delete;

    static int16_t answer(const AErrorsThrough* guard, const AError& error);

private:
    bool (*fPasses)(const AError&);
    AAppHooks fOuter;
    AErrorsThrough* fEnclosing;
};
