// The maximised placement and tracking sizes that size limits give a frame.
#include <gtest/gtest.h>

#include "framework/windows/wxframes.h"

namespace {

constexpr LONG kUntouched = -7;

MINMAXINFO untouched()
{
    MINMAXINFO info;
    info.ptReserved = POINT{kUntouched, kUntouched};
    info.ptMaxSize = POINT{kUntouched, kUntouched};
    info.ptMaxPosition = POINT{kUntouched, kUntouched};
    info.ptMinTrackSize = POINT{kUntouched, kUntouched};
    info.ptMaxTrackSize = POINT{kUntouched, kUntouched};
    return info;
}

TEST(FillMinMaxInfo, LimitsAndWorkAreaGiveTheMaximisedPlaceAndTheTrackingSizes)
{
    struct Case
    {
        const char* name;
        int32_t limits[4];
        int32_t extra[2];
        ARect work;
        int16_t filled;
        POINT maxSize, maxPosition, minTrack, maxTrack;
    };
    const LONG u = kUntouched;
    const Case cases[] = {
        // Nothing to limit and nowhere to place: the system's own values stay.
        {"nothing", {0, 0, 0, 0}, {10, 20}, ARect(), 0, {u, u}, {u, u}, {u, u}, {u, u}},
        // No limits: the whole work area, from its corner.
        {"work area only",
         {0, 0, 0, 0},
         {10, 20},
         ARect(5, 6, 805, 606),
         1,
         {800, 600},
         {5, 6},
         {u, u},
         {u, u}},
        // 300 x 200 plus the frame's 10 x 20 is centred in 1000 x 800.
        {"centred",
         {0, 0, 300, 200},
         {10, 20},
         ARect(0, 0, 1000, 800),
         1,
         {310, 220},
         {345, 290},
         {u, u},
         {310, 220}},
        // 101 - 50 = 51 leaves 25 on the left, the odd pixel on the right.
        {"odd difference",
         {0, 0, 50, 0},
         {0, 0},
         ARect(5, 7, 106, 57),
         1,
         {50, 50},
         {30, 7},
         {u, u},
         {50, u}},
        // A maximum wider than the work area gives way to it.
        {"wider than work",
         {0, 0, 900, 100},
         {0, 0},
         ARect(0, 0, 640, 480),
         1,
         {640, 100},
         {0, 190},
         {u, u},
         {900, 100}},
        // Minimum sizes grow by the frame too; the maximised place is the work area.
        {"minimum only",
         {120, 80, 0, 0},
         {4, 6},
         ARect(0, 0, 640, 480),
         1,
         {640, 480},
         {0, 0},
         {124, 86},
         {u, u}},
        // Without a work area only the given maximum sizes are set.
        {"empty work", {100, 50, 400, 0}, {2, 4}, ARect(), 1, {402, u}, {u, u}, {102, 54}, {402, u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MINMAXINFO info = untouched();
        EXPECT_EQ(fillMinMaxInfo(&info, c.limits, c.extra, c.work), c.filled);
        EXPECT_EQ(info.ptMaxSize.x, c.maxSize.x);
        EXPECT_EQ(info.ptMaxSize.y, c.maxSize.y);
        EXPECT_EQ(info.ptMaxPosition.x, c.maxPosition.x);
        EXPECT_EQ(info.ptMaxPosition.y, c.maxPosition.y);
        EXPECT_EQ(info.ptMinTrackSize.x, c.minTrack.x);
        EXPECT_EQ(info.ptMinTrackSize.y, c.minTrack.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.maxTrack.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, c.maxTrack.y);
    }
}

TEST(FillMinMaxInfo, NoRecordIsNothingFilled)
{
    const int32_t limits[4] = {0, 0, 300, 200};
    const int32_t extra[2] = {0, 0};
    EXPECT_EQ(fillMinMaxInfo(nullptr, limits, extra, ARect(0, 0, 100, 100)), 0);
}

} // namespace
