// The title line above a country-statistics entry (template "DOCKTOPPXR", item 3110): the
// entry's title in one styled line, shown while the document area shows such an entry.
#pragma once

#include "panes/base/VQPane.h"

class AAppTextObject;
class ARendererView;
class DockLCRPane;

class DockTopPxrPane : public VQPane
{
    VQ_DECLARE_CLASS(DockTopPxrPane)
public:
    enum : int16_t { kPaneId = 3110, kTitleView = 3012 };

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    AAppTextObject* textObject() const;

    DockLCRPane* fCenterPane = nullptr; // not owned
    ARendererView* fTitleView = nullptr;
};
