#include "base/files/shownpath.h"

#include "base/files/bstream.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/paths.h"

#include <string>

namespace {

// A drive's path ("C:\x") or one from the current drive's root ("\x"); a bare name or one
// under the current folder is not: made whole it would name a file the writer did not mean.
bool isAbsolute(const char* path)
{
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (separator(path[0]))
        return true;
    const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    return letter && path[1] == ':' && separator(path[2]);
}

} // namespace

AString shownPath(const char* windowsPath)
{
    std::string linuxPath;
    if (!windowsPath || !isAbsolute(windowsPath) || !VqLinuxPathOf(windowsPath, &linuxPath))
        return AString(windowsPath ? windowsPath : "");
    return AString(VqUtf8ToCp1252(linuxPath).c_str());
}

AString shownPath(const APath& path)
{
    return shownPath(path.text());
}
