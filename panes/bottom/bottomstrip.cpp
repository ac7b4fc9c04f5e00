/*
 * Gives the strips their shared behaviour: on attaching, a strip finds the DockLCRPane around it
 * and stores itself in the field its stripSlot names, and the dictionary command is answered here.
 * A subclass must pass on the commands it does not handle, or its dictionary button stops working.
 */
#include "panes/bottom/bottomstrip.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "panes/docks/DockLCRPane.h"

void ABottomStrip::attachToParent()
{
    VQPane::attachToParent();
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())), unitName(),
                          __LINE__);
    // fDockLCR must be set by now, since the overrides of stripSlot take the address of one of its
    // fields.
    if (VQPane** slot = stripSlot())
        *slot = this;
}

void ABottomStrip::installActions()
{
    VQPane::installActions();
    addAction(kDictionary, this, kDictionary, nullptr);
}

int16_t ABottomStrip::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kDictionary ? 1 : VQPane::commandStatus(command, value);
}

ACommand* ABottomStrip::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kDictionary)
        return VQPane::doMenuCommand(command, value);
    getFrame()->showDictionary("");
    return gNoChangeCommand;
}

bool ABottomStrip::isActive()
{
    // Without a document state no strip is active.
    ADocState* state = getDocState();
    return state && state->fDocType == displayKind();
}

// Shown over the whole button, as the panes' other buttons' tooltips are.
void ABottomStrip::setTooltip(int16_t button, int16_t entry)
{
    setItemHelp(button, kTooltips, entry, 0);
}
