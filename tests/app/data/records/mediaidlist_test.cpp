// The zoom steps of the media panes: the level shown now slipped in among the steps of a
// text, the current and previous positions, stepping that stops at position 1 going back
// and at the last going forward, and the reset to position 0.
#include <gtest/gtest.h>

#include <vector>

#include "app/data/records/mediaidlist.h"
#include "base/errors/berror.h"
#include "support/capture.h"

namespace {

// Reads each value through current() by moving fCurrent itself, then puts both positions back, so
// the checks that follow still see what setFromText left.
std::vector<int32_t> contents(AMediaIdList& list)
{
    std::vector<int32_t> out;
    const int32_t current = list.fCurrent;
    const int32_t previous = list.fPrevious;
    for (int32_t i = 0; i < list.count(); ++i) {
        list.fCurrent = i;
        out.push_back(list.current());
    }
    list.fCurrent = current;
    list.fPrevious = previous;
    return out;
}

TEST(MediaIdList, TheStartLevelGoesBeforeTheFirstGreaterStep)
{
    struct Case
    {
        const char* text;
        int16_t level;
        std::vector<int32_t> list;
        int16_t position;
        bool hasPrevious, hasNext;
    };
    // The comparison is strict and the list is never sorted: 100 among 25,50,100,200 lands after
    // the equal step, at 3, while 100 before 200,50 lands at 0. Empty or non-numeric items count
    // as 0, so an empty text gives 0,100.
    const Case cases[] = {
        {"25,50,75,100,150,200", 80, {25, 50, 75, 80, 100, 150, 200}, 3, true, true},
        {"25,50,100,200", 100, {25, 50, 100, 100, 200}, 3, true, true},
        {"25,50,100,200", 150, {25, 50, 100, 150, 200}, 3, true, true},
        {"25,50", 400, {25, 50, 400}, 2, true, false},
        {"25,50", 10, {10, 25, 50}, 0, false, true},
        {"100", 50, {50, 100}, 0, false, true},
        {"", 100, {0, 100}, 1, false, false},
        {"25,50,", 100, {25, 50, 0, 100}, 3, true, false},
        {" 30,x,-5", 0, {0, 30, 0, -5}, 0, false, true},
        {"200,50", 100, {100, 200, 50}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" with " << c.level);
        AMediaIdList list;
        EXPECT_EQ(list.setFromText(c.text, c.level), c.position);
        EXPECT_EQ(contents(list), c.list);
        EXPECT_EQ(list.fCurrent, c.position);
        EXPECT_EQ(list.fPrevious, 0);
        EXPECT_EQ(list.current(), c.level);
        EXPECT_EQ(list.hasPrevious(), c.hasPrevious);
        EXPECT_EQ(list.hasNext(), c.hasNext);
    }
}

TEST(MediaIdList, StepsStopAtPositionOneAndTheEnd)
{
    AMediaIdList list;
    // The list becomes 25,50,75,100,200 with position 2 current, so two forward steps reach the
    // end.
    list.setFromText("25,50,100,200", 75);
    EXPECT_EQ(list.step(0), 1);
    EXPECT_EQ(list.current(), 100);
    EXPECT_EQ(list.atPrevious(), 75);
    EXPECT_EQ(list.step(0), 1);
    EXPECT_EQ(list.step(0), 0) << "the last step";
    EXPECT_EQ(list.current(), 200);
    EXPECT_EQ(list.atPrevious(), 100) << "a refused step moves nothing";
    // From position 4 three steps back give 3, 2 and 1, the lowest that stepping reaches.
    for (int i = 0; i < 3; ++i)
        list.step(1);
    EXPECT_EQ(list.fCurrent, 1);
    EXPECT_EQ(list.step(1), 0) << "position 0 only by the reset";
    EXPECT_EQ(list.current(), 50);
    // The reset goes to position 0 and answers moved even from there.
    EXPECT_EQ(list.step(2), 1);
    EXPECT_EQ(list.current(), 25);
    EXPECT_EQ(list.fPrevious, 1);
    EXPECT_EQ(list.step(2), 1);
    // The second reset starts from position 0, so that is what it records as previous, replacing
    // the 1.
    EXPECT_EQ(list.fPrevious, 0);
}

TEST(MediaIdList, PositionsOutsideTheListAreAssertions)
{
    basetest::TestHooks hooks(true);
    AMediaIdList list;
    // A new list is empty, so even its starting position 0 is outside it.
    EXPECT_THROW(list.current(), AAssertError);
    EXPECT_THROW(list.atPrevious(), AAssertError);
    list.setFromText("10,20", 15);
    // 15 goes between 10 and 20, making three entries: 3 is the first position past the end.
    EXPECT_THROW(list.setCurrent(3), AAssertError);
    EXPECT_THROW(list.setCurrent(-1), AAssertError);
    // One recorded assertion for each of the four throws above.
    EXPECT_EQ(hooks.asked.size(), 4u);
    // The current position was 1 here, so clearing must bring it back to 0.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.fCurrent, 0);
}

} // namespace
