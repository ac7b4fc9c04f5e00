// Pictures for bitmap, icon and cursor resources: PNG and BMP files, and pixel grids
// written in the script itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"

namespace vqrc {

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;    // rows top to bottom, 0xAARRGGBB, not premultiplied
    std::vector<uint32_t> palette; // a grid's colours in the order written (0xAARRGGBB)
    std::vector<uint8_t> indexes;  // a grid's pixels as palette indexes
};

Image loadPng(const std::string& path, const std::string& where);
// A grid: "colours { "c" R G B | "c" transparent ... } rows { "...." ... }", the opening
// brace already read; stops at (and consumes) the closing brace of the grid's statement
// after the parts it knows. Other words are handed to extra, which answers whether it took them.
template <class Extra> Image parseGrid(Lexer& lx, bool allowTransparent, Extra extra);
Image parseGridParts(Lexer& lx, bool allowTransparent, bool (*extra)(Lexer&, const std::string&, void*),
                     void* ctx);

// A packed device-independent bitmap of 1, 8 or 24 bits a pixel; indexed depths need a
// grid whose colours fit.
std::vector<uint8_t> packedDib(const Image& img, int bits, const std::string& where);
// A BMP file less its 14-byte file header, checked to hold together.
std::vector<uint8_t> packedDibFromBmp(const std::vector<uint8_t>& file, const std::string& where);
// The image resource of an icon or cursor, and the directory naming it (the standard
// forms, platform/kernel/resforms.h).
std::vector<uint8_t> iconImage(const Image& img, bool cursor, int hotX, int hotY);
std::vector<uint8_t> iconDirectory(const Image& img, bool cursor, uint16_t imageNumber, uint32_t imageSize);

template <class Extra> Image parseGrid(Lexer& lx, bool allowTransparent, Extra extra)
{
    return parseGridParts(
        lx, allowTransparent,
        [](Lexer& l, const std::string& w, void* c) { return (*static_cast<Extra*>(c))(l, w); }, &extra);
}

} // namespace vqrc
