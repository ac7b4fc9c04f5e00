// Inside the drawing layer: the objects behind the handles and the device context with
// its state, and where a context's pixels are for one drawing operation.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/display/surface.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"

namespace vq::gdi {

// A pixman region with value semantics.
class Region32
{
public:
    Region32() { pixman_region32_init(&r); }
    explicit Region32(const RECT& rc);
    Region32(const Region32& o)
    {
        pixman_region32_init(&r);
        pixman_region32_copy(&r, const_cast<pixman_region32_t*>(&o.r));
    }
    Region32& operator=(const Region32& o)
    {
        if (this != &o)
            pixman_region32_copy(&r, const_cast<pixman_region32_t*>(&o.r));
        return *this;
    }
    ~Region32() { pixman_region32_fini(&r); }
    pixman_region32_t* get() { return &r; }
    const pixman_region32_t* get() const { return &r; }
    bool empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&r)); }
    void intersect(const RECT& rc);
    void intersect(const Region32& o)
    {
        pixman_region32_intersect(&r, &r, const_cast<pixman_region32_t*>(&o.r));
    }
    void translate(int dx, int dy) { pixman_region32_translate(&r, dx, dy); }
    // The rectangles, in pixman's banded order, read where the region keeps them: valid
    // while the region is unchanged.
    class Rects
    {
    public:
        struct Iterator
        {
            const pixman_box32_t* box;
            RECT operator*() const { return RECT{box->x1, box->y1, box->x2, box->y2}; }
            Iterator& operator++()
            {
                ++box;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return box != o.box; }
        };
        Rects(const pixman_box32_t* boxes, int n) : fBoxes(boxes), fCount(n) {}
        Iterator begin() const { return Iterator{fBoxes}; }
        Iterator end() const { return Iterator{fBoxes + fCount}; }
        std::vector<RECT> list() const;

    private:
        const pixman_box32_t* fBoxes;
        int fCount;
    };
    Rects rects() const;

private:
    pixman_region32_t r;
};

int regionType(const pixman_region32_t* r);

struct Pen : Object
{
    static constexpr Kind kKind = Kind::Pen;
    Pen() : Object(kKind) {}
    LOGPEN log{};
};

struct Brush : Object
{
    static constexpr Kind kKind = Kind::Brush;
    Brush() : Object(kKind) {}
    LOGBRUSH log{};
};

struct Palette : Object
{
    static constexpr Kind kKind = Kind::Palette;
    Palette() : Object(kKind) {}
    std::vector<PALETTEENTRY> entries;
};

struct DC;

// A device bitmap: pixels in a Cairo RGB24 image surface (32 bits a pixel). A monochrome
// bitmap holds only black and white pixels.
struct Bitmap : Object
{
    static constexpr Kind kKind = Kind::Bitmap;
    Bitmap(int w, int h, int bitsPerPixel);
    ~Bitmap() override;
    int width;
    int height;
    int bits; // the depth it reports: 1 for monochrome
    bool mono;
    cairo_surface_t* surface;
    DC* selectedInto = nullptr;
};

struct FontInstance; // the face at a pixel size, gdi_text.cpp

struct Font : Object
{
    static constexpr Kind kKind = Kind::Font;
    Font() : Object(kKind) {}
    LOGFONTA log{};
    std::shared_ptr<FontInstance> instance; // made on first use
    int instanceHeight = 0;                 // the device height it was made for
};

template <class T> struct Selected
{
    std::shared_ptr<T> obj;
    void* handle = nullptr;
};

// What SaveDC keeps and RestoreDC brings back.
struct DCState
{
    Selected<Pen> pen;
    Selected<Brush> brush;
    Selected<Font> font;
    Selected<Palette> palette;
    Selected<Bitmap> bitmap; // memory contexts only
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int charExtra = 0;
    int breakExtra = 0;
    int breakCount = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT brushOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    POINT position{0, 0};
    bool hasClip = false;
    Region32 clip; // device coordinates
};

// Where a context's pixels are for one operation.
struct Target
{
    cairo_surface_t* surface = nullptr;
    POINT origin{0, 0}; // device (0, 0) in the surface
    Region32 clip;      // where drawing may land, in surface coordinates
    bool mono = false;
    HWND window = nullptr;
    bool vector = false;    // a printer page or a metafile recording: no pixels to read back
    RECT dirty{0, 0, 0, 0}; // grown by drawing, in surface coordinates
    void touch(const RECT& rc);
};

// A device whose drawing is recorded as vector operations on a Cairo surface (a printer's
// PDF pages, a metafile recording) rather than written into pixels.
struct VectorDevice
{
    virtual ~VectorDevice() = default;
    // Where drawing goes now, in device units; null when nothing can be drawn (a printer
    // outside a page).
    virtual cairo_surface_t* surface() = 0;
    virtual RECT bounds() const = 0;
    virtual int caps(int index) const = 0;
};

struct DC : Object
{
    static constexpr Kind kKind = Kind::DC;
    enum class Type { Screen, Memory, Window, Vector };
    explicit DC(Type t) : Object(kKind), type(t) {}
    ~DC() override;

    Type type;
    HWND hwnd = nullptr;
    bool clientArea = true;
    // Window contexts find their surface through these (set by the window-context code).
    bool (*windowTarget)(HWND, bool, VqWindowTarget*) = nullptr;
    void (*windowDamaged)(HWND, const RECT&) = nullptr;

    DCState s;
    std::vector<DCState> saved;
    // A window context drawn through BeginPaint is limited to the update region; that limit
    // is not the clip region (GetClipRgn does not report it). Device coordinates.
    bool hasVisible = false;
    Region32 visible;
    // A window context reads what of its window is visible when it is first drawn through
    // (a context taken only to measure text never is), as the window then stands.
    bool (*windowVisible)(HWND, bool, pixman_region32_t*) = nullptr;
    bool visiblePending = false;
    void settleVisible();
    std::shared_ptr<VectorDevice> vector; // Type::Vector only

    POINT toDevice(int x, int y) const;
    POINT toLogical(int x, int y) const;
    RECT toDevice(const RECT& rc) const; // normalised
    int widthToDevice(int w) const;
    int heightToDevice(int h) const;
    int widthToLogical(int w) const;
    int heightToLogical(int h) const;
    bool identityMapping() const;

    // The device's size, for contexts on the screen or a bitmap.
    bool mono() const;
    // Fills t for an operation; false when there is nowhere to draw.
    bool acquire(Target& t);
    // The target's surface and the part of it the device covers, in the surface's pixels,
    // without the clip: what acquire starts from.
    bool locate(Target& t, RECT& bounds);
    void release(Target& t);
    // All of the device that can be drawn, in device coordinates.
    bool deviceArea(Region32& out);
    // The device's rectangle, in device coordinates, before the visible part limits it.
    bool deviceBounds(RECT& out);
    bool limitedByVisible() const { return hasVisible && type != Type::Screen && type != Type::Vector; }

    COLORREF resolve(COLORREF c) const; // palette-relative and index forms to plain RGB
};

// Lookups that also accept the handle forms callers pass.
DC* findDC(HDC h);
void selectDefaults(DC& dc);
HDC registerDC(std::shared_ptr<DC> dc);
// A context on the screen, as GetDC(nullptr) gives; DeleteDC or ReleaseDC ends it.
HDC createScreenDC();

void shiftRect(RECT& rc, int dx, int dy);

// The plain setters and getters of the context's state: the previous or current value,
// or failed for a handle that is no context.
template <class T> T exchangeState(HDC h, T DCState::*field, T value, T failed)
{
    DC* dc = findDC(h);
    return dc ? std::exchange(dc->s.*field, value) : failed;
}

template <class T> T readState(HDC h, T DCState::*field, T failed)
{
    DC* dc = findDC(h);
    return dc ? dc->s.*field : failed;
}

// The same for fields read and written through pointers (the previous value may be
// asked for or not).
template <class T> BOOL exchangeState(HDC h, T DCState::*field, T value, T* previous)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->s.*field;
    dc->s.*field = value;
    return TRUE;
}

template <class T> BOOL readState(HDC h, T DCState::*field, T* out)
{
    DC* dc = findDC(h);
    if (!dc || !out)
        return FALSE;
    *out = dc->s.*field;
    return TRUE;
}

// Pixels: 0xFFRRGGBB in the surface.
inline uint32_t toPixel(COLORREF c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF fromPixel(uint32_t p)
{
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// A colour as a monochrome target shows it.
COLORREF monoColor(COLORREF c);

// The screen's resolution and depth; its size is the display's.
constexpr int kScreenDpi = 96;
constexpr int kScreenBits = 24;

std::shared_ptr<Bitmap> defaultBitmap(); // the 1 x 1 monochrome stock bitmap
HBITMAP defaultBitmapHandle();

// Writes a solid colour, or a raster operation with a solid pattern, into every pixel of
// rc (surface coordinates) that the target's clip allows.
void fillPixels(Target& t, const RECT& rc, uint32_t pixel);
// The same on a vector target: rectangles filled through Cairo within the clip.
void fillVector(Target& t, const Region32& area, uint32_t pixel, cairo_operator_t op = CAIRO_OPERATOR_SOURCE);
void ropPixels(Target& t, const RECT& rc, uint32_t pattern, uint8_t rop3);

// A Cairo context on the target, clipped, without antialiasing, in surface coordinates.
cairo_t* beginCairo(Target& t);

} // namespace vq::gdi
