// Painting: update regions per window, WM_PAINT and WM_ERASEBKGND, the backing surfaces
// of top-level windows on which the drawing layer draws, and the frames of windows.
#include "platform/display/display.h"
#include "platform/display/surface.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/gdi/gdi_window_dc.h"
#include "platform/user/user_internal.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace vq::user {

namespace {

// Only the size of w->client is kept, moved to a zero origin: a client of {10, 30, 110, 80} gives
// {0, 0, 100, 50}.
RECT clientBox(const Window* w)
{
    return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Replaces what r holds, so r must already be initialised: its old contents are freed first.
void regionFromRect(pixman_region32_t* r, const RECT& rc)
{
    pixman_region32_fini(r);
    // An empty or inverted rectangle becomes an empty region. Without the test a negative width
    // would turn into a huge unsigned one.
    if (rc.right > rc.left && rc.bottom > rc.top)
        pixman_region32_init_rect(r, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                  static_cast<unsigned>(rc.bottom - rc.top));
    else
        pixman_region32_init(r);
}

// True for the locked window itself and for whatever lies below it. surfaceRects then leaves
// nothing visible and drawNonClient draws no frame.
bool inLockedTree(const Window* w)
{
    const Window* locked = state().locked;
    return locked && (w == locked || isDescendant(locked, w));
}

// The rectangle of w (client area or whole window) in the coordinates of its top-level
// window's surface, and what of it ancestors leave visible.
bool surfaceRects(Window* w, bool clientArea, POINT* origin, RECT* visible)
{
    Window* top = topLevelOf(w);
    if (!top)
        return false;
    // Both origins are taken in the same coordinates, so their difference places the area on the
    // surface of the top-level window.
    POINT topOrigin = windowOrigin(top);
    POINT o = clientArea ? clientOrigin(w) : windowOrigin(w);
    origin->x = o.x - topOrigin.x;
    origin->y = o.y - topOrigin.y;
    RECT area = clientArea ? clientBox(w) : RECT{0, 0, w->width(), w->height()};
    OffsetRect(&area, origin->x, origin->y);
    // Each ancestor up to and including the top-level window cuts the area to its client area. For
    // a top-level w the loop does not run, since its parent is where the walk ends.
    for (Window* a = w->parent; a && a != top->parent; a = a->parent) {
        POINT ao = clientOrigin(a);
        RECT ac = clientBox(a);
        OffsetRect(&ac, ao.x - topOrigin.x, ao.y - topOrigin.y);
        if (!IntersectRect(&area, &area, &ac))
            break;
    }
    // The surface is no larger than the top-level window, so nothing beyond that window's
    // rectangle may be reported.
    RECT whole{0, 0, top->width(), top->height()};
    IntersectRect(&area, &area, &whole);
    // A hidden or locked window still gets its origin and a true answer, but with an empty visible
    // area: a context can be made on it, and what is drawn there is clipped away.
    if (!reallyVisible(w) || inLockedTree(w))
        area = RECT{0, 0, 0, 0};
    *visible = area;
    return true;
}

// What of the window (its client area, or all of it) the window may paint, in that area's
// coordinates: the siblings above it and, with WS_CLIPCHILDREN, its own children are cut
// out where the styles ask for it.
void paintableRegion(Window* w, bool clientArea, pixman_region32_t* out)
{
    // out must come in initialised. It starts as the whole area and is only ever cut down from
    // here on.
    regionFromRect(out, clientArea ? clientBox(w) : RECT{0, 0, w->width(), w->height()});
    POINT co = clientArea ? clientOrigin(w) : windowOrigin(w);
    // What a window occupies, in the coordinates of the area painted: its rectangle, or only
    // what its region leaves of it.
    auto occupied = [&](const Window* other, pixman_region32_t* o) {
        POINT oo = windowOrigin(other);
        RECT r{oo.x - co.x, oo.y - co.y, oo.x - co.x + other->width(), oo.y - co.y + other->height()};
        regionFromRect(o, r);
        // The shape is kept relative to the window's own top left corner, so a copy is shifted to
        // where the window stands before it cuts the rectangle.
        if (other->shaped) {
            pixman_region32_t shape;
            pixman_region32_init(&shape);
            pixman_region32_copy(&shape, const_cast<pixman_region32_t*>(&other->shape));
            pixman_region32_translate(&shape, r.left, r.top);
            pixman_region32_intersect(o, o, &shape);
            pixman_region32_fini(&shape);
        }
    };
    // The window's own region limits its client area too; occupied() gives it relative to the area
    // painted, which for a client area starts inside the frame.
    if (w->shaped) {
        pixman_region32_t own;
        pixman_region32_init(&own);
        occupied(w, &own);
        pixman_region32_intersect(out, out, &own);
        pixman_region32_fini(&own);
    }
    // A hidden window covers nothing and so cuts nothing.
    auto cut = [&](const Window* other) {
        if (!other->visible())
            return;
        pixman_region32_t o;
        pixman_region32_init(&o);
        occupied(other, &o);
        pixman_region32_subtract(out, out, &o);
        pixman_region32_fini(&o);
    };
    // Children live in the client area, so they are cut from that alone and not when the frame is
    // painted.
    if (clientArea && (w->style & WS_CLIPCHILDREN))
        for (Window* c : w->children)
            cut(c);
    // A sibling above any ancestor covers w as well, so each level up is examined, and each
    // level's own WS_CLIPSIBLINGS decides for it. The walk ends at the top-level window: other
    // top-level windows have surfaces of their own and cannot be overdrawn.
    for (Window* a = w; a && a->isChild() && a->parent; a = a->parent) {
        if (!(a->style & WS_CLIPSIBLINGS))
            continue;
        // The children list runs from the topmost window down, so the siblings met before a are
        // the ones above it; those after it are left uncut.
        for (Window* s : a->parent->children) {
            if (s == a)
                break;
            cut(s);
        }
    }
}

// A context on the window limited to what it may paint there.
HDC limitedDC(Window* w, bool clientArea, const pixman_region32_t* within)
{
    // The caller gives the context back with ReleaseDC. The region within, when given, is in the
    // coordinates of the same area, as an update region is for the client area.
    HDC dc = VqCreateWindowDC(w->handle, clientArea);
    if (!dc)
        return nullptr;
    pixman_region32_t region;
    pixman_region32_init(&region);
    paintableRegion(w, clientArea, &region);
    if (within)
        pixman_region32_intersect(&region, &region, const_cast<pixman_region32_t*>(within));
    // Made empty, then filled with the computed region. If its data could not be reached the limit
    // would stay empty and nothing could be drawn, rather than too much.
    HRGN limit = CreateRectRgn(0, 0, 0, 0);
    if (pixman_region32_t* r = VqRegionData(limit))
        pixman_region32_copy(r, &region);
    VqLimitWindowDC(dc, limit);
    DeleteObject(limit);
    pixman_region32_fini(&region);
    return dc;
}

} // namespace

// A window class may give a system colour index plus one in place of a brush. COLOR_WINDOW + 1 is
// 6, which becomes the brush of index 5. Null and real handles pass through unchanged.
HBRUSH realBrush(HBRUSH brush)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v && v <= COLOR_INFOBK + 1)
        return GetSysColorBrush(static_cast<int>(v - 1));
    return brush;
}

// Adds to the update region of w and, with children, hands each visible child its share,
// recursively. A null clientRegion means the whole client area. Nothing is sent here; the flags
// and regions are picked up later by the painting calls.
void invalidateWindow(Window* w, const pixman_region32_t* clientRegion, bool erase, bool children)
{
    // A window that cannot be seen gathers no update region, so whoever shows it must invalidate
    // it then.
    if (!w || w->dead || !reallyVisible(w))
        return;
    pixman_region32_t r;
    pixman_region32_init(&r);
    regionFromRect(&r, clientBox(w));
    if (clientRegion)
        pixman_region32_intersect(&r, &r, clientRegion);
    if (pixman_region32_not_empty(&r)) {
        pixman_region32_union(&w->update, &w->update, &r);
        if (erase)
            w->eraseNeeded = true;
        // Tells the message queue's state that painting has become due.
        state().queueChanged |= QS_PAINT;
    }
    if (children) {
        for (Window* c : w->children) {
            if (!c->visible())
                continue;
            pixman_region32_t part;
            pixman_region32_init(&part);
            // r is in the client coordinates of w, the same ones in which c->rect and c->client
            // are kept.
            pixman_region32_copy(&part, &r);
            // Into the child's window coordinates: frames need drawing where they are touched.
            pixman_region32_translate(&part, -c->rect.left, -c->rect.top);
            pixman_region32_t box;
            pixman_region32_init_rect(&box, 0, 0, static_cast<unsigned>(c->width()),
                                      static_cast<unsigned>(c->height()));
            pixman_region32_intersect(&part, &part, &box);
            if (pixman_region32_not_empty(&part)) {
                RECT cc = c->client;
                OffsetRect(&cc, -c->rect.left, -c->rect.top);
                pixman_region32_t inner;
                pixman_region32_init(&inner);
                regionFromRect(&inner, cc);
                pixman_region32_t outer;
                pixman_region32_init(&outer);
                pixman_region32_subtract(&outer, &part, &inner);
                // What falls outside the child's client area touches its frame. With a child at
                // {10, 10, 110, 60}, client {12, 12, 108, 58}, and r {0, 0, 11, 20}, the part is
                // {0, 0, 1, 10} in the child's window: all frame, so frameNeeded is set and the
                // client gets nothing.
                if (pixman_region32_not_empty(&outer))
                    c->frameNeeded = true;
                pixman_region32_intersect(&part, &part, &inner);
                // From the child's window coordinates to its client coordinates, which the
                // recursive call expects.
                pixman_region32_translate(&part, -cc.left, -cc.top);
                invalidateWindow(c, &part, erase, true);
                pixman_region32_fini(&inner);
                pixman_region32_fini(&outer);
            }
            pixman_region32_fini(&box);
            pixman_region32_fini(&part);
        }
    }
    pixman_region32_fini(&r);
}

// The flag frame speaks for w alone: visible descendants are marked for a new frame whatever it
// says, because invalidateWindow marks only the frames its region reaches.
void invalidateAll(Window* w, bool erase, bool frame)
{
    if (frame)
        w->frameNeeded = true;
    invalidateWindow(w, nullptr, erase, true);
    // Children are drawn again with their frames.
    std::vector<Window*> stack(w->children.begin(), w->children.end());
    // An explicit stack walks the tree. A hidden child is dropped together with all below it,
    // since none of that can be seen.
    while (!stack.empty()) {
        Window* c = stack.back();
        stack.pop_back();
        if (!c->visible())
            continue;
        c->frameNeeded = true;
        stack.insert(stack.end(), c->children.begin(), c->children.end());
    }
}

// Used when w uncovers part of its parent. The rectangle is in the parent's client coordinates, as
// w->rect is. Top-level windows are left out: composeScreen puts the screen together from their
// surfaces, so no window under them has to paint again.
void exposeParentArea(Window* w, const RECT& areaInParent)
{
    Window* p = w->parent;
    if (!p || p == state().desktop.get())
        return;
    pixman_region32_t r;
    pixman_region32_init(&r);
    RECT a = areaInParent;
    // Parent client coordinates: the parent's frame may be touched as well.
    regionFromRect(&r, a);
    invalidateWindow(p, &r, true, true);
    pixman_region32_fini(&r);
}

// The point counts from the window's top left corner, frame included, not from its client area. A
// window without a region answers true for any point, so the caller must test the rectangle
// itself.
bool insideShape(const Window* w, POINT inWindow)
{
    return !w->shaped || pixman_region32_contains_point(const_cast<pixman_region32_t*>(&w->shape), inWindow.x,
                                                        inWindow.y, nullptr);
}

// Leaves frameNeeded alone: a frame still owed is drawn later even though the client area has
// become valid.
void validateAll(Window* w)
{
    pixman_region32_clear(&w->update);
    w->eraseNeeded = false;
    w->internalPaint = false;
}

// A frame alone is enough to count; UpdateWindow then sends WM_NCPAINT without a WM_PAINT.
bool needsPaint(const Window* w)
{
    return w->frameNeeded || w->internalPaint ||
           pixman_region32_not_empty(const_cast<pixman_region32_t*>(&w->update));
}

// Searches depth first from the topmost child down, a parent before its own children; root itself
// is not tested. The filter does not stop the descent, so a filter window deep in the tree is
// still reached through ancestors that do not match.
Window* findWindowToPaint(Window* root, HWND filter)
{
    for (Window* c : root->children) {
        if (!c->visible() || c->dead)
            continue;
        if (needsPaint(c) && (!filter || c->handle == filter || IsChild(filter, c->handle)))
            return c;
        if (Window* d = findWindowToPaint(c, filter))
            return d;
    }
    return nullptr;
}

// The flag is cleared before the message goes out, so that a new request made by the handler is
// kept and not wiped afterwards. The 1 in wParam stands for the entire frame.
void sendFramePaint(Window* w)
{
    w->frameNeeded = false;
    send(w, WM_NCPAINT, 1, 0);
}

// Both limits must hold: 8192 by 8192 is exactly 2^26 pixels and passes, while 32767 by 2049
// passes on its sides but not on its 67,139,583 pixels.
bool surfaceFits(int width, int height)
{
    constexpr int64_t kMaxSide = 32767;
    constexpr int64_t kMaxPixels = int64_t{1} << 26; // 256 MB of ARGB
    return width <= kMaxSide && height <= kMaxSide && int64_t{width} * height <= kMaxPixels;
}

namespace {

// cairo tells user data apart by the address of the key, so its contents do not matter.
cairo_user_data_key_t gMappingKey;

// What munmap needs once the surface goes: cairo does not free pixels that were handed to it.
struct Mapping
{
    void* address;
    size_t bytes;
};

// A window's backing pixels. A frame shows all of them as soon as it is painted, so they are
// mapped in one go rather than a page at a time as the first paint reaches them: the page
// faults of a full-screen frame are a good part of a start's time.
cairo_surface_t* newBackingSurface(int width, int height)
{
    // cairo answers -1 for a width it cannot take. The stride is tested before mmap, so the byte
    // count made from a negative one is not used.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const size_t bytes = size_t(stride) * size_t(height);
    void* p = stride > 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                         : MAP_FAILED;
    // Without a mapping cairo allocates the pixels itself. The caller then checks the surface's
    // status, as that may fail too.
    if (p == MAP_FAILED)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(p),
                                                             CAIRO_FORMAT_ARGB32, width, height, stride);
    auto* mapping = new Mapping{p, bytes};
    // Once the user data is attached, the mapping belongs to the surface: dropping its last
    // reference runs the function that unmaps the pixels and frees the record.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &gMappingKey, mapping, [](void* data) {
            auto* m = static_cast<Mapping*>(data);
            munmap(m->address, m->bytes);
            delete m;
        }) != CAIRO_STATUS_SUCCESS) {
        // Here the user data was not attached, so the pixels and the record are freed by hand,
        // after the surface that points to them.
        cairo_surface_destroy(s);
        munmap(p, bytes);
        delete mapping;
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return s;
}

} // namespace

// Gives a top-level window a surface of its present size, and is called again before the surface
// is used. Children draw on their top-level window's surface and the desktop has none, so true for
// them only means there is nothing to do. A change of size replaces w->surface, and a pointer
// fetched earlier must not be kept.
bool resizeSurface(Window* w)
{
    if (w->isChild() || w == state().desktop.get())
        return true;
    // A window of no width or height still gets a surface of at least one pixel, so that later
    // code always has one to draw on.
    int width = std::max(1, w->width()), height = std::max(1, w->height());
    if (w->surface && cairo_image_surface_get_width(w->surface) == width &&
        cairo_image_surface_get_height(w->surface) == height)
        return true;
    // On this failure, as on the one below, the old surface stays in place with its old size.
    if (!surfaceFits(width, height))
        return false;
    cairo_surface_t* s = newBackingSurface(width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_t* cr = cairo_create(s);
    // The new surface starts in the window colour, then takes the old pixels at its top left.
    // Growing from 100 to 150 wide keeps the first 100 columns and leaves 50 in that colour until
    // the window paints them.
    COLORREF bg = GetSysColor(COLOR_WINDOW);
    cairo_set_source_rgb(cr, GetRValue(bg) / 255.0, GetGValue(bg) / 255.0, GetBValue(bg) / 255.0);
    cairo_paint(cr);
    if (w->surface) {
        cairo_set_source_surface(cr, w->surface, 0, 0);
        cairo_paint(cr);
        // Drops only the window's reference; the context still holds the old surface as its source
        // until it is destroyed below.
        cairo_surface_destroy(w->surface);
    }
    cairo_destroy(cr);
    w->surface = s;
    return true;
}

// The pointer is reset so that a second call does nothing and resizeSurface can make a new
// surface.
void releaseSurface(Window* w)
{
    if (w->surface) {
        cairo_surface_destroy(w->surface);
        w->surface = nullptr;
    }
}

namespace {

// Empty rectangles are skipped, so callers can pass strips of no width, such as a missing border,
// without testing them.
void fillSys(HDC dc, const RECT& r, int colour)
{
    if (!IsRectEmpty(&r))
        FillRect(dc, &r, GetSysColorBrush(colour));
}

// Restore serves both a maximized window, in the place of Maximize, and a minimized one, in the
// place of Minimize.
enum class CaptionGlyph { Close, Maximize, Restore, Minimize };

// A raised caption button with its glyph, drawn pixel by pixel in the button text colour
// so that every display shows the same pixels.
void drawCaptionButton(HDC dc, const RECT& b, CaptionGlyph glyph)
{
    // An empty box means the layout has no such button.
    if (IsRectEmpty(&b))
        return;
    fillSys(dc, b, COLOR_BTNFACE);
    // The light lines stop one pixel short of the right and bottom sides, leaving those corners to
    // the shadow.
    fillSys(dc, RECT{b.left, b.top, b.right - 1, b.top + 1}, COLOR_BTNHIGHLIGHT);
    fillSys(dc, RECT{b.left, b.top, b.left + 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fillSys(dc, RECT{b.left, b.bottom - 1, b.right, b.bottom}, COLOR_BTNSHADOW);
    fillSys(dc, RECT{b.right - 1, b.top, b.right, b.bottom}, COLOR_BTNSHADOW);
    // For a 16 by 14 button, size is 14, inset 3 and the glyph 8 pixels square, placed 4 from the
    // left and 3 from the top.
    const int size = std::min(b.right - b.left, b.bottom - b.top);
    const int inset = std::max(3, size / 4);
    // The glyph's square, centred in the button.
    const int g = std::max(size - 2 * inset, 3);
    const int x = b.left + (b.right - b.left - g) / 2, y = b.top + (b.bottom - b.top - g) / 2;
    auto ink = [&](int l, int t, int r, int bottom) { fillSys(dc, RECT{l, t, r, bottom}, COLOR_BTNTEXT); };
    // An outline with a top line two pixels thick, like a small window with its caption.
    auto frame = [&](int l, int t, int r, int bottom) {
        ink(l, t, r, t + 2);
        ink(l, t, l + 1, bottom);
        ink(r - 1, t, r, bottom);
        ink(l, bottom - 1, r, bottom);
    };
    switch (glyph) {
    case CaptionGlyph::Close:
        // Each row inks two pixels on either diagonal, held inside the square. With g at 8, row 0
        // covers columns 0-1 and 6-7, and row 7 only columns 7 and 0.
        for (int i = 0; i < g; ++i) {
            ink(x + i, y + i, std::min(x + i + 2, x + g), y + i + 1);
            ink(std::max(x + g - i - 2, x), y + i, x + g - i, y + i + 1);
        }
        break;
    case CaptionGlyph::Maximize:
        frame(x, y, x + g, y + g);
        break;
    case CaptionGlyph::Restore: {
        // With g at 8 both outlines are 6 wide: the back one is shifted 2 right, the front one 2
        // down. The front square is filled before it is outlined, or the lines of the back one
        // would show through it.
        const int small = std::max(g - 2, 3);
        frame(x + g - small, y, x + g, y + small);
        fillSys(dc, RECT{x, y + g - small, x + small, y + g}, COLOR_BTNFACE);
        frame(x, y + g - small, x + small, y + g);
        break;
    }
    case CaptionGlyph::Minimize:
        ink(x, y + g - 2, x + std::max(g - 2, 2), y + g);
        break;
    }
}

// The system menu box shows the window's small icon (its class's when it has none).
void drawSystemMenuBox(HDC dc, const Window* w, const RECT& b)
{
    if (IsRectEmpty(&b))
        return;
    fillSys(dc, b, COLOR_BTNFACE);
    // The window's own icons come before those of its class, and in both the small one before the
    // big one.
    HICON icon = w->iconSmall ? w->iconSmall : w->iconBig;
    if (!icon && w->cls)
        icon = w->cls->iconSmall ? w->cls->iconSmall : w->cls->icon;
    const IconImage* image = icon ? iconImage(icon) : nullptr;
    if (!image) {
        // Without an icon, the classic bar of the system menu.
        const int h = b.bottom - b.top;
        // A bar two pixels high at mid-height: in a box 16 high it covers rows 7 and 8.
        fillSys(dc, RECT{b.left + 2, b.top + h / 2 - 1, b.right - 2, b.top + h / 2 + 1}, COLOR_BTNTEXT);
        return;
    }
    // Centred on the box; a larger icon is cut to the box.
    const int saved = SaveDC(dc);
    // The clip is undone by RestoreDC; otherwise the rest of the frame, drawn later on the same
    // context, would be cut to this box.
    IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
    // A 32-pixel icon in a 16-pixel box starts at -8, so its middle 16 pixels show.
    DrawIcon(dc, b.left + (b.right - b.left - image->width) / 2,
             b.top + (b.bottom - b.top - image->height) / 2, icon);
    RestoreDC(dc, saved);
}

} // namespace

// Each font is made at first use and then shared, so callers must not delete it. A failed creation
// leaves null and is tried again at the next call.
HFONT systemFont(bool bold)
{
    static HFONT fonts[2] = {};
    HFONT& f = fonts[bold ? 1 : 0];
    if (!f) {
        LOGFONTA lf{};
        // Negative, so the 11 pixels are the height of the characters and not of the whole line
        // cell.
        lf.lfHeight = -11;
        lf.lfWeight = bold ? 700 : 400;
        std::strcpy(lf.lfFaceName, "Arial");
        f = CreateFontIndirectA(&lf);
    }
    return f;
}

// Draws the frame from the outside in: client edge, border, caption with its boxes and title, menu
// bar, then scroll bars. The places come from nonClientLayout, where an empty rectangle stands for
// a part the window does not have.
void drawNonClient(Window* w)
{
    Window* top = topLevelOf(w);
    if (!top || !reallyVisible(w) || inLockedTree(w))
        return;
    // A context on the whole window, already limited to what siblings and the window's region
    // leave of it.
    HDC dc = limitedDC(w, false, nullptr);
    if (!dc)
        return;
    NonClientLayout nc = nonClientLayout(w);
    RECT outer{0, 0, w->width(), w->height()};
    // Shadow above and left, highlight below and right, give a sunken look. outer then shrinks to
    // the inside of this edge so that the border is drawn within it.
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        RECT inner = outer;
        InflateRect(&inner, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
        fillSys(dc, RECT{outer.left, outer.top, outer.right, inner.top}, COLOR_BTNSHADOW);
        fillSys(dc, RECT{outer.left, inner.top, inner.left, outer.bottom}, COLOR_BTNSHADOW);
        fillSys(dc, RECT{inner.left, inner.bottom, outer.right, outer.bottom}, COLOR_BTNHIGHLIGHT);
        fillSys(dc, RECT{inner.right, inner.top, outer.right, inner.bottom}, COLOR_BTNHIGHLIGHT);
        outer = inner;
    }
    if (nc.border) {
        int colour = nc.border == 1 ? COLOR_WINDOWFRAME : COLOR_ACTIVEBORDER;
        const RECT& f = nc.frame;
        // Top and bottom strips run the full width, and the side strips fill only the height
        // between them, so no pixel is filled twice.
        fillSys(dc, RECT{outer.left, outer.top, outer.right, f.top}, colour);
        fillSys(dc, RECT{outer.left, f.bottom, outer.right, outer.bottom}, colour);
        fillSys(dc, RECT{outer.left, f.top, f.left, f.bottom}, colour);
        fillSys(dc, RECT{f.right, f.top, outer.right, f.bottom}, colour);
        if (nc.border > 1)
            FrameRect(dc, &outer, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    if (!IsRectEmpty(&nc.caption)) {
        RECT c = nc.caption;
        bool active = w->ncActive;
        fillSys(dc, RECT{c.left, c.top, c.right, c.bottom - 1},
                active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        fillSys(dc, RECT{c.left, c.bottom - 1, c.right, c.bottom}, COLOR_ACTIVEBORDER);
        drawSystemMenuBox(dc, w, nc.sysMenu);
        drawCaptionButton(dc, nc.closeBox, CaptionGlyph::Close);
        drawCaptionButton(dc, nc.maxBox,
                          (w->maximized() || w->maximizeShown) ? CaptionGlyph::Restore
                                                               : CaptionGlyph::Maximize);
        drawCaptionButton(dc, nc.minBox,
                          (w->style & WS_MINIMIZE) ? CaptionGlyph::Restore : CaptionGlyph::Minimize);
        if (!w->text.empty()) {
            RECT t{IsRectEmpty(&nc.sysMenu) ? c.left + 3 : nc.sysMenu.right + 3, c.top,
                   IsRectEmpty(&nc.minBox) ? (IsRectEmpty(&nc.closeBox) ? c.right : nc.closeBox.left)
                                           : nc.minBox.left,
                   c.bottom - 1};
            // The old font is selected back before the context is released, as the shared font
            // must not stay selected in it.
            HGDIOBJ oldFont = SelectObject(dc, systemFont(true));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            DrawTextA(dc, w->text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, oldFont);
        }
    }
    if (!IsRectEmpty(&nc.menuBar)) {
        fillSys(dc, nc.menuBar, COLOR_MENU);
        drawMenuBar(w, dc, nc.menuBar);
    }
    drawWindowScrollBars(w, dc, nc);
    // With both scroll bars a corner is left under the vertical one and beside the horizontal one,
    // which neither bar covers.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        fillSys(dc, RECT{nc.vscroll.left, nc.vscroll.bottom, nc.vscroll.right, nc.hscroll.bottom},
                COLOR_BTNFACE);
    ReleaseDC(w->handle, dc);
}

// Returns a new surface that the caller must destroy. Child windows need no step of their own,
// since they are drawn on their top-level window's surface.
cairo_surface_t* composeScreen()
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    cairo_t* cr = cairo_create(s);
    COLORREF bg = GetSysColor(COLOR_BACKGROUND);
    cairo_set_source_rgb(cr, GetRValue(bg) / 255.0, GetGValue(bg) / 255.0, GetBValue(bg) / 255.0);
    cairo_paint(cr);
    State& st = state();
    if (st.desktop) {
        auto& list = st.desktop->children;
        // The list has the topmost window first, so it is walked backwards to paint that one last,
        // over the others.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            Window* w = *it;
            if (!w->visible() || !w->surface)
                continue;
            cairo_set_source_surface(cr, w->surface, w->rect.left, w->rect.top);
            cairo_paint(cr);
        }
    }
    cairo_destroy(cr);
    return s;
}

// Copies the pixels of w, which may be a child, out of its top-level window's surface. On success
// the caller owns the new surface; on failure out is left untouched. The size of w is checked
// apart from that of top, because a child can be larger than the window that holds it.
bool windowImage(Window* w, cairo_surface_t** out)
{
    Window* top = topLevelOf(w);
    if (!top || !resizeSurface(top) || !surfaceFits(std::max(1, w->width()), std::max(1, w->height())))
        return false;
    POINT wo = windowOrigin(w), to = windowOrigin(top);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w->width()), std::max(1, w->height()));
    cairo_t* cr = cairo_create(s);
    // A child 30 pixels right of its top-level window's corner puts the source at -30, so its own
    // corner lands at 0. What lies off the source stays transparent.
    cairo_set_source_surface(cr, top->surface, to.x - wo.x, to.y - wo.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    *out = s;
    return true;
}

// Reads one pixel as windowImage would show it, without copying the window. A point outside w
// gives false; a point inside w but off the surface gives true and a transparent 0.
bool windowImagePixel(Window* w, int x, int y, uint32_t* argb)
{
    Window* top = topLevelOf(w);
    if (!top || !resizeSurface(top) || x < 0 || y < 0 || x >= std::max(1, w->width()) ||
        y >= std::max(1, w->height()))
        return false;
    POINT wo = windowOrigin(w), to = windowOrigin(top);
    const int sx = x + wo.x - to.x, sy = y + wo.y - to.y;
    *argb = 0;
    cairo_surface_t* s = top->surface;
    // cairo may hold drawing back, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(s);
    if (sx >= 0 && sy >= 0 && sx < cairo_image_surface_get_width(s) &&
        sy < cairo_image_surface_get_height(s)) {
        // The stride counts bytes, so the row is found through a byte pointer before it is read as
        // 32-bit pixels.
        const unsigned char* row = cairo_image_surface_get_data(s) + sy * cairo_image_surface_get_stride(s);
        *argb = reinterpret_cast<const uint32_t*>(row)[sx];
        // RGB24 leaves the top byte undefined, so the pixel is made opaque.
        if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24)
            *argb |= 0xFF000000u;
    }
    return true;
}

} // namespace vq::user

using namespace vq::user;

// Tells the drawing layer where to draw for a window: the surface, the place of the area on it and
// the part that shows. The surface is made or resized on the way and stays the window's, so the
// target holds only until the next change of size.
bool VqGetWindowTarget(HWND hwnd, bool clientArea, VqWindowTarget* out)
{
    Window* w = window(hwnd);
    if (!w || !out || w == state().desktop.get())
        return false;
    Window* top = topLevelOf(w);
    if (!top || !resizeSurface(top))
        return false;
    POINT origin;
    RECT visible;
    if (!surfaceRects(w, clientArea, &origin, &visible))
        return false;
    out->surface = top->surface;
    out->origin = origin;
    out->visible = visible;
    return true;
}

// Answers in surface coordinates, and out must come in initialised. paintableRegion cuts siblings
// and children, while the target's visible part brings in the ancestors, hiding and the update
// lock; both are needed.
bool VqGetWindowVisibleRegion(HWND hwnd, bool clientArea, pixman_region32_t* out)
{
    Window* w = window(hwnd);
    VqWindowTarget t{};
    if (!w || !out || !VqGetWindowTarget(hwnd, clientArea, &t))
        return false;
    // Computed in the area's own coordinates, so it must be shifted by the origin before it meets
    // t.visible, which is already in those of the surface.
    paintableRegion(w, clientArea, out);
    pixman_region32_translate(out, t.origin.x, t.origin.y);
    pixman_region32_t visible;
    pixman_region32_init(&visible);
    regionFromRect(&visible, t.visible);
    pixman_region32_intersect(out, out, &visible);
    pixman_region32_fini(&visible);
    return true;
}

// The display is told of the top-level window, the one that has a surface. The rectangle is passed
// on as given, and a window that is gone is ignored.
void VqWindowSurfaceDamaged(HWND hwnd, const RECT& rect)
{
    Window* w = window(hwnd);
    if (Window* top = w ? topLevelOf(w) : nullptr)
        VqCurrentDisplay().surfaceDamaged(top->handle, rect);
}

// Each brush is made at first use and shared from then on, so callers must not delete it. An index
// out of range gives null.
HBRUSH GetSysColorBrush(int index)
{
    static HBRUSH brushes[COLOR_INFOBK + 1] = {};
    if (index < 0 || index > COLOR_INFOBK)
        return nullptr;
    if (!brushes[index])
        brushes[index] = CreateSolidBrush(GetSysColor(index));
    return brushes[index];
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
    if (!hwnd) {
        // The whole screen: every top-level window.
        for (Window* c : state().desktop ? state().desktop->children : std::vector<Window*>{})
            invalidateAll(c, erase, true);
        return TRUE;
    }
    return RedrawWindow(hwnd, rect, nullptr, flags);
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    // RedrawWindow would take a handle without region data as an empty area and still answer TRUE,
    // so such a handle is refused here. A null region means the whole client area.
    if (rgn && !VqRegionData(rgn))
        return FALSE;
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn)
{
    if (rgn && !VqRegionData(rgn))
        return FALSE;
    return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE);
}

// Marks areas as due or done, then paints at once if asked. A region is taken before a rectangle,
// and neither means the whole client area. Invalidating is tested before validating, so with both
// flags only the first takes effect.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags)
{
    Window* w = hwnd ? window(hwnd) : state().desktop.get();
    if (!w)
        return FALSE;
    // Painting at the end runs window procedures, which may destroy the window; this reference
    // keeps the object until the function returns.
    WindowRef keep = windowRef(w->handle);
    pixman_region32_t area;
    pixman_region32_init(&area);
    bool whole = !rect && !rgn;
    if (rgn) {
        pixman_region32_t* data = VqRegionData(rgn);
        if (data)
            pixman_region32_copy(&area, data);
    } else if (rect) {
        regionFromRect(&area, *rect);
    } else {
        regionFromRect(&area, clientBox(w));
    }
    // RDW_ALLCHILDREN decides first. Without it and without RDW_NOCHILDREN, children are included
    // only where the window may draw over them, that is without WS_CLIPCHILDREN.
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (w == state().desktop.get()) {
        if (flags & RDW_INVALIDATE)
            for (Window* c : w->children)
                invalidateAll(c, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
    } else if (flags & RDW_INVALIDATE) {
        if (flags & RDW_FRAME)
            w->frameNeeded = true;
        invalidateWindow(w, &area, (flags & RDW_ERASE) != 0, children);
        if (flags & RDW_INTERNALPAINT)
            w->internalPaint = true;
        // invalidateWindow marks a child's frame only where the area touches it; a full redraw
        // with frames goes through invalidateAll to mark the whole tree.
        if (whole && (flags & RDW_FRAME) && children)
            invalidateAll(w, (flags & RDW_ERASE) != 0, true);
    } else if (flags & RDW_VALIDATE) {
        pixman_region32_subtract(&w->update, &w->update, &area);
        // While part of the area is still invalid its background is still owed, unless the caller
        // gives it up.
        if (!pixman_region32_not_empty(&w->update) || (flags & RDW_NOERASE))
            w->eraseNeeded = false;
        if (flags & RDW_NOINTERNALPAINT)
            w->internalPaint = false;
        if (flags & RDW_NOFRAME)
            w->frameNeeded = false;
        if (flags & RDW_ALLCHILDREN) {
            std::vector<Window*> stack(w->children.begin(), w->children.end());
            while (!stack.empty()) {
                Window* c = stack.back();
                stack.pop_back();
                validateAll(c);
                stack.insert(stack.end(), c->children.begin(), c->children.end());
            }
        }
    } else if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
    }
    pixman_region32_fini(&area);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (w == state().desktop.get()) {
            // A copy of the list is walked, because the window procedures called may add, remove
            // or reorder children.
            for (Window* c : std::vector<Window*>(w->children))
                UpdateWindow(c->handle);
        } else {
            UpdateWindow(w->handle);
        }
    }
    return TRUE;
}

// The rectangle and the answer are taken before the background is erased, so they describe the
// update region as it was when the call came.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    Window* w = window(hwnd);
    if (!w)
        return FALSE;
    pixman_box32_t* b = pixman_region32_extents(&w->update);
    bool any = pixman_region32_not_empty(&w->update);
    if (rect)
        *rect = any ? RECT{b->x1, b->y1, b->x2, b->y2} : RECT{0, 0, 0, 0};
    if (any && erase && w->eraseNeeded) {
        HDC dc = limitedDC(w, true, &w->update);
        if (dc) {
            // Cleared before the message, so that a new invalidation made by the handler still
            // asks for erasing. With no context the flag stays set for a later call.
            w->eraseNeeded = false;
            send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(hwnd, dc);
        }
    }
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    Window* w = window(hwnd);
    pixman_region32_t* out = VqRegionData(rgn);
    if (!w || !out)
        return ERROR;
    // Copied first, since the erase handler below may change the update region.
    pixman_region32_copy(out, &w->update);
    if (erase && w->eraseNeeded)
        GetUpdateRect(hwnd, nullptr, TRUE);
    int n = pixman_region32_n_rects(out);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// On success the window keeps a copy and the caller's handle is deleted, so it must not be used
// again. On failure the handle remains the caller's. A null region gives the window back its full
// rectangle.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw)
{
    Window* w = window(hwnd);
    pixman_region32_t* given = rgn ? VqRegionData(rgn) : nullptr;
    if (!w || (rgn && !given))
        return 0;
    if (given) {
        pixman_region32_copy(&w->shape, given);
        // The region is the window's from now on.
        DeleteObject(rgn);
    } else {
        pixman_region32_clear(&w->shape);
    }
    w->shaped = given != nullptr;
    if (redraw && reallyVisible(w)) {
        // What the window gave up or took back: the parent shows, or stops showing, there.
        exposeParentArea(w, w->rect);
        invalidateAll(w, true, true);
    }
    return 1;
}

// Copies the shape, in window coordinates, into a region the caller has already made. A window
// without a region answers ERROR and rgn stays as it was.
int GetWindowRgn(HWND hwnd, HRGN rgn)
{
    Window* w = window(hwnd);
    pixman_region32_t* out = VqRegionData(rgn);
    if (!w || !out || !w->shaped)
        return ERROR;
    pixman_region32_copy(out, &w->shape);
    int n = pixman_region32_n_rects(out);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Sends the paint messages straight to the window procedure, first for the frame, then for the
// client area, then for children in need.
BOOL UpdateWindow(HWND hwnd)
{
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return FALSE;
    if (w->frameNeeded && reallyVisible(w))
        sendFramePaint(w);
    // The frame's handler may have destroyed or hidden the window, so both are tested again before
    // WM_PAINT.
    if (!w->dead && reallyVisible(w) && (pixman_region32_not_empty(&w->update) || w->internalPaint)) {
        // Cleared before sending, or a handler that never calls BeginPaint would be asked again
        // without end on this ground.
        w->internalPaint = false;
        send(w, WM_PAINT, 0, 0);
    }
    // Children follow unless the window draws over them.
    for (Window* c : std::vector<Window*>(w->children))
        if (window(c->handle) && needsPaint(c))
            UpdateWindow(c->handle);
    return TRUE;
}

// Takes over the update region: it is copied, cleared on the window, and becomes the limit of the
// context returned. EndPaint must follow to release the context and show the caret again.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w || !ps)
        return nullptr;
    State& s = state();
    if (s.caret.hwnd == hwnd)
        HideCaret(hwnd);
    // The frame goes first, before the region is copied, so that what its handler invalidates is
    // part of this paint.
    if (w->frameNeeded && reallyVisible(w))
        sendFramePaint(w);
    pixman_region32_t region;
    pixman_region32_init(&region);
    pixman_region32_copy(&region, &w->update);
    pixman_region32_t box;
    pixman_region32_init(&box);
    regionFromRect(&box, clientBox(w));
    // The window may have shrunk since the region was gathered, so what lies beyond the client
    // area is dropped.
    pixman_region32_intersect(&region, &region, &box);
    pixman_region32_fini(&box);
    // Read before validateAll clears it. Clearing comes before WM_ERASEBKGND, so an invalidation
    // made by that handler survives for the next paint.
    bool erase = w->eraseNeeded;
    validateAll(w);

    *ps = PAINTSTRUCT{};
    pixman_box32_t* b = pixman_region32_extents(&region);
    // Only the bounding box: squares {0, 0, 10, 10} and {50, 50, 60, 60} give {0, 0, 60, 60},
    // while the context still reaches just the two squares.
    ps->rcPaint = pixman_region32_not_empty(&region) ? RECT{b->x1, b->y1, b->x2, b->y2} : RECT{0, 0, 0, 0};
    HDC dc = limitedDC(w, true, &region);
    ps->hdc = dc;
    w->painting = true;
    if (erase && dc) {
        LRESULT erased = send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // A handler that answers 0 has not erased, so fErase tells the painter to do it.
        ps->fErase = erased ? FALSE : TRUE;
    } else {
        ps->fErase = erase ? TRUE : FALSE;
    }
    pixman_region32_fini(&region);
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    Window* w = window(hwnd);
    // The context is released even if the window went away during the paint.
    if (ps && ps->hdc)
        ReleaseDC(hwnd, ps->hdc);
    if (!w)
        return FALSE;
    w->painting = false;
    // Matches the HideCaret of BeginPaint under the same condition, so that hides and shows stay
    // paired.
    if (state().caret.hwnd == hwnd)
        ShowCaret(hwnd);
    return TRUE;
}

// One window at a time can be locked. Invalid areas are still gathered during the lock, but
// drawing in the tree is clipped away.
BOOL LockWindowUpdate(HWND hwnd)
{
    State& s = state();
    if (!hwnd) {
        Window* old = s.locked;
        s.locked = nullptr;
        // What was drawn during the lock never reached the surface, so the whole tree is painted
        // again, frames included.
        if (old && !old->dead)
            invalidateAll(old, true, true);
        return TRUE;
    }
    Window* w = window(hwnd);
    // Locking the same window again succeeds; another one is refused until the lock is released
    // with null.
    if (!w || (s.locked && s.locked != w))
        return FALSE;
    s.locked = w;
    return TRUE;
}
