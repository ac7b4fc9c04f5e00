#include "panes/search/DockLeftSSPane.h"

#include "app/frame/frame1.h"
#include "base/berror.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"

namespace {
const char kUnit[] = "DockLeftSSPane";
}

VQ_IMPLEMENT_CLASS(DockLeftSSPane, ALayoutPane, "DockLeftSSPane", 0)

void DockLeftSSPane::attachToParent()
{
    ALayoutPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kUnit, __LINE__);
    fDockLCR =
        checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())), kUnit, __LINE__);
    fDockLeft =
        checkAlloc(objectCast<DockLeftPane>(findAncestor(DockLeftPane::staticClassInfo())), kUnit, __LINE__);
}
