// The left dock of the rooms whose plan is a tree of levels (room types A, B, D, E and G):
// the banner above the room's tree and document list.
#pragma once

#include <cstdint>

#include "panes/leftdocks/DockLeftSallePane.h"

class DockLeftSalleTMCPane : public DockLeftSallePane
{
    VQ_DECLARE_CLASS(DockLeftSalleTMCPane)
public:
    DockLeftSalleTMCPane();

    // Also enters the dock in the dock frame's second room slot.
    void attachToParent() override;
    // A room screen whose room type has a tree.
    bool isActive() override;
    void refresh() override { VQPane::refresh(); }

    static bool hasTree(int8_t roomType);
};
