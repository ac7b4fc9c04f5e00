/*
 * Names the dock field for this strip; its behaviour is inherited.
 */
#include "panes/bottom/DockBottomHtmlPane.h"

#include "panes/docks/DockLCRPane.h"

VQ_IMPLEMENT_CLASS(DockBottomHtmlPane, ABottomStrip, "DockBottomHtmlPane", 0)

VQPane** DockBottomHtmlPane::stripSlot()
{
    return &fDockLCR->fDockBottomHtmlPane;
}
