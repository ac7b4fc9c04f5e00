// The timeline is far wider than the screen: what is drawn on it (the scale's background
// pictures, the event labels) is laid out only around the visible part, one slice of the
// time axis at a time. A slice holds the runs laid out for one span of positions; a cache
// keeps the slices in order of span and, on a scroll, keeps those still wanted and says
// which span is left to lay out.
#pragma once

#include <cstdint>

#include "base/containers/carray.h"
#include "base/core/bgeom.h"
#include "base/core/bref.h"
#include "document/lines/grun.h"

class ASegment;
class APictureObject;

class AChronoSlice : public ARefCounted
{
public:
    // With a segment: held, and the span is its range in the model.
    AChronoSlice(ASegment* segment, ADataRun* runs);
    AChronoSlice(const ARange& span, ADataRun* runs);
    ~AChronoSlice() override;
    AChronoSlice(const AChronoSlice&) = delete;
    AChronoSlice& operator=(const AChronoSlice&) = delete;

    // The extent is the span widened to every run's horizontal box.
    void setSpan(const ARange& span);
    ARange span() const { return fSpan; }
    bool contains(int32_t x) const { return fExtent.start <= x && x <= fExtent.end - 1; }
    bool overlaps(int32_t a, int32_t b) const;
    bool overlaps(const ARect& r) const { return overlaps(r.left, r.right); }
    ADataRun* runAt(const APoint& point) const;
    // The first run of the n-th event (runs of one fragment are one event).
    ADataRun* eventRun(int32_t n) const;
    void forEachRun(ARunDrawContext* context) const;

    ASegment* fSegment = nullptr;
    ADataRun* fRuns = nullptr;
    ARange fSpan{0, 0};
    ARange fExtent{0, 0};
};

class AChronoSliceRef
{
public:
    AChronoSliceRef(AChronoSlice* slice = nullptr) : fSlice(slice) { hold(); }
    AChronoSliceRef(const AChronoSliceRef& other) : fSlice(other.fSlice) { hold(); }
    ~AChronoSliceRef() { drop(); }
    AChronoSliceRef& operator=(const AChronoSliceRef& other) { return *this = other.fSlice; }
    AChronoSliceRef& operator=(AChronoSlice* slice);

    AChronoSlice* get() const { return fSlice; }
    AChronoSlice* operator->() const { return fSlice; }

private:
    void hold();
    void drop();
    AChronoSlice* fSlice;
};

class AChronoSliceCache : public AArray<AChronoSliceRef>
{
public:
    AChronoSliceCache() : AArray<AChronoSliceRef>(AChronoSliceRef()) {}

    int32_t count() const { return fCount; }
    // An index out of the cache (past the end, or negative) reads a null reference.
    AChronoSlice* sliceAt(int32_t index) const
    {
        return index >= 0 && index < fCount ? fSlots[index]->get() : nullptr;
    }
    void append(AChronoSlice* slice) { at(fCount) = slice; }

    // False when the area is the window already (and nothing is forced); a change of size,
    // or force, drops every slice; a plain move keeps them.
    bool setWindow(const ARect& area, int16_t force);
    // Keeps the slices overlapping the wanted span and answers the span still to lay out;
    // when that lies before the kept slices, they wait in the spare.
    ARange trim(const ARange& wanted, AChronoSliceCache& spare);
    void appendAll(AChronoSliceCache& spare);
    void clear();
    ADataRun* runAt(const APoint& point) const;
    ADataRun* eventRun(int32_t x, int32_t n) const;
    void forEachRunIn(const ARect& area, ARunDrawContext* context) const;

    ARect fWindow;
};

// A picture's cell as the current drawing context measures it; none current (a layout
// made before any drawing) or a picture that cannot say gives no room, and the next layout
// in a drawing places it.
APoint chronoCellSize(APictureObject* picture);

// A picture at a fixed point of the strip (its top-left corner), covering no text.
class AChronoPictureRun : public ADataRun
{
public:
    AChronoPictureRun(APictureObject* picture, const APoint& point);
    ~AChronoPictureRun() override;

    AFragment* fragment() override { return nullptr; }
    void measure(ALineBuilder&) override {}
    void draw(ARunDrawContext& context) override;
    // The background pictures are drawn with no context.
    void drawAt();
    ARect box() const;

    APictureObject* fPicture;
};

// The box of a run as last measured, its baseline origin at (0, 0).
ARect chronoRunBox(const ADataRun& run);
