// The classification's left dock on the search screen: a tab by theme and a tab by keyword,
// and two buttons that switch the document area between the classification's home page
// and the document.
#pragma once

#include <cstdint>

#include "panes/search/DockLeftOngletPane.h"

class DockLeftClassifPane : public DockLeftOngletPane
{
    VQ_DECLARE_CLASS(DockLeftClassifPane)
public:
    // The home page of the classification is shown as a Flash movie.
    static constexpr int16_t kHomeDocType = 3;
    static constexpr int16_t kHelpStrings = 6007;
    static constexpr int16_t kScreenModeSearch = 1;
    static constexpr int16_t kClassifSearchMode = 4;
    // The left state's user info 4 holds the tab + 1 (1 by theme, 2 by keyword).
    static constexpr int32_t kTabInfo = 4;

    DockLeftClassifPane();

    // Enters the dock in the dock frame's classification slot.
    void attachToParent() override;
    void detachFromParent() override;
    void attachItems() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    // A left state that chose no tab opens on the theme tab.
    void setVisible(int16_t visible) override;
    void saveState(APaneState* state) override;

private:
    ACommand* chooseTab(int16_t tab);
    ACommand* showDocumentKind(bool home);
};
