/*
 * Keeps an image centred in a strip and makes the strip and its enclosing item transparent.
 * attachItems finds the image once; sizeChanged centres it while the strip is visible, and
 * setNativeVisible catches up on showing.
 */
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
    // The checks keep the numbers the error reports have always named them by.
    fPoint = checkAlloc(objectCast<AStaticImage>(getItem(kPoint)), kAccoladeResizeUnit, 63);
    auto* strip = checkAlloc(objectCast<AStaticItem>(getItem(kStrip)), kAccoladeResizeUnit, 64);
    strip->setTransparent(true);
    auto* holder = checkAlloc(objectCast<AStaticItem>(findAncestor(AStaticItem::staticClassInfo())),
                              kAccoladeResizeUnit, 65);
    holder->setTransparent(true);
}

bool AccoladeResize::sizeChanged(const APoint& size)
{
    const bool answer = VQPane::sizeChanged(size);
    // The base has already taken the new size; a hidden strip, or one whose point is not attached
    // yet, answers true whatever the base answered.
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
