/*
 * Names the dock field that holds this strip; its behaviour is inherited.
 */
#include "panes/bottom/DockBottomHtmlNetPane.h"

#include "panes/docks/DockLCRPane.h"

VQ_IMPLEMENT_CLASS(DockBottomHtmlNetPane, ABottomStrip, "DockBottomHtmlNetPane", 0)

VQPane** DockBottomHtmlNetPane::stripSlot()
{
    return &fDockLCR->fDockBottomHtmlNetPane;
}
