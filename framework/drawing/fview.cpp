/*
 * Implements a scrollable view that can also own a native window, follow the mouse with a tracker
 * and stand in a recorded picture for its live drawing. Scrolling has two halves: scrollAxis turns
 * a request into a clamped target and calls scrollTo, which moves the origin and the window
 * offsets but paints nothing; scrollContents then moves the pixels and redraws what that leaves
 * wrong. It must therefore run after the origin has changed. The native window and the picture
 * last at most until detachFromParent, which also stops the auto-scroll zone and forgets the
 * scroller. The panel variant gives up moving pixels and redraws itself whole.
 */
#include "framework/drawing/fview.h"

#include <algorithm>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/controls/fscroll.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxchilds.h"

VQ_IMPLEMENT_CLASS(AView, AAtomicItem, "AView", 102)
VQ_IMPLEMENT_CLASS(APanelView, AView, "APanelView", 350)

namespace {

const char kFviewUnit[] = "fview";

} // namespace

// ---------------------------------------------------------------------------
// AView

AView::AView() = default;

AView::AView(AComponent* owner, int16_t id, const AResizeRect& frame) : AAtomicItem(owner, id, frame) {}

AView::~AView()
{
    delete fAutoScrollZone;
    fAutoScrollZone = nullptr;
    // detachFromParent deletes the native window, so a view must be detached before it is
    // destroyed.
    fwCheck(fNativeWindow == nullptr, kFviewUnit, 120);
    if (fPicture)
        DeleteMetaFile(fPicture);
}

int16_t AView::horizontalLineStep()
{
    return 16;
}
int16_t AView::verticalLineStep()
{
    return 16;
}
// Content 500 wide in a view 200 wide can scroll by 300; content smaller than the view gives 0,
// not a negative range.
int32_t AView::horizontalScrollMax()
{
    return std::max<int32_t>(0, fExtent.h - getSize().h);
}
int32_t AView::verticalScrollMax()
{
    return std::max<int32_t>(0, fExtent.v - getSize().v);
}
int32_t AView::horizontalScrollPos()
{
    return getOrigin().h;
}
int32_t AView::verticalScrollPos()
{
    return getOrigin().v;
}
int32_t AView::horizontalPageSize()
{
    return getSize().h;
}
int32_t AView::verticalPageSize()
{
    return getSize().v;
}

// Parts 0 and 1 go a line back or forward, 2 and 3 a page, and 4 goes to the position given in
// amount. Any other part asks for no movement, but the position is still brought into range.
// Reports the distance really moved, and in blit how far the pixels have to move.
bool AView::scrollAxis(bool vertical, int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    int32_t step = vertical ? verticalLineStep() : horizontalLineStep();
    int32_t page = vertical ? getSize().v : getSize().h;
    int32_t max = vertical ? verticalScrollMax() : horizontalScrollMax();
    int32_t pos = vertical ? verticalScrollPos() : horizontalScrollPos();
    int32_t asked = 0;
    // Wheel notches move several lines, but never more than a page less a line; a view
    // no taller than a line has no such page, and a notch moves it one line, as the arrows
    // do (not backwards).
    int32_t lines = vertical && amount != 0 ? std::min(amount * step, page - step) : step;
    // With a step of 16 and a page of 200, an amount of 3 gives 48 and an amount of 20 gives 184.
    // A page of 10 would give -6, so it falls back to 16, as a negative amount does.
    if (lines <= 0)
        lines = step;
    switch (part) {
    case 0:
        asked = -lines;
        break;
    case 1:
        asked = lines;
        break;
    case 2:
        // A page move keeps one line of the old content in sight: 184 for a page of 200 and a step
        // of 16.
        asked = -std::max(step, page - step);
        break;
    case 3:
        asked = std::max(step, page - step);
        break;
    case 4:
        asked = amount - pos;
        break;
    default:
        break;
    }
    // At position 290 with a maximum of 300, a line of 16 ends at 300 and the distance is 10. Zero
    // is applied last, so it wins over the maximum.
    int32_t target = std::max<int32_t>(0, std::min(max, pos + asked));
    distance = target - pos;
    // scrollTo takes both axes, so the other one keeps its present value.
    APoint origin = getOrigin();
    (vertical ? origin.v : origin.h) = target;
    scrollTo(origin);
    // Less than a page away, part of the old picture is still in view and can be moved, against
    // the scroll direction. Otherwise no pixel can be reused, and false tells the caller so.
    if (std::abs(distance) < page) {
        blit = static_cast<int16_t>(-distance);
        return true;
    }
    blit = 0;
    return false;
}

bool AView::scrollVertically(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    return scrollAxis(true, part, amount, blit, distance);
}

bool AView::scrollHorizontally(int16_t part, int32_t amount, int16_t& blit, int32_t& distance)
{
    // The line parts ignore the amount on this axis (scrollAxis): one step always.
    return scrollAxis(false, part, amount, blit, distance);
}

void AView::updateScroller()
{
    if (fScroller)
        fScroller->refresh();
}

void AView::scrollTo(const APoint& p)
{
    APoint d(p.h - fOrigin.h, p.v - fOrigin.v);
    if (d.h == 0 && d.v == 0)
        return;
    fOrigin = p;
    // The fixed region is kept in local coordinates. When the origin goes from 0 to 16 the window
    // offset drops by 16, so adding 16 here holds the region at the same place in the window.
    fFixedRegion += d;
    // Descendants with a window of their own move as windows; the view's own window stays.
    moveWindowOffsets(APoint(-d.h, -d.v), true, true);
    if (fAutoScrollZone)
        fAutoScrollZone->update();
}

void AView::setContentSize(const APoint& extent)
{
    // Content has no negative size; one would scroll the view out past the range's end.
    fExtent = APoint(std::max(extent.h, 0), std::max(extent.v, 0));
    // Shrinking the content pulls the origin back to the new extent at most; an origin still
    // within it makes scrollTo return at once.
    scrollTo(APoint(std::min(fOrigin.h, fExtent.h), std::min(fOrigin.v, fExtent.v)));
}

// Takes the pixel movement, positive to the right and down, as scrollAxis reports it in blit.
void AView::scrollContents(int16_t dx, int16_t dy)
{
    if (!hasFlag(kVisible))
        return;
    // A transparent view's pixels include what lies behind it, and moving them would drag that
    // along. No movement on either axis also means a full redraw.
    if (hasFlag(kTransparent) || hasFlag(kRedrawFromAncestor) || (dx == 0 && dy == 0)) {
        redraw(false);
        return;
    }
    ARect local = getLocalBounds();
    ARegion bounds(local);
    ARegion blitArea(local);
    if (!fFixedRegion.isEmpty())
        blitArea.subtract(fFixedRegion);
    ARedrawDisplayLock lock(this, &blitArea);
    HDC dc = gGraphicSystem->currentContext()->getOutputDevice();
    RECT inWindow;
    {
        ARect b = getBoundsInWindow();
        inWindow = RECT{b.left, b.top, b.right, b.bottom};
    }
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    ScrollDC(dc, dx, dy, &inWindow, &inWindow, uncovered, nullptr);
    const APoint& offset = getWindowOffset();
    // ScrollDC reports the uncovered area in window coordinates; the negated offset as origin
    // makes it local. The region copies the handle's area, so the handle is still to be deleted
    // below.
    ARegion exposed(APoint(-offset.h, -offset.v), uncovered);
    APoint delta(dx, dy);
    // Pixels of the fixed parts may have been copied along with the content, so the place they
    // landed on is redrawn. With rows 0 to 20 fixed and a move of 16 down, the copy lies in rows
    // 16 to 36. The fixed region is subtracted after that, which leaves rows 20 to 36.
    if (!fFixedRegion.isEmpty()) {
        ARegion dragged(fFixedRegion);
        dragged += delta;
        dragged.intersectWith(bounds);
        exposed.uniteWith(dragged);
        exposed.subtract(fFixedRegion);
    }
    // An area named by an override was moved with the rest, so it is redrawn where it now lies.
    ARegion repaint = scrollRepaintRegion();
    if (!repaint.isEmpty()) {
        repaint += delta;
        repaint.intersectWith(bounds);
        exposed.uniteWith(repaint);
    }
    // Parts still waiting for a paint held outdated pixels, and the move carried these along.
    // Their new place is drawn now; the update region itself stays pending for the old place.
    ARegion pending;
    pending.getUpdateRegion(offset, findNativeHwnd());
    if (!pending.isEmpty()) {
        pending += delta;
        pending.intersectWith(bounds);
        exposed.uniteWith(pending);
    }
    {
        AClipper clipper(exposed);
        drawRegion(exposed);
    }
    DeleteObject(uncovered);
}

int32_t AView::dialogCode()
{
    // Where Tab has somewhere to go (a current item, or another tab stop), the view
    // leaves it and the other dialog keys to its cluster.
    AItemCluster* cluster = getItemClusterChecked();
    AWindow* window = cluster ? objectCast<AWindow>(cluster) : nullptr;
    if ((window && window->getCurrentItem()) || (cluster && cluster->countTabStops() > 1))
        return DLGC_WANTARROWS;
    // A view without a cluster gets here too.
    return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void AView::willScroll(AScrollState*) {}
void AView::didScroll(AScrollState*) {}
void AView::trackBegin(ATracker*) {}
void AView::drawTrackFeedback(ATracker*) {}
void AView::trackMove(ATracker*) {}

ACommand* AView::trackEnd(ATracker*)
{
    return gNoChangeCommand;
}

ATracker* AView::createTracker(ALocatedPoint& event)
{
    return checkAlloc(new AViewTracker(this, event), kFviewUnit, 300);
}

void AView::pictureRecorded() {}
void AView::pictureReleased() {}

ARegion AView::scrollRepaintRegion()
{
    return ARegion();
}

// Null is a normal result: the view then has no window of its own and paints in that of its
// parent.
ANativeViewWindow* AView::createNativeWindow(DWORD style, const ARect& frame)
{
    AWindow* window = getWindow();
    if (!window || !(window->getStyle() & 0x80))
        return nullptr;
    return checkAlloc(new ANativeViewWindow(this, style, frame, true), kFviewUnit, 320);
}

void AView::readFrom(ATemplateStream& stream)
{
    AAtomicItem::readFrom(stream);
    fwCheck(stream.readEndMarker(), kFviewUnit, 330);
}

void AView::setActive(bool active)
{
    AAtomicItem::setActive(active);
    // With this flag an inactive view shows a recorded picture, and an active one draws live
    // again.
    if (fItemFlags & 0x400)
        setRecordedPicture(active ? 1 : 0);
}

// Asking twice for the same state does nothing, so a picture is neither recorded over nor released
// twice.
void AView::setRecordedPicture(int16_t active)
{
    if (!active && !fPictureInUse) {
        AMetafileDisplayLock lock(this);
        ARegion all(getLocalBounds());
        // fPictureInUse is still 0 here, so drawRegion draws the real content into the metafile
        // instead of playing a picture.
        drawRegion(all);
        pictureRecorded();
        fPictureInUse = 1;
        fPicture = lock.close();
    } else if (active && fPictureInUse) {
        if (fPicture)
            DeleteMetaFile(fPicture);
        fPicture = nullptr;
        // The handle is already null while this hook runs, so a drawing made from it would be
        // live.
        pictureReleased();
        fPictureInUse = 0;
    }
}

bool AView::drawRegion(ARegion& region)
{
    // Both are tested, so a recording that gave no handle falls back to live drawing. The picture
    // is played whole, whatever the region.
    if (fPictureInUse && fPicture) {
        HDC dc = gGraphicSystem->currentContext()->getOutputDevice();
        fwCheck(dc != nullptr, kFviewUnit, 370);
        // Contexts draw in window coordinates: the picture is played where it was taken.
        PlayMetaFile(dc, fPicture);
        return true;
    }
    return AAtomicItem::drawRegion(region);
}

bool AView::frameChanged(const ARect& newFrame)
{
    const bool changed = AAtomicItem::frameChanged(newFrame);
    // The scroller's limits and page are those of the new size.
    updateScroller();
    return changed;
}

void AView::attachToParent()
{
    AAtomicItem::attachToParent();
    fViewSetting = 1;
    if (fScroller && fScroller->hasFlag(kTransparent))
        setTransparent(true);
    fNativeWindow = createNativeWindow(0, getFrame());
    if (fNativeWindow) {
        checkAlloc(static_cast<void*>(fNativeWindow->getHandle()), kFviewUnit, 400);
        // With a window of its own the view's coordinates start from another corner, so the offset
        // worked out before no longer holds.
        computeWindowOffset(getDisplayParent());
        // Made visible, its window would show over the screen its hidden parent leaves: the
        // parent shows it when it is shown itself.
        ADisplayComponent* parent = getDisplayParent();
        if (parent && !parent->hasFlag(kVisible))
            hideNative();
    }
}

void AView::detachFromParent()
{
    // The zone's timer goes with the view's timers: stop it while it is still there.
    if (fAutoScrollZone)
        fAutoScrollZone->stop();
    if (fPicture)
        DeleteMetaFile(fPicture);
    // Cleared so that the destructor does not delete the picture a second time.
    fPicture = nullptr;
    fPictureInUse = 0;
    delete fNativeWindow;
    fNativeWindow = nullptr;
    // The scroller is just forgotten; the view does not own it.
    fScroller = nullptr;
    AAtomicItem::detachFromParent();
}

void AView::setScroller(AScroller* scroller)
{
    if (scroller == fScroller)
        return;
    fScroller = scroller;
    if (scroller)
        scroller->refresh();
}

ACommand* AView::handleKeyEvent(AKeyEvent& event)
{
    // Key releases, a disabled view and a view without a scroller leave the key to the base class.
    if (!event.fDown || !fScroller || !(dialogCode() & DLGC_WANTARROWS) || !hasFlag(kEnabled))
        return AAtomicItem::handleKeyEvent(event);
    struct Keys
    {
        int16_t key, h, v;
    };
    // Each key names a part for both axes, numbered as in scrollAxis: page down is vertical part
    // 3. The value 1000 matches no part there and stands for the axis that stays put.
    static const Keys keys[] = {
        {VK_PRIOR, 1000, 2}, {VK_NEXT, 1000, 3}, {VK_END, 6, 7},      {VK_HOME, 6, 6},
        {VK_LEFT, 0, 1000},  {VK_UP, 1000, 0},   {VK_RIGHT, 1, 1000}, {VK_DOWN, 1000, 1},
    };
    for (const Keys& k : keys)
        if (k.key == event.fKey) {
            fScroller->scroll(AScrollSpec{k.h, 0}, AScrollSpec{k.v, 0});
            return gNoChangeCommand;
        }
    return AAtomicItem::handleKeyEvent(event);
}

ACommand* AView::doMouseDown(ALocatedPoint& event)
{
    if ((fItemFlags & 0x2000) && canBeTarget())
        becomeTarget(0);
    // An override may return null, and the press then goes to the base class.
    if (ATracker* tracker = createTracker(event)) {
        ACommand* result = tracker->start(event);
        // The application takes the tracker once start has returned; without an application nobody
        // would hold it, so it is deleted here.
        if (gApp)
            gApp->setTracker(tracker);
        else
            delete tracker;
        return result;
    }
    return AAtomicItem::doMouseDown(event);
}

ACommand* AView::doMouseMove(ALocatedPoint& event)
{
    if (fAutoScrollZone && fAutoScrollZone->mouseMoved(event))
        return gNoChangeCommand;
    return AAtomicItem::doMouseMove(event);
}

ACommand* AView::doMouseUp(ALocatedPoint& event)
{
    // Unlike a move, a release is passed on to the base class even when there is a zone.
    if (fAutoScrollZone)
        fAutoScrollZone->released(event);
    return AAtomicItem::doMouseUp(event);
}

void AView::mouseExited()
{
    // The pointer has left: nothing scrolls toward it any more.
    if (fAutoScrollZone)
        fAutoScrollZone->stop();
    AAtomicItem::mouseExited();
}

int32_t AView::doTimer(int16_t id, uint32_t now)
{
    // The zone's timers share the view's numbering, so they are picked out before the base class
    // sees the id.
    if (fAutoScrollZone && fAutoScrollZone->isOwnTimer(id))
        return fAutoScrollZone->onTimer(id);
    return AAtomicItem::doTimer(id, now);
}

void AView::setAutoScrollZone(const APoint& step, int16_t cursorBase, bool buttonOnly)
{
    AAutoScrollZone* old = fAutoScrollZone;
    // Cleared before the delete, so that a call back into the view from the old zone's destructor
    // finds no zone.
    fAutoScrollZone = nullptr;
    delete old;
    fAutoScrollZone = new AAutoScrollZone(this, step, cursorBase, buttonOnly);
}

// ---------------------------------------------------------------------------
// APanelView

void APanelView::attachToParent()
{
    AView::attachToParent();
    // Content as large as the panel itself leaves both scroll ranges at 0.
    setContentSize(getSize());
    if (fScroller && (fScroller->getSize().h != getSize().h || fScroller->getSize().v != getSize().v))
        setResizeFrame(gFillFrame, false);
}

void APanelView::scrollContents(int16_t, int16_t)
{
    // The distances are ignored, so the whole panel is drawn again for any movement.
    redraw(false);
}

ANativeViewWindow* APanelView::createNativeWindow(DWORD style, const ARect&)
{
    // Unlike a plain view, a panel gets its window whatever the style of the enclosing window, and
    // uses its own frame rather than the one passed in.
    return checkAlloc(new ANativeViewWindow(this, style, getFrame(), true), kFviewUnit, 450);
}
