// Inside the drawing layer: reading and writing the pixels of device-independent bitmaps.
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

namespace vq::gdi {

// An image with rows top to bottom, pixels 0x00RRGGBB.
struct DibImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> present; // per row, 0 where the bits held no row
};

// Width and height (positive) from a core or info header.
bool dibSize(const BITMAPINFO* info, int& width, int& height);
bool dibIsBottomUp(const BITMAPINFO* info);
// Decodes the rows startScan .. startScan + lines - 1 (counted as the image stores them)
// held in bits; palette serves DIB_PAL_COLORS. Knows 1, 4, 8, 16, 24 and 32 bits a pixel,
// bit fields and run-length coding of 4 and 8 bits.
bool decodeDib(const BITMAPINFO* info, const void* bits, UINT usage, const std::vector<PALETTEENTRY>& palette,
               UINT startScan, UINT lines, DibImage& out);
// Decodes every row held in bits straight into pixels of the image's own width and height
// (rows top to bottom, stride in pixels), each with the bits of `opaque` set; rows the bits
// do not hold are left as they are, and present tells which were written (top first).
bool decodeDibInto(const BITMAPINFO* info, const void* bits, UINT usage,
                   const std::vector<PALETTEENTRY>& palette, uint32_t* pixels, size_t stride, int width,
                   int height, uint32_t opaque, std::vector<uint8_t>& present);
// Initial bits of CreateBitmap: top-down rows padded to 16 bits.
bool decodeDdbBits(const void* bits, int width, int height, int bitsPerPixel, std::vector<uint32_t>& out);
// GetDIBits on pixels (0x..RRGGBB, stride in pixels); bitmapBits is the bitmap's own depth.
int encodeDib(const uint32_t* data, int stride, int width, int height, int bitmapBits, UINT start, UINT lines,
              void* bits, BITMAPINFO* info, UINT usage, const std::vector<PALETTEENTRY>& palette);

// Bytes in one stored row.
inline int dibStride(int width, int bitCount)
{
    return static_cast<int>(((int64_t(width) * bitCount + 31) / 32) * 4);
}

} // namespace vq::gdi
