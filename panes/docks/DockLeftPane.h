// The left dock: the column at the left of the dock frame that holds the left panes, with
// its width mode (1 folded to a strip, 2 normal, 3 the width the reader dragged, 4 the
// widest) kept in the left pane state of each application state.
#pragma once

#include <cstdint>

#include "framework/commands/fcommand.h"
#include "panes/base/VQPane.h"

// The unit its sources' errors name.
inline constexpr char kDockLeftPaneUnit[] = "DockLeftPane";

class AIconButton;
class AStaticItem;
class DockLCRPane;

// Brings the dock's children's visibility up to date once the event that unfolded the
// dock is over.
class ADockLeftCmd : public ACommand
{
    VQ_DECLARE_CLASS(ADockLeftCmd)
public:
    ADockLeftCmd() = default;
    ADockLeftCmd(VQPane* target, int16_t value) : ACommand(target, 0, 1), fValue(value), fTargetPane(target)
    {
    }
    void doIt() override;

    int16_t fValue = 0;
    VQPane* fTargetPane = nullptr; // not owned
};

class DockLeftPane : public VQPane
{
    VQ_DECLARE_CLASS(DockLeftPane)
public:
    enum : int16_t {
        kStrip = 1220,
        kFirstContainer = 1211,
        kShrinkButton = 1230,
        kEnlargeButton = 1233,
        kSizer = 1013
    };
    // User information of the left pane state: the width is locked, and the sizer
    // position the reader chose for mode 3.
    static constexpr int32_t kKeyLocked = 8;
    static constexpr int32_t kKeySizerPosition = 9;

    void attachToParent() override;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;

    // The frame's left dock mode lives here.
    int16_t getDockMode() override { return fLeftDockMode; }
    void setDockMode(int16_t mode) override { fLeftDockMode = mode; }

    void setExpandMode(int16_t mode);
    // The reader dragged the sizer to that left edge.
    void sizerMoved(int32_t position);
    // The sizer where the width mode wants it, as far as the frame leaves room: a frame made
    // smaller or larger changes neither the mode nor the position the reader chose.
    void placeSizer();

    DockLCRPane* fDockLCR = nullptr; // not owned
    int16_t fExpandMode = -1;
    int16_t fLeftDockMode = 0;
    AStaticItem* fStrip = nullptr;
    // The containers of the search forms, 1211 on.
    static constexpr int kContainerCount = 7;
    AStaticItem* fContainers[kContainerCount] = {};
    AIconButton* fEnlargeButton = nullptr;
    AIconButton* fShrinkButton = nullptr;
    int32_t fDockWidth = 0;
    int32_t fStripWidth = 0;

private:
    // The left coordinate of the sizer's frame in the template.
    int32_t sizerHome();
    int32_t fSizerHome = -1;
};
