// Drawing: device contexts, pens, brushes, regions, lines and areas, colours and palettes.
// Text and fonts are in gdi_text.h, bitmaps and device-independent bitmaps in gdi_bitmap.h.
#pragma once

#include "platform/win32/windef.h"

// ---- Objects --------------------------------------------------------------------------

BOOL DeleteObject(HGDIOBJ obj);

// ---- Regions --------------------------------------------------------------------------

// What region operations answer: the shape of the result, or ERROR.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// CombineRgn modes.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT box);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
