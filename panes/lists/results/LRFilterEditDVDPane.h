// A list with a filter field above it: the rows are the classification's keywords whose
// line holds a word beginning with the text applied; an empty text gives no rows. Each
// applied text is a new step of the navigation history, kept in the left state.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/ListPane.h"

class LRFilterEditDVDPane : public ListEditFilterPane
{
    VQ_DECLARE_CLASS(LRFilterEditDVDPane)
public:
    enum : int16_t { kApplyButton = 2553, kClearButton = 2556 };
    // The left state's text that holds the filter text.
    static constexpr int16_t kFilterText = 1304;

    LRFilterEditDVDPane() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The field's pending text change is the pane's own change too.
    void update(AComponent* source, AChangeSet& codes) override;
    void refresh() override;
    void saveState(APaneState* state) override;

    // The rows of the keywords that match the field's text; none for an empty text.
    virtual void applyFilter();
    // The text of a state reached back or copied, none otherwise; nothing while the pane
    // pushes its own state.
    virtual void restoreFilter(APaneState* state);
    void clearFilterText() { clearText(); }
    AString getFilterText() const;

    AEditBox* fFilterEdit = nullptr; // the template's filter field, item 2552
    int16_t fFiltering = 0;

private:
    // The applied text as a new state of the history.
    void pushFilterState();
};
