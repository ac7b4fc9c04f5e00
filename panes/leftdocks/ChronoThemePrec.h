// The chronology's themes as an expandable tree above the events of the theme chosen: a
// click on a theme hands its link to the tab pane, which refills the events below.
#pragma once

#include <cstdint>

#include "panes/lists/sections/ListPane.h"

class AChronoThemeTreeLiner;
class ADocModel;
class ATextFeeder;
class DockLCRPane;
class DockLeftChronoTheme;

class ChronoThemePrec : public ListPane
{
    VQ_DECLARE_CLASS(ChronoThemePrec)
public:
    static constexpr int16_t kChronoDataSet = 9;
    static constexpr int16_t kThemeColumn = 4;
    static constexpr int32_t kPreferredLength = 250;

    ChronoThemePrec();

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void refresh() override;
    void saveState(APaneState* state) override;
    void rowClicked(ARenderer* list) override;

    // Once, at the first refresh: the tree of the chronology's theme text.
    void buildTree();

    Frame1* fFrame1 = nullptr;                   // not owned
    DockLCRPane* fDockLCR = nullptr;             // not owned
    DockLeftChronoTheme* fDock = nullptr;        // not owned
    ATextFeeder* fThemeFeeder = nullptr;         // held by the tree-liner
    ADocModel* fTreeModel = nullptr;             // the list's
    AChronoThemeTreeLiner* fTreeLiner = nullptr; // one reference
};
