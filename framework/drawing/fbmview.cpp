/*
 * Shows one picture inside a view through a layer that owns it. The view makes its layer in
 * postAttach and passes picture requests on to the layer, whose loadPicture drops the old picture,
 * measures the new one and then hands the view a content size through updateSize. Drawing either
 * tiles the picture or asks placeIn for a rectangle and paints cell 0 there; screen and printer
 * share that path with different targets. A picture with its own palette is entered in the
 * application's palette table under the layer while it is held. The pattern view feeds the same
 * steps with a name from its template.
 */
#include "framework/drawing/fbmview.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/core/bhandle.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/gdi/gdi.h"

VQ_IMPLEMENT_CLASS(ABitmapLayer, AViewLayer, "ABitmapLayer", 150)
VQ_IMPLEMENT_CLASS(ABitmapView, ALayerView, "ABitmapView", 151)
VQ_IMPLEMENT_CLASS(APatternView, ABitmapView, "APatternView", 351)

namespace {

const char kFbmviewUnit[] = "fbmview";

// Printer and metafile output scale the picture to the page.
bool printingNow()
{
    // Either bit of 0x0102 in the context's kind is enough. Without a graphic system or a current
    // context the answer is false, and draw then uses the screen placement.
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && (context->getKind() & 0x0102) != 0;
}

} // namespace

// ---------------------------------------------------------------------------
// ABitmapLayer

ABitmapLayer::ABitmapLayer(AComponent* owner, int16_t id, const AResizeRect& frame)
    : AViewLayer(owner, id, frame)
{
}

ABitmapLayer::~ABitmapLayer()
{
    delete fPicture;
    fPicture = nullptr;
}

ABitmapView* ABitmapLayer::getView() const
{
    return getOwnerView() ? objectCast<ABitmapView>(getOwnerView()) : nullptr;
}

void ABitmapLayer::detachFromParent()
{
    // The view is going too: no content size to hand back.
    APicture* picture = fPicture;
    // The field is emptied before the release, so code that asks hasPicture meanwhile does not
    // meet a picture that is being deleted.
    fPicture = nullptr;
    releasePicture(picture);
    fPictureWidth = 0;
    fPictureHeight = 0;
    AViewLayer::detachFromParent();
}

// A picture decoded without the application's palette brings its own: the layer uses
// it while it shows the picture.
bool ABitmapLayer::usesOwnPalette(const APicture* picture)
{
    return picture && (picture->getSpec().flags & kPictureJpeg) && gApp;
}

void ABitmapLayer::releasePicture(APicture* picture)
{
    // The palette is read from the picture itself, so its table entry has to go before the picture
    // is deleted.
    if (usesOwnPalette(picture))
        gApp->getPaletteTable().removePalette(this, (*picture)->getPalette());
    delete picture;
}

void ABitmapLayer::clearPicture()
{
    APicture* picture = fPicture;
    fPicture = nullptr;
    releasePicture(picture);
    fPictureWidth = 0;
    fPictureHeight = 0;
    updateSize();
}

void ABitmapLayer::setPicture(const APictureSpec& spec)
{
    loadPicture(spec, false);
}

void ABitmapLayer::setTiledPicture(const APictureSpec& spec)
{
    loadPicture(spec, true);
}

void ABitmapLayer::loadPicture(const APictureSpec& spec, bool tiled)
{
    // The old picture goes first, even if the new one then fails to load: after an exception the
    // layer is empty and does not show the earlier picture.
    clearPicture();
    fTiled = tiled ? 1 : 0;
    auto* picture = new APicture(spec);
    fwCheck(picture != nullptr, kFbmviewUnit, 180);
    APoint size;
    bool paletteSet = false;
    try {
        if (usesOwnPalette(picture)) {
            gApp->getPaletteTable().setPalette(this, (*picture)->getPalette());
            paletteSet = true;
        }
        AWindowDisplayLock measuring(this, nullptr);
        size = (*picture)->getCellSize();
    } catch (...) {
        // A picture that cannot be read leaves the layer empty (its palette, never read,
        // is not read again to be given back).
        if (paletteSet)
            releasePicture(picture);
        else
            delete picture;
        throw;
    }
    // The fields are set only after measuring has succeeded, so a stored picture has its size
    // beside it.
    fPicture = picture;
    fPictureWidth = size.h;
    fPictureHeight = size.v;
    updateSize();
}

APoint ABitmapLayer::getScaledSize() const
{
    if (fZoom == 100)
        return APoint(fPictureWidth, fPictureHeight);
    // MulDiv rounds to the nearest unit: a width of 75 at 50 per cent is 37.5 and becomes 38. A
    // zoom of 0 gives an empty size.
    return APoint(MulDiv(fPictureWidth, fZoom, 100), MulDiv(fPictureHeight, fZoom, 100));
}

void ABitmapLayer::updateSize()
{
    APoint size(0, 0);
    if (fPicture && !fTiled && !fFitToView)
        size = getScaledSize();
    if (getOwnerView()) {
        setContentSize(size);
        updateViewScroller();
    }
    invalidate();
}

void ABitmapLayer::setFitToView(bool fit, bool always)
{
    if (fit == (fFitToView != 0))
        return;
    fFitToView = fit ? 1 : 0;
    fFitAlways = always ? 1 : 0;
    // Switching the fit off does not bring a zoom back: fZoom stays 0, and the scaled size stays
    // empty until setZoom is called.
    if (fit)
        fZoom = 0;
    updateSize();
}

void ABitmapLayer::setZoom(int16_t percent, bool centreH, bool centreV)
{
    if (percent != fZoom) {
        fZoom = percent;
        updateSize();
    }
    fCenterH = centreH ? 1 : 0;
    fCenterV = centreV ? 1 : 0;
}

void ABitmapLayer::viewResized()
{
    if (fPicture && fFitToView)
        invalidate();
}

ARect ABitmapLayer::placeIn(const ARect& target, bool printing) const
{
    int32_t width = fPictureWidth;
    int32_t height = fPictureHeight;
    const int32_t w = target.right - target.left;
    const int32_t h = target.bottom - target.top;
    int32_t x = 0;
    int32_t y = 0;
    if (printing || fFitToView) {
        // Without fFitAlways a screen fit only shrinks: a picture that already fits keeps its
        // natural size and is centred. The tests for a positive size guard the divisions below.
        if ((printing || fFitAlways || width > w || height > h) && width > 0 && height > 0) {
            // The scale in 1/128 steps keeps the picture's proportions.
            const int32_t t = std::min(w * 128 / width, h * 128 / height);
            width = t * width / 128;
            height = t * height / 128;
        }
        x = (w - width) / 2;
        y = (h - height) / 2;
    } else {
        const APoint scaled = getScaledSize();
        width = scaled.h;
        height = scaled.v;
        // A picture wider than the target stays at its left edge, so that scrolling can reach all
        // of it.
        if (fCenterH && w - width > 0)
            x = (w - width) / 2;
        if (fCenterV && h - height > 0)
            y = (h - height) / 2;
    }
    return ARect(target.left + x, target.top + y, target.left + x + width, target.top + y + height);
}

ARect ABitmapLayer::getPlacement()
{
    // Measured from the content's origin: the picture scrolls with the view.
    const APoint size = getSize();
    return placeIn(ARect(0, 0, size.h, size.v), false);
}

void ABitmapLayer::drawTiles(const ARect& area)
{
    (*fPicture)->drawTiles(area, APoint(fPictureWidth, fPictureHeight), 0, kDrawFromOwner);
}

bool ABitmapLayer::draw(const ARect& area)
{
    if (!fPicture)
        return true;
    if (fTiled) {
        drawTiles(area);
        return true;
    }
    const bool printing = printingNow();
    const ARect placed =
        printing ? placeIn(ARect(area.left + 3, area.top + 3, area.right - 3, area.bottom - 3), true)
                 : getPlacement();
    // An empty placement, as at zoom 0, draws nothing and still reports success.
    if (placed.right <= placed.left || placed.bottom <= placed.top)
        return true;
    if (printing)
        gGraphicSystem->currentContext()->frameRect(placed, 1);
    (*fPicture)->drawCell(placed, nullptr, 0, kDrawFromOwner);
    return true;
}

void ABitmapLayer::drawPrintPage(const ARect& rect, int16_t)
{
    draw(rect);
}

// ---------------------------------------------------------------------------
// ABitmapView

ABitmapView::ABitmapView()
{
    fItemFlags |= 0x200;
}

ABitmapView::ABitmapView(AComponent* owner, int16_t id, const AResizeRect& frame)
    : ALayerView(owner, id, frame)
{
    fItemFlags |= 0x200 | kFollowsState;
}

void ABitmapView::postAttach()
{
    ALayerView::postAttach();
    fLayer = initObject(new ABitmapLayer(this, 0, gFillFrame));
    fwCheck(fLayer != nullptr, kFbmviewUnit, 420);
}

void ABitmapView::forgetDescendant(AComponent* descendant)
{
    // The layer belongs to the component tree; the view only drops its pointer, so that it does
    // not outlive the layer.
    if (descendant == fLayer)
        fLayer = nullptr;
    ALayerView::forgetDescendant(descendant);
}

void ABitmapView::setPicture(const APictureSpec& spec)
{
    fwCheck(fLayer != nullptr, kFbmviewUnit, 470);
    // Goes through the scroller when there is one, while the old content size is still in force.
    // Tiled pictures skip this, as they have no content to scroll.
    if (fScroller)
        fScroller->scrollTo(0, 0);
    else
        scrollTo(APoint(0, 0));
    fLayer->setPicture(spec);
}

void ABitmapView::setTiledPicture(const APictureSpec& spec)
{
    fwCheck(fLayer != nullptr, kFbmviewUnit, 478);
    fLayer->setTiledPicture(spec);
}

bool ABitmapView::hasPicture()
{
    fwCheck(fLayer != nullptr, kFbmviewUnit, 486);
    return fLayer->hasPicture();
}

bool ABitmapView::canCopy()
{
    fwCheck(fLayer != nullptr, kFbmviewUnit, 530);
    return fLayer->hasPicture();
}

void ABitmapView::listCopyFormats(AList& formats)
{
    // The format number itself travels in the list's pointer slot; it is not an address.
    formats.append(reinterpret_cast<void*>(static_cast<uintptr_t>(CF_DIB)));
}

HGLOBAL ABitmapView::exportData(uint32_t format)
{
    return format == CF_DIB && fLayer ? fLayer->copyPictureBits() : nullptr;
}

HGLOBAL ABitmapLayer::copyPictureBits() const
{
    return fPicture ? (*fPicture)->copyBits() : nullptr;
}

void ABitmapLayer::writePictureBMP(AFile& file) const
{
    if (!file.file())
        return;
    HGLOBAL bits = copyPictureBits();
    if (!bits)
        return;
    // The picture as a bitmap file: the file header, then the device-independent bitmap.
    {
        // The inner block ends the lock before GlobalFree gives back the copy made above.
        AHandleLock lock(bits);
        const auto* dib = static_cast<const uint8_t*>(lock.address());
        const SIZE_T size = GlobalSize(bits);
        if (dib && size >= sizeof(BITMAPINFOHEADER)) {
            BITMAPINFOHEADER header;
            std::memcpy(&header, dib, sizeof header);
            const uint32_t colors =
                header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount) : 0;
            uint8_t fileHeader[14] = {'B', 'M'};
            const uint32_t total = static_cast<uint32_t>(14 + size);
            // The pixels follow the headers, the colour table and, for BI_BITFIELDS (3), three
            // masks of 4 bytes. An 8-bit picture with biClrUsed 0 has 256 colours, so they start
            // at 14 + 40 + 1024 = 1078; a plain 24-bit one starts at 54.
            const uint32_t bitsAt = 14 + header.biSize + colors * 4 + (header.biCompression == 3 ? 12 : 0);
            std::memcpy(fileHeader + 2, &total, 4);
            std::memcpy(fileHeader + 10, &bitsAt, 4);
            JQF_Write(file.file(), fileHeader, 14);
            JQF_Write(file.file(), dib, static_cast<int32_t>(size));
        }
    }
    GlobalFree(bits);
}

// ---------------------------------------------------------------------------
// APatternView

APatternView::APatternView()
{
    // A background is never printed.
    fItemFlags &= static_cast<uint16_t>(~0x200);
}

APatternView::APatternView(AComponent* owner, int16_t id, const AResizeRect& frame, const char* patternName)
    : ABitmapView(owner, id, frame), fPatternName(patternName ? patternName : "")
{
    fItemFlags &= static_cast<uint16_t>(~0x200);
}

void APatternView::readFrom(ATemplateStream& stream)
{
    // Calls ALayerView directly. The flags are then or-ed in, so a template can add bits but not
    // clear them.
    ALayerView::readFrom(stream);
    fItemFlags |= stream.readUShort();
    fPatternName = stream.readString();
    fwCheck(stream.readEndMarker(), kFbmviewUnit, 600);
}

void APatternView::attachToParent()
{
    ABitmapView::attachToParent();
    // The tiles cover the view: no background erased under them.
    setOpaque(false);
    if (fItemFlags & 0x40)
        setTransparent(true);
}

void APatternView::postAttach()
{
    // The base call makes the layer, which setTiledPicture checks for.
    ABitmapView::postAttach();
    const char* name = fPatternName.text();
    if (name[0] == '#') {
        // "#130" gives 130. A text without digits gives 0, and "#40000" is held at 32767 so that
        // the cast cannot wrap.
        const long number = std::strtol(name + 1, nullptr, 10);
        setTiledPicture(
            APictureSpec(static_cast<int16_t>(std::clamp<long>(number, INT16_MIN, INT16_MAX)), 1, false, 0));
    } else if (name[0] != 0)
        setTiledPicture(APictureSpec(name, 1, 0));
}
