// Region operations checked against a plain model: a grid of booleans, one per pixel.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_window_dc.h"

namespace {

// Runs region calls through their HRGN handles and replays each operation on a Grid, a plain array
// of booleans simple enough to trust by reading. makeRegion and makeGrid turn one list of
// rectangles into both forms, combine applies a mode to the model, and expectMatches then compares
// pixels, bounding box and region type. All model coordinates must stay within kMin to kMax, the
// far edge exclusive. The later tests cover offsets, overlap queries, equality and dead handles,
// mostly with fixed expectations.
constexpr int kMin = -8;
constexpr int kMax = 48;
// 48 - (-8) = 56 cells a side, so pixels run from -8 to 47 on both axes.
constexpr int kSpan = kMax - kMin;

struct Grid
{
    std::array<bool, kSpan * kSpan> cells{};
    // Row-major index with both axes shifted by kMin: (0, 0) is cell 8 * 56 + 8 = 456. There is no
    // range check, and x = 48 would land on the first cell of the next row.
    bool at(int x, int y) const { return cells[(y - kMin) * kSpan + (x - kMin)]; }
    void set(int x, int y, bool v) { cells[(y - kMin) * kSpan + (x - kMin)] = v; }
    // Corners may come in either order, and the right and bottom edges are exclusive: {10, 10, 0,
    // 0} sets pixels 0 to 9 on both axes. Equal edges set nothing.
    void addRect(RECT r)
    {
        int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
        int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
        for (int y = t; y < b; ++y)
            for (int x = l; x < rr; ++x)
                set(x, y, true);
    }
    bool empty() const
    {
        for (bool c : cells)
            if (c)
                return false;
        return true;
    }
    RECT bounds() const
    {
        // Starts inside out, so the first set cell replaces all four edges.
        RECT b{kMax, kMax, kMin, kMin};
        for (int y = kMin; y < kMax; ++y)
            for (int x = kMin; x < kMax; ++x)
                if (at(x, y)) {
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    // One past the last set pixel, because a RECT excludes its right and bottom
                    // edges.
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        // With no cell set, b is still inside out; an empty region's box is all zeros instead.
        return empty() ? RECT{0, 0, 0, 0} : b;
    }
    // The region type follows from area alone: one rectangle exactly when each cell inside the
    // bounding box is set. Two stacked pieces that fill their box count as SIMPLEREGION, while a
    // hole or a notch gives COMPLEXREGION.
    int type() const
    {
        if (empty())
            return NULLREGION;
        RECT b = bounds();
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                if (!at(x, y))
                    return COMPLEXREGION;
        return SIMPLEREGION;
    }
};

// Works cell by cell, with a as the first source: RGN_DIFF keeps a without b, and RGN_COPY ignores
// b.
Grid combine(const Grid& a, const Grid& b, int mode)
{
    Grid g;
    for (size_t i = 0; i < g.cells.size(); ++i) {
        bool x = a.cells[i], y = b.cells[i];
        switch (mode) {
        case RGN_AND:
            g.cells[i] = x && y;
            break;
        case RGN_OR:
            g.cells[i] = x || y;
            break;
        case RGN_XOR:
            g.cells[i] = x != y;
            break;
        case RGN_DIFF:
            g.cells[i] = x && !y;
            break;
        case RGN_COPY:
            g.cells[i] = x;
            break;
        }
    }
    return g;
}

// Builds a region as the union of rectangles, through the handle interface.
HRGN makeRegion(const std::vector<RECT>& rects)
{
    // CombineRgn writes into a region that already exists, so the union starts from an empty one.
    // The caller must delete the returned handle.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& rc : rects) {
        HRGN piece = CreateRectRgnIndirect(&rc);
        CombineRgn(r, r, piece, RGN_OR);
        DeleteObject(piece);
    }
    return r;
}

Grid makeGrid(const std::vector<RECT>& rects)
{
    Grid g;
    for (const RECT& rc : rects)
        g.addRect(rc);
    return g;
}

// Every pixel, the box and the shape of the region agree with the model.
void expectMatches(HRGN rgn, const Grid& g, const std::string& what)
{
    SCOPED_TRACE(what);
    // The count goes up only on a disagreement, and just the first four are printed, so a badly
    // wrong region doesn't flood the log; the total is still checked below.
    int mismatches = 0;
    for (int y = kMin; y < kMax; ++y)
        for (int x = kMin; x < kMax; ++x)
            if ((PtInRegion(rgn, x, y) != FALSE) != g.at(x, y) && ++mismatches < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " model " << g.at(x, y);
    EXPECT_EQ(mismatches, 0);
    RECT box;
    // One call gives both answers: the type as its result, the bounds through box.
    EXPECT_EQ(GetRgnBox(rgn, &box), g.type());
    RECT want = g.bounds();
    EXPECT_EQ(box.left, want.left);
    EXPECT_EQ(box.top, want.top);
    EXPECT_EQ(box.right, want.right);
    EXPECT_EQ(box.bottom, want.bottom);
}

struct CombineCase
{
    const char* name;
    std::vector<RECT> a;
    std::vector<RECT> b;
};

// Coordinates must fit the grid. Several rows sit on boundaries: "touching edges" share no pixel,
// so AND is empty while OR is the single rectangle {0, 0, 20, 10}; "identical" makes XOR and DIFF
// empty.
const std::vector<CombineCase> kCombineCases = {
    {"disjoint", {{0, 0, 10, 10}}, {{20, 20, 30, 30}}},
    {"overlapping corner", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}},
    {"one inside the other", {{0, 0, 30, 30}}, {{10, 10, 20, 20}}},
    {"identical", {{2, 3, 12, 13}}, {{2, 3, 12, 13}}},
    {"touching edges", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}},
    {"stacked to one rectangle", {{0, 0, 10, 10}}, {{0, 10, 10, 20}}},
    {"empty and rectangle", {}, {{1, 1, 4, 4}}},
    {"both empty", {}, {}},
    {"corners given backwards", {{10, 10, 0, 0}}, {{15, 2, 5, 8}}},
    {"negative coordinates", {{-8, -8, 2, 2}}, {{-4, -6, 6, 1}}},
    {"cross shapes", {{10, 0, 20, 40}, {0, 15, 40, 25}}, {{0, 0, 15, 20}, {25, 20, 45, 45}}},
    {"holes", {{0, 0, 40, 40}}, {{5, 5, 10, 10}, {20, 20, 30, 25}, {33, 1, 36, 39}}},
};

TEST(GdiRegion, CombineAllModesAgreeWithPixelModel)
{
    const std::pair<int, const char*> modes[] = {
        {RGN_AND, "AND"}, {RGN_OR, "OR"}, {RGN_XOR, "XOR"}, {RGN_DIFF, "DIFF"}, {RGN_COPY, "COPY"}};
    for (const CombineCase& c : kCombineCases) {
        for (auto [mode, modeName] : modes) {
            // Built anew for each mode, since the in-place step below overwrites a.
            HRGN a = makeRegion(c.a), b = makeRegion(c.b), d = CreateRectRgn(0, 0, 0, 0);
            Grid want = combine(makeGrid(c.a), makeGrid(c.b), mode);
            EXPECT_EQ(CombineRgn(d, a, b, mode), want.type()) << c.name << " " << modeName;
            expectMatches(d, want, std::string(c.name) + " " + modeName);
            // The sources are left alone, and the same answer comes when the result
            // overwrites one of them.
            expectMatches(a, makeGrid(c.a), std::string(c.name) + " source kept");
            EXPECT_EQ(CombineRgn(a, a, b, mode), want.type());
            expectMatches(a, want, std::string(c.name) + " in place " + modeName);
            // Both hold the same area, one written to a separate region and one over its own
            // source.
            EXPECT_TRUE(EqualRgn(a, d));
            DeleteObject(a);
            DeleteObject(b);
            DeleteObject(d);
        }
    }
}

TEST(GdiRegion, RandomSequencesAgreeWithPixelModel)
{
    // A fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    // The distribution includes both ends, so edges run from -8 to 47 and stay inside the grid.
    // They may come out reversed or equal, which tests those rectangles too.
    std::uniform_int_distribution<int> coord(kMin, kMax - 1);
    // Relies on the five modes being consecutive values from RGN_AND to RGN_COPY.
    std::uniform_int_distribution<int> mode(RGN_AND, RGN_COPY);
    for (int round = 0; round < 40; ++round) {
        HRGN acc = CreateRectRgn(0, 0, 0, 0);
        Grid model;
        for (int step = 0; step < 8; ++step) {
            RECT rc{coord(rng), coord(rng), coord(rng), coord(rng)};
            HRGN piece = CreateRectRgnIndirect(&rc);
            Grid pieceModel;
            pieceModel.addRect(rc);
            int m = mode(rng);
            // RGN_COPY takes the piece here, so that the sequence keeps moving.
            if (m == RGN_COPY) {
                // Copying acc onto itself would change nothing. RGN_COPY reads only the first
                // source, so the second may be null.
                CombineRgn(acc, piece, nullptr, RGN_COPY);
                model = pieceModel;
            } else {
                CombineRgn(acc, acc, piece, m);
                model = combine(model, pieceModel, m);
            }
            DeleteObject(piece);
        }
        expectMatches(acc, model, "round " + std::to_string(round));
        DeleteObject(acc);
    }
}

TEST(GdiRegion, OffsetAndSetRect)
{
    HRGN r = makeRegion({{0, 0, 10, 10}, {12, 4, 20, 6}});
    // Both pieces move together: {0, 0, 10, 10} becomes {-5, 7, 5, 17}. They remain apart, hence
    // the complex type.
    EXPECT_EQ(OffsetRgn(r, -5, 7), COMPLEXREGION);
    expectMatches(r, makeGrid({{-5, 7, 5, 17}, {7, 11, 15, 13}}), "offset");
    EXPECT_TRUE(SetRectRgn(r, 30, 20, 3, 2));
    expectMatches(r, makeGrid({{3, 2, 30, 20}}), "set backwards");
    // Left equals right, so the region becomes empty, yet the call succeeds.
    EXPECT_TRUE(SetRectRgn(r, 5, 5, 5, 30));
    expectMatches(r, Grid{}, "set without width");
    DeleteObject(r);
}

TEST(GdiRegion, RectInRegionMeansAnyOverlap)
{
    HRGN r = makeRegion({{0, 0, 10, 10}, {20, 0, 30, 10}});
    Grid g = makeGrid({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // {10, 0, 20, 10} exactly fills the gap between the two pieces and touches both without
    // overlap; widening it by one to 21 reaches column 20 and must hit. {3, 3, 3, 8} lies inside a
    // piece but has no width, so it hits nothing.
    const RECT probes[] = {{0, 0, 5, 5},   {9, 9, 11, 11}, {10, 0, 20, 10}, {10, 0, 21, 10},
                           {-5, -5, 0, 0}, {15, 5, 25, 6}, {31, 0, 40, 10}, {3, 3, 3, 8}};
    for (const RECT& p : probes) {
        bool any = false;
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = p.left; x < p.right; ++x)
                any = any || g.at(x, y);
        EXPECT_EQ(RectInRegion(r, &p) != FALSE, any)
            << p.left << "," << p.top << "," << p.right << "," << p.bottom;
    }
    DeleteObject(r);
}

TEST(GdiRegion, EqualRgnComparesAreaNotHistory)
{
    HRGN emptyA = makeRegion({{0, 0, 10, 10}});
    HRGN emptyB = makeRegion({{30, 30, 40, 40}});
    // Covers the whole grid, so subtracting it empties both regions, which began in different
    // places.
    HRGN cut = CreateRectRgn(-8, -8, 48, 48);
    CombineRgn(emptyA, emptyA, cut, RGN_DIFF);
    CombineRgn(emptyB, emptyB, cut, RGN_DIFF);
    EXPECT_TRUE(EqualRgn(emptyA, emptyB));
    HRGN split = makeRegion({{0, 0, 5, 10}, {5, 0, 10, 10}});
    HRGN whole = CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(EqualRgn(split, whole));
    EXPECT_FALSE(EqualRgn(split, emptyA));
    // Same size and shape one pixel lower: position counts in equality.
    OffsetRgn(whole, 0, 1);
    EXPECT_FALSE(EqualRgn(split, whole));
    for (HRGN r : {emptyA, emptyB, cut, split, whole})
        DeleteObject(r);
}

TEST(GdiRegion, StaleAndForeignHandlesFail)
{
    HRGN r = CreateRectRgn(0, 0, 4, 4);
    ASSERT_NE(VqRegionData(r), nullptr);
    EXPECT_TRUE(DeleteObject(r));
    EXPECT_EQ(VqRegionData(r), nullptr);
    RECT box{1, 2, 3, 4};
    // ERROR is distinct from NULLREGION: a dead handle isn't reported as an empty region.
    EXPECT_EQ(GetRgnBox(r, &box), ERROR);
    EXPECT_EQ(OffsetRgn(r, 1, 1), ERROR);
    EXPECT_FALSE(SetRectRgn(r, 0, 0, 1, 1));
    EXPECT_FALSE(PtInRegion(r, 1, 1));
    EXPECT_FALSE(DeleteObject(r));
    HRGN live = CreateRectRgn(0, 0, 2, 2);
    // One dead source is enough to fail the call, even though the destination and the other source
    // are live.
    EXPECT_EQ(CombineRgn(live, r, live, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(live, live, live, 99), ERROR);
    // The address of a local is non-null but was never handed out as a handle, so the lookup must
    // find nothing for it.
    int notAHandle = 0;
    EXPECT_EQ(VqRegionData(reinterpret_cast<HRGN>(&notAHandle)), nullptr);
    EXPECT_EQ(VqRegionData(nullptr), nullptr);
    DeleteObject(live);
}

} // namespace
