// The chronology timeline's time axis: a piecewise-linear mapping between dates and pixel
// positions, cut into segments at bound dates, each with its own number of years per
// graduation, so that early periods can be compressed and recent ones stretched on one
// continuous strip.
#pragma once

#include "base/strings/bstring.h"
#include "framework/components/fsorted.h"

#include <cstdint>
#include <utility>

// The unit its sources' errors name.
inline constexpr char kChronoUnit[] = "chrono";

// The dates of a damaged text, read as the C library reads a number and shifted by the
// scale's offset, are held to 32 bits, never wrapped.
int32_t chronoClamp(int64_t value);
int32_t chronoNumber(const char* field);

class AChronoScale
{
public:
    AChronoScale() = default;
    virtual ~AChronoScale();
    AChronoScale(const AChronoScale&) = delete;
    AChronoScale& operator=(const AChronoScale&) = delete;

    // Replaces the scale by the one a SCALE text describes: one line per bound, the bound
    // date and the step (years per graduation) separated by a tab.
    void parse(const char* text);
    // Places the bounds again for a new graduation width, keeping dates and steps.
    void refresh(int32_t unitWidth);
    void clear();

    // Both take and give offset times (the date plus fTimeOffset).
    int32_t timeToPosition(int32_t time) const;
    int32_t positionToTime(int32_t position) const;
    int32_t segmentOfTime(int32_t time) const;
    int32_t segmentOfPosition(int32_t position) const;
    // 0 and the position of the last bound.
    std::pair<int32_t, int32_t> positionRange() const;
    // The date an offset time stands for, as the reader reads it.
    AString formatTime(int32_t time) const;

    int32_t fCount = 0;
    ASortedArray<int32_t> fBoundTimes;
    ASortedArray<int32_t> fBoundPositions;
    int32_t* fUnitWidths = nullptr;
    int32_t* fSteps = nullptr;
    int32_t fTimeOffset = 0;
    int32_t fUnitWidth = 0;
};
