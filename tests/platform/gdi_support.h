// A memory bitmap to draw on in tests, with its pixels read back through GetDIBits.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace vqtest {

class Canvas
{
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), bool mono = false);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return fDC; }
    HBITMAP bitmap() const { return fBitmap; }
    int width() const { return fWidth; }
    int height() const { return fHeight; }
    // The colour of a pixel, as COLORREF.
    COLORREF at(int x, int y) const;
    // All pixels, rows top to bottom.
    std::vector<COLORREF> pixels() const;
    // Writes the pixels as a PNG file (through libpng).
    void savePng(const std::string& path) const;

private:
    int fWidth;
    int fHeight;
    HDC fDC;
    HBITMAP fBitmap;
    HGDIOBJ fOld;
};

// Reads a PNG file with libpng into COLORREF pixels; false when it cannot be read.
bool readPng(const std::string& path, int& width, int& height, std::vector<COLORREF>& pixels);

} // namespace vqtest
