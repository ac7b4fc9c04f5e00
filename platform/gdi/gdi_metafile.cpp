// Metafiles over Cairo recording surfaces: the recording context is a vector device whose
// drawing is kept as Cairo operations, and playing the picture replays them onto the
// target context's pixels (or pages) with the target's origin and clip.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_dc.h"

namespace vq::gdi {
namespace {

// Far enough for any window or page a component records.
constexpr int kRecordLimit = 1 << 20;

struct Picture : Object
{
    static constexpr Kind kKind = Kind::Metafile;
    explicit Picture(cairo_surface_t* s) : Object(kKind), surface(s) {}
    ~Picture() override { cairo_surface_destroy(surface); }
    cairo_surface_t* surface;
    RECT bounds{0, 0, 0, 0}; // what was drawn, device units of the recording
};

struct Recorder : VectorDevice
{
    Recorder() : recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)) {}
    ~Recorder() override
    {
        if (recording)
            cairo_surface_destroy(recording);
    }
    cairo_surface_t* surface() override { return recording; }
    RECT bounds() const override { return RECT{-kRecordLimit, -kRecordLimit, kRecordLimit, kRecordLimit}; }
    int caps(int index) const override
    {
        // A recording measures as the screen does.
        HDC screen = createScreenDC();
        int value = GetDeviceCaps(screen, index);
        DeleteDC(screen);
        return value;
    }
    cairo_surface_t* recording;
};

HDC createRecorder()
{
    auto dc = std::make_shared<DC>(DC::Type::Vector);
    dc->vector = std::make_shared<Recorder>();
    return registerDC(std::move(dc));
}

void* closeRecorder(HDC h)
{
    DC* dc = findDC(h);
    if (!dc || dc->type != DC::Type::Vector)
        return nullptr;
    auto* recorder = dynamic_cast<Recorder*>(dc->vector.get());
    if (!recorder)
        return nullptr;
    auto picture = std::make_shared<Picture>(recorder->recording);
    recorder->recording = nullptr;
    cairo_surface_flush(picture->surface);
    double x = 0, y = 0, w = 0, hgt = 0;
    cairo_recording_surface_ink_extents(picture->surface, &x, &y, &w, &hgt);
    if (w > 0 && hgt > 0)
        picture->bounds =
            RECT{int(std::floor(x)), int(std::floor(y)), int(std::ceil(x + w)), int(std::ceil(y + hgt))};
    removeObject(h);
    return addObject(std::move(picture));
}

bool deletePicture(void* h)
{
    return find<Picture>(h) && removeObject(h);
}

// Replays the picture with its device (0, 0) at the logical point, scaled by sx and sy.
BOOL play(HDC h, void* handle, int x, int y, double sx, double sy)
{
    DC* dc = findDC(h);
    Picture* picture = find<Picture>(handle);
    if (!dc || !picture)
        return FALSE;
    Target t;
    if (!dc->acquire(t))
        return TRUE; // nowhere to draw: nothing is lost
    POINT o = dc->toDevice(x, y);
    double scaleX = sx * dc->widthToDevice(1000) / 1000.0, scaleY = sy * dc->heightToDevice(1000) / 1000.0;
    cairo_t* cr = beginCairo(t);
    cairo_translate(cr, o.x + t.origin.x, o.y + t.origin.y);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, picture->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const RECT& b = picture->bounds;
    if (b.left < b.right && b.top < b.bottom) {
        int left = int(std::floor(b.left * scaleX)), right = int(std::ceil(b.right * scaleX));
        int top = int(std::floor(b.top * scaleY)), bottom = int(std::ceil(b.bottom * scaleY));
        t.touch(RECT{std::min(left, right) + o.x + t.origin.x, std::min(top, bottom) + o.y + t.origin.y,
                     std::max(left, right) + o.x + t.origin.x, std::max(top, bottom) + o.y + t.origin.y});
    }
    dc->release(t);
    return TRUE;
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

HDC CreateMetaFileA(LPCSTR fileName)
{
    if (fileName)
        return nullptr; // pictures are kept in memory only
    return createRecorder();
}

HMETAFILE CloseMetaFile(HDC dc)
{
    return static_cast<HMETAFILE>(closeRecorder(dc));
}

BOOL DeleteMetaFile(HMETAFILE picture)
{
    return deletePicture(picture) ? TRUE : FALSE;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE picture)
{
    return play(dc, picture, 0, 0, 1, 1);
}

HDC CreateEnhMetaFileA(HDC, LPCSTR fileName, const RECT*, LPCSTR)
{
    if (fileName)
        return nullptr;
    return createRecorder();
}

HENHMETAFILE CloseEnhMetaFile(HDC dc)
{
    return static_cast<HENHMETAFILE>(closeRecorder(dc));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE picture)
{
    return deletePicture(picture) ? TRUE : FALSE;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE handle, const RECT* rect)
{
    Picture* picture = find<Picture>(handle);
    if (!picture || !rect)
        return FALSE;
    const RECT& b = picture->bounds;
    int w = b.right - b.left, h = b.bottom - b.top;
    if (w <= 0 || h <= 0)
        return findDC(dc) ? TRUE : FALSE; // an empty picture draws nothing
    double sx = double(rect->right - rect->left) / w, sy = double(rect->bottom - rect->top) / h;
    // The picture's top-left lands on the rectangle's.
    return play(dc, handle, rect->left - int(std::lround(b.left * sx)),
                rect->top - int(std::lround(b.top * sy)), sx, sy);
}
