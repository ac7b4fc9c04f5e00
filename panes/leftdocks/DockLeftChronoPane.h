// The chronology's left dock on the search screen: two tabs, by theme and by keyword, and
// two buttons that switch the document area between the timeline and the article.
#pragma once

#include <cstdint>

#include "panes/search/DockLeftSSPane.h"

class AIconButton;

// The tabbed docks' common part (the tab range, the current tab, the two document buttons
// against the dock's home document kind) lives here until the tabbed dock base is in; then
// this class derives from it and keeps only its own part.
class DockLeftChronoPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftChronoPane)
public:
    enum : int16_t {
        kTabCommand = 2600,
        kThemeTab = 2601,
        kKeywordTab = 2602,
        kBackButton = 2605,
        kTimelineButton = 2606
    };
    static constexpr int16_t kChronoDocType = 7;
    static constexpr int16_t kHelpStrings = 6007;

    DockLeftChronoPane();

    // Enters the dock in the dock frame's chronology slot.
    void attachToParent() override;
    void detachFromParent() override;
    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    // A left state that chose no tab opens on the theme tab.
    void setVisible(int16_t visible) override;

    int16_t fCurrentTab = 0;
    int16_t fHomeDocType = 0;
    AIconButton* fBackButton = nullptr;     // the template's
    AIconButton* fTimelineButton = nullptr; // the template's

private:
    ACommand* chooseTab(int16_t tab);
    ACommand* showDocumentKind(bool timeline);
};
