// Programs of the installation that run as processes of their own: starting one from its
// folder, and finding another program's window and bringing it forward.
#pragma once

#include "base/files/bstream.h"
#include "platform/win32/windef.h"

#include <cstdint>

// Starts the program file with the command line (null for none), its folder as current
// folder unless another is given, in the person's environment with the variable
// ("NAME=value", null for none) added for that program alone; with wait set, returns once
// the new process is ready for input, or once the bound of that wait is out. True when the
// process was started.
int16_t launchExternalProgram(const APath& program, const char* commandLine, int16_t wait,
                              const APath* currentFolder = nullptr, const char* variable = nullptr);

// Finds a top-level window by class and window name (null: any) and stores its handle in
// the handle field (null first). With activate set it becomes the foreground window and is
// restored when minimised. True when a window was found.
int16_t bringWindowToFront(HWND* handleField, const char* windowName, const char* className,
                           int16_t activate);

// The bound of the input-idle wait in milliseconds; returns the earlier one. A program that
// never becomes ready for input holds the user interface no longer than this.
uint32_t setLaunchInputIdleBound(uint32_t milliseconds);
