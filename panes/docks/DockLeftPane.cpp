/*
 * Switches the left dock between its width modes and keeps the chosen mode in fExpandMode and in
 * the left pane state's fExpand. The buttons, setVisible and refresh go through setExpandMode,
 * which shifts the edges of regions in the surrounding DockLCRPane, lays them out and lets
 * placeSizer position the sizer. A sizer move travels the other way: DockLCRPane::update calls
 * sizerMoved, which derives the mode from where the sizer stands. attachToParent has to run before
 * attachItems, which looks up items through fDockLCR.
 */
#include "panes/docks/DockLeftPane.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fsizbut.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockitems.h"

namespace {

constexpr int32_t kLeftDockSetting = 1002;
constexpr int16_t kLeftHelpStrings = 6007;
// Far beyond any window: the sizer stops at its limit, which is the widest dock.
constexpr int32_t kWidest = 10000;

template <class T> T* itemOf(AItemCluster* cluster, int16_t id, int32_t line)
{
    return dockItem<T>(cluster, id, kDockLeftPaneUnit, line);
}

// Moves one edge of a frame; here side 0 is the left edge and side 2 the right one.
void shiftEdge(AResizeRect& frame, int side, int32_t delta)
{
    frame[side].fValue += delta;
}

} // namespace

VQ_IMPLEMENT_CLASS(ADockLeftCmd, ACommand, "ADockLeftCmd", 0)
VQ_IMPLEMENT_CLASS(DockLeftPane, VQPane, "DockLeftPane", 0)

void ADockLeftCmd::doIt()
{
    // setExpandMode passes 0 when the dock unfolds; another value makes the command do nothing.
    if (fValue == 0 && fTargetPane)
        fTargetPane->updateChildrenVisibility();
}

// ---- attaching ----------------------------------------------------------------------------

void DockLeftPane::attachToParent()
{
    VQPane::attachToParent();
    Frame1* frame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDockLeftPaneUnit, __LINE__);
    frame->fLeftDock = this;
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kDockLeftPaneUnit, __LINE__);
    fDockLCR->fDockLeftPane = this;
}

void DockLeftPane::attachItems()
{
    VQPane::attachItems();
    fStrip = itemOf<AStaticItem>(this, kStrip, __LINE__);
    for (int i = 0; i < kContainerCount; ++i)
        fContainers[i] = itemOf<AStaticItem>(this, static_cast<int16_t>(kFirstContainer + i), __LINE__);
    fEnlargeButton = itemOf<AIconButton>(this, kEnlargeButton, __LINE__);
    fShrinkButton = itemOf<AIconButton>(this, kShrinkButton, __LINE__);
    for (int i = 1; i < kContainerCount; ++i)
        fContainers[i]->setTransparent(true);
    // A pane shows and hides the container that holds it; a container holding none would
    // stay shown over the others and take the clicks meant for the pane below.
    for (AStaticItem* container : fContainers)
        if (AChildPaneList(container).count() == 0)
            container->setVisible(false);
    // Both widths are measured before the first setExpandMode, which computes its restore width
    // from them.
    fDockWidth = dockItemWidth(itemOf<AStaticItem>(fDockLCR, DockLCRPane::kLeftRegion, __LINE__));
    fStripWidth = dockItemWidth(fStrip);
    // The value -1 means no mode has been set: setExpandMode(2) below then gets past its equality
    // test, but leaves the region frames as they stand.
    fExpandMode = -1;
    TheApp* app = gTheAppObject;
    fLeftDockMode = app && app->fSettings ? static_cast<int16_t>(app->fSettings->get(kLeftDockSetting)) : 0;
    setExpandMode(2);
    setItemHelp(kEnlargeButton, kLeftHelpStrings, 4, 1);
    setItemHelp(kShrinkButton, kLeftHelpStrings, 3, 1);
}

void DockLeftPane::installActions()
{
    VQPane::installActions();
    for (int16_t id : {kSizer, kEnlargeButton, kStrip, kShrinkButton})
        addAction(id, this, id, nullptr);
}

// Reads the sizer's home once and keeps it, -1 meaning not read yet. placeSizer moves to this
// value and sizerMoved compares with it, so mode 2 is recognised by exact equality.
int32_t DockLeftPane::sizerHome()
{
    if (fSizerHome < 0) {
        auto* sizer = itemOf<ASizerButton>(fDockLCR, kSizer, __LINE__);
        fSizerHome = sizer->getResizeFrame()[0].fValue;
    }
    return fSizerHome;
}

// ---- commands -----------------------------------------------------------------------------

int16_t DockLeftPane::commandStatus(int16_t command, AActionEvent* value)
{
    // Asking for a status also shows or hides the item concerned: the strip appears in mode 1
    // only, and the two buttons disappear while the state is locked.
    ALeftPaneState* left = getLeftState();
    const bool locked = left && left->getUserInfo(kKeyLocked, 0) == 1;
    switch (command) {
    case kSizer:
        return 1;
    case kStrip:
        fStrip->setVisible(fExpandMode == 1);
        return fExpandMode == 1 ? 2 : 1;
    case kShrinkButton:
        fShrinkButton->setVisible(!locked);
        return locked || fExpandMode == 1 ? 2 : 1;
    case kEnlargeButton:
        fEnlargeButton->setVisible(!locked);
        return locked || fExpandMode == 4 ? 2 : 1;
    default:
        return VQPane::commandStatus(command, value);
    }
}

ACommand* DockLeftPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kStrip)
        return gNoChangeCommand;
    if (command != kEnlargeButton && command != kShrinkButton)
        return VQPane::doMenuCommand(command, value);
    ALeftPaneState* left = getLeftState();
    // A stored position above 0 means the reader has dragged the sizer; sizerMoved writes 0 when
    // the sizer is at its home or at the widest place. Without such a position the buttons skip
    // mode 3, which would have nowhere to put the sizer.
    const bool dragged = left && left->getUserInfo(kKeySizerPosition, 0) > 0;
    int16_t mode = fExpandMode;
    if (command == kEnlargeButton) {
        // With a dragged position the steps are 1, 2, 3, 4; without one they are 1, 2, 4. Mode 4
        // stays as it is.
        if (mode == 1)
            mode = 2;
        else if (mode == 2)
            mode = dragged ? 3 : 4;
        else if (mode == 3)
            mode = 4;
    } else {
        // The same steps backwards: 4 goes to 3 if there is a dragged position, otherwise straight
        // to 2, and mode 1 stays.
        if (mode == 2)
            mode = 1;
        else if (mode == 3)
            mode = 2;
        else if (mode == 4)
            mode = dragged ? 3 : 2;
    }
    setExpandMode(mode);
    fDockLCR->layoutRegions();
    postChange(0);
    return gNoChangeCommand;
}

// ---- the pane interface -------------------------------------------------------------------

bool DockLeftPane::isActive()
{
    ALeftPaneState* left = getLeftState();
    return left && left->fExpand >= 1 && left->fExpand <= 4;
}

void DockLeftPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    ALeftPaneState* left = getLeftState();
    if (!visible || !left)
        return;
    // The state may have changed while the dock was hidden, so its mode is taken over on showing.
    setExpandMode(left->fExpand);
    const int16_t screenMode = getAppState()->fScreenMode;
    // setExpandMode posts nothing if the mode is already right, so these screen modes get their
    // change posted here in either case.
    if (screenMode == 1 || screenMode == 4 || screenMode == 6)
        postChange(0);
}

void DockLeftPane::refresh()
{
    ALeftPaneState* left = getLeftState();
    if (!left)
        assertFailed(kDockLeftPaneUnit, __LINE__);
    if (left->fClone)
        return;
    // The width is settled before the base class refreshes, and the state's flags are cleared
    // after it, so they keep their values while it runs.
    setExpandMode(left->fExpand);
    VQPane::refresh();
    left->fClone = 0;
    left->fHisto = 0;
    left->fNew = 0;
    saveChildStates(left);
    postChange(0);
}

// ---- the width mode -----------------------------------------------------------------------

void DockLeftPane::setExpandMode(int16_t mode)
{
    if (mode == fExpandMode)
        return;
    ALeftPaneState* left = getLeftState();
    const int16_t oldMode = fExpandMode;
    const bool wasSet = oldMode != -1;
    // The width lost at the last fold. With a dock of 200 and a strip of 20, folding shifts the
    // edges by -180 and unfolding by +180.
    const int32_t restoreWidth = fDockWidth - fStripWidth;
    auto* dock = itemOf<AStaticItem>(fDockLCR, DockLCRPane::kLeftRegion, __LINE__);
    auto* centre = itemOf<AStaticItem>(fDockLCR, DockLCRPane::kCentre, __LINE__);
    auto* bottom = itemOf<AStaticItem>(fDockLCR, DockLCRPane::kBottomRegion, __LINE__);
    auto* sizer = itemOf<ASizerButton>(fDockLCR, kSizer, __LINE__);
    AResizeRect dockFrame = dock->getResizeFrame();
    AResizeRect centreFrame = centre->getResizeFrame();
    AResizeRect bottomFrame = bottom->getResizeFrame();
    int32_t delta = 0;
    if (mode == 1) {
        // Measured again at each fold, because the sizer may have changed the width since;
        // unfolding returns to this width.
        fDockWidth = dockItemWidth(dock);
        delta = -(fDockWidth - fStripWidth);
        sizer->setVisible(false);
        if (left)
            setChildrenVisible(0);
    } else if (oldMode == 1) {
        delta = restoreWidth;
        sizer->setVisible(true);
        // The children are hidden at once on folding, but shown again through a command, which
        // runs updateChildrenVisibility.
        if (left)
            AComponent::doCommand(
                checkAlloc(initObject(new ADockLeftCmd(this, 0)), kDockLeftPaneUnit, __LINE__));
    }
    shiftEdge(dockFrame, 2, delta);
    shiftEdge(centreFrame, 0, delta);
    shiftEdge(bottomFrame, 0, delta);
    // Stored before the layout and the sizer move below, since placeSizer and sizerMoved both read
    // it.
    fExpandMode = mode;
    if (left)
        left->fExpand = mode;
    // On the very first call delta is 0, so there is nothing to apply or lay out.
    if (wasSet) {
        dock->setResizeFrame(dockFrame, true);
        centre->setResizeFrame(centreFrame, true);
        bottom->setResizeFrame(bottomFrame, true);
        fDockLCR->layoutRegions();
    }
    placeSizer();
    postChange(0);
}

void DockLeftPane::placeSizer()
{
    auto* sizer = itemOf<ASizerButton>(fDockLCR, kSizer, __LINE__);
    // Before the first layout the sizer stands where the template puts it.
    if (!sizer->hasFlag(ADisplayComponent::kFramePlaced))
        return;
    ALeftPaneState* left = getLeftState();
    const int32_t top = sizer->getFrame().top;
    // Mode 1 has no branch: the sizer is hidden then and stays where it was.
    if (fExpandMode == 2)
        sizer->moveButtonTo(APoint(sizerHome(), top));
    else if (fExpandMode == 4)
        sizer->moveButtonTo(APoint(kWidest, top));
    else if (fExpandMode == 3 && left)
        sizer->moveButtonTo(APoint(left->getUserInfo(kKeySizerPosition, 0), top));
}

void DockLeftPane::sizerMoved(int32_t position)
{
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    // The width test comes first: once the centre is down to 340 or less the mode is 4, even if
    // the sizer happens to stand at its home.
    const int32_t width = itemOf<AStaticItem>(fDockLCR, DockLCRPane::kCentre, __LINE__)->getVisibleSize().h;
    int16_t mode;
    if (width <= DockLCRPane::kMinCentreWidth) {
        left->setUserInfo(kKeySizerPosition, 0);
        mode = 4;
    } else if (position == sizerHome()) {
        left->setUserInfo(kKeySizerPosition, 0);
        mode = 2;
    } else {
        // Kept in the state, so that placeSizer can return to it and the buttons can offer mode 3.
        left->setUserInfo(kKeySizerPosition, position);
        mode = 3;
    }
    // A folded dock stays folded whatever the sizer reports; unfolding is left to setExpandMode.
    if (fExpandMode == 1)
        return;
    fExpandMode = mode;
    left->fExpand = mode;
    postChange(0);
}
