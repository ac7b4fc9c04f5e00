// The outline with a search field above it: the reader types a word, or part of one, and
// asks for the first, next or previous row whose line holds it; the row found is selected,
// brought into view and its path shown in the level view.
#pragma once

#include <cstdint>

#include "panes/lists/trees/TreeListePane.h"

class AEditBox;

class EditSearchTreeListePane : public TreeListeLevelViewPane
{
    VQ_DECLARE_CLASS(EditSearchTreeListePane)
public:
    enum : int16_t { kSearchField = 2552, kSearchFirst = 2553, kSearchPrevious = 2554, kSearchNext = 2555 };

    EditSearchTreeListePane() = default;
    EditSearchTreeListePane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : TreeListeLevelViewPane(parent, id, frame)
    {
    }

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The field's change code 1 selects its whole text.
    void update(AComponent* source, AChangeSet& codes) override;
    // The tree's feeder also finds rows.
    void loadTree(int32_t document) override;

    virtual int16_t canSearchPrevious() { return 1; }
    virtual int16_t canSearchNext() { return 1; }

    // From the first row, without wrapping.
    void searchFirst(const char* text);
    // From the row after the selected one, wrapping once; the outline is collapsed first.
    void searchNext(const char* text);
    // From the row before the selected one, wrapping once; the outline is collapsed first.
    void searchPrevious(const char* text);

    AEditBox* fSearchEdit = nullptr; // the template's

protected:
    AString searchText() const;

private:
    // The row found selected, shown and its path made; nothing for -1.
    void showFound(int32_t row);
    // The selected row of the list, negative for none.
    int32_t selectedRow() const;
};
