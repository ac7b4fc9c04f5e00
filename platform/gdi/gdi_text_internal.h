// Inside the drawing layer: a font resolved to a face file at one pixel size.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/gdi/gdi_dc.h"

namespace vq::gdi {

struct FontInstance
{
    ~FontInstance();
    cairo_font_face_t* face = nullptr;
    double em = 0; // pixels
    std::string shownFace;
    int height = 0, ascent = 0, descent = 0;
    int internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false, fixedPitch = false;
    BYTE family = FF_SWISS;
    int underlinePosition = 1; // below the baseline
    int strikePosition = 0;    // above the baseline
    int lineThickness = 1;
    unsigned glyphs[256] = {};
    int advances[256] = {}; // whole pixels, by Windows-1252 byte

    int width(const unsigned char* text, int count) const;
};

// deviceHeight: the font's height in device pixels, with the sign convention of lfHeight.
std::shared_ptr<FontInstance> instanceFor(const LOGFONTA& lf, int deviceHeight);
// The selected font of a context, at the context's scale.
FontInstance* currentFont(DC& dc);

} // namespace vq::gdi
