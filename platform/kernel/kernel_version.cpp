/*
 * Answers both version queries from one set of constants, without asking the system the process
 * runs on.
 */
#include "platform/kernel/kernel_version.h"

#include "platform/kernel/kernel_error.h"

#include <cstring>

namespace {
const DWORD kMajor = 5, kMinor = 1, kBuild = 2600;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    // The size the caller filled in tells which of the two structures it passed, and so how many
    // bytes may be written.
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
    info->dwMajorVersion = kMajor;
    info->dwMinorVersion = kMinor;
    info->dwBuildNumber = kBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info->szCSDVersion, "Service Pack 2");
    // The shorter structure ends before these fields.
    if (size == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
        ex->wServicePackMajor = 2;
        ex->wProductType = 1; // a workstation
    }
    return TRUE;
}

// With 5, 1 and 2600 (0xA28) the result is 0x0A280105.
DWORD GetVersion()
{
    // Major in the low byte, minor in the next, the build above; the top bit clear on NT.
    return kMajor | (kMinor << 8) | (kBuild << 16);
}
