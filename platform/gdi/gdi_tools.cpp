// Drawing tools: pens, brushes, palettes, stock objects, and selecting, describing and
// deleting objects.
#include <cstring>
#include <mutex>

#include "platform/gdi/gdi_dc.h"

namespace vq::gdi {
namespace {

constexpr uintptr_t kStockBase = 0x8000;
constexpr int kStockCount = 18;
// Lies outside the range GetStockObject accepts, so the default bitmap is reached only through the
// two functions below.
constexpr int kDefaultBitmapSlot = 31;

void* stockHandle(int index)
{
    // Stock handles are computed from the index, not handed out by the table: index 2 gives 0x8020
    // and the default bitmap's slot 31 gives 0x81F0. GetStockObject relies on this to answer
    // without a lookup.
    return reinterpret_cast<void*>(kStockBase + static_cast<uintptr_t>(index) * 16);
}

std::shared_ptr<Pen> makePen(UINT style, int width, COLORREF color)
{
    auto p = std::make_shared<Pen>();
    // LOGPEN carries its width in a POINT of which only x counts.
    p->log = LOGPEN{style, POINT{width, 0}, color};
    return p;
}

std::shared_ptr<Brush> makeBrush(UINT style, COLORREF color)
{
    auto b = std::make_shared<Brush>();
    b->log = LOGBRUSH{style, color, 0};
    return b;
}

std::shared_ptr<Font> makeFont(const char* face, int height, int weight, BYTE pitchAndFamily)
{
    auto f = std::make_shared<Font>();
    f->log.lfHeight = height;
    f->log.lfWeight = weight;
    f->log.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

// The twenty colours a palette display reserves, which the default palette holds.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

void registerStock(int index, std::shared_ptr<Object> obj)
{
    // The mark is set before the object enters the table. DeleteObject reads it to leave the
    // object alone, and SelectObject to let the default bitmap be in several contexts at once.
    obj->stock = true;
    addObjectAt(stockHandle(index), std::move(obj));
}

void makeStockObjects()
{
    registerStock(WHITE_BRUSH, makeBrush(BS_SOLID, RGB(255, 255, 255)));
    registerStock(LTGRAY_BRUSH, makeBrush(BS_SOLID, RGB(192, 192, 192)));
    registerStock(GRAY_BRUSH, makeBrush(BS_SOLID, RGB(128, 128, 128)));
    registerStock(DKGRAY_BRUSH, makeBrush(BS_SOLID, RGB(64, 64, 64)));
    registerStock(BLACK_BRUSH, makeBrush(BS_SOLID, RGB(0, 0, 0)));
    registerStock(NULL_BRUSH, makeBrush(BS_NULL, 0));
    // A pen of width 0 is drawn one pixel wide whatever the scale of the context.
    registerStock(WHITE_PEN, makePen(PS_SOLID, 0, RGB(255, 255, 255)));
    registerStock(BLACK_PEN, makePen(PS_SOLID, 0, RGB(0, 0, 0)));
    registerStock(NULL_PEN, makePen(PS_NULL, 0, 0));
    // The system's fonts, with the sizes a 96-dpi screen gives them.
    registerStock(OEM_FIXED_FONT, makeFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN));
    registerStock(ANSI_FIXED_FONT, makeFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN));
    registerStock(ANSI_VAR_FONT, makeFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
    registerStock(SYSTEM_FONT, makeFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
    registerStock(DEVICE_DEFAULT_FONT, makeFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS));
    registerStock(SYSTEM_FIXED_FONT, makeFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN));
    registerStock(DEFAULT_GUI_FONT, makeFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS));
    auto pal = std::make_shared<Palette>();
    pal->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
    registerStock(DEFAULT_PALETTE, pal);
    registerStock(kDefaultBitmapSlot, std::make_shared<Bitmap>(1, 1, 1));
}

void ensureStock()
{
    static std::once_flag once;
    // The objects are created on first use, exactly once; a second thread arriving meanwhile waits
    // until all are registered. Code that hands out a stock handle has to come through here first,
    // or the handle would name nothing.
    std::call_once(once, makeStockObjects);
}

template <class T> HGDIOBJ swapSelected(Selected<T>& slot, std::shared_ptr<T> obj, void* handle)
{
    // The slot shares ownership of its object, so a pen or font deleted while selected stays
    // usable until another takes its place. The handle is kept beside it because callers get it
    // back to restore the earlier selection.
    void* previous = slot.handle;
    slot.obj = std::move(obj);
    slot.handle = handle;
    return previous;
}

} // namespace

Bitmap::Bitmap(int w, int h, int bitsPerPixel)
    : Object(kKind), width(w), height(h), bits(bitsPerPixel), mono(bitsPerPixel == 1),
      surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h))
{
    // cairo reports failure through an error surface, not a null pointer. It is replaced by null
    // here, so a bitmap can exist without a surface and its users have to test for that.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
}

Bitmap::~Bitmap()
{
    if (surface)
        cairo_surface_destroy(surface);
}

std::shared_ptr<Bitmap> defaultBitmap()
{
    ensureStock();
    return findShared<Bitmap>(stockHandle(kDefaultBitmapSlot));
}

HBITMAP defaultBitmapHandle()
{
    ensureStock();
    return static_cast<HBITMAP>(stockHandle(kDefaultBitmapSlot));
}

} // namespace vq::gdi

using namespace vq::gdi;

HGDIOBJ GetStockObject(int index)
{
    // Index 9 is a gap in the numbering of the stock objects, between the null pen (8) and the
    // first font (10).
    if (index < 0 || index >= kStockCount || index == 9)
        return nullptr;
    ensureStock();
    return stockHandle(index);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    // A negative width is treated as 0, the thinnest pen.
    return static_cast<HPEN>(addObject(makePen(static_cast<UINT>(style), width < 0 ? 0 : width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return static_cast<HBRUSH>(addObject(makeBrush(BS_SOLID, color)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    // Solid and null brushes are the two kinds supported; hatched and pattern styles are refused
    // instead of being replaced by a solid colour.
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    return static_cast<HBRUSH>(addObject(makeBrush(brush->lbStyle, brush->lbColor)));
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    // 0x300 is the version number the LOGPALETTE format prescribes. An empty palette is refused
    // too.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0)
        return nullptr;
    auto pal = std::make_shared<Palette>();
    pal->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(addObject(std::move(pal)));
}

HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL)
{
    DC* dc = findDC(h);
    std::shared_ptr<Palette> pal = findShared<Palette>(palette);
    // Both handles are checked before the swap, so a failed call leaves the selected palette as it
    // was. The last parameter, which asks for a background palette, has no effect here.
    if (!dc || !pal)
        return nullptr;
    return static_cast<HPALETTE>(swapSelected(dc->s.palette, std::move(pal), palette));
}

UINT RealizePalette(HDC h)
{
    // A true-colour display has no system palette to map into.
    return findDC(h) ? 0 : GDI_ERROR;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    Palette* pal = find<Palette>(palette);
    if (!pal)
        return 0;
    UINT size = static_cast<UINT>(pal->entries.size());
    // Without a buffer the answer is the palette's size, whatever start and count say.
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // The check above keeps the unsigned subtraction from wrapping. In a palette of 20, start 16
    // and count 10 copy the last 4 entries.
    UINT n = std::min(count, size - start);
    std::memcpy(entries, pal->entries.data() + start, n * sizeof(PALETTEENTRY));
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    Palette* pal = find<Palette>(palette);
    if (!pal || pal->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < pal->entries.size(); ++i) {
        const PALETTEENTRY& e = pal->entries[i];
        long dr = long(e.peRed) - GetRValue(color), dg = long(e.peGreen) - GetGValue(color),
             db = long(e.peBlue) - GetBValue(color);
        // Squared distance in RGB is enough for comparing. For (200, 200, 200) the default
        // palette's entry 7 (192, 192, 192) gives 3 * 64 = 192 and entry 8 (192, 220, 192) gives
        // 528, so 7 wins.
        long d = dr * dr + dg * dg + db * db;
        // A bestDistance of -1 means no entry has been looked at yet. The strict comparison gives
        // ties to the lowest index.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

COLORREF GetNearestColor(HDC h, COLORREF color)
{
    DC* dc = findDC(h);
    if (!dc)
        return CLR_INVALID;
    // The colour is resolved first, because monoColor is then applied to the resolved value when
    // the context is monochrome.
    COLORREF c = dc->resolve(color);
    return dc->mono() ? monoColor(c) : c;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj)
{
    DC* dc = findDC(h);
    std::shared_ptr<Object> o = findShared(obj);
    if (!dc || !o)
        return nullptr;
    switch (o->kind) {
    case Kind::Pen:
        return swapSelected(dc->s.pen, std::static_pointer_cast<Pen>(o), obj);
    case Kind::Brush:
        return swapSelected(dc->s.brush, std::static_pointer_cast<Brush>(o), obj);
    case Kind::Font:
        return swapSelected(dc->s.font, std::static_pointer_cast<Font>(o), obj);
    case Kind::Region: {
        int type = SelectClipRgn(h, static_cast<HRGN>(obj));
        // For a region the answer is the type SelectClipRgn reports, dressed as a handle, not the
        // previous object; callers must not select it back.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type));
    }
    case Kind::Bitmap: {
        auto bm = std::static_pointer_cast<Bitmap>(o);
        // Only memory contexts take bitmaps, and a bitmap lives in one context at a time
        // (the stock 1 x 1 bitmap excepted).
        if (dc->type != DC::Type::Memory || (bm->selectedInto && bm->selectedInto != dc))
            return nullptr;
        // The old bitmap is released before the new one is marked. In the other order, selecting
        // the bitmap that is already there would leave it unmarked, and DeleteObject would then
        // let it go while in use.
        std::shared_ptr<Bitmap> previous = dc->s.bitmap.obj;
        if (previous && previous->selectedInto == dc)
            previous->selectedInto = nullptr;
        // The stock bitmap is shared by many contexts, so it is never tied to one.
        if (!bm->stock)
            bm->selectedInto = dc;
        return swapSelected(dc->s.bitmap, std::move(bm), obj);
    }
    default:
        return nullptr; // palettes go through SelectPalette
    }
}

BOOL DeleteObject(HGDIOBJ obj)
{
    Object* o = findRaw(obj);
    if (!o || o->kind == Kind::DC || o->kind == Kind::Metafile)
        return FALSE; // pictures go through DeleteMetaFile
    // Deleting a stock object reports success and does nothing, so callers can delete whatever
    // they got without telling stock objects apart.
    if (o->stock)
        return TRUE;
    // A selected bitmap has to be swapped out of its context first. Pens, brushes, fonts and
    // palettes have no such check, since the context's slot holds its own reference to them.
    if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedInto)
        return FALSE;
    return removeObject(obj) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ obj)
{
    Object* o = findRaw(obj);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::DC:
        return static_cast<DC*>(o)->type == DC::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Metafile:
        return OBJ_METAFILE;
    }
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ obj)
{
    Object* o = findRaw(obj);
    // There is no realized state to reset; the answer only tells whether the handle is of a kind
    // the call applies to.
    return o && (o->kind == Kind::Brush || o->kind == Kind::Palette) ? TRUE : FALSE;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type)
{
    DC* dc = findDC(h);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->s.pen.handle;
    case OBJ_BRUSH:
        return dc->s.brush.handle;
    case OBJ_FONT:
        return dc->s.font.handle;
    case OBJ_PAL:
        return dc->s.palette.handle;
    case OBJ_BITMAP:
        // Other contexts answer null, matching SelectObject, which lets bitmaps into memory
        // contexts only.
        return dc->type == DC::Type::Memory ? dc->s.bitmap.handle : nullptr;
    default:
        return nullptr;
    }
}

namespace {

template <class T> int describe(const T& value, int size, LPVOID buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    // A short buffer gets the leading bytes of the structure and the answer tells how many; a size
    // of zero or less copies nothing.
    int n = std::min<int>(size, static_cast<int>(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

} // namespace

int GetObjectA(HGDIOBJ obj, int size, LPVOID buffer)
{
    Object* o = findRaw(obj);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen:
        return describe(static_cast<Pen*>(o)->log, size, buffer);
    case Kind::Brush:
        return describe(static_cast<Brush*>(o)->log, size, buffer);
    case Kind::Font:
        return describe(static_cast<Font*>(o)->log, size, buffer);
    case Kind::Palette: {
        // A palette is described by its entry count alone, as a two-byte WORD; the colours come
        // from GetPaletteEntries.
        WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return describe(n, size, buffer);
    }
    case Kind::Bitmap: {
        auto* bm = static_cast<Bitmap*>(o);
        BITMAP b{};
        b.bmWidth = bm->width;
        b.bmHeight = bm->height;
        b.bmPlanes = 1;
        b.bmBitsPixel = static_cast<WORD>(bm->bits);
        // Rows are rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 * 2 =
        // 4 bytes. This follows the recorded depth and is not the stride of the cairo surface.
        b.bmWidthBytes = ((bm->width * b.bmBitsPixel + 15) / 16) * 2;
        return describe(b, size, buffer);
    }
    default:
        return 0;
    }
}
