#include "panes/bottom/DockBottomPane.h"

#include "base/errors/berror.h"
#include "framework/drawing/fdisplay.h"
#include "panes/docks/DockLCRPane.h"

namespace {
const char kDockBottomPaneUnit[] = "DockBottomPane";
// The slots of the strips, in template order.
constexpr int16_t kSlots[] = {1251, 1252, 1253, 1254, 1257, 1258, 1259};
} // namespace

VQ_IMPLEMENT_CLASS(DockBottomPane, VQPane, "DockBottomPane", 0)

void DockBottomPane::attachToParent()
{
    VQPane::attachToParent();
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kDockBottomPaneUnit, __LINE__);
    fDockLCR->fDockBottomPane = this;
}

void DockBottomPane::attachItems()
{
    VQPane::attachItems();
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kDockBottomPaneUnit, __LINE__);
    // A slot whose strip is not in the program holds no pane that would hide it: it stays
    // hidden, so that its ground never covers the strip on screen.
    for (int16_t id : kSlots) {
        auto* slot = objectCast<ADisplayComponent>(getItem(id));
        if (slot && AChildPaneList(slot).count() == 0)
            slot->setVisible(false);
    }
}
