/*
 * Keeps the drawing state of Windows device contexts and decides which context is current. A
 * context joins the live list, opens or adopts its devices, loads its default colours and reads
 * the printer's resolutions; drawing calls then take local coordinates, add the owner's window
 * offset, scale if needed and go to GDI. The stored font and colours mirror what is selected in
 * the device, so changes should go through the setters. The live list lets a lost font, a replaced
 * printer device or new system colours reach contexts already open. State savers and clippers must
 * end before the context they hold.
 */
#include "framework/drawing/fgrdisp.h"

#include "base/errors/trace.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp_palette.h"
#include "framework/printing/fprinting.h"

namespace {

// Live contexts, newest first; the find operations walk it in that order.
AGraphicContext* gLiveContexts = nullptr;

// These four codes share the colour slots with real colours: RGB values have a zero high byte, so
// the two cannot collide. storeColor tells them apart.
const COLORREF kKeep = 0xFC000000;
const COLORREF kHighlightCode = 0xFD000000;
const COLORREF kDefaultCode = 0xFE000000;
const COLORREF kQuery = 0xFF000000;

HWND ownerWindow(ADisplayComponent* owner)
{
    return owner ? owner->findNativeHwnd() : nullptr;
}

} // namespace

// Each context copies this word when it is constructed, so a change affects contexts made
// afterwards and not those already open.
int16_t gOutputMode = 0;
AGraphicSystem* gGraphicSystem = nullptr;

// ---------------------------------------------------------------------------
// Contexts

AGraphicContext::AGraphicContext(ADisplayComponent* owner, HDC output, uint16_t kind, HDC reference)
    : fOutput(output), fReference(reference), fOwner(owner), fKind(kind), fSystem(gGraphicSystem),
      fMode(gOutputMode)
{
    // Linked before the device is opened, because the failure path below calls unlink, which
    // insists on finding the context in the list.
    fNext = gLiveContexts;
    gLiveContexts = this;
    try {
        openDevice();
        // Only a context of kind 0 may lack an owner. Later code relies on this: the clip methods
        // use fOwner without a test once checkDrawing has passed.
        fwCheck(fKind == 0 || fOwner != nullptr, kFgrdispUnit, 71);
        // Measure-only contexts and kind 0 may go without a device; their setters then store
        // values and select nothing.
        fwCheck(!isDrawingContext() || fOutput != nullptr, kFgrdispUnit, 72);
        initResolution();
    } catch (...) {
        // No destructor runs for a context that failed to open (a component without a
        // window): it must leave the live list and its device before its memory goes.
        unlink();
        closeDevice();
        throw;
    }
}

// For a fetched context the owner's window must still exist here, since closeDevice has to hand
// the device back to it.
AGraphicContext::~AGraphicContext()
{
    closeDevice();
    unlink();
}

// Walks the links themselves rather than the contexts, so removing the head and removing from the
// middle are the same assignment. Fails when the context is not in the list.
void AGraphicContext::unlink()
{
    AGraphicContext** link = &gLiveContexts;
    while (*link && *link != this)
        link = &(*link)->fNext;
    fwCheck(*link == this, kFgrdispUnit, 82);
    *link = fNext;
}

void AGraphicContext::openDevice()
{
    // A device passed by the caller is used as it is; GetDC is called only when a fetched context
    // came without one.
    if ((fKind & kContextFetched) && !fOutput) {
        HWND hwnd = ownerWindow(fOwner);
        fwCheck(fOwner != nullptr && hwnd != nullptr && IsWindow(hwnd), kFgrdispUnit, 91);
        fOutput = GetDC(hwnd);
    }
    // Either device stands in for a missing one, so from here both are set or both are null. Equal
    // handles mean one device, and setFont and AContextState then treat it once.
    if (!fReference)
        fReference = fOutput;
    else if (!fOutput)
        fOutput = fReference;
    if (fOutput) {
        // The palette is only looked up here; prepareDevice selects and realizes it.
        if (isDrawingContext() && gApp && gApp->getPaletteTable().isEnabled())
            fPalette = gApp->getPaletteTable().lookup(fOwner, true);
        loadColors();
    }
}

void AGraphicContext::closeDevice()
{
    if (fOutput || fReference) {
        if (fPen) {
            DeleteObject(fPen);
            fPen = nullptr;
        }
        if (fKind & kContextFetched) {
            HWND hwnd = ownerWindow(fOwner);
            fwCheck(hwnd != nullptr && IsWindow(hwnd), kFgrdispUnit, 111);
            ReleaseDC(hwnd, fOutput);
        }
        // Cached picture bitmaps were made for the printer.
        if (fKind & kContextPrinter)
            purgePictureBitmaps();
    }
    // Cleared so that a second call finds nothing to release.
    fOutput = nullptr;
    fReference = nullptr;
}

// The count starts at 0, so a context that nobody referenced is deleted by its first release (0
// becomes -1), just as one with a single reference is (1 becomes 0).
void AGraphicContext::release()
{
    if (--fShareCount <= 0)
        delete this;
}

void AGraphicContext::checkDrawing() const
{
    fwCheck(isDrawingContext(), kFgrdispUnit, 126);
}

// Brings the device to the state the drawing code expects. The defaults go in first and the
// environment last, so that its font and colours win.
void AGraphicContext::prepareDevice()
{
    if (!fOutput)
        return;
    SetTextAlign(fOutput, TA_BASELINE);
    SetBkMode(fOutput, TRANSPARENT);
    SetTextCharacterExtra(fOutput, 0);
    SetTextJustification(fOutput, 0, 0);
    if (fPalette) {
        SelectPalette(fOutput, fPalette, TRUE);
        RealizePalette(fOutput);
    }
    setForeColor(kDefaultCode);
    setBackColor(kDefaultCode);
    if (fEnvironment)
        applyEnvironment(fEnvironment);
}

// In mode 0 the reference device itself serves; in the other modes it is the device in the owner's
// printer record, so the owner must have one.
HDC AGraphicContext::referenceDC() const
{
    if (!isPrintingContext())
        return nullptr;
    if (fMode == 0)
        return fReference;
    fwCheck(fOwner != nullptr, kFgrdispUnit, 150);
    APrinterSettings* printer = fOwner->getPrinterRecord();
    fwCheck(printer != nullptr, kFgrdispUnit, 152);
    return printer->fDevice;
}

// The body is held without taking a reference, which is why a body that goes away has to be
// dropped through forgetFontEverywhere. Setting the current body again does nothing, so fFont must
// match what the devices have selected.
void AGraphicContext::setFont(_AFont* font)
{
    if (font == fFont)
        return;
    fFont = font;
    auto handleFor = [this, font](HDC h) -> HGDIOBJ {
        if (!font)
            return GetStockObject(SYSTEM_FONT);
        // Outside mode 0 a printing context may pair a screen device with a printer device: only
        // the printer gets the device font, the other the ordinary one.
        bool device = isPrintingContext() && (fMode == 0 || h == referenceDC());
        return font->getHFont(device);
    };
    if (fOutput)
        SelectObject(fOutput, handleFor(fOutput));
    if (fReference && fReference != fOutput)
        SelectObject(fReference, handleFor(fReference));
}

// A null font leaves the current one in place, unlike setFont(nullptr), which selects the system
// font.
void AGraphicContext::useFont(AFont* font)
{
    if (font && font->body() != fFont)
        setFont(font->body());
}

void AGraphicContext::applyEnvironment(ADisplayEnv* env)
{
    useFont(env->font);
    if (env->textColor != fForeground)
        setForeColor(env->textColor);
    if (env->backColor != fBackground)
        setBackColor(env->backColor);
    fExtra = static_cast<int16_t>(env->envFlags);
}

// Fills in what the default and highlight codes stand for and selects nothing; reloadColors also
// applies the result. Printing uses black on white with the reverse as highlight, whatever the
// system colours are.
void AGraphicContext::loadColors()
{
    ADisplayEnv* env = fOwner ? fOwner->getDisplayEnv() : nullptr;
    if (isPrintingContext()) {
        fDefaultText = 0x000000;
        fDefaultBackground = 0xFFFFFF;
        fHighlightText = 0xFFFFFF;
        fHighlight = 0x000000;
    } else {
        fDefaultText = GetSysColor(COLOR_WINDOWTEXT);
        fDefaultBackground = GetSysColor(COLOR_WINDOW);
        fHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        fHighlight = GetSysColor(COLOR_HIGHLIGHT);
        // The environment's own background comes first, then the owner's, then the system window
        // colour. Printing skips this choice and keeps white.
        COLORREF back = env ? env->backColor : kDefaultCode;
        if (back != kDefaultCode)
            fDefaultBackground = back;
        else if (fOwner)
            fDefaultBackground = fOwner->getBackgroundColor();
    }
    if (env) {
        // Unlike the background, an explicit text colour of the environment also holds when
        // printing.
        if (env->textColor != kDefaultCode)
            fDefaultText = env->textColor;
        fExtra = static_cast<int16_t>(env->envFlags);
        fEnvironment = env;
    }
}

// Sets the stored values again so that codes are resolved against the new defaults: a slot holding
// the default code changes colour on the device, a slot holding a plain colour keeps it.
void AGraphicContext::reloadColors()
{
    loadColors();
    COLORREF fore = fForeground, back = fBackground;
    setForeColor(fore);
    setBackColor(back);
}

void AGraphicContext::forgetFont(_AFont* font)
{
    if (fFont == font)
        setFont(nullptr);
}

// A null device matches every context; otherwise only contexts using it as output or reference are
// reset.
void AGraphicContext::resetSelections(HDC device)
{
    if (device && device != fOutput && device != fReference)
        return;
    setFont(nullptr);
    setForeColor(kDefaultCode);
    setBackColor(kDefaultCode);
}

void AGraphicContext::replaceDevice(HDC from, HDC to)
{
    if (!isPrintingContext() || fOutput != from)
        return;
    fOutput = to;
    if (fReference == from)
        fReference = to;
    // Done after the handles are exchanged, so the system font goes into the new device. It also
    // clears fFont; otherwise setting the same body again would return early and the new device
    // would miss it.
    setFont(nullptr);
}

// Here and in the loops below the next link is read after the call, so the called method must not
// destroy its context.
void AGraphicContext::forgetFontEverywhere(_AFont* font)
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext)
        c->forgetFont(font);
}

void AGraphicContext::resetSelectionsEverywhere(HDC device)
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext)
        c->resetSelections(device);
}

void AGraphicContext::replaceDeviceEverywhere(HDC from, HDC to)
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext)
        c->replaceDevice(from, to);
}

void AGraphicContext::reloadColorsEverywhere()
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext)
        c->reloadColors();
}

// ---------------------------------------------------------------------------
// Resolutions and scaling

void AGraphicContext::initResolution()
{
    // Equal resolutions mean no scaling, which is where a context that does not print stays.
    fDeviceRes = fLogicalRes = APoint(72, 72);
    fResolutionsDiffer = fCoordinatesScaled = fScaleToLogical = fScaleToDevice = 0;
    if (!isPrintingContext())
        return;
    fwCheck(fOutput != nullptr && fReference != nullptr && fSystem != nullptr, kFgrdispUnit, 230);
    fwCheck(fOwner != nullptr, kFgrdispUnit, 231);
    APrinterSettings* printer = fOwner->getPrinterRecord();
    fwCheck(printer != nullptr, kFgrdispUnit, 233);
    // The case left out is a preview in mode 2: it stays at 72 by 72 and so unscaled.
    if (fMode == 0 || (fMode & 1) || (fKind & kContextPrinter)) {
        fDeviceRes = printer->fDeviceRes;
        fLogicalRes = printer->fLogicalRes;
    }
    if (fDeviceRes.h == fLogicalRes.h && fDeviceRes.v == fLogicalRes.v)
        return;
    // With mode bit 2 the coordinates themselves are scaled for a printer page, so getScaling must
    // answer 1 to 1 or callers would scale twice.
    if (!(fMode & 2))
        fResolutionsDiffer = 1;
    // With a device resolution of 300 and a logical one of 100, a preview in mode 1 turns 300 into
    // 100, and a printer page in mode 2 turns 100 into 300. In mode 0 coordinates pass through
    // unchanged.
    if ((fKind & kContextPreview) && (fMode & 1))
        fScaleToLogical = fCoordinatesScaled = 1;
    else if ((fKind & kContextPrinter) && (fMode & 2))
        fScaleToDevice = fCoordinatesScaled = 1;
}

bool AGraphicContext::getScaling(int& device, int& logical) const
{
    device = fResolutionsDiffer ? fDeviceRes.h : 1;
    logical = fResolutionsDiffer ? fLogicalRes.h : 1;
    return device != logical;
}

bool AGraphicContext::getVerticalScaling(int& device, int& logical) const
{
    device = fResolutionsDiffer ? fDeviceRes.v : 1;
    logical = fResolutionsDiffer ? fLogicalRes.v : 1;
    return device != logical;
}

// Depends on fResolutionsDiffer and not on the coordinate scaling flags, so it also converts in
// mode 0: at 600 over 100, a logical 10 becomes 60.
APoint AGraphicContext::logicalToDevice(const APoint& p) const
{
    if (!fResolutionsDiffer)
        return p;
    return APoint(fDeviceRes.h == fLogicalRes.h ? p.h : MulDiv(p.h, fDeviceRes.h, fLogicalRes.h),
                  fDeviceRes.v == fLogicalRes.v ? p.v : MulDiv(p.v, fDeviceRes.v, fLogicalRes.v));
}

namespace {

// MulDiv keeps a 64-bit product and rounds to the nearest: 7 from 300 to 72 is 1.68 and gives 2.
// Equal resolutions skip it and return the value exactly.
int scaleAxis(int v, int from, int to)
{
    return from == to ? v : MulDiv(v, to, from);
}

} // namespace

// A single length has no direction, so the horizontal resolutions are used; scalePoint treats each
// axis by its own.
int AGraphicContext::scaleValue(int v) const
{
    if (fScaleToLogical)
        return scaleAxis(v, fDeviceRes.h, fLogicalRes.h);
    if (fScaleToDevice)
        return scaleAxis(v, fLogicalRes.h, fDeviceRes.h);
    return v;
}

APoint AGraphicContext::scalePoint(const APoint& p) const
{
    if (fScaleToLogical)
        return APoint(scaleAxis(p.h, fDeviceRes.h, fLogicalRes.h),
                      scaleAxis(p.v, fDeviceRes.v, fLogicalRes.v));
    if (fScaleToDevice)
        return APoint(scaleAxis(p.h, fLogicalRes.h, fDeviceRes.h),
                      scaleAxis(p.v, fLogicalRes.v, fDeviceRes.v));
    return p;
}

// Scales the corners and not the size, so rectangles that touch still touch. At 300 to 100, the
// spans 0 to 4 and 4 to 8 become 0 to 1 and 1 to 3: unequal widths, but no gap.
ARect AGraphicContext::scaleRect(const ARect& r) const
{
    APoint a = scalePoint(APoint(r.left, r.top)), b = scalePoint(APoint(r.right, r.bottom));
    return ARect(a.h, a.v, b.h, b.v);
}

namespace {

// Stores a colour or code in the slot; answers whether a colour is to be applied, and
// which (the highlight or default colour for their codes).
bool storeColor(COLORREF& slot, COLORREF color, COLORREF highlight, COLORREF fallback, COLORREF& previous,
                COLORREF& apply)
{
    // The old value is answered for every code. kKeep does replace the slot, so reloading colours
    // later applies nothing for it; kQuery puts the old value back, which makes such a call a
    // plain read.
    previous = slot;
    slot = color;
    if (color == kKeep)
        return false;
    if (color == kQuery) {
        slot = previous;
        return false;
    }
    apply = color == kHighlightCode ? highlight : color == kDefaultCode ? fallback : color;
    return true;
}

} // namespace

// Answers the stored value, which may be a code and not a colour; passing it back restores the
// slot. The pen follows the text colour, so lines and thin frames are drawn in it.
COLORREF AGraphicContext::setForeColor(COLORREF color)
{
    COLORREF previous = 0, apply = 0;
    if (storeColor(fForeground, color, fHighlightText, fDefaultText, previous, apply) && fOutput) {
        SetTextColor(fOutput, apply);
        // The pen of that colour already made serves again: each row drawn set its colours
        // several times, each a pen made and dropped.
        if (fPen && fPenColor == apply) {
            // Selected again even when unchanged, because the device may hold another pen by now,
            // for instance after a RestoreDC.
            SelectObject(fOutput, fPen);
            return previous;
        }
        HPEN pen = CreatePen(PS_SOLID, 1, apply);
        SelectObject(fOutput, pen);
        // The old pen goes only after the new one is selected, since GDI does not delete a pen
        // that a device still holds.
        if (fPen)
            DeleteObject(fPen);
        fPen = pen;
        fPenColor = apply;
    }
    return previous;
}

// The highlight code means the highlight background here and the highlight text colour in
// setForeColor, so giving it to both yields the colours of selected text.
COLORREF AGraphicContext::setBackColor(COLORREF color)
{
    COLORREF previous = 0, apply = 0;
    if (storeColor(fBackground, color, fHighlight, fDefaultBackground, previous, apply) && fOutput)
        SetBkColor(fOutput, apply);
    return previous;
}

// The window offset is in layout units and must be added before scaling: with offset 10 and 300 to
// 100, a left of 20 becomes 30 and then 10.
ARect AGraphicContext::toDevice(const ARect& r) const
{
    APoint o = fOwner ? fOwner->getWindowOffset() : APoint(0, 0);
    return scaleRect(ARect(r.left + o.h, r.top + o.v, r.right + o.h, r.bottom + o.v));
}

void AGraphicContext::fillRect(const ARect& r, COLORREF color)
{
    checkDrawing();
    ARect d = toDevice(r);
    // A rule one printer dot wide scales to nothing on a coarser page: it keeps a pixel, as
    // a pen of width zero does.
    if (fCoordinatesScaled) {
        // At 300 to 100, a rule from 9 to 10 has both edges at 3 and is widened to end at 4.
        // Testing the original rectangle keeps an empty one empty.
        if (r.right > r.left && d.right <= d.left)
            d.right = d.left + 1;
        if (r.bottom > r.top && d.bottom <= d.top)
            d.bottom = d.top + 1;
    }
    // The brush comes from the application and is only deselected afterwards, not deleted.
    HGDIOBJ previous = SelectObject(fOutput, gApp->getSolidBrush(color));
    PatBlt(fOutput, d.left, d.top, d.right - d.left, d.bottom - d.top, PATCOPY);
    SelectObject(fOutput, previous);
}

void AGraphicContext::eraseRect(const ARect& r)
{
    fillRect(r, fDefaultBackground);
}

// The width is in device pixels and is not scaled. A wide pen is centred on its path, so the path
// is moved inwards to keep the frame within the rectangle: width 3 moves the left by 1 and the
// right by 2, covering left to right - 1.
void AGraphicContext::frameRect(const ARect& r, int16_t width)
{
    checkDrawing();
    ARect d = toDevice(r);
    int16_t half = width / 2;
    int16_t rest = width - half;
    d.left += half;
    d.top += half;
    d.right -= rest;
    d.bottom -= rest;
    HPEN pen = nullptr;
    HGDIOBJ previous = nullptr;
    // Up to width 1 the pen already in the device serves, normally the one made by setForeColor.
    if (width > 1) {
        pen = CreatePen(PS_SOLID, width, GetTextColor(fOutput));
        previous = SelectObject(fOutput, pen);
    }
    // LineTo leaves out its end pixel; each corner is drawn as the start of the next side, so the
    // path has to be closed.
    MoveToEx(fOutput, d.left, d.top, nullptr);
    LineTo(fOutput, d.right, d.top);
    LineTo(fOutput, d.right, d.bottom);
    LineTo(fOutput, d.left, d.bottom);
    LineTo(fOutput, d.left, d.top);
    if (pen) {
        SelectObject(fOutput, previous);
        DeleteObject(pen);
    }
}

// The end pixel is left out, as LineTo does: unscaled and without offset, a line from 0 to 5
// covers 0 to 4.
void AGraphicContext::drawLine(const APoint& from, const APoint& to)
{
    checkDrawing();
    ARect d = toDevice(ARect(from.h, from.v, to.h, to.v));
    MoveToEx(fOutput, d.left, d.top, nullptr);
    LineTo(fOutput, d.right, d.bottom);
}

void AGraphicContext::invertRect(const ARect& r)
{
    checkDrawing();
    ARect d = toDevice(r);
    RECT rect{d.left, d.top, d.right, d.bottom};
    InvertRect(fOutput, &rect);
}

// Pass scaled as true for regions in layout units. A region obtained from getClip goes back with
// false, because getClip takes off the unscaled offset and the same offset must be put back.
void AGraphicContext::setClip(const ARegion& region, bool scaled)
{
    checkDrawing();
    ARegion clip(region);
    APoint o = fOwner->getWindowOffset();
    if (scaled && fCoordinatesScaled) {
        // Scaled clips are rectangles: the region's bounds brought to the device.
        clip.setRect(scaleRect(region.getBounds()));
        o = scalePoint(o);
    }
    // Clips are in device coordinates: a buffer's window origin moves them.
    POINT org{0, 0};
    GetWindowOrgEx(fOutput, &org);
    o.h -= org.x;
    o.v -= org.y;
    clip.selectClip(o, fOutput);
}

ARegion AGraphicContext::getClip(bool* hadClip)
{
    checkDrawing();
    ARegion clip;
    APoint o = fOwner->getWindowOffset();
    POINT org{0, 0};
    GetWindowOrgEx(fOutput, &org);
    o.h -= org.x;
    o.v -= org.y;
    // GetClipRgn's convention: 1 means there is a clip region. Other answers count as no clip, and
    // the region returned then says nothing.
    int got = clip.getClipRegion(o, fOutput);
    if (hadClip)
        *hadClip = got == 1;
    return clip;
}

ARegion AGraphicContext::clipWithin(const ARect& rect)
{
    bool clipped = false;
    ARegion within = getClip(&clipped);
    if (!clipped)
        return ARegion(rect);
    if (fCoordinatesScaled) {
        // The device's clip is in the page's pixels, the rectangle in the layout's units:
        // the clip's bounds brought back to those units first. Met as they were, a table's
        // cells beyond the first third of a preview's page lost their text.
        const APoint o = fOwner ? fOwner->getWindowOffset() : APoint(0, 0);
        const ARect d = within.getBounds();
        auto back = [this](int v, int device, int logical) {
            return fScaleToLogical ? scaleAxis(v, logical, device) : scaleAxis(v, device, logical);
        };
        // The offset getClip took off is added to reach device pixels, the sum is scaled back, and
        // the offset is taken off again in layout units. With offset 30 and a preview at 300 to
        // 100, an edge at 60 becomes 90, then 270, then 240.
        within.setRect(ARect(back(d.left + o.h, fDeviceRes.h, fLogicalRes.h) - o.h,
                             back(d.top + o.v, fDeviceRes.v, fLogicalRes.v) - o.v,
                             back(d.right + o.h, fDeviceRes.h, fLogicalRes.h) - o.h,
                             back(d.bottom + o.v, fDeviceRes.v, fLogicalRes.v) - o.v));
    }
    within.intersectWith(ARegion(rect));
    return within;
}

void AGraphicContext::removeClip()
{
    checkDrawing();
    SelectClipRgn(fOutput, nullptr);
}

// One shared bit with the mask is enough, and a mask of 0 finds nothing. The newest matching
// context wins.
AGraphicContext* AGraphicContext::findForComponent(ADisplayComponent* component, uint16_t mask)
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext) {
        if (c->fOwner == component && c->isDrawingContext() && (c->fKind & mask))
            return c;
    }
    return nullptr;
}

// Compares native windows instead of owners, so a context opened for another component in the same
// window also matches.
AGraphicContext* AGraphicContext::findForWindow(ADisplayComponent* component, uint16_t mask)
{
    fwCheck(component != nullptr, kFgrdispUnit, 303);
    HWND window = component->findNativeHwnd();
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext) {
        if (c->fOwner && c->isDrawingContext() && (c->fKind & mask) && c->fOwner->findNativeHwnd() == window)
            return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The graphic system

AGraphicSystem::AGraphicSystem()
    : fCurrent(checkAlloc(new AGraphicContext(nullptr, nullptr, 0, nullptr), kFgrdispUnit, 320))
{
    // The null context at the bottom of the stack has no device and no owner. This reference is
    // the one the destructor gives back, which deletes it.
    fCurrent->addRef();
    loadDefaultPrinter();
    HDC screen = GetDC(nullptr);
    fMemoryDevice = CreateCompatibleDC(screen);
    fScratchBitmap = CreateCompatibleBitmap(screen, 1, 1);
    // The bitmap the device came with is kept, because it must be selected again before the
    // scratch bitmap can be deleted.
    fPreviousBitmap = static_cast<HBITMAP>(SelectObject(fMemoryDevice, fScratchBitmap));
    if (((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(screen, SIZEPALETTE) == 256) ||
        GetDeviceCaps(screen, NUMCOLORS) == 256)
        fPaletteDisplay = 1;
    ReleaseDC(nullptr, screen);
}

AGraphicSystem::~AGraphicSystem()
{
    // The stack must be unwound by now: what is released here is meant to be the null context made
    // by the constructor.
    fCurrent->release();
    fCurrent = nullptr;
    delete fDefaultPrinter;
    fDefaultPrinter = nullptr;
    SelectObject(fMemoryDevice, fPreviousBitmap);
    DeleteObject(fScratchBitmap);
    DeleteDC(fMemoryDevice);
}

// The previous record is deleted, so pointers obtained earlier from getDefaultPrinter are no
// longer valid.
void AGraphicSystem::loadDefaultPrinter()
{
    delete fDefaultPrinter;
    fDefaultPrinter = APrinterSettings::makeDefault();
}

void AGraphicSystem::replacePrinterDevice(HDC from, HDC to)
{
    if (from == to)
        return;
    // The contexts move first, which deselects their fonts; only then are the printer fonts
    // dropped and the bitmaps made for the old device purged.
    AGraphicContext::replaceDeviceEverywhere(from, to);
    _AFont::dropPrinterFonts();
    purgePictureBitmaps();
}

void AGraphicSystem::systemColorsChanged()
{
    AGraphicContext::reloadColorsEverywhere();
}

// No reference count changes: the caller keeps its context alive while it is current and must put
// the answered one back. Null is refused, so there is a current context at all times.
AGraphicContext* AGraphicSystem::swapContext(AGraphicContext* context)
{
    fwCheck(context != nullptr, kFgrdispUnit, 333);
    AGraphicContext* previous = fCurrent;
    fCurrent = context;
    return previous;
}

// Takes ownership of the record. Setting the one already held must not delete it, hence the
// comparison.
void AGraphicSystem::setDefaultPrinter(APrinterSettings* printer)
{
    if (printer != fDefaultPrinter)
        delete fDefaultPrinter;
    fDefaultPrinter = printer;
}

// ---------------------------------------------------------------------------
// Saved state and clippers

AContextState::AContextState(AGraphicContext* context)
{
    if (context)
        save(context);
}

AContextState::~AContextState()
{
    restore();
}

// Holds one state at a time; restore must come before another save.
void AContextState::save(AGraphicContext* context)
{
    fwCheck(fContext == nullptr, kFgrdispUnit, 356);
    fContext = context;
    fFont = context->fFont;
    fForeground = context->fForeground;
    fBackground = context->fBackground;
    fExtra = context->fExtra;
    fOutputSave = context->fOutput ? SaveDC(context->fOutput) : 0;
    // When both handles are the same device it is saved once, through the output. A 0 here means
    // there is nothing to restore.
    fReferenceSave =
        (context->fReference && context->fReference != context->fOutput) ? SaveDC(context->fReference) : 0;
}

void AContextState::restore()
{
    if (!fContext)
        return;
    if (fOutputSave)
        RestoreDC(fContext->fOutput, fOutputSave);
    if (fReferenceSave)
        RestoreDC(fContext->fReference, fReferenceSave);
    fOutputSave = fReferenceSave = 0;
    // The fields are written directly, not through the setters: RestoreDC has already put the font
    // and colours back, and the fields only have to agree with the device again.
    fContext->fFont = fFont;
    fContext->fForeground = fForeground;
    fContext->fBackground = fBackground;
    fContext->fExtra = fExtra;
    fContext = nullptr;
}

AClipper::AClipper(const ARegion& region)
{
    clip(region);
}

AClipper::~AClipper()
{
    restore();
}

void AClipper::clip(const ARegion& region)
{
    // Only the first call records the clip, so after several calls restore still returns to the
    // one before the first. The context is remembered too, because another may be current by then.
    if (!fContext) {
        fContext = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
        fwCheck(fContext != nullptr, kFgrdispUnit, 392);
        fSaved = fContext->getClip(&fHadClip);
    }
    fContext->setClip(region, true);
}

void AClipper::restore()
{
    if (!fContext)
        return;
    if (fHadClip)
        fContext->setClip(fSaved, false);
    else
        fContext->removeClip();
    // Makes a second restore, such as the destructor's, do nothing, and lets clip be used afresh.
    fContext = nullptr;
}
