// The room's tree: the levels of the room, read from its record of the rooms' data set at
// every refresh, with a level view and a search field. A row picked hands its key to the
// room's dock page, which lists that level's documents below the tree.
#pragma once

#include <cstdint>

#include "panes/lists/trees/EditSearchTreeListePane.h"

class ALineLayout;
class DockLeftSalleGI;

class SalleGIPrec : public EditSearchTreeListePane
{
    VQ_DECLARE_CLASS(SalleGIPrec)
public:
    static constexpr int16_t kRoomsDataSet = 8;
    // The left state's entries the room's navigation writes.
    static constexpr int16_t kRoomRecordInfo = 1144;
    static constexpr int16_t kStartLineInfo = 1145;
    // The left state's text of the search field.
    static constexpr int16_t kSearchText = 1146;

    SalleGIPrec();

    void attachToParent() override;
    // The tree again, the reader's place of the state, and the dock page's choice.
    void refresh() override;
    // The selection, then the search field's text.
    void saveState(APaneState* state) override;
    // The level view follows the row; a key that differs from the page's choice becomes it
    // and the room's list shows it.
    void rowClicked(ARenderer* renderer) override;
    // The tree, with the rule between its rows in the list sheet's colour.
    void loadTree(int32_t record) override;
    // The room's record in the rooms' data set, which the left state names.
    int32_t treeDocument() override;

    DockLeftSalleGI* fDock = nullptr; // not owned

private:
    // The row selected and shown, its path in the level view.
    void showSelected(ALineLayout* lines);
};
