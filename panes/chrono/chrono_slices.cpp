/*
 * Keeps laid-out runs in reference-counted slices along the horizontal axis and finds or draws
 * them by position. On a scroll the user of a cache calls setWindow, then trim, appends slices for
 * the span trim returned, and finally calls appendAll with the spare. That order keeps the slices
 * sorted by span start, which trim and eventRun rely on. Hits and drawing go by the wider extent
 * of a slice, since runs may reach beyond its span.
 */
#include "panes/chrono/chrono_slices.h"
#include "panes/chrono/chrono_scale.h"

#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gsegment.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"

ARect chronoRunBox(const ADataRun& run)
{
    const ARunMetrics& m = run.fMetrics;
    // A position is carried in a negative ascent: y 0 with ascent -15 puts the top at 15.
    const int32_t top = m.y - m.ascent;
    return ARect(m.x, top, m.x + m.width, top + m.height);
}

// ----------------------------------------------------------------------- AChronoSlice

AChronoSlice::AChronoSlice(ASegment* segment, ADataRun* runs) : fSegment(segment), fRuns(runs)
{
    if (fSegment) {
        ASegment::retain(fSegment);
        setSpan(ARange{fSegment->fModelStart, fSegment->fModelEnd});
    }
}

AChronoSlice::AChronoSlice(const ARange& span, ADataRun* runs) : fRuns(runs)
{
    setSpan(span);
}

AChronoSlice::~AChronoSlice()
{
    // Both fields are emptied before the release and the delete, so that nothing reached from
    // these finds a stale pointer.
    ASegment* segment = fSegment;
    fSegment = nullptr;
    if (segment)
        ASegment::release(segment);
    ADataRun* runs = fRuns;
    fRuns = nullptr;
    delete runs;
}

// Reads the runs' boxes, so they must be measured beforehand. A span of 100 to 200 with runs at 72
// to 100 and 180 to 260 gets the extent 72 to 260, while fSpan stays 100 to 200.
void AChronoSlice::setSpan(const ARange& span)
{
    fSpan = span;
    fExtent = span;
    for (ADataRun* r = fRuns; r; r = r->next()) {
        fExtent.start = std::min(fExtent.start, r->x());
        fExtent.end = std::max(fExtent.end, r->right());
    }
}

bool AChronoSlice::overlaps(int32_t a, int32_t b) const
{
    // Ends are exclusive: 100 to 200 and 200 to 300 do not overlap, and an empty extent overlaps
    // nothing.
    return std::max(fExtent.start, a) < std::min(fExtent.end, b);
}

ADataRun* AChronoSlice::runAt(const APoint& point) const
{
    for (ADataRun* r = fRuns; r; r = r->next()) {
        const ARect box = chronoRunBox(*r);
        if (box.left <= point.h && point.h <= box.right - 1 && box.top <= point.v &&
            point.v <= box.bottom - 1)
            return r;
    }
    return nullptr;
}

ADataRun* AChronoSlice::eventRun(int32_t n) const
{
    AFragment* previous = nullptr;
    for (ADataRun* r = fRuns; r; r = r->next()) {
        AFragment* f = r->fragment();
        // Each change of fragment counts one event off. For runs A, A, B and n = 1, the third run
        // brings n to 0 and is returned; a negative n finds nothing.
        if (previous && f != previous)
            --n;
        if (n == 0)
            return r;
        previous = f;
    }
    return nullptr;
}

void AChronoSlice::forEachRun(ARunDrawContext* context) const
{
    for (ADataRun* r = fRuns; r; r = r->next()) {
        if (context)
            r->draw(*context);
        else if (auto* picture = dynamic_cast<AChronoPictureRun*>(r))
            picture->drawAt();
    }
}

// ----------------------------------------------------------------------- AChronoSliceRef

void AChronoSliceRef::hold()
{
    if (fSlice)
        ARefCounted::addRef(fSlice);
}

void AChronoSliceRef::drop()
{
    AChronoSlice* old = fSlice;
    fSlice = nullptr;
    if (old)
        ARefCounted::release(old);
}

AChronoSliceRef& AChronoSliceRef::operator=(AChronoSlice* slice)
{
    if (slice == fSlice)
        return *this;
    // The new one is held first: it may be reachable only through the old one.
    if (slice)
        ARefCounted::addRef(slice);
    drop();
    fSlice = slice;
    return *this;
}

// ----------------------------------------------------------------------- AChronoSliceCache

bool AChronoSliceCache::setWindow(const ARect& area, int16_t force)
{
    const bool same = area.left == fWindow.left && area.top == fWindow.top && area.right == fWindow.right &&
                      area.bottom == fWindow.bottom;
    if (same && !force)
        return false;
    // Slices depend on the size of the area but not on its place, so a scroll keeps them. The base
    // class's clear is named because the cache's own would also reset the window.
    if (force || area.right - area.left != fWindow.right - fWindow.left ||
        area.bottom - area.top != fWindow.bottom - fWindow.top)
        AArray<AChronoSliceRef>::clear();
    fWindow = area;
    return true;
}

// With slices 100-200, 200-300 and 300-400, wanting 150-450 keeps all three and returns 400-450.
// Wanting 50-250 keeps the first two in the spare and returns 50-100. When nothing overlaps, the
// whole wanted span comes back.
ARange AChronoSliceCache::trim(const ARange& wanted, AChronoSliceCache& spare)
{
    int32_t first = fCount;
    int32_t end = 0;
    bool prepend = false;
    ARange result = wanted;
    for (int32_t i = 0; i < fCount; ++i) {
        AChronoSlice* slice = sliceAt(i);
        if (!slice->overlaps(wanted.start, wanted.end))
            continue;
        // First and end enclose all overlapping slices, so one lying between them is kept too and
        // the row has no hole.
        first = std::min(first, i);
        end = std::max(end, i + 1);
        if (i == 0 && slice->fSpan.start > wanted.start) {
            prepend = true;
            result.end = slice->fSpan.start;
        }
        // Held to the end of the wanted span, so that a last slice reaching past it leaves an
        // empty span, not a negative one.
        if (!prepend)
            result.start = std::min(slice->fSpan.end, result.end);
    }
    // The spare must hold the slices before the clear below drops this cache's references, or they
    // would be deleted.
    for (int32_t i = first; i < end; ++i)
        spare.append(sliceAt(i));
    AArray<AChronoSliceRef>::clear();
    if (!prepend)
        appendAll(spare);
    return result;
}

void AChronoSliceCache::appendAll(AChronoSliceCache& spare)
{
    for (int32_t i = 0; i < spare.fCount; ++i)
        append(spare.sliceAt(i));
    spare.AArray<AChronoSliceRef>::clear();
}

void AChronoSliceCache::clear()
{
    AArray<AChronoSliceRef>::clear();
    // A zero window makes the next setWindow with a real area report a change.
    fWindow = ARect(0, 0, 0, 0);
}

ADataRun* AChronoSliceCache::runAt(const APoint& point) const
{
    for (int32_t i = 0; i < fCount; ++i) {
        AChronoSlice* slice = sliceAt(i);
        // Extents of neighbouring slices can overlap, so a slice that contains the point but has
        // no run there does not end the search.
        if (slice->contains(point.h))
            if (ADataRun* run = slice->runAt(point))
                return run;
    }
    return nullptr;
}

ADataRun* AChronoSliceCache::eventRun(int32_t x, int32_t n) const
{
    for (int32_t i = 0; i < fCount; ++i) {
        AChronoSlice* slice = sliceAt(i);
        // The slices are sorted, so the first one starting at or after x decides: with starts 100
        // and 200, x = 150 stops at 200 and gives null.
        if (slice->fSpan.start < x)
            continue;
        if (slice->fSpan.start == x)
            return slice->eventRun(n);
        break;
    }
    return nullptr;
}

void AChronoSliceCache::forEachRunIn(const ARect& area, ARunDrawContext* context) const
{
    for (int32_t i = 0; i < fCount; ++i) {
        AChronoSlice* slice = sliceAt(i);
        // Only the horizontal range is compared; a slice that meets it is drawn with all its runs.
        if (slice->overlaps(area))
            slice->forEachRun(context);
    }
}

// ----------------------------------------------------------------------- AChronoPictureRun

APoint chronoCellSize(APictureObject* picture)
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (!picture || !context || context->getKind() == 0)
        return APoint(0, 0);
    // A picture that fails to give its size takes no room instead of breaking the layout; only
    // AError is caught.
    try {
        return picture->fPicture.body()->getCellSize();
    } catch (const AError&) {
        return APoint(0, 0);
    }
}

AChronoPictureRun::AChronoPictureRun(APictureObject* picture, const APoint& point)
    : ADataRun(ARange{0, 0}), fPicture(picture)
{
    if (!fPicture)
        assertFailed(kChronoUnit, __LINE__);
    ARefCounted::addRef(fPicture);
    // The size is taken once, here. As measure does nothing for this class, a run made with size 0
    // keeps it until a new run replaces it.
    const APoint size = chronoCellSize(fPicture);
    fMetrics.width = size.h;
    fMetrics.height = size.v;
    fMetrics.ascent = -point.v;
    fMetrics.x = point.h;
    fMetrics.y = 0;
}

AChronoPictureRun::~AChronoPictureRun()
{
    APictureObject* picture = fPicture;
    fPicture = nullptr;
    ARefCounted::release(picture);
}

ARect AChronoPictureRun::box() const
{
    return chronoRunBox(*this);
}

void AChronoPictureRun::drawAt()
{
    fPicture->fPicture.body()->drawCell(box(), nullptr, 0, 1);
}

void AChronoPictureRun::draw(ARunDrawContext&)
{
    drawAt();
}
