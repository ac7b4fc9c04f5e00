/*
 * Carries a mouse drag from press to release and scrolls a view when the mouse reaches its border.
 * A tracker's start takes the capture and offers the press to the scroll zone; if the zone claims
 * it, move and end talk to the zone from then on, otherwise they drive the tracker's hooks.
 * Derived trackers only forward those hooks to a button, view or layer, so the order of steps is
 * fixed in the base class. The zone also works without a drag: plain mouse moves start its timer,
 * and each tick scrolls until the view's origin no longer changes.
 */
#include "framework/controls/ftrack.h"

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/components/flayers.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"

namespace {

const char kFtrackUnit[] = "ftrack";

// Only the position is pulled into the bounds; the value that came with the point is passed on
// unchanged.
ALocatedPoint pinned(const ALocatedPoint& p, const ARect& bounds)
{
    APoint q = p.point();
    q.pin(bounds);
    return ALocatedPoint(q, p.value);
}

} // namespace

// All points start at the press, so hasMoved answers false until a later point is taken in. The
// bounds are read once here and do not follow a later resize of the component.
ATracker::ATracker(ADisplayComponent* component, const ALocatedPoint& press)
    : fStart(press), fPrevious(press), fCurrent(press), fMouse(press.x, press.y), fComponent(component)
{
    fwCheck(component != nullptr, kFtrackUnit, 52);
    fBounds = component->getLocalBounds();
}

// The timer goes first, so that no tick can reach a destroyed tracker. The check demands that this
// is no longer the application's active tracker, which means endCapture has to come before
// destruction.
ATracker::~ATracker()
{
    if (fTimerId && gApp)
        gApp->killTimer(gApp, fTimerId);
    fTimerId = 0;
    fwCheck(fComponent != nullptr && (!gApp || gApp->getTracker() != this), kFtrackUnit, 60);
}

bool ATracker::hasMoved()
{
    return fCurrent.x != fPrevious.x || fCurrent.y != fPrevious.y;
}

int32_t ATracker::onTimer(uint32_t value)
{
    int32_t result = timerHook(value);
    // The id is only forgotten, not killed: the non-zero result is what ends the timer, and a
    // killTimer later must not touch an id that may by then belong to another.
    if (result != 0)
        fTimerId = 0;
    return result;
}

// By default each tick repeats the feedback for the current point, and the 0 keeps the timer
// running.
int32_t ATracker::timerHook(uint32_t)
{
    showFeedback();
    return 0;
}

void ATracker::beginHook() {}

void ATracker::drawFeedback() {}

void ATracker::movedHook() {}

void ATracker::autoScrollBegin(const ALocatedPoint&, int16_t) {}

APoint ATracker::autoScrollStep(const ALocatedPoint&, int16_t)
{
    return APoint(0, 0);
}

void ATracker::autoScrollEnd(const ALocatedPoint&, int16_t) {}

AAutoScrollZone* ATracker::getAutoScrollZone()
{
    return nullptr;
}

void ATracker::startTimer(uint32_t ms)
{
    fwCheck(fComponent != nullptr && gApp != nullptr, kFtrackUnit, 40);
    // A tracker holds one timer id, so a running timer is killed before its id is overwritten;
    // otherwise it would tick on with nobody able to stop it.
    if (fTimerId)
        gApp->killTimer(gApp, fTimerId);
    fTimerId = gApp->addTimer(gApp, ms);
}

void ATracker::restartTimer(uint32_t ms)
{
    fwCheck(fComponent != nullptr && gApp != nullptr, kFtrackUnit, 41);
    if (fTimerId)
        gApp->resetTimer(gApp, fTimerId, ms);
    else
        startTimer(ms);
}

void ATracker::killTimer()
{
    fwCheck(fComponent != nullptr && gApp != nullptr, kFtrackUnit, 42);
    if (fTimerId)
        gApp->killTimer(gApp, fTimerId);
    fTimerId = 0;
}

ACommand* ATracker::endCommand()
{
    return gNoChangeCommand;
}

// The component must already have a live native window, since the capture is taken in that
// window's name. start calls this before any hook, so beginHook can rely on the capture.
void ATracker::beginCapture()
{
    fwCheck(fComponent != nullptr && gApp != nullptr, kFtrackUnit, 76);
    gApp->setTracker(this);
    HWND hwnd = fComponent->findNativeHwnd();
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kFtrackUnit, 79);
    SetCapture(hwnd);
}

void ATracker::endCapture()
{
    fwCheck(fComponent != nullptr, kFtrackUnit, 85);
    HWND hwnd = fComponent->findNativeHwnd();
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kFtrackUnit, 87);
    ReleaseCapture();
    // Releasing the capture can run window code at once, so the registration is cleared only if it
    // is still this tracker's; one that has been set meanwhile is left alone.
    if (gApp && gApp->getTracker() == this)
        gApp->setTracker(nullptr);
}

// The redraw lock is held for the whole of drawFeedback and ends on return.
void ATracker::showFeedback()
{
    ARedrawDisplayLock lock(fComponent, nullptr);
    drawFeedback();
}

// Capture comes before the question to the zone, so even a press the zone claims is followed by
// moves and a release to this tracker. In that case beginHook never runs and fZone stays set for
// the rest of the drag.
ACommand* ATracker::start(const ALocatedPoint& press)
{
    fCurrent = press;
    fPrevious = fCurrent;
    fMouse = APoint(press.x, press.y);
    beginCapture();
    // A press in the border of the view's scroll zone is the zone's, not the drag's.
    AAutoScrollZone* zone = getAutoScrollZone();
    if (zone && zone->track(press)) {
        fZone = zone;
        return gNoChangeCommand;
    }
    fZone = nullptr;
    beginHook();
    return gNoChangeCommand;
}

namespace {

// True when mouse input came in since the last look at the queue.
bool mouseInputArrived()
{
    // The low word reports only input added since the last check. The high word would also count
    // older input still waiting and could end the scroll loop after one step.
    return LOWORD(GetQueueStatus(QS_MOUSEMOVE | QS_MOUSEBUTTON)) != 0;
}

} // namespace

ACommand* ATracker::move(const ALocatedPoint& point)
{
    if (fZone) {
        if (hasMoved())
            fZone->trackForced(point);
        return gNoChangeCommand;
    }
    // The outcode is 0 inside the bounds; otherwise its bits name the edges that the point lies
    // beyond, and they give the scroll direction.
    int16_t outcode = point.point().outcode(fBounds);
    fMouse = APoint(point.x, point.y);
    if (outcode == 0) {
        fCurrent = point;
        // The origin is compared around both the feedback and the hook, as either may scroll. If
        // it goes from v = 0 to v = 16, a point at v = 50 becomes 66.
        APoint before = fComponent->getOrigin();
        showFeedback();
        movedHook();
        APoint after = fComponent->getOrigin();
        // A view that scrolled during the feedback keeps the point on the same content.
        fCurrent.offset(after.h - before.h, after.v - before.v);
        // Set last, so that the feedback and movedHook still see the previous and the current
        // point side by side.
        fPrevious = fCurrent;
        return gNoChangeCommand;
    }
    // Outside: scroll step after step until the mouse moves again. A step that moves
    // nothing (no scroller, or the view at its limit) ends the loop too: spinning on there
    // would only hold the thread until input that a still mouse never sends.
    ALocatedPoint p = point;
    ALocatedPoint q = p;
    autoScrollBegin(q, outcode);
    APoint d(0, 0);
    // The body runs at least once, so a component that cannot scroll still gets one round of
    // feedback with the point pinned to its edge.
    do {
        d = autoScrollStep(q, outcode);
        // Point and bounds shift by the same step, so the point keeps its distance outside and the
        // outcode stays valid. With a step of 16, a point at 130 and a right bound of 100 become
        // 146 and 116.
        p.offset(d.h, d.v);
        fBounds.offsetBy(d);
        q = p;
        fCurrent = pinned(p, fBounds);
        showFeedback();
        movedHook();
        fPrevious = fCurrent;
    } while ((d.h != 0 || d.v != 0) && !mouseInputArrived());
    autoScrollEnd(q, outcode);
    return gNoChangeCommand;
}

ACommand* ATracker::end(const ALocatedPoint& point)
{
    // The final point is pinned like the ones during the drag, so the command never sees a
    // position outside the bounds. fMouse keeps the raw position.
    fCurrent = pinned(point, fBounds);
    fMouse = APoint(point.x, point.y);
    endCapture();
    if (fZone) {
        // The zone gets the unpinned point, because it decides by itself whether the release was
        // inside its border.
        fZone->released(point);
        return gNoChangeCommand;
    }
    return endCommand();
}

// ---------------------------------------------------------------------------
// Trackers of picture buttons

namespace {

// Used in the initializer list, so a null control is reported before the base constructor works
// with it.
ADisplayComponent* checkedControl(AIconButton* control)
{
    fwCheck(control != nullptr, kFtrackUnit, 200);
    return control;
}

} // namespace

AComponentTracker::AComponentTracker(AIconButton* control, const ALocatedPoint& press)
    : ATracker(checkedControl(control), press), fControl(control)
{
}

void AComponentTracker::beginHook()
{
    fControl->trackBegin(this);
}

// The button has no separate move hook: its step runs as feedback, under the redraw lock. It
// therefore runs on timer ticks and on each pass of the outside loop too, not only on mouse moves.
void AComponentTracker::drawFeedback()
{
    fControl->trackStep(this);
}

ACommand* AComponentTracker::endCommand()
{
    return fControl->trackEnd(this);
}

// ---------------------------------------------------------------------------
// Scrolling trackers

AScrollingTracker::AScrollingTracker(ADisplayComponent* component, const ALocatedPoint& press,
                                     AScroller* scroller)
    : ATracker(component, press), fScroller(scroller)
{
}

// Scrolling shifts the content under a mouse that is standing still, and that counts as movement
// as well.
bool AScrollingTracker::hasMoved()
{
    return fScrolled != 0 || ATracker::hasMoved();
}

APoint AScrollingTracker::autoScrollStep(const ALocatedPoint& point, int16_t outcode)
{
    // Without a scroller the base answers (0, 0), which ends the loop in move after one pass.
    if (!fScroller || !fScroller->getView())
        return ATracker::autoScrollStep(point, outcode);
    AView* view = fScroller->getView();
    APoint before = fComponent->getOrigin();
    int32_t h = view->horizontalScrollPos(), v = view->verticalScrollPos();
    scrollStep(point, outcode);
    // Two measures are taken: the scroll positions tell whether anything scrolled, while the
    // change of origin is the distance that move adds to the point and the bounds.
    fScrolled = h != view->horizontalScrollPos() || v != view->verticalScrollPos();
    APoint after = fComponent->getOrigin();
    return APoint(after.h - before.h, after.v - before.v);
}

void AScrollingTracker::autoScrollEnd(const ALocatedPoint&, int16_t)
{
    fScrolled = 0;
}

AAutoScrollZone* AScrollingTracker::getAutoScrollZone()
{
    if (fScroller && fScroller->getView())
        return fScroller->getView()->getAutoScrollZone();
    return nullptr;
}

// An override point for other ways of scrolling. autoScrollStep has checked the scroller before it
// calls this.
void AScrollingTracker::scrollStep(const ALocatedPoint&, int16_t outcode)
{
    fScroller->scrollInDirection(outcode);
}

// ---------------------------------------------------------------------------
// Trackers of views and layers

namespace {

AView* checkedView(AView* view)
{
    fwCheck(view != nullptr, kFtrackUnit, 300);
    return view;
}

// A layer can be tracked only while it belongs to a view, since that view supplies the window, the
// bounds and the scroller.
AView* ownerViewOf(AViewLayer* layer)
{
    fwCheck(layer != nullptr && layer->getOwnerView() != nullptr, kFtrackUnit, 306);
    return layer->getOwnerView();
}

} // namespace

// The view is checked in both arguments because their order of evaluation is not fixed, and
// getScroller must not be called on null.
AViewTracker::AViewTracker(AView* view, const ALocatedPoint& press)
    : AScrollingTracker(checkedView(view), press, checkedView(view)->getScroller()), fView(view)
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

// The base tracks the owner view, so points, capture and scrolling are the view's; only the hooks
// go to the layer.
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

// ---------------------------------------------------------------------------
// The automatic-scroll zone of a view

namespace {

const int32_t kZonePeriod = 100;

// Gives null for a component that is not a view. The scroll limits then count as 0 and a timer
// tick scrolls nothing.
AView* scrolledView(ADisplayComponent* view)
{
    return dynamic_cast<AView*>(view);
}

} // namespace

AAutoScrollZone::AAutoScrollZone(ADisplayComponent* view, const APoint& step, int16_t cursorBase,
                                 bool buttonOnly)
    : fStep(step), fView(view), fCursorBase(cursorBase), fButtonOnly(buttonOnly ? 1 : 0)
{
    fwCheck(view != nullptr, kFtrackUnit, 400);
    update();
}

AAutoScrollZone::~AAutoScrollZone()
{
    stop();
}

// The result holds until the next call, so it has to be called again when the size, origin or
// scroll limits change. In a view 200 wide with a step of 16, origin 0 leaves 184 between the
// borders; scrolled part way, both sides have one and 168 remain.
void AAutoScrollZone::update()
{
    fInner = fView->getLocalBounds();
    APoint origin = fView->getOrigin();
    int32_t hLimit = 0, vLimit = 0;
    if (AView* view = scrolledView(fView)) {
        hLimit = view->horizontalScrollMax();
        vLimit = view->verticalScrollMax();
    }
    // A border only along an edge toward which the view can still scroll.
    if (origin.h > 0)
        fInner.left += fStep.h;
    if (origin.h < hLimit)
        fInner.right -= fStep.h;
    if (origin.v > 0)
        fInner.top += fStep.v;
    if (origin.v < vLimit)
        fInner.bottom -= fStep.v;
}

bool AAutoScrollZone::track(const ALocatedPoint& point)
{
    return trackPoint(point, false);
}

bool AAutoScrollZone::trackForced(const ALocatedPoint& point)
{
    return trackPoint(point, true);
}

bool AAutoScrollZone::trackPoint(const ALocatedPoint& point, bool force)
{
    bool inside = point.x >= fInner.left && point.x <= fInner.right - 1 && point.y >= fInner.top &&
                  point.y <= fInner.bottom - 1;
    if (inside) {
        // The direction must be read before stop clears it. The cursor is restored only when a
        // scroll direction was set or the caller forces it, so ordinary moves inside leave the
        // cursor alone.
        if (fDirection != 0)
            force = true;
        stop();
        if (force && gApp)
            gApp->setCursor(cursorFor(0));
        return false;
    }
    int16_t code = point.point().outcode(fInner);
    if (gApp)
        gApp->setCursor(cursorFor(code));
    // With no left button down, such a zone shows the cursor and claims the point but does not
    // scroll.
    if (fButtonOnly && !(point.value & MK_LBUTTON))
        return true;
    // A running timer is kept and only the direction changes, so sliding along the border does not
    // restart the period.
    if (!fTimerId)
        fTimerId = fView->startTimer(kZonePeriod);
    fDirection = code;
    return true;
}

int32_t AAutoScrollZone::mouseMoved(const ALocatedPoint& event)
{
    // While the left button is down the move belongs to a drag, and the zone reports it as not
    // handled.
    if (event.value & MK_LBUTTON)
        return 0;
    return track(event) ? 1 : 0;
}

int32_t AAutoScrollZone::onTimer(int16_t id)
{
    // Ticks of other timers must be sorted out with isOwnTimer before the call.
    fwCheck(isOwnTimer(id), kFtrackUnit, 470);
    APoint before = fView->getOrigin();
    AView* view = scrolledView(fView);
    if (view && view->getScroller())
        view->getScroller()->scrollInDirection(fDirection);
    APoint after = fView->getOrigin();
    if (after.h != before.h || after.v != before.v)
        return 0;
    // At the limit: the timer ends here.
    fTimerId = 0;
    // The direction is still set here, so the next point inside the border brings the normal
    // cursor back.
    fView->checkMouseOver();
    return 1;
}

void AAutoScrollZone::released(const ALocatedPoint& point)
{
    bool inside = point.x >= fInner.left && point.x <= fInner.right - 1 && point.y >= fInner.top &&
                  point.y <= fInner.bottom - 1;
    // Released in the border, a zone that does not depend on the button keeps scrolling; a
    // button-only zone stops wherever the release happens.
    if (inside || fButtonOnly) {
        stop();
        fView->checkMouseOver();
    }
}

// May be called repeatedly, as with no timer running it only clears the fields. The destructor
// relies on it to leave no timer behind.
void AAutoScrollZone::stop()
{
    if (fTimerId && gApp)
        fView->cancelTimer(fTimerId);
    fTimerId = 0;
    fDirection = 0;
}

int16_t AAutoScrollZone::cursorFor(int32_t outcode)
{
    // Single bits are edges and their sums corners: 1 and 4 together give 5, which takes the
    // cursor between those of 1 and 4. Eight consecutive cursor ids from fCursorBase are needed.
    // Code 0 asks the view for its own cursor.
    switch (outcode) {
    case 0:
        return fView->getCursor(fView->hasFlag(ADisplayComponent::kEnabled));
    case 1:
        return fCursorBase;
    case 5:
        return static_cast<int16_t>(fCursorBase + 1);
    case 4:
        return static_cast<int16_t>(fCursorBase + 2);
    case 6:
        return static_cast<int16_t>(fCursorBase + 3);
    case 2:
        return static_cast<int16_t>(fCursorBase + 4);
    case 10:
        return static_cast<int16_t>(fCursorBase + 5);
    case 8:
        return static_cast<int16_t>(fCursorBase + 6);
    case 9:
        return static_cast<int16_t>(fCursorBase + 7);
    default:
        return 32512; // IDC_ARROW
    }
}
