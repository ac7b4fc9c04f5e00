/*
 * Implements drawing through one current graphic context and the locks that swap it. A context
 * wraps a device, turns its owner's coordinates into window coordinates by an offset, and sits on
 * the global list of live contexts, so a later lock can find a device that is already open. A lock
 * counts a reference to its context and to the previous one, makes its own current, saves the
 * state, prepares the device and then clips. Its reset brings buffer and screen into step, undoes
 * those steps and drops the references, so locks must end in the reverse order of their start.
 */
#include "framework/fgrdisp.h"

#include "base/trace.h"
#include "framework/fappli.h"
#include "framework/fcheck.h"
#include "framework/fdisplay.h"
#include "framework/foffscrn.h"
#include "framework/fprinting.h"

namespace {

const char kUnit[] = "fgrdisp";

// Live contexts, newest first; the find operations walk it in that order.
AGraphicContext* gLiveContexts = nullptr;

// Codes that stand in for a colour. A plain RGB COLORREF has zero in its top byte, so none of
// these can be mistaken for one.
const COLORREF kKeep = 0xFC000000;
const COLORREF kHighlightCode = 0xFD000000;
const COLORREF kDefaultCode = 0xFE000000;
const COLORREF kQuery = 0xFF000000;

HWND ownerWindow(ADisplayComponent* owner)
{
    return owner ? owner->findNativeHwnd() : nullptr;
}

} // namespace

int16_t gScaledOutputMode = 0;
AGraphicSystem* gGraphicSystem = nullptr;

// ---------------------------------------------------------------------------
// Contexts

AGraphicContext::AGraphicContext(ADisplayComponent* owner, HDC output, uint16_t kind, HDC reference)
    : fOutput(output), fReference(reference), fOwner(owner), fKind(kind), fSystem(gGraphicSystem)
{
    fNext = gLiveContexts;
    gLiveContexts = this;
    openDevice();
    fwCheck(fKind == 0 || fOwner != nullptr, kUnit, 71);
    fwCheck(!isDrawingContext() || fOutput != nullptr, kUnit, 72);
}

// The device goes first because closing it may need the owner's window; then the context is
// unlinked from wherever it stands in the list, which need not be the head.
AGraphicContext::~AGraphicContext()
{
    closeDevice();
    AGraphicContext** link = &gLiveContexts;
    while (*link && *link != this)
        link = &(*link)->fNext;
    fwCheck(*link == this, kUnit, 82);
    *link = fNext;
}

// Fetches a window device only when the kind asks for it and none was passed. A single device then
// serves as both output and reference. With no device at all, as in the null context, the colours
// keep their declared defaults.
void AGraphicContext::openDevice()
{
    if ((fKind & kContextFetched) && !fOutput) {
        HWND hwnd = ownerWindow(fOwner);
        fwCheck(fOwner != nullptr && hwnd != nullptr && IsWindow(hwnd), kUnit, 91);
        fOutput = GetDC(hwnd);
    }
    if (!fReference)
        fReference = fOutput;
    else if (!fOutput)
        fOutput = fReference;
    if (fOutput)
        loadColors();
}

void AGraphicContext::closeDevice()
{
    if (fOutput || fReference) {
        if (fPen) {
            DeleteObject(fPen);
            fPen = nullptr;
        }
        // Only a device fetched here is given back; one passed in belongs to whoever supplied it.
        // The owner's window must still exist at this point, so a fetching context has to go
        // before that window does.
        if (fKind & kContextFetched) {
            HWND hwnd = ownerWindow(fOwner);
            fwCheck(hwnd != nullptr && IsWindow(hwnd), kUnit, 111);
            ReleaseDC(hwnd, fOutput);
        }
    }
    fOutput = nullptr;
    fReference = nullptr;
}

// The count starts at zero and the creator holds no reference, so a context made for one lock goes
// from 0 to 1 on attach and is deleted when that lock ends. A context shared with an outer lock
// outlives the inner one.
void AGraphicContext::release()
{
    if (--fShareCount <= 0)
        delete this;
}

void AGraphicContext::checkDrawing() const
{
    fwCheck(isDrawingContext(), kUnit, 126);
}

// Brings the device to a known start, whatever was drawn before. Text is placed by its baseline
// and leaves the background behind it alone. The colour calls overwrite the stored colours, so a
// lock saves the state before it calls this.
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
}

void AGraphicContext::loadColors()
{
    // Printed and previewed output is black on white with the highlight reversed, whatever the
    // system colours are.
    if (isPrintingContext()) {
        fDefaultText = 0x000000;
        fDefaultBackground = 0xFFFFFF;
        fHighlightText = 0xFFFFFF;
        fHighlight = 0x000000;
        return;
    }
    fDefaultText = GetSysColor(COLOR_WINDOWTEXT);
    fDefaultBackground = GetSysColor(COLOR_WINDOW);
    fHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    fHighlight = GetSysColor(COLOR_HIGHLIGHT);
    if (fOwner)
        fDefaultBackground = fOwner->getBackgroundColor();
}

// Passes the stored values through the setters again, so a stored default or highlight code picks
// up the new system colour while a plain colour stays as it was.
void AGraphicContext::reloadColors()
{
    loadColors();
    COLORREF fore = fForeground, back = fBackground;
    setForeColor(fore);
    setBackColor(back);
}

void AGraphicContext::forgetFont(_AFont* font)
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext)
        if (c->fFont == font) {
            c->fFont = nullptr;
            // A GDI font should not be deleted while it is selected in a device, so the stock font
            // takes its place.
            SelectObject(c->fOutput, GetStockObject(SYSTEM_FONT));
            if (c->fReference && c->fReference != c->fOutput)
                SelectObject(c->fReference, GetStockObject(SYSTEM_FONT));
        }
}

void AGraphicContext::reloadColorsEverywhere()
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext)
        c->reloadColors();
}

namespace {

// Stores a colour or code in the slot; answers whether a colour is to be applied, and
// which (the highlight or default colour for their codes).
bool storeColor(COLORREF& slot, COLORREF color, COLORREF highlight, COLORREF fallback, COLORREF& previous,
                COLORREF& apply)
{
    previous = slot;
    slot = color;
    if (color == kKeep)
        return false;
    // A query puts the slot back, so asking for the colour changes nothing.
    if (color == kQuery) {
        slot = previous;
        return false;
    }
    apply = color == kHighlightCode ? highlight : color == kDefaultCode ? fallback : color;
    return true;
}

} // namespace

// Returns the stored value, which may be a code, not the resolved colour. If the slot holds
// 0xFE000000 and 0x0000FF is set, 0xFE000000 comes back, and passing it in again selects the
// default text colour of that moment. The pen follows the foreground, so lines take the text
// colour.
COLORREF AGraphicContext::setForeColor(COLORREF color)
{
    COLORREF previous = 0, apply = 0;
    if (storeColor(fForeground, color, fHighlightText, fDefaultText, previous, apply) && fOutput) {
        SetTextColor(fOutput, apply);
        HPEN pen = CreatePen(PS_SOLID, 1, apply);
        SelectObject(fOutput, pen);
        if (fPen)
            DeleteObject(fPen);
        fPen = pen;
    }
    return previous;
}

COLORREF AGraphicContext::setBackColor(COLORREF color)
{
    COLORREF previous = 0, apply = 0;
    if (storeColor(fBackground, color, fHighlight, fDefaultBackground, previous, apply) && fOutput)
        SetBkColor(fOutput, apply);
    return previous;
}

// With a window offset of (20, 30), the rectangle 0, 0, 100, 50 becomes 20, 30, 120, 80. Without
// an owner nothing is shifted.
ARect AGraphicContext::toDevice(const ARect& r) const
{
    APoint o = fOwner ? fOwner->getWindowOffset() : APoint(0, 0);
    return ARect(r.left + o.h, r.top + o.v, r.right + o.h, r.bottom + o.v);
}

void AGraphicContext::fillRect(const ARect& r, COLORREF color)
{
    checkDrawing();
    ARect d = toDevice(r);
    HGDIOBJ previous = SelectObject(fOutput, gApp->getSolidBrush(color));
    PatBlt(fOutput, d.left, d.top, d.right - d.left, d.bottom - d.top, PATCOPY);
    SelectObject(fOutput, previous);
}

// Uses the default background, so a colour set with setBackColor has no effect here.
void AGraphicContext::eraseRect(const ARect& r)
{
    fillRect(r, fDefaultBackground);
}

void AGraphicContext::frameRect(const ARect& r, int16_t width)
{
    checkDrawing();
    ARect d = toDevice(r);
    // The pen is centred on its path, so the path is moved inwards to keep the frame inside the
    // rectangle. For width 3 and edges 0 and 10, half is 1 and rest is 2: the lines run at 1 and 8
    // and cover 0 to 2 and 7 to 9.
    int16_t half = width / 2;
    int16_t rest = width - half;
    d.left += half;
    d.top += half;
    d.right -= rest;
    d.bottom -= rest;
    HPEN pen = nullptr;
    HGDIOBJ previous = nullptr;
    if (width > 1) {
        pen = CreatePen(PS_SOLID, width, GetTextColor(fOutput));
        previous = SelectObject(fOutput, pen);
    }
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

void AGraphicContext::drawLine(const APoint& from, const APoint& to)
{
    checkDrawing();
    ARect d = toDevice(ARect(from.h, from.v, to.h, to.v));
    MoveToEx(fOutput, d.left, d.top, nullptr);
    // LineTo leaves out its end point, so the pixel at the second point is not drawn.
    LineTo(fOutput, d.right, d.bottom);
}

void AGraphicContext::invertRect(const ARect& r)
{
    checkDrawing();
    ARect d = toDevice(r);
    RECT rect{d.left, d.top, d.right, d.bottom};
    InvertRect(fOutput, &rect);
}

void AGraphicContext::setClip(const ARegion& region, bool)
{
    checkDrawing();
    ARegion clip(region);
    clip.selectClip(fOwner->getWindowOffset(), fOutput);
}

// Uses the same owner offset as setClip, so the result can be handed back to it later, as AClipper
// does.
ARegion AGraphicContext::getClip()
{
    checkDrawing();
    ARegion clip;
    clip.getClipRegion(fOwner->getWindowOffset(), fOutput);
    return clip;
}

AGraphicContext* AGraphicContext::findForComponent(ADisplayComponent* component, uint16_t mask)
{
    for (AGraphicContext* c = gLiveContexts; c; c = c->fNext) {
        if (c->fOwner == component && c->isDrawingContext() && (c->fKind & mask))
            return c;
    }
    return nullptr;
}

// Matches by native window, not by component, so it also finds a context opened for another
// component that lives in the same window. The newest match wins.
AGraphicContext* AGraphicContext::findForWindow(ADisplayComponent* component, uint16_t mask)
{
    fwCheck(component != nullptr, kUnit, 303);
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
    : fCurrent(checkAlloc(new AGraphicContext(nullptr, nullptr, 0, nullptr), kUnit, 320))
{
    fCurrent->addRef();
}

AGraphicSystem::~AGraphicSystem()
{
    fCurrent->release();
    fCurrent = nullptr;
    delete fDefaultPrinter;
}

// Leaves the reference counts alone; the caller must hold a reference to each context it swaps in
// or out.
AGraphicContext* AGraphicSystem::swapContext(AGraphicContext* context)
{
    fwCheck(context != nullptr, kUnit, 333);
    AGraphicContext* previous = fCurrent;
    fCurrent = context;
    return previous;
}

// Takes ownership: the former settings are deleted, unless the same pointer is passed again. Null
// just clears them.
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

void AContextState::save(AGraphicContext* context)
{
    fwCheck(fContext == nullptr, kUnit, 356);
    fContext = context;
    fFont = context->fFont;
    fForeground = context->fForeground;
    fBackground = context->fBackground;
    fExtra = context->fExtra;
    fOutputSave = context->fOutput ? SaveDC(context->fOutput) : 0;
    // The reference device is saved separately only when it differs from the output; zero means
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
    // The fields are written directly, not through the setters, because RestoreDC has already put
    // the device's own colours back.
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
    // Only the first call remembers the context and its clip. Further calls replace the clip, and
    // restore still goes back to the one from before the first.
    if (!fContext) {
        fContext = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
        fwCheck(fContext != nullptr, kUnit, 392);
        fSaved = fContext->getClip();
    }
    fContext->setClip(region, true);
}

void AClipper::restore()
{
    if (!fContext)
        return;
    fContext->setClip(fSaved, false);
    fContext = nullptr;
}

// ---------------------------------------------------------------------------
// Display locks

ADisplayLock::~ADisplayLock()
{
    reset();
}

void ADisplayLock::attach(AGraphicContext* context, const ARegion* region, bool clipBounds)
{
    fwCheck(context != nullptr, kUnit, 418);
    fOwn = context;
    fOwn->addRef();
    // The order matters: the clipper works on the current context, so the swap comes before it,
    // and the state is saved before prepareDevice changes it.
    fPrevious = gGraphicSystem->swapContext(context);
    fPrevious->addRef();
    fState.save(context);
    context->prepareDevice();
    ADisplayComponent* owner = context->getOwner();
    if (owner && context->isDrawingContext() && !context->isPrintingContext()) {
        if (clipBounds) {
            fClip = owner->getClippedBounds();
            if (region)
                fClip.intersectWith(*region);
        } else if (region) {
            fClip = *region;
        }
        fClipper.clip(fClip);
    }
}

// Does nothing the second time, so the destructor may follow an explicit call.
void ADisplayLock::reset()
{
    if (!fOwn)
        return;
    ADisplayComponent* owner = fOwn->getOwner();
    // For a buffered owner the two images must agree. A context that copies at the end sends its
    // area to the screen, another buffer context marks the screen area stale, and a window context
    // marks the buffer area stale.
    if (owner && owner->hasFlag(ADisplayComponent::kOffscreenDrawn) && fOwn->isDrawingContext()) {
        uint16_t kind = fOwn->getKind();
        if (kind & kContextCopyAtEnd) {
            if (AOffscreenRoot* root = owner->getOffscreenRoot()) {
                ARegion area(fClip);
                APoint from = owner->getWindowOffset(), to = root->getWindowOffset();
                // Moves the area from the owner's coordinates to the root's: with offsets (50, 40)
                // and (10, 10) it shifts by (40, 30).
                area += APoint(from.h - to.h, from.v - to.v);
                root->copyToScreen(area);
            }
        } else if (kind & kContextOffscreen) {
            owner->invalidateScreenArea(fClip);
        } else if (kind & kContextWindow) {
            owner->invalidateOffscreenArea(fClip);
        }
    }
    fClipper.restore();
    fState.restore();
    // Someone besides this lock must still hold the previous context, since it becomes current
    // again right after the release.
    fwCheck(fPrevious->shareCount() > 1, kUnit, 463);
    fPrevious->release();
    AGraphicContext* was = gGraphicSystem->swapContext(fPrevious);
    if (was != fOwn)
        errorStream(5) << "#ADisplayLock::reset() : context stack checkpoint"
                       << "\n";
    // The members are cleared before the release, which may delete the context.
    AGraphicContext* own = fOwn;
    fOwn = nullptr;
    fPrevious = nullptr;
    own->release();
}

namespace {

HDC offscreenDevice(ADisplayComponent* component)
{
    AGraphicContext* context = component->getOffscreenContext();
    return context ? context->getOutputDevice() : nullptr;
}

AGraphicContext* windowContext(ADisplayComponent* component)
{
    // Borrows the device already open on this window. Without the fetched bit the new context will
    // not release it, so it must end before the context it borrowed from.
    if (AGraphicContext* shared = AGraphicContext::findForWindow(component, kContextWindow))
        return checkAlloc(new AGraphicContext(component, shared->getOutputDevice(), kContextWindow, nullptr),
                          kUnit, 490);
    return checkAlloc(new AGraphicContext(component, nullptr, kContextWindow | kContextFetched, nullptr),
                      kUnit, 491);
}

} // namespace

AWindowDisplayLock::AWindowDisplayLock(ADisplayComponent* component, const ARegion* region)
{
    if (AGraphicContext* open = AGraphicContext::findForComponent(component, kContextWindow))
        attach(open, region, true);
    else
        attach(windowContext(component), region, true);
}

ARedrawDisplayLock::ARedrawDisplayLock(ADisplayComponent* component, const ARegion* region)
{
    if (AGraphicContext* open = AGraphicContext::findForComponent(component, kContextWindow)) {
        attach(open, region, true);
        return;
    }
    AGraphicContext* context;
    if (component->hasFlag(ADisplayComponent::kOffscreenDrawn)) {
        if (HDC device = offscreenDevice(component))
            context = new AGraphicContext(component, device, kContextOffscreen | kContextCopyAtEnd, nullptr);
        else
            context = new AGraphicContext(component, nullptr,
                                          kContextOffscreenAsked | kContextWindow | kContextFetched, nullptr);
        checkAlloc(context, kUnit, 520);
    } else {
        context = windowContext(component);
    }
    attach(context, region, true);
}

// Needs a context already open for the display parent and borrows its devices. The kind never
// carries the fetched or copy bit, so releasing the device and copying to the screen stay with the
// outer lock. The region is taken as given, without cutting it to the child's bounds.
AChildDisplayLock::AChildDisplayLock(ADisplayComponent* child, const ARegion& region)
{
    AGraphicContext* parent =
        AGraphicContext::findForComponent(child->getDisplayParent(), kContextWindow | kContextOffscreen);
    fwCheck(parent != nullptr, kUnit, 531);
    HDC output = parent->getOutputDevice();
    HDC reference = parent->getReferenceDevice();
    uint16_t kind = kContextWindow;
    if (parent->getKind() & kContextOffscreen) {
        kind = kContextOffscreen;
    } else if (parent->getKind() & kContextOffscreenAsked) {
        if (HDC device = offscreenDevice(child)) {
            output = reference = device;
            kind = kContextOffscreen;
        } else {
            kind = kContextOffscreenAsked | kContextWindow;
        }
    }
    attach(checkAlloc(new AGraphicContext(child, output, kind, reference), kUnit, 548), &region, false);
}
