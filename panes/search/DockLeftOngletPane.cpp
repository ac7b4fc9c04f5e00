/*
 * Connects the two tabs and the pair of document buttons of a left pane, and works out their
 * status from fTab, fDocType and the current document state. attachItems must have found the
 * buttons before commandStatus is asked about them, because that method also shows and hides them.
 */
#include "panes/search/DockLeftOngletPane.h"
#include "panes/docks/DockLeftPane.h"

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/dockitems.h"

namespace {
}

VQ_IMPLEMENT_CLASS(DockLeftOngletPane, DockLeftSSPane, "DockLeftOngletPane", 0)

void DockLeftOngletPane::attachItems()
{
    DockLeftSSPane::attachItems();
    fOtherDocButton = dockItem<AIconButton>(this, kOtherDocButton, kDockLeftPaneUnit, __LINE__);
    fOwnDocButton = dockItem<AIconButton>(this, kOwnDocButton, kDockLeftPaneUnit, __LINE__);
}

void DockLeftOngletPane::installActions()
{
    DockLeftSSPane::installActions();
    // The command's value is the tab's index within the range.
    addActionRange2(kTabCommand, this, kFirstTab, kSecondTab, nullptr);
    // Each button's id is also its command number, which commandStatus tests.
    addAction(kOtherDocButton, this, kOtherDocButton, nullptr);
    addAction(kOwnDocButton, this, kOwnDocButton, nullptr);
}

int16_t DockLeftOngletPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kTabCommand:
        // The answer is 5 for the current tab and 1 for the other; without a value no tab can be
        // told, and it is 1.
        return value && value->fIndex == fTab ? 5 : 1;
    case kOtherDocButton:
    case kOwnDocButton: {
        const AppState* state = getAppState();
        // For a pane of type 1 and a document of type 1, the own button gets true == true and
        // stands, and the other gets true == false. With a document of type 3 the two results
        // change places.
        const ADocState* doc = state ? state->fDocState : nullptr;
        // Exactly one of the two stands while a document state exists, neither without.
        const bool shown = doc && ((doc->fDocType == fDocType) == (command == kOwnDocButton));
        AIconButton* button = command == kOwnDocButton ? fOwnDocButton : fOtherDocButton;
        button->setVisible(shown);
        return shown ? 1 : 2;
    }
    default:
        return DockLeftSSPane::commandStatus(command, value);
    }
}
