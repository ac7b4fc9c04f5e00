/*
 * Checks the arithmetic of points and rectangles with small tables of cases, and the reference
 * count that decides when an object is destroyed. The cases sit where rules differ or rounding
 * shows: points on an edge, rectangles that only touch, sizes too large for their container,
 * halves, and zero divisors. The two stream operators at the top only make failure messages
 * readable.
 */
#include "base/core/bgeom.h"
#include "base/core/bref.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream& operator<<(std::ostream& os, const ARect& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
static std::ostream& operator<<(std::ostream& os, const APoint& p)
{
    return os << "(" << p.h << "," << p.v << ")";
}

TEST(GeometryTest, OutcodesTreatRightAndBottomEdgesAsOutside)
{
    const ARect r(0, 0, 100, 50);
    struct Case
    {
        APoint p;
        int16_t code;
    };
    // The code is a sum: 1 for left of the rectangle, 2 for right, 4 for above, 8 for below. (100,
    // 50) lies on both far edges and gives 2 + 8 = 10, while (99, 49) is the last point inside.
    const Case cases[] = {
        {{0, 0}, 0},   {{99, 49}, 0}, {{100, 10}, 2},  {{10, 50}, 8}, {{-1, 10}, 1},
        {{10, -1}, 4}, {{-5, -5}, 5}, {{100, 50}, 10}, {{-1, 60}, 9}, {{200, -1}, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.p.outcode(r), c.code) << c.p;
}

TEST(GeometryTest, PinKeepsTheEdgesThemselves)
{
    const ARect r(0, 0, 100, 100);
    struct Case
    {
        APoint p, pinned;
    };
    // Unlike outcode, pinning accepts the right and bottom edges: (100, 101) becomes (100, 100), a
    // point that outcode calls outside.
    const Case cases[] = {
        {{200, -5}, {100, 0}}, {{50, 50}, {50, 50}}, {{-3, 100}, {0, 100}}, {{100, 101}, {100, 100}}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.p.pinned(r), c.pinned) << c.p;
        // pinned() returns a new point and leaves its own alone, while pin() changes the point, so
        // it needs a copy.
        APoint q = c.p;
        q.pin(r);
        EXPECT_EQ(q, c.pinned);
    }
}

TEST(GeometryTest, IntersectAndUnite)
{
    struct Case
    {
        ARect a, b, intersection, union_;
    };
    // Rectangles that lie apart intersect to all zeros, but those sharing an edge keep their
    // coordinates with zero width. unite does not skip an empty rectangle: joining (0,0,0,0) with
    // (10,10,20,20) stretches the result back to the origin.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, {0, 0, 30, 30}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 0, 0}, {10, 10, 20, 20}, {0, 0, 0, 0}, {0, 0, 20, 20}},
        {{-5, -5, 5, 5}, {-2, -8, 2, 8}, {-2, -5, 2, 5}, {-5, -8, 5, 8}},
    };
    for (const Case& c : cases) {
        ARect i = c.a;
        i.intersect(c.b);
        EXPECT_EQ(i, c.intersection) << c.a << " & " << c.b;
        ARect u = c.a;
        u.unite(c.b);
        EXPECT_EQ(u, c.union_) << c.a << " | " << c.b;
    }
}

TEST(GeometryTest, MoveInsideKeepsTheSizeWhereItFits)
{
    const ARect container(0, 0, 100, 100);
    struct Case
    {
        ARect r, moved;
    };
    // A rectangle that fits is shifted whole: (90,90,110,120) moves by -10 and -20. An axis that
    // is too long takes the container's extent, so a width of 200 becomes 0 to 100 while the other
    // axis stays as it was.
    const Case cases[] = {
        {{-10, 5, 40, 25}, {0, 5, 50, 25}},      {{90, 90, 110, 120}, {80, 70, 100, 100}},
        {{-50, 10, 150, 20}, {0, 10, 100, 20}},  {{10, 10, 20, 20}, {10, 10, 20, 20}},
        {{30, -200, 40, 300}, {30, 0, 40, 100}},
    };
    for (const Case& c : cases) {
        ARect r = c.r;
        r.moveInside(container);
        EXPECT_EQ(r, c.moved) << c.r;
    }
}

TEST(GeometryTest, ScalingRoundsPerAxisAndLeavesEqualRatiosAlone)
{
    APoint p(1000, 1000);
    // The first argument multiplies and the second divides, for each axis apart: h is 1000 * 2 / 2
    // = 1000 and v is 1000 * 3 / 4 = 750.
    p.scale(APoint(2, 3), APoint(2, 4));
    EXPECT_EQ(p, APoint(1000, 750));
    EXPECT_EQ(APoint(5, 7).scaled(APoint(4, 1), APoint(4, 2)), APoint(5, 4)); // 3.5 -> 4
    EXPECT_EQ(APoint(5, 7).scaled(APoint(0, 9), APoint(0, 9)), APoint(5, 7))
        << "equal values mean no scaling";
    EXPECT_EQ(APoint(5, 7).scaled(APoint(1, 1), APoint(0, 1)), APoint(-1, 7)) << "a zero divisor gives -1";
    // Halves round away from zero on both sides of it.
    EXPECT_EQ(APoint(5, -5).scaled(APoint(1, 3), APoint(2, 2)), APoint(3, -8)); // 2.5 -> 3, -7.5 -> -8
    ARect r(10, 20, 30, 41);
    EXPECT_EQ(r.scaled(APoint(3, 1), APoint(2, 2)), ARect(15, 10, 45, 21)); // 20.5 -> 21
}

TEST(GeometryTest, MappingMovingAndCorners)
{
    ARect r(1, 2, 3, 4);
    // Source and target are equal and have no size; this must count as no scaling rather than as a
    // division by zero.
    r.mapFromTo(ARect(5, 5, 5, 5), ARect(5, 5, 5, 5));
    EXPECT_EQ(r, ARect(1, 2, 3, 4));
    r.mapFromTo(ARect(0, 0, 10, 10), ARect(1, 2, 13, 14));
    EXPECT_EQ(r, ARect(2, 4, 6, 8));
    // Moves both corners by the same amounts: left 2 - 2 = 0, top 4 + 1 = 5.
    r.offsetBy(APoint(-2, 1));
    EXPECT_EQ(r, ARect(0, 5, 4, 9));
    EXPECT_EQ(r.topLeft(), APoint(0, 5));
    EXPECT_EQ(r.botRight(), APoint(4, 9));
    EXPECT_EQ(ARect(r.topLeft(), r.botRight()), r);
    EXPECT_EQ(APoint(3, 4) + APoint(1, -1), APoint(4, 3));
    EXPECT_EQ(pointDifference(APoint(3, 4), APoint(1, -1)), APoint(2, 5));
    // Spans the whole signed 16-bit range, so its width, 65535, does not itself fit in that type.
    EXPECT_EQ(kWidestRect, ARect(-32768, -32768, 32767, 32767));
    EXPECT_EQ(kEmptyRect, ARect());
    EXPECT_EQ(kZeroPoint, APoint());
}

namespace {

struct GeomCounted : ARefCounted
{
    explicit GeomCounted(int* destroyed) : fDestroyed(destroyed) {}
    ~GeomCounted() override { ++*fDestroyed; }
    // The counter lives in the test, because the object's own fields cannot be read once it is
    // destroyed.
    int* fDestroyed;
};

} // namespace

TEST(RefCountedTest, TheLastReleaseDestroysTheObject)
{
    int destroyed = 0;
    auto* a = new GeomCounted(&destroyed);
    // A new object has no owner yet; whoever keeps it must call addRef first.
    EXPECT_EQ(a->fRefCount, 0);
    ARefCounted::addRef(a);
    ARefCounted::release(a);
    EXPECT_EQ(destroyed, 1);

    auto* b = new GeomCounted(&destroyed);
    ARefCounted::addRef(b);
    ARefCounted::addRef(b);
    // Two owners were added, so the first release leaves one and the object lives until the
    // second.
    ARefCounted::release(b);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b->fRefCount, 1);
    ARefCounted::release(b);
    EXPECT_EQ(destroyed, 2);

    auto* fresh = new GeomCounted(&destroyed);
    ARefCounted::release(fresh); // count 0: destroyed by the call
    EXPECT_EQ(destroyed, 3);

    // A local object, so its count must not be released to zero: that would destroy something that
    // was never made with new. The addRef gives it a count of 1, which the copy must not take
    // over.
    GeomCounted original(&destroyed);
    ARefCounted::addRef(&original);
    GeomCounted copy(original);
    EXPECT_EQ(copy.fRefCount, 0) << "a copy starts without owners";
    EXPECT_EQ(kWholeFileRange.start, 0);
    EXPECT_EQ(kWholeFileRange.end, 0);
}
