#include "panes/chrono/chrono_events.h"

#include "document/lines/gsegment.h"
#include "document/model/greader.h"
#include "panes/chrono/chrono_scale.h"

#include <algorithm>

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
    for (int32_t r = 0; r < rows; ++r) {
        AString text;
        fSource->lineText(text, r, 0);
        fTimes.append(offsetTime(text, *fScale));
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

int32_t AChronoEventParser::rowPosition(const AString& text) const
{
    return fScale->timeToPosition(offsetTime(text, *fScale));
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
    const int32_t rows = fSource->lineCount();
    AString text;
    fSource->lineText(text, row, 0);
    AString next;
    if (row + 1 < rows)
        fSource->lineText(next, row + 1, 0);
    if (text.length() == 0)
        assertFailed(kChronoUnit, __LINE__);
    const int32_t start = rowPosition(text);
    const int32_t end = next.length() == 0 ? textLength() : rowPosition(next);
    return checkAlloc(new ATextSegment(model, ARange{start, end}, text), kChronoUnit, __LINE__);
}
