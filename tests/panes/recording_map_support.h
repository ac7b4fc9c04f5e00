// A map pane as the atlas strip and the atlas lists see it: it records what they ask of it,
// and for each place shown the state's values it was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame/appclass.h"
#include "framework/components/fresize.h"
#include "panes/base/VQPane.h"
#include "panes/bottom/atlasmapcontrol.h"

class RecordingMap : public VQPane, public AAtlasMapControl
{
public:
    // What the state held when the pane was asked to place a map on it.
    struct Placed
    {
        int32_t doc, frame, width, height;
        std::string x, y;
    };

    explicit RecordingMap(AComponent* parent, const AResizeRect& frame) : VQPane(parent, 0, frame) {}
    bool canZoom(int16_t out) override { return out ? fZoom > 1 : fZoom < 4; }
    void stepZoom(int16_t out) override { fZoom = static_cast<int16_t>(fZoom + (out ? -1 : 1)); }
    void setZoomIndex(int16_t index) override { fZoom = index; }
    int16_t getZoomIndex() override { return fZoom; }
    void gotoFrame(int32_t frame) override { fFrames.push_back(frame); }
    void computeAtlasScale(AppState* state) override
    {
        if (state)
            fScaled.push_back({state->getDocNo(), state->fNumFrame, state->getUserInfo(26),
                               state->getUserInfo(27), state->getUserText(28).text(),
                               state->getUserText(29).text()});
    }
    void showAtlasMap(int32_t docNo) override { fShown.push_back(docNo); }

    int16_t fZoom = 1;
    std::vector<int32_t> fFrames;
    std::vector<Placed> fScaled;
    std::vector<int32_t> fShown;
};
