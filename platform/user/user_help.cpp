// The help program's entry, and settings that no longer mean anything.
#include "platform/display/display.h"
#include "platform/kernel/paths.h"
#include "platform/user/user_internal.h"

#include <sys/stat.h>

#include <cctype>
#include <string>

// Shows an HTML help page through the current display, after mapping the given name to a local
// path and checking that it is a regular file; the queue size call stores nothing and judges its
// argument alone.
BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    if (command == HELP_QUIT)
        return TRUE;
    if (hwnd && !vq::user::window(hwnd))
        return FALSE;
    if (!helpFile || !*helpFile)
        return FALSE;
    std::string path;
    struct stat st;
    if (!VqLinuxPathOf(helpFile, &path) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return FALSE;
    // Only HTML pages have a viewer on this system.
    std::string lower = vq::user::lowerCase(path);
    // The length tests come first, so a path of just ".htm", 4 characters long, is refused.
    bool html = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".htm") == 0 ||
                                     (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".html") == 0));
    if (!html)
        return FALSE;
    // These commands succeed without showing anything.
    if (command == HELP_FORCEFILE || command == HELP_SETINDEX)
        return TRUE;
    return VqCurrentDisplay().showHelp(path, command, data) ? TRUE : FALSE;
}

BOOL SetMessageQueue(int size)
{
    return size >= 1;
}
