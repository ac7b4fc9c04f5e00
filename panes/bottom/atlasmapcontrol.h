// What the atlas strip asks of the pane that plays the atlas maps: its zoom steps and the
// frame of the movie shown. The pane that plays them answers it; the strip finds it in
// the central area's Flash slot.
#pragma once

#include <cstdint>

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
};
