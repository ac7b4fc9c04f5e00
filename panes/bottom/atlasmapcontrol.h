// What the atlas strip and the atlas lists ask of the pane that plays the atlas maps: its
// zoom steps, the frame of the movie shown, and a place shown on a map. The pane that plays
// them answers it; the strip and the lists find it in the central area's Flash slot.
#pragma once

#include <cstdint>

class AppState;

class AAtlasMapControl
{
public:
    virtual ~AAtlasMapControl() = default;
    // Whether one more step out (1) or in (0) is possible.
    virtual bool canZoom(int16_t out) = 0;
    virtual void stepZoom(int16_t out) = 0;
    virtual void setZoomIndex(int16_t index) = 0;
    virtual int16_t getZoomIndex() = 0;
    virtual void gotoFrame(int32_t frame) = 0;
    // The zoom, pan and pointer of the place the state names (its user values 26 to 29),
    // stored into the state; none: nothing.
    virtual void computeAtlasScale(AppState* state) = 0;
    // The map document shown as the current state places it; a negative one: nothing.
    virtual void showAtlasMap(int32_t docNo) = 0;
};
