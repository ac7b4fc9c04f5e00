/*
 * Turns the zone fragments of a text model into clickable areas over a picture. collectZones walks
 * the model once and links an AZoneRun for each zone; painting, hit tests and showItem then work
 * on that chain. The chain holds fragments of the current model, so setModel calls reset before it
 * changes models. AZoneRenderer sorts hits into links (place 1) and background (place 3), and
 * AHotspotList's tracking methods keep background presses for themselves in drag-scroll or point
 * mode and pass the rest to ARenderer. The marker is a rectangle that paint fills from the
 * picture's cells.
 */
#include "document/hits/ghotspot.h"

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwinmgr.h"

namespace {

// Cursor resources: a zone's normal and pressed cursors by kind, the system cross.
constexpr int16_t kCrossCursor = 32515;

// Null also when the current context has kind 0, so callers need a single test before drawing.
AGraphicContext* currentContext()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

// Looks at the width alone, which is enough for the all-zero rectangle clearMarker leaves.
bool isEmpty(const ARect& r)
{
    return r.left == r.right;
}

} // namespace

// ----------------------------------------------------------------------- AZoneRun

AZoneRun::AZoneRun(AFragment* zone) : fZone(zone) {}

AZoneRun::~AZoneRun()
{
    // The chain is long for a big map: unlink it in a loop, not by recursion.
    AZoneRun* next = fNext;
    while (next) {
        AZoneRun* after = next->fNext;
        // Cut off before the delete, so that the destructor of this link finds no chain of its own
        // to walk.
        next->fNext = nullptr;
        delete next;
        next = after;
    }
}

// A fragment of another class gives a default rectangle, while a run without a fragment is an
// error.
ARect AZoneRun::zoneRect() const
{
    if (!fZone.get())
        assertFailed("gdatarun", 1514);
    const auto* z = dynamic_cast<const AZoneFragment*>(fZone.get());
    return z ? ARect(z->fLeft, z->fTop, z->fRight, z->fBottom) : ARect();
}

uint16_t AZoneRun::zoneKind() const
{
    return fZone.get() ? fZone.get()->linkKind() : 0;
}

// ----------------------------------------------------------------------- AZoneRenderer

AZoneRenderer::AZoneRenderer(ADisplayComponent* component) : ARenderer(component, ARect(), nullptr)
{
    const int16_t own = component->getCursor(true);
    // Kind 0 shows the component's own cursor in both states. Kinds 4 and 5 are the ones
    // cursorKind answers for the background in point mode and in drag scrolling.
    setCursorFor(0, own, own);
    setCursorFor(1, 128, 228);
    setCursorFor(3, 129, 229);
    setCursorFor(2, 130, 230);
    setCursorFor(4, kCrossCursor, kCrossCursor);
    setCursorFor(5, 120, 120);
    fSettings |= kContentFrame;
    fTrackFlags &= static_cast<uint16_t>(~kPointMode);
}

AZoneRenderer::AZoneRenderer(const AZoneRenderer& source, const ARect& frame, int32_t device, int32_t logical,
                             ARenderer* enclosing)
    : ARenderer(source, frame, device, logical, enclosing)
{
}

int16_t AZoneRenderer::hitCode(AFragment* fragment, ADataRun*, int32_t)
{
    return fragment ? 1 : 0;
}

// A fragment without a link counts as background, so a press on it can scroll or take a point.
int16_t AZoneRenderer::hitPlace(AFragment* fragment, int16_t)
{
    return fragment && fragment->linkKind() != 0 ? 1 : 3;
}

int32_t AZoneRenderer::cursorKind(const ALineHit& hit)
{
    // Drag scrolling comes first when both flags are set, the same order as in trackMove.
    if (hit.fPlace == 3)
        return (fTrackFlags & kDragScroll) ? 5 : (fTrackFlags & kPointMode) ? 4 : 0;
    return ARenderer::cursorKind(hit);
}

void AZoneRenderer::trackFeedback(AHitTracker& tracker, bool on)
{
    int32_t kind = cursorKind(tracker.fStartHit);
    // Must come before the top bit is added: -1 has all bits set already and would stay -1,
    // whereas kind 0 becomes 0x80000000.
    if (kind == -1)
        kind = 0;
    if (on)
        kind = static_cast<int32_t>(static_cast<uint32_t>(kind) | 0x80000000u);
    if (gApp)
        gApp->setCursor(cursorFor(kind));
}

// ----------------------------------------------------------------------- AHotspotList

AHotspotList::AHotspotList(ADisplayComponent* parent) : AZoneRenderer(parent) {}

AHotspotList::AHotspotList(const AHotspotList& source, const ARect& frame, int32_t device, int32_t logical,
                           ARenderer* enclosing)
    : AZoneRenderer(source, frame, device, logical, enclosing), fClickRadius(source.fClickRadius),
      fPagePrinted(source.fPagePrinted)
{
    // The clone gets its own copy of the picture, as each list deletes its own. Zones and marker
    // are not taken over; the clone collects zones itself.
    setPicture(source.fPicture);
}

AHotspotList::~AHotspotList()
{
    deleteZones();
    delete fPicture;
}

void AHotspotList::setZoneText(const char* text)
{
    auto* reader = new AStringReader(text ? text : "", -1);
    setModel(new ADocModel(new ATextParser(reader), new AZoneFragParser('/'), nullptr));
}

// Without the reset the old zones would stay, because collectZones does nothing while a chain
// exists.
void AHotspotList::setModel(ADocModel* model)
{
    reset();
    ARenderer::setModel(model);
}

void AHotspotList::setPicture(const APicture* picture)
{
    // Copied before the old one is deleted, so passing the list's own picture works too. Null
    // removes the picture.
    APicture* copy = picture ? new APicture(*picture) : nullptr;
    delete fPicture;
    fPicture = copy;
}

ARenderer* AHotspotList::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return checkAlloc(new AHotspotList(*this, frame, device, logical, enclosing), "ghotspot", 68);
}

void AHotspotList::deleteZones()
{
    delete fZones;
    fZones = nullptr;
}

// Builds the chain in text order, which is the order hitTest searches and showItem counts in. A
// model without zones leaves fZones null and is walked again at the next call.
void AHotspotList::collectZones()
{
    if (!fModel || fZones)
        return;
    // The first line is the picture itself: the zones follow it.
    ASegmentRef segment(fModel->segmentAt(0, true));
    AZoneRun* last = nullptr;
    for (ASegment* s = segment.get() ? fModel->nextSegment(segment.get()) : nullptr; s;) {
        // Keeps the segment for the whole round, both while its fragments are walked and while its
        // successor is looked up.
        ASegmentRef held(s);
        for (AFragment* f = s->fragment(); f; f = f->fNext) {
            if (!dynamic_cast<AZoneFragment*>(f))
                continue;
            auto* run = new AZoneRun(f);
            if (last)
                last->setNext(run);
            else
                fZones = run;
            last = run;
        }
        ASegment* next = fModel->nextSegment(s);
        // Goes on only if the next segment starts further along, so the loop ends even if the same
        // segment comes back.
        s = next && next->fStart > s->fStart ? next : nullptr;
    }
}

void AHotspotList::relayout(int32_t)
{
    collectZones();
    if ((fComponent->getDisplayFlags() & 0x0002) && !(fSettings & kDetached)) {
        // The zone frames are the part of the drawing that depends on the zones; when they are
        // hidden, nothing has to be painted again.
        if (fSettings & kShowZones)
            fComponent->invalidateRect(fFrame);
        fComponent->checkMouseOver();
    }
    setViewScrolling(true);
}

void AHotspotList::paint(const ARect& area)
{
    AGraphicContext* context = currentContext();
    if (!context)
        return;
    if (fSettings & kShowZones) {
        // Remembers the colour in use so that a run of zones of one kind sets it once.
        COLORREF current = context->getStoredForeground();
        for (AZoneRun* z = fZones; z; z = z->next()) {
            if (!z->zone())
                assertFailed("ghotspot", 120);
            const ARect r = z->zoneRect();
            // Both rectangles leave out their right and bottom edges, so touching is not
            // overlapping: a zone ending at 10 and an area starting at 10 give 10 < 10, and the
            // zone is skipped.
            if (std::max(r.left, area.left) < std::min(r.right, area.right) &&
                std::max(r.top, area.top) < std::min(r.bottom, area.bottom)) {
                const COLORREF color = fStyleSheet ? fStyleSheet->getColor(z->zoneKind()) : 0;
                if (color != current) {
                    context->setForeColor(color);
                    current = color;
                }
                context->frameRect(r, 1);
            }
        }
    }
    // Drawn after the frames so that the marker lies on top. The blink state picks cell 1 or cell
    // 0.
    if (!isEmpty(fMarkerRect) && fPicture) {
        const APoint cell = (*fPicture)->getCellSize();
        const ARect box(fMarkerRect.left, fMarkerRect.top, fMarkerRect.left + cell.h,
                        fMarkerRect.top + cell.v);
        (*fPicture)->drawCell(box, nullptr, (fState & kSelectionDrawn) ? 1 : 0, 0);
    }
}

ALineHit AHotspotList::hitTest(const APoint& point)
{
    AFragment* zone = nullptr;
    for (AZoneRun* z = fZones; z; z = z->next()) {
        if (!z->zone())
            assertFailed("ghotspot", 267);
        const ARect r = z->zoneRect();
        // The right and bottom edges lie outside: a zone from 10 to 30 takes points 10 to 29. The
        // first zone that contains the point ends the search even if its kind is 0, so an inactive
        // zone hides later ones beneath it and the hit is background.
        if (r.left <= point.h && point.h <= r.right - 1 && r.top <= point.v && point.v <= r.bottom - 1) {
            if (z->zoneKind() != 0)
                zone = z->zone();
            break;
        }
    }
    return ALineHit(this, point, zone, 0, nullptr, APoint(0, 0));
}

void AHotspotList::trackEnter(AHitTracker& tracker)
{
    const ALineHit& hit = tracker.fStartHit;
    if (hit.fFragment) {
        // A temporary run, used for its rectangle lookup; it has no successor, so its destructor
        // frees nothing else.
        AZoneRun zone(hit.fFragment);
        tracker.fHotRegion.setRect(zone.zoneRect());
    } else {
        // On the background the hot region is a square round the press: radius 16 at (100, 50)
        // spans 84 to 116 across and 34 to 66 down.
        const int32_t r = fClickRadius;
        tracker.fHotRegion.setRect(
            ARect(hit.fPoint.h - r, hit.fPoint.v - r, hit.fPoint.h + r, hit.fPoint.v + r));
    }
    trackFeedback(tracker, true);
}

void AHotspotList::trackBegin(AHitTracker& tracker)
{
    // Set before the early return, since the first trackMove measures its step from here.
    fLastMouse = tracker.fMouse;
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & (kDragScroll | kPointMode)))
        return;
    ARenderer::trackBegin(tracker);
}

void AHotspotList::trackMove(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & kDragScroll)) {
        if (tracker.fMoved && fScrollView) {
            // The picture follows the mouse.
            AScrollSpec h{AScroller::kTo, fScrollView->bar(0).pos - (tracker.fMouse.h - fLastMouse.h)};
            // The step is subtracted: with the bar at 100 and the mouse 5 further down, the view
            // scrolls to 95 and the picture moves down with the mouse.
            AScrollSpec v{AScroller::kTo, fScrollView->bar(1).pos - (tracker.fMouse.v - fLastMouse.v)};
            fScrollView->scroll(h, v);
        }
        fLastMouse = tracker.fMouse;
        return;
    }
    fLastMouse = tracker.fMouse;
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & kPointMode))
        return;
    ARenderer::trackMove(tracker);
}

ACommand* AHotspotList::trackEnd(AHitTracker& tracker)
{
    if (tracker.fStartHit.fPlace == 3 && (fTrackFlags & (kDragScroll | kPointMode)))
        return gNoChangeCommand;
    return ARenderer::trackEnd(tracker);
}

ACommand* AHotspotList::activateHit(const ALineHit& hit)
{
    // The background hit is recorded as the current hit, and the command returned changes nothing;
    // links take the base class's way.
    if (hit.fPlace == 3) {
        setCurrentHit(hit, true);
        return gNoChangeCommand;
    }
    return ARenderer::activateHit(hit);
}

void AHotspotList::invalidateArea(const ARect& rect)
{
    if (!isEmpty(rect) && !(fSettings & kDetached))
        fComponent->invalidateRect(rect);
}

void AHotspotList::showItem(int32_t, int32_t n)
{
    if ((fSettings & kDetached) || n <= 0)
        return;
    // The item may be asked for before the first relayout.
    if (!fZones)
        collectZones();
    AZoneRun* z = fZones;
    // Counting starts at 1, so n = 3 takes two steps. A number past the end leaves z null and
    // nothing happens.
    for (int32_t i = 1; z && i < n; ++i)
        z = z->next();
    if (!z)
        return;
    const ARect r = z->zoneRect();
    // Halves of the sides, in 64 bits: the edges come from the map text.
    const APoint centre(static_cast<int32_t>(r.left + (static_cast<int64_t>(r.right) - r.left) / 2),
                        static_cast<int32_t>(r.top + (static_cast<int64_t>(r.bottom) - r.top) / 2));
    if (fScrollView) {
        // Puts the zone's centre in the middle of the view: centre 300 in a view 200 wide scrolls
        // to 200.
        const APoint size = fScrollView->getSize();
        fScrollView->scroll(AScrollSpec{AScroller::kTo, centre.h - size.h / 2},
                            AScrollSpec{AScroller::kTo, centre.v - size.v / 2});
    }
    if (fPicture) {
        placeMarker(centre);
    } else {
        if (gApp && gApp->getWindowManager())
            gApp->getWindowManager()->setCursorPos(fComponent->localToWindow(centre));
        fComponent->checkMouseOver();
    }
}

void AHotspotList::placeMarker(const APoint& point)
{
    if (!fPicture)
        return;
    AMeasureDisplayLock lock(fComponent);
    const APoint cell = (*fPicture)->getCellSize();
    const int32_t x = point.h - cell.h / 2;
    const int32_t y = point.v - cell.v / 2;
    // The old place is invalidated before the rectangle is overwritten, or the former marker would
    // stay on screen. A cell of 16 by 16 at point (100, 50) covers 92 to 108 and 42 to 58.
    invalidateArea(fMarkerRect);
    fMarkerRect = ARect(x, y, x + cell.h, y + cell.v);
    invalidateArea(fMarkerRect);
}

// Invalidates first, as the old rectangle is lost afterwards. The zero width then tells paint that
// there is no marker.
void AHotspotList::clearMarker()
{
    invalidateArea(fMarkerRect);
    fMarkerRect = ARect(0, 0, 0, 0);
}

// Draws nothing itself: paint reads the blink state when the area is repainted.
void AHotspotList::drawSelection(int16_t)
{
    invalidateArea(fMarkerRect);
}

// The flag flips at each call, so a print run must ask until it gets false, or the next run starts
// with false.
bool AHotspotList::hasMorePages(int16_t)
{
    if (fPagePrinted == 0) {
        fPagePrinted = 1;
        return true;
    }
    fPagePrinted = 0;
    return false;
}

// Drops what refers to the present model: the zone chain, the marker placed on a zone and the hit.
// With fZones null, the next collectZones builds the chain afresh.
void AHotspotList::reset()
{
    deleteZones();
    clearMarker();
    clearOwnHit();
}
