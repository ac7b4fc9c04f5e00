#include "panes/base/VQPane.h"

#include <algorithm>

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/components/fresize.h"
#include "framework/files/fresourc.h"

namespace {
const char kVQPaneUnit[] = "VQPane";
} // namespace

VQ_IMPLEMENT_CLASS(VQPane, APane, "VQPane", 0)

// ---- child panes ------------------------------------------------------------------------

AChildPaneList::AChildPaneList(AComponent* component)
{
    if (component)
        collect(component);
}

void AChildPaneList::collect(AComponent* component)
{
    AComponentListIterator it(component->children());
    for (AComponent* child = it.first(); child; child = it.next()) {
        if (child->isKindOf(VQPane::staticClassInfo()))
            append(child);
        else
            collect(child);
    }
}

VQPane* AChildPaneList::Iterator::next()
{
    void* element = fWalk.next();
    if (!element)
        return nullptr;
    return checkAlloc(objectCast<VQPane>(static_cast<AComponent*>(element)), kVQPaneUnit, __LINE__);
}

// ---- attaching --------------------------------------------------------------------------

void VQPane::attachToParent()
{
    APane::attachToParent();
    fFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kVQPaneUnit, __LINE__);
}

Frame1* VQPane::getFrame() const
{
    if (!fFrame)
        assertFailed(kVQPaneUnit, __LINE__);
    return fFrame;
}

// ---- showing and refreshing -------------------------------------------------------------

void VQPane::refresh()
{
    APane::refresh();
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next()) {
        if (child->isActive()) {
            child->setVisible(1);
            child->refresh();
        } else {
            child->setVisible(0);
        }
    }
}

void VQPane::setVisible(int16_t visible)
{
    ADisplayComponent::setVisible(visible != 0);
    // Templates wrap a pane in a static item, shown and hidden with it. A static item above
    // the enclosing pane is that pane's own wrapper: a pane placed straight in its parent
    // pane must not hide its parent with it.
    for (AComponent* c = getParent(); c && !c->isKindOf(VQPane::staticClassInfo()); c = c->getParent()) {
        if (auto* wrapper = objectCast<AStaticItem>(c)) {
            wrapper->setVisible(visible != 0);
            return;
        }
    }
}

void VQPane::setChildrenVisible(int16_t visible)
{
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next())
        child->setVisible(visible);
}

void VQPane::updateChildrenVisibility()
{
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next())
        child->setVisible(child->isActive() ? 1 : 0);
}

void VQPane::reapplySelection()
{
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next()) {
        if (child->isActive())
            child->reapplySelection();
    }
}

void VQPane::saveChildStates(APaneState* state)
{
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next()) {
        if (!child->isActive())
            continue;
        child->saveState(state);
        child->saveChildStates(state);
    }
}

void VQPane::postChangeToChildren()
{
    postChange(0);
    AChildPaneList panes(this);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next())
        child->postChange(0);
}

void VQPane::setItemHelp(int16_t item, int16_t stringList, int16_t entry, int16_t kind)
{
    AClusterItem* target = checkAlloc(getItem(item), kVQPaneUnit, __LINE__);
    AString text;
    getResourceString(text, stringList, entry);
    target->setHelp(text.text(), kind);
}

// ---- the application state --------------------------------------------------------------

void VQPane::pushAppState(AppState* state)
{
    getFrame()->pushState(state, 1, 1);
}

void VQPane::updateFrameTargets()
{
    getFrame()->updateTargetMenus();
}

ACommand* VQPane::printView(int16_t kind, AComponent* view)
{
    return getFrame()->printComponent(kind, view);
}

AppState* VQPane::getAppState()
{
    return fFrame ? fFrame->getAppState() : nullptr;
}

ALeftPaneState* VQPane::getLeftState()
{
    AppState* state = getAppState();
    return state ? state->fLeftState : nullptr;
}

ADocState* VQPane::getDocState()
{
    AppState* state = getAppState();
    return state ? state->fDocState : nullptr;
}

ARightPaneState* VQPane::getRightState()
{
    AppState* state = getAppState();
    return state ? state->fRightState : nullptr;
}

// ---- centring ---------------------------------------------------------------------------

void VQPane::centreInParent()
{
    if (!getDisplayParent())
        assertFailed(kVQPaneUnit, 306);
    const APoint size = getSize();
    const int32_t w = size.h, h = size.v;
    // From the parent's centre, kept inside the parent.
    const uint16_t kind = 0x1440;
    const int16_t ref = 0x1000;
    setResizeFrame(AResizeRect(AResizeCoord(-(w / 2), kind, ref), AResizeCoord(-(h / 2), kind, ref),
                               AResizeCoord(w - w / 2, kind, ref), AResizeCoord(h - h / 2, kind, ref)),
                   true);
}

void VQPane::centreComponent(ADisplayComponent* component, int32_t width, int32_t height)
{
    ADisplayComponent* parent = component->getDisplayParent();
    if (!parent)
        assertFailed(kVQPaneUnit, __LINE__);
    if (width == 0 && height == 0) {
        const APoint size = component->getSize();
        width = size.h;
        height = size.v;
    }
    const APoint room = parent->getSize();
    width = std::min(width, room.h);
    height = std::min(height, room.v);
    const uint16_t kind = 0x1040;
    const int16_t ref = 0x1000;
    component->setResizeFrame(
        AResizeRect(AResizeCoord(-(width / 2), kind, ref), AResizeCoord(-(height / 2), kind, ref),
                    AResizeCoord(width / 2, kind, ref), AResizeCoord(height / 2, kind, ref)),
        true);
}
