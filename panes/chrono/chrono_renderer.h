// The renderer of the timeline's events: every event of a date stands at the date's
// position, its row and stagger giving its height above the time scale. Only the dates
// around the visible part are laid out, one slice each, kept through scrolling. It lights
// the label under the pointer, keeps the selected label that the view makes blink, turns
// clicks on linked events into the current hit and scrolls by dragging the background.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "document/hits/ghotspot.h"
#include "document/views/grender.h"
#include "panes/chrono/chrono_slices.h"

class AChronoScale;
class AScroller;

// Heights in a virtual span of fUnits above the margin, scaled to the real height.
struct AChronoRowLayout
{
    AChronoRowLayout(const ARect& bounds, int32_t margin);
    int32_t top(int16_t row, int32_t stagger) const;

    int32_t fHeight;
    int32_t fUnits;
    int32_t fBaseline;
    int32_t fStaggerStep = 20;
    int32_t fRowStep;
    int16_t fStaggerCount = 5;
};

class AChronoHotspotList : public AZoneRenderer
{
public:
    enum : int32_t { kThemeProperty = 1191 };

    explicit AChronoHotspotList(ADisplayComponent* component);
    AChronoHotspotList(const AChronoHotspotList& source, const ARect& frame, int32_t device, int32_t logical,
                       ARenderer* enclosing);
    ~AChronoHotspotList() override;

    // Code 6 lays everything out again.
    void relayout(int32_t code) override;
    ARenderer* clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing) override;
    void paint(const ARect& area) override;
    ALineHit hitTest(const APoint& point) override;
    ACommand* activateHit(const ALineHit& hit) override;
    ACommand* mouseMoved(const ALocatedPoint& event) override;
    // The pointer left the timeline.
    void mouseLeft() override;
    void trackBegin(AHitTracker& tracker) override;
    void trackMove(AHitTracker& tracker) override;
    ACommand* trackEnd(AHitTracker& tracker) override;
    void trackEnter(AHitTracker& tracker) override;
    bool hasSelection(bool) override { return false; }
    // The timeline has no text to select: no copy, no menu entries.
    int16_t selectionCommand(int16_t, int16_t) override { return 0; }
    void addSelectionItems(APopupMenu*) override {}
    HGLOBAL copyData(uint32_t, bool) override { return nullptr; }
    int32_t pageCount(int16_t) override { return 1; }

    void setModel(ADocModel* model) override;
    void layoutVisible(int16_t force);
    ADataRun* buildRuns(const AChronoRowLayout& layout, ASegment* segment, int32_t position);
    void setHoverRun(ADataRun* run);
    void selectRun(ADataRun* run);
    void setSelectionPhase(int16_t on);
    // Centres the position and selects the label of the index-th event of the date there
    // (-1: only scrolls).
    void showEvent(int32_t position, int32_t index);
    // Asked to show a place, the timeline shows the date there as showEvent does.
    int32_t selectAt(int32_t key, int32_t step) override;
    int32_t centerPosition();
    void reset();

    int32_t property(int32_t key);
    void setProperty(int32_t key, int32_t value);

    int32_t fMargin = 50;
    AChronoScale* fScale = nullptr;
    AChronoSliceCache fSlices;
    ADataRun* fHoverRun = nullptr;
    ADataRun* fSelectedRun = nullptr;
    ALongMap fProperties;

private:
    void invalidateRun(ADataRun* run);
};
