// Services of the framework's main entry that the base library calls: the error hook of
// the error report, the plain warning box of the trace printer, and the assertion raise
// of the procedural modules.
#pragma once

#include <cstdint>

#include "platform/win32/windef.h"

class AApp;
class AError;
class AClassInfo;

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

// The process instance handle, stored by WinMain.
extern HINSTANCE gInstance;

// What the application module names before the process entry runs: its application class
// and the base name of its log file (null or empty: no log).
void setApplication(const AClassInfo* appClass, const char* logName);

// The process entry and its steps: the log, the application's creation, start, event
// loop and teardown. The answer is the exit code: the event loop's.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* cmdLine, int showCommand);
int appWinMain(HINSTANCE instance, const char* cmdLine, int showCommand);
int appMain(HINSTANCE instance, const char* cmdLine, int showCommand);
void appInit();
int appRun(HINSTANCE instance, const char* cmdLine, int showCommand);
void appExit();
void* appCheckAlloc(void* pointer, const char* file, int32_t line);
