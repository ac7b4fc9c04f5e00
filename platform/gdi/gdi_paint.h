// Inside the drawing layer: raster operations and the helpers the painting code shares.
#pragma once

#include "platform/gdi/gdi_dc.h"

namespace vq::gdi {

// The three-operand raster operation of code (bits 16..23 of a raster-operation value)
// on 24-bit colours.
uint32_t applyRop3(uint8_t code, uint32_t pattern, uint32_t source, uint32_t dest);
bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);

void setSource(cairo_t* cr, COLORREF c);
// A colour as the target shows it: palette forms resolved, monochrome targets black or white.
COLORREF drawColor(const DC& dc, const Target& t, COLORREF c);
// The colour of a brush (null: the selected one); false for a hollow brush or a bad handle.
bool brushColor(const DC& dc, HBRUSH h, COLORREF& out);
Region32 regionToDevice(const DC& dc, const pixman_region32_t* logical);
// Fills a region given in device coordinates.
void fillRegionPixels(Target& t, const Region32& deviceRegion, uint32_t pixel, uint8_t rop3);

} // namespace vq::gdi
