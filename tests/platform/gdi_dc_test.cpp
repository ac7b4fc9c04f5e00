// Device contexts on memory bitmaps: filling, clipping, raster operations, lines, mapping,
// saved states and objects, checked pixel by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"

using vqtest::Canvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Fills with a fresh brush of the colour.
void fill(HDC dc, RECT rc, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &rc, b);
    DeleteObject(b);
}

bool inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(GdiDc, MulDivRoundsHalvesAwayFromZero)
{
    struct Case
    {
        int a, b, c, want;
    };
    const Case cases[] = {
        {10, 3, 4, 8},                  // 7.5 -> 8
        {-10, 3, 4, -8},                // -7.5 -> -8
        {10, -3, 4, -8},                // sign from either factor
        {10, 3, -4, -8},                // or the divisor
        {7, 1, 3, 2},                   // 2.33 -> 2
        {8, 1, 3, 3},                   // 2.67 -> 3
        {12, 96, 72, 16},               // 12 points on a 96-dpi screen
        {1, 1, 0, -1},                  // no divisor
        {0x40000000, 4, 1, -1},         // does not fit
        {0x40000000, 4, 2, -1},         // 2^31 does not fit either
        {-0x40000000, 4, 2, INT32_MIN}, // but -2^31 does
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GdiDc, FillRectCoversLeftTopUpToRightBottom)
{
    // Small rectangles, and wide ones whose rows are filled in doubling copies (widths
    // about the powers of two, starting anywhere in a row).
    constexpr int kW = 80, kH = 12;
    const RECT rects[] = {{2, 3, 7, 5},   {0, 0, 1, 1},    {5, 5, 5, 9},   {6, 2, 3, 8},
                          {-4, -4, 3, 2}, {8, 8, 400, 40}, {0, 0, 80, 12}, {3, 1, 19, 4},
                          {1, 2, 34, 3},  {5, 0, 38, 12},  {0, 7, 17, 8},  {11, 4, 76, 10}};
    for (const RECT& r : rects) {
        Canvas c(kW, kH);
        fill(c.dc(), r, RGB(200, 10, 30));
        std::vector<COLORREF> px = c.pixels();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(px[y * kW + x], inside(r, x, y) ? RGB(200, 10, 30) : kWhite)
                    << x << "," << y << " in " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(GdiDc, ClipRegionsLimitDrawing)
{
    // A complex clip made of two overlapping rectangles less a hole.
    HRGN clip = CreateRectRgn(2, 2, 12, 8);
    HRGN other = CreateRectRgn(8, 5, 18, 18);
    HRGN hole = CreateRectRgn(4, 4, 6, 6);
    CombineRgn(clip, clip, other, RGN_OR);
    CombineRgn(clip, clip, hole, RGN_DIFF);
    auto inClip = [](int x, int y) {
        bool a = x >= 2 && x < 12 && y >= 2 && y < 8;
        bool b = x >= 8 && x < 18 && y >= 5 && y < 18;
        bool h = x >= 4 && x < 6 && y >= 4 && y < 6;
        return (a || b) && !h;
    };
    struct Case
    {
        const char* name;
        std::function<void(HDC)> draw;
        std::function<bool(int, int)> drawn;
    };
    const Case cases[] = {
        {"FillRect",
         [](HDC dc) {
             fill(dc, RECT{0, 0, 20, 20}, kBlack);
         },
         [](int, int) { return true; }},
        {"PatBlt",
         [](HDC dc) {
             HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
             PatBlt(dc, 1, 1, 15, 15, PATCOPY);
             SelectObject(dc, old);
         },
         [](int x, int y) { return x >= 1 && x < 16 && y >= 1 && y < 16; }},
        {"LineTo",
         [](HDC dc) {
             MoveToEx(dc, 0, 6, nullptr);
             LineTo(dc, 20, 6);
         },
         [](int, int y) { return y == 6; }},
        {"InvertRect",
         [](HDC dc) {
             RECT r{0, 0, 20, 20};
             InvertRect(dc, &r);
         },
         [](int, int) { return true; }},
    };
    for (const Case& k : cases) {
        Canvas c(20, 20);
        EXPECT_EQ(SelectClipRgn(c.dc(), clip), COMPLEXREGION);
        k.draw(c.dc());
        std::vector<COLORREF> px = c.pixels();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(px[y * 20 + x], inClip(x, y) && k.drawn(x, y) ? kBlack : kWhite)
                    << k.name << " at " << x << "," << y;
    }
    for (HRGN r : {clip, other, hole})
        DeleteObject(r);
}

TEST(GdiDc, ClipRectanglesAndClipRegionQueries)
{
    Canvas c(30, 20);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc(), got), 0); // no clip region yet
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 20);

    EXPECT_EQ(IntersectClipRect(c.dc(), 5, 5, 25, 15), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc(), 10, 0, 12, 30), COMPLEXREGION);
    ASSERT_EQ(GetClipRgn(c.dc(), got), 1);
    for (auto [x, y, want] : {std::tuple{5, 5, true},
                              {9, 10, true},
                              {10, 10, false},
                              {11, 14, false},
                              {12, 14, true},
                              {24, 14, true},
                              {25, 14, false},
                              {4, 10, false},
                              {15, 15, false}})
        EXPECT_EQ(PtInRegion(got, x, y) != FALSE, want) << x << "," << y;
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 25);
    EXPECT_EQ(box.bottom, 15);

    // The clip region is in device coordinates; the clip rectangles follow the mapping.
    SetWindowOrgEx(c.dc(), 100, 0, nullptr);
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 105);
    HRGN extra = CreateRectRgn(0, 0, 2, 2);
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), extra, RGN_OR), COMPLEXREGION);
    GetClipRgn(c.dc(), got);
    EXPECT_TRUE(PtInRegion(got, 1, 1));
    EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(c.dc(), got), 0);
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), nullptr, RGN_AND), ERROR);
    DeleteObject(extra);
    DeleteObject(got);
}

// A selected clip reports the type of what of it lies on the device: a part beyond the
// bitmap counts for nothing.
TEST(GdiDc, ASelectedClipReportsThePartOnTheDevice)
{
    struct Case
    {
        const char* name;
        std::vector<RECT> rects;
        int want;
    };
    const Case cases[] = {
        {"inside", {{2, 2, 10, 10}}, SIMPLEREGION},
        {"partly beyond", {{15, 15, 40, 40}}, SIMPLEREGION},
        {"wholly beyond", {{25, 25, 40, 40}}, NULLREGION},
        {"touching the edge", {{20, 0, 30, 20}}, NULLREGION},
        {"empty", {{5, 5, 5, 9}}, NULLREGION},
        {"two parts, one beyond", {{0, 0, 5, 5}, {30, 30, 40, 40}}, SIMPLEREGION},
        {"two parts, both beyond", {{-9, -9, -1, -1}, {30, 30, 40, 40}}, NULLREGION},
        {"two parts inside", {{0, 0, 5, 5}, {10, 10, 15, 15}}, COMPLEXREGION},
    };
    for (const Case& k : cases) {
        Canvas c(20, 20);
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : k.rects) {
            HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(clip, clip, part, RGN_OR);
            DeleteObject(part);
        }
        EXPECT_EQ(SelectClipRgn(c.dc(), clip), k.want) << k.name;
        // Combined with the clip it has, the same rule holds.
        HRGN whole = CreateRectRgn(-50, -50, 50, 50);
        EXPECT_EQ(ExtSelectClipRgn(c.dc(), whole, RGN_AND), k.want) << k.name;
        EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION) << k.name;
        DeleteObject(whole);
        DeleteObject(clip);
    }
}

// Raster operations on every combination of pattern, source and destination colour,
// against the operations written out as boolean formulas.
TEST(GdiDc, RasterOperationsMatchTheirFormulas)
{
    struct Rop
    {
        const char* name;
        DWORD code;
        std::function<uint32_t(uint32_t, uint32_t, uint32_t)> f;
    };
    const Rop rops[] = {
        {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
        {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
    };
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0xF0, 0x5A),
                                RGB(0xC3, 0x3C, 0x81)};
    auto asBits = [](COLORREF c) { return uint32_t(c) & 0xFFFFFF; };
    for (const Rop& rop : rops)
        for (COLORREF p : colours)
            for (COLORREF s : colours)
                for (COLORREF d : colours) {
                    Canvas src(2, 2, s), dst(2, 2, d);
                    HBRUSH brush = CreateSolidBrush(p);
                    HGDIOBJ old = SelectObject(dst.dc(), brush);
                    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, rop.code));
                    SelectObject(dst.dc(), old);
                    DeleteObject(brush);
                    COLORREF want = rop.f(asBits(p), asBits(s), asBits(d)) & 0xFFFFFF;
                    ASSERT_EQ(dst.at(1, 1), want)
                        << rop.name << " p=" << std::hex << p << " s=" << s << " d=" << d;
                }
}

// A copy pixel for pixel, as a window's buffer is shown: under a clip of several bands,
// from a source reached past each of its edges, every pixel inside both takes the source's,
// every other keeps its own.
TEST(GdiDc, CopiesTakeTheSourcePixelsInsideTheClipAndTheSource)
{
    constexpr int kSw = 23, kSh = 9, kDw = 40, kDh = 20;
    Canvas src(kSw, kSh);
    auto colourAt = [](int x, int y) { return RGB(x * 11 % 256, y * 29 % 256, (x + y) * 7 % 256); };
    for (int y = 0; y < kSh; ++y)
        for (int x = 0; x < kSw; ++x)
            fill(src.dc(), RECT{x, y, x + 1, y + 1}, colourAt(x, y));
    HRGN clip = CreateRectRgn(1, 1, 30, 8);
    HRGN other = CreateRectRgn(12, 5, 39, 19);
    CombineRgn(clip, clip, other, RGN_OR);
    struct Case
    {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {0, 0, kDw, kDh, 0, 0}, // the whole source and more
        {5, 3, 30, 12, -4, -2}, // from before the source's left and top
        {2, 1, 36, 15, 6, 3},   // past its right and bottom
        {10, 6, 8, 4, 2, 2},    // inside it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y) + " from " + std::to_string(k.sx) + "," +
                     std::to_string(k.sy));
        Canvas dst(kDw, kDh, RGB(1, 2, 3));
        SelectClipRgn(dst.dc(), clip);
        ASSERT_TRUE(BitBlt(dst.dc(), k.x, k.y, k.w, k.h, src.dc(), k.sx, k.sy, SRCCOPY));
        const std::vector<COLORREF> px = dst.pixels();
        for (int y = 0; y < kDh; ++y)
            for (int x = 0; x < kDw; ++x) {
                const bool clipped = PtInRegion(clip, x, y);
                const int sx = k.sx + x - k.x, sy = k.sy + y - k.y;
                const bool copied = clipped && x >= k.x && x < k.x + k.w && y >= k.y && y < k.y + k.h &&
                                    sx >= 0 && sx < kSw && sy >= 0 && sy < kSh;
                ASSERT_EQ(px[static_cast<size_t>(y * kDw + x)], copied ? colourAt(sx, sy) : RGB(1, 2, 3))
                    << x << "," << y;
            }
    }
    DeleteObject(other);
    DeleteObject(clip);
}

TEST(GdiDc, PatBltRefusesOperationsThatNeedASource)
{
    Canvas c(4, 4);
    EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(c.dc(), 4, 4, -2, -2, BLACKNESS)); // negative sizes reach back
    EXPECT_EQ(c.at(2, 2), kBlack);
    EXPECT_EQ(c.at(3, 3), kBlack);
    EXPECT_EQ(c.at(1, 1), kWhite);
}

TEST(GdiDc, MonochromeAndColourConvertAsBlitsDo)
{
    // Colour to monochrome: the source's background colour gives white, all else black.
    Canvas colour(3, 1, RGB(10, 20, 30));
    fill(colour.dc(), RECT{1, 0, 2, 1}, RGB(255, 0, 0));
    fill(colour.dc(), RECT{2, 0, 3, 1}, kWhite);
    Canvas mono(3, 1, kBlack, true);
    SetBkColor(colour.dc(), RGB(255, 0, 0));
    BitBlt(mono.dc(), 0, 0, 3, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mono.at(0, 0), kBlack);
    EXPECT_EQ(mono.at(1, 0), kWhite);
    EXPECT_EQ(mono.at(2, 0), kBlack);

    // Monochrome to colour: white pixels take the destination's background colour, black
    // ones its text colour.
    Canvas out(3, 1);
    SetTextColor(out.dc(), RGB(0, 0, 200));
    SetBkColor(out.dc(), RGB(0, 150, 0));
    BitBlt(out.dc(), 0, 0, 3, 1, mono.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(out.at(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(out.at(1, 0), RGB(0, 150, 0));

    // Drawing colours into a monochrome bitmap keeps it black and white.
    Canvas m2(2, 1, kBlack, true);
    fill(m2.dc(), RECT{0, 0, 1, 1}, RGB(230, 230, 200));
    fill(m2.dc(), RECT{1, 0, 2, 1}, RGB(40, 60, 30));
    EXPECT_EQ(m2.at(0, 0), kWhite);
    EXPECT_EQ(m2.at(1, 0), kBlack);
}

// The transparent drawing of pictures: a monochrome mask of the white pixels, the picture
// with those pixels blackened, then SRCAND of the mask and SRCPAINT of the picture.
TEST(GdiDc, MaskedDrawingKeepsTheBackgroundWhereThePictureIsWhite)
{
    const int w = 12, h = 8;
    Canvas picture(w, h, kWhite);
    RECT shape{3, 2, 9, 6};
    fill(picture.dc(), shape, RGB(200, 40, 40));
    fill(picture.dc(), RECT{5, 3, 7, 5}, RGB(0, 0, 0)); // black inside stays black, not transparent

    Canvas mask(w, h, kBlack, true);
    SetBkColor(picture.dc(), kWhite);
    BitBlt(mask.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCCOPY);
    SetBkColor(picture.dc(), kBlack);
    SetTextColor(picture.dc(), kWhite);
    BitBlt(picture.dc(), 0, 0, w, h, mask.dc(), 0, 0, SRCAND);

    Canvas dest(w + 4, h + 4, RGB(30, 90, 160));
    fill(dest.dc(), RECT{0, 0, w + 4, 3}, RGB(250, 250, 0));
    std::vector<COLORREF> before = dest.pixels();
    SetBkColor(dest.dc(), kWhite);
    SetTextColor(dest.dc(), kBlack);
    BitBlt(dest.dc(), 2, 2, w, h, mask.dc(), 0, 0, SRCAND);
    BitBlt(dest.dc(), 2, 2, w, h, picture.dc(), 0, 0, SRCPAINT);
    std::vector<COLORREF> after = dest.pixels();
    for (int y = 0; y < h + 4; ++y)
        for (int x = 0; x < w + 4; ++x) {
            int px = x - 2, py = y - 2;
            COLORREF want = before[y * (w + 4) + x];
            if (inside(shape, px, py))
                want = inside(RECT{5, 3, 7, 5}, px, py) ? kBlack : RGB(200, 40, 40);
            ASSERT_EQ(after[y * (w + 4) + x], want) << x << "," << y;
        }
}

TEST(GdiDc, StretchBltScalesByPixelCentres)
{
    Canvas src(2, 2);
    fill(src.dc(), RECT{0, 0, 1, 1}, RGB(255, 0, 0));
    fill(src.dc(), RECT{1, 0, 2, 1}, RGB(0, 255, 0));
    fill(src.dc(), RECT{0, 1, 1, 2}, RGB(0, 0, 255));
    fill(src.dc(), RECT{1, 1, 2, 2}, RGB(0, 0, 0));
    Canvas dst(6, 6);
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 6, 6, src.dc(), 0, 0, 2, 2, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.at(x, y), src.at(x / 3, y / 3)) << x << "," << y;
    // A negative destination width mirrors.
    Canvas mirrored(2, 2);
    StretchBlt(mirrored.dc(), 2, 0, -2, 2, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(mirrored.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(mirrored.at(1, 1), RGB(0, 0, 255));
}

TEST(GdiDc, LinesLeaveOutTheirLastPixel)
{
    struct Case
    {
        POINT a, b;
        std::vector<POINT> pixels;
    };
    const Case cases[] = {
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {{2, 5}, {2, 2}, {{2, 5}, {2, 4}, {2, 3}}},
        {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{5, 0}, {1, 4}, {{5, 0}, {4, 1}, {3, 2}, {2, 3}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& k : cases) {
        Canvas c(8, 8);
        MoveToEx(c.dc(), k.a.x, k.a.y, nullptr);
        EXPECT_TRUE(LineTo(c.dc(), k.b.x, k.b.y));
        POINT pos;
        GetCurrentPositionEx(c.dc(), &pos);
        EXPECT_EQ(pos.x, k.b.x);
        EXPECT_EQ(pos.y, k.b.y);
        std::vector<COLORREF> px = c.pixels();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool want = false;
                for (const POINT& p : k.pixels)
                    want = want || (p.x == x && p.y == y);
                ASSERT_EQ(px[y * 8 + x], want ? kBlack : kWhite) << x << "," << y;
            }
    }
    // A pen of the context's colour, and the null pen, which draws nothing.
    Canvas c(8, 8);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc(), red);
    MoveToEx(c.dc(), 0, 2, nullptr);
    LineTo(c.dc(), 8, 2);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    LineTo(c.dc(), 0, 2);
    MoveToEx(c.dc(), 0, 5, nullptr);
    LineTo(c.dc(), 8, 5);
    SelectObject(c.dc(), old);
    EXPECT_EQ(c.at(7, 2), RGB(255, 0, 0));
    EXPECT_EQ(c.at(3, 5), kWhite);
    DeleteObject(red);
}

// The pixels the stepping line algorithm visits, one by one, as a plotter would: the
// drawing's pixels must be exactly these wherever the line starts and ends.
std::vector<POINT> steppedLine(POINT a, POINT b)
{
    std::vector<POINT> out;
    int64_t dx = std::abs(int64_t(b.x) - a.x), dy = -std::abs(int64_t(b.y) - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int64_t err = dx + dy;
    POINT cur = a;
    while (cur.x != b.x || cur.y != b.y) {
        out.push_back(cur);
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cur.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cur.y += sy;
        }
    }
    return out;
}

TEST(GdiDc, LinesFromAnywhereDrawTheSteppedPixels)
{
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)) - range / 2;
    };
    for (int i = 0; i < 400; ++i) {
        POINT a{next(60), next(60)}, b{next(60), next(60)};
        Canvas c(16, 12);
        MoveToEx(c.dc(), a.x, a.y, nullptr);
        LineTo(c.dc(), b.x, b.y);
        std::vector<COLORREF> want(16 * 12, kWhite);
        for (const POINT& p : steppedLine(a, b))
            if (p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < 12)
                want[p.y * 16 + p.x] = kBlack;
        ASSERT_EQ(c.pixels(), want) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
    // Ends far outside the surface: the part across it is drawn as a short line's would be.
    constexpr int kFar = 1 << 30;
    struct Far
    {
        POINT a, b;
        std::function<bool(int, int)> drawn;
    };
    const Far cases[] = {
        {{-kFar, 5}, {kFar, 5}, [](int, int y) { return y == 5; }},
        {{3, kFar}, {3, -kFar}, [](int x, int) { return x == 3; }},
        {{-kFar, -kFar}, {kFar, kFar}, [](int x, int y) { return x == y; }},
        {{INT32_MIN + 1, 7}, {INT32_MAX, 7}, [](int, int y) { return y == 7; }},
        {{kFar, -kFar}, {-kFar, kFar}, [](int x, int y) { return x + y == 0; }},
    };
    for (const Far& k : cases) {
        Canvas c(16, 12);
        MoveToEx(c.dc(), k.a.x, k.a.y, nullptr);
        EXPECT_TRUE(LineTo(c.dc(), k.b.x, k.b.y));
        std::vector<COLORREF> px = c.pixels();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(px[y * 16 + x], k.drawn(x, y) ? kBlack : kWhite)
                    << k.a.x << "," << k.a.y << " at " << x << "," << y;
    }
}

TEST(GdiDc, FramesAndInversion)
{
    Canvas c(12, 12);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT r{2, 2, 9, 7};
    EXPECT_TRUE(FrameRect(c.dc(), &r, black));
    std::vector<COLORREF> px = c.pixels();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool border = inside(r, x, y) && (x == 2 || x == 8 || y == 2 || y == 6);
            ASSERT_EQ(px[y * 12 + x], border ? kBlack : kWhite) << x << "," << y;
        }
    RECT all{0, 0, 12, 12};
    InvertRect(c.dc(), &all);
    EXPECT_EQ(c.at(2, 2), kWhite);
    EXPECT_EQ(c.at(5, 4), kBlack);

    // FrameRgn: the pixels of the region that have a neighbour outside it, within the
    // frame's width across and height down.
    Canvas f(16, 16);
    HRGN l = CreateRectRgn(2, 2, 8, 12);
    HRGN foot = CreateRectRgn(2, 8, 14, 12);
    CombineRgn(l, l, foot, RGN_OR);
    ASSERT_TRUE(FrameRgn(f.dc(), l, black, 2, 1));
    px = f.pixels();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool in = PtInRegion(l, x, y);
            bool edge = false;
            for (int d = 1; d <= 2; ++d)
                edge = edge || !PtInRegion(l, x - d, y) || !PtInRegion(l, x + d, y);
            edge = edge || !PtInRegion(l, x, y - 1) || !PtInRegion(l, x, y + 1);
            ASSERT_EQ(px[y * 16 + x], in && edge ? kBlack : kWhite) << x << "," << y;
        }
    // A frame wider than the region fills it whole, however wide it is asked to be.
    Canvas wide(16, 16);
    ASSERT_TRUE(FrameRgn(wide.dc(), l, black, INT32_MAX, INT32_MAX));
    px = wide.pixels();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(px[y * 16 + x], PtInRegion(l, x, y) ? kBlack : kWhite) << x << "," << y;
    // FillRgn follows the context's mapping.
    SetWindowOrgEx(f.dc(), 2, 2, nullptr);
    FillRgn(f.dc(), foot, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(f.at(0, 6), RGB(128, 128, 128));
    EXPECT_EQ(f.at(11, 9), RGB(128, 128, 128));
    EXPECT_EQ(f.at(12, 9), kBlack); // the frame drawn before, outside the moved fill
    DeleteObject(l);
    DeleteObject(foot);
}

TEST(GdiDc, MappingModesAndOrigins)
{
    Canvas c(20, 20);
    SetWindowOrgEx(c.dc(), 5, 5, nullptr);
    fill(c.dc(), RECT{5, 5, 6, 6}, kBlack);
    EXPECT_EQ(c.at(0, 0), kBlack);
    POINT p{3, 4};
    ASSERT_TRUE(DPtoLP(c.dc(), &p, 1));
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 9);
    ASSERT_TRUE(LPtoDP(c.dc(), &p, 1));
    EXPECT_EQ(p.x, 3);

    // Anisotropic: window 100 x 100 onto viewport 20 x 10.
    EXPECT_EQ(SetMapMode(c.dc(), MM_ANISOTROPIC), MM_TEXT);
    SetWindowOrgEx(c.dc(), 0, 0, nullptr);
    SetWindowExtEx(c.dc(), 100, 100, nullptr);
    SetViewportExtEx(c.dc(), 20, 10, nullptr);
    POINT q{50, 50};
    LPtoDP(c.dc(), &q, 1);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 5);
    // Low metric: tenths of a millimetre, y upwards, 96 dots per inch.
    EXPECT_EQ(SetMapMode(c.dc(), MM_LOMETRIC), MM_ANISOTROPIC);
    POINT m{254, -254};
    LPtoDP(c.dc(), &m, 1);
    EXPECT_EQ(m.x, 96);
    EXPECT_EQ(m.y, 96);
    EXPECT_EQ(GetMapMode(c.dc()), MM_LOMETRIC);
    EXPECT_EQ(SetMapMode(c.dc(), 99), 0);
}

TEST(GdiDc, SaveAndRestoreBringBackTheState)
{
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetTextColor(c.dc(), RGB(1, 2, 3));
    int first = SaveDC(c.dc());
    EXPECT_EQ(first, 1);
    SelectObject(c.dc(), red);
    SetTextColor(c.dc(), RGB(9, 9, 9));
    IntersectClipRect(c.dc(), 0, 0, 2, 2);
    SetWindowOrgEx(c.dc(), 1, 1, nullptr);
    EXPECT_EQ(SaveDC(c.dc()), 2);
    SetBkMode(c.dc(), TRANSPARENT);
    EXPECT_TRUE(RestoreDC(c.dc(), -1));
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
    EXPECT_EQ(GetTextColor(c.dc()), RGB(9, 9, 9));
    EXPECT_TRUE(RestoreDC(c.dc(), first));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc(), probe), 0);
    POINT org;
    GetWindowOrgEx(c.dc(), &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_FALSE(RestoreDC(c.dc(), 1)); // nothing saved any more
    EXPECT_FALSE(RestoreDC(c.dc(), -1));
    // The brush was never deleted while selected; it can be now.
    EXPECT_TRUE(DeleteObject(red));
    DeleteObject(probe);
}

TEST(GdiDc, ObjectsSelectDescribeAndDelete)
{
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(c.dc(), pen), GetStockObject(BLACK_PEN));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
    EXPECT_EQ(GetObjectType(c.dc()), DWORD(OBJ_MEMDC));
    // A selected pen may be deleted; it stays usable in the context until replaced.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    MoveToEx(c.dc(), 0, 1, nullptr);
    LineTo(c.dc(), 4, 1);
    EXPECT_EQ(c.at(2, 1), RGB(1, 2, 3));

    // A bitmap selected into a context is not deleted and cannot go into a second one.
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(c.bitmap(), sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 4);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32); // made with CreateBitmap of 32 bits: a colour bitmap of the screen's kind
    EXPECT_FALSE(DeleteObject(c.bitmap()));
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, c.bitmap()), nullptr);
    DeleteDC(other);

    // Stock objects survive deletion; stale and foreign handles fail quietly.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), DWORD(OBJ_BRUSH));
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(gone, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(SelectObject(gone, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(SetBkColor(gone, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(gone, LOGPIXELSY), 0);
    EXPECT_FALSE(DeleteDC(gone));
    EXPECT_FALSE(DeleteObject(gone));
}

TEST(GdiDc, PalettesOnATrueColourDisplay)
{
    Canvas c(3, 1);
    struct
    {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } lp{};
    lp.head.palVersion = 0x300;
    lp.head.palNumEntries = 3;
    PALETTEENTRY* e = lp.head.palPalEntry;
    e[0] = {255, 0, 0, 0};
    e[1] = {0, 0, 250, 0};
    e[2] = {20, 200, 20, 0};
    HPALETTE pal = CreatePalette(&lp.head);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 180, 40)), 2u);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(200, 30, 30)), 0u);
    HPALETTE old = SelectPalette(c.dc(), pal, TRUE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(c.dc()), 0u);
    // Palette-relative colours are plain colours here; palette indexes name an entry.
    fill(c.dc(), RECT{0, 0, 1, 1}, PALETTERGB(10, 20, 30));
    fill(c.dc(), RECT{1, 0, 2, 1}, PALETTEINDEX(1));
    EXPECT_EQ(c.at(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(c.at(1, 0), RGB(0, 0, 250));
    WORD count = 0;
    EXPECT_EQ(GetObjectA(pal, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    SelectPalette(c.dc(), old, FALSE);
    DeleteObject(pal);
}

TEST(GdiDc, ScrollDcMovesPixelsAndReportsWhatItUncovered)
{
    Canvas c(10, 10);
    for (int x = 0; x < 10; ++x)
        fill(c.dc(), RECT{x, 0, x + 1, 10}, RGB(x * 20, 0, 0));
    RECT area{0, 0, 10, 10};
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    ASSERT_TRUE(ScrollDC(c.dc(), -3, 0, &area, &area, update, &box));
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(c.at(x, 4), RGB((x + 3) * 20, 0, 0)) << x;
    EXPECT_EQ(box.left, 7);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_TRUE(PtInRegion(update, 8, 5));
    EXPECT_FALSE(PtInRegion(update, 6, 5));
    DeleteObject(update);
}

// Scrolls of part of a canvas in every direction, within a clip rectangle and the context's
// clip (a hole cut in it makes the moved area several bands of several rectangles, moved in
// place): each pixel that lands inside all of them is the one the offset brings there from
// inside the area and the context's clip, everything else is left as it was, and the update
// region is the part of the area nothing arrived in.
TEST(GdiDc, ScrollDcMovesOnlyThePixelsOfItsAreaInEveryDirection)
{
    struct Case
    {
        int dx, dy;
        RECT area, clip;
        RECT hole;
    };
    const Case cases[] = {
        {0, -3, {2, 1, 14, 11}, {2, 1, 14, 11}, {}},
        {0, 4, {2, 1, 14, 11}, {2, 1, 14, 11}, {}},
        {5, 0, {0, 0, 16, 12}, {0, 0, 16, 12}, {}},
        {-2, 3, {3, 2, 12, 10}, {4, 2, 16, 9}, {}},
        {3, -2, {1, 1, 9, 12}, {0, 0, 10, 10}, {}},
        {0, 20, {0, 0, 16, 12}, {0, 0, 16, 12}, {}},
        {0, 2, {0, 0, 16, 12}, {0, 0, 16, 12}, {5, 3, 9, 7}},
        {0, -2, {0, 0, 16, 12}, {0, 0, 16, 12}, {5, 3, 9, 7}},
        {3, 0, {0, 0, 16, 12}, {0, 0, 16, 12}, {5, 3, 7, 7}},
        {-3, 0, {0, 0, 16, 12}, {0, 0, 16, 12}, {5, 3, 7, 7}},
        {2, 2, {1, 0, 16, 12}, {0, 1, 15, 12}, {4, 4, 8, 6}},
        {-2, -1, {0, 0, 16, 12}, {0, 0, 16, 12}, {6, 2, 9, 9}},
    };
    auto colour = [](int x, int y) { return RGB(x * 15, y * 20, 90); };
    auto inside = [](const RECT& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    for (const Case& k : cases) {
        Canvas c(16, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                fill(c.dc(), RECT{x, y, x + 1, y + 1}, colour(x, y));
        if (k.hole.right > k.hole.left)
            ExcludeClipRect(c.dc(), k.hole.left, k.hole.top, k.hole.right, k.hole.bottom);
        auto clipped = [&](int x, int y) {
            return x >= 0 && x < 16 && y >= 0 && y < 12 && !inside(k.hole, x, y);
        };
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        RECT box;
        ASSERT_TRUE(ScrollDC(c.dc(), k.dx, k.dy, &k.area, &k.clip, update, &box));
        SelectClipRgn(c.dc(), nullptr);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const int sx = x - k.dx, sy = y - k.dy;
                const bool arrives =
                    inside(k.clip, x, y) && clipped(x, y) && inside(k.area, sx, sy) && clipped(sx, sy);
                EXPECT_EQ(c.at(x, y), arrives ? colour(sx, sy) : colour(x, y))
                    << k.dx << "," << k.dy << " at " << x << "," << y;
                const bool uncovered =
                    inside(k.area, x, y) && inside(k.clip, x, y) && clipped(x, y) && !arrives;
                EXPECT_EQ(PtInRegion(update, x, y) != 0, uncovered)
                    << k.dx << "," << k.dy << " at " << x << "," << y;
            }
        DeleteObject(update);
    }
}

TEST(GdiDc, ScreenCapabilities)
{
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateBitmap(1, 1, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(screen, colour);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    SelectObject(screen, old);
    // A memory context starts with a monochrome bitmap, and bitmaps compatible with it
    // are monochrome.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 1);
    HBITMAP m = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP bm{};
    GetObjectA(m, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(m);
    DeleteObject(colour);
    DeleteDC(screen);
}

} // namespace
