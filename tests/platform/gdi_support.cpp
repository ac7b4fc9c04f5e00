/*
 * Keeps a bitmap selected in a memory context for drawing and turns it into COLORREF values on
 * demand. pixels() is the one place that reads the bitmap back; at() and savePng() both build on
 * it, so they see what was drawn up to the call. savePng() and readPng() use the same row order
 * and 8-bit RGB samples, so a written picture reads back with equal values.
 */
#include "gdi_support.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace vqtest {

Canvas::Canvas(int width, int height, COLORREF fill, bool mono) : fWidth(width), fHeight(height)
{
    fDC = CreateCompatibleDC(nullptr);
    // One plane in either case; a mono canvas has 1 bit a pixel, so drawing on it can leave only
    // two colours.
    fBitmap = CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
    if (!fDC || !fBitmap)
        throw std::runtime_error("canvas: no memory context");
    fOld = SelectObject(fDC, fBitmap);
    HBRUSH b = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(fDC, &all, b);
    DeleteObject(b);
}

Canvas::~Canvas()
{
    // The first bitmap goes back before the deletes, because GDI does not delete a bitmap that is
    // still selected.
    SelectObject(fDC, fOld);
    DeleteDC(fDC);
    DeleteObject(fBitmap);
}

std::vector<COLORREF> Canvas::pixels() const
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = fWidth;
    info.bmiHeader.biHeight = -fHeight; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Four bytes a pixel means rows need no padding to reach a 4-byte boundary, so the index below
    // is simply 4 * i.
    std::vector<uint8_t> bits(size_t(fWidth) * fHeight * 4);
    // GetDIBits wants the bitmap out of its context.
    SelectObject(fDC, fOld);
    int lines = GetDIBits(fDC, fBitmap, 0, static_cast<UINT>(fHeight), bits.data(), &info, DIB_RGB_COLORS);
    SelectObject(fDC, fBitmap);
    if (lines != fHeight)
        throw std::runtime_error("canvas: GetDIBits failed");
    std::vector<COLORREF> out(size_t(fWidth) * fHeight);
    // The bytes come as blue, green, red, unused: pixel 1 takes red from byte 6, green from 5 and
    // blue from 4.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = RGB(bits[4 * i + 2], bits[4 * i + 1], bits[4 * i]);
    return out;
}

COLORREF Canvas::at(int x, int y) const
{
    // Each call reads the whole bitmap, so loops over many pixels should take pixels() once. x and
    // y must lie inside the canvas.
    return pixels()[size_t(y) * fWidth + x];
}

void Canvas::savePng(const std::string& path) const
{
    // Read before the file is opened, so a failed read creates no file.
    std::vector<COLORREF> px = pixels();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("canvas: cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, which then frees its structs and closes the
    // file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("canvas: libpng failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fWidth), static_cast<png_uint_32>(fHeight), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(fWidth) * 3);
    for (int y = 0; y < fHeight; ++y) {
        for (int x = 0; x < fWidth; ++x) {
            COLORREF c = px[size_t(y) * fWidth + x];
            row[3 * x] = GetRValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetBValue(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

bool readPng(const std::string& path, int& width, int& height, std::vector<COLORREF>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Chosen between the two read steps: libpng converts to it, and PNG_IMAGE_SIZE below depends
    // on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The outputs are set only after a full read, so a failure leaves the caller's values as they
    // were.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = RGB(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
    return true;
}

} // namespace vqtest
