/*
 * Builds the A-to-Z dock page around a single list and lays it out again at each refresh.
 */
#include "panes/lexicon/DockLeftRechAZPane.h"

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "panes/lexicon/LR_RechAZ.h"

namespace {
const char kDockLeftRechAZPaneUnit[] = "DockLeftRechAZPane";
constexpr int32_t kLeadingMargin = 28;
constexpr int32_t kGap = 10;
} // namespace

VQ_IMPLEMENT_CLASS(DockLeftRechAZPane, DockLeftSSPane, "DockLeftRechAZPane", 0)

void DockLeftRechAZPane::attachItems()
{
    DockLeftSSPane::attachItems();
    fBox->fMargin = kLeadingMargin;
    fBox->fGap = kGap;
    // buildLayout() uses this pointer without a test, so the items must be attached before the
    // first refresh.
    fListPane = checkAlloc(objectCast<LR_RechAZ>(getItem(kListPane)), kDockLeftRechAZPaneUnit, __LINE__);
}

void DockLeftRechAZPane::installActions()
{
    DockLeftSSPane::installActions();
    addAction(kListView, this, kListView, nullptr);
}

bool DockLeftRechAZPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    // A missing state simply means inactive; both the screen and the left mode must match.
    return left && state->fScreenMode == kScreenModeRech && left->fMode == kRechModeAZ;
}

void DockLeftRechAZPane::buildLayout()
{
    if (!fBox)
        assertFailed(kDockLeftRechAZPaneUnit, __LINE__);
    // Emptied first, since every refresh comes through here and would otherwise add the list once
    // more.
    fBox->removeAll();
    // The list takes all the height under the title.
    fBox->addItem(fListPane->fLayoutItem, 1, 1, nullptr);
    fBox->arrange();
}

void DockLeftRechAZPane::refresh()
{
    // The children refresh before the box is arranged around them.
    VQPane::refresh();
    buildLayout();
    postChange(0);
}
