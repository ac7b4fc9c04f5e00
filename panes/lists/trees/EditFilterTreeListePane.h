// The outline with a filter field above it: applying the filter records the text, with
// the reader's place, in a new step of the navigation history; the outline itself is not
// narrowed. Moving through the history brings each step's text back into the field.
#pragma once

#include <cstdint>

#include "panes/lists/trees/TreeListePane.h"

class AEditBox;

class EditFilterTreeListePane : public TreeListePane
{
    VQ_DECLARE_CLASS(EditFilterTreeListePane)
public:
    enum : int16_t { kFilterField = 2552, kApplyFilter = 2553, kClearFilter = 2556 };
    // The left state's text that holds the filter text, shared with the other filter lists.
    static constexpr int16_t kFilterText = 1304;

    EditFilterTreeListePane() = default;
    EditFilterTreeListePane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : TreeListePane(parent, id, frame)
    {
    }

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The field's change 1 selects its text; its change 6 (it became the target) is the
    // pane's change too.
    void update(AComponent* source, AChangeSet& codes) override;
    // The place of the state shown again; its filter text comes back unless the pane is
    // applying its own.
    void refresh() override;
    void saveState(APaneState* state) override;

    // The state's filter text into the field, or an empty field without a state; nothing
    // while the pane applies its own text.
    virtual void restoreFilterText(APaneState* state);
    void clearFilterText();
    AString filterText() const;

    AEditBox* fFilterEdit = nullptr; // the template's
    int16_t fApplying = 0;

private:
    // The text and the place pushed as a new state of the history.
    void applyFilter();
};
