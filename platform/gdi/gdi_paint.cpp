// Lines and areas: the pixel loops that raster operations share, and the filling,
// framing, inverting and line functions built on them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/gdi_window_dc.h"
#include "platform/user/user.h"

namespace vq::gdi {

uint32_t applyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x55:
        return ~d & 0xFFFFFF;
    case 0x5A:
        return p ^ d;
    case 0x33:
        return ~s & 0xFFFFFF;
    default:
        break;
    }
    // Bit i of the code is the result for pattern, source and destination bits
    // (i >> 2, (i >> 1) & 1, i & 1).
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

bool ropUsesSource(DWORD rop)
{
    uint8_t c = static_cast<uint8_t>(rop >> 16);
    return ((c >> 2) ^ c) & 0x33;
}

bool ropUsesPattern(DWORD rop)
{
    uint8_t c = static_cast<uint8_t>(rop >> 16);
    return ((c >> 4) ^ c) & 0x0F;
}

namespace {

// Calls f(row pointer, x0, x1, y) for each clipped span of rc.
template <class F> void forEachSpan(Target& t, const RECT& rc, F f)
{
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    Region32 area = t.clip;
    area.intersect(rc);
    if (area.empty())
        return;
    uint8_t* data = cairo_image_surface_get_data(t.surface);
    int stride = cairo_image_surface_get_stride(t.surface);
    for (const RECT& r : area.rects()) {
        for (int y = r.top; y < r.bottom; ++y)
            f(reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), r.left, r.right, y);
        t.touch(r);
    }
}

// The pixels of a one-pixel line, from the start up to, not including, the end, as the
// stepping line algorithm chooses them (ties go towards the end). Pixel n along the major
// axis has its minor offset in closed form, so only the stretch that can meet the clip is
// walked: a line with far ends costs no more than one across the surface.
void thinLine(Target& t, POINT a, POINT b, uint32_t pixel)
{
    const pixman_box32_t* e = pixman_region32_extents(t.clip.get());
    if (t.clip.empty() || (a.x == b.x && a.y == b.y))
        return;
    const int64_t dx = std::abs(int64_t(b.x) - a.x), dy = std::abs(int64_t(b.y) - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t steps = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t start = xMajor ? a.x : a.y, dir = xMajor ? sx : sy;
    const int64_t low = xMajor ? e->x1 : e->y1, high = xMajor ? e->x2 : e->y2; // [low, high)
    // The steps whose major coordinate start + dir * n lies in [low, high).
    int64_t first = dir > 0 ? low - start : start - (high - 1);
    int64_t last = dir > 0 ? high - 1 - start : start - low;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps - 1);
    if (first > last)
        return;
    const int64_t minorStart = xMajor ? a.y : a.x, minorDir = xMajor ? sy : sx;
    if (minor == 0) { // level or upright: one span
        const int64_t from = start + dir * (dir > 0 ? first : last),
                      to = start + dir * (dir > 0 ? last : first);
        const int m = static_cast<int>(minorStart), lo = static_cast<int>(from),
                  hi = static_cast<int>(to + 1);
        fillPixels(t, xMajor ? RECT{lo, m, hi, m + 1} : RECT{m, lo, m + 1, hi}, pixel);
        return;
    }
    const int64_t minorLow = xMajor ? e->y1 : e->x1, minorHigh = xMajor ? e->y2 : e->x2;
    for (int64_t n = first; n <= last; ++n) {
        const auto along = static_cast<int64_t>((static_cast<__int128>(2) * n * minor + steps) / (2 * steps));
        const int64_t m = minorStart + minorDir * along;
        if (m < minorLow || m >= minorHigh)
            continue;
        const int64_t major = start + dir * n;
        const int x = static_cast<int>(xMajor ? major : m), y = static_cast<int>(xMajor ? m : major);
        fillPixels(t, RECT{x, y, x + 1, y + 1}, pixel);
    }
}

} // namespace

void fillVector(Target& t, const Region32& area, uint32_t pixel, cairo_operator_t op)
{
    if (area.empty())
        return;
    cairo_t* cr = beginCairo(t);
    cairo_set_operator(cr, op);
    cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                         (pixel & 0xFF) / 255.0);
    for (const RECT& r : area.rects()) {
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        t.touch(r);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
}

void fillPixels(Target& t, const RECT& rc, uint32_t pixel)
{
    if (t.vector) {
        if (rc.left >= rc.right || rc.top >= rc.bottom)
            return;
        Region32 area = t.clip;
        area.intersect(rc);
        fillVector(t, area, pixel);
        return;
    }
    // The first row filled from a few pixels doubled, each next one of the same span copied
    // from the row before: the C library's copy moves wide words, where a loop stores one
    // pixel at a time unless the compiler vectorises it.
    const uint32_t* filled = nullptr;
    int from = 0, to = 0;
    forEachSpan(t, rc, [&](uint32_t* row, int x0, int x1, int) {
        const size_t n = static_cast<size_t>(x1 - x0);
        if (filled && x0 == from && x1 == to) {
            std::memcpy(row + x0, filled + x0, n * sizeof(uint32_t));
        } else {
            const size_t seed = std::min<size_t>(n, 16);
            std::fill(row + x0, row + x0 + seed, pixel);
            for (size_t done = seed; done < n;) {
                const size_t k = std::min(done, n - done);
                std::memcpy(row + x0 + done, row + x0, k * sizeof(uint32_t));
                done += k;
            }
        }
        filled = row;
        from = x0;
        to = x1;
    });
}

void ropPixels(Target& t, const RECT& rc, uint32_t pattern, uint8_t rop3)
{
    uint32_t p = pattern & 0xFFFFFF;
    if (t.vector) {
        // Nothing to read back: the operations that keep or invert what lies beneath are
        // drawn with Cairo's difference; the rest paint their result over white paper.
        if (rc.left >= rc.right || rc.top >= rc.bottom || rop3 == 0xAA)
            return;
        Region32 area = t.clip;
        area.intersect(rc);
        if (rop3 == 0x55 || rop3 == 0x5A)
            fillVector(t, area, rop3 == 0x55 ? 0xFFFFFF : p, CAIRO_OPERATOR_DIFFERENCE);
        else
            fillVector(t, area, applyRop3(rop3, p, 0, 0xFFFFFF));
        return;
    }
    forEachSpan(t, rc, [p, rop3](uint32_t* row, int x0, int x1, int) {
        for (int x = x0; x < x1; ++x)
            row[x] = 0xFF000000u | applyRop3(rop3, p, 0, row[x] & 0xFFFFFF);
    });
}

cairo_t* beginCairo(Target& t)
{
    cairo_t* cr = cairo_create(t.surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const RECT& r : t.clip.rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    return cr;
}

void setSource(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

COLORREF drawColor(const DC& dc, const Target& t, COLORREF c)
{
    COLORREF plain = dc.resolve(c);
    return t.mono ? monoColor(plain) : plain;
}

bool brushColor(const DC& dc, HBRUSH h, COLORREF& out)
{
    const Brush* b = nullptr;
    if (h) {
        b = find<Brush>(h);
    } else {
        b = dc.s.brush.obj.get();
    }
    if (!b)
        return false;
    if (b->log.lbStyle == BS_NULL)
        return false;
    out = b->log.lbColor;
    return true;
}

Region32 regionToDevice(const DC& dc, const pixman_region32_t* logical)
{
    Region32 out;
    if (dc.identityMapping()) {
        pixman_region32_copy(out.get(), const_cast<pixman_region32_t*>(logical));
        POINT o = dc.toDevice(0, 0);
        out.translate(o.x, o.y);
        return out;
    }
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(logical), &n);
    for (int i = 0; i < n; ++i) {
        Region32 piece(dc.toDevice(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}));
        pixman_region32_union(out.get(), out.get(), piece.get());
    }
    return out;
}

void fillRegionPixels(Target& t, const Region32& deviceRegion, uint32_t pixel, uint8_t rop3)
{
    Region32 r = deviceRegion;
    r.translate(t.origin.x, t.origin.y);
    for (const RECT& rc : r.rects()) {
        if (rop3 == 0xF0)
            fillPixels(t, rc, pixel);
        else
            ropPixels(t, rc, pixel, rop3);
    }
}

} // namespace vq::gdi

using namespace vq::gdi;

namespace {

// A system colour number plus one stands for that colour's brush, as window classes use it.
HBRUSH realBrush(HBRUSH h)
{
    auto v = reinterpret_cast<uintptr_t>(h);
    return v >= 1 && v <= 32 ? GetSysColorBrush(static_cast<int>(v - 1)) : h;
}

// Fills a logical rectangle of the context with a brush through a raster operation.
BOOL paintRect(HDC h, const RECT& logical, HBRUSH brush, bool useSelected, uint8_t rop3)
{
    DC* dc = findDC(h);
    if (!dc || (!useSelected && !find<Brush>(brush)))
        return FALSE;
    COLORREF c = 0;
    bool hasColor = brushColor(*dc, useSelected ? nullptr : brush, c);
    Target t;
    if (!dc->acquire(t))
        return TRUE;
    RECT d = dc->toDevice(logical);
    shiftRect(d, t.origin.x, t.origin.y);
    if (hasColor || rop3 == 0x00 || rop3 == 0xFF || rop3 == 0x55) {
        uint32_t p = toPixel(drawColor(*dc, t, c));
        if (rop3 == 0xF0)
            fillPixels(t, d, p);
        else
            ropPixels(t, d, p, rop3);
    }
    dc->release(t);
    return TRUE;
}

} // namespace

int FillRect(HDC h, const RECT* rect, HBRUSH brush)
{
    brush = realBrush(brush);
    if (!rect)
        return 0;
    // GDI fills from left/top up to, not including, right/bottom; an inverted rectangle
    // fills nothing.
    if (rect->left >= rect->right || rect->top >= rect->bottom)
        return findDC(h) && find<Brush>(brush) ? 1 : 0;
    return paintRect(h, *rect, brush, false, 0xF0);
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush)
{
    brush = realBrush(brush);
    DC* dc = findDC(h);
    COLORREF c = 0;
    if (!dc || !rect || !find<Brush>(brush))
        return 0;
    if (rect->left >= rect->right || rect->top >= rect->bottom || !brushColor(*dc, brush, c))
        return 1;
    Target t;
    if (!dc->acquire(t))
        return 1;
    RECT d = dc->toDevice(*rect);
    shiftRect(d, t.origin.x, t.origin.y);
    int bw = std::max(1, dc->widthToDevice(1)), bh = std::max(1, dc->heightToDevice(1));
    uint32_t p = toPixel(drawColor(*dc, t, c));
    fillPixels(t, RECT{d.left, d.top, d.right, std::min(d.bottom, d.top + bh)}, p);
    fillPixels(t, RECT{d.left, std::max(d.top, d.bottom - bh), d.right, d.bottom}, p);
    fillPixels(t, RECT{d.left, d.top + bh, std::min(d.right, d.left + bw), d.bottom - bh}, p);
    fillPixels(t, RECT{std::max(d.left, d.right - bw), d.top + bh, d.right, d.bottom - bh}, p);
    dc->release(t);
    return 1;
}

BOOL InvertRect(HDC h, const RECT* rect)
{
    if (!rect)
        return FALSE;
    return paintRect(h, *rect, nullptr, true, 0x55);
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop)
{
    if (ropUsesSource(rop))
        return FALSE;
    RECT rc{x, y, x + width, y + height};
    if (width < 0)
        std::swap(rc.left, rc.right);
    if (height < 0)
        std::swap(rc.top, rc.bottom);
    return paintRect(h, rc, nullptr, true, static_cast<uint8_t>(rop >> 16));
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush)
{
    brush = realBrush(brush);
    DC* dc = findDC(h);
    pixman_region32_t* r = VqRegionData(rgn);
    COLORREF c = 0;
    if (!dc || !r || !find<Brush>(brush))
        return FALSE;
    if (!brushColor(*dc, brush, c))
        return TRUE;
    Target t;
    if (!dc->acquire(t))
        return TRUE;
    fillRegionPixels(t, regionToDevice(*dc, r), toPixel(drawColor(*dc, t, c)), 0xF0);
    dc->release(t);
    return TRUE;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int width, int height)
{
    brush = realBrush(brush);
    DC* dc = findDC(h);
    pixman_region32_t* r = VqRegionData(rgn);
    COLORREF c = 0;
    if (!dc || !r || !find<Brush>(brush) || width < 0 || height < 0)
        return FALSE;
    if (!brushColor(*dc, brush, c))
        return TRUE;
    // The frame is the region less its inside: what stays covered when the region is
    // moved by up to width pixels either way across and height pixels up and down.
    Region32 area = regionToDevice(*dc, r);
    int w = dc->widthToDevice(width), hgt = dc->heightToDevice(height);
    Region32 inside = area;
    // A frame as wide as the region leaves no inside: the moves stop once it is gone.
    const pixman_box32_t* e = pixman_region32_extents(area.get());
    w = static_cast<int>(std::min<int64_t>(w, int64_t(e->x2) - e->x1));
    hgt = static_cast<int>(std::min<int64_t>(hgt, int64_t(e->y2) - e->y1));
    for (int i = 1; i <= w && !inside.empty(); ++i)
        for (int sign : {-1, 1}) {
            Region32 moved = area;
            moved.translate(sign * i, 0);
            inside.intersect(moved);
        }
    for (int i = 1; i <= hgt && !inside.empty(); ++i)
        for (int sign : {-1, 1}) {
            Region32 moved = area;
            moved.translate(0, sign * i);
            inside.intersect(moved);
        }
    Region32 frame;
    pixman_region32_subtract(frame.get(), area.get(), inside.get());
    Target t;
    if (!dc->acquire(t))
        return TRUE;
    fillRegionPixels(t, frame, toPixel(drawColor(*dc, t, c)), 0xF0);
    dc->release(t);
    return TRUE;
}

BOOL MoveToEx(HDC h, int x, int y, LPPOINT previous)
{
    return exchangeState(h, &DCState::position, POINT{x, y}, previous);
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT position)
{
    return readState(h, &DCState::position, position);
}

BOOL LineTo(HDC h, int x, int y)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    POINT from = dc->s.position;
    dc->s.position = POINT{x, y};
    const Pen* pen = dc->s.pen.obj.get();
    if (!pen || pen->log.lopnStyle == PS_NULL)
        return TRUE;
    Target t;
    if (!dc->acquire(t))
        return TRUE;
    POINT a = dc->toDevice(from.x, from.y), b = dc->toDevice(x, y);
    a.x += t.origin.x;
    a.y += t.origin.y;
    b.x += t.origin.x;
    b.y += t.origin.y;
    COLORREF color = drawColor(*dc, t, pen->log.lopnColor);
    int width = dc->widthToDevice(pen->log.lopnWidth.x);
    if (width <= 1 && t.vector) {
        // A one-unit stroke along the pixel centres, the end left out as below.
        cairo_t* cr = beginCairo(t);
        setSource(cr, color);
        cairo_set_line_width(cr, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
        if (len > 0) {
            double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
            cairo_move_to(cr, a.x + 0.5 - ux * 0.5, a.y + 0.5 - uy * 0.5);
            cairo_line_to(cr, b.x + 0.5 - ux * 0.5, b.y + 0.5 - uy * 0.5);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        t.touch(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1});
    } else if (width <= 1) {
        thinLine(t, a, b, toPixel(color));
    } else {
        cairo_surface_flush(t.surface);
        cairo_t* cr = beginCairo(t);
        setSource(cr, color);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
        cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
        cairo_stroke(cr);
        cairo_destroy(cr);
        t.touch(RECT{std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width + 1,
                     std::max(a.y, b.y) + width + 1});
    }
    dc->release(t);
    return TRUE;
}
