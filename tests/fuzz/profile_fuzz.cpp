// Profile files (sections of key=value lines): every section, every key and every value
// read back, with buffers small and large, then one key written and one section removed.
// A key written reads back as written and a section removed is gone, every other value
// reading as before (in a file whose sections each have a name of their own); a write
// refused leaves the file byte for byte.
#include "fuzz_support.h"

#include "platform/shell/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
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

// A name as the reader compares names: without blanks at its ends, in any case.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every value the file gives, by its section and key as the reader compares them.
Values valuesOf(const char* path, bool* namesOwn)
{
    static char buffer[4096];
    Values out;
    std::set<std::string> seen;
    *namesOwn = true;
    for (const std::string& section :
         names(buffer, GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path))) {
        *namesOwn = seen.insert(lower(section)).second && *namesOwn;
        const std::vector<std::string> keys = names(
            buffer, GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, sizeof buffer, path));
        for (const std::string& key : keys) {
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", buffer, sizeof buffer, path);
            out[{lower(section), lower(key)}] = buffer;
        }
    }
    return out;
}

// The write done, the file reads as `expected`; refused, it is as it was.
template <class Change>
void checkWrite(const char* path, const std::string& linuxPath, BOOL written, const std::string& bytes,
                const Values& before, bool namesOwn, Change change)
{
    if (!written) {
        if (vqfuzz::fileBytes(linuxPath) != bytes)
            __builtin_trap();
        return;
    }
    if (!namesOwn)
        return;
    Values expected = before;
    change(expected);
    bool own = true;
    if (valuesOf(path, &own) != expected)
        __builtin_trap();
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
        const std::string linuxPath = vqfuzz::scratchFolder() + "/settings.ini";
        bool namesOwn = true;
        Values before = valuesOf(path, &namesOwn);
        std::string bytes = vqfuzz::fileBytes(linuxPath);
        // The section removed is any of them, as the input's length picks it.
        const std::string& removed = sections[size % sections.size()];
        const std::string front = lower(sections.front()), back = lower(removed);
        checkWrite(path, linuxPath, WritePrivateProfileStringA(sections.front().c_str(), "Fuzz", "1", path),
                   bytes, before, namesOwn, [&](Values& v) {
                       v[{front, "fuzz"}] = "1";
                   });
        before = valuesOf(path, &namesOwn);
        bytes = vqfuzz::fileBytes(linuxPath);
        checkWrite(path, linuxPath, WritePrivateProfileStringA(removed.c_str(), nullptr, nullptr, path),
                   bytes, before, namesOwn, [&](Values& v) {
                       for (auto at = v.begin(); at != v.end();)
                           at = at->first.first == back ? v.erase(at) : std::next(at);
                   });
    }
    return 0;
}
