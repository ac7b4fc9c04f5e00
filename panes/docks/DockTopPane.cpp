/*
 * Enters the top band in the dock frame's directory through fDockTopPane once both enclosing
 * frames are found, and prepares its items by their ids. A missing frame or item fails checkAlloc
 * under this unit's name.
 */
#include "panes/docks/DockTopPane.h"

#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "panes/docks/DockLCRPane.h"

namespace {
const char kDockTopPaneUnit[] = "DockTopPane";
// The header slots, in template order.
constexpr int16_t kSlots[] = {1251, 1252, 1253, 1254, 1257, 1258, 1259};
} // namespace

VQ_IMPLEMENT_CLASS(DockTopPane, VQPane, "DockTopPane", 0)

void DockTopPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDockTopPaneUnit, __LINE__);
    fDockFrame = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                            kDockTopPaneUnit, __LINE__);
    fDockFrame->fDockTopPane = this;
}

void DockTopPane::attachItems()
{
    VQPane::attachItems();
    // An id that the template lacks, or gives to another item class, fails here, so kSlots and the
    // template must change together.
    for (int16_t id : kSlots)
        checkAlloc(objectCast<AStaticItem>(getItem(id)), kDockTopPaneUnit, __LINE__)->setTransparent(true);
    fCornerItem = checkAlloc(objectCast<AStaticItem>(getItem(kCornerPiece)), kDockTopPaneUnit, __LINE__);
    fCornerItemForDock = fCornerItem;
    fCornerItem->setVisible(false);
}
