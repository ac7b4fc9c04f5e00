#include <gtest/gtest.h>

#include <vector>

#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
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
        int32_t count, capacity;
    } steps[] = {{1, 20}, {19, 20}, {20, 40}, {21, 40}};
    for (const Step& s : steps) {
        while (lines.count() < s.count)
            add(lines.count(), lines.count() + 1, 10);
        EXPECT_EQ(lines.capacity(), s.capacity) << s.count;
    }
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
    EXPECT_EQ(lines.indexOfOffset(20), 4);
    lines.offsetAll(7);
    EXPECT_EQ(lines.top(), 7);
    EXPECT_EQ(lines.hitIndex(0, 16, 0), 0);
    EXPECT_EQ(lines.hitIndex(0, 17, 0), 1);
    EXPECT_EQ(lines.hitIndex(0, 100, 0), 5);
}

} // namespace
