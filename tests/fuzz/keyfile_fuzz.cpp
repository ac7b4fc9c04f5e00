// Key=value files of the file layer, plain or scrambled: keys read with room and cut,
// then a key set (the file rewritten whole). A key set reads back as set and leaves every
// other key reading as before; a setting refused leaves the file byte for byte.
#include "fuzz_support.h"

#include "base/files/jqfadd.h"

#include <map>
#include <string>

namespace {

const char* const kKeys[] = {"Path", "Version", "CD", "=", "Key With Blanks", "Fuzz"};

// Each key's value as read, or none.
std::map<std::string, std::string> keysOf(const char* path, int16_t scrambled)
{
    std::map<std::string, std::string> out;
    char value[300];
    char small[4];
    for (const char* key : kKeys) {
        if (GetKeyFromfileByPath(path, scrambled, key, value, sizeof value))
            out[key] = value;
        GetKeyFromfileByPath(path, scrambled, key, small, sizeof small);
    }
    return out;
}

void set(const char* path, const std::string& linuxPath, int16_t scrambled, const char* key,
         const char* value)
{
    const std::map<std::string, std::string> before = keysOf(path, scrambled);
    const std::string bytes = vqfuzz::fileBytes(linuxPath);
    char work[300];
    if (!SetKeyTofileByPath(path, scrambled, key, value, work)) {
        if (vqfuzz::fileBytes(linuxPath) != bytes)
            __builtin_trap();
        return;
    }
    std::map<std::string, std::string> expected = before;
    expected[key] = value;
    if (keysOf(path, scrambled) != expected)
        __builtin_trap();
}

} // namespace

VQ_FUZZ_HARNESS(keyfile)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    int16_t scrambled = data[0] & 1;
    std::string file = vqfuzz::writeScratchFile("keys.txt", data + 1, size - 1);
    const std::string linuxPath = vqfuzz::scratchFolder() + "/keys.txt";
    const char* path = file.c_str();
    vqfuzz::guarded([&] {
        set(path, linuxPath, scrambled, "Version", "2");
        set(path, linuxPath, scrambled, "Fuzz", "added");
    });
    return 0;
}
