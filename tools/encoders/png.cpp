/*
 * Compresses packed pixel rows into a PNG stream in memory through libpng. encodePngRows has
 * pngWith encode the whole picture once per filter setting, six times in all, and keeps the
 * shortest stream. A failed attempt comes back as an empty vector, so the result is empty only
 * when none succeeds.
 */
#include "tools/encoders/encoders.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <string>

namespace vqenc {

namespace {

std::vector<uint8_t> pngWith(const uint8_t* rows, uint32_t width, uint32_t height, int depth,
                             size_t rowLength, const std::vector<uint32_t>* palette, int filter)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in a later libpng call jumps back here, so this must come before the writing calls;
    // the structures are then freed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_set_IHDR(png, info, width, height, depth, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_color colours[256]{};
        for (size_t n = 0; n < palette->size() && n < 256; ++n)
            colours[n] = png_color{png_byte((*palette)[n] >> 16), png_byte((*palette)[n] >> 8),
                                   png_byte((*palette)[n])};
        // PNG allows from one entry to as many as the depth can index: 20 colours at depth 4 are
        // cut to 16.
        png_set_PLTE(png, info, colours,
                     int(std::min<size_t>(std::max<size_t>(palette->size(), 1), size_t(1) << depth)));
    }
    png_write_info(png, info);
    // rowLength is the caller's stride, padding included: at depth 1, 10 pixels use 2 bytes of a
    // row padded to 4.
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, rows + size_t(y) * rowLength);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

std::vector<uint8_t> encodePngRows(const uint8_t* rows, uint32_t width, uint32_t height, int depth,
                                   size_t rowLength, const std::vector<uint32_t>* palette)
{
    // Each filter alone, then libpng's choice row by row: the shortest stream is kept.
    std::vector<uint8_t> best;
    for (int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                       PNG_ALL_FILTERS}) {
        std::vector<uint8_t> bytes = pngWith(rows, width, height, depth, rowLength, palette, filter);
        // On a tie the earlier filter stays.
        if (!bytes.empty() && (best.empty() || bytes.size() < best.size()))
            best = std::move(bytes);
    }
    return best;
}

} // namespace vqenc
