#include "framework/application/fprocname.h"

#include "platform/kernel/module.h"

#include <cctype>

FARPROC getProcByName(HMODULE module, const char* name, int32_t upperCase)
{
    if (!upperCase || !name)
        return GetProcAddress(module, name);
    char upper[256];
    size_t i = 0;
    for (; name[i]; ++i) {
        if (i >= sizeof upper - 1)
            return nullptr; // no entry point has a name this long
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    upper[i] = 0;
    return GetProcAddress(module, upper);
}
