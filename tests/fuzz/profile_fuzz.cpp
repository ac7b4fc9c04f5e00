// Profile files (sections of key=value lines): every section, every key and every value
// read back, with buffers small and large, then one key written and one section removed.
#include "fuzz_support.h"

#include "platform/shell/profile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The NUL-separated names of a list buffer.
std::vector<std::string> names(const char* buffer, DWORD length)
{
    std::vector<std::string> out;
    for (DWORD at = 0; at < length;) {
        std::string name(buffer + at);
        at += static_cast<DWORD>(name.size()) + 1;
        out.push_back(name);
    }
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(profile)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    std::string file = vqfuzz::writeScratchFile("settings.ini", data, size);
    const char* path = file.c_str();
    static char buffer[4096];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path);
    char small[8];
    GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small, path);
    std::vector<std::string> sections = names(buffer, n);
    for (const std::string& section : sections) {
        n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, sizeof buffer, path);
        std::vector<std::string> keys = names(buffer, n);
        for (const std::string& key : keys) {
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", buffer, sizeof buffer, path);
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", small, sizeof small, path);
            GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, path);
        }
    }
    if (!sections.empty()) {
        WritePrivateProfileStringA(sections.front().c_str(), "Fuzz", "1", path);
        WritePrivateProfileStringA(sections.back().c_str(), nullptr, nullptr, path);
    }
    return 0;
}
