// Processes: starting an installed program as a process of its own, and waiting until it
// is ready for input.
//
// A program is started without a shell: the application name is mapped to its Linux file
// and run directly, the command line is cut into arguments (blanks separate them, double
// quotes group them) and passed as a vector, the current folder of the new process is the
// given Windows folder. A started program of this system reports that it is ready for
// input when its first top-level window is up (through a pipe whose descriptor it finds in
// its environment); `WaitForInputIdle` waits for that report.
#pragma once

#include "platform/kernel/kernel_file.h"
#include "platform/win32/windef.h"

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_FORCEONFEEDBACK 0x00000040

#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_DEFAULT_ERROR_MODE 0x04000000

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000
#define WAIT_TIMEOUT 0x00000102
#define WAIT_FAILED 0xFFFFFFFF

struct STARTUPINFOA
{
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// How this process was started: the show mode its starter asked for (SW_SHOWDEFAULT when
// none), no title, position or standard handles.
void GetStartupInfoA(LPSTARTUPINFOA info);

// Starts applicationName (a Windows path of an existing program file). The environment
// block ("NAME=value" strings each ended by a zero, the block by another) is the program's
// whole environment; null gives it the person's (see person_environment.h). The security
// attributes and the
// inheritance switch are accepted and have no effect, since the new process inherits no
// descriptor of this one but its standard ones. FALSE with the last error set when the
// program or the folder cannot be found or the process cannot be started.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);

// 0 once the process reported that it is ready for input (at once when it did earlier),
// WAIT_TIMEOUT when it did not within the time (INFINITE: no bound), WAIT_FAILED for a
// handle that is no process or a process that ended or let go of the report unsent.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);

DWORD GetProcessId(HANDLE process);
// This process's number.
DWORD GetCurrentProcessId();

// The started side: called by the window layer when a top-level window of this process
// is shown; the first call reports readiness to the starter, later ones do nothing.
void VqReportInputIdle();
