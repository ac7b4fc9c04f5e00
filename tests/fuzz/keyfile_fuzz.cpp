// Key=value files of the file layer, plain or scrambled: keys read with room and cut,
// then a key set (the file rewritten whole).
#include "fuzz_support.h"

#include "base/files/jqfadd.h"

VQ_FUZZ_HARNESS(keyfile)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    int16_t scrambled = data[0] & 1;
    std::string file = vqfuzz::writeScratchFile("keys.txt", data + 1, size - 1);
    const char* path = file.c_str();
    static const char* const kKeys[] = {"Path", "Version", "CD", "=", "Key With Blanks"};
    vqfuzz::guarded([&] {
        char value[300];
        char small[4];
        for (const char* key : kKeys) {
            GetKeyFromfileByPath(path, scrambled, key, value, sizeof value);
            GetKeyFromfileByPath(path, scrambled, key, small, sizeof small);
        }
        char work[300];
        SetKeyTofileByPath(path, scrambled, "Version", "2", work);
        SetKeyTofileByPath(path, scrambled, "Fuzz", "added", work);
        GetKeyFromfileByPath(path, scrambled, "Fuzz", value, sizeof value);
    });
    return 0;
}
