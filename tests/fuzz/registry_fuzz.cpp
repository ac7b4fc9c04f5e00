// The registry's files: the bytes are the stored file of the current user's root key,
// read again as after a change by another process; every key and value is then walked,
// values read with room and cut, and one value set (the file rewritten). What the registry
// wrote, read again as another process's file, holds every key and value it held, and the
// value set.
#include "fuzz_support.h"

#include "platform/kernel/kernel_error.h"
#include "platform/kernel/paths.h"
#include "platform/shell/registry.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Keys opened in one run: a walk that comes back to a key it is in would not end.
int gVisits = 0;

// What a walk met: each value, by its key's path and its name, its type and bytes; and
// whether the walk met all of them (within its bounds, every read whole).
struct Walk
{
    std::map<std::string, std::string> values;
    bool whole = true;
};

void walkKeys(HKEY key, int depth, const std::string& path, Walk& walk)
{
    if (++gVisits > 4096)
        __builtin_trap();
    char name[300];
    static BYTE data[4096];
    DWORD i = 0;
    for (; i < 64; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        const LONG rc = RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_SUCCESS)
            walk.values[path + '\0' + std::string(name, nameSize)] =
                std::to_string(type) + ':' + std::string(reinterpret_cast<const char*>(data), dataSize);
        else
            walk.whole = false;
        DWORD small = 2;
        RegQueryValueExA(key, name, nullptr, &type, data, &small);
        RegQueryValueExA(key, name, nullptr, &type, nullptr, &small);
    }
    if (i == 64 || depth > 8)
        walk.whole = false;
    if (depth > 8)
        return;
    for (i = 0; i < 64; ++i) {
        DWORD nameSize = sizeof name;
        LONG rc = RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            walk.whole = false;
            continue;
        }
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &sub) == ERROR_SUCCESS) {
            walkKeys(sub, depth + 1, path + '\\' + std::string(name, nameSize), walk);
            RegCloseKey(sub);
        } else {
            walk.whole = false;
        }
    }
    if (i == 64)
        walk.whole = false;
}

// The file as another process writes it: beside, then renamed, so that the registry sees
// a new file and reads it again.
void replaceFile(const std::string& file, const std::string& bytes)
{
    FILE* f = std::fopen((file + ".new").c_str(), "wb");
    if (!f)
        __builtin_trap();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::rename((file + ".new").c_str(), file.c_str());
}

Walk walked()
{
    Walk walk;
    gVisits = 0;
    walkKeys(HKEY_CURRENT_USER, 0, "", walk);
    return walk;
}

} // namespace

VQ_FUZZ_HARNESS(registry)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static const std::string folder = VqConfigFolder() + "/registry";
    ::mkdir(folder.c_str(), 0700);
    const std::string file = folder + "/HKEY_CURRENT_USER.reg";
    replaceFile(file, std::string(reinterpret_cast<const char*>(data), size));
    Walk before = walked();
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Fuzz", &key) != ERROR_SUCCESS)
        return 0;
    const char value[] = "1";
    const LONG set =
        RegSetValueExA(key, "Run", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    if (set != ERROR_SUCCESS || !before.whole)
        return 0;
    // The value set takes the place of one of its name, in any case of its key's names.
    const auto isSetValue = [](const std::string& path) {
        std::string lower = path;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == std::string("\\software\\fuzz") + '\0' + "run";
    };
    std::erase_if(before.values, [&](const auto& entry) { return isSetValue(entry.first); });
    const Walk after = walked();
    // Read again from what the registry wrote, as after another process's change.
    replaceFile(file, vqfuzz::fileBytes(file));
    Walk again = walked();
    if (!again.whole || !after.whole)
        return 0;
    if (again.values != after.values)
        __builtin_trap(); // what the registry wrote reads back other than it held
    const size_t named = std::erase_if(again.values, [&](const auto& entry) {
        return isSetValue(entry.first) &&
               entry.second == std::to_string(REG_SZ) + ':' + std::string(value, sizeof value);
    });
    if (named != 1)
        __builtin_trap(); // the value set is not there, or is there twice
    if (again.values != before.values)
        __builtin_trap(); // setting a value changed or lost another
    return 0;
}
