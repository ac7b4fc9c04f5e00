// The atlas dock's tab of every place: shown while the left state asks for it.
#pragma once

#include "panes/base/VQPane.h"

class DockLeftAtlasAllMap : public VQPane
{
    VQ_DECLARE_CLASS(DockLeftAtlasAllMap)
public:
    DockLeftAtlasAllMap() = default;

    // A state without a left pane state is an error here.
    bool isActive() override;
};
