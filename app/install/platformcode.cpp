#include "app/install/platformcode.h"

#include <cstdio>

namespace {

PlatformVersionQuery gVersionQuery = nullptr;

} // namespace

void setPlatformVersionQuery(PlatformVersionQuery query)
{
    gVersionQuery = query;
}

PlatformVersionQuery platformVersionQuery()
{
    return gVersionQuery ? gVersionQuery : GetVersionExA;
}

AString getPlatformCode()
{
    AString code("W");
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!platformVersionQuery()(&info))
        return code;
    char number[24];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(info.dwPlatformId));
    code.append(number);
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(info.dwMajorVersion));
    code.append(number);
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(info.dwMinorVersion));
    code.append(number);
    return code;
}
