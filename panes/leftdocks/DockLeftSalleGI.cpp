#include "panes/leftdocks/DockLeftSalleGI.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/commands/fcommand.h"
#include "panes/leftdocks/LR_SalleDVD.h"
#include "panes/leftdocks/SalleGIPrec.h"

namespace {
const char kDockLeftSalleGIUnit[] = "DockLeftSalleGI";
constexpr int16_t kInnerViewInfo = 10;
} // namespace

VQ_IMPLEMENT_CLASS(DockLeftSalleGI, ALayoutPane, "DockLeftSalleGI", 0)

DockLeftSalleGI::DockLeftSalleGI()
{
    fVisibilityKey = kLayoutSizeKey;
    fStateTextKey = kChoiceKey;
}

void DockLeftSalleGI::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDockLeftSalleGIUnit,
                         __LINE__);
}

void DockLeftSalleGI::attachItems()
{
    ALayoutPane::attachItems();
    fBox->fMargin = 0;
    fBox->fGap = 10;
    fSelector = checkAlloc(objectCast<SalleGIPrec>(getItem(kTree)), kDockLeftSalleGIUnit, __LINE__);
    fDocList = checkAlloc(objectCast<LR_SalleDVD>(getItem(kDocList)), kDockLeftSalleGIUnit, __LINE__);
}

void DockLeftSalleGI::installActions()
{
    ALayoutPane::installActions();
    addAction(kLevelView, this, kLevelView, nullptr);
}

int16_t DockLeftSalleGI::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kLevelView)
        return 1;
    return ALayoutPane::commandStatus(command, value);
}

ACommand* DockLeftSalleGI::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kLevelView)
        return gNoChangeCommand;
    return ALayoutPane::doMenuCommand(command, value);
}

bool DockLeftSalleGI::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && state->getScreenMode() == kRoomScreen && left->getUserInfo(kInnerViewInfo, 0) == 1;
}

void DockLeftSalleGI::buildLayout()
{
    if (!fBox)
        assertFailed(kDockLeftSalleGIUnit, __LINE__);
    fBox->removeAll();
    if (fSelector && fSelector->fLayoutItem)
        fBox->addItem(fSelector->fLayoutItem, 0, 1, nullptr);
    if (fDocList && fDocList->fLayoutItem)
        fBox->addItem(fDocList->fLayoutItem, 1, 1, nullptr);
    applySavedVisibility();
    fBox->arrange();
}

void DockLeftSalleGI::refresh()
{
    ALeftPaneState* left = getLeftState();
    if (left)
        fSavedVisibility = static_cast<uint32_t>(left->getUserInfo(kLayoutSizeKey, 0));
    buildLayout();
    if (left && (left->fHisto || left->fClone))
        setStateText(left->getUserText(kChoiceKey).text());
    VQPane::refresh();
    postChange(0);
}

void DockLeftSalleGI::showRoomList()
{
    if (!fDocList)
        return;
    if (ALayoutItem* item = fDocList->fLayoutItem; item && item->fBox && !item->fVisible)
        item->toggleInBox();
    fDocList->resetState(0);
    fDocList->refresh();
}
