/*
 * Lays out, paints and hit-tests the event labels of a long horizontal strip, building only the
 * stretch around the component's bounds. A paint first calls layoutVisible, which keeps the slices
 * still wanted, builds runs for the missing span and puts both in order; hit tests, hovering and
 * selection then work on those runs. The slices own the runs while fHoverRun and fSelectedRun
 * merely point into them, so both pointers must be dropped or checked whenever slices go. Tracking
 * either scrolls the view by the pointer's movement or passes to the base renderer.
 */
#include "panes/chrono/chrono_renderer.h"

#include "base/errors/berror.h"
#include "document/lines/gbuild.h"
#include "document/lines/gsegment.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/flayers.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_owner.h"
#include "panes/chrono/chrono_scale.h"
#include "platform/gdi/gdi.h"

namespace {

// The span laid out reaches this far past the visible part, on the left for labels that
// start there, on the right for the icons standing left of their date.
constexpr int32_t kLeftReach = 200;
constexpr int32_t kRightReach = 28;

// Expects a positive unit and a value of at least 0, since the remainder of a negative value would
// round it up: 437 with unit 50 gives 400.
int32_t roundDown(int32_t value, int32_t unit)
{
    return value - value % unit;
}

// 437 with unit 50 leaves 37 and gives 437 + 50 - 37 = 450; an exact multiple stays as it is.
int32_t roundUp(int32_t value, int32_t unit)
{
    const int32_t r = value % unit;
    return r == 0 ? value : value + unit - r;
}

} // namespace

int32_t chronoSelectedTheme(ARenderer* renderer)
{
    auto* chrono = dynamic_cast<AChronoHotspotList*>(renderer);
    return chrono ? chrono->property(AChronoHotspotList::kThemeProperty) : 0;
}

// ----------------------------------------------------------------------- AChronoRowLayout

AChronoRowLayout::AChronoRowLayout(const ARect& bounds, int32_t margin)
    : fHeight(bounds.bottom - bounds.top - margin), fUnits(420 - margin), fBaseline(bounds.bottom - margin),
      fRowStep((420 - margin) / 4)
{
}

// With bounds from 0 to 235 and a margin of 50, height and baseline are 185, the units 370 and the
// row step 92. Row 1 with stagger 7 takes level 2, so 2 * 20 + 92 = 132 units become 66 pixels and
// the top is 185 - 66 = 119.
int32_t AChronoRowLayout::top(int16_t row, int32_t stagger) const
{
    const int16_t level = static_cast<int16_t>(stagger % fStaggerCount);
    return fBaseline - MulDiv(level * fStaggerStep + row * fRowStep, fHeight, fUnits);
}

// ----------------------------------------------------------------------- AChronoHotspotList

AChronoHotspotList::AChronoHotspotList(ADisplayComponent* component) : AZoneRenderer(component) {}

// Only the base part is built from the source. Margin, scale, properties and slices start at their
// defaults, so layoutVisible returns at once on a clone until fScale is set.
AChronoHotspotList::AChronoHotspotList(const AChronoHotspotList& source, const ARect& frame, int32_t device,
                                       int32_t logical, ARenderer* enclosing)
    : AZoneRenderer(source, frame, device, logical, enclosing)
{
}

AChronoHotspotList::~AChronoHotspotList()
{
    fHoverRun = nullptr;
    fSelectedRun = nullptr;
    fSlices.clear();
}

ARenderer* AChronoHotspotList::clone(const ARect& frame, int32_t device, int32_t logical,
                                     ARenderer* enclosing)
{
    return checkAlloc(new AChronoHotspotList(*this, frame, device, logical, enclosing), kChronoUnit, 1370);
}

int32_t AChronoHotspotList::property(int32_t key)
{
    // The number is kept in the pointer value itself, so nothing is allocated or freed and a
    // negative number survives the round trip.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(fProperties[key]));
}

void AChronoHotspotList::setProperty(int32_t key, int32_t value)
{
    fProperties[key] = reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

void AChronoHotspotList::setModel(ADocModel* model)
{
    // The slices hold segments of the old model, so they go before the base class takes the new
    // one.
    reset();
    ARenderer::setModel(model);
}

void AChronoHotspotList::reset()
{
    fSelectedRun = nullptr;
    fHoverRun = nullptr;
    // This also zeroes the cache's window, so that the next unforced layoutVisible sees changed
    // bounds and builds the slices again.
    fSlices.clear();
    clearOwnHit();
}

void AChronoHotspotList::relayout(int32_t code)
{
    if (code != 6)
        return;
    layoutVisible(1);
    if (!(fSettings & 0x0010))
        fComponent->invalidate();
}

void AChronoHotspotList::layoutVisible(int16_t force)
{
    if (!fModel || !fScale)
        return;
    const ARect bounds = fComponent->getLocalBounds();
    // Each paint comes through here, so unchanged bounds must end the work early. After a resize
    // or a forced call the cache is already empty when this returns true.
    if (!fSlices.setWindow(bounds, force))
        return;
    clearCurrentHit(this);
    // With the cache emptied, the runs went with their slices: the pointers may only be reset, as
    // selectRun would reach through a deleted run.
    if (fSlices.count() == 0) {
        fSelectedRun = nullptr;
        fHoverRun = nullptr;
    } else {
        // After a plain scroll the selected run still exists. It is deselected now, while its
        // fragment's flag can be cleared, because trim below may drop its slice.
        selectRun(nullptr);
    }
    ASegment* hovered = nullptr;
    int32_t hoveredCount = 0;
    // The hovered run may outlive the scroll. Its slice holds the segment, so a fall in the
    // segment's count after the trim tells that the slice is gone; the extra hold taken here keeps
    // the segment readable until then.
    if (fHoverRun && fHoverRun->fragment()) {
        hovered = fHoverRun->fragment()->fSegment;
        ASegment::retain(hovered);
        hoveredCount = hovered->fRefCount;
    }
    // The timeline view hears of each new layout, not its layer.
    auto* layer = dynamic_cast<AViewLayer*>(fComponent);
    AComponent* view = layer && layer->getOwnerView() ? layer->getOwnerView() : fComponent;
    view->postChange(101);
    // A graduation width outside 1..32767 has been refused by the pane; hold to 1 here too
    // so that the alignment never divides by zero.
    int32_t unit = static_cast<int16_t>(fScale->fUnitWidth);
    if (unit <= 0)
        unit = 1;
    // Bounds 1000 to 1800 with unit 150 give 800 to 1828, aligned to 750 to 1950. A scroll by 10
    // pixels gives the same aligned span, so usually nothing has to be built.
    ARange wanted{std::max(bounds.left - kLeftReach, 0), bounds.right + kRightReach};
    wanted.start = roundDown(wanted.start, unit);
    wanted.end = roundUp(wanted.end, unit);
    AChronoSliceCache spare;
    const ARange missing = fSlices.trim(wanted, spare);
    if (missing.end - missing.start > 0) {
        // Runs are measured on the component's context, also outside a paint.
        AMeasureDisplayLock lock(fComponent);
        const AChronoRowLayout layout(bounds, fMargin);
        ASegment* s = fModel->segmentAt(missing.start, true);
        while (s) {
            ASegmentRef held(s);
            if (std::max(s->fModelStart, missing.start) >= std::min(s->fModelEnd, missing.end))
                break;
            ADataRun* runs = buildRuns(layout, s, s->fModelStart);
            fSlices.append(checkAlloc(new AChronoSlice(s, runs), kChronoUnit, 1468));
            ASegment* next = nextSegment(s);
            // Only a segment starting further right continues the loop, so the positions strictly
            // grow and the slices are appended in order.
            s = next && next->fModelStart > s->fModelStart ? next : nullptr;
        }
    }
    // The spare holds slices only when the missing span lies before them; appending them last
    // keeps the cache sorted by position. Otherwise trim has already put them back and this adds
    // nothing.
    fSlices.appendAll(spare);
    if (hovered) {
        if (hovered->fRefCount < hoveredCount)
            fHoverRun = nullptr;
        ASegment::release(hovered);
    }
}

// Chains the runs of all events in the segment into one list for the slice; fragments of other
// kinds are skipped, and a segment without events gives null.
ADataRun* AChronoHotspotList::buildRuns(const AChronoRowLayout& layout, ASegment* segment, int32_t position)
{
    ALineBuilder context(this, nullptr);
    context.fX = position;
    ADataRun* first = nullptr;
    ADataRun* last = nullptr;
    for (AFragment* f = segment->fragment(); f; f = f->fNext) {
        auto* event = dynamic_cast<AChronoEventFrag*>(f);
        if (!event)
            continue;
        const int32_t y = layout.top(event->fRow, event->fStagger);
        ADataRun* previous = nullptr;
        while (ADataRun* run = event->nextRun(previous, false)) {
            run->measure(context);
            // The box top is computed as y minus ascent, so lowering the ascent moves the run
            // down: with metrics y at 0, ascent 12 and a row top of 238, the ascent becomes -226
            // and the box starts at 226.
            run->fMetrics.ascent -= y;
            if (last)
                last->setNext(run);
            else
                first = run;
            last = run;
            previous = run;
        }
    }
    return first;
}

void AChronoHotspotList::paint(const ARect& area)
{
    ARunDrawContext context(this, area);
    layoutVisible(0);
    fSlices.forEachRunIn(area, &context);
}

ALineHit AChronoHotspotList::hitTest(const APoint& point)
{
    ADataRun* run = fSlices.runAt(point);
    if (run) {
        const ARect box = chronoRunBox(*run);
        if (box.left <= point.h && point.h <= box.right - 1 && box.top <= point.v &&
            point.v <= box.bottom - 1) {
            auto* event = dynamic_cast<AChronoEventFrag*>(run->fragment());
            if (!event)
                assertFailed(kChronoUnit, 1698);
            // Kept on the event because trackEnter later takes its hot region from here.
            event->fHitBox = box;
            // An event without a link gives no fragment but still its run, so that mouseMoved can
            // light it.
            return ALineHit(this, point, event->linkKind() != 0 ? event : nullptr, 0, run, APoint(0, 0));
        }
    }
    return ALineHit(this, point, nullptr, 0, nullptr, APoint(0, 0));
}

ACommand* AChronoHotspotList::activateHit(const ALineHit& hit)
{
    if (hit.fPlace == 3) {
        setCurrentHit(hit, true);
        return gNoChangeCommand;
    }
    return ARenderer::activateHit(hit);
}

ACommand* AChronoHotspotList::mouseMoved(const ALocatedPoint& event)
{
    if (!(event.value & 0x1)) {
        const ALineHit hit = hitTest(event.point());
        setHoverRun(hit.fRun);
    }
    return ARenderer::mouseMoved(event);
}

void AChronoHotspotList::mouseLeft()
{
    setHoverRun(nullptr);
}

// The pointer where the reader sees it: the tracker's points lie on the content, which the
// drag itself scrolls under the pointer.
static APoint pointerOnView(const AHitTracker& tracker)
{
    // A content point at 500 with the origin at 300 lies at 200 on the view.
    const APoint origin = tracker.fComponent ? tracker.fComponent->getOrigin() : APoint(0, 0);
    return APoint(tracker.fMouse.h - origin.h, tracker.fMouse.v - origin.v);
}

void AChronoHotspotList::trackBegin(AHitTracker& tracker)
{
    auto* layer = dynamic_cast<AViewLayer*>(fComponent);
    if (auto* view = layer ? dynamic_cast<AChronoOwner*>(layer->getOwnerView()) : nullptr)
        view->stopBlink();
    // Set before any return, so that the first trackMove has a point to measure from.
    fLastMouse = pointerOnView(tracker);
    // trackMove and trackEnd skip the base class under the same conditions; the three must agree,
    // or the base would see a move or an end without its beginning.
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & (kDragScroll | kPointMode)))
        return;
    ARenderer::trackBegin(tracker);
}

void AChronoHotspotList::trackMove(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & kDragScroll)) {
        // The timeline follows the pointer.
        // A move the last scroll made up for still moves the pointer over the view.
        const APoint pointer = pointerOnView(tracker);
        if (fScrollView && (pointer.h != fLastMouse.h || pointer.v != fLastMouse.v))
            fScrollView->scrollBy(pointer.h - fLastMouse.h, pointer.v - fLastMouse.v);
        fLastMouse = pointer;
        return;
    }
    fLastMouse = pointerOnView(tracker);
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & kPointMode))
        return;
    ARenderer::trackMove(tracker);
}

ACommand* AChronoHotspotList::trackEnd(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & (kDragScroll | kPointMode)))
        return gNoChangeCommand;
    return ARenderer::trackEnd(tracker);
}

void AChronoHotspotList::trackEnter(AHitTracker& tracker)
{
    if (auto* event = dynamic_cast<AChronoEventFrag*>(tracker.fStartHit.fFragment))
        tracker.fHotRegion.setRect(event->fHitBox);
    trackFeedback(tracker, true);
}

void AChronoHotspotList::setHoverRun(ADataRun* run)
{
    if (run == fHoverRun)
        return;
    if (fHoverRun)
        fHoverRun->pointerLeave();
    fHoverRun = run;
    if (fHoverRun)
        fHoverRun->pointerEnter();
}

void AChronoHotspotList::selectRun(ADataRun* run)
{
    if (run == fSelectedRun)
        return;
    // The old run is switched off while fSelectedRun still names it; only then does the pointer
    // change. A null run just deselects.
    setSelectionPhase(0);
    fSelectedRun = run;
    setSelectionPhase(1);
}

void AChronoHotspotList::invalidateRun(ADataRun* run)
{
    fComponent->invalidateRect(chronoRunBox(*run));
}

void AChronoHotspotList::setSelectionPhase(int16_t on)
{
    if (!fSelectedRun)
        return;
    // The flag sits on the fragment, while only the selected run's box is repainted. The selection
    // itself stays, so the phase can be switched back and forth.
    if (AFragment* f = fSelectedRun->fragment())
        setFlagBits(f->fFlags, AChronoEventFrag::kSelected, on);
    invalidateRun(fSelectedRun);
}

void AChronoHotspotList::showEvent(int32_t position, int32_t index)
{
    if (fScrollView)
        fScrollView->centerOn(APoint(position, 0));
    if (index == -1)
        return;
    // The slices of the new place: the centring may have moved the view.
    layoutVisible(0);
    // The position must be the exact start of a slice, and the index counts events from 0;
    // otherwise no run is found and the selection is cleared.
    ADataRun* first = fSlices.eventRun(position, index);
    // The run selected is the one following the event's first run.
    selectRun(first ? first->next() : nullptr);
}

int32_t AChronoHotspotList::selectAt(int32_t key, int32_t step)
{
    showEvent(key, step);
    return 1;
}

int32_t AChronoHotspotList::centerPosition()
{
    if (!fScrollView)
        return 0;
    return fScrollView->centerOf(APoint(fScrollView->bar(0).pos, fScrollView->bar(1).pos)).h;
}
