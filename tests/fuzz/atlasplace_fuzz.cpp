// The places of the atlas's map rows, as a row's link gives one ("unused:map:frame:x:y",
// from the atlas's data set): read from the link, written into the state that shows the
// map, and read from there as the map's pane reads it. Whatever the link, the pane finds
// the place the link gives, to the six decimals the state keeps, or no place at all.
#include "fuzz_support.h"

#include "app/frame/appclass.h"
#include "base/strings/bstrutil.h"
#include "panes/rows/LR_Atlas.h"

#include <cmath>
#include <string>

namespace {

// The state's place keys, as the atlas's row and the map's pane name them.
constexpr int16_t kPlaceX = 28;
constexpr int16_t kPlaceY = 29;

// Whether the pane's coordinate is the link's, to six decimals, or names no place (the
// pane shows a place only where it is above 0, and one of half a millionth or less rounds
// to 0).
bool samePlace(double link, double shown)
{
    if (!(shown > 0))
        return !(link > 0.0000005);
    if (shown == link)
        return true;
    return std::isfinite(link) && std::fabs(shown - link) <= 0.0000005 + std::fabs(link) * 1e-15;
}

} // namespace

VQ_FUZZ_HARNESS(atlasplace)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 1024)
        return 0;
    std::string link(reinterpret_cast<const char*>(data), size);
    link = link.substr(0, link.find('\0'));
    vqfuzz::guarded([&] {
        const LR_Atlas::Place place = LR_Atlas::readPlace(link.c_str());
        AppState state(1, 2, new ADocState(0), nullptr, nullptr, nullptr, -1);
        LR_Atlas::writePlace(&state, place, true);
        const double x = atofC(state.getUserText(kPlaceX).text());
        const double y = atofC(state.getUserText(kPlaceY).text());
        if (!samePlace(place.x, x) || !samePlace(place.y, y))
            __builtin_trap(); // the map's pane shows another place than the row's link gives
    });
    return 0;
}
