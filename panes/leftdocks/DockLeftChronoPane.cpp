#include "panes/leftdocks/DockLeftChronoPane.h"

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "framework/commands/fcommand.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/leftdocks/chrono_tab.h"

VQ_IMPLEMENT_CLASS(DockLeftChronoPane, DockLeftOngletPane, "DockLeftChronoPane", 0)

DockLeftChronoPane::DockLeftChronoPane()
{
    fDocType = kChronoDocType;
}

void DockLeftChronoPane::attachToParent()
{
    DockLeftOngletPane::attachToParent();
    fDockLCRPane->fDockLeftChronoPane = this;
}

void DockLeftChronoPane::detachFromParent()
{
    if (fDockLCRPane && fDockLCRPane->fDockLeftChronoPane == this)
        fDockLCRPane->fDockLeftChronoPane = nullptr;
    DockLeftOngletPane::detachFromParent();
}

void DockLeftChronoPane::attachItems()
{
    DockLeftOngletPane::attachItems();
    setItemHelp(kThemeTab, kHelpStrings, 53, 0);
    setItemHelp(kKeywordTab, kHelpStrings, 54, 0);
}

ACommand* DockLeftChronoPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kTabCommand:
        return chooseTab(value ? value->fIndex : 0);
    case kTimelineButton:
        return showDocumentKind(true);
    case kBackButton:
        return showDocumentKind(false);
    default:
        return DockLeftOngletPane::doMenuCommand(command, value);
    }
}

ACommand* DockLeftChronoPane::chooseTab(int16_t tab)
{
    if (tab == fTab)
        return gNoChangeCommand;
    fTab = tab;
    if (ALeftPaneState* left = getLeftState()) {
        left->setUserInfo(AChronoTabPane::kTabInfo, tab + 1);
        fFrame1->saveLeftState(left);
    }
    postChange(0);
    refresh();
    return gNoChangeCommand;
}

ACommand* DockLeftChronoPane::showDocumentKind(bool timeline)
{
    if (AppState* state = getAppState())
        state->fTemporaire = 1;
    if (TheApp* app = gTheAppObject) {
        if (timeline)
            app->showDocument(-1);
        else
            app->showDocumentFromPane(-1);
    }
    postChange(0);
    return gNoChangeCommand;
}

void DockLeftChronoPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    const int32_t tab = left->getUserInfo(AChronoTabPane::kTabInfo, 0);
    if (tab != 1 && tab != 2)
        left->setUserInfo(AChronoTabPane::kTabInfo, 1);
}

void DockLeftChronoPane::refresh()
{
    if (ALeftPaneState* left = getLeftState())
        fTab = static_cast<int16_t>(left->getUserInfo(AChronoTabPane::kTabInfo, 0) - 1);
    VQPane::refresh();
    postChange(0);
}

bool DockLeftChronoPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && state->fScreenMode == AChronoTabPane::kScreenModeSearch &&
           left->fMode == AChronoTabPane::kChronoSearchMode;
}
