/*
 * Answers help requests by checking that the file exists and is HTML, then showing it in the
 * viewer the program has set or, without one, through the desktop. The viewer sits in one slot for
 * the whole process, filled by VqSetHelpViewer and read by WinHelpA. Setting an empty function
 * brings the desktop back.
 */
#include "platform/win32/winhelp.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/win32/kernel_error.h"
#include "platform/win32/paths.h"

extern char** environ;

namespace {

std::function<bool(const std::string&)>& viewerHook()
{
    static std::function<bool(const std::string&)> hook;
    return hook;
}

bool isHtml(const std::string& path)
{
    // Searches the whole path, directories included: "a.b/readme" yields ".b/readme", which
    // matches neither ending.
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    const char* ext = path.c_str() + dot;
    return strcasecmp(ext, ".htm") == 0 || strcasecmp(ext, ".html") == 0;
}

// The desktop's viewer: xdg-open, started without a shell, when a desktop is there.
bool openWithDesktop(const std::string& linuxPath)
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no desktop.
    if ((!x || !*x) && (!wayland || !*wayland))
        return false;
    // The path is a single argument, so spaces in it need no quoting.
    const char* argv[] = {"xdg-open", linuxPath.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    // The caller blocks until xdg-open exits, as its exit status decides the answer.
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void VqSetHelpViewer(std::function<bool(const std::string&)> viewer) { viewerHook() = std::move(viewer); }

BOOL WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR)
{
    // Tested first, so quitting succeeds even with a null file name.
    if (command == HELP_QUIT)
        return TRUE;
    std::string linuxPath;
    struct stat st{};
    if (!helpFile || !VqLinuxPathOf(helpFile, &linuxPath) || stat(linuxPath.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || !isHtml(linuxPath)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Only the file check above counts for this command; nothing is opened.
    if (command == HELP_FORCEFILE)
        return TRUE;
    bool shown = viewerHook() ? viewerHook()(linuxPath) : openWithDesktop(linuxPath);
    if (!shown) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
