// Every place of the atlas: a chosen place shows its map at the place, moving the map on
// screen when it is the one, pushing a new state for it otherwise; a place that is a
// media document opens in a media window.
#pragma once

#include "panes/rows/LR_Atlas.h"

class LR_AtlasAllMap : public LR_Atlas
{
    VQ_DECLARE_CLASS(LR_AtlasAllMap)
public:
    LR_AtlasAllMap();

    void refresh() override;
    void rowClicked(ARenderer* list) override;
    void setUpList(const char* baseName, AEditBox* field) override;
};
