// The places of the map on screen, the ones its record lists: a chosen place moves the map
// on screen to it.
#pragma once

#include "base/strings/bstring.h"
#include "panes/rows/LR_Atlas.h"

class AAtlasMapFeeder;

class LR_AtlasCurrentMap : public LR_Atlas
{
    VQ_DECLARE_CLASS(LR_AtlasCurrentMap)
public:
    static constexpr int16_t kMapsDataSet = 6;
    static constexpr int16_t kPlacesField = 7;
    // The left pane state's map on screen, recorded by the dock.
    static constexpr int32_t kShownMap = 1065;

    LR_AtlasCurrentMap();

    // Also the rows of the map the state records.
    void refresh() override;
    void rowClicked(ARenderer* list) override;
    void setUpList(const char* baseName, AEditBox* field) override;

    // The entries of the places of a map document, numbers apart by "," or ":".
    static AString loadMapRows(int32_t doc);
    AAtlasMapFeeder* mapFeeder() const;
};
