// Device-independent bitmaps: the stored layouts written out by the tests themselves, drawn
// and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"

using vqtest::Canvas;

namespace {

constexpr int kW = 5;
constexpr int kH = 3;

// The image every format carries: four colours in a pattern, rows top to bottom.
const COLORREF kColours[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 16, 64), RGB(8, 96, 240)};
int colourIndex(int x, int y)
{
    return (x + 2 * y) % 4;
}

// A packed bitmap: header, colour table (or masks), rows.
struct Packed
{
    std::vector<uint8_t> header; // BITMAPINFO with what follows the header
    std::vector<uint8_t> bits;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

void put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

std::vector<uint8_t> infoHeader(int w, int h, int bits, uint32_t compression, uint32_t colours,
                                uint32_t sizeImage = 0)
{
    std::vector<uint8_t> v;
    put32(v, 40);
    put32(v, uint32_t(w));
    put32(v, uint32_t(h));
    put16(v, 1);
    put16(v, uint16_t(bits));
    put32(v, compression);
    put32(v, sizeImage);
    put32(v, 0);
    put32(v, 0);
    put32(v, colours);
    put32(v, 0);
    return v;
}

// Writes the image in an uncompressed format; topDown chooses the row order.
Packed pack(int bits, bool topDown, uint32_t compression = BI_RGB)
{
    Packed p;
    bool indexed = bits <= 8;
    p.header = infoHeader(kW, topDown ? -kH : kH, bits, compression, indexed ? 4 : 0);
    if (indexed)
        for (COLORREF c : kColours) {
            p.header.push_back(GetBValue(c));
            p.header.push_back(GetGValue(c));
            p.header.push_back(GetRValue(c));
            p.header.push_back(0);
        }
    if (compression == BI_BITFIELDS) {
        put32(p.header, 0x0000FF00); // red in the second byte
        put32(p.header, 0x00FF0000); // green in the third
        put32(p.header, 0xFF000000); // blue in the fourth
    }
    int stride = ((kW * bits + 31) / 32) * 4;
    p.bits.assign(size_t(stride) * kH, 0);
    for (int row = 0; row < kH; ++row) {
        int y = topDown ? row : kH - 1 - row;
        uint8_t* out = p.bits.data() + size_t(row) * stride;
        for (int x = 0; x < kW; ++x) {
            int i = colourIndex(x, y);
            COLORREF c = kColours[i];
            switch (bits) {
            case 1: // only black and white fit: indexes 2 and 3 fall back to 0 and 1
                if (i & 1)
                    out[x / 8] |= uint8_t(0x80 >> (x % 8));
                break;
            case 4:
                out[x / 2] |= uint8_t(i << (x % 2 ? 0 : 4));
                break;
            case 8:
                out[x] = uint8_t(i);
                break;
            case 16: {
                uint16_t v =
                    uint16_t(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3));
                out[2 * x] = uint8_t(v);
                out[2 * x + 1] = uint8_t(v >> 8);
                break;
            }
            case 24:
                out[3 * x] = GetBValue(c);
                out[3 * x + 1] = GetGValue(c);
                out[3 * x + 2] = GetRValue(c);
                break;
            case 32:
                if (compression == BI_BITFIELDS) {
                    out[4 * x + 1] = GetRValue(c);
                    out[4 * x + 2] = GetGValue(c);
                    out[4 * x + 3] = GetBValue(c);
                } else {
                    out[4 * x] = GetBValue(c);
                    out[4 * x + 1] = GetGValue(c);
                    out[4 * x + 2] = GetRValue(c);
                }
                break;
            }
        }
    }
    return p;
}

// What a pixel should show after decoding the given depth.
COLORREF expected(int bits, int x, int y)
{
    int i = colourIndex(x, y);
    COLORREF c = kColours[bits == 1 ? (i & 1) : i];
    if (bits == 16) // five bits a channel, widened back to eight
        return RGB((GetRValue(c) >> 3) * 255 / 31, (GetGValue(c) >> 3) * 255 / 31,
                   (GetBValue(c) >> 3) * 255 / 31);
    return c;
}

TEST(GdiDib, EveryStoredLayoutDrawsTheSameImage)
{
    struct Case
    {
        const char* name;
        int bits;
        bool topDown;
        uint32_t compression;
    };
    const Case cases[] = {
        {"1-bit", 1, false, BI_RGB},
        {"4-bit", 4, false, BI_RGB},
        {"8-bit", 8, false, BI_RGB},
        {"8-bit top-down", 8, true, BI_RGB},
        {"16-bit", 16, false, BI_RGB},
        {"24-bit", 24, false, BI_RGB},
        {"24-bit top-down", 24, true, BI_RGB},
        {"32-bit", 32, false, BI_RGB},
        {"32-bit bit fields", 32, false, BI_BITFIELDS},
    };
    for (const Case& k : cases) {
        Packed p = pack(k.bits, k.topDown, k.compression);
        Canvas c(kW + 2, kH + 2, RGB(1, 1, 1));
        int lines =
            SetDIBitsToDevice(c.dc(), 1, 1, kW, kH, 0, 0, 0, kH, p.bits.data(), p.info(), DIB_RGB_COLORS);
        EXPECT_EQ(lines, kH) << k.name;
        for (int y = 0; y < kH + 2; ++y)
            for (int x = 0; x < kW + 2; ++x) {
                bool in = x >= 1 && x <= kW && y >= 1 && y <= kH;
                ASSERT_EQ(c.at(x, y), in ? expected(k.bits, x - 1, y - 1) : RGB(1, 1, 1))
                    << k.name << " at " << x << "," << y;
            }
        // The same bits through a device bitmap.
        HBITMAP bm =
            CreateDIBitmap(c.dc(), &p.info()->bmiHeader, CBM_INIT, p.bits.data(), p.info(), DIB_RGB_COLORS);
        ASSERT_NE(bm, nullptr) << k.name;
        HDC mem = CreateCompatibleDC(c.dc());
        HGDIOBJ old = SelectObject(mem, bm);
        Canvas d(kW, kH);
        BitBlt(d.dc(), 0, 0, kW, kH, mem, 0, 0, SRCCOPY);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(d.at(x, y), expected(k.bits, x, y)) << k.name << " bitmap at " << x << "," << y;
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bm);
    }
}

TEST(GdiDib, RunLengthCodedEightBits)
{
    // Row 0 (the bottom): a run of 3 of index 2, runs of one 1 and one 3, end of line.
    // Row 1: end of line at once. Row 2: a move of (1, 0), three literal pixels 1, 1, 3
    // (padded to an even count), end of bitmap.
    const uint8_t code[] = {3, 2, 1, 1, 1, 3, 0, 0, 0, 0, 0, 2, 1, 0, 0, 3, 1, 1, 3, 0, 0, 1};
    std::vector<uint8_t> header = infoHeader(kW, kH, 8, BI_RLE8, 4, sizeof code);
    for (COLORREF c : kColours) {
        header.push_back(GetBValue(c));
        header.push_back(GetGValue(c));
        header.push_back(GetRValue(c));
        header.push_back(0);
    }
    Canvas c(kW, kH, RGB(9, 9, 9));
    StretchDIBits(c.dc(), 0, 0, kW, kH, 0, 0, kW, kH, code,
                  reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS, SRCCOPY);
    const COLORREF bottom[kW] = {kColours[2], kColours[2], kColours[2], kColours[1], kColours[3]};
    for (int x = 0; x < kW; ++x)
        EXPECT_EQ(c.at(x, 2), bottom[x]) << x;
    // Pixels the code skips are index 0.
    EXPECT_EQ(c.at(0, 0), kColours[0]);
    EXPECT_EQ(c.at(1, 0), kColours[1]);
    EXPECT_EQ(c.at(2, 0), kColours[1]);
    EXPECT_EQ(c.at(3, 0), kColours[3]);
    EXPECT_EQ(c.at(4, 0), kColours[0]);
    EXPECT_EQ(c.at(2, 1), kColours[0]);
    // A device bitmap made from the same code decodes it straight into its pixels: the same
    // picture, every row.
    HBITMAP bm = CreateDIBitmap(c.dc(), reinterpret_cast<const BITMAPINFOHEADER*>(header.data()), CBM_INIT,
                                code, reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    HDC mem = CreateCompatibleDC(c.dc());
    HGDIOBJ old = SelectObject(mem, bm);
    Canvas d(kW, kH, RGB(9, 9, 9));
    BitBlt(d.dc(), 0, 0, kW, kH, mem, 0, 0, SRCCOPY);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(d.at(x, y), c.at(x, y)) << x << "," << y;
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
}

TEST(GdiDib, SourceRectanglesOfBottomUpImagesCountFromTheBottom)
{
    Packed up = pack(24, false), down = pack(24, true);
    Canvas a(2, 2), b(2, 2);
    // One source pixel at (0, 0) stretched over the whole destination.
    StretchDIBits(a.dc(), 0, 0, 2, 2, 0, 0, 1, 1, up.bits.data(), up.info(), DIB_RGB_COLORS, SRCCOPY);
    StretchDIBits(b.dc(), 0, 0, 2, 2, 0, 0, 1, 1, down.bits.data(), down.info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(a.at(1, 1), expected(24, 0, kH - 1)); // the lower-left pixel
    EXPECT_EQ(b.at(1, 1), expected(24, 0, 0));      // the upper-left pixel

    // A doubled copy: each pixel becomes a 2 x 2 block.
    Canvas big(2 * kW, 2 * kH);
    StretchDIBits(big.dc(), 0, 0, 2 * kW, 2 * kH, 0, 0, kW, kH, up.bits.data(), up.info(), DIB_RGB_COLORS,
                  SRCCOPY);
    for (int y = 0; y < 2 * kH; ++y)
        for (int x = 0; x < 2 * kW; ++x)
            ASSERT_EQ(big.at(x, y), expected(24, x / 2, y / 2)) << x << "," << y;

    // SetDIBitsToDevice with only some scan lines in hand draws only those rows.
    Packed one = pack(24, false);
    int stride = (kW * 3 + 3) / 4 * 4;
    Canvas part(kW, kH, RGB(5, 5, 5));
    // Scan line 1 (the middle row) alone.
    SetDIBitsToDevice(part.dc(), 0, 0, kW, kH, 0, 0, 1, 1, one.bits.data() + stride, one.info(),
                      DIB_RGB_COLORS);
    for (int x = 0; x < kW; ++x) {
        EXPECT_EQ(part.at(x, 0), RGB(5, 5, 5));
        EXPECT_EQ(part.at(x, 1), expected(24, x, 1));
        EXPECT_EQ(part.at(x, 2), RGB(5, 5, 5));
    }
}

TEST(GdiDib, GetDIBitsWritesTheStoredLayout)
{
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            HBRUSH b = CreateSolidBrush(expected(24, x, y));
            RECT r{x, y, x + 1, y + 1};
            FillRect(c.dc(), &r, b);
            DeleteObject(b);
        }
    HDC dc = CreateCompatibleDC(nullptr);
    // The header alone first, as readers of bitmaps ask for it.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(dc, c.bitmap(), 0, kH, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, kW);
    EXPECT_EQ(info.bmiHeader.biHeight, kH);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, DWORD(kW * 4 * kH));

    // 24 bits, bottom-up: the test's own packing of the same image is the reference.
    Packed want = pack(24, false);
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = 0;
    std::vector<uint8_t> bits(want.bits.size(), 0xAB);
    EXPECT_EQ(GetDIBits(dc, c.bitmap(), 0, kH, bits.data(), &info, DIB_RGB_COLORS), kH);
    EXPECT_EQ(bits, want.bits);
    EXPECT_EQ(info.bmiHeader.biSizeImage, DWORD(want.bits.size()));

    // 8 bits come with a colour table that the indexes refer to.
    struct
    {
        BITMAPINFOHEADER h;
        RGBQUAD table[256];
    } eight{};
    eight.h.biSize = sizeof(BITMAPINFOHEADER);
    eight.h.biBitCount = 8;
    eight.h.biHeight = -kH;
    std::vector<uint8_t> idx(size_t(8) * kH);
    EXPECT_EQ(
        GetDIBits(dc, c.bitmap(), 0, kH, idx.data(), reinterpret_cast<BITMAPINFO*>(&eight), DIB_RGB_COLORS),
        kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const RGBQUAD& q = eight.table[idx[size_t(y) * 8 + x]];
            COLORREF got = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            COLORREF e = expected(24, x, y);
            // The nearest of the table's colours: within one step of the 6-level cube.
            EXPECT_LE(std::abs(GetRValue(got) - GetRValue(e)), 26) << x << "," << y;
            EXPECT_LE(std::abs(GetGValue(got) - GetGValue(e)), 26) << x << "," << y;
            EXPECT_LE(std::abs(GetBValue(got) - GetBValue(e)), 26) << x << "," << y;
        }
    DeleteDC(dc);
}

TEST(GdiDib, BadHeadersAreRefused)
{
    Packed p = pack(24, false);
    std::vector<uint8_t> bad = p.header;
    bad[14] = 7; // 7 bits a pixel
    Canvas c(2, 2);
    EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 2, 2, 0, 0, 0, 2, p.bits.data(),
                                reinterpret_cast<const BITMAPINFO*>(bad.data()), DIB_RGB_COLORS),
              0);
    bad = p.header;
    bad[0] = 20; // unknown header size
    EXPECT_EQ(
        CreateDIBitmap(c.dc(), reinterpret_cast<const BITMAPINFOHEADER*>(bad.data()), 0, nullptr, nullptr, 0),
        nullptr);
    std::vector<uint8_t> huge = infoHeader(1 << 20, 1 << 20, 24, BI_RGB, 0);
    EXPECT_EQ(CreateDIBitmap(c.dc(), reinterpret_cast<const BITMAPINFOHEADER*>(huge.data()), 0, nullptr,
                             nullptr, 0),
              nullptr);
}

} // namespace
