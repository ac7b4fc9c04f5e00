#include "panes/leftdocks/AccoladeResize.h"

#include "base/errors/berror.h"
#include "framework/components/fitems.h"

namespace {
const char kAccoladeResizeUnit[] = "AccoladeResize";
}

VQ_IMPLEMENT_CLASS(AccoladeResize, VQPane, "AccoladeResize", 0)

void AccoladeResize::attachItems()
{
    VQPane::attachItems();
    fPoint = checkAlloc(objectCast<AStaticImage>(getItem(kPoint)), kAccoladeResizeUnit, __LINE__);
    auto* strip = checkAlloc(objectCast<AStaticItem>(getItem(kStrip)), kAccoladeResizeUnit, __LINE__);
    strip->setTransparent(true);
    auto* holder = checkAlloc(objectCast<AStaticItem>(findAncestor(AStaticItem::staticClassInfo())),
                              kAccoladeResizeUnit, __LINE__);
    holder->setTransparent(true);
}

bool AccoladeResize::sizeChanged(const APoint& size)
{
    const bool answer = VQPane::sizeChanged(size);
    if (!isVisible() || !fPoint)
        return true;
    centreComponent(fPoint, 0, 0);
    return answer;
}

void AccoladeResize::setNativeVisible(bool show)
{
    VQPane::setNativeVisible(show);
    if (show && fPoint && fPoint->getDisplayParent())
        centreComponent(fPoint, 0, 0);
}
