// Contexts on the screen and on windows: GetDC, GetWindowDC, ReleaseDC.
#include "platform/gdi/gdi_window_dc.h"
#include "platform/display/surface.h"
#include "platform/gdi/gdi_dc.h"

using namespace vq::gdi;

HDC VqCreateWindowDC(HWND hwnd, bool clientArea)
{
    // Used only to ask whether hwnd has a target; the context keeps the functions themselves, so
    // it can ask again later instead of holding this answer.
    VqWindowTarget probe{};
    if (!hwnd || !VqGetWindowTarget(hwnd, clientArea, &probe))
        return nullptr;
    auto dc = std::make_shared<DC>(DC::Type::Window);
    dc->hwnd = hwnd;
    dc->clientArea = clientArea;
    dc->windowTarget = VqGetWindowTarget;
    dc->windowDamaged = VqWindowSurfaceDamaged;
    // Siblings stacked above and clipped children are never drawn over, as on Windows.
    dc->windowVisible = VqGetWindowVisibleRegion;
    // VqLimitWindowDC clears this mark, also when it is called with a null region to lift the
    // limit.
    dc->visiblePending = true;
    return registerDC(std::move(dc));
}

bool VqLimitWindowDC(HDC h, HRGN region)
{
    DC* dc = findDC(h);
    if (!dc)
        return false;
    dc->visiblePending = false;
    if (!region) {
        dc->hasVisible = false;
        dc->visible = Region32();
        return true;
    }
    pixman_region32_t* r = VqRegionData(region);
    if (!r)
        return false;
    // Copied, so the caller may change or delete its region afterwards without moving the limit.
    pixman_region32_copy(dc->visible.get(), r);
    dc->hasVisible = true;
    return true;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return createScreenDC();
    return VqCreateWindowDC(hwnd, true);
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd)
        return GetDC(nullptr);
    return VqCreateWindowDC(hwnd, false);
}

int ReleaseDC(HWND, HDC h)
{
    DC* dc = findDC(h);
    // A memory context is left alone and answered with 0, like an unknown handle; the window
    // argument plays no part.
    if (!dc || dc->type == DC::Type::Memory)
        return 0;
    removeObject(h);
    return 1;
}
