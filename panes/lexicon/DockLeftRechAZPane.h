// The left dock's A-to-Z search: a title over the list of the whole alphabetical index,
// shown while the current state is in the search screen with the A-to-Z search mode.
#pragma once

#include "panes/search/DockLeftSSPane.h"

class LR_RechAZ;

class DockLeftRechAZPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftRechAZPane)
public:
    enum : int16_t { kListPane = 2301, kListView = 2551 };
    // The search mode of the left pane state that shows this pane.
    static constexpr int16_t kRechModeAZ = 3;

    DockLeftRechAZPane() = default;

    void attachItems() override;
    void installActions() override;
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    void buildLayout() override;

    LR_RechAZ* fListPane = nullptr; // not owned
};
