// The time scale layer of the timeline: the background band with its pictures at three
// heights, the axis 30 pixels above the bottom, the graduation band with dated labels,
// and the marker standing on the axis at the date the reader chose. Background pictures
// are placed only around the visible part, and kept between paints.
#pragma once

#include <cstdint>

#include "framework/components/flayers.h"
#include "framework/components/fsorted.h"
#include "panes/chrono/chrono_slices.h"

class AChronoScale;
class APictureResolver;
class AStyleSheet;

class AChronoScaleLayer : public AViewLayer
{
    VQ_DECLARE_CLASS(AChronoScaleLayer)
public:
    AChronoScaleLayer() = default;
    AChronoScaleLayer(AComponent* parent, int16_t id, const AResizeRect& frame)
        : AViewLayer(parent, id, frame)
    {
    }
    ~AChronoScaleLayer() override;

    void detachFromParent() override;
    bool draw(const ARect& area) override;
    int16_t printPageCount(const ARect&) override { return 1; }
    void drawPrintPage(const ARect& rect, int16_t) override { draw(rect); }
    // The owner view's size or scroll changed.
    virtual void viewChanged();

    void setScale(AChronoScale* scale);
    // Replaces the entries by those of a BKGND text: "time,picture,level,alignment" a line.
    void readBackground(const char* text);
    void computePositions();
    void resetLayout();
    void showMarker();
    ARect markerRect();
    void drawBackground(const ARect& area);
    void layoutBackground(const ARect& area);

    AChronoScale* fScale = nullptr;
    APictureResolver* fPictureResolver = nullptr;
    int32_t fBandHeight = 30;
    int16_t fEntryCount = 0;
    ASortedArray<int32_t> fEntryPositions;
    int32_t* fEntryTimes = nullptr;
    int16_t* fEntryPictures = nullptr;
    uint16_t* fEntryLevels = nullptr;
    uint16_t* fEntryAlignments = nullptr;
    AChronoSliceCache fSlices;
    int32_t fMarkerPosition = 0;
    int16_t fMarkerShown = 0;

private:
    AStyleSheet* styleSheet();
    void freeEntries();
    void updateSize();
    void placeEntries(const ARect& area, const ARange& missing);
    void drawGraduations(const ARect& visible, int32_t axis, AStyleSheet* sheet);
};
