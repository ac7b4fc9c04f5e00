// The browser's preference file: whatever it holds is read without fault, and what is
// read writes back to a text that reads as the same preferences, each of its kind and
// value. Preferences the program sets (names and texts of any bytes: each part of the
// input after a NUL) are in the file the service writes: read back, each is as set.
#include "fuzz_support.h"

#include "platform/browser/browser_prefs.h"

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

bool same(const std::map<std::string, nsIPref::Value>& a, const std::map<std::string, nsIPref::Value>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (std::tie(i->first, i->second.kind, i->second.text, i->second.number) !=
            std::tie(j->first, j->second.kind, j->second.text, j->second.number))
            return false;
    return true;
}

} // namespace

VQ_FUZZ_HARNESS(browserprefs)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    nsIPref prefs;
    prefs.parse(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = prefs.serialize();
    nsIPref back;
    back.parse(written);
    if (back.serialize() != written || !same(back.fValues, prefs.fValues))
        std::abort();

    // Each further part is a preference set: its first byte the kind and the number, then
    // its name up to a tab and the text after it.
    const std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 0);
    nsIPref set = prefs;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.size() < 2)
            continue;
        const size_t tab = part.find('\t', 1);
        const std::string name = part.substr(1, tab == std::string::npos ? std::string::npos : tab - 1);
        const std::string text = tab == std::string::npos ? std::string() : part.substr(tab + 1);
        const int32_t number = static_cast<int32_t>(static_cast<uint8_t>(part[0]) * 16777259u);
        switch (static_cast<uint8_t>(part[0]) % 3) {
        case 0:
            set.SetCharPref(name.c_str(), text.c_str());
            break;
        case 1:
            set.SetIntPref(name.c_str(), number);
            break;
        default:
            set.SetBoolPref(name.c_str(), static_cast<int16_t>(number & 0x100));
            break;
        }
    }
    nsIPref again;
    again.parse(set.serialize());
    if (!same(again.fValues, set.fValues))
        std::abort();
    return 0;
}
