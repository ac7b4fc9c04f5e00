// The page of a room's left dock: the room's tree over the list of the documents of the
// level chosen in it. The level's key is the page's text, kept in the left state.
#pragma once

#include <cstdint>

#include "panes/lists/sections/layout.h"

class LR_SalleDVD;
class SalleGIPrec;

class DockLeftSalleGI : public ALayoutPane
{
    VQ_DECLARE_CLASS(DockLeftSalleGI)
public:
    enum : int16_t { kPaneId = 2701, kTree = 2810, kDocList = 2811, kLevelView = 2410 };
    static constexpr int16_t kLayoutSizeKey = 1142;
    static constexpr int16_t kChoiceKey = 1143;
    static constexpr int16_t kRoomScreen = 4;

    DockLeftSalleGI();

    void attachToParent() override;
    // The box without margin, its sections 10 apart; the tree and the list.
    void attachItems() override;
    void detachFromParent() override { ALayoutPane::detachFromParent(); }
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    // The split and, for a revisited or copied state, the choice given back; then the
    // tree and the list refresh.
    void refresh() override;
    // A room screen whose left state asks for the room's tree and list.
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    // The tree, fixed, over the list, which takes the rest; the saved split applied.
    void buildLayout() override;

    // The list unfolded when it was folded away, started again and refreshed.
    void showRoomList();

    Frame1* fFrame1 = nullptr;        // not owned
    SalleGIPrec* fSelector = nullptr; // the template's
    LR_SalleDVD* fDocList = nullptr;  // the template's
};
