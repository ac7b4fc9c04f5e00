// The chronology's left dock on the search screen: two tabs, by theme and by keyword, and
// two buttons that switch the document area between the timeline and the article.
#pragma once

#include <cstdint>

#include "panes/search/DockLeftOngletPane.h"

class DockLeftChronoPane : public DockLeftOngletPane
{
    VQ_DECLARE_CLASS(DockLeftChronoPane)
public:
    // The tabbed dock's items under the chronology's names.
    enum : int16_t {
        kThemeTab = kFirstTab,
        kKeywordTab = kSecondTab,
        kBackButton = kOwnDocButton,
        kTimelineButton = kOtherDocButton
    };
    static constexpr int16_t kChronoDocType = 7;
    static constexpr int16_t kHelpStrings = 6007;

    DockLeftChronoPane();

    // Enters the dock in the dock frame's chronology slot.
    void attachToParent() override;
    void detachFromParent() override;
    void attachItems() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    // A left state that chose no tab opens on the theme tab.
    void setVisible(int16_t visible) override;

private:
    ACommand* chooseTab(int16_t tab);
    ACommand* showDocumentKind(bool timeline);
};
