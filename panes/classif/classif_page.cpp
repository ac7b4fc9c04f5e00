/*
 * Gives the theme page and the keyword page one shared behaviour, driven by the values each
 * constructor passes to setUp. A page holds the text that names the chosen list: the selector pane
 * sets it, and refreshList has the document list read it again.
 */
#include "panes/classif/classif_page.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "panes/classif/DockLeftClassifPane.h"
#include "panes/classif/LR_ClassifDVD.h"
#include "panes/lists/sections/ListPane.h"

VQ_IMPLEMENT_CLASS(DockLeftClassifTheme, AClassifPage, "DockLeftClassifTheme", 0)
VQ_IMPLEMENT_CLASS(DockLeftClassifMotsCle, AClassifPage, "DockLeftClassifMotsCle", 0)

DockLeftClassifTheme::DockLeftClassifTheme()
{
    setUp({"DockLeftClassifTheme", kSelector, kDocList, 1025, 1026, 1});
}

DockLeftClassifMotsCle::DockLeftClassifMotsCle()
{
    setUp({"DockLeftClassifMotsCle", kSelector, kDocList, 1020, 1021, 2});
}

void AClassifPage::setUp(const Setup& setup)
{
    fSetup = setup;
    // The keys go into inherited fields as well, so setUp has to run before any state is read;
    // both constructors call it.
    fVisibilityKey = setup.sizeKey;
    fStateTextKey = setup.textKey;
}

void AClassifPage::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), fSetup.unit, __LINE__);
}

void AClassifPage::attachItems()
{
    ALayoutPane::attachItems();
    fSelector = checkAlloc(objectCast<ListPane>(getItem(fSetup.selectorId)), fSetup.unit, __LINE__);
    fDocList = checkAlloc(objectCast<LR_ClassifDVD>(getItem(fSetup.listId)), fSetup.unit, __LINE__);
}

bool AClassifPage::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    // One test covers both pointers, since left is null whenever state is.
    if (!left)
        assertFailed(fSetup.unit, __LINE__);
    if (state->getScreenMode() != DockLeftClassifPane::kScreenModeSearch ||
        left->fMode != DockLeftClassifPane::kClassifSearchMode)
        assertFailed(fSetup.unit, __LINE__);
    // The tab numbers given to setUp have to match the values the dock stores, 1 by theme and 2 by
    // keyword.
    return left->getUserInfo(DockLeftClassifPane::kTabInfo, 0) == fSetup.tab;
}

void AClassifPage::refresh()
{
    if (ALeftPaneState* left = getLeftState()) {
        // The text is settled before VQPane::refresh, because the document list reads it when it
        // refreshes. A restored or cloned state takes its saved text, a new one starts empty, and
        // any other keeps the present text.
        if (left->fHisto || left->fClone)
            setStateText(left->getUserText(fStateTextKey).text());
        else if (left->fNew)
            setStateText("");
    }
    VQPane::refresh();
}

void AClassifPage::refreshList()
{
    if (!fDocList)
        return;
    // The reset comes first: it puts the top row at 0, and the refresh after it then shows the new
    // list from its start unless a saved place is restored.
    fDocList->resetState(0);
    fDocList->refresh();
}
