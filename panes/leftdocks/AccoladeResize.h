// The brace strip across a left-dock panel: a curly brace lying on its side that joins a
// field or title above to the list below. It keeps the brace's point in the middle when
// the strip is resized, and lets the panel's background show through its parts.
#pragma once

#include <cstdint>

#include "panes/base/VQPane.h"

class AStaticImage;

class AccoladeResize : public VQPane
{
    VQ_DECLARE_CLASS(AccoladeResize)
public:
    enum : int16_t { kStrip = 2530, kPoint = 2538 };

    AccoladeResize() = default;
    AccoladeResize(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}

    // The point, the strip and the panel's item that includes the strip must be there.
    void attachItems() override;
    // Hidden: nothing moves. Shown: the point is centred at its own size.
    bool sizeChanged(const APoint& size) override;
    // A strip laid out while hidden kept its template's point: it is centred once shown.
    void setNativeVisible(bool show) override;

    AStaticImage* fPoint = nullptr; // the template's
};
