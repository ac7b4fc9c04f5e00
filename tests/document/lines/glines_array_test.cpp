/*
 * Checks the line array and its lines on hand-built data, so every expected number can be worked
 * out from the test itself. The fixture holds one segment of 1000 characters and a style, and its
 * helper stacks lines by starting each at the array's current bottom. The tests follow storage
 * growth, reference counts, lookup by height and by position, and the way a line maps between x
 * and character index through its chain of runs. The style and segment must outlive the lines, so
 * teardown empties the array before releasing them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/grun.h"
#include "document/model/gstyles.h"

namespace {

// Lines of one plain segment (its indexes are its offsets), stacked by the test.
class LineArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        segment = new ASegment(nullptr, ARange{0, 1000}, AString(std::string(1000, 'x').c_str()));
        ASegment::retain(segment);
        style = new AFragmentStyle(ATextStyle(), nullptr);
        ARefCounted::addRef(style);
    }
    void TearDown() override
    {
        lines.removeAll();
        ARefCounted::release(style);
        ASegment::release(segment);
    }
    // Appends a line [start, end) of that height below the last.
    ALine* add(int32_t start, int32_t end, int32_t height)
    {
        auto* line = new ALine(style, segment, nullptr, start, start);
        line->setEnd(end, end);
        // The two halves add up to the height even when it is odd: 11 splits into 5 and 6. The
        // bottom is read before the append, so the new line touches the previous one.
        line->setGeometry(lines.bottom(), height / 2, height - height / 2, 0, 0);
        lines.append(line);
        return line;
    }

    ASegment* segment = nullptr;
    AFragmentStyle* style = nullptr;
    ALineArray lines;
};

TEST_F(LineArrayTest, CapacityStaysTheNextMultipleOfTwentyAboveTheCount)
{
    EXPECT_EQ(lines.capacity(), -1);
    struct Step
    {
        // The capacity is strictly above the count: 19 lines fit in 20, but the twentieth already
        // moves it to 40. The steps must stay in ascending order because the lines carry over from
        // one to the next.
        int32_t count, capacity;
    } steps[] = {{1, 20}, {19, 20}, {20, 40}, {21, 40}};
    for (const Step& s : steps) {
        while (lines.count() < s.count)
            add(lines.count(), lines.count() + 1, 10);
        EXPECT_EQ(lines.capacity(), s.capacity) << s.count;
    }
    // The range is half-open, so this takes out one line and leaves 20, which still calls for 40.
    // Only the next removal, down to 19, lets the capacity fall back to 20.
    lines.removeRange(20, 21);
    EXPECT_EQ(lines.capacity(), 40);
    lines.removeRange(19, 20);
    EXPECT_EQ(lines.capacity(), 20);
    lines.removeRange(3, 3); // empty: nothing changes
    EXPECT_EQ(lines.count(), 19);
    lines.removeAll();
    EXPECT_EQ(lines.capacity(), -1);
    EXPECT_EQ(lines.top(), 0);
    EXPECT_EQ(lines.bottom(), 0);
}

TEST_F(LineArrayTest, HandlesRetainAndReleaseTheirLines)
{
    // The array's reference is the only one here, so the bare pointer is good only while the array
    // or a handle keeps the line.
    ALine* line = add(0, 5, 10);
    EXPECT_EQ(line->fRefCount, 1);
    {
        ALineRef held = lines.at(0);
        EXPECT_EQ(line->fRefCount, 2);
        held = line; // the line it already holds
        EXPECT_EQ(line->fRefCount, 2);
        lines.removeAll();
        EXPECT_EQ(line->fRefCount, 1); // still alive through the handle
        EXPECT_EQ(held->fEndPos, 5);
    }
}

TEST_F(LineArrayTest, LookupsHalveTheArray)
{
    // Lines [0,10) [10,20) [20,20) [20,20) [20,35), 10 pixels each.
    add(0, 10, 10);
    add(10, 20, 10);
    add(20, 20, 10);
    add(20, 20, 10);
    add(20, 35, 10);
    EXPECT_EQ(lines.height(), 50);
    EXPECT_EQ(lines.firstStartPosition(), 0);
    EXPECT_EQ(lines.lastEndPosition(), 35);
    EXPECT_EQ(lines.lastEndOffset(), 35);
    // The answer is a pair, not a span: the start position of a line and the distance of y from
    // that line's top. For y 45 the line hit has its top at 40 and starts at 20; the first line
    // starting at 20 has its top at 20, which gives 25.
    struct Locate
    {
        int32_t y;
        ARange anchor;
    } locates[] = {
        {0, {0, 0}},    {15, {10, 5}},
        {-3, {0, -3}},  {25, {20, 5}}, // inside the first of the lines starting at 20
        {45, {20, 25}},                // moved back over the lines with the same start
        {50, {0, 0}},                  // below every line
    };
    for (const Locate& l : locates) {
        const ARange got = lines.locate(l.y);
        EXPECT_EQ(got.start, l.anchor.start) << l.y;
        EXPECT_EQ(got.end, l.anchor.end) << l.y;
    }
    struct Position
    {
        int32_t position, from, index;
    } positions[] = {{0, 0, 0}, {9, 0, 0}, {10, 0, 1}, {20, 0, 2}, {20, 3, 3}, {34, -1, 4}, {35, 0, 5}};
    for (const Position& p : positions)
        EXPECT_EQ(lines.indexOfPosition(p.position, p.from), p.index) << p.position << " " << p.from;
    EXPECT_EQ(lines.indexOfOffset(19), 1);
    // Unlike the search by position, this one passes over the two empty lines at 20 and answers
    // the line that holds the character.
    EXPECT_EQ(lines.indexOfOffset(20), 4);
    lines.offsetAll(7);
    EXPECT_EQ(lines.top(), 7);
    // After the shift the first line covers 7 to 17, so 16 is its last pixel row and 17 belongs to
    // the next. Below the last line the answer is the count.
    EXPECT_EQ(lines.hitIndex(0, 16, 0), 0);
    EXPECT_EQ(lines.hitIndex(0, 17, 0), 1);
    EXPECT_EQ(lines.hitIndex(0, 100, 0), 5);
}

// A run of a fixed place and width over some characters.
class TBoxRun : public ADataRun
{
public:
    TBoxRun(int32_t first, int32_t end, int32_t x, int32_t width) : ADataRun(ARange{first, end})
    {
        fMetrics.x = x;
        fMetrics.width = width;
    }
    AFragment* fragment() override { return nullptr; }
    void measure(ALineBuilder& builder) override { place(builder); }
    void draw(ARunDrawContext&) override {}
};

TEST_F(LineArrayTest, ALineDerivesTheEndItIsNotGivenFromItsSegment)
{
    // This segment starts at 100, so positions and indexes differ, which the fixture's segment
    // could not show.
    auto* shifted = new ASegment(nullptr, ARange{100, 200}, AString(std::string(100, 'y').c_str()));
    ASegment::retain(shifted);
    struct Case
    {
        // A value of -1 is worked out from the other one and the segment's start: index 5 gives
        // position 105, position 130 gives index 30. When both are given they are kept as they
        // are, even though 140 and 7 do not match.
        int32_t position, index, wantPosition, wantIndex;
    } cases[] = {{-1, -1, 100, 0}, {-1, 5, 105, 5}, {130, -1, 130, 30}, {140, 7, 140, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position * 1000 + c.index);
        ALineRef line(new ALine(style, shifted, nullptr, c.position, c.index));
        EXPECT_EQ(line->fStartPos, c.wantPosition);
        EXPECT_EQ(line->fEndPos, c.wantPosition);
        EXPECT_EQ(line->fStartIndex, c.wantIndex);
        EXPECT_EQ(line->fEndIndex, c.wantIndex);
        EXPECT_EQ(line->fBackColor, 0xFF000000u);
    }
    ASegment::release(shifted);
}

TEST_F(LineArrayTest, XAndIndexGoThroughTheRunsOfTheLine)
{
    // [0,4) at 0 and [4,8) at 40, both 40 wide.
    auto* first = new TBoxRun(0, 4, 0, 40);
    first->setNext(new TBoxRun(4, 8, 40, 40));
    ALineRef line(new ALine(style, segment, first, 0, 0));
    line->setEnd(8, 8);
    line->setGeometry(0, 8, 4, 80, 0);
    struct XOf
    {
        // Index 4 is the end of the first run and the start of the second; the first run answers,
        // with its right edge. The end of the last run, 8, gets the fallback instead.
        int32_t index, x;
        bool inFirst;
    } xs[] = {{-1, 0, false}, {0, 0, true}, {4, 40, true}, {6, 40, false}, {8, -7, false}, {9, -7, false}};
    for (const XOf& c : xs) {
        ADataRun* run = nullptr;
        EXPECT_EQ(line->xOfIndex(c.index, -7, &run), c.x) << c.index;
        // Past the last character the fallback comes with no run.
        EXPECT_EQ(run == first, c.inFirst) << c.index;
        EXPECT_EQ(run == nullptr, c.index < 0 || c.index >= 8) << c.index;
    }
    EXPECT_EQ(line->runAtX(39), first);
    EXPECT_EQ(line->runAtX(40), first->fNext);
    EXPECT_EQ(line->runAtX(500), first->fNext); // the last when none reaches x
    EXPECT_EQ(line->indexAtX(first->fNext, 10), 4);
    EXPECT_EQ(line->contentWidth(), 80);

    ALineRef empty(new ALine(style, segment, nullptr, 3, 3));
    empty->setEnd(9, 9);
    EXPECT_EQ(empty->runAtX(0), nullptr);
    // Without runs only the two ends can be answered: x 0 gives the start index and x 1 already
    // gives the end.
    EXPECT_EQ(empty->indexAtX(nullptr, 0), 3);
    EXPECT_EQ(empty->indexAtX(nullptr, 1), 9);
    EXPECT_EQ(empty->xOfIndex(3, -7, nullptr), 0);
    EXPECT_EQ(empty->xOfIndex(5, -7, nullptr), -7);
}

} // namespace
