// The base of the left dock's search and selection panes: a layout pane that knows the
// main frame, the dock frame and the left dock it lives in.
#pragma once

#include "panes/lists/layout.h"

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

    // A pane outside the main frame, the dock frame or the left dock is an error.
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

    Frame1* fMainFrame = nullptr;      // not owned
    DockLCRPane* fDockLCR = nullptr;   // not owned
    DockLeftPane* fDockLeft = nullptr; // not owned
};
