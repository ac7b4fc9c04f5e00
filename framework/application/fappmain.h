// The framework's main entry: the application object, the process entry and its steps,
// and the hooks through which the base library reaches the application.
#pragma once

#include "base/errors/apphooks.h"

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
// Installs the application's answers to the base library's hooks (error, warning box, idle
// polling); the application object does it when it is made.
void installAppHooks();
// Installs the answers to the session's end (the end signals, the display lost), for the
// program alone: the application ends itself as it is asked to.
void installSessionEndHooks();
void* appCheckAlloc(void* pointer, const char* file, int32_t line);
