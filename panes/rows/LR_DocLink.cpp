/*
 * Gives a link list row its own pair of state keys, makes sure on attaching that a main frame is
 * among its ancestors, and puts the header picture back after each base refresh.
 */
#include "panes/rows/LR_DocLink.h"

#include "app/frame/frame1.h"
#include "base/errors/berror.h"

namespace {

const char kLRDocLinkUnit[] = "LR_DocLink";

} // namespace

VQ_IMPLEMENT_CLASS(LR_DocLink, LRExtPane, "LR_DocLink", 0)
VQ_IMPLEMENT_CLASS(LR_DocLinkMedia, LR_DocLink, "LR_DocLinkMedia", 0)

LR_DocLink::LR_DocLink()
{
    fTopPositionKey = 2050;
    fSelectionKey = 2051;
}

void LR_DocLink::attachToParent()
{
    LRExtPane::attachToParent();
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRDocLinkUnit, __LINE__);
}

void LR_DocLink::refresh()
{
    LRExtPane::refresh();
    setTogglePicture(kHeaderPicture);
}
