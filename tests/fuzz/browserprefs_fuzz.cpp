// The browser's preference file: whatever it holds is read without fault, and what is
// read writes back to a text that reads as the same preferences.
#include "fuzz_support.h"

#include "platform/browser/browser_prefs.h"

#include <cstdlib>
#include <string>

VQ_FUZZ_HARNESS(browserprefs)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    nsIPref prefs;
    prefs.parse(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = prefs.serialize();
    nsIPref back;
    back.parse(written);
    if (back.serialize() != written || back.fValues.size() != prefs.fValues.size())
        std::abort();
    return 0;
}
