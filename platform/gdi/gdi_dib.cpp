// Device-independent bitmaps: the stored layouts of BMP files and packed bitmaps.
#include "platform/gdi/gdi_dib.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vq::gdi {
namespace {

// Converts between packed bitmap memory and rows of 0x00RRGGBB pixels, top row first. For
// decoding, readLayout reduces either header form to one Layout and rejects what the rest cannot
// handle, and decodeInto then relies on those checks while it turns palette indexes, bit fields,
// plain bytes or run-length codes into pixels. decodeDib and decodeDibInto are two entrances to
// that path, one filling its own image and the other the caller's memory. encodeDib goes the other
// way, writing header, colour table and rows, while decodeDdbBits reads headerless rows. No state
// is kept between calls.
constexpr int64_t kMaxDibPixels = int64_t(1) << 28;

// Assembles the value byte by byte, low byte first, so the source needs no alignment and the
// host's byte order does not matter.
uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t rgbPixel(unsigned r, unsigned g, unsigned b)
{
    return (r << 16) | (g << 8) | b;
}

// What a header says, in one shape for core and info headers.
struct Layout
{
    int width = 0;
    int height = 0; // positive
    bool bottomUp = true;
    int bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t masks[3] = {0, 0, 0};
    int colors = 0;
    uint32_t sizeImage = 0;
    const uint8_t* table = nullptr;
    int entrySize = 4;
};

// Fills l from the header and returns true only for combinations decodeInto can read. On false, l
// may be partly filled and must not be used.
bool readLayout(const BITMAPINFO* info, Layout& l)
{
    const auto* p = reinterpret_cast<const uint8_t*>(info);
    uint32_t size = get32(p);
    // The first field is the header's own size, which tells the two forms apart. A core header has
    // unsigned 16-bit dimensions, so its rows are always bottom-up, and its colour entries take
    // three bytes instead of four.
    if (size == sizeof(BITMAPCOREHEADER)) {
        l.width = get16(p + 4);
        l.height = get16(p + 6);
        l.bitCount = get16(p + 10);
        l.entrySize = 3;
        l.table = p + size;
        l.colors = l.bitCount <= 8 ? 1 << l.bitCount : 0;
    } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 124) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        l.width = h.biWidth;
        // The sign of the height carries the row order: positive means the bottom row is stored
        // first. INT32_MIN has no positive counterpart, so it becomes 0 and the size check below
        // rejects it.
        l.bottomUp = h.biHeight > 0;
        l.height = h.biHeight == INT32_MIN ? 0 : std::abs(h.biHeight);
        l.bitCount = h.biBitCount;
        l.compression = h.biCompression;
        l.sizeImage = h.biSizeImage;
        l.table = p + size;
        if (l.compression == BI_BITFIELDS) {
            // Headers of 52 bytes or more hold the three masks inside themselves, at offset 40.
            // With a shorter header they follow it and push the colour table 12 bytes further on.
            const uint8_t* m = size >= 52 ? p + 40 : p + size;
            for (int i = 0; i < 3; ++i)
                l.masks[i] = get32(m + 4 * i);
            if (size < 52)
                l.table += 12;
        }
        // A count of zero means the full table for the depth, such as 16 entries at 4 bits. A
        // larger count is cut to what the depth can index, or to 256 above 8 bits, because
        // colorTable has 256 slots.
        l.colors = h.biClrUsed ? static_cast<int>(h.biClrUsed) : (l.bitCount <= 8 ? 1 << l.bitCount : 0);
        if (l.bitCount <= 8)
            l.colors = std::min(l.colors, 1 << l.bitCount);
        else
            l.colors = std::min(l.colors, 256);
    } else {
        return false;
    }
    // The product is taken in 64 bits so that large dimensions cannot wrap past the limit. 2^28
    // pixels at four bytes each come to 1 GiB.
    if (l.width <= 0 || l.height <= 0 || int64_t(l.width) * l.height > kMaxDibPixels)
        return false;
    switch (l.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    if (l.compression == BI_RLE8 && l.bitCount != 8)
        return false;
    if (l.compression == BI_RLE4 && l.bitCount != 4)
        return false;
    if (l.compression == BI_BITFIELDS && l.bitCount != 16 && l.bitCount != 32)
        return false;
    if (l.compression > BI_BITFIELDS)
        return false;
    // Without explicit masks, 16-bit pixels are 5-5-5 with the top bit unused. Setting the masks
    // here lets decodeInto treat both 16-bit forms alike.
    if (l.compression == BI_RGB && l.bitCount == 16) {
        l.masks[0] = 0x7C00;
        l.masks[1] = 0x03E0;
        l.masks[2] = 0x001F;
    }
    return true;
}

// A masked field scaled to 0..255.
unsigned field(uint32_t v, uint32_t mask)
{
    if (!mask)
        return 0;
    // The field is moved down to bit 0 and scaled by its own maximum, so a full field gives
    // exactly 255. For mask 0x7C00 the shift is 10 and the maximum 31, so a stored 16 becomes 16 *
    // 255 / 31 = 131.
    int shift = std::countr_zero(mask);
    uint32_t max = mask >> shift;
    return static_cast<unsigned>(((v & mask) >> shift) * 255 / max);
}

std::vector<uint32_t> colorTable(const Layout& l, UINT usage, const std::vector<PALETTEENTRY>& palette)
{
    // There are 256 entries whatever the header declares, so an index of up to 8 bits can be
    // looked up without a range check. Indexes past the declared colours come out black.
    std::vector<uint32_t> table(256, 0);
    for (int i = 0; i < l.colors; ++i) {
        // In this mode the table holds 16-bit indexes into the palette instead of colours. An
        // index beyond the palette leaves its entry black.
        if (usage == DIB_PAL_COLORS) {
            uint16_t index = get16(l.table + 2 * i);
            if (index < palette.size())
                table[i] = rgbPixel(palette[index].peRed, palette[index].peGreen, palette[index].peBlue);
        } else {
            const uint8_t* e = l.table + l.entrySize * i;
            table[i] = rgbPixel(e[2], e[1], e[0]);
        }
    }
    return table;
}

// Run-length coded rows into stored-order rows of one index a byte.
void expandRle(const uint8_t* src, const Layout& l, std::vector<uint8_t>& indexes,
               std::vector<uint8_t>& present)
{
    // Sizes indexes itself, but present must already have one entry for each row, since put writes
    // to it directly.
    indexes.assign(size_t(l.width) * l.height, 0);
    bool four = l.compression == BI_RLE4;
    int x = 0, y = 0; // y counts stored rows
    // The image size gives the coded length; without it, a bitmap that never ends is cut
    // well past the image's end.
    size_t limit = l.sizeImage ? l.sizeImage : size_t(l.width) * l.height * 2 + 1024;
    size_t i = 0;
    auto put = [&](uint8_t v) {
        // Pixels past the right edge are dropped while x still advances, so an overlong run is
        // clipped and does not spill into the next row.
        if (x < l.width && y < l.height) {
            indexes[size_t(y) * l.width + x] = v;
            present[y] = 1;
        }
        ++x;
    };
    // Codes come in byte pairs. A nonzero first byte repeats the second that many times; a zero
    // first byte makes the second an escape: 0 ends the row, 1 ends the bitmap, 2 moves the
    // position, and 3 or more announces that many literal pixels.
    while (i + 2 <= limit && y < l.height) {
        uint8_t count = src[i], value = src[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 2 > limit)
                break;
            // The move is relative, right by the first byte and on by the second in stored rows.
            // Skipped pixels keep index 0.
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {
            int n = value;
            int used = four ? (n + 1) / 2 : n;
            if (i + size_t(used) > limit)
                break;
            for (int k = 0; k < n; ++k) {
                uint8_t b = four ? src[i + k / 2] : src[i + k];
                put(four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            // Literal data is padded to an even number of bytes, and skipping the pad keeps the
            // next code pair aligned. Five 4-bit pixels use 3 bytes and advance by 4.
            i += size_t(used + (used & 1));
        }
    }
}

// The 256 colours used for 8-bit output: the 6 x 6 x 6 cube, then a ramp of greys.
std::vector<uint32_t> eightBitTable()
{
    std::vector<uint32_t> t;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                t.push_back(rgbPixel(r * 51, g * 51, b * 51));
    // The cube takes 216 entries, which leaves 40 greys from 8 to 242 in steps of 6.
    for (int i = 0; t.size() < 256; ++i) {
        unsigned v = static_cast<unsigned>(8 + i * 6);
        t.push_back(rgbPixel(v, v, v));
    }
    return t;
}

const uint32_t kVgaColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Finds the entry with the smallest squared RGB distance. The lowest index wins a tie, and an
// empty table gives 0. In the 8-bit table, 0x808080 matches grey entry 236 exactly, since 8 + 20 *
// 6 = 128.
unsigned nearest(const std::vector<uint32_t>& table, uint32_t p)
{
    unsigned best = 0;
    long bestD = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        long dr = long((table[i] >> 16) & 0xFF) - long((p >> 16) & 0xFF);
        long dg = long((table[i] >> 8) & 0xFF) - long((p >> 8) & 0xFF);
        long db = long(table[i] & 0xFF) - long(p & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<unsigned>(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace

// On failure width and height are left unchanged.
bool dibSize(const BITMAPINFO* info, int& width, int& height)
{
    Layout l;
    if (!info || !readLayout(info, l))
        return false;
    width = l.width;
    height = l.height;
    return true;
}

// False also covers a null or rejected header, so it does not by itself mean that the rows run
// top-down.
bool dibIsBottomUp(const BITMAPINFO* info)
{
    Layout l;
    return info && readLayout(info, l) && l.bottomUp;
}

namespace {

// Decodes into rows of `stride` pixels, top row first, each pixel with `opaque` set; rows the
// bits do not hold are left as they are. `present` gets 1 for each row written, top first.
void decodeInto(const Layout& l, const void* bits, UINT usage, const std::vector<PALETTEENTRY>& palette,
                UINT startScan, UINT lines, uint32_t* pixels, size_t stride, uint32_t opaque,
                std::vector<uint8_t>& present)
{
    std::vector<uint8_t> stored(size_t(l.height), 0); // per stored row: present
    std::vector<uint32_t> table = colorTable(l, usage, palette);
    const auto* src = static_cast<const uint8_t*>(bits);

    // Maps a stored row to its place from the top. With 10 bottom-up rows, stored row 0 lands on
    // row 9.
    auto storedToTop = [&](int s) { return l.bottomUp ? l.height - 1 - s : s; };
    if (l.compression == BI_RLE8 || l.compression == BI_RLE4) {
        // Pixels the coding skips take the first colour, rows it skips too.
        std::vector<uint8_t> indexes;
        expandRle(src, l, indexes, stored);
        // Every row is written below, skipped ones in colour 0, so all count as present whatever
        // expandRle marked. startScan and lines play no part in run-length coded images.
        std::fill(stored.begin(), stored.end(), 1);
        for (int s = 0; s < l.height; ++s) {
            uint32_t* row = pixels + size_t(storedToTop(s)) * stride;
            for (int x = 0; x < l.width; ++x)
                row[x] = opaque | table[indexes[size_t(s) * l.width + x]];
        }
    } else {
        const int rowBytes = dibStride(l.width, l.bitCount);
        UINT first = std::min<UINT>(startScan, UINT(l.height));
        // The sum is taken in 64 bits because decodeDibInto passes the largest UINT as lines,
        // which would wrap in 32 bits for any nonzero start.
        UINT last = std::min<uint64_t>(uint64_t(first) + lines, uint64_t(l.height));
        for (UINT s = first; s < last; ++s) {
            // The bits begin with row startScan, not with row 0 of the image, so the offset counts
            // from first.
            const uint8_t* in = src + size_t(s - first) * rowBytes;
            uint32_t* row = pixels + size_t(storedToTop(int(s))) * stride;
            stored[s] = 1;
            for (int x = 0; x < l.width; ++x) {
                switch (l.bitCount) {
                case 1:
                    // The leftmost pixel is in the highest bit, and in the 4-bit case below it is
                    // in the high nibble.
                    row[x] = table[(in[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    row[x] = table[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
                    break;
                case 8:
                    row[x] = table[in[x]];
                    break;
                case 16: {
                    uint32_t v = get16(in + 2 * x);
                    row[x] = rgbPixel(field(v, l.masks[0]), field(v, l.masks[1]), field(v, l.masks[2]));
                    break;
                }
                case 24:
                    row[x] = rgbPixel(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                    break;
                case 32:
                    if (l.compression == BI_BITFIELDS) {
                        uint32_t v = get32(in + 4 * x);
                        row[x] = rgbPixel(field(v, l.masks[0]), field(v, l.masks[1]), field(v, l.masks[2]));
                    } else {
                        row[x] = rgbPixel(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
                    }
                    break;
                }
                row[x] |= opaque;
            }
        }
    }
    present.assign(size_t(l.height), 0);
    // The flags were gathered in stored order and are turned here to match the pixel rows.
    for (int s = 0; s < l.height; ++s)
        present[size_t(storedToTop(s))] = stored[size_t(s)];
}

} // namespace

bool decodeDib(const BITMAPINFO* info, const void* bits, UINT usage, const std::vector<PALETTEENTRY>& palette,
               UINT startScan, UINT lines, DibImage& out)
{
    Layout l;
    if (!info || !bits || !readLayout(info, l))
        return false;
    out.width = l.width;
    out.height = l.height;
    // Rows that the bits do not hold stay black, and out.present tells them from rows that are
    // really black. out is untouched when the checks above fail.
    out.pixels.assign(size_t(l.width) * l.height, 0);
    decodeInto(l, bits, usage, palette, startScan, lines, out.pixels.data(), size_t(l.width), 0, out.present);
    return true;
}

bool decodeDibInto(const BITMAPINFO* info, const void* bits, UINT usage,
                   const std::vector<PALETTEENTRY>& palette, uint32_t* pixels, size_t stride, int width,
                   int height, uint32_t opaque, std::vector<uint8_t>& present)
{
    Layout l;
    // The image must match the caller's size exactly, because decodeInto writes rows of the
    // header's width and height straight into pixels.
    if (!info || !bits || !pixels || !readLayout(info, l) || l.width != width || l.height != height)
        return false;
    decodeInto(l, bits, usage, palette, 0, UINT(-1), pixels, stride, opaque, present);
    return true;
}

bool decodeDdbBits(const void* bits, int width, int height, int bitsPerPixel, std::vector<uint32_t>& out)
{
    if (!bits || width <= 0 || height <= 0)
        return false;
    // Rows here are padded to 16 bits, not to the 32 bits of dibStride. Ten 1-bit pixels take 2
    // bytes here and 4 there.
    int stride = static_cast<int>(((int64_t(width) * bitsPerPixel + 15) / 16) * 2);
    const auto* src = static_cast<const uint8_t*>(bits);
    out.assign(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = src + size_t(y) * stride;
        uint32_t* row = out.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            case 1:
                row[x] = ((in[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
                break;
            case 16: {
                uint32_t v = get16(in + 2 * x);
                row[x] = rgbPixel(field(v, 0x7C00), field(v, 0x03E0), field(v, 0x001F));
                break;
            }
            case 24:
                row[x] = rgbPixel(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            case 32:
                row[x] = rgbPixel(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
                break;
            default:
                // An unsupported depth is found only at the first pixel, when out has already been
                // resized and cleared.
                return false;
            }
        }
    }
    return true;
}

int encodeDib(const uint32_t* data, int stride, int width, int height, int bitmapBits, UINT start, UINT lines,
              void* bits, BITMAPINFO* info, UINT usage, const std::vector<PALETTEENTRY>& palette)
{
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A core header is refused, since the code below writes info header fields that it does not
    // have.
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (h.biBitCount == 0) {
        // The caller asks for the bitmap's own description only.
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitmapBits);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(dibStride(width, bitmapBits) * height);
        h.biClrUsed = h.biClrImportant = 0;
        return height;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return 0;
    // The sign the caller put in biHeight chooses the row order and is kept when the real height
    // replaces the value. Zero counts as bottom-up.
    bool bottomUp = h.biHeight >= 0;
    h.biWidth = width;
    h.biHeight = bottomUp ? height : -height;
    h.biPlanes = 1;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits hold 15 bytes of data and take 16.
    int rowBytes = dibStride(width, bpp);
    h.biSizeImage = static_cast<DWORD>(rowBytes * height);
    h.biClrUsed = 0;

    // The colour table the bits refer to.
    std::vector<uint32_t> table;
    if (bpp == 1)
        table = {0x000000, 0xFFFFFF};
    else if (bpp == 4)
        table.assign(std::begin(kVgaColors), std::end(kVgaColors));
    else if (bpp == 8)
        table = eightBitTable();
    auto* p = reinterpret_cast<uint8_t*>(info) + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // The 16-bit masks describe the same 5-5-5 packing that the pixel loop below produces.
        uint32_t masks[3] = {bpp == 16 ? 0x7C00u : 0xFF0000u, bpp == 16 ? 0x03E0u : 0x00FF00u,
                             bpp == 16 ? 0x001Fu : 0x0000FFu};
        for (int i = 0; i < 3; ++i)
            put32(p + 4 * i, masks[i]);
    }
    if (usage == DIB_PAL_COLORS && !table.empty()) {
        // Indexes into the context's palette; the pixels then choose among its colours.
        table.clear();
        for (size_t i = 0; i < palette.size() && i < (1u << bpp); ++i) {
            p[2 * i] = uint8_t(i);
            p[2 * i + 1] = uint8_t(i >> 8);
            table.push_back(rgbPixel(palette[i].peRed, palette[i].peGreen, palette[i].peBlue));
        }
        // An empty palette leaves one black entry to match against, so every pixel matched by
        // nearest gets index 0. No index is written to the caller's table for it.
        if (table.empty())
            table.push_back(0);
    } else {
        for (size_t i = 0; i < table.size(); ++i) {
            p[4 * i] = uint8_t(table[i]);
            p[4 * i + 1] = uint8_t(table[i] >> 8);
            p[4 * i + 2] = uint8_t(table[i] >> 16);
            p[4 * i + 3] = 0;
        }
    }
    // Without a pixel buffer the call still fills in the header and colour table, and reports the
    // full height.
    if (!bits)
        return height;

    UINT first = std::min<UINT>(start, UINT(height));
    UINT last = std::min<uint64_t>(uint64_t(first) + lines, uint64_t(height));
    auto* out = static_cast<uint8_t*>(bits);
    for (UINT s = first; s < last; ++s) {
        // start counts stored rows, so in a bottom-up image of height 100 stored row 10 is read
        // from row 89 of data.
        int y = bottomUp ? height - 1 - int(s) : int(s);
        const uint32_t* row = data + size_t(y) * stride;
        uint8_t* o = out + size_t(s - first) * rowBytes;
        // The 1-bit and 4-bit cases only OR bits in, so the row must start at zero. This also
        // clears the padding.
        std::memset(o, 0, size_t(rowBytes));
        for (int x = 0; x < width; ++x) {
            uint32_t px = row[x] & 0xFFFFFF;
            unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            switch (bpp) {
            case 1: {
                // A monochrome bitmap holds only black and white, so its pixels map directly to 0
                // and 1 without a search, whatever colours the table holds.
                unsigned idx = bitmapBits == 1 ? (px ? 1 : 0) : nearest(table, px);
                if (idx)
                    o[x >> 3] |= uint8_t(0x80 >> (x & 7));
                break;
            }
            case 4:
                o[x >> 1] |= uint8_t(nearest(table, px) << ((x & 1) ? 0 : 4));
                break;
            case 8:
                o[x] = uint8_t(nearest(table, px));
                break;
            case 16: {
                // Each channel keeps its top five bits. A value of 128 is stored as 16 and decodes
                // to 131, so a round trip is not exact.
                uint16_t v = uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                o[2 * x] = uint8_t(v);
                o[2 * x + 1] = uint8_t(v >> 8);
                break;
            }
            case 24:
                o[3 * x] = uint8_t(b);
                o[3 * x + 1] = uint8_t(g);
                o[3 * x + 2] = uint8_t(r);
                break;
            case 32:
                o[4 * x] = uint8_t(b);
                o[4 * x + 1] = uint8_t(g);
                o[4 * x + 2] = uint8_t(r);
                o[4 * x + 3] = 0;
                break;
            }
        }
    }
    // Counts the rows actually written, which is 0 when start lies at or past the height.
    return static_cast<int>(last - first);
}

} // namespace vq::gdi
