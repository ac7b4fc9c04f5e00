/*
 * Turns a picture description into shared, decoded bitmaps and draws cells of them on the screen
 * or a printer. Equal descriptions lead through findPicture to one reference-counted body in a
 * linked list, which owns the packed device-independent bits and the palette and has one device
 * part for the screen and one for the printer. Loading is lazy: asking for a size may read only a
 * header, while the first drawing decodes through the screen part and fills the body's bits.
 * Drawing then either copies a device bitmap, with a mask for transparency, or transfers the bits
 * directly when the size differs or the device part has no bitmap.
 */
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fdraw.h"

#include "base/core/bhandle.h"
#include "base/files/jqfadd.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fbitmap.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_internal.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

using fdraw::check;
using fdraw::currentContext;

bool isPrinting(AGraphicContext* c)
{
    return c->isPrintingContext();
}

// The two memory device contexts that screen bitmap work shares.
HDC sharedMemoryDC(int which)
{
    // Each context is created at its first use and then kept. Because they are shared, code that
    // selects a bitmap here must put the previous one back before another method uses the same
    // index; GDI lets a bitmap be selected into only one device context at a time.
    static HDC dcs[2] = {nullptr, nullptr};
    if (!dcs[which])
        dcs[which] = checkAlloc(CreateCompatibleDC(nullptr), kFdrawUnit, __LINE__);
    return dcs[which];
}

// The read cache of a file picture: its byte range's length in whole 2048-byte blocks,
// at most fifteen of them.
ACacheParams readCache(const ARange& range)
{
    // A range of 5000 bytes gives two blocks, 4096. Below 2048 bytes the size comes out as 0 and
    // the first field is 0 as well; an empty or reversed range ends the same way.
    int32_t length = range.end - range.start;
    int32_t size = length > 0 ? (length / 2048) * 2048 : 0;
    if (size > 30720)
        size = 30720;
    return ACacheParams{static_cast<int16_t>(size != 0), size, 1};
}

[[noreturn]] void refuse(int32_t line)
{
    fdraw::refuse(kFdrawUnit, line, "Picture not found");
}

// Selects an object into a device context for the life of the scope.
class Selected
{
public:
    // Restoring the previous object matters for more than tidiness: a bitmap still selected in one
    // context can neither be selected into another nor be deleted properly.
    Selected(HDC dc, HGDIOBJ object) : fDC(dc), fPrevious(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(fDC, fPrevious); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC fDC;
    HGDIOBJ fPrevious;
};

// Takes the caller's line so that a failed check names the place that asked, not this helper. A
// null bitmap fails the check.
SIZE bitmapSize(HBITMAP bitmap, int32_t line)
{
    BITMAP info{};
    check(bitmap && GetObjectA(bitmap, sizeof info, &info) != 0, line);
    return SIZE{info.bmWidth, info.bmHeight};
}

// Tiled backgrounds of cells smaller than this are drawn a block of cells at a time.
constexpr int32_t kTileBlockSide = 128;

// A cell of a bitmap repeated across and down, in a bitmap of the same depth; null when it
// cannot be made.
HBITMAP repeatCell(HBITMAP source, const ARect& cell, int32_t across, int32_t down)
{
    BITMAP info{};
    if (!source || GetObjectA(source, sizeof info, &info) == 0)
        return nullptr;
    const int32_t w = cell.right - cell.left;
    const int32_t h = cell.bottom - cell.top;
    const int32_t width = w * across;
    const int32_t height = h * down;
    // The depth of the source is kept so that a one-bit mask stays monochrome in its block; GDI
    // then still converts its bits through the text and background colours when it is drawn. The
    // caller owns the result.
    HBITMAP block = CreateBitmap(width, height, 1, info.bmBitsPixel, nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    if (block && from && to) {
        Selected image(from, source);
        Selected copy(to, block);
        BitBlt(to, 0, 0, w, h, from, cell.left, cell.top, SRCCOPY);
        // Each copy doubles what is there: a few transfers whatever the number of cells.
        for (int32_t done = w; done < width; done *= 2)
            BitBlt(to, done, 0, std::min(done, width - done), h, to, 0, 0, SRCCOPY);
        // The finished top row of cells is doubled downwards the same way. With 10-pixel cells and
        // 13 of them, 10, 20 and 40 pixels are copied and then the last 50, so four transfers
        // replace twelve.
        for (int32_t done = h; done < height; done *= 2)
            BitBlt(to, 0, done, width, std::min(done, height - done), to, 0, 0, SRCCOPY);
    } else if (block) {
        DeleteObject(block);
        block = nullptr;
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    return block;
}

bool isSystemPicture(const APictureSpec& spec)
{
    // The empty value is compared as a whole before single bits are tested, so that none of its
    // bits is taken for a flag. The file flag wins over the system flag.
    return spec.flags != kPictureEmpty && !(spec.flags & kPictureFile) && (spec.flags & kPictureSystem);
}

// The reader of a file or resource picture, past its header: the size is known, nothing
// is decoded yet.
std::unique_ptr<ADibReader> openPicture(const APictureSpec& spec)
{
    if (spec.flags != kPictureEmpty && (spec.flags & kPictureFile)) {
        if (spec.flags & kPictureUnsupported) {
            ANotImplemented error(kFdrawUnit, 1837);
            reportError(error);
            error.raise();
        }
        return std::make_unique<ADibFileReader>(spec.file, spec.flags);
    }
    // The resource is looked up before a reader is built, so a missing one ends in the reportable
    // "Picture not found" error. refuse does not return.
    if (!AResource(RT_BITMAP, spec.resourceName).exists())
        refuse(__LINE__);
    return std::make_unique<ADibResourceReader>(spec.resourceName);
}

} // namespace

// ---- Specs ----------------------------------------------------------------------------

APictureSpec::APictureSpec() : flags(kPictureEmpty), resourceName(int16_t{0}), cells(0) {}

APictureSpec::APictureSpec(const AResourceName& name, int16_t cellLayout, uint16_t bits)
    : flags(static_cast<uint16_t>((bits & kPictureBitsMask) | kPictureScale)), resourceName(name),
      cells(cellLayout)
{
    normaliseCells();
}

APictureSpec::APictureSpec(const char* name, int16_t cellLayout, uint16_t bits)
    : APictureSpec(AResourceName(name), cellLayout, bits)
{
    // A picture registered with the application under this name replaces the whole spec, so the
    // cell layout and bits passed in count only when none is found.
    if (gApp && name)
        if (APicture* registered = gApp->findPicture(name))
            *this = registered->getSpec();
}

APictureSpec::APictureSpec(int16_t number, int16_t cellLayout, bool system, uint16_t bits)
    : flags(static_cast<uint16_t>((system ? kPictureSystem : 0) | (bits & kPictureBitsMask) | kPictureScale)),
      resourceName(number), cells(cellLayout)
{
    normaliseCells();
}

// Unlike the constructors for resources, this one does not add kPictureScale by itself. The read
// cache is sized from the byte range, so a short range gets none.
APictureSpec::APictureSpec(const APath& path, const ARange& range, uint16_t bits, int16_t cellLayout)
    : flags(static_cast<uint16_t>(kPictureFile | (bits & kPictureBitsMask))), resourceName(int16_t{0}),
      cells(cellLayout)
{
    const ACacheParams cache = readCache(range);
    file = ADataFileSpec(AFileSpec(path, 1, &cache, 0), range, 0, gNoTextFilter);
    normaliseCells();
}

APictureSpec::APictureSpec(const ADataFileSpec& fileSpec, uint16_t bits, int16_t cellLayout)
    : flags(static_cast<uint16_t>(kPictureFile | (bits & kPictureBitsMask))), resourceName(int16_t{0}),
      cells(cellLayout), file(fileSpec)
{
    normaliseCells();
}

APictureSpec::APictureSpec(const APictureSpec& other)
    : flags(other.flags), resourceName(other.resourceName), cells(other.cells), file(other.file)
{
}

APictureSpec& APictureSpec::operator=(const APictureSpec& other)
{
    if (this != &other) {
        flags = other.flags;
        resourceName = other.resourceName;
        cells = other.cells;
        file = other.file;
    }
    return *this;
}

// Decides which pictures share a body in findPicture. File pictures are the same when path and
// byte range agree, whatever their resource name; the others are compared by resource name alone,
// after flags and cell layout.
bool APictureSpec::operator==(const APictureSpec& other) const
{
    if (flags != other.flags || cells != other.cells)
        return false;
    if (flags != kPictureEmpty && (flags & kPictureFile))
        return getPath() == other.getPath() && file.fBegin == other.file.fBegin &&
               file.fEnd == other.file.fEnd;
    return resourceName == other.resourceName;
}

// Each byte of the layout holds one count, and a zero count becomes one: 0 turns into 0x0101 and
// 0x0300 into 0x0301. cellRect divides by the column count and relies on this.
void APictureSpec::normaliseCells()
{
    if ((cells & 0xFF00) == 0)
        cells = static_cast<int16_t>(cells | 0x0100);
    if ((cells & 0x00FF) == 0)
        cells = static_cast<int16_t>(cells | 0x0001);
}

// The flags take part in the comparison of specs, so a spec with this bit and one without it lead
// to different bodies. Set it before the spec is used to look up a picture.
void APictureSpec::setJpeg(bool on)
{
    flags = static_cast<uint16_t>(on ? (flags | kPictureJpeg) : (flags & ~kPictureJpeg));
}

APath APictureSpec::getPath() const
{
    return file.fFileSpec.fPath.fPath ? APath(file.fFileSpec.fPath) : APath();
}

// ---- Device parts ---------------------------------------------------------------------

void _APictureDevice::load(ADibReader& reader)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && (!isPrinter || c->getKind() != 0), 1864);
    // A bitmap compatible with a memory context would be monochrome: the screen's or the
    // printer's own context gives it its colours.
    HDC dc = isPrinter ? c->getOutputDevice() : GetDC(nullptr);
    bitmap = reader.createBitmap(dc, nullptr);
    // Palette and bits belong to the body and serve both device parts. A picture can be decoded
    // again after its bitmap was turned into the masked image, so the earlier ones are released
    // before they are replaced.
    if (owner->palette)
        DeleteObject(owner->palette);
    owner->palette = reader.takePalette(nullptr);
    if (owner->bits)
        GlobalFree(owner->bits);
    owner->bits = checkAlloc(reader.takePackedDib(), kFdrawUnit, 1879);
    // The height is negative in a top-down bitmap; only its magnitude is a size.
    setSize(reader.width, std::abs(reader.height));
    if (!isPrinter)
        ReleaseDC(nullptr, dc);
}

HBITMAP _APictureDevice::getBitmap()
{
    if (bitmap)
        return bitmap;
    check(owner != nullptr, 1900);
    const APictureSpec& spec = owner->spec;
    if (isPrinter) {
        AGraphicContext* c = currentContext();
        check(c != nullptr && isPrinting(c), 1907);
        // The screen part is loaded first even for the printer, because loading it is what fills
        // the body's bits and the size used below.
        HBITMAP screenBitmap = owner->screen.getBitmap();
        // Bits are missing after that when the screen bitmap came straight from LoadBitmapA. Only
        // then does the printer get a bitmap of its own; otherwise the result is null with a valid
        // size, and drawCell works from the bits.
        if (screenBitmap && !owner->bits) {
            bitmap =
                deviceBitmapCopy(c->getReferenceDevice(), screenBitmap, (spec.flags & kPictureScale) != 0);
            if (bitmap)
                return bitmap;
        }
        APoint size = owner->screen.getCellSize();
        if (spec.flags & kPictureScale) {
            SIZE scaled{};
            scaleToDevice(&scaled, SIZE{size.h, size.v}, sharedMemoryDC(0), c->getReferenceDevice());
            size = APoint(scaled.cx, scaled.cy);
        }
        // This is already the size of one cell, which is why setSize does not divide by the layout
        // for the printer part.
        setSize(size.h, size.v);
        return bitmap;
    }
    if (isSystemPicture(spec)) {
        // A null instance asks Windows for one of its own bitmaps. If that fails, the code goes on
        // and looks for a resource with the same number in the usual way.
        bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(spec.resourceName.number()));
        if (bitmap)
            return bitmap;
    }
    // The temporary reader lives until the end of this statement, so load must take everything it
    // needs from it, as it does with the bitmap, palette and packed bits.
    load(*openPicture(spec));
    return bitmap;
}

void _APictureDevice::setSize(int32_t width, int32_t height)
{
    cellWidth = width;
    cellHeight = height;
    // For the screen, a bitmap of 64 by 32 with four columns and two rows gives cells of 16 by 16.
    // A default-built spec stores a layout of 0, hence the tests before each division.
    if (!isPrinter && owner) {
        if (owner->spec.columns() > 0)
            cellWidth /= owner->spec.columns();
        if (owner->spec.rows() > 0)
            cellHeight /= owner->spec.rows();
    }
    sizeValid = 1;
}

APoint _APictureDevice::getCellSize()
{
    if (!sizeValid) {
        check(owner != nullptr, 1938);
        // Layout needs only the size: the header gives it, and the picture is decoded
        // when it is first drawn.
        if (!isPrinter && !bitmap && !mask && !isSystemPicture(owner->spec)) {
            const std::unique_ptr<ADibReader> reader = openPicture(owner->spec);
            setSize(reader->width, std::abs(reader->height));
            return APoint(cellWidth, cellHeight);
        }
        // The mask is preferred because makeMask may have taken the bitmap away, and getBitmap
        // would then decode the picture again just to measure it. Both have the size of the whole
        // picture.
        HBITMAP source = mask ? mask : getBitmap();
        if (source) {
            SIZE size = bitmapSize(source, 1948);
            setSize(size.cx, size.cy);
        } else {
            // The printer's getBitmap may rightly answer null, but it has then set the size
            // itself. A screen part without a bitmap is an error.
            check(isPrinter && sizeValid, 1948);
        }
    }
    return APoint(cellWidth, cellHeight);
}

// White is the transparent colour: the mask has 1 where the picture is white, and the
// masked image is the picture with those pixels turned black.
void _APictureDevice::makeMask()
{
    // Mask and masked image are made together, so an existing mask means that both are there.
    // getMask and getMaskedImage can therefore be called in either order, and the second call
    // costs nothing.
    if (mask)
        return;
    AGraphicContext* c = currentContext();
    check(c != nullptr && (!isPrinter || c->getKind() != 0), 2006);
    HDC first = isPrinter ? CreateCompatibleDC(c->getOutputDevice()) : sharedMemoryDC(0);
    HDC second = isPrinter ? CreateCompatibleDC(c->getOutputDevice()) : sharedMemoryDC(1);
    // Fetched before anything is selected, as it may have to decode the picture or, for the
    // printer, have the screen part do so.
    HBITMAP picture = getBitmap();
    SIZE size = bitmapSize(picture, 2021);
    mask = checkAlloc(CreateBitmap(size.cx, size.cy, 1, 1, nullptr), kFdrawUnit, 2027);
    // keepImage is set once the picture has been drawn opaquely. The masked image is then a copy,
    // and the plain bitmap stays available for further opaque drawing.
    if (keepImage) {
        HDC device = isPrinter ? c->getOutputDevice() : GetDC(nullptr);
        maskedImage = CreateCompatibleBitmap(device, size.cx, size.cy);
        if (!isPrinter)
            ReleaseDC(nullptr, device);
        checkAlloc(maskedImage, kFdrawUnit, 2031);
        Selected from(second, picture);
        Selected to(first, maskedImage);
        BitBlt(first, 0, 0, size.cx, size.cy, second, 0, 0, SRCCOPY);
    } else {
        // Ownership moves from bitmap to maskedImage. Clearing bitmap keeps purge from deleting
        // one handle twice and makes a later getBitmap load the picture again.
        maskedImage = picture;
        bitmap = nullptr;
    }
    {
        Selected image(first, maskedImage);
        Selected monochrome(second, mask);
        // When GDI copies colour to monochrome, source pixels of the source's background colour
        // become 1 and the rest 0. With white set here, white pixels give 1.
        COLORREF oldBack = SetBkColor(first, RGB(255, 255, 255));
        BitBlt(second, 0, 0, size.cx, size.cy, first, 0, 0, SRCCOPY);
        // Going back to colour, a 1 takes the background colour and a 0 the text colour of the
        // target. With black and white set this way, the AND turns a white pixel black and leaves
        // a red one red.
        SetBkColor(first, RGB(0, 0, 0));
        COLORREF oldText = SetTextColor(first, RGB(255, 255, 255));
        BitBlt(first, 0, 0, size.cx, size.cy, second, 0, 0, SRCAND);
        SetTextColor(first, oldText);
        SetBkColor(first, oldBack);
    }
    if (isPrinter) {
        DeleteDC(first);
        DeleteDC(second);
    }
}

HBITMAP _APictureDevice::getMask()
{
    makeMask();
    return mask;
}

HBITMAP _APictureDevice::getMaskedImage()
{
    makeMask();
    return maskedImage;
}

void _APictureDevice::drawAt(HDC dc, int16_t x, int16_t y, const ARect* source, int16_t mode)
{
    HDC memory = isPrinter ? CreateCompatibleDC(dc) : sharedMemoryDC(0);
    check(memory != nullptr, 2101);
    // These colours expand the monochrome mask: a 1 becomes white, which SRCAND leaves as the
    // background was, and a 0 becomes black, which clears the spot for the picture.
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    // An opaque drawing after a transparent one whose mask took the picture itself makes
    // the bitmap again from the source.
    HBITMAP selected = mode == kDrawTransparent ? getMask() : getBitmap();
    {
        // The bitmap was fetched before this selection because getMask and getBitmap may use the
        // same shared context themselves.
        Selected chosen(memory, selected);
        ARect from;
        if (source) {
            from = *source;
        } else {
            SIZE size = bitmapSize(selected, 2125);
            from = ARect(0, 0, size.cx, size.cy);
        }
        // The memory context takes the target's mapping mode, and the pixel sizes are converted to
        // logical units for BitBlt. With MM_TEXT and unmoved origins the numbers stay as they are.
        SetMapMode(memory, GetMapMode(dc));
        POINT extent{from.right - from.left, from.bottom - from.top};
        DPtoLP(dc, &extent, 1);
        POINT origin{from.left, from.top};
        DPtoLP(memory, &origin, 1);
        if (mode == kDrawTransparent) {
            BitBlt(dc, x, y, extent.x, extent.y, memory, origin.x, origin.y, SRCAND);
            // The mask exists by now, so getMaskedImage returns at once and leaves the shared
            // context alone. The object displaced here is the mask; the destructor of chosen still
            // puts the original one back.
            SelectObject(memory, getMaskedImage());
            BitBlt(dc, x, y, extent.x, extent.y, memory, origin.x, origin.y, SRCPAINT);
        } else {
            // Tells a later makeMask to work on a copy, so that pictures drawn both ways are not
            // decoded again at every change of mode.
            keepImage = 1;
            int oldMode = mode == kDrawOpaqueMode3 ? SetBkMode(dc, 3) : 0;
            BitBlt(dc, x, y, extent.x, extent.y, memory, origin.x, origin.y, SRCCOPY);
            if (mode == kDrawOpaqueMode3)
                SetBkMode(dc, oldMode);
        }
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (isPrinter)
        DeleteDC(memory);
}

void _APictureDevice::drawCellAt(const ARect* source, const APoint& point, int16_t mode)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->isDrawingContext(), 2167);
    if (mode == kDrawFromOwner)
        mode = c->getOwner() && c->getOwner()->hasFlag(ADisplayComponent::kTransparent) ? kDrawTransparent
                                                                                        : kDrawOpaque;
    APoint at = point;
    // The point arrives in the owner's coordinates and is moved to the window's here, so callers
    // must not add the window offset themselves.
    if (ADisplayComponent* o = c->getOwner())
        at = at + o->getWindowOffset();
    drawAt(c->getOutputDevice(), static_cast<int16_t>(at.h), static_cast<int16_t>(at.v), source, mode);
}

void _APictureDevice::purge()
{
    // Noted before the handles are cleared. A printer part that had no bitmap, while the body has
    // bits, got its size by calculation, and that size outlives the purge; in other cases it must
    // be worked out again.
    const bool hadPicture = bitmap != nullptr || maskedImage != nullptr;
    for (HBITMAP* b : {&bitmap, &mask, &maskedImage, &tileImage, &tileMask}) {
        if (*b)
            DeleteObject(*b);
        *b = nullptr;
    }
    if (!(isPrinter && owner && owner->bits && !hadPicture))
        sizeValid = 0;
}

// ---- Bodies ---------------------------------------------------------------------------

_APicture* _APicture::sFirst = nullptr;
int16_t _APicture::sCount = 0;

// Both parts point back to this body for the spec, the bits and the palette, so the body has to
// stay at its address.
_APicture::_APicture(const APictureSpec& description) : spec(description)
{
    screen.owner = this;
    printer.owner = this;
    printer.isPrinter = 1;
}

_APicture::~_APicture()
{
    if (bits)
        GlobalFree(bits);
    if (palette)
        DeleteObject(palette);
    screen.purge();
    printer.purge();
}

// A run that an error ends (a start refused for a damaged file) leaves its pictures held:
// their decoded bits are given back as the process ends, as the pictures' release would.
void freePictureBits()
{
    for (_APicture* p = _APicture::sFirst; p; p = p->next)
        if (p->bits) {
            GlobalFree(p->bits);
            // Cleared so that a body destroyed afterwards does not free the same block again.
            p->bits = nullptr;
        }
}

// Searches the list from its head and adds a new body there when no spec matches, so equal specs
// never get two bodies. refCount is not touched here.
_APicture* findPicture(const APictureSpec& spec)
{
    for (_APicture* p = _APicture::sFirst; p; p = p->next)
        if (p->spec == spec)
            return p;
    // As a static local this is initialised once, at the first picture that has to be created, so
    // the exit handler is registered a single time however many bodies follow.
    static const bool atExit = std::atexit(freePictureBits) == 0;
    (void)atExit;
    auto* body = checkAlloc(new (std::nothrow) _APicture(spec), kFdrawUnit, 2539);
    body->next = _APicture::sFirst;
    _APicture::sFirst = body;
    ++_APicture::sCount;
    return body;
}

void _APicture::addRef(_APicture* body)
{
    ++body->refCount;
}

void _APicture::release(_APicture* body)
{
    if (--body->refCount > 0)
        return;
    // Walking by the address of the link lets the first body be unlinked like any other. A body
    // that is not in the list fails the check before anything is changed.
    _APicture** link = &sFirst;
    while (*link && *link != body)
        link = &(*link)->next;
    check(*link == body, 2248);
    *link = body->next;
    --sCount;
    delete body;
}

void purgePictureBitmaps()
{
    // Only the printer parts are emptied. Screen bitmaps and decoded bits stay, so the next
    // printing can rebuild what it needs without reading the picture again.
    for (_APicture* p = _APicture::sFirst; p; p = p->next)
        p->printer.purge();
}

void reloadPictures() {}

APoint _APicture::getCellSize()
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->getKind() != 0, 2278);
    // While printing, the screen's cell size is used only if bit 2 of gOutputMode is set and the
    // picture has kPictureScale; failing either, the printer's own size counts. Outside printing
    // it is the screen's.
    if (isPrinting(c) && !(gOutputMode & 2))
        return printer.getCellSize();
    if (isPrinting(c) && !(spec.flags & kPictureScale))
        return printer.getCellSize();
    return screen.getCellSize();
}

ARect _APicture::cellRect(int16_t cell)
{
    const int32_t columns = spec.columns();
    const int32_t rows = spec.rows();
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->isDrawingContext() && cell >= 0 && cell < rows * columns, 2311);
    // Cells are numbered along the rows from 0. With four columns and cells of 16 by 16, cell 6 is
    // in row 1, column 2, and its rectangle is 32, 16, 48, 32.
    const int32_t row = cell / columns;
    const int32_t column = cell - row * columns;
    const APoint size = getCellSize();
    return ARect(column * size.h, row * size.v, column * size.h + size.h, row * size.v + size.v);
}

HBITMAP _APicture::getBitmap(bool forPrinter)
{
    // For the printer the answer can be null although the picture is fine: a picture with decoded
    // bits is printed from those.
    return forPrinter ? printer.getBitmap() : screen.getBitmap();
}

HPALETTE _APicture::getPalette()
{
    // The palette is known only after decoding. A screen bitmap or masked image shows that this
    // has happened, so a picture that has no palette is not decoded again at each call.
    if (!palette && !screen.bitmap && !screen.maskedImage)
        screen.getBitmap();
    return palette;
}

void _APicture::decode()
{
    // Without a graphic context nothing happens and bits stays null, which callers must allow for.
    // It also stays null for a system bitmap that LoadBitmapA supplied.
    if (!bits && !screen.bitmap && !screen.maskedImage && currentContext())
        screen.getBitmap();
}

// The caller owns the returned block. Null means that the picture has no decoded bits or that
// memory ran out.
HGLOBAL _APicture::copyBits()
{
    decode();
    if (!bits)
        return nullptr;
    const SIZE_T size = GlobalSize(bits);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    AHandleLock from(bits);
    AHandleLock to(copy);
    std::memcpy(static_cast<uint8_t*>(to.address()), static_cast<uint8_t*>(from.address()), size);
    return copy;
}

void _APicture::drawCell(const ARect& destination, const ARect* source, int16_t cell, int16_t mode)
{
    // A stretched or printed cell is drawn from the decoded bits.
    decode();
    const ARect whole = cellRect(cell);
    ARect from = whole;
    if (source) {
        // The source part is given relative to its cell. It is moved to the cell's place in the
        // picture and kept inside it, so that neighbouring cells are not drawn.
        from = *source;
        from.offsetBy(whole.topLeft());
        from.moveInside(whole);
    }
    AGraphicContext* c = currentContext();
    // Placed as the context places its rectangles: moved by the owner's drawing origin and,
    // on a preview's page drawn at the printer's reference resolution, scaled to it with the
    // text around it.
    ARect device = destination;
    if (ADisplayComponent* o = c->getOwner())
        device.offsetBy(o->getWindowOffset());
    device = c->scaleRect(device);
    const bool onPrinter = (c->getKind() & kContextPrinter) != 0;
    _APictureDevice& part = onPrinter ? printer : screen;
    const int32_t cellW = whole.right - whole.left;
    const int32_t cellH = whole.bottom - whole.top;
    const int32_t deviceW = device.right - device.left;
    const int32_t deviceH = device.bottom - device.top;
    // The bits are used when the part has no bitmap at all, or when the target differs from the
    // cell in size: a 16 by 16 cell drawn into 32 by 16 has to be stretched. A picture without
    // bits always takes the other way, at its own size.
    const bool deviceIndependent =
        bits && ((!part.bitmap && !part.maskedImage) || deviceW != cellW || deviceH != cellH);
    if (!deviceIndependent) {
        // Gets the unmoved destination, since drawCellAt adds the window offset itself; passing
        // device would add it twice.
        part.drawCellAt(&from, destination.topLeft(), mode);
        return;
    }
    AHandleLock dib(bits);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(static_cast<uint8_t*>(dib.address()));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(header);
    HDC out = c->getOutputDevice();
    HPALETTE oldPalette = palette ? SelectPalette(out, palette, TRUE) : nullptr;
    if (palette)
        RealizePalette(out);
    int oldStretch = SetStretchBltMode(out, COLORONCOLOR);
    // Source rows are counted from the bottom of a bottom-up bitmap.
    const int32_t dibHeight = std::abs(header->biHeight);
    // In a bottom-up bitmap 32 rows high, the upper cell of 16 rows (top 0) starts at 32 - (0 +
    // 16) = 16 and the lower one at 0. A top-down bitmap uses top as it is.
    auto sourceY = [&](int32_t top, int32_t height) {
        return header->biHeight > 0 ? dibHeight - (top + height) : top;
    };
    // Here the cell may be measured in printer units while the bits are in the picture's own
    // pixels. Dividing recovers the cell's position: left 200 with cells 100 wide is column 2,
    // which for 16-pixel screen cells starts at pixel 32. The whole cell is taken from there.
    if (isPrinting(c) && (spec.flags & kPictureScale)) {
        const APoint n = screen.getCellSize();
        const int32_t column = from.left / (cellW ? cellW : 1);
        const int32_t row = from.top / (cellH ? cellH : 1);
        StretchDIBits(out, device.left, device.top, deviceW, deviceH, column * n.h, sourceY(row * n.v, n.v),
                      n.h, n.v, dibBits(header), info, DIB_RGB_COLORS, SRCCOPY);
    } else if (deviceW == cellW && deviceH == cellH) {
        SetDIBitsToDevice(out, device.left, device.top, static_cast<DWORD>(from.right - from.left),
                          static_cast<DWORD>(from.bottom - from.top), from.left,
                          sourceY(from.top, from.bottom - from.top), 0, static_cast<UINT>(dibHeight),
                          dibBits(header), info, DIB_RGB_COLORS);
    } else {
        StretchDIBits(out, device.left, device.top, deviceW, deviceH, from.left,
                      sourceY(from.top, from.bottom - from.top), from.right - from.left,
                      from.bottom - from.top, dibBits(header), info, DIB_RGB_COLORS, SRCCOPY);
    }
    SetStretchBltMode(out, oldStretch);
    if (palette)
        SelectPalette(out, oldPalette, FALSE);
}

void _APicture::drawTiles(const ARect& area, const APoint& tile, int16_t cell, int16_t mode)
{
    const int32_t w = tile.h;
    const int32_t h = tile.v;
    if (w <= 0 || h <= 0)
        return;
    // Tiles start on the tile grid so that a partial repaint matches a full one.
    const int32_t x0 = area.left - area.left % w;
    const int32_t y0 = area.top - area.top % h;
    // These are the origins of the last tiles, and the loops include them. With 16-pixel tiles an
    // area from 35 to 70 runs from 32 to 64 and covers up to 80; an edge exactly on the grid gets
    // one tile beyond it.
    const int32_t x1 = area.right - area.right % w;
    const int32_t y1 = area.bottom - area.bottom % h;
    if (x1 < x0 || y1 < y0 || drawTileBlocks(ARect(x0, y0, x1 + w, y1 + h), tile, cell, mode))
        return;
    for (int32_t x = x0; x <= x1; x += w)
        for (int32_t y = y0; y <= y1; y += h)
            drawCell(ARect(x, y, x + w, y + h), nullptr, cell, mode);
}

// A background of small cells drawn cell by cell takes a transfer (and its set-up) for
// every few pixels. Where the cells would be copied unscaled from the screen bitmaps, a
// block of repeated cells gives the same pixels in a few transfers. False when the cells
// are to be drawn one by one.
bool _APicture::drawTileBlocks(const ARect& covered, const APoint& tile, int16_t cell, int16_t mode)
{
    // Rounded up, so a block is at least 128 pixels each way: 8-pixel tiles give 16 across. A tile
    // of 128 by 128 gives one cell per block, which gains nothing, and fewer than four are
    // refused.
    const int32_t across = (kTileBlockSide + tile.h - 1) / tile.h;
    const int32_t down = (kTileBlockSide + tile.v - 1) / tile.v;
    if (across * down < 4)
        return false;
    AGraphicContext* c = currentContext();
    if (!c || !c->isDrawingContext() || c->isPrintingContext() || (c->getKind() & kContextPrinter))
        return false;
    const ARect whole = cellRect(cell);
    if (whole.right - whole.left != tile.h || whole.bottom - whole.top != tile.v)
        return false; // stretched from the device-independent bits
    if (bits && !screen.bitmap && !screen.maskedImage)
        return false; // drawn from the device-independent bits
    // Cells are copied with their size taken as a point of the context: beyond an
    // unscaled mapping, or where that reads past a cell into its neighbours, cell by cell.
    HDC out = c->getOutputDevice();
    HDC memory = sharedMemoryDC(0);
    POINT shift{0, 0};
    POINT memoryShift{0, 0};
    // A moved origin adds to the size that drawAt converts as a point: with a shift of 3, a
    // 16-pixel cell is copied 19 wide. In a picture of several cells that takes in a neighbour,
    // which the block could not reproduce.
    if (GetMapMode(out) != MM_TEXT || !DPtoLP(out, &shift, 1) || !DPtoLP(memory, &memoryShift, 1) ||
        memoryShift.x != 0 || memoryShift.y != 0 || shift.x < 0 || shift.y < 0 ||
        ((shift.x != 0 || shift.y != 0) && spec.columns() * spec.rows() != 1))
        return false;
    ARect placed = covered;
    if (ADisplayComponent* o = c->getOwner())
        placed.offsetBy(o->getWindowOffset());
    if (placed.left < INT16_MIN || placed.top < INT16_MIN || placed.right > INT16_MAX ||
        placed.bottom > INT16_MAX)
        return false; // cells are placed at 16-bit positions
    if (mode == kDrawFromOwner)
        mode = c->getOwner() && c->getOwner()->hasFlag(ADisplayComponent::kTransparent) ? kDrawTransparent
                                                                                        : kDrawOpaque;
    const bool transparent = mode == kDrawTransparent;
    _APictureDevice& part = screen;
    // One block is kept per picture, for one cell and one kind of drawing. Another cell, a change
    // between transparent and opaque, or a purge makes it anew.
    if (part.tileCell != whole || (part.tileTransparent != 0) != transparent || !part.tileImage) {
        for (HBITMAP* b : {&part.tileImage, &part.tileMask}) {
            if (*b)
                DeleteObject(*b);
            *b = nullptr;
        }
        if (transparent) {
            part.tileMask = repeatCell(part.getMask(), whole, across, down);
            part.tileImage = repeatCell(part.getMaskedImage(), whole, across, down);
        } else {
            part.tileImage = repeatCell(part.getBitmap(), whole, across, down);
        }
        part.tileCell = whole;
        part.tileTransparent = transparent ? 1 : 0;
        if (!part.tileImage || (transparent && !part.tileMask))
            return false;
    }
    if (!transparent)
        part.keepImage = 1;
    const int32_t blockW = tile.h * across;
    const int32_t blockH = tile.v * down;
    COLORREF oldBack = SetBkColor(out, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(out, RGB(0, 0, 0));
    // drawAt leaves the shared context in the mapping mode of its last target, so it is set back
    // before the block is read in pixels.
    SetMapMode(memory, MM_TEXT);
    int oldMode = mode == kDrawOpaqueMode3 ? SetBkMode(out, 3) : 0;
    // The blocks do not overlap: the mask may go everywhere before the image.
    auto pass = [&](HBITMAP source, DWORD rop) {
        Selected chosen(memory, source);
        // Blocks at the right and bottom are cut to what is left: 320 pixels with blocks of 128
        // take 128, 128 and 64. The covered area holds whole tiles, so the cut falls between
        // cells.
        for (int32_t x = placed.left; x < placed.right; x += blockW)
            for (int32_t y = placed.top; y < placed.bottom; y += blockH)
                BitBlt(out, x, y, std::min(blockW, placed.right - x), std::min(blockH, placed.bottom - y),
                       memory, 0, 0, rop);
    };
    if (transparent) {
        pass(part.tileMask, SRCAND);
        pass(part.tileImage, SRCPAINT);
    } else {
        pass(part.tileImage, SRCCOPY);
    }
    if (mode == kDrawOpaqueMode3)
        SetBkMode(out, oldMode);
    SetTextColor(out, oldText);
    SetBkColor(out, oldBack);
    return true;
}

void _APicture::writeBmp(AFile& out)
{
    // Nothing is written when the picture has no decoded bits, as with system bitmaps.
    decode();
    if (!bits)
        return;
    AHandleLock dib(bits);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(static_cast<uint8_t*>(dib.address()));
    // The colour table as the format sizes it: the used colours when the header gives
    // them, else a full table for 8 bits or fewer and none above; bitfield masks after a
    // 40-byte header.
    const uint32_t headerSize = header->biSize;
    const int32_t table = dibColorTableSize(header);
    const int32_t pixels = dibPixelBytes(header);
    const SIZE_T available = GlobalSize(bits);
    // Added in 64 bits so that large values from the header cannot wrap round before they are
    // compared with the size of the block.
    uint64_t body = uint64_t{headerSize} + static_cast<uint64_t>(table) + static_cast<uint64_t>(pixels);
    if (body > available)
        body = available; // never more than the block holds
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // 14 is the size of the file header, and the packed bits follow it unchanged. For a 40-byte
    // header with 256 colours of four bytes the pixels start at 14 + 40 + 1024 = 1078.
    file.bfSize = static_cast<DWORD>(14 + body);
    file.bfOffBits = static_cast<DWORD>(14 + headerSize + static_cast<uint32_t>(table));
    // A short write of either piece counts as a failure and is thrown as a file error, so a normal
    // return means that both were written in full.
    if (JQF_Write(out.file(), &file, 14) != 14 ||
        JQF_Write(out.file(), static_cast<uint8_t*>(dib.address()), static_cast<int32_t>(body)) !=
            static_cast<int32_t>(body))
        throwFileError(__LINE__, out.lastError());
}

// ---- Handles --------------------------------------------------------------------------

AFixedAllocator* APictureObject::sPool = nullptr;

// Handles built from equal specs end up with the same body, and with it the same bitmaps and bits;
// copying a handle passes that body on without a new search.
APicture::APicture(const APictureSpec& spec) : ABodyHandle(findPicture(spec), 2579) {}

APicture::APicture(const APicture& other) : ABodyHandle(other.fBody, 2587) {}

// Memory comes from the class's own pool, so it has to go back through the matching operator
// delete and not to the general heap.
void* APictureObject::operator new(size_t size)
{
    return checkAlloc(poolAllocate(sPool, size, 100, kFdrawUnit, 2619), kFdrawUnit, 2619);
}

void APictureObject::operator delete(void* block)
{
    poolFree(sPool, block);
}
