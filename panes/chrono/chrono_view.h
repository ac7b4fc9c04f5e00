// The drawn timeline: a scrolling renderer view stacking the time scale layer under the
// events' renderer layer. It relays the scale to its layer, holds the style sheet the
// layer draws with, and makes the chosen event's label blink every 300 ms.
#pragma once

#include <cstdint>

#include "document/views/gviews.h"
#include "panes/chrono/chrono_owner.h"

class AChronoScale;
class AChronoScaleLayer;
class AChronoHotspotList;
class AStyleSheet;

class AChronoView : public ARendererView, public AChronoOwner
{
    VQ_DECLARE_CLASS(AChronoView)
public:
    enum : uint32_t { kBlinkPeriod = 300 };

    AChronoView() = default;
    AChronoView(AComponent* owner, int16_t id, const AResizeRect& frame) : ARendererView(owner, id, frame) {}

    void postAttach() override;
    void detachFromParent() override;
    void forgetDescendant(AComponent* descendant) override;
    int32_t timerFired(int16_t id, uint32_t now) override;
    // Hiding clears the selected and the hovered label; showing changes nothing.
    void setNativeVisible(bool show) override;
    bool sizeChanged(const APoint& size) override;
    // A scroll is a change its dependents follow (the pane's period strip).
    void didScroll(AScrollState* state) override;

    void setScale(AChronoScale* scale);
    void selectEvent(int32_t position, int32_t index, bool select);
    void stopBlink() override;
    AStyleSheet* chronoStyleSheet() const override { return fStyleSheet; }
    void setRenderer(AChronoHotspotList* renderer);
    AChronoHotspotList* renderer() const;

    AChronoScaleLayer* fScaleLayer = nullptr;
    AStyleSheet* fStyleSheet = nullptr;
    int16_t fBlinkTimer = 0;
    int16_t fBlinkCount = 0;
    AChronoHotspotList* fRenderer = nullptr;

private:
    void clearMarks();
};
