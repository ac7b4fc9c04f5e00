#include "panes/chrono/chrono_events.h"

#include "document/lines/gsegment.h"
#include "document/model/greader.h"
#include "panes/chrono/chrono_scale.h"

#include <algorithm>
#include <vector>

namespace {

// The last event's segment runs this many years past its own date.
constexpr int32_t kClosingYears = 10;

int32_t offsetTime(const AString& text, const AChronoScale& scale)
{
    return chronoClamp(static_cast<int64_t>(chronoNumber(text.text())) + scale.fTimeOffset);
}

} // namespace

AChronoEventParser::AChronoEventParser(ALineSource* feeder, AChronoScale* scale)
    : AFeederParser(feeder), fScale(scale)
{
    buildTimes();
    computePositions();
}

void AChronoEventParser::buildTimes()
{
    if (!fSource)
        assertFailed(kChronoUnit, __LINE__);
    const int32_t rows = fSource->lineCount();
    std::vector<bool> undated(static_cast<size_t>(std::max(rows, 0)));
    for (int32_t r = 0; r < rows; ++r) {
        AString text;
        fSource->lineText(text, r, 0);
        undated[static_cast<size_t>(r)] = text.length() == 0;
        fTimes.append(offsetTime(text, *fScale));
    }
    // A row without events has no date of its own: it takes the next row's, which then holds
    // the place, or, after the last dated row, the end of that row's span.
    for (int32_t r = rows - 1; r >= 0; --r) {
        if (!undated[static_cast<size_t>(r)])
            continue;
        if (r + 1 < rows) {
            fTimes[r] = fTimes[r + 1];
            continue;
        }
        int32_t dated = r - 1;
        while (dated >= 0 && undated[static_cast<size_t>(dated)])
            --dated;
        if (dated >= 0)
            fTimes[r] = chronoClamp(static_cast<int64_t>(fTimes[dated]) + kClosingYears);
    }
    // With no rows the index check stops here: a chronology without events has no timeline.
    fTimes.append(chronoClamp(static_cast<int64_t>(fTimes[fTimes.count() - 1]) + kClosingYears));
}

void AChronoEventParser::computePositions()
{
    fPositions.clear();
    for (int32_t i = 0; i < fTimes.count(); ++i)
        fPositions.append(fScale->timeToPosition(fTimes[i]));
}

int32_t AChronoEventParser::textLength()
{
    return fPositions[fPositions.count() - 1];
}

int32_t AChronoEventParser::rowAtPosition(int32_t position) const
{
    const int32_t* first = fPositions.begin();
    return static_cast<int32_t>(std::upper_bound(first, fPositions.end(), position) - first) - 1;
}

ASegment* AChronoEventParser::parse(ADocModelBase* model, int32_t position, int16_t)
{
    if (position < 0 || position >= textLength())
        return nullptr;
    if (!fSource)
        assertFailed(kChronoUnit, __LINE__);
    const int32_t row = rowAtPosition(position);
    if (row < 0) {
        // The strip before the first event holds no event: an empty segment up to it, so
        // the model still lays out from the strip's start.
        return checkAlloc(new ATextSegment(model, ARange{0, fPositions[0]}, AString()), kChronoUnit,
                          __LINE__);
    }
    AString text;
    fSource->lineText(text, row, 0);
    // A row runs to where the next row stands: the next one may be a row without events,
    // whose text names no date. A row without events is a stretch with nothing to show.
    const int32_t start = fPositions[row];
    const int32_t end = fPositions[row + 1];
    return checkAlloc(new ATextSegment(model, ARange{start, end}, text), kChronoUnit, __LINE__);
}
