#include "panes/lists/popups/upopup_launch.h"

#include "platform/kernel/kernel_process.h"
#include "platform/kernel/person_environment.h"
#include "platform/user/user.h"

#include <cstring>
#include <string>

namespace {

uint32_t gInputIdleBound = 10000;

// The person's environment with the variable in place of any of its name, as an
// environment block; empty for no variable. The reader's own environment is never changed
// for a program: other threads read it at any time.
std::string environmentWith(const char* variable)
{
    std::string block;
    if (!variable)
        return block;
    const char* equals = std::strchr(variable, '=');
    const size_t nameLength = equals ? static_cast<size_t>(equals - variable) + 1 : std::strlen(variable);
    for (const std::string& e : VqPersonEnvironment())
        if (e.compare(0, nameLength, variable, nameLength) != 0)
            block.append(e).push_back('\0');
    block.append(variable).push_back('\0');
    block.push_back('\0');
    return block;
}

} // namespace

uint32_t setLaunchInputIdleBound(uint32_t milliseconds)
{
    uint32_t old = gInputIdleBound;
    gInputIdleBound = milliseconds;
    return old;
}

int16_t launchExternalProgram(const APath& program, const char* commandLine, int16_t wait,
                              const APath* currentFolder, const char* variable)
{
    if (program.isEmpty() || !program.exists())
        return 0;
    AString programText = program.path();
    AString folderText = currentFolder ? currentFolder->path() : program.parent(0, nullptr).path();

    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    startup.cb = 68;
    startup.lpReserved = nullptr;
    startup.lpDesktop = nullptr;
    startup.dwX = startup.dwY = startup.dwXSize = startup.dwYSize = 0;
    startup.dwXCountChars = startup.dwYCountChars = 0;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = SW_SHOWDEFAULT;
    startup.cbReserved2 = 0;
    startup.lpReserved2 = nullptr;

    PROCESS_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    // CreateProcessA may write into its command line, so it gets a copy of its own.
    std::string line(commandLine ? commandLine : "");
    std::string environment = environmentWith(variable);
    if (!CreateProcessA(programText.text(), commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS,
                        environment.empty() ? nullptr : environment.data(), folderText.text(), &startup,
                        &info))
        return 0;
    // Bounded: a program that never becomes ready for input must not hold the user
    // interface; past the bound it counts as started.
    if (wait)
        WaitForInputIdle(info.hProcess, gInputIdleBound);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return 1;
}

int16_t bringWindowToFront(HWND* handleField, const char* windowName, const char* className, int16_t activate)
{
    *handleField = nullptr;
    HWND found = FindWindowA(className, windowName);
    if (!found)
        return 0;
    *handleField = found;
    if (activate) {
        SetForegroundWindow(found);
        if (IsIconic(found))
            ShowWindow(found, SW_RESTORE);
    }
    return 1;
}
