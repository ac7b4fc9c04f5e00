// The result list with display options: a result list with a count line whose list is
// named by a pane-state text, and three option groups (sort, display and filter choices)
// that its buttons set.
#pragma once

#include <cstdint>

#include "panes/lists/LRPane.h"

class LROptionsDVDPane : public LRNbResPane
{
    VQ_DECLARE_CLASS(LROptionsDVDPane)
public:
    // The option groups: the command of each and its first button (three each).
    enum : int16_t { kSortGroup = 2500, kDisplayGroup = 2510, kFilterGroup = 2520 };

    LROptionsDVDPane() = default;
    LROptionsDVDPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : LRNbResPane(parent, id, frame)
    {
    }

    void attachItems() override;
    void detachFromParent() override { LRNbResPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void refresh() override { LRNbResPane::refresh(); }

    // "-2:-2": the current search's full result list with its count; a first number of -1
    // or an empty text: no list and a count of 0; else the stored list the text names.
    void setQuery(const char* text) override;
    // The saved place shown again.
    void restoreRowPosition() { showSavedPlace(); }
    // The place shown; without a chosen row none is selected, and a step not reached
    // through a link becomes a passing one.
    void showPlaceOrNone(AppState* state);
    // The rows drawn again and made the frame's result list; the toolbar's selection flag
    // follows the sort and display choices.
    void publishRows(Frame1* frame);
    // The choice of an option group (0 to 2).
    int16_t displaySetting(int16_t group) const;

    int16_t fDisplaySettings[3] = {0, 0, 0};

private:
    void emptyList();
};
