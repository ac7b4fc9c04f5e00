/*
 * Switches between the two classification tabs and between the home page and the document. The tab
 * lives in fTab, counted from 0, and in the left state under kTabInfo, counted from 1, so that 0
 * there can mean no choice. refresh copies the stored value into fTab, which makes the left state
 * decide whenever the two differ.
 */
#include "panes/classif/DockLeftClassifPane.h"

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "framework/commands/fcommand.h"
#include "panes/docks/DockLCRPane.h"

VQ_IMPLEMENT_CLASS(DockLeftClassifPane, DockLeftOngletPane, "DockLeftClassifPane", 0)

DockLeftClassifPane::DockLeftClassifPane()
{
    fDocType = kHomeDocType;
}

void DockLeftClassifPane::attachToParent()
{
    DockLeftOngletPane::attachToParent();
    // The base class's attach has to run first: fDockLCRPane is used here straight after it.
    fDockLCRPane->fDockLeftClassifPane = this;
}

void DockLeftClassifPane::detachFromParent()
{
    // The slot is emptied only if it still points to this dock, so that another dock entered there
    // since is not lost.
    if (fDockLCRPane && fDockLCRPane->fDockLeftClassifPane == this)
        fDockLCRPane->fDockLeftClassifPane = nullptr;
    DockLeftOngletPane::detachFromParent();
}

void DockLeftClassifPane::attachItems()
{
    DockLeftOngletPane::attachItems();
    setItemHelp(kFirstTab, kHelpStrings, 53, 0);
    setItemHelp(kSecondTab, kHelpStrings, 54, 0);
}

ACommand* DockLeftClassifPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kTabCommand:
        // A command that comes without an event value chooses the first tab.
        return chooseTab(value ? value->fIndex : 0);
    case kOtherDocButton:
        return showDocumentKind(true);
    case kOwnDocButton:
        return showDocumentKind(false);
    default:
        return DockLeftOngletPane::doMenuCommand(command, value);
    }
}

ACommand* DockLeftClassifPane::chooseTab(int16_t tab)
{
    if (tab == fTab)
        return gNoChangeCommand;
    fTab = tab;
    if (ALeftPaneState* left = getLeftState()) {
        // The choice is stored before refresh runs, since refresh reads fTab back from the left
        // state and would otherwise return to the former tab. Tab 1 is stored as 2.
        left->setUserInfo(kTabInfo, tab + 1);
        fFrame1->saveLeftState(left);
    }
    postChange(0);
    refresh();
    return gNoChangeCommand;
}

ACommand* DockLeftClassifPane::showDocumentKind(bool home)
{
    if (AppState* state = getAppState())
        state->fTemporaire = 1;
    if (TheApp* app = gTheAppObject) {
        if (home)
            app->showClassification(-1);
        else
            app->showClassificationDocument(-1);
    }
    postChange(0);
    return gNoChangeCommand;
}

bool DockLeftClassifPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    // The tab pages assert this same mode pair in their own isActive, so they should be asked only
    // while this dock is active.
    return left && state->getScreenMode() == kScreenModeSearch && left->fMode == kClassifSearchMode;
}

void DockLeftClassifPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    const int32_t tab = left->getUserInfo(kTabInfo, 0);
    // Anything but 1 or 2 becomes 1, the theme tab.
    if (tab != 1 && tab != 2)
        left->setUserInfo(kTabInfo, 1);
}

void DockLeftClassifPane::refresh()
{
    if (ALeftPaneState* left = getLeftState())
        fTab = static_cast<int16_t>(left->getUserInfo(kTabInfo, 0) - 1);
    VQPane::refresh();
    postChange(0);
}

void DockLeftClassifPane::saveState(APaneState* state)
{
    ALayoutPane::saveState(state);
    // The same shift as in chooseTab; an fTab of -1 is saved as 0, again no choice.
    if (state)
        state->setUserInfo(kTabInfo, fTab + 1);
}
