// Cursors shown through the application, and the scoped changers.
#include "fw_support.h"

#include "framework/controls/fcursors.h"
#include "platform/testing/testing.h"

namespace fwtest {
namespace {

constexpr int kArrow = 32512;
constexpr int kWait = 32514;

class CursorTest : public FrameworkTest
{
};

TEST_F(CursorTest, SetCursorRecordsTheIdAndAnswersThePreviousOne)
{
    struct Step
    {
        int16_t id;
        int16_t answer;
        int16_t recorded;
    } steps[] = {
        {300, -1, 300},  // a resource cursor
        {300, 300, 300}, // the current id: nothing shown again
        // No hook: the default cursor through a nested call, whose record is the answer;
        // the id asked for is recorded last.
        {-2, -1, -2},
        // No component under the mouse: the arrow, and the id of the start stays.
        {-4, -1, -2},
        {-1, -2, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(app->setCursor(s.id), s.answer);
        EXPECT_EQ(app->getCursorId(), s.recorded);
    }
    EXPECT_EQ(vqtest::systemCursorId(vqtest::currentCursor()), kArrow);
}

TEST_F(CursorTest, AnAnimatedCursorCyclesItsFramesAndNestedOnesRestoreEachOther)
{
    {
        AAnimatedCursor outer(app, 257, 7);
        EXPECT_EQ(app->getBusyCursor(), &outer);
        std::vector<int16_t> shown;
        for (int i = 0; i < 7; ++i) {
            app->stepBusyCursor();
            shown.push_back(app->getCursorId());
        }
        EXPECT_EQ(shown, (std::vector<int16_t>{258, 259, 260, 261, 262, 263, 257}));
        app->stepBusyCursor(); // 258
        {
            AAnimatedCursor inner(app, 400, 2);
            EXPECT_EQ(app->getBusyCursor(), &inner);
            app->stepBusyCursor();
            EXPECT_EQ(app->getCursorId(), 401);
        }
        // The outer one is the busy cursor again, with its own frame shown.
        EXPECT_EQ(app->getBusyCursor(), &outer);
        EXPECT_EQ(app->getCursorId(), 258);
    }
    EXPECT_EQ(app->getBusyCursor(), nullptr);
    EXPECT_FALSE(app->hasBusyCursor());
}

TEST_F(CursorTest, ChangersWithoutAnApplicationAndTheHourglassRestoreTheCursor)
{
    setArrowCursor();
    {
        ACursorChanger changer(nullptr, 300); // no owner: a resource id shows the arrow
        EXPECT_EQ(vqtest::systemCursorId(vqtest::currentCursor()), kArrow);
    }
    EXPECT_EQ(vqtest::systemCursorId(vqtest::currentCursor()), kArrow);
    app->setCursor(-1);
    {
        AWaitCursor wait;
        EXPECT_EQ(vqtest::systemCursorId(vqtest::currentCursor()), kWait);
        EXPECT_EQ(app->getCursorId(), -1); // the recorded id is not touched
    }
    EXPECT_EQ(vqtest::systemCursorId(vqtest::currentCursor()), kArrow);
}

} // namespace
} // namespace fwtest
