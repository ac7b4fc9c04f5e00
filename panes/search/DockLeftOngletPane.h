// The base of the two-tab left panes: two tab buttons, and a pair of buttons of which the
// one that matches the document shown stands (the pane's own kind of document, or another).
#pragma once

#include "panes/search/DockLeftSSPane.h"

#include <cstdint>

class AIconButton;

class DockLeftOngletPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftOngletPane)
public:
    enum : int16_t {
        kTabCommand = 2600,
        kFirstTab = 2601,
        kSecondTab = 2602,
        kOwnDocButton = 2605,
        kOtherDocButton = 2606
    };

    DockLeftOngletPane() = default;
    DockLeftOngletPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : DockLeftSSPane(parent, id, frame)
    {
    }

    void attachToParent() override { DockLeftSSPane::attachToParent(); }
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return DockLeftSSPane::doMenuCommand(command, value);
    }
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    int16_t fTab = 0; // set by the subclass
    AIconButton* fOtherDocButton = nullptr;
    AIconButton* fOwnDocButton = nullptr;
    int16_t fDocType = 0; // set by the subclass's constructor
};
