// Regions: shared bodies with an origin, copy on write, combinations and moves, the pool
// of bodies and the system regions they take again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/drawing/fregion.h"
#include "fw_support.h"

namespace {

// The points of a small grid that the region covers, as a picture row by row.
std::string picture(const ARegion& r, const ARect& area)
{
    std::string s;
    for (int32_t v = area.top; v < area.bottom; ++v) {
        for (int32_t h = area.left; h < area.right; ++h)
            s += r.contains(APoint(h, v)) ? '#' : '.';
        s += '\n';
    }
    return s;
}

} // namespace

TEST(RegionTest, EmptyAndRectangularRegions)
{
    ARegion empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.contains(APoint(0, 0)));
    EXPECT_EQ(empty.getBounds(), ARect(0, 0, 0, 0));

    struct Case
    {
        ARect rect;
        bool empty;
    } cases[] = {
        {ARect(10, 20, 10, 70), true}, {ARect(10, 20, 110, 20), true}, {ARect(10, 20, 110, 70), false}};
    for (const Case& c : cases)
        EXPECT_EQ(ARegion(c.rect).isEmpty(), c.empty);

    ARegion r(ARect(10, 20, 110, 70));
    EXPECT_EQ(r.origin(), APoint(10, 20));
    EXPECT_EQ(r.getBounds(), ARect(10, 20, 110, 70));
    EXPECT_TRUE(r.contains(APoint(10, 20)));
    EXPECT_FALSE(r.contains(APoint(110, 70)));
    EXPECT_FALSE(r.contains(APoint(109, 70)));
    EXPECT_TRUE(r.contains(APoint(109, 69)));
}

TEST(RegionTest, CopiesShareTheirBodyUntilOneChanges)
{
    ARegion a(ARect(0, 0, 4, 4));
    ARegion b = a;
    EXPECT_EQ(a.body(), b.body());
    b += APoint(10, 0);
    EXPECT_EQ(a.body(), b.body()); // a move only moves the origin
    EXPECT_EQ(a.getBounds(), ARect(0, 0, 4, 4));
    EXPECT_EQ(b.getBounds(), ARect(10, 0, 14, 4));

    ARegion c = a;
    c.uniteWith(ARegion(ARect(2, 2, 6, 6)));
    EXPECT_NE(c.body(), a.body());
    EXPECT_EQ(a.getBounds(), ARect(0, 0, 4, 4)); // a keeps its area
    EXPECT_EQ(c.getBounds(), ARect(0, 0, 6, 6));

    ARegion d = a;
    d.setRect(ARect(1, 1, 2, 2));
    EXPECT_EQ(a.getBounds(), ARect(0, 0, 4, 4));
    EXPECT_EQ(d.getBounds(), ARect(1, 1, 2, 2));

    // Moving there and back restores the same body and origin; moving the origin to
    // where it is copies nothing.
    ARegion e = a;
    e += APoint(3, 7);
    e -= APoint(3, 7);
    EXPECT_EQ(e.body(), a.body());
    EXPECT_EQ(e.origin(), a.origin());
    e.moveOriginTo(e.origin());
    EXPECT_EQ(e.body(), a.body());
}

TEST(RegionTest, CombinationsInTheirModes)
{
    const ARect grid(0, 0, 6, 4);
    ARegion left(ARect(0, 0, 4, 4));
    ARegion right(ARect(2, 1, 6, 3));
    struct Case
    {
        const char* name;
        ARegion result;
        const char* expected;
    } cases[] = {
        {"intersect", ARegion(left).intersectWith(right), "......\n..##..\n..##..\n......\n"},
        {"unite", ARegion(left).uniteWith(right), "####..\n######\n######\n####..\n"},
        {"xor", ARegion(left).xorWith(right), "####..\n##..##\n##..##\n####..\n"},
        {"subtract", ARegion(left).subtract(right), "####..\n##....\n##....\n####..\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture(c.result, grid), c.expected) << c.name;

    // Intersecting with a disjoint region leaves it empty, with the other's origin.
    ARegion far(ARect(100, 100, 110, 110));
    ARegion a(left);
    a.intersectWith(far);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.origin(), APoint(100, 100));
    ARegion self(left);
    self.intersectWith(left);
    EXPECT_EQ(picture(self, grid), picture(left, grid));
}

TEST(RegionTest, BodiesComeFromAPoolThatEmptiesWithTheLastRegion)
{
    int32_t before = _ARegion::liveCount();
    {
        ARegion a(ARect(0, 0, 1, 1));
        ARegion b = a;
        ARegion c(ARect(0, 0, 2, 2));
        c.uniteWith(a);
        EXPECT_EQ(_ARegion::liveCount(), before + 2);
    }
    EXPECT_EQ(_ARegion::liveCount(), before);
}

// The system regions of bodies gone serve the next bodies: a region made after many others
// went, complex ones among them and more than are kept, covers its own area and nothing of
// theirs, however it is made.
TEST(RegionTest, ARegionMadeAfterOthersWentCoversOnlyItsOwnArea)
{
    const ARect grid(0, 0, 6, 4);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            std::vector<ARegion> gone;
            for (int i = 0; i < 100; ++i) {
                ARegion r(ARect(0, 0, 6, 1));
                r.uniteWith(ARegion(ARect(i % 6, 0, i % 6 + 1, 4)));
                gone.push_back(r);
            }
        }
        struct Case
        {
            const char* name;
            std::function<ARegion()> make;
            const char* expected;
        } cases[] = {
            {"empty", [] { return ARegion(); }, "......\n......\n......\n......\n"},
            {"a rectangle", [] { return ARegion(ARect(1, 1, 3, 3)); }, "......\n.##...\n.##...\n......\n"},
            {"an empty rectangle", [] { return ARegion(ARect(2, 2, 2, 4)); },
             "......\n......\n......\n......\n"},
            {"set to a rectangle",
             [] {
                 ARegion r(ARect(0, 0, 6, 4));
                 ARegion shared = r;
                 r.setRect(ARect(4, 0, 6, 2));
                 return r;
             },
             "....##\n....##\n......\n......\n"},
            {"a shared one moved",
             [] {
                 ARegion r(ARect(0, 0, 2, 2));
                 ARegion shared = r;
                 r.moveOriginTo(APoint(-1, -1));
                 return r;
             },
             "##....\n##....\n......\n......\n"},
            {"a combination", [] { return ARegion(ARect(0, 3, 6, 4)).uniteWith(ARegion(ARect(5, 0, 6, 4))); },
             ".....#\n.....#\n.....#\n######\n"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(picture(c.make(), grid), c.expected) << c.name;
    }
}

namespace {

class RegionDeviceTest : public fwtest::FrameworkTest
{
};

// The raw system region's box, in the device's or the window's own coordinates.
ARect boxOf(HRGN region)
{
    RECT box{};
    GetRgnBox(region, &box);
    return ARect(box.left, box.top, box.right, box.bottom);
}

} // namespace

// A device operation with an offset leaves the region's area where it was, expressed
// with the origin at minus the offset; a second one with the same offset copies nothing.
TEST_F(RegionDeviceTest, DeviceOperationsKeepTheAreaWithTheOriginAtMinusTheOffset)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    ARegion none;
    EXPECT_EQ(none.getClipRegion(APoint(5, 5), dc), 0) << "no clip region yet";
    EXPECT_TRUE(none.isEmpty());

    const APoint offset(100, 50);
    ARegion r(ARect(10, 20, 30, 40));
    ARegion shared = r;
    r.selectClip(offset, dc);
    EXPECT_EQ(r.origin(), APoint(-100, -50));
    EXPECT_EQ(r.getBounds(), ARect(10, 20, 30, 40));
    EXPECT_NE(r.body(), shared.body()) << "the shared body is copied, not moved";
    EXPECT_EQ(shared.origin(), APoint(10, 20));
    EXPECT_EQ(boxOf(shared.body()->handle()), ARect(0, 0, 20, 20));
    HRGN raw = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(dc, raw), 1);
    EXPECT_EQ(boxOf(raw), ARect(110, 70, 130, 90));
    ARegion back;
    EXPECT_EQ(back.getClipRegion(offset, dc), 1);
    EXPECT_EQ(back.origin(), APoint(-100, -50));
    EXPECT_EQ(back.getBounds(), ARect(10, 20, 30, 40));

    HWND window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ValidateRect(window, nullptr);
    const _ARegion* body = r.body();
    r.invalidate(offset, window);
    EXPECT_EQ(r.body(), body) << "already in the window's coordinates";
    EXPECT_EQ(r.origin(), APoint(-100, -50));
    ASSERT_NE(GetUpdateRgn(window, raw, FALSE), NULLREGION);
    EXPECT_EQ(boxOf(raw), ARect(110, 70, 130, 90));
    ARegion update;
    update.getUpdateRegion(offset, window);
    EXPECT_EQ(update.getBounds(), ARect(10, 20, 30, 40));
    r.validate(offset, window);
    EXPECT_EQ(r.body(), body);
    EXPECT_EQ(r.getBounds(), ARect(10, 20, 30, 40));
    EXPECT_EQ(GetUpdateRgn(window, raw, FALSE), NULLREGION);

    EXPECT_EQ(fwtest::assertionOf([&] { r.validate(offset, nullptr); }), "fregion:120");
    EXPECT_EQ(fwtest::assertionOf([&] { r.invalidate(offset, nullptr); }), "fregion:126");
    DestroyWindow(window);
    DeleteObject(raw);
    DeleteDC(dc);
}
