// Services of the framework's main entry that the base library calls: the error hook of
// the error report, the plain warning box of the trace printer, and the assertion raise
// of the procedural modules.
#pragma once

#include <cstdint>

class AApp;
class AError;

// The application object; set by its constructor, cleared by its destructor.
extern AApp* gApp;
inline AApp* theApp()
{
    return gApp;
}

// Nonzero when the error ends the program: the application's answer when there is one;
// without one the error is shown and the answer is 1.
int16_t appHandleError(const AError& error);
// A warning box without owner; used where the application object may be gone or broken.
void appWarningBox(const char* text);
// Raises the text (at most 255 characters) as an assertion error of that file and line.
[[noreturn]] void appThrowAssert(const char* text, const char* file, int32_t line);

// Gives the user interface its turn during long work outside the event loop (reading
// through the file cache, printing): steps the application's busy cursor, at most once
// per 100 ms.
void pollIdle();
