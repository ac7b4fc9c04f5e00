// Regions over pixman: a region handle owns one pixman_region32_t.
#include <pixman.h>

#include <algorithm>

#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_window_dc.h"

namespace vq::gdi {
namespace {

// Keeps pixel areas as pixman regions and answers the GDI region calls on them. A handle made by
// CreateRectRgn names a Region object, and the other handle calls reach its pixman data through
// VqRegionData, where null means a bad handle. Region32 wraps the same pixman type for code that
// needs no handle. Both build their rectangles with setRect, and regionType turns the number of
// boxes into the GDI answer. Boxes are half-open: the right and bottom edges lie outside the area.
struct Region : Object
{
    static constexpr Kind kKind = Kind::Region;
    Region() : Object(kKind) { pixman_region32_init(&data); }
    ~Region() override { pixman_region32_fini(&data); }
    pixman_region32_t data;
};

// A rectangle in either corner order, as Windows accepts it, reset to empty when it has
// no area.
void setRect(pixman_region32_t* r, int left, int top, int right, int bottom)
{
    // Corners (10, 20, 5, 8) become (5, 8, 10, 20), a box 5 wide and 12 high.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The old box list is released before the region is set up again, so r must already be
    // initialised when it comes in.
    pixman_region32_fini(r);
    if (left == right || top == bottom)
        pixman_region32_init(r);
    else
        pixman_region32_init_rect(r, left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top));
}

} // namespace

int regionType(const pixman_region32_t* r)
{
    // The cast only satisfies pixman's signature; counting the boxes changes nothing.
    int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(r));
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Region32::Region32(const RECT& rc)
{
    // setRect releases what the region held, so it needs an initialised one even here.
    pixman_region32_init(&r);
    setRect(&r, rc.left, rc.top, rc.right, rc.bottom);
}

void Region32::intersect(const RECT& rc)
{
    // A reversed rectangle counts as empty here and clears the region, whereas the constructor
    // swaps its corners.
    if (rc.left >= rc.right || rc.top >= rc.bottom) {
        pixman_region32_fini(&r);
        pixman_region32_init(&r);
        return;
    }
    // Far edges are held to a range no surface reaches, so that the width cannot wrap.
    constexpr int kFar = 1 << 30;
    const int left = std::clamp(rc.left, -kFar, kFar), right = std::clamp(rc.right, -kFar, kFar);
    const int top = std::clamp(rc.top, -kFar, kFar), bottom = std::clamp(rc.bottom, -kFar, kFar);
    pixman_region32_intersect_rect(&r, &r, left, top, static_cast<unsigned>(right - left),
                                   static_cast<unsigned>(bottom - top));
}

Region32::Rects Region32::rects() const
{
    int n = 0;
    // The boxes belong to the region's own storage, so this pointer holds only until the region is
    // next changed or destroyed.
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r), &n);
    return Rects(boxes, n);
}

std::vector<RECT> Region32::Rects::list() const
{
    std::vector<RECT> out;
    out.reserve(static_cast<size_t>(fCount));
    for (const RECT& r : *this)
        out.push_back(r);
    return out;
}

} // namespace vq::gdi

using namespace vq::gdi;

// The pointer is borrowed from the Region behind the handle; the caller must not finalise or free
// it.
pixman_region32_t* VqRegionData(HRGN rgn)
{
    Region* r = find<Region>(rgn);
    return r ? &r->data : nullptr;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto r = std::make_shared<Region>();
    setRect(&r->data, left, top, right, bottom);
    return static_cast<HRGN>(addObject(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Replaces the area in place, so the handle stays the same and whatever the region held before is
// dropped.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    pixman_region32_t* r = VqRegionData(rgn);
    if (!r)
        return FALSE;
    setRect(r, left, top, right, bottom);
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    pixman_region32_t* d = VqRegionData(dest);
    pixman_region32_t* a = VqRegionData(src1);
    // RGN_COPY reads only src1; standing a in for b lets the null check below pass whatever src2
    // is.
    pixman_region32_t* b = mode == RGN_COPY ? a : VqRegionData(src2);
    if (!d || !a || !b)
        return ERROR;
    switch (mode) {
    case RGN_AND:
        // Pixman lets the result be one of its operands, so this case and the next two need no
        // temporaries when dest is also a source.
        pixman_region32_intersect(d, a, b);
        break;
    case RGN_OR:
        pixman_region32_union(d, a, b);
        break;
    case RGN_DIFF:
        pixman_region32_subtract(d, a, b);
        break;
    case RGN_COPY:
        pixman_region32_copy(d, a);
        break;
    case RGN_XOR: {
        // (a - b) + (b - a); worked in temporaries since dest may be either source.
        pixman_region32_t ab, ba;
        pixman_region32_init(&ab);
        pixman_region32_init(&ba);
        pixman_region32_subtract(&ab, a, b);
        pixman_region32_subtract(&ba, b, a);
        pixman_region32_union(d, &ab, &ba);
        pixman_region32_fini(&ab);
        pixman_region32_fini(&ba);
        break;
    }
    default:
        return ERROR;
    }
    return regionType(d);
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    pixman_region32_t* r = VqRegionData(rgn);
    if (!r)
        return ERROR;
    pixman_region32_translate(r, dx, dy);
    return regionType(r);
}

int GetRgnBox(HRGN rgn, LPRECT box)
{
    pixman_region32_t* r = VqRegionData(rgn);
    if (!r || !box)
        return ERROR;
    int type = regionType(r);
    // An empty region may still carry old extents, so its box is written as zeros and not read
    // from pixman.
    if (type == NULLREGION) {
        *box = RECT{0, 0, 0, 0};
    } else {
        const pixman_box32_t* e = pixman_region32_extents(r);
        *box = RECT{e->x1, e->y1, e->x2, e->y2};
    }
    return type;
}

BOOL PtInRegion(HRGN rgn, int x, int y)
{
    pixman_region32_t* r = VqRegionData(rgn);
    // With a region of (0, 0, 10, 10), the point (9, 9) is inside and (10, 10) is not.
    return r && pixman_region32_contains_point(r, x, y, nullptr) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect)
{
    pixman_region32_t* r = VqRegionData(rgn);
    if (!r || !rect)
        return FALSE;
    // The corners are put in order first, since pixman expects x1 < x2 and y1 < y2.
    pixman_box32_t b{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                     std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    if (b.x1 == b.x2 || b.y1 == b.y2)
        return FALSE;
    // A partial overlap is enough: only PIXMAN_REGION_OUT, no shared pixel at all, answers FALSE.
    return pixman_region32_contains_rectangle(r, &b) != PIXMAN_REGION_OUT ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    pixman_region32_t* ra = VqRegionData(a);
    pixman_region32_t* rb = VqRegionData(b);
    if (!ra || !rb)
        return ERROR;
    // Empty regions keep whatever extents the last operation left; they are all equal.
    if (regionType(ra) == NULLREGION && regionType(rb) == NULLREGION)
        return TRUE;
    // Pixman keeps its boxes in one canonical banded order, so the same area compares equal
    // however it was put together.
    return pixman_region32_equal(ra, rb) ? TRUE : FALSE;
}
