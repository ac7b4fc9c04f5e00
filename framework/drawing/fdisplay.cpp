/*
 * Implements the base class for components that occupy a rectangle: placement, visibility,
 * painting, hit testing, mouse bubbling and the lookup of printing services. A component keeps a
 * frame in its parent's coordinates and a window offset that turns local points into points of the
 * native window it is drawn in. Layout runs parent first, because a child's offset is built on its
 * parent's, and showing, painting and dispatch rely on those offsets. Services are sought by
 * climbing the display parents. One pop-down at a time is tracked at file level, and the native
 * windows under it are covered and uncovered as it shows, moves or goes.
 */
#include "framework/drawing/fdisplay.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/components/fitems.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/foffscrn.h"
#include "framework/drawing/fpopdown.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxchilds.h"

namespace {

const char kFdisplayUnit[] = "fdisplay";

// The current pop-down component (the top dock's pop-down cluster registers itself).
ADisplayComponent* gPopDown = nullptr;
// The button that opens and closes the current pop-down, if it names one.
ADisplayComponent* gPopDownOpener = nullptr;

APoint add(const APoint& a, const APoint& b)
{
    return APoint(a.h + b.h, a.v + b.v);
}
APoint sub(const APoint& a, const APoint& b)
{
    return APoint(a.h - b.h, a.v - b.v);
}

ARect moved(const ARect& r, const APoint& d)
{
    return ARect(r.left + d.h, r.top + d.v, r.right + d.h, r.bottom + d.v);
}

ARect sized(const APoint& topLeft, const APoint& size)
{
    return ARect(topLeft.h, topLeft.v, topLeft.h + size.h, topLeft.v + size.v);
}

APoint sizeOf(const ARect& r)
{
    return APoint(r.right - r.left, r.bottom - r.top);
}

bool samePoint(const APoint& a, const APoint& b)
{
    return a.h == b.h && a.v == b.v;
}

bool sameRect(const ARect& a, const ARect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Half-open containment: the right and bottom edges lie outside.
bool containsPoint(const ARect& r, const APoint& p)
{
    // A rectangle from 0 to 10 takes 0 to 9, so neighbours that share an edge never both claim a
    // point, and an empty rectangle contains none.
    return p.h >= r.left && p.h <= r.right - 1 && p.v >= r.top && p.v <= r.bottom - 1;
}

AWindowManager* windowManager()
{
    fwCheck(gApp != nullptr, kFdisplayUnit, 120);
    return gApp->getWindowManager();
}

} // namespace

VQ_IMPLEMENT_CLASS(ADisplayComponent, AComponent, "ADisplayComponent", 108)

ADisplayComponent::ADisplayComponent()
    : AComponent(nullptr, 0), fFrame(0, 0, 0, 0), fResizeRecord(nullptr), fWindowOffset(0, 0),
      fDisplayFlags(kEnableWanted | kEnabled | kOpaque)
{
}

ADisplayComponent::ADisplayComponent(AComponent* parent, int16_t id, const AResizeRect& frame)
    : AComponent(parent, id), fFrame(0, 0, 0, 0), fResizeRecord(nullptr), fWindowOffset(0, 0),
      fDisplayFlags(kEnableWanted | kEnabled | kOpaque)
{
    // Not deferred: only a provisional frame is stored and the component counts as unplaced until
    // a layout gives it its real one.
    setResizeFrame(frame, false);
}

ADisplayComponent::~ADisplayComponent()
{
    // The press test in handleMouseDown compares against this pointer, so it must not outlast the
    // button.
    if (gPopDownOpener == this)
        gPopDownOpener = nullptr;
    delete fResizeRecord;
    fResizeRecord = nullptr;
}

void ADisplayComponent::readFrom(ATemplateStream& stream)
{
    AComponent::readFrom(stream);
    AResizeRect frame;
    frame.readFrom(stream);
    setResizeFrame(frame, false);
    fwCheck(stream.readEndMarker(), kFdisplayUnit, 166);
}

bool ADisplayComponent::changeFlag(uint16_t bit, bool on)
{
    // The result tells callers whether anything changed, and they hang their side effects on it.
    // As the bit is known to differ here, flipping it sets the wanted state.
    if (hasFlag(bit) == on)
        return false;
    fDisplayFlags ^= bit;
    if (bit == kVisible)
        postChange(10);
    return true;
}

bool ADisplayComponent::canBeTarget()
{
    return hasFlag(kVisible) && hasFlag(kEnabled);
}

void ADisplayComponent::setActive(bool active)
{
    AComponent::setActive(active);
    // becameActive runs only on the step from inactive to active, not when an active component is
    // activated again.
    if (changeFlag(kActive, active) && active)
        becameActive();
}

bool ADisplayComponent::becameActive()
{
    return false;
}

ADisplayComponent* ADisplayComponent::getDisplayParent() const
{
    // Parents that are not display components are passed over, so the display parent may be
    // several levels up the component tree.
    for (AComponent* c = getParent(); c; c = c->getParent()) {
        if (ADisplayComponent* display = objectCast<ADisplayComponent>(c))
            return display;
    }
    return nullptr;
}

void ADisplayComponent::attachToParent()
{
    AComponent::attachToParent();
    // A component added outside initialization is marked as shown; during initialization the flag
    // is left as it was set.
    if (!isInitializing())
        changeFlag(kShown, true);
    ADisplayComponent* parent = getDisplayParent();
    if (!parent)
        return;
    // A child joins its parent's offscreen drawing unless it is excluded. Under a parent that
    // draws straight to the window an exclusion has no meaning and is dropped.
    if (parent->hasFlag(kOffscreenDrawn) || parent->hasFlag(kOffscreenRoot))
        changeFlag(kOffscreenDrawn, !hasFlag(kOffscreenExcluded));
    else
        changeFlag(kOffscreenExcluded, false);
    if (parent->hasFlag(kClipToParent) || parent->clipsChildren())
        changeFlag(kClipToParent, true);
    if (parent->hasFlag(kActive))
        changeFlag(kActive, true);
    // A parent that has already laid out its children would not look at the newcomer, so its
    // layout is marked stale and queued. A parent not yet laid out reaches the child in its first
    // pass.
    if (parent->hasFlag(kFramePlaced) && parent->hasFlag(kChildrenPlaced)) {
        parent->changeFlag(kChildrenPlaced, false);
        fwCheck(gApp != nullptr, kFdisplayUnit, 211);
        gApp->queueRelayout(parent);
    }
}

void ADisplayComponent::attachItems()
{
    AComponent::attachItems();
    // A component with a native handle is not painted through the buffer. It leaves offscreen
    // drawing together with all its descendants, which is why the list below is a deep one.
    if (!hasFlag(kOffscreenDrawn) || !getHwnd())
        return;
    changeFlag(kOffscreenDrawn, false);
    changeFlag(kOffscreenExcluded, false);
    ADisplayChildList all(this, true);
    AComponentIterator it(all);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
        c->changeFlag(kOffscreenDrawn, false);
        c->changeFlag(kOffscreenExcluded, false);
    }
}

void ADisplayComponent::detachFromParent()
{
    // The windows it lay over are not left cut for a pop-down that goes.
    if (coveringPopDown() == this)
        uncoverNativeWindows();
    changeFlag(kVisible, false);
    changeFlag(kEnabled, false);
    // Without the record, getResizeFrame answers with the plain frame from here on.
    delete fResizeRecord;
    fResizeRecord = nullptr;
    AComponent::detachFromParent();
}

HWND ADisplayComponent::getOwnHwnd()
{
    return hasOwnWindow() ? getHwnd() : nullptr;
}

bool ADisplayComponent::hasOwnWindow()
{
    // Here a handle and a window of one's own are the same thing. The tests for a handle without
    // an own window are for components that answer otherwise: their control is positioned in the
    // coordinates of an ancestor's window.
    return getHwnd() != nullptr;
}

bool ADisplayComponent::canTakeFocus()
{
    return hasFlag(kVisible) && hasFlag(kEnabled);
}

bool ADisplayComponent::clipsChildren()
{
    return false;
}

// ---------------------------------------------------------------------------
// Display child lists

ADisplayChildList::ADisplayChildList(AComponent* component, bool deep)
{
    fwCheck(component != nullptr, kFdisplayUnit, 260);
    component->collectChildren(ADisplayComponent::staticClassInfo(), *this, deep);
}

ADisplayComponent* AComponentIterator::element(void* data)
{
    if (!data)
        return nullptr;
    ADisplayComponent* display = objectCast<ADisplayComponent>(static_cast<AComponent*>(data));
    // The lists are collected by class, so an element that is no display component is an error.
    // Null data is the normal end of an iteration.
    fwCheck(display != nullptr, kFdisplayUnit, 272);
    return display;
}

// ---------------------------------------------------------------------------
// Frames and coordinates

void ADisplayComponent::offsetFrame(const APoint& d)
{
    fFrame = boundedFrame(moved(fFrame, d));
}

ARect ADisplayComponent::getVisibleFrame()
{
    // Without a window of its own the component has no border here, and the visible frame is the
    // frame.
    if (!hasOwnWindow())
        return fFrame;
    HWND hwnd = getHwnd();
    fwCheck(hwnd != nullptr, kFdisplayUnit, 288);
    AWindowManager* wm = windowManager();
    // The outer rectangle is taken relative to the client origin and put at the top left. An outer
    // rectangle of (100, 100, 400, 300) with its client origin at (104, 123) and a top left of (0,
    // 0) gives (-4, -23, 296, 177).
    ARect outer = wm->getWindowRectInDesktop(hwnd);
    APoint client = wm->clientToDesktop(hwnd);
    return moved(moved(outer, APoint(-client.h, -client.v)), getTopLeft());
}

APoint ADisplayComponent::getVisibleSize()
{
    return sizeOf(getVisibleFrame());
}

ARegion ADisplayComponent::getFrameRegion()
{
    return ARegion(fFrame);
}

ARect ADisplayComponent::getNativeFrame()
{
    HWND hwnd = getHwnd();
    fwCheck(hwnd != nullptr, kFdisplayUnit, 303);
    ARect r = windowManager()->getClientRectIn(hwnd);
    // The rectangle comes in window coordinates; taking the parent's offset away makes it a frame
    // in the parent's coordinates.
    if (ADisplayComponent* parent = getDisplayParent()) {
        APoint o = parent->getWindowOffset();
        r = moved(r, APoint(-o.h, -o.v));
    }
    return r;
}

ARect ADisplayComponent::windowRectToFrame(ADisplayComponent* other, const ARect& rect)
{
    HWND hwnd = getHwnd();
    HWND from = other ? other->findNativeHwnd() : nullptr;
    fwCheck(hwnd != nullptr && from != nullptr, kFdisplayUnit, 304);
    // The rectangle is given in the window of the other component, is mapped to this one's
    // reference window and then, as in getNativeFrame, to the parent's coordinates.
    ARect r = windowManager()->mapToReference(from, hwnd, rect);
    if (ADisplayComponent* parent = getDisplayParent()) {
        APoint o = parent->getWindowOffset();
        r = moved(r, APoint(-o.h, -o.v));
    }
    return r;
}

APoint ADisplayComponent::getOrigin()
{
    return APoint(0, 0);
}

APoint ADisplayComponent::getContentSize()
{
    return getSize();
}

void ADisplayComponent::setContentSize(const APoint&) {}

ARect ADisplayComponent::getLocalBounds()
{
    // Local coordinates start at the origin, not at zero: an origin of (0, 50) and a size of 100
    // by 80 give (0, 50, 100, 130).
    return sized(getOrigin(), getSize());
}

void ADisplayComponent::shiftWindowOffset(const APoint& d)
{
    fWindowOffset = add(fWindowOffset, d);
}

APoint ADisplayComponent::getTopLeftInWindow()
{
    // The window offset holds the origin with a minus sign, so the sum cancels it: a changed
    // origin moves the content, not the corner.
    return add(getOrigin(), fWindowOffset);
}

ARect ADisplayComponent::getBoundsInWindow()
{
    return sized(getTopLeftInWindow(), getSize());
}

APoint ADisplayComponent::localToWindow(const APoint& p) const
{
    return add(p, fWindowOffset);
}

APoint ADisplayComponent::windowToLocal(const APoint& p) const
{
    return sub(p, fWindowOffset);
}

ARect ADisplayComponent::localToWindowRect(const ARect& r) const
{
    return moved(r, fWindowOffset);
}

APoint ADisplayComponent::getGlobalPosition()
{
    AWindowManager* wm = windowManager();
    return add(wm->clientToDesktop(findHwnd()), getTopLeftInWindow());
}

APoint ADisplayComponent::getLocalToGlobalOffset()
{
    // Unlike the global position this difference leaves the origin out, so that it can be added to
    // local points directly.
    return sub(getGlobalPosition(), getOrigin());
}

APoint ADisplayComponent::localToGlobal(const APoint& p)
{
    return add(p, getLocalToGlobalOffset());
}

APoint ADisplayComponent::globalToLocal(const APoint& p)
{
    return sub(p, getLocalToGlobalOffset());
}

ARect ADisplayComponent::localToGlobalRect(const ARect& r)
{
    return moved(r, getLocalToGlobalOffset());
}

ARect ADisplayComponent::globalToLocalRect(const ARect& r)
{
    APoint o = getLocalToGlobalOffset();
    return moved(r, APoint(-o.h, -o.v));
}

APoint ADisplayComponent::positionToGlobal(const APoint& p)
{
    // The point is measured from the component's top left corner. It equals a local point only
    // while the origin is (0, 0); for local points there is localToGlobal.
    return add(p, getGlobalPosition());
}

ARect ADisplayComponent::positionRectToGlobal(const ARect& r)
{
    return moved(r, getGlobalPosition());
}

ARect ADisplayComponent::getGlobalBounds()
{
    return sized(getGlobalPosition(), getSize());
}

ARect ADisplayComponent::getGlobalFrame()
{
    // The visible frame is first made relative to the frame's corner, so border parts get negative
    // positions and land outside the global bounds.
    APoint tl = getTopLeft();
    return positionRectToGlobal(moved(getVisibleFrame(), APoint(-tl.h, -tl.v)));
}

APoint ADisplayComponent::getGlobalTopLeft()
{
    ARect g = getGlobalFrame();
    return APoint(g.left, g.top);
}

ARect ADisplayComponent::getContainerBounds()
{
    // A component without a display parent is held within the reference rectangle the window
    // manager gives for its window.
    if (ADisplayComponent* parent = getDisplayParent())
        return parent->getGlobalBounds();
    HWND hwnd = getHwnd();
    fwCheck(hwnd != nullptr, kFdisplayUnit, 372);
    return windowManager()->getReferenceClientRect(hwnd);
}

void ADisplayComponent::setFrame(const ARect& globalFrame, bool keepInside)
{
    ARect wanted = globalFrame;
    if (keepInside)
        wanted.moveInside(getContainerBounds());
    // Callers speak of the global visible frame, while fFrame is the inner frame in the parent's
    // coordinates. The change is carried over by mapping with the current global frame as the
    // reference.
    ARect frame = fFrame;
    frame.mapFromTo(getGlobalFrame(), wanted);
    moveToFrameIfFree(frame);
}

void ADisplayComponent::moveTo(const APoint& globalPoint, bool keepInside)
{
    ARect g = getGlobalFrame();
    setFrame(moved(g, APoint(globalPoint.h - g.left, globalPoint.v - g.top)), keepInside);
}

void ADisplayComponent::setVisibleSize(const APoint& size, bool keepInside)
{
    ARect g = getGlobalFrame();
    setFrame(sized(APoint(g.left, g.top), size), keepInside);
}

void ADisplayComponent::setSize(const APoint& size, bool keepInside)
{
    // Borders are what the visible size has beyond the frame size. With a frame of 100 by 80 and a
    // visible size of 108 by 110 they are 8 by 30, and they are added to the size asked for.
    APoint borders = sub(getVisibleSize(), getSize());
    setVisibleSize(add(size, borders), keepInside);
}

void ADisplayComponent::setGlobalBounds(const ARect& bounds, bool keepInside)
{
    ARect g = getGlobalFrame();
    g.mapFromTo(getGlobalBounds(), bounds);
    setFrame(g, keepInside);
}

void ADisplayComponent::center(bool keepInside, ADisplayComponent* other)
{
    ARect f = getGlobalFrame();
    ARect r = other ? other->getGlobalFrame() : getContainerBounds();
    // Half the difference is the inset on both sides: a width of 100 in 400 gives 150, so the
    // frame runs from 150 to 250. A frame larger than the other gets a negative inset and
    // overhangs on both sides.
    int32_t dx = ((r.right - r.left) - (f.right - f.left)) / 2;
    int32_t dy = ((r.bottom - r.top) - (f.bottom - f.top)) / 2;
    setFrame(ARect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy), keepInside);
}

void ADisplayComponent::moveToFrameIfFree(const ARect& frame)
{
    // A component with a resize record gets its place from its parent's layout, so direct moves
    // are ignored.
    if (fResizeRecord)
        return;
    moveToFrame(frame);
}

void ADisplayComponent::moveToFrame(const ARect& frame)
{
    // Without a window the new frame takes effect at once. With one, the request goes to the
    // window manager in window coordinates, and fFrame is not touched on that path.
    if (!hasOwnWindow()) {
        frameChanged(frame);
        return;
    }
    HWND hwnd = getHwnd();
    fwCheck(gApp != nullptr && hwnd != nullptr, kFdisplayUnit, 431);
    ADisplayComponent* parent = getDisplayParent();
    APoint offset = parent ? parent->getWindowOffset() : APoint(0, 0);
    ARect wanted = moved(frame, offset);
    AWindowManager* wm = windowManager();
    if (hasFlag(kFramePlaced) && hasFlag(kChildrenPlaced)) {
        wm->moveWindowTo(hwnd, wanted);
        return;
    }
    // A window that already has the wanted rectangle has no move to make, so the frame is recorded
    // directly; otherwise the component would stay unplaced.
    if (sameRect(wm->getClientRectIn(hwnd), wanted))
        frameChanged(moved(wanted, APoint(-offset.h, -offset.v)));
    else
        wm->moveWindowTo(hwnd, wanted);
}

// Takes over a frame that has been decided: updates offsets, native control and children, and
// repaints what changed. The answer is false when neither place nor size changed, true after a
// mere move, and that of sizeChanged after a resize.
bool ADisplayComponent::frameChanged(const ARect& requested)
{
    // Stored frames stay within the bounds the placement arithmetic can take.
    const ARect newFrame = boundedFrame(requested);
    APoint size = sizeOf(newFrame);
    bool placed = hasFlag(kFramePlaced);
    bool own = hasOwnWindow();
    bool visible = hasFlag(kVisible);
    APoint delta(0, 0);
    ARect oldBounds = getLocalBounds();
    bool isMoved, isResized;
    if (placed) {
        delta = APoint(newFrame.left - fFrame.left, newFrame.top - fFrame.top);
        isMoved = !samePoint(delta, APoint(0, 0));
        isResized = !samePoint(sizeOf(oldBounds), size);
        if (!isMoved && !isResized) {
            // An unchanged frame can still have children waiting for layout, since setting a
            // child's resize frame only clears the parent's flag.
            if (!hasFlag(kChildrenPlaced))
                layoutChildren();
            return false;
        }
        // The old place is invalidated while the frame and offsets still describe it; after the
        // update below it could no longer be found.
        if (visible) {
            invalidateBorderInParent();
            if (isMoved && !own)
                invalidateRegion(ARegion(oldBounds), true);
        }
    } else {
        // A first placement counts as both, so offsets are computed and children laid out even if
        // the frame equals the provisional one.
        isMoved = isResized = true;
    }
    if (isMoved) {
        APoint oldSize = getSize();
        // Position and size are taken over in two steps. The offsets have to be right before the
        // children are laid out in the new size.
        fFrame = sized(APoint(newFrame.left, newFrame.top), oldSize);
        if (!own) {
            if (placed) {
                // When a resize follows, the native control is left for that step, so it is moved
                // once with its final size.
                moveWindowOffsets(delta, !isResized, false);
            } else {
                ADisplayComponent* parent = getDisplayParent();
                // The offset is built on the parent's, which is only meaningful once the parent
                // has been placed.
                fwCheck(parent != nullptr && parent->hasFlag(kFramePlaced), kFdisplayUnit, 497);
                const APoint before = fWindowOffset;
                computeWindowOffset(parent);
                // A resize rectangle applied at once leaves the component unplaced while its
                // children stay placed: they hold offsets from where it was, and a child laid
                // out again at the same local place would not move with it.
                const APoint shift(fWindowOffset.h - before.h, fWindowOffset.v - before.v);
                if (!samePoint(shift, APoint(0, 0))) {
                    ADisplayChildList children(this, false);
                    AComponentIterator it(children);
                    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next())
                        if (c->hasFlag(kFramePlaced))
                            c->moveWindowOffsets(shift, true, false);
                }
            }
        }
    }
    // Has to come before layoutChildren: a child placed for the first time checks that its parent
    // is placed already.
    setFramePlaced(true);
    if (isResized) {
        fFrame.right = fFrame.left + size.h;
        fFrame.bottom = fFrame.top + size.v;
        syncNativeWindow();
        layoutChildren();
    } else if (!hasFlag(kChildrenPlaced)) {
        layoutChildren();
    }
    if (visible) {
        invalidateBorderInParent();
        if (!own) {
            ARegion area(getLocalBounds());
            // A component resized in place repaints only the difference between old and new
            // bounds: growing from 100 to 120 wide repaints a strip of 20. After a move its whole
            // area is new.
            if (!isMoved)
                area.xorWith(ARegion(oldBounds));
            invalidateRegion(area, true);
        }
    }
    return isResized ? sizeChanged(size) : true;
}

bool ADisplayComponent::sizeChanged(const APoint&)
{
    return false;
}

void ADisplayComponent::invalidateBorderInParent()
{
    ADisplayComponent* parent = getDisplayParent();
    if (!parent)
        return;
    // The border lies outside the frame and is painted in the parent's coordinates, so the parent
    // is the one to invalidate. Without a border the ring is empty.
    ARegion ring(getVisibleFrame());
    ring.subtract(ARegion(fFrame));
    parent->invalidateArea(ring);
}

void ADisplayComponent::computeWindowOffset(ADisplayComponent* parent)
{
    APoint origin = getOrigin();
    // With a parent offset of (10, 10), a top left of (20, 30) and an origin of (0, 50) the offset
    // becomes (30, -10), and the local origin lands at (30, 40) in the window. In a window of its
    // own the component starts from minus the origin alone.
    fWindowOffset = APoint(-origin.h, -origin.v);
    if (!hasOwnWindow()) {
        fwCheck(parent != nullptr, kFdisplayUnit, 543);
        fWindowOffset = add(fWindowOffset, add(parent->getWindowOffset(), getTopLeft()));
    }
    syncNativeWindow();
}

void ADisplayComponent::moveNativeWindowBy(const APoint& delta)
{
    HWND hwnd = getHwnd();
    fwCheck(gApp != nullptr && hwnd != nullptr, kFdisplayUnit, 553);
    AWindowManager* wm = windowManager();
    wm->moveWindowTo(hwnd, moved(wm->getClientRectIn(hwnd), delta));
}

void ADisplayComponent::moveWindowOffsets(const APoint& delta, bool sync, bool skipOwnWindow)
{
    if (!skipOwnWindow && hasOwnWindow()) {
        // Offsets inside a native window do not change when the window moves.
        moveNativeWindowBy(delta);
        return;
    }
    // With skipOwnWindow the content moves inside the component's own window. The children are
    // called without it, so nested windows move as a whole and their inner offsets stay.
    fWindowOffset = add(fWindowOffset, delta);
    if (sync)
        syncNativeWindow();
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next())
        c->moveWindowOffsets(delta, true, false);
}

void ADisplayComponent::syncNativeWindow()
{
    HWND hwnd = getHwnd();
    // A control inside an ancestor's window is kept on the component's bounds. A window of its own
    // is not moved here, as its frame follows the window instead.
    if (hwnd && !hasOwnWindow()) {
        ARect b = getBoundsInWindow();
        MoveWindow(hwnd, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
    }
    // A native window or the pop-down moved: what the pop-down lies over may have changed.
    ADisplayComponent* popDown = coveringPopDown();
    // The covering is redone when the pop-down itself was synchronized or when a native control
    // was, as either can change the overlap.
    if (popDown && (popDown == this || (hwnd && !hasOwnWindow())))
        coverNativeWindows(popDown);
}

AResizeContext* ADisplayComponent::makeLayoutResolver()
{
    fwCheck(gApp != nullptr, kFdisplayUnit, 583);
    return gApp->createResizeContext();
}

void ADisplayComponent::layoutChildren()
{
    AResizeContextScope scope(makeLayoutResolver(), this);
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
        fwCheck(c != nullptr, kFdisplayUnit, 593);
        ARect frame;
        // The resolver works out the child's frame, and moveToFrame applies it. A child with a
        // window may only have its move requested at that point.
        scope.context()->resolveChild(frame, c);
        c->moveToFrame(frame);
    }
    // Set for a component without children too, which then counts as laid out.
    changeFlag(kChildrenPlaced, true);
}

// ---------------------------------------------------------------------------
// Resize frames and placement

AResizeRect ADisplayComponent::getResizeFrame() const
{
    return fResizeRecord ? fResizeRecord->getRect() : AResizeRect(fFrame);
}

AResizeRecord* ADisplayComponent::makeResizeRecord(const AResizeRect& rect)
{
    return checkAlloc(new AResizeRecord(this, rect), kFdisplayUnit, 2415);
}

ARect ADisplayComponent::getPlacementFrame()
{
    return fFrame;
}

void ADisplayComponent::setResizeFrame(const AResizeRect& rect, bool deferred)
{
    // An existing record is kept and given the new rectangle, even a plain one. A plain rectangle
    // without a record needs none, as it does not depend on the parent's size.
    if (fResizeRecord)
        fResizeRecord->setRect(rect);
    else if (rect.isPlain())
        setFramePlaced(false);
    else
        fResizeRecord = makeResizeRecord(rect);
    applyResizeFrame(rect, deferred);
}

// Without deferral only the provisional frame is stored and no layout is queued. With it, a placed
// component that has a parent keeps its present frame until the queued layout runs, so it does not
// jump twice.
void ADisplayComponent::applyResizeFrame(const AResizeRect& rect, bool deferred)
{
    auto provisional = [&] {
        fFrame =
            boundedFrame(fResizeRecord ? fResizeRecord->getRect().getInitialFrame() : rect.getInitialFrame());
        setFramePlaced(false);
    };
    if (!deferred) {
        provisional();
        return;
    }
    ADisplayComponent* parent = getDisplayParent();
    if (!parent || !hasFlag(kFramePlaced))
        provisional();
    fwCheck(gApp != nullptr, kFdisplayUnit, 646);
    if (parent) {
        // The cleared flag makes the parent go over its children again. A component without a
        // display parent is queued itself.
        parent->changeFlag(kChildrenPlaced, false);
        gApp->queueRelayout(parent);
    } else {
        gApp->queueRelayout(this);
    }
}

void ADisplayComponent::placeFrame()
{
    // A placed component needs only its children laid out. An unplaced one takes its frame from
    // its native window if it has one, else from its placement frame.
    if (hasFlag(kFramePlaced))
        layoutChildren();
    else if (hasOwnWindow())
        frameChanged(getNativeFrame());
    else
        moveToFrame(getPlacementFrame());
}

void ADisplayComponent::layoutNow()
{
    fwCheck(gApp != nullptr, kFdisplayUnit, 669);
    gApp->relayoutNow(this);
}

// ---------------------------------------------------------------------------
// Visibility and enabling

void ADisplayComponent::show(bool direct)
{
    // kShown is the wish and kVisible the fact. Under a hidden parent only the wish is recorded,
    // and the parent's own showing brings the component up later.
    if (hasFlag(kShown))
        return;
    changeFlag(kShown, true);
    applyVisibility(true, direct);
}

void ADisplayComponent::hide(bool direct)
{
    if (!hasFlag(kShown))
        return;
    applyVisibility(false, direct);
    changeFlag(kShown, false);
}

void ADisplayComponent::setVisible(bool visible)
{
    if (visible)
        show(false);
    else
        hide(false);
}

void ADisplayComponent::applyVisibility(bool show, bool direct)
{
    ADisplayComponent* parent = getDisplayParent();
    if (parent && !parent->hasFlag(kVisible))
        return;
    if (show) {
        // Offsets must exist before anything can be drawn. The parent's layout supplies them, and
        // it places the siblings as well.
        if (!hasFlag(kFramePlaced) || !hasFlag(kChildrenPlaced)) {
            if (parent) {
                fwCheck(parent->hasFlag(kFramePlaced), kFdisplayUnit, 712);
                parent->placeFrame();
            } else {
                placeFrame();
            }
        }
        propagateVisibility(true, direct);
        // Invalidation is ignored for an invisible component, so it follows the flag on showing
        // and precedes it on hiding.
        invalidateBorderInParent();
        invalidate();
    } else {
        invalidateBorderInParent();
        invalidate();
        propagateVisibility(false, direct);
    }
}

namespace {

// The application's target resigns when a component on the target chain goes away
// from the screen or stops taking input.
void resignTargetOf(AComponent* component)
{
    // Only a component on the target chain can take the target with it; others going away leave
    // the input where it is.
    if (!(component->getFlags() & AComponent::kTargetChain) || !gApp)
        return;
    if (AComponent* target = gApp->getTarget())
        target->resignTarget();
}

} // namespace

void ADisplayComponent::propagateVisibility(bool show, bool direct)
{
    // Hiding works from the outside in and showing from the inside out: the native window goes
    // before its children are marked hidden, and comes back only when they are ready.
    if (!show) {
        if (direct)
            hideNative();
        else
            setNativeVisible(false);
        if (this == gPopDown)
            uncoverNativeWindows();
        changeFlag(kVisible, false);
    }
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
        fwCheck(c != nullptr, kFdisplayUnit, 748);
        // A child hidden on its own account stays hidden when the parent returns. Only the topmost
        // component is shown or hidden directly.
        if (c->hasFlag(kShown))
            c->propagateVisibility(show, false);
    }
    if (!show)
        resignTargetOf(this);
    if (show) {
        changeFlag(kVisible, true);
        if (direct)
            showNative();
        else
            setNativeVisible(true);
        if (this == gPopDown)
            coverNativeWindows(this);
    }
}

void ADisplayComponent::setEnabled(bool enabled)
{
    // Enabling follows the same pair of flags as showing: kEnableWanted is the wish, kEnabled also
    // needs an enabled parent. A child disabled by itself stays so after its parent was disabled
    // and enabled again.
    if (changeFlag(kEnableWanted, enabled))
        applyEnabled(enabled);
}

void ADisplayComponent::applyEnabled(bool enabled)
{
    ADisplayComponent* parent = getDisplayParent();
    if (parent && !parent->hasFlag(kEnabled))
        return;
    propagateEnabled(enabled);
}

void ADisplayComponent::propagateEnabled(bool enabled)
{
    // Disabling takes the component before its children, enabling the children before the
    // component.
    if (!enabled) {
        enableNative(false);
        changeFlag(kEnabled, false);
    }
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
        fwCheck(c != nullptr, kFdisplayUnit, 792);
        if (c->hasFlag(kEnableWanted))
            c->propagateEnabled(enabled);
    }
    if (!enabled)
        resignTargetOf(this);
    if (enabled) {
        changeFlag(kEnabled, true);
        enableNative(true);
    }
}

void ADisplayComponent::enableNative(bool enabled)
{
    HWND hwnd = getHwnd();
    // The handle may belong to a window that has already been destroyed, so it is tested first.
    if (hwnd && IsWindow(hwnd))
        EnableWindow(hwnd, enabled ? TRUE : FALSE);
}

VQ_IMPLEMENT_CLASS(ASetVisibleCommand, ACommand, "ASetVisibleCommand", 206)

ASetVisibleCommand::ASetVisibleCommand(AComponent* target, bool visible)
    : ACommand(target, 0, 1), fVisible(visible ? 1 : 0)
{
}

void ASetVisibleCommand::doIt()
{
    ADisplayComponent* display = objectCast<ADisplayComponent>(fTarget);
    if (!display)
        return;
    // Runs without the unconditional mark, so a window already in the wanted state is not touched;
    // the repaint is asked for either way.
    display->doSetNativeVisible(fVisible != 0, false);
    display->invalidate();
}

// ---------------------------------------------------------------------------
// Native visibility

void ADisplayComponent::showNative()
{
    setNativeVisible(true);
}

void ADisplayComponent::hideNative()
{
    setNativeVisible(false);
}

void ADisplayComponent::setNativeVisible(bool show)
{
    doSetNativeVisible(show, true);
}

void ADisplayComponent::doSetNativeVisible(bool show, bool unconditional)
{
    ANativeHandler* record = nativeWindowRecord();
    if (!record)
        return;
    HWND hwnd = record->getHandle();
    if (!hwnd || !IsWindow(hwnd))
        return;
    if (!unconditional) {
        if ((IsWindowVisible(hwnd) != 0) == show)
            return;
    } else if (!hasFlag(kOffscreenRoot)) {
        // Below an offscreen root the window's updates are locked through the application before
        // the native window changes. The root itself is left out.
        if (AOffscreenRoot* root = getOffscreenRoot()) {
            fwCheck(gApp != nullptr, kFdisplayUnit, 851);
            gApp->lockWindowUpdate(root->getNativeAncestor());
        }
    }
    if (show)
        record->show();
    else
        record->hide();
}

ADisplayComponent* ADisplayComponent::getNativeAncestor()
{
    // The search starts with the component itself, so one with its own window is its own ancestor
    // here.
    for (ADisplayComponent* c = this; c; c = c->getDisplayParent()) {
        if (c->hasOwnWindow())
            return c;
    }
    return nullptr;
}

AOffscreenRoot* ADisplayComponent::getOffscreenRoot()
{
    // Walks all parents, not only the display ones, and begins with the component itself.
    for (AComponent* c = this; c; c = c->getParent()) {
        if (AOffscreenRoot* root = objectCast<AOffscreenRoot>(c))
            return root;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Invalidation and redraw

namespace {

// The client origin of a native control's own handle, in the component's coordinates.
APoint controlOrigin(ADisplayComponent* component, HWND hwnd)
{
    return component->globalToLocal(windowManager()->clientToDesktop(hwnd));
}

// A region between two components of one native window goes through window coordinates:
// the source's offset is added, then the target's taken away.
ARegion offsetRegionBy(const ARegion& region, const APoint& offset)
{
    ARegion r(region);
    r += offset;
    return r;
}

ARegion offsetRegionBack(const ARegion& region, const APoint& offset)
{
    // From a source offset of (30, 40) to a target offset of (10, 10), a rectangle at (0, 0) moves
    // to (30, 40) and then to (20, 30).
    return offsetRegionBy(region, sub(APoint{}, offset));
}

} // namespace

void ADisplayComponent::invalidateRegion(const ARegion& region, bool withBuffer)
{
    if (!hasFlag(kVisible))
        return;
    ARegion area(region);
    area.invalidate(fWindowOffset, findHwnd());
    HWND hwnd = getHwnd();
    // A control has client coordinates of its own, so the region is invalidated a second time for
    // its handle. The control's origin is negated to turn local points into the control's points.
    if (hwnd && !hasOwnWindow()) {
        APoint o = controlOrigin(this, hwnd);
        ARegion own(region);
        own.invalidate(APoint(-o.h, -o.v), hwnd);
    }
    if (withBuffer)
        invalidateOffscreen(region);
}

void ADisplayComponent::invalidate()
{
    invalidateRegion(ARegion(getLocalBounds()), true);
}

void ADisplayComponent::invalidateArea(const ARegion& region)
{
    ARegion r(region);
    // Callers may pass more than the component covers. The cut to the local bounds keeps
    // neighbours from being repainted.
    r.intersectWith(ARegion(getLocalBounds()));
    invalidateRegion(r, true);
}

void ADisplayComponent::invalidateRect(const ARect& rect)
{
    invalidateArea(ARegion(rect));
}

void ADisplayComponent::invalidateScreenArea(const ARegion& region)
{
    ARegion r(region);
    r.intersectWith(ARegion(getLocalBounds()));
    // Only the window is marked; the offscreen buffer keeps its content.
    invalidateRegion(r, false);
}

void ADisplayComponent::invalidateOffscreen(const ARegion& region)
{
    // Without any of the three flags there is no buffer to mark. With one of them an offscreen
    // root must be found above, and the check below insists on it.
    if (!hasFlag(kVisible) || !(fDisplayFlags & (kOffscreenDrawn | kOffscreenRoot | kOffscreenExcluded)))
        return;
    AOffscreenRoot* root = getOffscreenRoot();
    fwCheck(root != nullptr, kFdisplayUnit, 937);
    // The region goes through window coordinates to those of the root, whose buffer keeps the
    // record.
    root->invalidate(offsetRegionBack(offsetRegionBy(region, fWindowOffset), root->getWindowOffset()));
}

void ADisplayComponent::invalidateOffscreenArea(const ARegion& region)
{
    ARegion r(region);
    r.intersectWith(ARegion(getLocalBounds()));
    invalidateOffscreen(r);
}

void ADisplayComponent::invalidateOffscreenRect(const ARect& rect)
{
    invalidateOffscreenArea(ARegion(rect));
}

void ADisplayComponent::updateWindowNow(HWND hwnd)
{
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kFdisplayUnit, 954);
    UpdateWindow(hwnd);
}

void ADisplayComponent::redrawRegion(const ARegion& region, bool defer)
{
    // Deferred drawing only leaves the region marked for a later paint. The rest of the method
    // paints before it returns.
    if (defer || hasFlag(kDeferredDrawing)) {
        invalidateRegion(region, true);
        return;
    }
    if (!hasFlag(kVisible) || region.isEmpty())
        return;
    // A transparent component shows what lies behind it, so it cannot repaint alone and an
    // ancestor draws it instead.
    if (!(fDisplayFlags & (kTransparent | kRedrawFromAncestor))) {
        if (hasOwnWindow()) {
            // A component with its own window paints through the system: the region is marked and
            // the update forced at once.
            invalidateRegion(region, true);
            updateWindowNow(findHwnd());
            return;
        }
        ARegion area(region);
        ARedrawDisplayLock lock(this, &area);
        drawRegion(area);
        // A control inside an ancestor's window paints itself, so its handle gets the region and
        // is updated at once.
        if (HWND hwnd = getHwnd()) {
            invalidateRegion(area, false);
            updateWindowNow(hwnd);
        }
        // What has just been drawn is taken out of the update region; otherwise the next paint
        // would draw it again.
        validateRegion(area, false);
        return;
    }
    // Redrawn by an ancestor: the offscreen root, or the nearest component with a
    // window of its own.
    ADisplayComponent* target = nullptr;
    AOffscreenRoot* root = nullptr;
    // A component in offscreen drawing, or excluded from it, is redrawn by the root, so that the
    // buffer and the screen stay alike.
    if (fDisplayFlags & (kOffscreenDrawn | kOffscreenExcluded)) {
        root = getOffscreenRoot();
        target = root;
    }
    if (!target)
        target = getNativeAncestor();
    fwCheck(target != nullptr, kFdisplayUnit, 994);
    // The target draws in its own coordinates, so the region is converted before the lock and the
    // drawing use it.
    ARegion area = offsetRegionBack(offsetRegionBy(region, fWindowOffset), target->getWindowOffset());
    AWindowDisplayLock lock(target, &area);
    if (root)
        root->invalidate(area);
    target->drawRegion(area);
    target->validateRegion(area, false);
}

void ADisplayComponent::redraw(bool defer)
{
    redrawRegion(ARegion(getLocalBounds()), defer);
}

void ADisplayComponent::redrawArea(const ARegion& region, bool defer)
{
    ARegion r(region);
    r.intersectWith(ARegion(getLocalBounds()));
    redrawRegion(r, defer);
}

void ADisplayComponent::redrawRect(const ARect& rect, bool defer)
{
    redrawArea(ARegion(rect), defer);
}

void ADisplayComponent::redrawUpdateRegion()
{
    if (!hasFlag(kVisible))
        return;
    // Collects what the system still holds as unpainted, from the window and from a control's own
    // handle, both in local coordinates, and draws it now.
    ARegion pending;
    pending.getUpdateRegion(fWindowOffset, findHwnd());
    HWND hwnd = getHwnd();
    if (hwnd && !hasOwnWindow()) {
        APoint o = controlOrigin(this, hwnd);
        ARegion own;
        own.getUpdateRegion(APoint(-o.h, -o.v), hwnd);
        pending.uniteWith(own);
    }
    redrawArea(pending, false);
}

void ADisplayComponent::validateRegion(const ARegion& region, bool withBuffer)
{
    if (!hasFlag(kVisible))
        return;
    if (withBuffer && hasFlag(kOffscreenDrawn)) {
        AOffscreenRoot* root = getOffscreenRoot();
        fwCheck(root != nullptr, kFdisplayUnit, 1041);
        root->validate(offsetRegionBack(offsetRegionBy(region, fWindowOffset), root->getWindowOffset()));
    }
    // The buffer's part is done by now; for a component inside a modal state the windows keep
    // their update regions.
    if (gApp && gApp->isInsideModal(this))
        return;
    HWND hwnd = getHwnd();
    if (hwnd && !hasOwnWindow()) {
        APoint o = controlOrigin(this, hwnd);
        ARegion own(region);
        own.validate(APoint(-o.h, -o.v), hwnd);
    }
    ARegion area(region);
    area.validate(fWindowOffset, findHwnd());
}

void ADisplayComponent::validateArea(const ARegion& region)
{
    ARegion r(region);
    r.intersectWith(ARegion(getLocalBounds()));
    validateRegion(r, false);
}

void ADisplayComponent::setOpaque(bool opaque)
{
    if (changeFlag(kOpaque, opaque))
        invalidate();
}

void ADisplayComponent::setTransparent(bool transparent)
{
    // Transparent excludes opaque. Switching transparency off does not make the component opaque
    // again; that takes a call of setOpaque.
    if (transparent)
        changeFlag(kOpaque, false);
    if (changeFlag(kTransparent, transparent))
        invalidate();
}

void ADisplayComponent::setRedrawFromAncestor(bool on)
{
    if (changeFlag(kRedrawFromAncestor, on))
        invalidate();
}

void ADisplayComponent::setDeferredDrawing(bool on)
{
    if (changeFlag(kDeferredDrawing, on))
        invalidate();
}

void ADisplayComponent::setOffscreenExcluded(bool excluded)
{
    if (!excluded) {
        changeFlag(kOffscreenExcluded, false);
        return;
    }
    // A component that is not drawn offscreen has nothing to be excluded from, so the request is
    // dropped.
    if (!hasFlag(kOffscreenDrawn))
        return;
    setOffscreenDrawn(false, true);
    // Has to come last: leaving offscreen drawing clears this same flag.
    changeFlag(kOffscreenExcluded, true);
}

void ADisplayComponent::setOffscreenDrawn(bool on, bool recursive)
{
    if (on) {
        ADisplayComponent* parent = getDisplayParent();
        // Joining needs a parent that is in offscreen drawing itself and a component without a
        // native handle. Leaving has no condition.
        if (hasFlag(kOffscreenExcluded) || getHwnd() || !parent ||
            !(parent->getDisplayFlags() & (kOffscreenDrawn | kOffscreenRoot)))
            return;
    }
    propagateOffscreen(on, recursive);
}

void ADisplayComponent::propagateOffscreen(bool on, bool recursive)
{
    changeFlag(kOffscreenDrawn, on);
    if (!on)
        changeFlag(kOffscreenExcluded, false);
    if (!recursive)
        return;
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
        fwCheck(c != nullptr, kFdisplayUnit, 1104);
        // When switching on, an excluded child or one with a handle is passed over with its whole
        // subtree. Switching off reaches every child.
        if (on && (c->hasFlag(kOffscreenExcluded) || c->getHwnd()))
            continue;
        c->propagateOffscreen(on, recursive);
    }
}

ARegion ADisplayComponent::getClippedBounds()
{
    ARegion bounds(getLocalBounds());
    if (hasFlag(kClipToParent))
        return clipToAncestors(bounds);
    return bounds;
}

ARegion ADisplayComponent::clipToAncestors(const ARegion& region)
{
    ARegion result(region);
    // Each step cuts by the parent of a component that clips; the climb ends at the first ancestor
    // that does not clip to its own parent.
    for (ADisplayComponent* c = this; c->hasFlag(kClipToParent);) {
        ADisplayComponent* parent = c->getDisplayParent();
        if (!parent)
            break;
        // Ancestors have coordinates of their own, so their bounds are brought to this component's
        // through the window before the cut.
        result.intersectWith(offsetRegionBack(
            offsetRegionBy(ARegion(parent->getLocalBounds()), parent->getWindowOffset()), fWindowOffset));
        c = parent;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Painting walk

namespace {

// What of the region (in the parent's coordinates, whose window offset is given) the
// child's opaque descendants leave to be drawn. They are drawn only within the child's
// frame, so beyond it they hide nothing: a descendant overflowing the child must not leave
// an area that nobody draws.
ARegion uncoveredBy(ADisplayComponent* child, const ARegion& region, const APoint& parentOffset)
{
    ARegion inside(region);
    inside.intersectWith(ARegion(child->getVisibleFrame()));
    ARegion result(region);
    result.subtract(inside);
    // The difference leads from the parent's coordinates to the child's. With offsets of (10, 10)
    // and (30, 40) it is (-20, -30), so the parent's (20, 30) is the child's (0, 0).
    const APoint d = sub(parentOffset, child->getWindowOffset());
    inside += d;
    inside = child->subtractOpaqueChildren(inside);
    inside -= d;
    return result.uniteWith(inside);
}

} // namespace

bool ADisplayComponent::drawRegion(ARegion& region)
{
    drawSubtree(region, true);
    return true;
}

// Works in two passes. The first goes from the front child to the back one and decides who draws
// what; the second draws the component and then its children from back to front. A pixel behind an
// opaque child is thus not painted first and covered later.
void ADisplayComponent::drawSubtree(const ARegion& region, bool drawSelf)
{
    ADisplayChildList children(this, false);
    const int n = children.count();
    // One region per child: its share of the region, decided front to back.
    std::vector<std::unique_ptr<ARegion>> shares(static_cast<size_t>(n));
    ARegion remainder(region);

    AComponentIterator it(children);
    int i = n - 1;
    for (ADisplayComponent* c = it.last(); it.isValid(); c = it.previous(), --i) {
        fwCheck(c != nullptr, kFdisplayUnit, 1483);
        if (!c->hasFlag(kVisible))
            continue;
        // The share is what the children in front left over. With opaque children at (0, 0, 50,
        // 50) and, in front, (25, 25, 75, 75), the rear one loses its lower right quarter.
        ARegion share(c->getVisibleFrame());
        share.intersectWith(remainder);
        if (share.isEmpty())
            continue;
        shares[static_cast<size_t>(i)].reset(checkAlloc(new ARegion(share), kFdisplayUnit, 1489));
        // A child with its own window is painted through that window. It keeps a share for its
        // border, and the area under it stays with the parent.
        if (c->hasOwnWindow())
            continue;
        if (c->hasFlag(kOpaque)) {
            // The border ring of an opaque child stays with the parent.
            ARegion covered(share);
            covered.intersectWith(ARegion(c->getFrame()));
            remainder.subtract(covered);
        } else {
            // A child that is not opaque lets the parent show through, so only its opaque
            // descendants take something away.
            remainder = uncoveredBy(c, remainder, fWindowOffset);
        }
    }

    if (drawSelf) {
        // The clipper holds the component's own drawing to the remainder, although draw is given
        // only the bounding rectangle.
        AClipper clipper(remainder);
        ARect bounds = remainder.getBounds();
        if (hasFlag(kOpaque))
            eraseBackground(bounds);
        // A behaviour can take over the drawing by answering true; then neither draw nor the
        // second round of behaviours runs. The background has been erased by then.
        if (offerDrawToBehaviors(remainder, true)) {
            draw(bounds);
            offerDrawToBehaviors(remainder, false);
        }
    }

    i = 0;
    // Walks in the opposite direction to the first pass, so the index has to run upwards to find
    // each child's own share.
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next(), ++i) {
        fwCheck(c != nullptr, kFdisplayUnit, 1520);
        if (!c->hasFlag(kVisible) || !shares[static_cast<size_t>(i)])
            continue;
        ARegion share(*shares[static_cast<size_t>(i)]);
        drawChildBorder(c, share);
        if (c->hasOwnWindow())
            continue;
        // The border was drawn in this component's coordinates. The inner part is cut to the frame
        // and only then moved into the child's coordinates.
        share.intersectWith(ARegion(c->getFrame()));
        share += sub(fWindowOffset, c->getWindowOffset());
        drawChild(c, share);
    }
}

void ADisplayComponent::drawChild(ADisplayComponent* child, ARegion& region)
{
    // An excluded child is not painted into the buffer: the root queues its redraw, and its area
    // is marked in the buffer.
    if (child->hasFlag(kOffscreenExcluded)) {
        if (AOffscreenRoot* root = getOffscreenRoot()) {
            root->queueRedraw(child);
            child->invalidateOffscreen(region);
        }
        return;
    }
    // The lock lasts for the child's drawing and ends before the next sibling's turn.
    AChildDisplayLock lock(child, region);
    child->drawRegion(region);
}

bool ADisplayComponent::offerDrawToBehaviors(ARegion& region, bool before)
{
    AListIterator it(fBehaviors);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFdisplayUnit, 1397);
        // The first behaviour to answer true ends the round, and those after it are not asked.
        if (behavior->draw(region, before))
            return false;
    }
    return true;
}

ARegion ADisplayComponent::subtractOpaqueChildren(const ARegion& region)
{
    ARegion result(region);
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    // Goes from the front child to the back one on a region that keeps shrinking, so an area
    // already covered is not examined again.
    for (ADisplayComponent* c = it.last(); it.isValid(); c = it.previous()) {
        fwCheck(c != nullptr, kFdisplayUnit, 1010);
        if (!c->hasFlag(kVisible))
            continue;
        ARegion covered(c->getFrame());
        covered.intersectWith(result);
        // A child with its own window takes nothing away: the area beneath it still counts as to
        // be drawn.
        if (covered.isEmpty() || c->hasOwnWindow())
            continue;
        if (c->hasFlag(kOpaque))
            result.subtract(covered);
        else
            result = uncoveredBy(c, result, fWindowOffset);
    }
    return result;
}

void ADisplayComponent::drawChildBorder(ADisplayComponent* child, const ARegion& region)
{
    ARect visibleFrame = child->getVisibleFrame();
    ARegion ring(visibleFrame);
    // The ring lies between the visible frame and the body frame. It is cut to the region being
    // drawn, and a child without a border leaves it empty.
    ring.subtract(ARegion(child->getBodyFrame()));
    ring.intersectWith(region);
    if (ring.isEmpty())
        return;
    AClipper clipper(ring);
    child->drawBorder(this, visibleFrame, ring.getBounds());
}

bool ADisplayComponent::draw(const ARect&)
{
    return false;
}

void ADisplayComponent::eraseBackground(const ARect& rect)
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    // Contexts with either bit of 0x0102 get no background; there the component's own drawing goes
    // straight on the page.
    if (!context || (context->getKind() & 0x0102))
        return;
    context->eraseRect(rect);
}

void ADisplayComponent::drawBorder(ADisplayComponent*, const ARect&, const ARect&) {}

namespace {

// A frame of the given width inside r, filled in one colour.
void fillFrame(AGraphicContext* context, const ARect& r, int32_t width, COLORREF color)
{
    context->fillRect(ARect(r.left, r.top, r.right, r.top + width), color);
    context->fillRect(ARect(r.left, r.bottom - width, r.right, r.bottom), color);
    // The side bars leave out the corners, which the top and bottom bars have filled already.
    context->fillRect(ARect(r.left, r.top + width, r.left + width, r.bottom - width), color);
    context->fillRect(ARect(r.right - width, r.top + width, r.right, r.bottom - width), color);
}

} // namespace

// The focus ring takes the outer two pixels and the border line the fourth, with one pixel free
// between them. Either can be drawn without the other.
void drawFocusRing(AGraphicContext* context, const ARect& outer, bool bordered, bool focused)
{
    if (!context)
        return;
    if (bordered)
        fillFrame(context, ARect(outer.left + 3, outer.top + 3, outer.right - 3, outer.bottom - 3), 1,
                  GetSysColor(COLOR_WINDOWFRAME));
    if (focused)
        fillFrame(context, outer, 2, GetSysColor(COLOR_HIGHLIGHT));
}

// ---------------------------------------------------------------------------
// Hit testing and mouse dispatch

ADisplayComponent* ADisplayComponent::hitTest(const APoint& point, ALocatedPoint* out, bool enabledOnly)
{
    ADisplayChildList children(this, false);
    AComponentIterator it(children);
    // The last child lies in front, so the search runs backwards and the first hit is what the
    // user sees.
    for (ADisplayComponent* c = it.last(); it.isValid(); c = it.previous()) {
        fwCheck(c != nullptr, kFdisplayUnit, 2394);
        // A child with its own window is left out here, as the point belongs to the window this
        // component is drawn in. enabledOnly counts for the direct children only, since the
        // recursion passes false.
        if (!c->hasFlag(kShown) || (enabledOnly && !c->hasFlag(kEnabled)) || c->hasOwnWindow())
            continue;
        if (!containsPoint(c->getFrame(), point))
            continue;
        APoint inChild = add(point, sub(fWindowOffset, c->getWindowOffset()));
        // A child can contain the point and still give no hit, when it is mouse-transparent; the
        // search then goes on with the siblings behind it.
        if (ADisplayComponent* hit = c->hitTest(inChild, out, false))
            return hit;
    }
    if (hasFlag(kMouseTransparent))
        return nullptr;
    // Only the component that is finally hit writes the point, so it is in that component's
    // coordinates.
    if (out)
        out->setPoint(point);
    return this;
}

namespace {

// The bubbling of one mouse event: behaviours, own handler, then the display parent.
template <class OfferBehavior, class OwnHandler, class ParentHandler>
ACommand* bubble(ADisplayComponent* self, ALocatedPoint& event, int32_t line, OfferBehavior offer,
                 OwnHandler own, ParentHandler parentHandler)
{
    AListIterator it(self->behaviors());
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        ABehavior* behavior = static_cast<ABehavior*>(p);
        fwCheck(behavior != nullptr, kFdisplayUnit, line);
        ACommand* answer = offer(behavior, event);
        // Any answer other than gPassThroughCommand counts as handled and ends the climb. If
        // nobody takes the event, the pass-through command itself comes back.
        if (answer != gPassThroughCommand)
            return answer;
    }
    ACommand* answer = own(event);
    if (answer != gPassThroughCommand)
        return answer;
    // The parent gets a copy with the point in its own coordinates, so the caller's event keeps
    // its point.
    ALocatedPoint copy = event;
    APoint point = copy.point();
    ADisplayComponent* parent = self->localToDisplayParent(&point);
    copy.setPoint(point);
    return parent ? parentHandler(parent, copy) : gPassThroughCommand;
}

} // namespace

ACommand* ADisplayComponent::handleMouseDown(ALocatedPoint& event)
{
    // A press on the pop-down's own button leaves it to the button's click: hidden at the
    // press, the pop-down came straight back at the release.
    const bool onOpener = gPopDownOpener && (this == gPopDownOpener || hasAncestor(gPopDownOpener));
    // A press outside the pop-down closes it before the event is offered to anyone. The other
    // mouse events have no such test.
    if (gPopDown && !hasAncestor(gPopDown) && !onOpener)
        setPopDown(nullptr);
    return bubble(
        this, event, 1612, [](ABehavior* b, ALocatedPoint& e) { return b->doMouseDown(e); },
        [this](ALocatedPoint& e) { return doMouseDown(e); },
        [](ADisplayComponent* p, ALocatedPoint& e) { return p->handleMouseDown(e); });
}

ACommand* ADisplayComponent::handleRightMouseDown(ALocatedPoint& event)
{
    return bubble(
        this, event, 1637, [](ABehavior* b, ALocatedPoint& e) { return b->doRightMouseDown(e); },
        [this](ALocatedPoint& e) { return doRightMouseDown(e); },
        [](ADisplayComponent* p, ALocatedPoint& e) { return p->handleRightMouseDown(e); });
}

ACommand* ADisplayComponent::handleMouseClicks(ALocatedPoint& event, int16_t count)
{
    return bubble(
        this, event, 1666, [count](ABehavior* b, ALocatedPoint& e) { return b->doMouseClicks(e, count); },
        [this, count](ALocatedPoint& e) { return doMouseClicks(e, count); },
        [count](ADisplayComponent* p, ALocatedPoint& e) { return p->handleMouseClicks(e, count); });
}

ACommand* ADisplayComponent::handleMouseMove(ALocatedPoint& event)
{
    return bubble(
        this, event, 1705, [](ABehavior* b, ALocatedPoint& e) { return b->doMouseMove(e); },
        [this](ALocatedPoint& e) { return doMouseMove(e); },
        [](ADisplayComponent* p, ALocatedPoint& e) { return p->handleMouseMove(e); });
}

ACommand* ADisplayComponent::handleMouseUp(ALocatedPoint& event)
{
    return bubble(
        this, event, 1755, [](ABehavior* b, ALocatedPoint& e) { return b->doMouseUp(e); },
        [this](ALocatedPoint& e) { return doMouseUp(e); },
        [](ADisplayComponent* p, ALocatedPoint& e) { return p->handleMouseUp(e); });
}

ACommand* ADisplayComponent::handleMouseWheel(ALocatedPoint& event, AWheelEvent& wheel)
{
    // The wheel record goes by reference through behaviours, handlers and parents, so all of them
    // work on the same one.
    return bubble(
        this, event, 1784, [&wheel](ABehavior* b, ALocatedPoint& e) { return b->doMouseWheel(e, wheel); },
        [this, &wheel](ALocatedPoint& e) { return doMouseWheel(e, wheel); },
        [&wheel](ADisplayComponent* p, ALocatedPoint& e) { return p->handleMouseWheel(e, wheel); });
}

ACommand* ADisplayComponent::doRightMouseDown(ALocatedPoint&)
{
    return gPassThroughCommand;
}
ACommand* ADisplayComponent::doMouseDown(ALocatedPoint&)
{
    return gPassThroughCommand;
}
ACommand* ADisplayComponent::doMouseClicks(ALocatedPoint&, int16_t)
{
    return gPassThroughCommand;
}
ACommand* ADisplayComponent::doMouseMove(ALocatedPoint&)
{
    return gPassThroughCommand;
}
ACommand* ADisplayComponent::doMouseUp(ALocatedPoint&)
{
    return gPassThroughCommand;
}
ACommand* ADisplayComponent::doMouseWheel(ALocatedPoint&, AWheelEvent&)
{
    return gPassThroughCommand;
}

int16_t ADisplayComponent::acceptsEvents()
{
    return 1;
}

void ADisplayComponent::mouseEntered() {}

void ADisplayComponent::mouseExited() {}

int32_t ADisplayComponent::dispatchMouseDown(ALocatedPoint& event)
{
    ALocatedPoint located = event;
    ADisplayComponent* hit = hitTest(event.point(), &located, false);
    if (ADisplayComponent* popDown = gPopDown) {
        // The pop-down may belong to a different branch of the tree, so point and rectangle are
        // compared in window coordinates.
        APoint inWindow = localToWindow(event.point());
        APoint size = popDown->getVisibleSize();
        const APoint& at = popDown->getWindowOffset();
        ARect area(at.h, at.v, at.h + size.h, at.v + size.v);
        bool inside = containsPoint(area, inWindow);
        bool descendant = hit && hit->hasAncestor(popDown);
        // The point lies on the visible pop-down, but the search found a component outside it. The
        // press is turned to the pop-down, so that nothing under it reacts.
        if (inside && !descendant && popDown->hasFlag(kVisible)) {
            hit = popDown->hitTest(sub(inWindow, at), &located, false);
            MessageBeep(0);
        }
    }
    fwCheck(hit != nullptr && gApp != nullptr, kFdisplayUnit, 1597);
    // A press ends a pending tooltip before a handler runs.
    gApp->cancelTooltip(0);
    return doCommand(hit->handleMouseDown(located));
}

int32_t ADisplayComponent::dispatchRightMouseDown(ALocatedPoint& event)
{
    ALocatedPoint located = event;
    ADisplayComponent* hit = hitTest(event.point(), &located, false);
    fwCheck(hit != nullptr, kFdisplayUnit, 1630);
    return doCommand(hit->handleRightMouseDown(located));
}

int32_t ADisplayComponent::dispatchMouseClicks(ALocatedPoint& event, int16_t count)
{
    ALocatedPoint located = event;
    ADisplayComponent* hit = hitTest(event.point(), &located, false);
    fwCheck(hit != nullptr, kFdisplayUnit, 1659);
    return doCommand(hit->handleMouseClicks(located, count));
}

ATracker* ADisplayComponent::getTrackerFor(ALocatedPoint& event)
{
    ATracker* tracker = gApp ? gApp->getTracker() : nullptr;
    if (!tracker)
        return nullptr;
    ADisplayComponent* component = tracker->getComponent();
    fwCheck(component != nullptr, kFdisplayUnit, 2368);
    // During tracking the mouse may be over any component. The tracker still gets its points in
    // the coordinates of the component it works for.
    event.setPoint(add(event.point(), sub(fWindowOffset, component->getWindowOffset())));
    return tracker;
}

int32_t ADisplayComponent::dispatchMouseMove(ALocatedPoint& event)
{
    ALocatedPoint located = event;
    // An active tracker takes every move; hit testing, hover and cursor have to wait until it
    // ends.
    if (ATracker* tracker = getTrackerFor(located))
        return doCommand(tracker->move(located));
    ADisplayComponent* hit = hitTest(event.point(), &located, false);
    if (!hit || !gApp)
        return 1;
    // The hover component is set only when it changes, and before the move is handled, so that the
    // handler finds the new one in place.
    if (hit != gApp->getHoverComponent())
        gApp->setHoverComponent(hit);
    int32_t result = doCommand(hit->handleMouseMove(located));
    gApp->pointerMoved(0);
    return result;
}

int32_t ADisplayComponent::dispatchMouseUp(ALocatedPoint& event)
{
    ALocatedPoint located = event;
    if (ATracker* tracker = getTrackerFor(located)) {
        // The tracker's last command is taken before the tracker is deleted. From the next event
        // on, ordinary hit testing should apply, and the release itself is not offered to the
        // component under the mouse.
        int32_t result = doCommand(tracker->end(located));
        delete tracker;
        return result;
    }
    // A window whose component is mouse-transparent may have nothing under the point:
    // the release is then left to the system.
    ADisplayComponent* hit = hitTest(event.point(), &located, false);
    // Zero tells the caller that the event was not handled.
    if (!hit)
        return 0;
    return doCommand(hit->handleMouseUp(located));
}

int32_t ADisplayComponent::dispatchMouseWheel(ALocatedPoint& event, AWheelEvent& wheel)
{
    ALocatedPoint located = event;
    ADisplayComponent* hit = hitTest(event.point(), &located, false);
    if (!hit)
        return 0;
    return doCommand(hit->handleMouseWheel(located, wheel));
}

void ADisplayComponent::checkMouseOver()
{
    fwCheck(gApp != nullptr, kFdisplayUnit, 2420);
    APoint cursor = windowManager()->getCursorPos();
    // Climbs to the nearest enabled component that contains the cursor. A disabled one is passed
    // over even if the cursor is on it.
    for (ADisplayComponent* c = this; c; c = c->getDisplayParent()) {
        if (!c->hasFlag(kEnabled))
            continue;
        APoint local = c->globalToLocal(cursor);
        if (!containsPoint(c->getLocalBounds(), local))
            continue;
        ALocatedPoint located(local, getModifierKeys());
        // Forgetting the hover component makes the move below set it anew, as if the mouse had
        // just arrived.
        if (c == gApp->getHoverComponent())
            gApp->setHoverComponent(nullptr);
        c->dispatchMouseMove(located);
        return;
    }
    // The cursor is over none of them, so no component is left as hovered.
    gApp->setHoverComponent(nullptr);
}

void ADisplayComponent::setPopDown(ADisplayComponent* component)
{
    // The old pop-down is hidden while it is still registered, because propagateVisibility
    // uncovers the windows only for the registered one.
    if (gPopDown)
        gPopDown->setVisible(false);
    uncoverNativeWindows();
    gPopDown = component;
    // Changing the pop-down forgets its button, so the opener has to be named after this call, not
    // before.
    gPopDownOpener = nullptr;
    // Registered as it shows: its own showing came before.
    if (component && component->hasFlag(kVisible))
        coverNativeWindows(component);
}

void ADisplayComponent::setPopDownOpener(ADisplayComponent* button)
{
    // Without a pop-down there is nothing to open or close, and the button is not kept.
    gPopDownOpener = gPopDown ? button : nullptr;
}

ADisplayComponent* ADisplayComponent::getPopDown()
{
    return gPopDown;
}

ADisplayComponent* ADisplayComponent::localToDisplayParent(APoint* point)
{
    ADisplayComponent* parent = getDisplayParent();
    if (!parent || !point)
        return parent;
    // Within one window the two offsets are enough. From a window of its own the point has to go
    // by way of the screen, as the offsets refer to different windows.
    if (!hasOwnWindow())
        *point = add(*point, sub(fWindowOffset, parent->getWindowOffset()));
    else
        *point = parent->globalToLocal(localToGlobal(*point));
    return parent;
}

int16_t ADisplayComponent::getMouseOverCursor(bool item)
{
    return hasOwnWindow() ? -3 : getCursor(item);
}

int16_t ADisplayComponent::getCursor(bool item)
{
    return resolveCursor(item, 0);
}

int16_t ADisplayComponent::getInheritedCursor(bool item)
{
    return getCursor(item);
}

int16_t ADisplayComponent::resolveCursor(bool item, int16_t id)
{
    // An id of the component's own applies to the item only. With 0 the question climbs to the
    // parents, and the fixed answers below apply when there is none left.
    if (id != 0)
        return item ? id : -3;
    if (ADisplayComponent* parent = getDisplayParent())
        return parent->getInheritedCursor(item);
    return item ? -2 : -3;
}

// ---------------------------------------------------------------------------
// Printing commands and inherited services

ACommand* ADisplayComponent::handleCustomEvent(intptr_t event)
{
    return doCustomEvent(event);
}

AComponent* ADisplayComponent::getCustomEventSource()
{
    return nullptr;
}

ACommand* ADisplayComponent::doCustomEvent(intptr_t)
{
    return gPassThroughCommand;
}

namespace {

AString appName()
{
    return gApp ? gApp->getAppTitle() : AString();
}

AString noPrinterText()
{
    AString text;
    getResourceString(text, 128, 7);
    return text;
}

} // namespace

ACommand* ADisplayComponent::refusePrinting()
{
    // The refusal is told to the user and then reported as a command without change, so the
    // request counts as dealt with.
    MessageBeep(0);
    AString caption = appName();
    messageBox(noPrinterText().text(), caption.text(), 0, 0);
    return gNoChangeCommand;
}

ACommand* ADisplayComponent::doPrint()
{
    // The checks go from cheap to costly: a running job drops the request silently, a missing
    // printer is told to the user, and only then is a printer made.
    if (isPrintJobRunning())
        return gNoChangeCommand;
    if (!getPrinterRecord())
        return refusePrinting();
    APrinter* printer = getPrinter();
    fwCheck(printer != nullptr && gPrintServices != nullptr, kFdisplayUnit, 2014);
    ACommand* result = gPrintServices->print(printer, this);
    // The printer made for this job is removed by a command, not deleted on the spot, and only
    // after print has returned its result.
    doCommand(checkAlloc(initObject(new ADeleteComponentCmd(gPrintServices->asComponent(printer))),
                         kFdisplayUnit, 2016));
    return result;
}

ACommand* ADisplayComponent::doPrintSetup()
{
    if (isPrintJobRunning())
        return gNoChangeCommand;
    if (!getPrinterRecord())
        return refusePrinting();
    APrintSetupDialog dialog(this);
    dialog.run();
    return gNoChangeCommand;
}

ACommand* ADisplayComponent::doPrintPreview()
{
    if (isPrintJobRunning())
        return gNoChangeCommand;
    // The preview also needs an output mode other than 0; without it the answer is the same as
    // without a printer.
    if (gOutputMode == 0 || !getPrinterRecord())
        return refusePrinting();
    AWindow* dialog = getPreviewDialog();
    fwCheck(dialog != nullptr, kFdisplayUnit, 2058);
    AWindow* window = checkAlloc(getWindow(), kFdisplayUnit, 2059);
    // The preview takes the place of the window that asked, so it gets its frame before it is
    // shown.
    dialog->setFrame(window->getGlobalFrame(), false);
    dialog->show();
    return gNoChangeCommand;
}

ACommand* ADisplayComponent::doPrintOptions()
{
    if (isPrintJobRunning())
        return gNoChangeCommand;
    if (gOutputMode == 0 || !getPrinterRecord())
        return refusePrinting();
    if (AWindow* dialog = getPrintOptionsDialog())
        dialog->bringToFront();
    return gNoChangeCommand;
}

AWindow* ADisplayComponent::getPreviewDialog()
{
    return findPreviewDialog(this);
}

AWindow* ADisplayComponent::findPreviewDialog(ADisplayComponent* asker)
{
    // The question climbs to the topmost component, which asks the application. The asker is
    // handed on unchanged, so the dialog is made for the component that wanted it and not for the
    // one that answers.
    if (ADisplayComponent* parent = getDisplayParent())
        return parent->findPreviewDialog(asker);
    return gApp ? gApp->createPreviewDialog(asker) : nullptr;
}

AWindow* ADisplayComponent::getPrintOptionsDialog()
{
    return findPrintOptionsDialog(this);
}

AWindow* ADisplayComponent::findPrintOptionsDialog(ADisplayComponent* asker)
{
    if (ADisplayComponent* parent = getDisplayParent())
        return parent->findPrintOptionsDialog(asker);
    return gApp ? gApp->createPrintOptionDialog(asker) : nullptr;
}

APrintProfile* ADisplayComponent::getPrintProfile()
{
    return findPrintProfile(this);
}

APrintProfile* ADisplayComponent::findPrintProfile(ADisplayComponent* asker)
{
    ADisplayComponent* parent = getDisplayParent();
    // Unlike the dialogs there is no application to fall back on: without an answer on the way up
    // there is no profile.
    return parent ? parent->findPrintProfile(asker) : nullptr;
}

APrinter* ADisplayComponent::getActivePrinter()
{
    return findActivePrinter(this);
}

APrinter* ADisplayComponent::findActivePrinter(ADisplayComponent* asker)
{
    ADisplayComponent* parent = getDisplayParent();
    return parent ? parent->findActivePrinter(asker) : nullptr;
}

bool ADisplayComponent::hasPrintPage(const APrintRange& range, int16_t page)
{
    // The end of the range comes first; only for a page within it is the component asked whether
    // it has more.
    if (page > range.fLastPage)
        return false;
    return hasMorePrintPages();
}

APrinter* ADisplayComponent::getPrinter()
{
    return makePrinter(this);
}

APrinter* ADisplayComponent::makePrinter(ADisplayComponent* asker)
{
    if (ADisplayComponent* parent = getDisplayParent())
        return parent->makePrinter(asker);
    return gApp ? gApp->createPrinter(asker) : nullptr;
}

void ADisplayComponent::getProductName(AString& text)
{
    if (ADisplayComponent* parent = getDisplayParent())
        parent->getProductName(text);
    else
        text = "JQCF";
}

APrinterSettings* ADisplayComponent::getPrinterRecord()
{
    return gGraphicSystem ? gGraphicSystem->getDefaultPrinter() : nullptr;
}

bool ADisplayComponent::hasPrintSection(int16_t section)
{
    return findPrintSection(this, section);
}

bool ADisplayComponent::findPrintSection(ADisplayComponent* asker, int16_t section)
{
    if (ADisplayComponent* parent = getDisplayParent())
        return parent->findPrintSection(asker, section);
    // Section 0 is the only one present unless a component on the way up says otherwise.
    return section == 0;
}

int16_t ADisplayComponent::getFirstPrintPage()
{
    return 0;
}
void ADisplayComponent::notifyPrintEvent(intptr_t) {}
int16_t ADisplayComponent::getPrintValue(int32_t)
{
    return 0;
}
void ADisplayComponent::setPrintPageCount(int16_t) {}
int16_t ADisplayComponent::countPrintPages(const ARect&)
{
    return 0;
}
bool ADisplayComponent::hasMorePrintPages()
{
    return false;
}
void ADisplayComponent::beginPrintDocument(const ARect&) {}
void ADisplayComponent::beginPrintPage() {}
void ADisplayComponent::endPrintPage() {}
bool ADisplayComponent::preparePrint(intptr_t)
{
    return false;
}
void ADisplayComponent::endPrinting() {}
void ADisplayComponent::printingCancelled() {}
int16_t ADisplayComponent::getPageOrientation(int16_t)
{
    return 0;
}
void ADisplayComponent::drawPrintPage(const ARect&, int16_t) {}

void ADisplayComponent::printPage(const ARect& rect, int16_t page, int16_t draw)
{
    // With draw at 0 the page is passed over and nothing is painted.
    if (draw)
        drawPrintPage(rect, page);
}

void ADisplayComponent::getPrintHeader(AString& text)
{
    findPrintHeader(text, this);
}

void ADisplayComponent::getPageNumberFormat(AString& text)
{
    findPageNumberFormat(text, this);
}

void ADisplayComponent::getPrintTitle(AString& text)
{
    findPrintTitle(text, this);
}

void ADisplayComponent::findPrintHeader(AString& text, ADisplayComponent* asker)
{
    // The climb ends at the topmost component, which turns back to the asker for the text. A
    // parent on the way can thus answer for its whole subtree.
    if (ADisplayComponent* parent = getDisplayParent())
        parent->findPrintHeader(text, asker);
    else
        asker->getProductName(text);
}

void ADisplayComponent::findPageNumberFormat(AString& text, ADisplayComponent* asker)
{
    if (ADisplayComponent* parent = getDisplayParent())
        parent->findPageNumberFormat(text, asker);
    else
        getResourceString(text, 129, 2);
}

void ADisplayComponent::findPrintTitle(AString& text, ADisplayComponent* asker)
{
    if (ADisplayComponent* parent = getDisplayParent())
        parent->findPrintTitle(text, asker);
    else
        text = asker->getTitle();
}

void ADisplayComponent::getPrintFooter(AString& text)
{
    findPrintFooter(text, this);
}

void ADisplayComponent::findPrintFooter(AString& text, ADisplayComponent* asker)
{
    if (ADisplayComponent* parent = getDisplayParent())
        parent->findPrintFooter(text, asker);
    else
        text = asker->getClipboardNote();
}

AGraphicContext* ADisplayComponent::getOffscreenContext()
{
    // A window of its own ends the search: a buffer further up belongs to a different window.
    if (hasOwnWindow())
        return nullptr;
    ADisplayComponent* parent = getDisplayParent();
    return parent ? parent->getOffscreenContext() : nullptr;
}

COLORREF ADisplayComponent::getBackgroundColor()
{
    ADisplayComponent* parent = getDisplayParent();
    // White is the answer when no ancestor names a colour.
    return parent ? parent->getBackgroundColor() : 0xFFFFFF;
}

ADisplayEnv* ADisplayComponent::getDisplayEnv()
{
    ADisplayComponent* parent = getDisplayParent();
    return parent ? parent->getDisplayEnv() : nullptr;
}

void ADisplayComponent::attributesChanged(void*, int32_t) {}

int32_t ADisplayComponent::getExtraHook(intptr_t)
{
    return 0;
}

ACommand* ADisplayComponent::printSetup()
{
    if (isPrintJobRunning())
        return gNoChangeCommand;
    // Needs no component as owner: the dialog and the message are opened without one, and the
    // printer is asked of the graphic system directly.
    if (gGraphicSystem && gGraphicSystem->getDefaultPrinter()) {
        APrintSetupDialog dialog(nullptr);
        dialog.run();
    } else {
        MessageBeep(0);
        AString caption = appName();
        showMessageBox(noPrinterText().text(), caption.text(), 0, nullptr);
    }
    return gNoChangeCommand;
}

void ADisplayComponent::ensureDisplayManager()
{
    // Repeated calls keep the existing graphic system, so there is one for the whole program.
    if (!gGraphicSystem)
        gGraphicSystem = checkAlloc(new AGraphicSystem, kFdisplayUnit, 2548);
}

void ADisplayComponent::deleteDisplayManager()
{
    delete gGraphicSystem;
    // The cleared pointer lets ensureDisplayManager make a new one, and drawing code that tests it
    // finds no context.
    gGraphicSystem = nullptr;
}

// ---------------------------------------------------------------------------
// Sizer groups, sizer boxes and the grow box

VQ_IMPLEMENT_CLASS(ASizerGroup, ADisplayComponent, "ASizerGroup", 121)
VQ_IMPLEMENT_CLASS(ASizerBox, ASizerGroup, "ASizerBox", 141)
VQ_IMPLEMENT_CLASS(AGrowBox, ASizerGroup, "AGrowBox", 137)

void ASizerGroup::readFrom(ATemplateStream& stream)
{
    // The base part is read to its end marker first, and the group then has a marker of its own.
    // The order has to match the template.
    ADisplayComponent::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFdisplayUnit, 2625);
}

void ASizerGroup::attachToParent()
{
    ADisplayComponent::attachToParent();
    // A group does not paint its area, so it must not be subtracted from what its parent draws.
    setOpaque(false);
}

void ASizerGroup::detachFromParent()
{
    ADisplayComponent::detachFromParent();
}

AResizeRecord* ASizerGroup::makeResizeRecord(const AResizeRect& rect)
{
    return ADisplayComponent::makeResizeRecord(rect);
}

void ASizerBox::readFrom(ATemplateStream& stream)
{
    ASizerGroup::readFrom(stream);
    // The style bits choose the lines in drawBorder: 1 for the thin frame, 2 for the one around
    // the target.
    fBoxStyle = stream.readUShort();
    fwCheck(stream.readEndMarker(), kFdisplayUnit, 2672);
}

ARect ASizerBox::getVisibleFrame()
{
    // The border takes four pixels around the frame. The box cannot draw them as its own content:
    // they belong to the ring that the parent has drawn through drawBorder.
    return ARect(fFrame.left - 4, fFrame.top - 4, fFrame.right + 4, fFrame.bottom + 4);
}

namespace {

// Strict overlap: rectangles that only share a side do not meet.
bool meets(const ARect& a, const ARect& b)
{
    // Spans of 0 to 10 and 10 to 20 give 10 < 10, which is false, so touching rectangles cause no
    // drawing.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

void ASizerBox::drawBorder(ADisplayComponent*, const ARect& visibleFrame, const ARect& update)
{
    AGraphicContext* context = gGraphicSystem->currentContext();
    // Three pixels in from the outside leaves the thin line right beside the frame. The target's
    // line of two pixels lies at the outer edge, with one pixel between them.
    ARect inner(visibleFrame.left + 3, visibleFrame.top + 3, visibleFrame.right - 3, visibleFrame.bottom - 3);
    if ((fBoxStyle & 0x1) && meets(update, inner))
        context->frameRect(inner, 1);
    if ((fBoxStyle & 0x2) && (fFlags & kTargetChain) && meets(update, visibleFrame))
        context->frameRect(visibleFrame, 2);
}

bool ASizerBox::acceptsTarget()
{
    return true;
}

void ASizerBox::targetChainChanged(bool on)
{
    ASizerGroup::targetChainChanged(on);
    // The outer line depends on being in the target chain, so the ring is repainted whenever that
    // changes.
    invalidateBorderInParent();
}

AGrowBox::~AGrowBox()
{
    delete fSizeBox;
}

void AGrowBox::readFrom(ATemplateStream& stream)
{
    ASizerGroup::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFdisplayUnit, 2796);
}

void AGrowBox::attachToParent()
{
    ASizerGroup::attachToParent();
    // The native box needs the frame at once, so it is made after the base class has attached the
    // component.
    ARect frame = getPlacementFrame();
    fSizeBox = checkAlloc(static_cast<ANativeHandler*>(new ANativeGrowBox(this, "", 0, frame, true)),
                          kFdisplayUnit, 2782);
    checkAlloc(static_cast<void*>(fSizeBox->getHandle()), kFdisplayUnit, 2783);
}

void AGrowBox::detachFromParent()
{
    // The native box goes first and its field is emptied, so that the base class finds no native
    // record while it detaches.
    delete fSizeBox;
    fSizeBox = nullptr;
    ASizerGroup::detachFromParent();
}

ANativeHandler* AGrowBox::nativeWindowRecord()
{
    return fSizeBox;
}

void AGrowBox::nativeHook()
{
    // Only forgets the box and does not delete it, so that a later detach or destruction leaves it
    // alone.
    fSizeBox = nullptr;
}

// ---------------------------------------------------------------------------
// Tree includer

VQ_IMPLEMENT_CLASS(ATreeIncluder, AComponent, "ATreeIncluder", 103)

ATreeIncluder::~ATreeIncluder() = default;

void ATreeIncluder::readFrom(ATemplateStream& stream)
{
    AComponent::readFrom(stream);
    fTemplateName = stream.readString();
    // A leading star is a mark and not part of the name: "*panel" sets the flag and leaves
    // "panel".
    if (fTemplateName.length() > 0 && fTemplateName.text()[0] == '*') {
        fIncludeFlag = 1;
        fTemplateName = AString(fTemplateName.text() + 1);
    }
    fwCheck(stream.readEndMarker(), kFdisplayUnit, 2902);
}

void ATreeIncluder::postAttach()
{
    AComponent::postAttach();
    // The template is loaded into the parent, so its components become siblings of the includer
    // and not its children.
    loadComponent(fParent, fTemplateName.text(), fIncludeFlag);
}

void ATreeIncluder::attachItems()
{
    AComponent::attachItems();
    // The includer has done its work once it is attached. It is removed by a command, since
    // deleting it here would pull the object away while its own method runs.
    doCommand(checkAlloc(initObject(new ADeleteComponentCmd(this)), kFdisplayUnit, 2887));
}
