// The chronology screen's top dock: an empty text strip above the timeline, shown while
// the document area shows the chronology; it absorbs its view's clicks.
#pragma once

#include "panes/base/VQPane.h"

class ARendererView;
class AAppTextObject;
class DockLCRPane;

class DockTopChronoPane : public VQPane
{
    VQ_DECLARE_CLASS(DockTopChronoPane)
public:
    enum : int16_t { kTextView = 3012 };

    DockTopChronoPane() = default;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    Frame1* fMainFrame = nullptr;
    DockLCRPane* fLCRPane = nullptr;
    ARendererView* fTextView = nullptr;
    AAppTextObject* fText = nullptr;
};
