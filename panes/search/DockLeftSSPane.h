// The base of the left dock's search and selection panes: a layout pane that knows the
// main frame, the dock frame and the left dock it lives in.
#pragma once

#include "panes/lists/sections/layout.h"

class DockLCRPane;
class DockLeftPane;

class DockLeftSSPane : public ALayoutPane
{
    VQ_DECLARE_CLASS(DockLeftSSPane)
public:
    DockLeftSSPane() = default;
    DockLeftSSPane(AComponent* parent, int16_t id, const AResizeRect& frame) : ALayoutPane(parent, id, frame)
    {
    }

    // The nearest main frame, dock frame and left dock, in that order; a missing one is an
    // error once the ones before it are kept.
    void attachToParent() override;
    void attachItems() override { ALayoutPane::attachItems(); }
    void installActions() override { ALayoutPane::installActions(); }
    int16_t commandStatus(int16_t command, AActionEvent* value) override
    {
        return ALayoutPane::commandStatus(command, value);
    }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return ALayoutPane::doMenuCommand(command, value);
    }

    // Kept from attach on; not cleared when the pane is detached.
    Frame1* fFrame1 = nullptr;             // not owned
    DockLCRPane* fDockLCRPane = nullptr;   // not owned
    DockLeftPane* fDockLeftPane = nullptr; // not owned
};
