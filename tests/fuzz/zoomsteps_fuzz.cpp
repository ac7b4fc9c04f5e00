// The zoom steps of a media pane, a comma-separated text of the description, with the level
// shown now slipped in among them: the first two bytes are that level, the rest the text.
// Whatever the text, the level is in the list at the place the list says, and every move
// keeps the current place inside it.
#include "fuzz_support.h"

#include "app/data/records/mediaidlist.h"

#include <string>

VQ_FUZZ_HARNESS(zoomsteps)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    vqfuzz::Bytes in(data, size);
    const auto level = static_cast<int16_t>(in.u16());
    std::string text = in.restText();
    text = text.substr(0, text.find('\0'));
    vqfuzz::guarded([&] {
        AMediaIdList steps;
        const int16_t placed = steps.setFromText(text.c_str(), level);
        if (placed < 0 || placed >= steps.count() || steps.current() != level)
            __builtin_trap();
        for (int16_t direction : {0, 0, 1, 2, 1, 0}) {
            for (int32_t moves = 0; moves <= steps.count() && steps.step(direction); ++moves)
                vqfuzz::gSink += int64_t{steps.current()} + steps.atPrevious();
            vqfuzz::gSink += int64_t{steps.current()} + steps.atPrevious();
        }
    });
    return 0;
}
