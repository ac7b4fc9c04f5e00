#include "panes/leftdocks/DockLeftAtlasPane.h"

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/dockitems.h"
#include "panes/leftdocks/AtlasPrec.h"

namespace {
const char kDockLeftAtlasPaneUnit[] = "DockLeftAtlasPane";
// The document kinds of the Flash pane, where maps are shown.
constexpr int16_t kMapKind = 2;
constexpr int16_t kFlashKind = 3;
} // namespace

VQ_IMPLEMENT_CLASS(DockLeftAtlasPane, DockLeftSSPane, "DockLeftAtlasPane", 0)

bool DockLeftAtlasPane::isAtlasState(const AppState* state)
{
    const ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && state->fScreenMode == kScreenModeSalle && state->fSalle == kAtlasRoom &&
           left->fSalleType == kAtlasRoomType;
}

int16_t DockLeftAtlasPane::stateTab(const AppState* state)
{
    const ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left ? static_cast<int16_t>(left->getUserInfo(kTabInfo, 0)) : 0;
}

void DockLeftAtlasPane::attachItems()
{
    DockLeftSSPane::attachItems();
    fAtlasPrec = dockItem<AtlasPrec>(this, kAtlasPrec, kDockLeftAtlasPaneUnit, 65);
}

void DockLeftAtlasPane::installActions()
{
    DockLeftSSPane::installActions();
    // The command's value is the tab's index within the range.
    addActionRange2(kTabCommand, this, kAllMapsTab, kShownMapTab, nullptr);
}

ACommand* DockLeftAtlasPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kTabCommand)
        return DockLeftSSPane::doMenuCommand(command, value);
    const int16_t tab = value ? value->fIndex : 0;
    if (tab == fTab)
        return gNoChangeCommand;
    fTab = tab;
    if (ALeftPaneState* left = getLeftState())
        left->setUserInfo(kTabInfo, tab + 1);
    postChange(0);
    refresh();
    return gNoChangeCommand;
}

int16_t DockLeftAtlasPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != kTabCommand)
        return DockLeftSSPane::commandStatus(command, value);
    AppState* state = getAppState();
    if (!state)
        return 2;
    const int16_t tab = value ? value->fIndex : 0;
    auto* button =
        dockItem<AIconButton>(this, static_cast<int16_t>(kAllMapsTab + tab), kDockLeftAtlasPaneUnit, 81);
    // The shown map's places make no sense on the world map or without a map.
    if (tab == 1 && (state->getDocNo() < 0 || state->getUserInfo(kWorldMap) == 1)) {
        button->setVisible(false);
        return 2;
    }
    button->setVisible(true);
    return tab == fTab ? 5 : 1;
}

void DockLeftAtlasPane::refresh()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    if (!left)
        return;
    // A state from the history or a copy keeps the map it recorded.
    const ADocState* doc = state->fDocState;
    if (!left->fHisto && !left->fClone && doc && (doc->fDocType == kMapKind || doc->fDocType == kFlashKind))
        left->setUserInfo(kShownMap, state->getDocNo());
    VQPane::refresh();
    postChange(0);
}

bool DockLeftAtlasPane::isActive()
{
    return isAtlasState(getAppState());
}

void DockLeftAtlasPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    // Out of the atlas the small map stops listening to pages.
    if (!visible && fAtlasPrec)
        fAtlasPrec->setVisible(0);
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    const int16_t tab = static_cast<int16_t>(left->getUserInfo(kTabInfo, 0));
    if (tab != 1 && tab != 2)
        left->setUserInfo(kTabInfo, 1);
}
