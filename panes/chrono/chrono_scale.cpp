#include "panes/chrono/chrono_scale.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The first entry above the value, minus one; 0 before the first entry or on an empty array.
int32_t segmentOf(const ASortedArray<int32_t>& bounds, int32_t value)
{
    const int32_t* first = bounds.begin();
    const int32_t* above = std::upper_bound(first, bounds.end(), value);
    return std::max<int32_t>(static_cast<int32_t>(above - first) - 1, 0);
}

// Positions are computed wide and held to 32 bits, so that a damaged scale (dates far
// apart, a tiny step) gives far positions, never wrapped ones.
using Wide = __int128;

int32_t clampToInt32(Wide value)
{
    return static_cast<int32_t>(std::clamp<Wide>(value, INT32_MIN, INT32_MAX));
}

// Whole graduations between two bounds; a bound without a step adds none.
Wide graduations(int32_t time, int32_t previousTime, int32_t previousStep)
{
    return previousStep == 0 ? 0 : (static_cast<Wide>(time) - previousTime) / previousStep;
}

// q whole units of `to` per `from` plus the remainder's share, both truncating toward zero.
// A segment without a length (from = 0) keeps everything on its bound.
Wide scaleDistance(Wide distance, int32_t from, int32_t to)
{
    if (from == 0)
        return 0;
    const Wide q = distance / from;
    const Wide r = distance % from;
    return q * to + (r * to) / from;
}

} // namespace

int32_t chronoClamp(int64_t value)
{
    return clampToInt32(value);
}

int32_t chronoNumber(const char* field)
{
    return clampToInt32(std::atol(field));
}

AChronoScale::~AChronoScale()
{
    clear();
}

void AChronoScale::clear()
{
    fBoundTimes.clear();
    fBoundPositions.clear();
    memFree(fUnitWidths);
    fUnitWidths = nullptr;
    memFree(fSteps);
    fSteps = nullptr;
}

void AChronoScale::parse(const char* text)
{
    clear();
    ASplitString lines(text ? text : "", "\n\r", 0, "\n");
    const int16_t n = lines.count();
    if (n > 0) {
        fUnitWidths =
            checkAlloc(static_cast<int32_t*>(memAllocArray(static_cast<size_t>(n), sizeof(int32_t))),
                       kChronoUnit, __LINE__);
        fSteps = checkAlloc(static_cast<int32_t*>(memAllocArray(static_cast<size_t>(n), sizeof(int32_t))),
                            kChronoUnit, __LINE__);
    }
    Wide previousPosition = 0;
    int32_t previousTime = 0;
    int32_t previousStep = 0;
    for (int16_t i = 0; i < n; ++i) {
        ASplitString fields(lines.item(i), '\t', 0, "\n");
        int32_t t = chronoNumber(fields.item(0));
        const int32_t step = chronoNumber(fields.item(1));
        if (i == 0)
            fTimeOffset = t < 0 ? chronoClamp(-static_cast<int64_t>(t)) : 0;
        t = chronoClamp(static_cast<int64_t>(t) + fTimeOffset);
        const Wide s = previousPosition + graduations(t, previousTime, previousStep) * fUnitWidth;
        fBoundTimes.insertAt(i, t);
        fBoundPositions.insertAt(i, clampToInt32(s));
        fUnitWidths[i] = fUnitWidth;
        fSteps[i] = step;
        previousTime = t;
        previousPosition = clampToInt32(s);
        previousStep = step;
    }
    fCount = n;
}

void AChronoScale::refresh(int32_t unitWidth)
{
    fBoundPositions.clear();
    Wide previousPosition = 0;
    int32_t previousTime = 0;
    int32_t previousStep = 0;
    for (int32_t i = 0; i < fBoundTimes.count(); ++i) {
        const int32_t t = fBoundTimes[i];
        const int32_t step = fSteps[i];
        const Wide s = previousPosition + graduations(t, previousTime, previousStep) * unitWidth;
        fBoundPositions.append(clampToInt32(s));
        fUnitWidths[i] = unitWidth;
        errorStream(5) << "Refresh "
                       << "i=" << static_cast<int>(i) << " BoundT\t" << static_cast<int>(t) << " BoundS\t"
                       << static_cast<int>(clampToInt32(s)) << "\n";
        previousTime = t;
        previousPosition = clampToInt32(s);
        previousStep = step;
    }
}

int32_t AChronoScale::segmentOfTime(int32_t time) const
{
    return segmentOf(fBoundTimes, time);
}

int32_t AChronoScale::segmentOfPosition(int32_t position) const
{
    return segmentOf(fBoundPositions, position);
}

int32_t AChronoScale::timeToPosition(int32_t time) const
{
    const int32_t i = segmentOfTime(time);
    const int32_t bound = fBoundTimes[i]; // fails its index check on an empty scale
    return clampToInt32(fBoundPositions[i] +
                        scaleDistance(static_cast<Wide>(time) - bound, fSteps[i], fUnitWidths[i]));
}

int32_t AChronoScale::positionToTime(int32_t position) const
{
    const int32_t i = segmentOfPosition(position);
    const int32_t bound = fBoundPositions[i];
    return clampToInt32(fBoundTimes[i] +
                        scaleDistance(static_cast<Wide>(position) - bound, fUnitWidths[i], fSteps[i]));
}

std::pair<int32_t, int32_t> AChronoScale::positionRange() const
{
    // A scale that goes back in time ends before its start: it then spans nothing.
    return {0, std::max(fBoundPositions[fCount - 1], 0)};
}

AString AChronoScale::formatTime(int32_t time) const
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(time) - fTimeOffset);
    return AString(text);
}
