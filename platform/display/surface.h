// Where a window's pixels live, for the drawing layer. The window layer implements this;
// device contexts draw through it.
#pragma once

#include "platform/win32/windef.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct pixman_region32 pixman_region32_t;

struct VqWindowTarget
{
    cairo_surface_t* surface; // the top-level window's backing surface (not owned)
    POINT origin;             // where the window's (or its client area's) (0,0) lies in the surface
    RECT visible;             // the part of the window that may be drawn, in the same coordinates as origin
                              // (client or whole-window, as asked), already cut by parents and siblings
};

// Fills the target for a live window; clientArea chooses the client area or the whole
// window (non-client included). False for a stale handle.
bool VqGetWindowTarget(HWND hwnd, bool clientArea, VqWindowTarget* out);

// Called by the drawing layer after it drew into a window, so that a real display can
// show the change; the headless display may ignore it.
void VqWindowSurfaceDamaged(HWND hwnd, const RECT& rectInSurface);

// What of the window may be drawn, as a region in the same coordinates as the target's
// `visible`: that rectangle less the siblings stacked above the window (with
// WS_CLIPSIBLINGS) and, for the client area of a WS_CLIPCHILDREN window, its children.
// Window contexts intersect it with their clip. False for a stale handle.
bool VqGetWindowVisibleRegion(HWND hwnd, bool clientArea, pixman_region32_t* out);
