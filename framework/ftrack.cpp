/*
 * Runs a mouse drag from press to release: start takes the capture, move pins the point and calls
 * the hooks, and end gives the capture back and asks for the command. ATracker holds the points
 * and the order of steps, with hooks that do nothing by default. AViewTracker passes the hooks to
 * its view and ALayerTracker to its layer, while the layer's owner view supplies the component and
 * its bounds.
 */
#include "framework/ftrack.h"

#include "framework/fappli.h"
#include "framework/fcheck.h"
#include "framework/fcommand.h"
#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"
#include "framework/flayers.h"

namespace {

const char kUnit[] = "ftrack";

ALocatedPoint pinned(const ALocatedPoint& p, const ARect& bounds)
{
    APoint q = p.point();
    q.pin(bounds);
    return ALocatedPoint(q, p.value);
}

} // namespace

ATracker::ATracker(ADisplayComponent* component, const ALocatedPoint& press)
    : fStart(press), fPrevious(press), fCurrent(press), fMouse(press.x, press.y), fComponent(component)
{
    fwCheck(component != nullptr, kUnit, 52);
    // The bounds are read once here; move and end pin against this copy.
    fBounds = component->getLocalBounds();
}

ATracker::~ATracker()
{
    // The timer is cancelled on the component, so the component has to outlive the tracker. The
    // check below expects endCapture to have cleared the application's tracker already.
    if (fTimerId && fComponent)
        fComponent->cancelTimer(fTimerId);
    fwCheck(fComponent != nullptr && (!gApp || gApp->getTracker() != this), kUnit, 60);
}

bool ATracker::hasMoved()
{
    // move levels the two points as its last step, so a difference shows inside its hooks, or in
    // endCommand when the release differs from the last move.
    return fCurrent.x != fPrevious.x || fCurrent.y != fPrevious.y;
}

void ATracker::beginHook() {}

void ATracker::drawFeedback() {}

void ATracker::movedHook() {}

ACommand* ATracker::endCommand()
{
    return gNoChangeCommand;
}

void ATracker::beginCapture()
{
    fwCheck(fComponent != nullptr && gApp != nullptr, kUnit, 76);
    gApp->setTracker(this);
    HWND hwnd = fComponent->findNativeHwnd();
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kUnit, 79);
    SetCapture(hwnd);
}

void ATracker::endCapture()
{
    fwCheck(fComponent != nullptr, kUnit, 85);
    HWND hwnd = fComponent->findNativeHwnd();
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kUnit, 87);
    ReleaseCapture();
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, while this is still registered.
    // The comparison keeps a tracker set in the meantime from being cleared.
    if (gApp && gApp->getTracker() == this)
        gApp->setTracker(nullptr);
}

void ATracker::showFeedback()
{
    ARedrawDisplayLock lock(fComponent, nullptr);
    drawFeedback();
}

ACommand* ATracker::start(const ALocatedPoint& press)
{
    fCurrent = press;
    fPrevious = fCurrent;
    fMouse = APoint(press.x, press.y);
    beginCapture();
    beginHook();
    return gNoChangeCommand;
}

ACommand* ATracker::move(const ALocatedPoint& point)
{
    fMouse = APoint(point.x, point.y);
    // Outside the component the point is held on its edge.
    fCurrent = pinned(point, fBounds);
    // movedHook may scroll the component, which shifts its origin under a resting mouse. The shift
    // is added to the point: an origin going from v 40 to 60 adds 20, so the next move compares
    // points in the same coordinates.
    APoint before = fComponent->getOrigin();
    showFeedback();
    movedHook();
    APoint after = fComponent->getOrigin();
    fCurrent.offset(after.h - before.h, after.v - before.v);
    fPrevious = fCurrent;
    return gNoChangeCommand;
}

ACommand* ATracker::end(const ALocatedPoint& point)
{
    fCurrent = pinned(point, fBounds);
    fMouse = APoint(point.x, point.y);
    // The capture goes first, so endCommand runs when this is no longer the active tracker.
    endCapture();
    return endCommand();
}

// ---------------------------------------------------------------------------
// Trackers of views and layers

namespace {

AView* checkedView(AView* view)
{
    fwCheck(view != nullptr, kUnit, 300);
    return view;
}

// Runs in the initializer list, before the base constructor asks the component for its bounds.
AView* ownerViewOf(AViewLayer* layer)
{
    fwCheck(layer != nullptr && layer->getOwnerView() != nullptr, kUnit, 306);
    return layer->getOwnerView();
}

} // namespace

AViewTracker::AViewTracker(AView* view, const ALocatedPoint& press)
    : ATracker(checkedView(view), press), fView(view)
{
}

void AViewTracker::beginHook()
{
    fView->trackBegin(this);
}

void AViewTracker::drawFeedback()
{
    AWindowDisplayLock lock(fView, nullptr);
    fView->drawTrackFeedback(this);
}

void AViewTracker::movedHook()
{
    fView->trackMove(this);
}

ACommand* AViewTracker::endCommand()
{
    return fView->trackEnd(this);
}

ALayerTracker::ALayerTracker(AViewLayer* layer, const ALocatedPoint& press)
    : AViewTracker(ownerViewOf(layer), press), fLayer(layer)
{
}

void ALayerTracker::beginHook()
{
    fLayer->trackBegin(this);
}

void ALayerTracker::drawFeedback()
{
    AWindowDisplayLock lock(fView, nullptr);
    fLayer->drawTrackFeedback(this);
}

void ALayerTracker::movedHook()
{
    fLayer->trackMove(this);
}

ACommand* ALayerTracker::endCommand()
{
    return fLayer->trackEnd(this);
}
