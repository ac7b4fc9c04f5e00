#include "base/files/shownpath.h"

#include "base/files/bstream.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/paths.h"

#include <string>

AString shownPath(const char* windowsPath)
{
    std::string linuxPath;
    if (!windowsPath || !VqLinuxPathOf(windowsPath, &linuxPath))
        return AString(windowsPath ? windowsPath : "");
    return AString(VqUtf8ToCp1252(linuxPath).c_str());
}

AString shownPath(const APath& path)
{
    return shownPath(path.text());
}
