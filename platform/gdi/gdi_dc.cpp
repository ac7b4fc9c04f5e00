// Device contexts: creation, saved states, coordinate mapping, colours and modes,
// clipping, object selection, and where a context's pixels are.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_window_dc.h"
#include "platform/user/user.h"

namespace vq::gdi {
namespace {

// a * num / den rounded half away from zero, in 64 bits.
int64_t scaleRounded(int64_t a, int64_t num, int64_t den)
{
    // With a zero divisor the value comes back unscaled, so the mapping code never divides by
    // zero.
    if (den == 0)
        return a;
    int64_t p = a * num;
    int64_t q = p / den;
    // C++ division truncates towards zero and the remainder takes the sign of p, so rounding is a
    // step away from zero once the remainder reaches half the divisor. 5 * 1 / 2 gives q = 2, r =
    // 1, then 3; -5 * 1 / 2 gives -2, r = -1, then -3.
    int64_t r = p % den;
    if (r != 0 && 2 * std::llabs(r) >= std::llabs(den))
        q += ((p < 0) != (den < 0)) ? -1 : 1;
    return q;
}

// Saturates instead of wrapping, so a far-off coordinate stays at the edge of the 32-bit range and
// doesn't reappear with the opposite sign.
LONG clampLong(int64_t v)
{
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The fixed modes' extents: logical units per inch against the screen's dots per inch,
// with y growing upwards.
bool fixedExtents(int mode, SIZE& window, SIZE& viewport)
{
    int perInch = 0;
    switch (mode) {
    case MM_LOMETRIC:
        perInch = 254;
        break;
    case MM_HIMETRIC:
        perInch = 2540;
        break;
    case MM_LOENGLISH:
        perInch = 100;
        break;
    case MM_HIENGLISH:
        perInch = 1000;
        break;
    case MM_TWIPS:
        perInch = 1440;
        break;
    default:
        // Both extents are left untouched here; SetMapMode relies on that to let a free mode go on
        // with the extents it finds.
        return false;
    }
    window = SIZE{perInch, perInch};
    viewport = SIZE{kScreenDpi, -kScreenDpi};
    return true;
}

// In the isotropic mode both axes keep the same scale: the viewport extent shrinks on
// the axis that would stretch more.
void fitIsotropic(DCState& s)
{
    // A zero window extent would make the scales below meaningless, so nothing is fitted then.
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    double sx = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
    double sy = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
    if (sx > sy) {
        // The larger scale is brought down to the smaller one. Window 100 x 100 with viewport 200
        // x 50 has scales 2 and 0.5, so the viewport width becomes 100 * 50 / 100 = 50.
        LONG v = clampLong(
            scaleRounded(std::abs(s.windowExt.cx), std::abs(s.viewportExt.cy), std::abs(s.windowExt.cy)));
        // Only the magnitude is fitted; the sign stays, as it holds the direction of the axis.
        s.viewportExt.cx = s.viewportExt.cx < 0 ? -v : v;
    } else if (sy > sx) {
        LONG v = clampLong(
            scaleRounded(std::abs(s.windowExt.cy), std::abs(s.viewportExt.cx), std::abs(s.windowExt.cx)));
        s.viewportExt.cy = s.viewportExt.cy < 0 ? -v : v;
    }
}

} // namespace

// Reduces a colour to black or white by weighted brightness, with 128 and above as white. Pure
// green gives 255 * 59 / 100 = 150 and turns white, pure red gives 76 and turns black.
COLORREF monoColor(COLORREF c)
{
    unsigned lum = (GetRValue(c) * 30u + GetGValue(c) * 59u + GetBValue(c) * 11u) / 100u;
    return lum >= 128 ? 0xFFFFFF : 0x000000;
}

// Grows the dirty box to enclose rc, in the surface coordinates that release hands on. It is one
// bounding box, so two distant touches also cover the area between them.
void Target::touch(const RECT& rc)
{
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    // An empty box is replaced, not merged: merging {50, 50, 60, 60} into {0, 0, 0, 0} would
    // wrongly stretch it to the surface's corner.
    if (dirty.left >= dirty.right || dirty.top >= dirty.bottom) {
        dirty = rc;
        return;
    }
    dirty.left = std::min(dirty.left, rc.left);
    dirty.top = std::min(dirty.top, rc.top);
    dirty.right = std::max(dirty.right, rc.right);
    dirty.bottom = std::max(dirty.bottom, rc.bottom);
}

// The bitmap is shared and can outlive the context, so its back pointer must not be left dangling.
// It is cleared only if it names this context.
DC::~DC()
{
    if (s.bitmap.obj && s.bitmap.obj->selectedInto == this)
        s.bitmap.obj->selectedInto = nullptr;
}

// Equal extents mean a scale of 1 whatever their size, so the conversions can then just shift by
// the origins. The signs must match too: a flipped axis takes the scaling path.
bool DC::identityMapping() const
{
    return s.windowExt.cx == s.viewportExt.cx && s.windowExt.cy == s.viewportExt.cy;
}

// Takes off the window origin, scales by viewport over window extent, then adds the viewport
// origin. With window origin 10, viewport origin 5, window extent 100 and viewport extent 50, x =
// 30 gives 20 * 50 / 100 + 5 = 15. The subtraction is done in 64 bits so that extreme inputs can't
// overflow.
POINT DC::toDevice(int x, int y) const
{
    if (identityMapping())
        return POINT{clampLong(int64_t(x) - s.windowOrg.x + s.viewportOrg.x),
                     clampLong(int64_t(y) - s.windowOrg.y + s.viewportOrg.y)};
    return POINT{clampLong(scaleRounded(int64_t(x) - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) +
                           s.viewportOrg.x),
                 clampLong(scaleRounded(int64_t(y) - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) +
                           s.viewportOrg.y)};
}

// The inverse of toDevice, with the extents and origins swapped: in the same example 15 gives 10 *
// 100 / 50 + 10 = 30. Rounding means a round trip need not return the exact starting point when
// the scale isn't 1.
POINT DC::toLogical(int x, int y) const
{
    if (identityMapping())
        return POINT{clampLong(int64_t(x) - s.viewportOrg.x + s.windowOrg.x),
                     clampLong(int64_t(y) - s.viewportOrg.y + s.windowOrg.y)};
    return POINT{clampLong(scaleRounded(int64_t(x) - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) +
                           s.windowOrg.x),
                 clampLong(scaleRounded(int64_t(y) - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) +
                           s.windowOrg.y)};
}

RECT DC::toDevice(const RECT& rc) const
{
    POINT a = toDevice(rc.left, rc.top);
    POINT b = toDevice(rc.right, rc.bottom);
    // Axes of opposite direction swap the corners, as y does in the fixed modes, so they are put
    // back in order for callers that expect left <= right and top <= bottom.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A length has no position, so the origins play no part here or in the three methods below. The
// scaled result is made positive, since a flipped axis would otherwise give a negative size.
int DC::widthToDevice(int w) const
{
    return identityMapping() ? w : clampLong(std::llabs(scaleRounded(w, s.viewportExt.cx, s.windowExt.cx)));
}

int DC::heightToDevice(int h) const
{
    return identityMapping() ? h : clampLong(std::llabs(scaleRounded(h, s.viewportExt.cy, s.windowExt.cy)));
}

int DC::widthToLogical(int w) const
{
    return identityMapping() ? w : clampLong(std::llabs(scaleRounded(w, s.windowExt.cx, s.viewportExt.cx)));
}

int DC::heightToLogical(int h) const
{
    return identityMapping() ? h : clampLong(std::llabs(scaleRounded(h, s.windowExt.cy, s.viewportExt.cy)));
}

// Only a memory context can be monochrome, and it follows the bitmap currently selected, so the
// answer can change with each selection.
bool DC::mono() const
{
    return type == Type::Memory && s.bitmap.obj && s.bitmap.obj->mono;
}

// A top byte of 1 marks a palette index in the low 16 bits: 0x01000003 is entry 3 of the selected
// palette. An index past the end, or no palette, gives black. For other values the top byte is
// dropped and the rest taken as plain RGB.
COLORREF DC::resolve(COLORREF c) const
{
    if ((c >> 24) == 0x01) {
        const Palette* pal = s.palette.obj.get();
        unsigned index = c & 0xFFFF;
        if (pal && index < pal->entries.size()) {
            const PALETTEENTRY& e = pal->entries[index];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    return c & 0xFFFFFF;
}

// Finds the surface to draw on and its drawable bounds, both in surface coordinates. On failure t
// and bounds are left as they were. It neither flushes nor clips; acquire adds that.
bool DC::locate(Target& t, RECT& bounds)
{
    switch (type) {
    case Type::Screen:
        // The screen context has no surface: it serves for queries, and drawing through it stops
        // here.
        return false;
    case Type::Memory: {
        Bitmap* bm = s.bitmap.obj.get();
        if (!bm || !bm->surface)
            return false;
        t.surface = bm->surface;
        t.mono = bm->mono;
        bounds = RECT{0, 0, bm->width, bm->height};
        break;
    }
    case Type::Vector: {
        cairo_surface_t* surface = vector ? vector->surface() : nullptr;
        if (!surface)
            return false;
        t.surface = surface;
        t.vector = true;
        bounds = vector->bounds();
        break;
    }
    case Type::Window: {
        VqWindowTarget wt{};
        if (!windowTarget || !windowTarget(hwnd, clientArea, &wt) || !wt.surface)
            return false;
        t.surface = wt.surface;
        // Where device point (0, 0) of the context lies on the window's surface; it is added to go
        // from device to surface coordinates and subtracted to come back.
        t.origin = wt.origin;
        t.window = hwnd;
        bounds = wt.visible;
        break;
    }
    }
    return true;
}

// Works out the visible part of the window on first need, not when the context is made.
void DC::settleVisible()
{
    if (!visiblePending)
        return;
    // Cleared before the attempt, so it is made once even if it fails; a failed attempt adds no
    // visible limit.
    visiblePending = false;
    VqWindowTarget wt{};
    if (windowVisible && windowTarget && windowTarget(hwnd, clientArea, &wt) &&
        windowVisible(hwnd, clientArea, visible.get())) {
        // Kept relative to the context's own origin, like the clip region; acquire adds the origin
        // of the moment back.
        visible.translate(-wt.origin.x, -wt.origin.y);
        hasVisible = true;
    }
}

// Opens the target for drawing: clip = surface bounds, cut by the clip region and by the visible
// part. Pair a successful call with release, which reports what was touched.
bool DC::acquire(Target& t)
{
    settleVisible();
    // Starts from a fresh target so that no dirty box or window is carried over from an earlier
    // use.
    t = Target{};
    RECT bounds{0, 0, 0, 0};
    if (!locate(t, bounds))
        return false;
    t.clip = Region32(bounds);
    if (s.hasClip) {
        // The stored region is in device coordinates and must stay so, hence a copy is moved to
        // the surface's.
        Region32 c = s.clip;
        c.translate(t.origin.x, t.origin.y);
        t.clip.intersect(c);
    }
    if (hasVisible) {
        Region32 v = visible;
        v.translate(t.origin.x, t.origin.y);
        t.clip.intersect(v);
    }
    // Cairo must finish its pending drawing before the pixels are read or written directly.
    cairo_surface_flush(t.surface);
    return true;
}

// Tells cairo which pixels changed behind its back and, for a window, reports the same box as
// damage. With nothing touched neither is told.
void DC::release(Target& t)
{
    if (!t.surface)
        return;
    const RECT& d = t.dirty;
    if (d.left < d.right && d.top < d.bottom) {
        cairo_surface_mark_dirty_rectangle(t.surface, d.left, d.top, d.right - d.left, d.bottom - d.top);
        if (t.window && windowDamaged)
            windowDamaged(t.window, d);
    }
    // Makes a second release of the same target do nothing. The surface itself isn't destroyed
    // here.
    t.surface = nullptr;
}

// The drawable area in device coordinates, before any clip. The screen is answered from its
// metrics because locate refuses it.
bool DC::deviceBounds(RECT& out)
{
    if (type == Type::Screen) {
        out = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return true;
    }
    if (type == Type::Vector) {
        if (!vector)
            return false;
        out = vector->bounds();
        return true;
    }
    // Where acquiring the target starts, without building its clip and flushing it: a clip
    // is set on every draw of a view.
    settleVisible();
    Target t;
    RECT b{0, 0, 0, 0};
    if (!locate(t, b))
        return false;
    // locate answers in surface coordinates; bounds starting at 40 with an origin of 40 become 0
    // here.
    shiftRect(b, -t.origin.x, -t.origin.y);
    out = b;
    return true;
}

// Narrows deviceBounds to the visible part; this is what a context without a clip region counts as
// its clip.
bool DC::deviceArea(Region32& out)
{
    RECT b;
    if (!deviceBounds(b))
        return false;
    out = Region32(b);
    if (limitedByVisible())
        out.intersect(visible);
    return true;
}

void shiftRect(RECT& rc, int dx, int dy)
{
    rc.left += dx;
    rc.right += dx;
    rc.top += dy;
    rc.bottom += dy;
}

DC* findDC(HDC h)
{
    return find<DC>(h);
}

// The context must be in the handle table before its defaults are selected, because they are
// selected through its handle. The raw pointer is taken first, since the move empties dc.
HDC registerDC(std::shared_ptr<DC> dc)
{
    DC* raw = dc.get();
    HDC h = static_cast<HDC>(addObject(std::move(dc)));
    selectDefaults(*raw);
    return h;
}

HDC createScreenDC()
{
    return registerDC(std::make_shared<DC>(DC::Type::Screen));
}

void selectDefaults(DC& dc)
{
    SelectObject(static_cast<HDC>(handleOf(&dc)), GetStockObject(BLACK_PEN));
    SelectObject(static_cast<HDC>(handleOf(&dc)), GetStockObject(WHITE_BRUSH));
    SelectObject(static_cast<HDC>(handleOf(&dc)), GetStockObject(SYSTEM_FONT));
    SelectPalette(static_cast<HDC>(handleOf(&dc)), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)),
                  FALSE);
    if (dc.type == DC::Type::Memory) {
        // Set directly, without marking the bitmap as selected into this context: the default one
        // is shared by all memory contexts.
        dc.s.bitmap.obj = defaultBitmap();
        dc.s.bitmap.handle = defaultBitmapHandle();
    }
}

} // namespace vq::gdi

using namespace vq::gdi;

// The zero check must come first, as scaleRounded would return a. A result outside 32 bits also
// gives -1, which can't be told from a true -1. MulDiv(7, 1, 2) is 3.5 and rounds to 4.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t q = scaleRounded(a, b, c);
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}

// dc is only checked, and may be null; the new context takes nothing from it and starts with the
// default bitmap.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !findDC(dc))
        return nullptr;
    return registerDC(std::make_shared<DC>(DC::Type::Memory));
}

BOOL DeleteDC(HDC h)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    return removeObject(h) ? TRUE : FALSE;
}

// Pushes a copy of the whole state and answers the new depth, a number RestoreDC accepts; the
// first save answers 1, so 0 is free to mean failure.
int SaveDC(HDC h)
{
    DC* dc = findDC(h);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->s);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int which)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // A negative number counts back from the latest save: at depth 3, -1 is state 3 and -3 is
    // state 1. Zero falls outside the range and fails.
    int target = which < 0 ? depth + which + 1 : which;
    if (target < 1 || target > depth)
        return FALSE;
    // Holds the outgoing bitmap across the assignment, which may drop the context's last reference
    // to it.
    std::shared_ptr<Bitmap> previous = dc->s.bitmap.obj;
    dc->s = dc->saved[static_cast<size_t>(target - 1)];
    // Drops the restored state and those saved after it: restoring 2 of 3 leaves one.
    dc->saved.resize(static_cast<size_t>(target - 1));
    // The selection mark has to follow the bitmap change; the shared default bitmap never carries
    // one.
    if (previous != dc->s.bitmap.obj) {
        if (previous && previous->selectedInto == dc)
            previous->selectedInto = nullptr;
        if (dc->s.bitmap.obj && dc->s.bitmap.obj != defaultBitmap())
            dc->s.bitmap.obj->selectedInto = dc;
    }
    return TRUE;
}

int GetDeviceCaps(HDC h, int index)
{
    DC* dc = findDC(h);
    if (!dc)
        return 0;
    if (dc->type == DC::Type::Vector && dc->vector)
        return dc->vector->caps(index);
    bool mono = dc->mono();
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Pixels to millimetres in whole numbers, 25.4 being written as 254 / 10: 1920 pixels at
        // 96 dots per inch give 1920 * 254 / 960 = 508.
        return MulDiv(width, 254, kScreenDpi * 10);
    case VERTSIZE:
        return MulDiv(height, 254, kScreenDpi * 10);
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case BITSPIXEL:
        return mono ? 1 : kScreenBits;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return mono ? 2 : -1;
    case NUMFONTS:
        return 0;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    default:
        return 0; // printer-only values such as the physical page are 0 on the screen
    }
}

// ---- Mapping ------------------------------------------------------------------------

int SetMapMode(HDC h, int mode)
{
    DC* dc = findDC(h);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DCState& s = dc->s;
    int previous = s.mapMode;
    // Stored before the extents are worked out, because fitIsotropic reads the mode from the
    // state.
    s.mapMode = mode;
    if (mode == MM_TEXT) {
        s.windowExt = s.viewportExt = SIZE{1, 1};
    } else if (!fixedExtents(mode, s.windowExt, s.viewportExt) && mode != previous) {
        // The free modes start from the mode they replace when it was a fixed one.
        if (previous == MM_TEXT)
            s.windowExt = s.viewportExt = SIZE{1, 1};
        fitIsotropic(s);
    }
    return previous;
}

int GetMapMode(HDC h)
{
    return readState(h, &DCState::mapMode, 0);
}

BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT previous)
{
    return exchangeState(h, &DCState::windowOrg, POINT{x, y}, previous);
}

BOOL GetWindowOrgEx(HDC h, LPPOINT origin)
{
    return readState(h, &DCState::windowOrg, origin);
}

BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT previous)
{
    return exchangeState(h, &DCState::viewportOrg, POINT{x, y}, previous);
}

BOOL GetViewportOrgEx(HDC h, LPPOINT origin)
{
    return readState(h, &DCState::viewportOrg, origin);
}

BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT previous)
{
    return exchangeState(h, &DCState::brushOrg, POINT{x, y}, previous);
}

BOOL GetBrushOrgEx(HDC h, LPPOINT origin)
{
    return readState(h, &DCState::brushOrg, origin);
}

namespace {

// Only the free modes take extents; the others ignore the call.
BOOL setExtent(HDC h, SIZE DCState::*field, int x, int y, LPSIZE previous)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    // Filled in even when the call is then ignored or refused.
    if (previous)
        *previous = dc->s.*field;
    if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC)
        return TRUE;
    // A zero extent would leave the axis without a usable scale.
    if (x == 0 || y == 0)
        return FALSE;
    dc->s.*field = SIZE{x, y};
    // In the isotropic mode setting either extent may shrink the viewport's. With a window of 1000
    // x 1000, asking for a viewport of 640 x 480 stores 480 x 480.
    fitIsotropic(dc->s);
    return TRUE;
}

} // namespace

BOOL SetWindowExtEx(HDC h, int x, int y, LPSIZE previous)
{
    return setExtent(h, &DCState::windowExt, x, y, previous);
}

BOOL GetWindowExtEx(HDC h, LPSIZE extent)
{
    return readState(h, &DCState::windowExt, extent);
}

BOOL SetViewportExtEx(HDC h, int x, int y, LPSIZE previous)
{
    return setExtent(h, &DCState::viewportExt, x, y, previous);
}

BOOL GetViewportExtEx(HDC h, LPSIZE extent)
{
    return readState(h, &DCState::viewportExt, extent);
}

BOOL DPtoLP(HDC h, LPPOINT points, int count)
{
    DC* dc = findDC(h);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toLogical(points[i].x, points[i].y);
    return TRUE;
}

BOOL LPtoDP(HDC h, LPPOINT points, int count)
{
    DC* dc = findDC(h);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toDevice(points[i].x, points[i].y);
    return TRUE;
}

// ---- Colours and modes --------------------------------------------------------------

COLORREF SetBkColor(HDC h, COLORREF color)
{
    return exchangeState(h, &DCState::bkColor, color, COLORREF(CLR_INVALID));
}

COLORREF GetBkColor(HDC h)
{
    return readState(h, &DCState::bkColor, COLORREF(CLR_INVALID));
}

COLORREF SetTextColor(HDC h, COLORREF color)
{
    return exchangeState(h, &DCState::textColor, color, COLORREF(CLR_INVALID));
}

COLORREF GetTextColor(HDC h)
{
    return readState(h, &DCState::textColor, COLORREF(CLR_INVALID));
}

int SetBkMode(HDC h, int mode)
{
    DC* dc = findDC(h);
    // Zero is the failure answer, so it can't be accepted as a mode.
    if (!dc || mode <= 0)
        return 0;
    // Modes other than the two named ones are kept as given; they draw as OPAQUE.
    return std::exchange(dc->s.bkMode, mode);
}

int GetBkMode(HDC h)
{
    return readState(h, &DCState::bkMode, 0);
}

int SetStretchBltMode(HDC h, int mode)
{
    DC* dc = findDC(h);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(dc->s.stretchMode, mode);
}

int GetStretchBltMode(HDC h)
{
    return readState(h, &DCState::stretchMode, 0);
}

// ---- Clipping -----------------------------------------------------------------------

namespace {

// A rectangle made the way a region is made of it: corners in either order.
RECT normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// The rectangle a region of at most one rectangle covers; false when it has more.
bool asRect(const pixman_region32_t* r, RECT& out)
{
    auto* region = const_cast<pixman_region32_t*>(r);
    const int n = pixman_region32_n_rects(region);
    if (n > 1)
        return false;
    const pixman_box32_t* e = pixman_region32_extents(region);
    // An empty region still counts as a rectangle, an empty one, which meet then reports as no
    // overlap.
    out = n == 0 ? RECT{0, 0, 0, 0} : RECT{e->x1, e->y1, e->x2, e->y2};
    return true;
}

// Cuts a down to its overlap with b and tells whether anything is left. On false a may be
// inverted: 0..10 against 20..30 gives left 20 and right 10, so it must not be used further.
bool meet(RECT& a, const RECT& b)
{
    a = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    return a.left < a.right && a.top < a.bottom;
}

// The type of the clip the context draws through, in device coordinates: its clip region,
// or all of the device when it has none. Set on every draw of a view, the clip is most often
// one rectangle inside what of a window is visible: the type is then found without a region
// built, whatever the visible part's shape.
int finishClip(DC& dc)
{
    RECT device;
    // Without known bounds, as for a window with no surface at the moment, the clip region alone
    // decides.
    if (!dc.deviceBounds(device))
        return dc.s.hasClip ? regionType(dc.s.clip.get()) : SIMPLEREGION;
    // Asked after deviceBounds, which settles the visible part of a window.
    const bool visible = dc.limitedByVisible();
    RECT area = normalised(device), c{};
    if (!dc.s.hasClip || asRect(dc.s.clip.get(), c)) {
        if (area.left == area.right || area.top == area.bottom || (dc.s.hasClip && !meet(area, c)))
            return NULLREGION;
        if (!visible)
            return SIMPLEREGION;
        const pixman_box32_t box{area.left, area.top, area.right, area.bottom};
        // Wholly inside the visible part, the rectangle is the answer; wholly outside, nothing is
        // left. Partly inside, the overlap may be one rectangle or several, so the regions are
        // built below.
        switch (pixman_region32_contains_rectangle(dc.visible.get(), &box)) {
        case PIXMAN_REGION_IN:
            return SIMPLEREGION;
        case PIXMAN_REGION_OUT:
            return NULLREGION;
        default:
            break; // the visible part's shape decides
        }
    }
    Region32 region(device);
    if (visible)
        region.intersect(dc.visible);
    if (dc.s.hasClip)
        region.intersect(dc.s.clip);
    return regionType(region.get());
}

// The region that clip changes start from. A context without a clip begins with its whole device
// area, so excluding a rectangle has something to cut from.
Region32 currentClip(DC& dc)
{
    if (dc.s.hasClip)
        return dc.s.clip;
    Region32 area;
    dc.deviceArea(area);
    return area;
}

} // namespace

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode)
{
    DC* dc = findDC(h);
    if (!dc)
        return ERROR;
    pixman_region32_t* r = rgn ? VqRegionData(rgn) : nullptr;
    if (!r) {
        // A null region is valid only with a copy, where it removes the clip. A handle that yields
        // no region data is an error.
        if (rgn || mode != RGN_COPY)
            return ERROR;
        dc->s.hasClip = false;
        dc->s.clip = Region32();
        return finishClip(*dc);
    }
    // What the clip combines with; a copy replaces it whatever it was.
    Region32 base = mode == RGN_COPY ? Region32() : currentClip(*dc);
    // Built apart from the context, so an unknown mode returns with the old clip intact.
    Region32 result;
    switch (mode) {
    case RGN_COPY:
        pixman_region32_copy(result.get(), r);
        break;
    case RGN_AND:
        pixman_region32_intersect(result.get(), base.get(), r);
        break;
    case RGN_OR:
        pixman_region32_union(result.get(), base.get(), r);
        break;
    case RGN_DIFF:
        pixman_region32_subtract(result.get(), base.get(), r);
        break;
    case RGN_XOR: {
        // Exclusive or is put together from two differences: 0..10 with 5..15 leaves 0..5 and
        // 10..15.
        Region32 a, b;
        pixman_region32_subtract(a.get(), base.get(), r);
        pixman_region32_subtract(b.get(), r, base.get());
        pixman_region32_union(result.get(), a.get(), b.get());
        break;
    }
    default:
        return ERROR;
    }
    dc->s.clip = result;
    // Set even when the result is empty: an empty clip lets nothing through, while no clip lets
    // the whole device area through.
    dc->s.hasClip = true;
    return finishClip(*dc);
}

int SelectClipRgn(HDC h, HRGN rgn)
{
    return ExtSelectClipRgn(h, rgn, RGN_COPY);
}

// Answers -1 on a bad handle, 0 without a clip, leaving rgn unchanged, and 1 with the clip copied
// into rgn, in device coordinates.
int GetClipRgn(HDC h, HRGN rgn)
{
    DC* dc = findDC(h);
    pixman_region32_t* r = VqRegionData(rgn);
    if (!dc || !r)
        return -1;
    if (!dc->s.hasClip)
        return 0;
    pixman_region32_copy(r, dc->s.clip.get());
    return 1;
}

int GetClipBox(HDC h, LPRECT box)
{
    DC* dc = findDC(h);
    if (!dc || !box)
        return ERROR;
    Region32 area = currentClip(*dc);
    // The stored clip can reach beyond the device or the visible part, so it is cut to them.
    // Without a clip, currentClip has already given that area.
    if (dc->s.hasClip) {
        Region32 device;
        if (dc->deviceArea(device))
            area.intersect(device);
    }
    int type = regionType(area.get());
    // Returned before the conversion, which would move an empty box by the origins.
    if (type == NULLREGION) {
        *box = RECT{0, 0, 0, 0};
        return type;
    }
    const pixman_box32_t* e = pixman_region32_extents(area.get());
    POINT a = dc->toLogical(e->x1, e->y1);
    POINT b = dc->toLogical(e->x2, e->y2);
    *box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return type;
}

// Unlike the region calls, this takes logical coordinates and converts them with the mapping of
// the moment; a later mapping change doesn't move the stored clip.
int IntersectClipRect(HDC h, int left, int top, int right, int bottom)
{
    DC* dc = findDC(h);
    if (!dc)
        return ERROR;
    Region32 clip = currentClip(*dc);
    clip.intersect(dc->toDevice(RECT{left, top, right, bottom}));
    dc->s.clip = clip;
    dc->s.hasClip = true;
    return finishClip(*dc);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom)
{
    DC* dc = findDC(h);
    if (!dc)
        return ERROR;
    Region32 clip = currentClip(*dc);
    Region32 cut(dc->toDevice(RECT{left, top, right, bottom}));
    // Pixman allows the result to be one of its operands, so the clip is cut in place. The outcome
    // may be several rectangles, as when a hole is cut from the middle.
    pixman_region32_subtract(clip.get(), clip.get(), cut.get());
    dc->s.clip = clip;
    dc->s.hasClip = true;
    return finishClip(*dc);
}
