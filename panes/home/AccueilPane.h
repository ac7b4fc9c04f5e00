// The home screen's pane: the top strip and the home page on the left, the on-this-day
// box over the online complement on the right. It is shown on the home screen only, and
// once its panes are refreshed the state is no longer new.
#pragma once

#include "panes/base/VQPane.h"

class AccueilPane : public VQPane
{
    VQ_DECLARE_CLASS(AccueilPane)
public:
    AccueilPane() = default;

    void attachToParent() override;
    void refresh() override;
    bool isActive() override;
    // Hidden, its panes are hidden too: the pages they show stop.
    void setVisible(int16_t visible) override;

    Frame1* fMainFrame = nullptr; // not owned
};
