/*
 * Finds the three enclosing panes once, at attach, so that derived panes can use the kept pointers
 * without searching their ancestors again. A derived class that overrides the attach step must
 * call this one before it reads them.
 */
#include "panes/search/DockLeftSSPane.h"

#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"

namespace {
const char kDockLeftSSPaneUnit[] = "DockLeftSSPane";
}

VQ_IMPLEMENT_CLASS(DockLeftSSPane, ALayoutPane, "DockLeftSSPane", 0)

void DockLeftSSPane::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDockLeftSSPaneUnit,
                         __LINE__);
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kDockLeftSSPaneUnit, __LINE__);
    fDockLeftPane = checkAlloc(objectCast<DockLeftPane>(findAncestor(DockLeftPane::staticClassInfo())),
                               kDockLeftSSPaneUnit, __LINE__);
}
