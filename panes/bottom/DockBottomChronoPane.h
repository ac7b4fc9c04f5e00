// The bottom strip under the chronology (template "DOCKBOTTOMCHRONO", item 3209): the
// timeline's back and forward steps, the historical context shown or hidden, the way back
// from the chronology context to the document, and the dictionary.
#pragma once

#include "panes/bottom/bottomstrip.h"

class AIconButton;
class ChronoPane;

class DockBottomChronoPane : public ABottomStrip
{
    VQ_DECLARE_CLASS(DockBottomChronoPane)
public:
    enum : int16_t {
        kPaneId = 3209,
        kDisplayKind = 7,
        kLeaveContext = 2605,
        kShowContext = 2606,
        kBack = 3707,
        kForward = 3708,
        kHistoricalContext = 3709,
    };
    // The left pane's mode of the chronology search form.
    static constexpr int16_t kChronoSearchMode = 5;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    AIconButton* fLeaveContextButton = nullptr; // 2605

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomChronoPane"; }

private:
    ChronoPane* chronoPane() const;
    // The chronology pane when it is on screen.
    ChronoPane* activeChronoPane() const;
    bool canLeaveContext();
    void leaveContext();
};
