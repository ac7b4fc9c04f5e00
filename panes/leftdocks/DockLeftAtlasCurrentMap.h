// The atlas dock's tab of the places of the map on screen: shown while the left state asks
// for it and the world map is not on screen.
#pragma once

#include "panes/base/VQPane.h"

class DockLeftAtlasCurrentMap : public VQPane
{
    VQ_DECLARE_CLASS(DockLeftAtlasCurrentMap)
public:
    DockLeftAtlasCurrentMap() = default;

    // A state without a left pane state is an error here.
    bool isActive() override;
};
