// The hotspot list: the renderer of a picture's clickable zones. Its model is a text of
// zone lines ("left,top,width,height[,kind]#link"); zones answer hit tests, give each
// kind its cursor, turn clicks into link activations, can be framed, and a blinking
// marker picture can point at one of them.
#pragma once

#include <cstdint>

#include "document/lines/glines.h"
#include "document/views/grender.h"

class APicture;
class AScroller;

// One link of the zone chain: a zone fragment, held with its segment; owns the next link.
class AZoneRun
{
public:
    explicit AZoneRun(AFragment* zone);
    virtual ~AZoneRun();
    AZoneRun(const AZoneRun&) = delete;
    AZoneRun& operator=(const AZoneRun&) = delete;

    // The zone's rectangle; right and bottom lie outside it.
    ARect zoneRect() const;
    // The zone's kind: 0 for an inactive zone.
    uint16_t zoneKind() const;
    AFragment* zone() const { return fZone.get(); }
    void setNext(AZoneRun* next) { fNext = next; }
    AZoneRun* next() const { return fNext; }

private:
    AFragmentRef fZone;
    AZoneRun* fNext = nullptr;
};

// A surface whose active pieces answer the pointer while its background scrolls under a
// drag or takes a point: the hotspot list over a picture, the timeline over its events.
// A fragment with a link is place 1, the background place 3.
class AZoneRenderer : public ARenderer
{
public:
    enum : uint16_t { kPointMode = 0x0002, kDragScroll = 0x0004 };                       // click flags
    enum : uint16_t { kShowZones = 0x0008, kDetached = 0x0010, kContentFrame = 0x0080 }; // mode flags

    // The component's own cursor, the link cursors, the cross of point mode and the hand
    // of drag scrolling; the background clicks through.
    explicit AZoneRenderer(ADisplayComponent* component);
    AZoneRenderer(const AZoneRenderer& source, const ARect& frame, int32_t device, int32_t logical,
                  ARenderer* enclosing);

    void trackFeedback(AHitTracker& tracker, bool on) override;
    int16_t hitCode(AFragment* fragment, ADataRun* run, int32_t index) override;
    int16_t hitPlace(AFragment* fragment, int16_t kind) override;
    int32_t cursorKind(const ALineHit& hit) override;

protected:
    APoint fLastMouse;
};

class AHotspotList : public AZoneRenderer
{
public:
    explicit AHotspotList(ADisplayComponent* parent);
    AHotspotList(const AHotspotList& source, const ARect& frame, int32_t device, int32_t logical,
                 ARenderer* enclosing);
    ~AHotspotList() override;

    // A model over a text of zone lines.
    void setZoneText(const char* text);
    void setModel(ADocModel* model) override;
    void relayout(int32_t code) override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    void paint(const ARect& rect) override;
    ALineHit hitTest(const APoint& point) override;
    ACommand* activateHit(const ALineHit& hit) override;
    void trackBegin(AHitTracker& tracker) override;
    void trackMove(AHitTracker& tracker) override;
    ACommand* trackEnd(AHitTracker& tracker) override;
    void trackEnter(AHitTracker& tracker) override;
    // Nothing goes to the clipboard: no selection to copy, no format offered, no data.
    bool hasSelection(bool) override { return false; }
    HGLOBAL copyData(uint32_t, bool) override { return nullptr; }
    void listFormats(AList&) override {}
    int32_t pageCount(int16_t) override { return 1; }

    void setHitMargin(int32_t radius) override { fClickRadius = radius; }
    // Brings zone n (from 1) into view, with the marker on it or the mouse pointer.
    void showItem(int32_t ignored, int32_t n);
    void placeMarker(const APoint& point);
    void clearMarker();
    // The caret blink: the marker is drawn again with its other cell.
    void drawSelection(int16_t on) override;
    // The picture prints as one page: true, then false, then true again, whatever the
    // selection.
    bool hasMorePages(int16_t selectionOnly) override;
    void reset();

    void setPicture(const APicture* picture);
    AZoneRun* zones() const { return fZones; }

    AZoneRun* fZones = nullptr;
    int32_t fClickRadius = 16;
    ARect fMarkerRect;
    int16_t fPagePrinted = 0;

private:
    void collectZones();
    void deleteZones();
    void invalidateArea(const ARect& rect);

    APicture* fPicture = nullptr;
};
