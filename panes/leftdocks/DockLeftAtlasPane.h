// The atlas room's left dock: a title, the small map of the map on screen, two tab buttons
// and below them the list of every place or of the places of the map on screen. The tab
// and the map on screen live in the states, so that they follow the history.
#pragma once

#include <cstdint>

#include "panes/search/DockLeftSSPane.h"

class AppState;
class AtlasPrec;

class DockLeftAtlasPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftAtlasPane)
public:
    enum : int16_t { kTabCommand = 2700, kAllMapsTab = 2701, kShownMapTab = 2702, kAtlasPrec = 2705 };
    // Entries of the left pane state: the tab + 1, the map on screen; of the state: the
    // world map is shown.
    static constexpr int32_t kTabInfo = 5;
    static constexpr int32_t kShownMap = 1065;
    static constexpr int32_t kWorldMap = 1066;
    static constexpr int16_t kAtlasRoom = 5;
    static constexpr int8_t kAtlasRoomType = 'P';

    DockLeftAtlasPane() = default;

    void attachToParent() override { DockLeftSSPane::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override { ALayoutPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // Records the map on screen, then shows and refreshes the active tab.
    void refresh() override;
    bool isActive() override;
    // A left state that chose no tab opens on the tab of every place.
    void setVisible(int16_t visible) override;

    // A state of the atlas room: room screen, room 5, a left state of room kind 'P'.
    static bool isAtlasState(const AppState* state);
    // The tab the left state asks for (1 or 2; other values as they stand).
    static int16_t stateTab(const AppState* state);

    int16_t fTab = 0;
    AtlasPrec* fAtlasPrec = nullptr; // the template's
};
