// What the top dock's header panes share: the enclosing frames they enter themselves in,
// and their one-line header views.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "document/hits/viewhits.h"
#include "framework/components/fcompo.h"
#include "panes/base/VQPane.h"

class AItemCluster;
class ARenderer;
class ARendererView;
class DockLCRPane;
class Frame1;

// An entry of the dock frame's pane directory.
using ADockEntry = VQPane* DockLCRPane::*;

struct ADockHeaderFrames
{
    Frame1* mainFrame = nullptr;
    DockLCRPane* dockFrame = nullptr;
};

// The enclosing main frame and dock frame, both required; the pane enters the dock frame's
// directory under that entry.
ADockHeaderFrames attachDockHeader(VQPane* pane, ADockEntry entry, const char* unit, int32_t line);
// The header view of that id, whose changes reach the cluster: transparent, with a text object of the
// header's sheet, laid out at once and without a text cursor.
ARendererView* attachHeaderView(AItemCluster* cluster, int16_t id, const char* unit, int32_t line);
// The markup becomes the view's text, shown.
void showHeaderText(ARendererView* view, const char* markup);
// A click on a link of the view: its change reaches the cluster as a hit.
bool isViewHit(AComponent* source, ARendererView* view, AChangeSet& codes);

// The one-line header shared by the atlas, Flash and HTML headers: the pane enters the
// dock frame under its own entry, is shown for its own display kind, and a click on its
// line does nothing.
class ADockTopHeaderPane : public VQPane
{
    VQ_DECLARE_CLASS(ADockTopHeaderPane)
public:
    enum : int16_t { kTitleView = 3012 };

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    // The dock frame's entry and the display kind of the pane.
    virtual ADockEntry dockEntry() const { return nullptr; }
    virtual int16_t docType() const { return -1; }
    virtual const char* unitName() const { return "ADockTopHeaderPane"; }

    Frame1* fMainFrame = nullptr;      // not owned
    DockLCRPane* fDockFrame = nullptr; // not owned
    ARendererView* fTitleView = nullptr;
};
