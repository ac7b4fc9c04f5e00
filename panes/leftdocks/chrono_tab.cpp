/*
 * Links a list of choices to the events below it through the pane's state text. setUp() has to run
 * before attaching, because the template ids, the state key and the tab number come from it.
 */
#include "panes/leftdocks/chrono_tab.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "panes/leftdocks/LR_Chrono_Evemnt.h"
#include "panes/lists/sections/ListPane.h"

VQ_IMPLEMENT_CLASS(AChronoTabPane, ALayoutPane, "AChronoTabPane", 0)

void AChronoTabPane::setUp(const Setup& setup)
{
    fSetup = setup;
    fStateTextKey = setup.textKey;
}

void AChronoTabPane::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), fSetup.unit, 55);
}

void AChronoTabPane::attachItems()
{
    ALayoutPane::attachItems();
    fListPane = checkAlloc(objectCast<ListPane>(getItem(fSetup.listId)), fSetup.unit, __LINE__);
    fEvents = checkAlloc(objectCast<LR_Chrono_Evemnt>(getItem(fSetup.eventsId)), fSetup.unit, __LINE__);
}

bool AChronoTabPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    if (!left)
        assertFailed(fSetup.unit, fSetup.noStateLine);
    // Being asked outside the chronology search is an error, not a plain "no"; only the tab
    // decides the answer.
    if (state->fScreenMode != kScreenModeSearch || left->fMode != kChronoSearchMode)
        assertFailed(fSetup.unit, fSetup.modeLine);
    return left->getUserInfo(kTabInfo, 0) == fSetup.tab;
}

void AChronoTabPane::refresh()
{
    ALeftPaneState* left = getLeftState();
    if (!left)
        assertFailed(fSetup.unit, __LINE__);
    // The text is put back before the children refresh, because the events read their entry from
    // it.
    if (left->fHisto || left->fClone)
        setStateText(left->getUserText(fStateTextKey).text());
    VQPane::refresh();
}

void AChronoTabPane::refreshEvents()
{
    if (!fEvents)
        return;
    // The reset comes first, or the new entry would open at the former one's place.
    fEvents->resetState(0);
    fEvents->refresh();
}
