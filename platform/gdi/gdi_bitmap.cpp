// Bitmaps: device bitmaps, device-independent bitmaps, block transfers with raster
// operations, stretching and scrolling.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/gdi_window_dc.h"

namespace vq::gdi {
namespace {

// Larger bitmaps than this are refused rather than left to fail an allocation.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

bool validSize(int w, int h)
{
    return w > 0 && h > 0 && int64_t(w) * h <= kMaxPixels;
}

// Pixels a block transfer reads: a surface (or a copy of part of one) with the colour
// rules of its kind.
struct Source
{
    const uint32_t* data = nullptr;
    int stride = 0; // in pixels
    int width = 0;
    int height = 0;
    bool mono = false;
    uint32_t background = 0xFFFFFF; // the source's background colour, for colour-to-monochrome
    std::vector<uint32_t> copy;     // owned pixels when the source had to be copied
    std::vector<uint8_t> present;   // per row: 0 where a device-independent bitmap gave no row
    bool rowPresent(int y) const { return present.empty() || present[static_cast<size_t>(y)]; }
};

bool surfaceSource(cairo_surface_t* surface, bool mono, Source& src)
{
    if (!surface)
        return false;
    cairo_surface_flush(surface);
    src.data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    src.stride = cairo_image_surface_get_stride(surface) / 4;
    src.width = cairo_image_surface_get_width(surface);
    src.height = cairo_image_surface_get_height(surface);
    src.mono = mono;
    return src.data != nullptr;
}

// Moves the pixels that land in the rectangles (banded, as a region gives them) by (dx, dy)
// within one surface, in place: rows are taken in the order that reads each source row
// before it is written over, and pieces of one row against the direction of a move along
// it. A copy aside cost more than the move itself for a list scrolled by a row.
void moveWithin(uint32_t* data, int stride, int width, int height, const std::vector<RECT>& rects, int dx,
                int dy)
{
    if (!data)
        return;
    auto piece = [&](const RECT& r, int y) {
        const int x0 = std::max({int(r.left), dx, 0}), x1 = std::min({int(r.right), width + dx, width});
        if (x0 < x1)
            std::memmove(data + ptrdiff_t(y) * stride + x0, data + ptrdiff_t(y - dy) * stride + (x0 - dx),
                         size_t(x1 - x0) * 4);
    };
    // The bands: the runs of rectangles that share a row span, left to right.
    std::vector<std::pair<size_t, size_t>> bands;
    for (size_t b = 0, e = 0; b < rects.size(); b = e) {
        while (e < rects.size() && rects[e].top == rects[b].top)
            ++e;
        bands.emplace_back(b, e);
    }
    const bool down = dy > 0, rightward = dy == 0 && dx > 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const auto [first, last] = bands[down ? bands.size() - 1 - i : i];
        const RECT& band = rects[first];
        const int top = std::max({int(band.top), dy, 0});
        const int bottom = std::min({int(band.bottom), height + dy, height});
        for (int row = 0; row < bottom - top; ++row) {
            const int y = down ? bottom - 1 - row : top + row;
            for (size_t k = 0; k < last - first; ++k)
                piece(rects[rightward ? last - 1 - k : first + k], y);
        }
    }
}

// A private copy, for transfers within one surface.
void detach(Source& src)
{
    src.copy.resize(size_t(src.width) * src.height);
    for (int y = 0; y < src.height; ++y)
        std::memcpy(src.copy.data() + size_t(y) * src.width, src.data + size_t(y) * src.stride,
                    size_t(src.width) * 4);
    src.data = src.copy.data();
    src.stride = src.width;
}

struct Transfer
{
    // A transfer without a source (a fill) leaves its source empty, never unset.
    RECT dest{};   // device coordinates before the target's origin; normalised
    RECT source{}; // source pixels; normalised
    bool mirrorX = false;
    bool mirrorY = false;
};

// Maps destination pixel (i of n) onto source pixel (of m), by pixel centres.
inline int mapIndex(int i, int n, int m, bool mirror)
{
    int k = static_cast<int>((int64_t(2 * i + 1) * m) / (2 * int64_t(n)));
    return mirror ? m - 1 - k : k;
}

// The transfer itself: every destination pixel the clip allows, its source pixel mapped
// by size, converted between monochrome and colour, combined by the raster operation.
void transfer(DC& dc, Target& t, const Transfer& tr, const Source* src, DWORD rop)
{
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    bool usesSource = ropUsesSource(rop) && src;
    uint32_t pattern = 0;
    if (ropUsesPattern(rop)) {
        COLORREF c = 0;
        if (!brushColor(dc, nullptr, c))
            return; // a hollow brush paints no pattern
        pattern = toPixel(drawColor(dc, t, c)) & 0xFFFFFF;
    }
    uint32_t fore = toPixel(dc.resolve(dc.s.textColor)) & 0xFFFFFF;
    uint32_t back = toPixel(dc.resolve(dc.s.bkColor)) & 0xFFFFFF;

    RECT d = tr.dest;
    shiftRect(d, t.origin.x, t.origin.y);
    int dw = tr.dest.right - tr.dest.left, dh = tr.dest.bottom - tr.dest.top;
    int sw = tr.source.right - tr.source.left, sh = tr.source.bottom - tr.source.top;
    if (dw <= 0 || dh <= 0 || (usesSource && (sw <= 0 || sh <= 0)))
        return;

    Region32 area = t.clip;
    area.intersect(d);
    if (t.vector) {
        // A vector device has no pixels to combine with: the transfer is made on white
        // paper in a scratch image, which is then placed on the page.
        if (area.empty())
            return;
        const pixman_box32_t* e = pixman_region32_extents(area.get());
        int w = e->x2 - e->x1, h = e->y2 - e->y1;
        if (!validSize(w, h))
            return;
        Target scratch;
        scratch.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        scratch.origin = POINT{t.origin.x - e->x1, t.origin.y - e->y1};
        scratch.clip = area;
        scratch.clip.translate(-e->x1, -e->y1);
        scratch.mono = t.mono;
        cairo_t* paper = cairo_create(scratch.surface);
        cairo_set_source_rgb(paper, 1, 1, 1);
        cairo_paint(paper);
        cairo_destroy(paper);
        cairo_surface_flush(scratch.surface);
        transfer(dc, scratch, tr, src, rop);
        cairo_surface_mark_dirty(scratch.surface);
        cairo_t* cr = beginCairo(t);
        cairo_set_source_surface(cr, scratch.surface, e->x1, e->y1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(scratch.surface);
        t.touch(RECT{e->x1, e->y1, e->x2, e->y2});
        return;
    }
    uint8_t* data = cairo_image_surface_get_data(t.surface);
    int stride = cairo_image_surface_get_stride(t.surface);
    // A source of the destination's size, not mirrored, maps pixel to pixel: no division
    // for each of them.
    const bool stretchX = dw != sw || tr.mirrorX, stretchY = dh != sh || tr.mirrorY;
    // A plain copy pixel for pixel between buffers of one kind (a window's buffer shown)
    // has nothing to combine or convert: each row is copied in one tight loop.
    const bool plainCopy = code == 0xCC && usesSource && !stretchX && src->mono == t.mono;
    for (const RECT& r : area.rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
            int sy = 0;
            const uint32_t* srow = nullptr;
            if (usesSource) {
                sy = tr.source.top + (stretchY ? mapIndex(y - d.top, dh, sh, tr.mirrorY) : y - d.top);
                if (sy < 0 || sy >= src->height || !src->rowPresent(sy))
                    continue;
                srow = src->data + ptrdiff_t(sy) * src->stride;
            }
            if (plainCopy) {
                // The columns whose source lies inside the source's width, as below.
                const int shift = tr.source.left - d.left;
                const int x0 = std::max<int>(r.left, -shift), x1 = std::min<int>(r.right, src->width - shift);
                for (int x = x0; x < x1; ++x)
                    row[x] = 0xFF000000u | (srow[x + shift] & 0xFFFFFF);
                continue;
            }
            for (int x = r.left; x < r.right; ++x) {
                uint32_t s = 0;
                if (usesSource) {
                    int sx =
                        tr.source.left + (stretchX ? mapIndex(x - d.left, dw, sw, tr.mirrorX) : x - d.left);
                    if (sx < 0 || sx >= src->width)
                        continue;
                    s = srow[sx] & 0xFFFFFF;
                    if (src->mono && !t.mono)
                        s = s ? back : fore; // set bits take the background colour
                    else if (!src->mono && t.mono)
                        s = s == src->background ? 0xFFFFFF : 0;
                }
                row[x] = 0xFF000000u | applyRop3(code, pattern, s, row[x] & 0xFFFFFF);
            }
        }
        t.touch(r);
    }
}

Transfer makeTransfer(const RECT& dest, int sx, int sy, int sw, int shgt, bool flipX, bool flipY)
{
    Transfer tr;
    tr.dest = dest;
    tr.source =
        RECT{std::min(sx, sx + sw), std::min(sy, sy + shgt), std::max(sx, sx + sw), std::max(sy, sy + shgt)};
    tr.mirrorX = flipX != (sw < 0);
    tr.mirrorY = flipY != (shgt < 0);
    return tr;
}

// The destination of a transfer in device coordinates, normalised, with whether it was
// given right to left or bottom to top.
RECT destRect(const DC& dc, int x, int y, int w, int h, bool& flipX, bool& flipY)
{
    POINT a = dc.toDevice(x, y), b = dc.toDevice(x + w, y + h);
    flipX = b.x < a.x;
    flipY = b.y < a.y;
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

BOOL blitFromDC(HDC dest, int x, int y, int w, int h, HDC srcDC, int sx, int sy, int sw, int sh, DWORD rop)
{
    DC* dc = findDC(dest);
    if (!dc)
        return FALSE;
    DC* sdc = nullptr;
    if (ropUsesSource(rop)) {
        sdc = findDC(srcDC);
        if (!sdc)
            return FALSE;
    }
    Target t;
    if (!dc->acquire(t))
        return TRUE;
    bool flipX = false, flipY = false;
    RECT d = destRect(*dc, x, y, w, h, flipX, flipY);
    Source src;
    Source* sp = nullptr;
    Transfer tr;
    if (sdc) {
        Target st;
        if (!sdc->acquire(st)) {
            dc->release(t);
            return TRUE;
        }
        if (st.vector) { // recorded drawing has no pixels to read
            sdc->release(st);
            dc->release(t);
            return FALSE;
        }
        surfaceSource(st.surface, st.mono, src);
        src.background = toPixel(sdc->resolve(sdc->s.bkColor)) & 0xFFFFFF;
        POINT so = sdc->toDevice(sx, sy);
        int dsw = sdc->widthToDevice(sw), dsh = sdc->heightToDevice(sh);
        so.x += st.origin.x;
        so.y += st.origin.y;
        if (st.surface == t.surface)
            detach(src);
        sdc->release(st);
        tr = makeTransfer(d, so.x, so.y, sw < 0 ? -dsw : dsw, sh < 0 ? -dsh : dsh, flipX, flipY);
        sp = &src;
    } else {
        tr.dest = d;
    }
    transfer(*dc, t, tr, sp, rop);
    dc->release(t);
    return TRUE;
}

// Pixels of a device-independent bitmap as a transfer source: top-down, colour.
bool dibSource(const DC* dc, const BITMAPINFO* info, const void* bits, UINT usage, UINT startScan, UINT lines,
               Source& src)
{
    DibImage img;
    std::vector<PALETTEENTRY> palette;
    if (dc && dc->s.palette.obj)
        palette = dc->s.palette.obj->entries;
    if (!decodeDib(info, bits, usage, palette, startScan, lines, img))
        return false;
    src.copy = std::move(img.pixels);
    src.present = std::move(img.present);
    src.data = src.copy.data();
    src.stride = img.width;
    src.width = img.width;
    src.height = img.height;
    src.mono = false;
    return true;
}

// The top of a source rectangle of a device-independent bitmap, from the corner the
// caller gave: bottom-up images count their rows from the bottom.
int dibTop(const BITMAPINFO* info, int srcY, int srcH, int height)
{
    return dibIsBottomUp(info) ? height - (srcY + srcH) : srcY;
}

std::shared_ptr<Bitmap> newBitmap(int w, int h, int bits)
{
    auto bm = std::make_shared<Bitmap>(w, h, bits);
    return bm->surface ? bm : nullptr;
}

// Copies a whole source into a bitmap, making colours black or white for a monochrome one.
void fillBitmap(Bitmap& bm, const Source& src)
{
    cairo_surface_flush(bm.surface);
    uint8_t* data = cairo_image_surface_get_data(bm.surface);
    int stride = cairo_image_surface_get_stride(bm.surface);
    for (int y = 0; y < bm.height && y < src.height; ++y) {
        if (!src.rowPresent(y))
            continue;
        auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        const uint32_t* srow = src.data + ptrdiff_t(y) * src.stride;
        for (int x = 0; x < bm.width && x < src.width; ++x) {
            uint32_t p = srow[x] & 0xFFFFFF;
            if (bm.mono)
                p = toPixel(monoColor(fromPixel(p)));
            row[x] = 0xFF000000u | p;
        }
    }
    cairo_surface_mark_dirty(bm.surface);
}

bool bitmapIsMonoFor(HDC h)
{
    if (!h)
        return true;
    DC* dc = findDC(h);
    return dc && dc->mono();
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width == 0 || height == 0)
        return defaultBitmapHandle();
    if (!validSize(width, height) || planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return nullptr;
    auto bm = newBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (!bm)
        return nullptr;
    if (bits) {
        if (bitsPerPixel != 1 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
            return nullptr;
        Source src;
        if (!decodeDdbBits(bits, width, height, static_cast<int>(bitsPerPixel), src.copy))
            return nullptr;
        src.data = src.copy.data();
        src.stride = src.width = width;
        src.height = height;
        fillBitmap(*bm, src);
    }
    return static_cast<HBITMAP>(addObject(std::move(bm)));
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height)
{
    DC* dc = findDC(h);
    if (!dc)
        return nullptr;
    if (width == 0 || height == 0)
        return defaultBitmapHandle();
    if (!validSize(width, height))
        return nullptr;
    auto bm = newBitmap(width, height, dc->mono() ? 1 : kScreenBits);
    return bm ? static_cast<HBITMAP>(addObject(std::move(bm))) : nullptr;
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (!header || (h && !findDC(h)))
        return nullptr;
    int width = 0, height = 0;
    if (!dibSize(reinterpret_cast<const BITMAPINFO*>(header), width, height) || !validSize(width, height))
        return nullptr;
    auto bm = newBitmap(width, height, bitmapIsMonoFor(h) ? 1 : kScreenBits);
    if (!bm)
        return nullptr;
    if ((init & CBM_INIT) && bits && info) {
        const DC* dc = h ? findDC(h) : nullptr;
        if (bm->mono) {
            Source src;
            if (!dibSource(dc, info, bits, usage, 0, UINT(-1), src))
                return nullptr;
            fillBitmap(*bm, src);
        } else {
            // A colour bitmap takes the decoded rows as they are: straight into its pixels,
            // with no picture-sized copy between.
            std::vector<PALETTEENTRY> palette;
            if (dc && dc->s.palette.obj)
                palette = dc->s.palette.obj->entries;
            std::vector<uint8_t> present;
            cairo_surface_flush(bm->surface);
            auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bm->surface));
            const size_t stride = size_t(cairo_image_surface_get_stride(bm->surface)) / 4;
            if (!decodeDibInto(info, bits, usage, palette, pixels, stride, bm->width, bm->height, 0xFF000000u,
                               present))
                return nullptr;
            cairo_surface_mark_dirty(bm->surface);
        }
    }
    return static_cast<HBITMAP>(addObject(std::move(bm)));
}

int GetDIBits(HDC h, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    DC* dc = findDC(h);
    Bitmap* bm = find<Bitmap>(bitmap);
    if (!dc || !bm || !info || !bm->surface)
        return 0;
    Source src;
    surfaceSource(bm->surface, bm->mono, src);
    std::vector<PALETTEENTRY> palette;
    if (dc->s.palette.obj)
        palette = dc->s.palette.obj->entries;
    return encodeDib(src.data, src.stride, bm->width, bm->height, bm->bits, start, lines, bits, info, usage,
                     palette);
}

int SetDIBitsToDevice(HDC h, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DC* dc = findDC(h);
    if (!dc || !bits || !info)
        return 0;
    Source src;
    if (!dibSource(dc, info, bits, usage, startScan, scanLines, src))
        return 0;
    Target t;
    if (dc->acquire(t)) {
        POINT o = dc->toDevice(x, y);
        RECT d{o.x, o.y, o.x + int(width), o.y + int(height)};
        int top = dibTop(info, srcY, int(height), src.height);
        Transfer tr = makeTransfer(d, srcX, top, int(width), int(height), false, false);
        transfer(*dc, t, tr, &src, SRCCOPY);
        dc->release(t);
    }
    return static_cast<int>(std::min<UINT>(scanLines, static_cast<UINT>(src.height)));
}

int StretchDIBits(HDC h, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DC* dc = findDC(h);
    if (!dc || !info || (ropUsesSource(rop) && !bits))
        return 0;
    Source src;
    if (ropUsesSource(rop) && !dibSource(dc, info, bits, usage, 0, UINT(-1), src))
        return 0;
    Target t;
    if (dc->acquire(t)) {
        bool flipX = false, flipY = false;
        RECT d = destRect(*dc, x, y, width, height, flipX, flipY);
        int sw = std::abs(srcWidth), sh = std::abs(srcHeight);
        int left = srcWidth < 0 ? srcX + srcWidth : srcX;
        int bottom = srcHeight < 0 ? srcY + srcHeight : srcY;
        int top = dibTop(info, bottom, sh, src.height);
        Transfer tr = makeTransfer(d, left, top, sw, sh, flipX != (srcWidth < 0), flipY != (srcHeight < 0));
        transfer(*dc, t, tr, ropUsesSource(rop) ? &src : nullptr, rop);
        dc->release(t);
    }
    return std::abs(srcHeight);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return blitFromDC(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop)
{
    return blitFromDC(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL ScrollDC(HDC h, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateBox)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    pixman_region32_t* updateData = update ? VqRegionData(update) : nullptr;
    if (update && !updateData)
        return FALSE;
    Region32 area;
    if (!dc->deviceArea(area))
        return FALSE;
    if (dc->s.hasClip)
        area.intersect(dc->s.clip);
    int ddx = dc->widthToDevice(std::abs(dx)) * (dx < 0 ? -1 : 1);
    int ddy = dc->heightToDevice(std::abs(dy)) * (dy < 0 ? -1 : 1);
    Region32 from = area;
    if (scroll)
        from.intersect(dc->toDevice(*scroll));
    Region32 within = area;
    if (clip)
        within.intersect(dc->toDevice(*clip));
    // What arrives: the scrolled pixels that land inside the clip rectangle.
    Region32 moved = from;
    moved.translate(ddx, ddy);
    moved.intersect(within);
    // What must be painted again: the scrolled area that nothing arrived in.
    Region32 uncovered = from;
    uncovered.intersect(within);
    pixman_region32_subtract(uncovered.get(), uncovered.get(), moved.get());

    Target t;
    if (dc->acquire(t) && t.vector) {
        dc->release(t); // recorded drawing cannot be moved: the caller repaints it all
    } else if (t.surface) {
        cairo_surface_flush(t.surface);
        Region32 dest = moved;
        dest.translate(t.origin.x, t.origin.y);
        const std::vector<RECT> rects = dest.rects().list();
        moveWithin(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(t.surface)),
                   cairo_image_surface_get_stride(t.surface) / 4, cairo_image_surface_get_width(t.surface),
                   cairo_image_surface_get_height(t.surface), rects, ddx, ddy);
        for (const RECT& r : rects)
            t.touch(r);
        dc->release(t);
    }
    if (updateData)
        pixman_region32_copy(updateData, uncovered.get());
    if (updateBox) {
        if (uncovered.empty()) {
            *updateBox = RECT{0, 0, 0, 0};
        } else {
            const pixman_box32_t* e = pixman_region32_extents(uncovered.get());
            *updateBox = RECT{e->x1, e->y1, e->x2, e->y2};
        }
    }
    return TRUE;
}
