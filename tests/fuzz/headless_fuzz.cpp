// The screen setting's list of monitors, as a user or a script may write it: malformed
// lists give none, and every monitor given has a sensible size.
#include "fuzz_support.h"

#include "platform/display/headless.h"

#include <string>

VQ_FUZZ_HARNESS(headless)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    std::vector<VqMonitor> monitors = VqMonitorsFromSetting(text.c_str());
    if (monitors.size() > 16)
        __builtin_trap();
    for (const VqMonitor& m : monitors) {
        long width = long(m.rect.right) - m.rect.left, height = long(m.rect.bottom) - m.rect.top;
        if (width < 320 || height < 200 || width > 16384 || height > 16384)
            __builtin_trap();
    }
    if (!monitors.empty() && (monitors[0].rect.left != 0 || monitors[0].rect.top != 0))
        __builtin_trap();
    return 0;
}
