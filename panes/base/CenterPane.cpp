#include "panes/base/CenterPane.h"

#include "app/frame/frame1.h"
#include "framework/application/fappli.h"

VQ_IMPLEMENT_CLASS(CenterPane, VQPane, "CenterPane", 0)
VQ_IMPLEMENT_CLASS(GoAwayPane, CenterPane, "GoAwayPane", 0)
VQ_IMPLEMENT_CLASS(CredPane, CenterPane, "CredPane", 0)

void CenterPane::attachItems()
{
    VQPane::attachItems();
    centreInParent();
}

ACommand* GoAwayPane::doMouseDown(ALocatedPoint&)
{
    getFrame()->goBack(1);
    return gNoChangeCommand;
}

void CredPane::attachItems()
{
    CenterPane::attachItems();
    centreInParent();
}

ACommand* CredPane::doMouseDown(ALocatedPoint&)
{
    return gApp ? gApp->quitRequest() : gNoChangeCommand;
}
