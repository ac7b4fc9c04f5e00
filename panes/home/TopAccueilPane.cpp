/*
 * Attaches the strip through VQPane first, then finds the Frame1 among its ancestors and keeps it,
 * unowned, for use after attachment.
 */
#include "panes/home/TopAccueilPane.h"

#include "app/frame/frame1.h"
#include "base/errors/berror.h"

namespace {
const char kTopAccueilPaneUnit[] = "TopAccueilPane";
} // namespace

VQ_IMPLEMENT_CLASS(TopAccueilPane, VQPane, "TopAccueilPane", 0)

void TopAccueilPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kTopAccueilPaneUnit,
                            __LINE__);
}
