// The timeline's time scale and its event model, on the three-period scale a chronology
// ships with: years before 0 one graduation per millennium, then per century, then per
// decade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "document/lines/gsegment.h"
#include "document/model/greader.h"
#include "panes/chrono/chrono_events.h"
#include "panes/chrono/chrono_scale.h"
#include "support/capture.h"

namespace {

const char kScale[] = "-3000\t1000\n0\t100\n1500\t10";

void parsed(AChronoScale& scale, const char* text, int32_t width = 200)
{
    scale.fUnitWidth = width;
    scale.parse(text);
}

std::vector<int32_t> values(const ASortedArray<int32_t>& array)
{
    return std::vector<int32_t>(array.begin(), array.end());
}

TEST(ChronoScale, BoundsAreOffsetAndPlacedAfterWholeGraduations)
{
    AChronoScale scale;
    parsed(scale, kScale);
    EXPECT_EQ(scale.fCount, 3);
    EXPECT_EQ(scale.fTimeOffset, 3000);
    EXPECT_EQ(values(scale.fBoundTimes), (std::vector<int32_t>{0, 3000, 4500}));
    EXPECT_EQ(values(scale.fBoundPositions), (std::vector<int32_t>{0, 600, 3600}));
    EXPECT_EQ(scale.positionRange(), (std::pair<int32_t, int32_t>{0, 3600}));
    EXPECT_EQ(std::string(scale.formatTime(4500).text()), "1500");
    EXPECT_EQ(std::string(scale.formatTime(0).text()), "-3000");

    // A remainder short of a graduation is dropped: the next bound follows whole ones.
    parsed(scale, "0\t100\n250\t10\n300\t10");
    EXPECT_EQ(values(scale.fBoundPositions), (std::vector<int32_t>{0, 400, 1400}));
}

// A scale whose bounds run back in time places its last bound before the start: the strip
// then spans nothing rather than a width that wraps.
TEST(ChronoScale, AScaleRunningBackInTimeSpansNothing)
{
    AChronoScale scale;
    parsed(scale, "2000000000\t1\n-2000000000\t1", 200);
    ASSERT_EQ(scale.fCount, 2);
    EXPECT_LT(scale.fBoundPositions[1], 0);
    EXPECT_EQ(scale.positionRange(), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST(ChronoScale, DatesMapToPositionsSegmentBySegmentBothWays)
{
    AChronoScale scale;
    parsed(scale, kScale);
    struct Case
    {
        int32_t date;
        int32_t position;
    };
    const Case cases[] = {{-3000, 0},   {-2500, 100}, {0, 600},      {750, 2100},
                          {1500, 3600}, {1505, 3700}, {2000, 13600}, {-3500, -100}};
    for (const Case& c : cases) {
        EXPECT_EQ(scale.timeToPosition(c.date + scale.fTimeOffset), c.position) << c.date;
        // The positions of dates on graduations come back to the same dates.
        EXPECT_EQ(scale.positionToTime(c.position) - scale.fTimeOffset, c.date) << c.position;
    }
    // Between graduations the two truncate apart.
    EXPECT_EQ(scale.timeToPosition(2999), 599);
    EXPECT_EQ(scale.positionToTime(599) - scale.fTimeOffset, -5);
    // A date on a bound belongs to the segment that begins there.
    EXPECT_EQ(scale.segmentOfTime(3000), 1);
    EXPECT_EQ(scale.segmentOfTime(2999), 0);
    EXPECT_EQ(scale.segmentOfTime(-50), 0);
    EXPECT_EQ(scale.segmentOfPosition(3600), 2);
    EXPECT_EQ(scale.segmentOfPosition(99999), 2);
}

TEST(ChronoScale, ZoomingPlacesTheBoundsAgainAndTracesEach)
{
    AChronoScale scale;
    parsed(scale, kScale);
    basetest::TraceCapture level(5);
    basetest::ErrorStreamCapture trace;
    scale.fUnitWidth = 400;
    scale.refresh(400);
    EXPECT_EQ(values(scale.fBoundTimes), (std::vector<int32_t>{0, 3000, 4500}));
    EXPECT_EQ(values(scale.fBoundPositions), (std::vector<int32_t>{0, 1200, 7200}));
    EXPECT_EQ(scale.timeToPosition(2000 + scale.fTimeOffset), 27200);
    EXPECT_EQ(trace.stream.text, "Refresh i=0 BoundT\t0 BoundS\t0\n"
                                 "Refresh i=1 BoundT\t3000 BoundS\t1200\n"
                                 "Refresh i=2 BoundT\t4500 BoundS\t7200\n");
}

TEST(ChronoScale, TextsOfEveryShape)
{
    AChronoScale scale;
    // A first bound at or after 0 keeps the dates as they are; earlier dates fall before
    // the strip.
    parsed(scale, "100\t10\n200\t10");
    EXPECT_EQ(scale.fTimeOffset, 0);
    EXPECT_EQ(scale.timeToPosition(50), -1000);
    // A line end at the end adds no line; "\r\n" makes an empty line (date 0, step 0).
    parsed(scale, "-100\t10\n0\t10\n");
    EXPECT_EQ(scale.fCount, 2);
    parsed(scale, "-100\t10\r\n0\t10");
    EXPECT_EQ(scale.fCount, 3);
    EXPECT_EQ(values(scale.fBoundTimes), (std::vector<int32_t>{0, 100, 100}));
    EXPECT_EQ(scale.fSteps[1], 0);
    // Fields read as numbers are read: blanks, a sign, digits, then anything.
    parsed(scale, "  -20ab\t+5x\tignored");
    EXPECT_EQ(scale.fTimeOffset, 20);
    EXPECT_EQ(scale.fSteps[0], 5);
    // A step of 0 gives its segment no length, and a date in it stays on its bound.
    parsed(scale, "0\t0\n50\t10");
    EXPECT_EQ(values(scale.fBoundPositions), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(scale.timeToPosition(20), 0);
    // Dates at the ends of 32 bits are held there, never wrapped.
    parsed(scale, "-2147483648\t1\n99999999999\t1");
    EXPECT_EQ(scale.fTimeOffset, INT32_MAX);
    EXPECT_EQ(values(scale.fBoundTimes), (std::vector<int32_t>{-1, INT32_MAX}));
    EXPECT_EQ(values(scale.fBoundPositions), (std::vector<int32_t>{0, INT32_MAX}));
    EXPECT_EQ(scale.timeToPosition(INT32_MIN), INT32_MIN);
    // An empty text gives an empty scale, which converts nothing.
    basetest::TestHooks hooks(true);
    parsed(scale, "");
    EXPECT_EQ(scale.fCount, 0);
    EXPECT_THROW(scale.timeToPosition(0), AAssertError);
    EXPECT_THROW(scale.positionRange(), AAssertError);
}

// The EVENTS texts of a chronology's documents, one row each.
class Rows : public ALineSource
{
public:
    explicit Rows(std::vector<std::string> rows) : fRows(std::move(rows)) {}
    void lineText(AString& out, int32_t index, int16_t) override { out = AString(fRows.at(index).c_str()); }
    int32_t lineCount() override { return static_cast<int32_t>(fRows.size()); }
    std::vector<std::string> fRows;
};

struct SegmentOf
{
    int32_t start;
    int32_t end;
    std::string text;
};

SegmentOf segmentAt(AChronoEventParser& parser, int32_t position)
{
    ASegment* segment = parser.parse(nullptr, position, 0);
    if (!segment)
        return {-1, -1, "(none)"};
    // The row's text travels in the segment, not read from a text source.
    EXPECT_NE(dynamic_cast<ATextSegment*>(segment), nullptr);
    SegmentOf out{segment->start(), segment->end(), segment->fText.text()};
    ASegment::release(segment);
    return out;
}

TEST(ChronoEvents, RowsCoverTheStripFromTheirDateToTheNext)
{
    AChronoScale scale;
    parsed(scale, kScale);
    auto* rows = new Rows({"-2500\tFondation|x", "750\tSacre|y", "1500\tDecouverte|z"});
    auto* parser = new AChronoEventParser(rows, &scale);
    EXPECT_EQ(values(parser->fTimes), (std::vector<int32_t>{500, 3750, 4500, 4510}));
    EXPECT_EQ(values(parser->fPositions), (std::vector<int32_t>{100, 2100, 3600, 3800}));
    EXPECT_EQ(parser->textLength(), 3800);

    struct Case
    {
        int32_t position;
        SegmentOf segment;
    };
    const Case cases[] = {
        {2500, {2100, 3600, "750\tSacre|y"}},
        {3700, {3600, 3800, "1500\tDecouverte|z"}},
        {100, {100, 2100, "-2500\tFondation|x"}},
        {50, {0, 100, ""}}, // before the first event: the empty strip up to it
        {3800, {-1, -1, "(none)"}},
        {-1, {-1, -1, "(none)"}},
    };
    for (const Case& c : cases) {
        const SegmentOf s = segmentAt(*parser, c.position);
        EXPECT_EQ(s.start, c.segment.start) << c.position;
        EXPECT_EQ(s.end, c.segment.end) << c.position;
        EXPECT_EQ(s.text, c.segment.text) << c.position;
    }

    // Zooming: the scale first, then the rows' positions.
    scale.fUnitWidth = 400;
    scale.refresh(400);
    parser->computePositions();
    EXPECT_EQ(values(parser->fPositions), (std::vector<int32_t>{200, 4200, 7200, 7600}));
    EXPECT_EQ(segmentAt(*parser, 5000).start, 4200);
    ARefCounted::release(parser);
}

TEST(ChronoEvents, RowsOfOneDateShowTheLaterOneAndAnEmptyChronologyHasNoStrip)
{
    AChronoScale scale;
    parsed(scale, kScale);
    auto* rows = new Rows({"0\tpremier", "0\tsecond", "10\ttroisieme"});
    auto* parser = new AChronoEventParser(rows, &scale);
    const SegmentOf s = segmentAt(*parser, 600);
    EXPECT_EQ(s.text, "0\tsecond");
    EXPECT_EQ(s.start, 600);
    EXPECT_EQ(s.end, 620);
    ARefCounted::release(parser);

    basetest::TestHooks hooks(true);
    auto* none = new Rows({});
    // The parser takes the rows: they go with it when its construction fails.
    EXPECT_THROW(AChronoEventParser(none, &scale), AAssertError);
}

// A date whose row holds no events (its text empty) shows nothing and hides nothing: the
// dated rows keep their own stretches, and the timeline reaches every one of them.
TEST(ChronoEvents, RowsWithoutEventsShowNothingAndHideNoOtherRow)
{
    AChronoScale scale;
    parsed(scale, kScale);
    const struct
    {
        std::vector<std::string> rows;
        std::vector<int32_t> positions;
        std::vector<std::pair<int32_t, SegmentOf>> segments;
    } cases[] = {
        // Between two dated rows: it stands with the next one, which holds the place.
        {{"-2500\tFondation|x", "", "1500\tDecouverte|z"},
         {100, 3600, 3600, 3800},
         {{150, {100, 3600, "-2500\tFondation|x"}}, {3700, {3600, 3800, "1500\tDecouverte|z"}}}},
        // After the last dated row: just past that row's stretch, with nothing to show.
        {{"-2500\tFondation|x", "750\tSacre|y", ""},
         {100, 2100, 2120, 2140},
         {{2110, {2100, 2120, "750\tSacre|y"}}, {2130, {2120, 2140, ""}}}},
        // First, and two in a row.
        {{"", "", "750\tSacre|y", "1500\tDecouverte|z"},
         {2100, 2100, 2100, 3600, 3800},
         {{50, {0, 2100, ""}},
          {2100, {2100, 3600, "750\tSacre|y"}},
          {3600, {3600, 3800, "1500\tDecouverte|z"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.size());
        auto* parser = new AChronoEventParser(new Rows(c.rows), &scale);
        EXPECT_EQ(values(parser->fPositions), c.positions);
        for (const auto& [position, expected] : c.segments) {
            const SegmentOf s = segmentAt(*parser, position);
            EXPECT_EQ(s.start, expected.start) << position;
            EXPECT_EQ(s.end, expected.end) << position;
            EXPECT_EQ(s.text, expected.text) << position;
        }
        // Every place of the strip has its segment, none running past the next row.
        for (int32_t position = 0; position < parser->textLength(); position += 5) {
            const SegmentOf s = segmentAt(*parser, position);
            EXPECT_LE(s.start, position);
            EXPECT_GT(s.end, position);
        }
        ARefCounted::release(parser);
    }
}

} // namespace
