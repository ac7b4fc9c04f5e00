// The tabs of the chronology's left dock: each holds a list of choices (themes or keywords)
// above the events of the choice made last, whose link is the pane's text, kept in the left
// state. A tab is active on its own tab of the chronology search screen.
#pragma once

#include <cstdint>

#include "panes/lists/sections/layout.h"

class LR_Chrono_Evemnt;
class ListPane;

class AChronoTabPane : public ALayoutPane
{
    VQ_DECLARE_CLASS(AChronoTabPane)
public:
    // The left state's user info 3 holds the tab + 1 (1 by theme, 2 by keyword).
    static constexpr int32_t kTabInfo = 3;
    static constexpr int16_t kScreenModeSearch = 1;
    static constexpr int16_t kChronoSearchMode = 5;

    AChronoTabPane() = default;

    void attachToParent() override;
    // The list above and the events below, by their template ids.
    void attachItems() override;
    // A revisited or copied left state gives back the choice; then the children refresh.
    void refresh() override;
    // Asserts a left state of the chronology search.
    bool isActive() override;

    // The list above chose another entry: the events forget their place and show it.
    void refreshEvents();

    Frame1* fFrame1 = nullptr;           // not owned
    ListPane* fListPane = nullptr;       // the template's
    LR_Chrono_Evemnt* fEvents = nullptr; // the template's

protected:
    struct Setup
    {
        const char* unit;
        int16_t listId, eventsId, textKey;
        int32_t tab;
        // The assertion lines of isActive: no left state, not the chronology search.
        int32_t noStateLine, modeLine;
    };
    void setUp(const Setup& setup);

    Setup fSetup{"AChronoTabPane", 0, 0, -1, 0, 0, 0};
};
