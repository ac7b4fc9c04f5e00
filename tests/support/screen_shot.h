// A screenshot read back from a PNG file, its pixels as 0xRRGGBB, for the tests that drive
// the reader on a real X display and compare what it showed.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace vqtest {

class Shot
{
public:
    explicit Shot(const std::string& png) : fSurface(cairo_image_surface_create_from_png(png.c_str())) {}
    ~Shot() { cairo_surface_destroy(fSurface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool ok() const { return cairo_surface_status(fSurface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(fSurface); }
    int height() const { return cairo_image_surface_get_height(fSurface); }
    uint32_t at(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
        return *reinterpret_cast<const uint32_t*>(row + x * 4) & 0xFFFFFF;
    }
    // Pixels that differ from the other shot inside [left, right) x [top, bottom).
    int differing(const Shot& other, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y) != other.at(x, y);
        return n;
    }

private:
    cairo_surface_t* fSurface;
};

} // namespace vqtest
