// A chronology's SCALE text and event rows: the scale and the event model built from them,
// converted both ways, zoomed and cut into segments. A scale whose bounds follow each other
// a whole number of their steps apart is one continuous strip: later dates never lie to the
// left of earlier ones, and each bound's date and place convert into each other exactly.
#include "fuzz_support.h"

#include "document/lines/gsegment.h"
#include "document/model/greader.h"
#include "panes/chrono/chrono_events.h"
#include "panes/chrono/chrono_scale.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Rows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override { out = AString(rows.at(index).c_str()); }
    int32_t lineCount() override { return static_cast<int32_t>(rows.size()); }
    std::vector<std::string> rows;
};

// Bounds in order, each a whole number of its predecessor's steps after it, well inside 32 bits.
bool wholeStepScale(const AChronoScale& scale)
{
    for (int32_t i = 0; i < scale.fCount; ++i) {
        if (scale.fSteps[i] <= 0 || scale.fSteps[i] > (1 << 28) || scale.fBoundTimes[i] > (1 << 28) ||
            scale.fBoundPositions[i] > (1 << 28))
            return false;
        if (i > 0 && (scale.fBoundTimes[i] <= scale.fBoundTimes[i - 1] ||
                      (scale.fBoundTimes[i] - scale.fBoundTimes[i - 1]) % scale.fSteps[i - 1] != 0))
            return false;
    }
    return scale.fUnitWidth > 0;
}

void checkStrip(const AChronoScale& scale)
{
    if (!wholeStepScale(scale))
        return;
    std::vector<int32_t> times, positions;
    for (int32_t i = 0; i < scale.fCount; ++i) {
        const int32_t t = scale.fBoundTimes[i];
        const int32_t p = scale.fBoundPositions[i];
        if (scale.timeToPosition(t) != p || scale.positionToTime(p) != t)
            __builtin_trap(); // a bound's date and place do not convert into each other
        for (int32_t d : {-1, 0, 1, scale.fSteps[i] / 2, scale.fSteps[i]})
            times.push_back(t + d);
        for (int32_t d : {-1, 0, 1, scale.fUnitWidth / 2})
            positions.push_back(p + d);
    }
    std::sort(times.begin(), times.end());
    std::sort(positions.begin(), positions.end());
    for (size_t i = 1; i < times.size(); ++i)
        if (scale.timeToPosition(times[i]) < scale.timeToPosition(times[i - 1]))
            __builtin_trap(); // a later date to the left of an earlier one
    for (size_t i = 1; i < positions.size(); ++i)
        if (scale.positionToTime(positions[i]) < scale.positionToTime(positions[i - 1]))
            __builtin_trap(); // a place to the right at an earlier date
}

} // namespace

VQ_FUZZ_HARNESS(chronoscale)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    // The scale text, then NUL-separated event rows; the first byte picks the zoom.
    const int32_t width = size ? 1 + data[0] * 4 : 200;
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 1);
    AChronoScale scale;
    scale.fUnitWidth = 200;
    scale.parse(parts[0].c_str());
    if (scale.fCount == 0)
        return 0;
    for (int32_t v : {-2000000000, -1, 0, 1, 599, 2000000000}) {
        const int32_t position = scale.timeToPosition(v);
        (void)scale.positionToTime(position);
    }
    checkStrip(scale);
    scale.fUnitWidth = width;
    scale.refresh(width);
    checkStrip(scale);

    auto* rows = new Rows;
    // Empty rows too: a date without events.
    for (size_t i = 1; i < parts.size(); ++i)
        rows->rows.push_back(parts[i]);
    if (rows->rows.empty()) {
        delete rows;
        return 0;
    }
    auto* parser = new AChronoEventParser(rows, &scale);
    ARefCounted::addRef(parser);
    const int32_t length = parser->textLength();
    for (int32_t position : {0, length / 3, length / 2, length > 0 ? length - 1 : 0}) {
        ASegment* segment = parser->parse(nullptr, position, 0);
        if (segment)
            ASegment::release(segment);
    }
    ARefCounted::release(parser);
    return 0;
}
