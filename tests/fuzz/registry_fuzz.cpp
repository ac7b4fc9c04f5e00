// The registry's files: the bytes are the stored file of the current user's root key,
// read again as after a change by another process; every key and value is then walked,
// values read with room and cut, and one value set (the file rewritten).
#include "fuzz_support.h"

#include "platform/kernel/kernel_error.h"
#include "platform/kernel/paths.h"
#include "platform/shell/registry.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

// Keys opened in one run: a walk that comes back to a key it is in would not end.
int gVisits = 0;

void walkKeys(HKEY key, int depth)
{
    if (++gVisits > 4096)
        __builtin_trap();
    char name[300];
    static BYTE data[4096];
    for (DWORD i = 0; i < 64; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) == ERROR_NO_MORE_ITEMS)
            break;
        DWORD small = 2;
        RegQueryValueExA(key, name, nullptr, &type, data, &small);
        RegQueryValueExA(key, name, nullptr, &type, nullptr, &small);
    }
    if (depth > 8)
        return;
    for (DWORD i = 0; i < 64; ++i) {
        DWORD nameSize = sizeof name;
        LONG rc = RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            continue;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &sub) == ERROR_SUCCESS) {
            walkKeys(sub, depth + 1);
            RegCloseKey(sub);
        }
    }
}

} // namespace

VQ_FUZZ_HARNESS(registry)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static const std::string folder = VqConfigFolder() + "/registry";
    ::mkdir(folder.c_str(), 0700);
    // Written beside and renamed, as another process would: the registry sees a new file.
    const std::string file = folder + "/HKEY_CURRENT_USER.reg";
    FILE* f = std::fopen((file + ".new").c_str(), "wb");
    if (!f)
        __builtin_trap();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::rename((file + ".new").c_str(), file.c_str());
    gVisits = 0;
    walkKeys(HKEY_CURRENT_USER, 0);
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Fuzz", &key) == ERROR_SUCCESS) {
        const char value[] = "1";
        RegSetValueExA(key, "Run", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
        RegCloseKey(key);
    }
    return 0;
}
