// Display locks: each makes a graphic context current for its lifetime, with the
// component's clip, and puts everything back in reverse order when it ends.
#include <algorithm>
#include <vector>

#include "base/errors/trace.h"
#include "framework/application/fcheck.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/foffscrn.h"
#include "framework/printing/fprinting.h"

// The general form: a fresh context for the owner, clipped to its clipped bounds and, when one is
// given, to the region. attach() takes the reference that reset() gives up.
ADisplayLock::ADisplayLock(ADisplayComponent* owner, HDC output, uint16_t kind, HDC reference,
                           const ARegion* region)
{
    attach(checkAlloc(new AGraphicContext(owner, output, kind, reference), kFgrdispUnit, 412), region, true);
}

// Does nothing when a derived destructor or close() has already run reset(), since fOwn is then
// null.
ADisplayLock::~ADisplayLock()
{
    reset();
}

// With clipBounds the clip is the owner's clipped bounds cut by the region. Without it the region
// is taken as it stands, so the caller must have limited it already; with neither, fClip stays as
// it was constructed.
void ADisplayLock::attach(AGraphicContext* context, const ARegion* region, bool clipBounds)
{
    fwCheck(context != nullptr, kFgrdispUnit, 418);
    fOwn = context;
    fOwn->addRef();
    fPrevious = gGraphicSystem->swapContext(context);
    // Held for the lock's lifetime, because reset() has to make this context current again.
    fPrevious->addRef();
    // Saved before prepareDevice() and the clipping, so that reset() goes back to the settings
    // from before either.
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

// Reports what was drawn while the context is still current, then undoes attach() backwards: clip,
// state, current context. A null fOwn marks the lock as ended, so a second call returns at once.
void ADisplayLock::reset()
{
    if (!fOwn)
        return;
    ADisplayComponent* owner = fOwn->getOwner();
    if (owner && owner->hasFlag(ADisplayComponent::kOffscreenDrawn) && fOwn->isDrawingContext()) {
        uint16_t kind = fOwn->getKind();
        // Copy-at-end is tested first because ARedrawDisplayLock sets it together with
        // kContextOffscreen. In the other cases only one side was drawn, buffer or window, so the
        // same area of the other side is marked out of date.
        if (kind & kContextCopyAtEnd) {
            if (AOffscreenRoot* root = owner->getOffscreenRoot()) {
                ARegion area(fClip);
                APoint from = owner->getWindowOffset(), to = root->getWindowOffset();
                // From the component's coordinates to the root's: with the component at 120, 80 in
                // the window and the root at 100, 50, the shift is 20, 30, and the component's
                // point 5, 5 becomes 25, 35 in the root.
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
    // Another holder must remain after this release, because fPrevious is made current right after
    // it.
    fwCheck(fPrevious->shareCount() > 1, kFgrdispUnit, 463);
    fPrevious->release();
    AGraphicContext* was = gGraphicSystem->swapContext(fPrevious);
    if (was != fOwn)
        errorStream(5) << "#ADisplayLock::reset() : context stack checkpoint"
                       << "\n";
    // The members are cleared first, as this release may drop the last reference to the context.
    AGraphicContext* own = fOwn;
    fOwn = nullptr;
    fPrevious = nullptr;
    own->release();
}

namespace {

// Null when the component has no offscreen context; the locks then fall back to a window context.
HDC offscreenDevice(ADisplayComponent* component)
{
    AGraphicContext* context = component->getOffscreenContext();
    return context ? context->getOutputDevice() : nullptr;
}

// Borrows the device of a context already open on the same window. Without one the device is left
// null and the kind carries kContextFetched.
AGraphicContext* windowContext(ADisplayComponent* component)
{
    if (AGraphicContext* shared = AGraphicContext::findForWindow(component, kContextWindow))
        return checkAlloc(new AGraphicContext(component, shared->getOutputDevice(), kContextWindow, nullptr),
                          kFgrdispUnit, 490);
    return checkAlloc(new AGraphicContext(component, nullptr, kContextWindow | kContextFetched, nullptr),
                      kFgrdispUnit, 491);
}

} // namespace

AOffscreenDisplayLock::AOffscreenDisplayLock(ADisplayComponent* component, const ARegion* region)
{
    fwCheck(component != nullptr, kFgrdispUnit, 500);
    AGraphicContext* open =
        AGraphicContext::findForComponent(component, kContextOffscreen | kContextOffscreenAsked);
    // A copy-at-end context is not shared: this lock's own reset() would see that flag and copy to
    // the screen before the outer lock had finished drawing.
    if (open && !(open->getKind() & kContextCopyAtEnd)) {
        attach(open, region, true);
        return;
    }
    AGraphicContext* context;
    // Without a buffer the kind still records that one was asked for, which AChildDisplayLock
    // checks when it opens a context for a child.
    if (HDC device = offscreenDevice(component))
        context = new AGraphicContext(component, device, kContextOffscreen, nullptr);
    else
        context = new AGraphicContext(component, nullptr,
                                      kContextOffscreenAsked | kContextWindow | kContextFetched, nullptr);
    attach(checkAlloc(context, kFgrdispUnit, 510), region, true);
}

namespace {

// The window paints in progress, innermost last (the interface thread only).
std::vector<AWindowDisplayLock*>& windowPaints()
{
    static std::vector<AWindowDisplayLock*> paints;
    return paints;
}

} // namespace

AWindowDisplayLock::AWindowDisplayLock(ADisplayComponent* component, const ARegion* region)
{
    if (AGraphicContext* open = AGraphicContext::findForComponent(component, kContextWindow))
        attach(open, region, true);
    else
        attach(windowContext(component), region, true);
    // Only a lock given a region counts as a paint that paintedIn() can find.
    fPaint = region != nullptr;
    if (fPaint)
        windowPaints().push_back(this);
}

// The entry goes before the base destructor runs reset(), since paintedIn() reads the context of
// each lock it meets. Searching for this lock, rather than popping the last entry, does not depend
// on the order in which locks end.
AWindowDisplayLock::~AWindowDisplayLock()
{
    if (!fPaint)
        return;
    auto& paints = windowPaints();
    const auto it = std::find(paints.begin(), paints.end(), this);
    if (it != paints.end())
        paints.erase(it);
}

// Answers which part of the component the innermost matching paint covers, in the component's own
// coordinates; empty when no paint in progress reaches it.
ARegion AWindowDisplayLock::paintedIn(ADisplayComponent* component)
{
    auto& paints = windowPaints();
    for (auto it = paints.rbegin(); it != paints.rend(); ++it) {
        ADisplayComponent* owner = (*it)->context()->getOwner();
        // Only a paint of the component's own native window draws it.
        ADisplayComponent* c = component;
        // The climb ends at the owner, at a component with its own window, or past the top; only
        // the owner is a match.
        while (c && c != owner && !c->hasOwnWindow())
            c = c->getDisplayParent();
        if (c != owner)
            continue;
        ARegion painted((*it)->clipRegion());
        const APoint from = owner->getWindowOffset(), to = component->getWindowOffset();
        // With the owner at 10, 10 and the component at 40, 30 the shift is -30, -20, so the
        // owner's point 50, 50 becomes 20, 30 in the component.
        painted += APoint(from.h - to.h, from.v - to.v);
        painted.intersectWith(ARegion(component->getLocalBounds()));
        return painted;
    }
    return ARegion();
}

// An open window context is reused as it is. Otherwise an offscreen-drawn component draws in its
// buffer, and reset() copies the clip to the screen at the end.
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
        checkAlloc(context, kFgrdispUnit, 520);
    } else {
        context = windowContext(component);
    }
    attach(context, region, true);
}

// Opens the child on its parent's device, so the parent must already have a context open. The
// region becomes the clip without being cut to the child's bounds.
AChildDisplayLock::AChildDisplayLock(ADisplayComponent* child, const ARegion& region)
{
    AGraphicContext* parent =
        AGraphicContext::findForComponent(child->getDisplayParent(), kContextWindow | kContextOffscreen);
    fwCheck(parent != nullptr, kFgrdispUnit, 531);
    HDC output = parent->getOutputDevice();
    HDC reference = parent->getReferenceDevice();
    uint16_t kind = kContextWindow;
    // A parent drawing in the buffer keeps the child there. If the parent asked for a buffer and
    // had none, the child looks again; failing that it shares the parent's device, without
    // kContextFetched because the device is the parent's.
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
    attach(checkAlloc(new AGraphicContext(child, output, kind, reference), kFgrdispUnit, 548), &region,
           false);
}

AMeasureDisplayLock::AMeasureDisplayLock(ADisplayComponent* component)
{
    AGraphicContext* current = gGraphicSystem->currentContext();
    // Nothing is attached in this case, so the destructor has nothing to undo.
    if (current->getKind() != 0 && current->isPrintingContext())
        return; // layout while printing measures with the printer
    const uint16_t mask = kContextWindow | kContextOffscreen;
    AGraphicContext* open = AGraphicContext::findForComponent(component, mask);
    // Attaching to a copy-at-end context would make reset() copy the buffer to the screen after a
    // mere measurement.
    if (open && !(open->getKind() & kContextCopyAtEnd)) {
        attach(open, nullptr, false);
        return;
    }
    AGraphicContext* shared = AGraphicContext::findForWindow(component, mask);
    AGraphicContext* context;
    // The device is borrowed from the shared context, so kContextFetched is masked out of the
    // copied kind.
    if (shared && !(shared->getKind() & kContextCopyAtEnd))
        context = new AGraphicContext(component, shared->getOutputDevice(),
                                      static_cast<uint16_t>(shared->getKind() & ~kContextFetched), nullptr);
    else
        context = new AGraphicContext(component, nullptr,
                                      kContextMeasureOnly | kContextWindow | kContextFetched, nullptr);
    attach(checkAlloc(context, kFgrdispUnit, 580), nullptr, false);
}

// Called while the base class is still to be constructed, so it must not use the lock's members.
// With the bit of value 2 set in gOutputMode the memory device is the reference, and no printer
// record is needed.
HDC APrinterMeasureDisplayLock::printerDC(ADisplayComponent* component)
{
    fwCheck(component != nullptr, kFgrdispUnit, 585);
    if (gOutputMode & 2)
        return gGraphicSystem->getMemoryDevice();
    APrinterSettings* printer = component->getPrinterRecord();
    fwCheck(printer != nullptr, kFgrdispUnit, 589);
    return printer->fDevice;
}

APrinterMeasureDisplayLock::APrinterMeasureDisplayLock(ADisplayComponent* component)
    : ADisplayLock(component, nullptr, kContextMeasureOnly | kContextPrinter, printerDC(component), nullptr)
{
}

APaintDisplayLock::APaintDisplayLock(ADisplayComponent* component)
{
    fwCheck(component != nullptr, kFgrdispUnit, 600);
    APoint offset = component->getWindowOffset();
    ARegion bounds(component->getLocalBounds());
    fWindow = component->getHwnd();
    fwCheck(fWindow != nullptr, kFgrdispUnit, 604);
    // Before BeginPaint, which empties the window's update region.
    fUpdate.getUpdateRegion(offset, fWindow);
    HDC device = BeginPaint(fWindow, &fPaint);
    uint16_t kind = kContextWindow;
    // Without a device from BeginPaint() the whole component counts as needing paint, and the null
    // hdc tells the destructor that there is no EndPaint() to call.
    if (!device) {
        fUpdate = bounds;
        fPaint.hdc = nullptr;
        kind = kContextWindow | kContextFetched;
    }
    AGraphicContext* context =
        checkAlloc(new AGraphicContext(component, device, kind, nullptr), kFgrdispUnit, 615);
    // Cut to the bounds here, which is why attach() is told not to apply them.
    fUpdate.intersectWith(bounds);
    attach(context, &fUpdate, false);
}

// The context must be done with the device before EndPaint() releases it. If BeginPaint() failed,
// the base destructor does the reset alone.
APaintDisplayLock::~APaintDisplayLock()
{
    if (fPaint.hdc) {
        reset();
        EndPaint(fWindow, &fPaint);
    }
}

AMetafileDisplayLock::AMetafileDisplayLock(ADisplayComponent* component)
{
    fwCheck(component != nullptr, kFgrdispUnit, 630);
    // A null file name records the metafile in memory. The screen's device goes along as the
    // reference device.
    fRecording = CreateMetaFileA(nullptr);
    fScreen = GetDC(nullptr);
    ARegion bounds(component->getLocalBounds());
    attach(checkAlloc(new AGraphicContext(component, fRecording, kContextWindow | kContextMetafile, fScreen),
                      kFgrdispUnit, 636),
           &bounds, false);
}

// A picture is still there only if close() was not called before; nobody else holds it then, so it
// is deleted.
AMetafileDisplayLock::~AMetafileDisplayLock()
{
    if (HMETAFILE picture = close())
        DeleteMetaFile(picture);
}

// The lock ends first, because CloseMetaFile() finishes the recording device on which clip and
// state must be restored. The caller owns the returned picture and must delete it; a second call
// answers null.
HMETAFILE AMetafileDisplayLock::close()
{
    if (!fRecording)
        return nullptr;
    reset();
    HMETAFILE picture = CloseMetaFile(fRecording);
    ReleaseDC(nullptr, fScreen);
    fRecording = fScreen = nullptr;
    return picture;
}
