// The bottom dock (template "DOCKBOTTOM", item 1210): the button strip under the document
// panes. It holds one strip per display kind of document in its slots; its refresh shows
// the one strip whose kind is on screen and hides the others with their slots.
#pragma once

#include "panes/base/VQPane.h"

class DockLCRPane;

class DockBottomPane : public VQPane
{
    VQ_DECLARE_CLASS(DockBottomPane)
public:
    enum : int16_t { kPaneId = 1210 };

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQPane::detachFromParent(); }
    void installActions() override { VQPane::installActions(); }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return VQPane::doMenuCommand(command, value);
    }
    int16_t commandStatus(int16_t command, AActionEvent* value) override
    {
        return VQPane::commandStatus(command, value);
    }
    void refresh() override { VQPane::refresh(); }

    DockLCRPane* fDockLCR = nullptr; // not owned
};
