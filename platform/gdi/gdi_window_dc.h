// What the window layer needs of the drawing layer beyond the public functions.
#pragma once

#include "platform/win32/windef.h"

typedef struct pixman_region32 pixman_region32_t;

// The pixman region behind a region handle; null for anything that is not a live region.
pixman_region32_t* VqRegionData(HRGN rgn);

// A device context on a window (client area or whole window), clipped to what is visible.
// GetDC, GetWindowDC and BeginPaint use it; ReleaseDC/EndPaint give it back.
HDC VqCreateWindowDC(HWND hwnd, bool clientArea);

// Limits a window context to a region in its device coordinates, as BeginPaint does with
// the update region. The limit is not a clip region: GetClipRgn does not report it and
// SelectClipRgn works inside it. A null region lifts the limit.
bool VqLimitWindowDC(HDC dc, HRGN region);
