/*
 * Registers the strip in its dock field and posts a change after each refresh of the base.
 */
#include "panes/bottom/DockBottomFlashPane.h"

#include "panes/docks/DockLCRPane.h"

VQ_IMPLEMENT_CLASS(DockBottomFlashPane, ABottomStrip, "DockBottomFlashPane", 0)

VQPane** DockBottomFlashPane::stripSlot()
{
    return &fDockLCR->fDockBottomFlashPane;
}

void DockBottomFlashPane::refresh()
{
    ABottomStrip::refresh();
    postChange(0);
}
