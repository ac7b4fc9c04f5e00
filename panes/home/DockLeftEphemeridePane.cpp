/*
 * Fills the left dock with the list of documents for the current event. refresh() restores the
 * saved visibility, rebuilds the box and then sets fStateText, either from the event's field list
 * or from the text kept in the left state, before the base refreshes.
 */
#include "panes/home/DockLeftEphemeridePane.h"

#include "app/data/records/appdataVQ_fields.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "panes/home/EphemeridePane.h"
#include "panes/home/LREphemeride.h"

namespace {
const char kDockLeftEphemeridePaneUnit[] = "DockLeftEphemeridePane";
constexpr int32_t kLeadingMargin = 28;
constexpr int32_t kGap = 10;
} // namespace

VQ_IMPLEMENT_CLASS(DockLeftEphemeridePane, DockLeftSSPane, "DockLeftEphemeridePane", 0)

DockLeftEphemeridePane::DockLeftEphemeridePane()
{
    fVisibilityKey = kVisibilityKey;
    fStateTextKey = kStateTextKey;
}

void DockLeftEphemeridePane::attachItems()
{
    DockLeftSSPane::attachItems();
    fBox->fMargin = kLeadingMargin;
    fBox->fGap = kGap;
    fEphemerideList =
        checkAlloc(objectCast<LREphemeride>(getItem(kListPane)), kDockLeftEphemeridePaneUnit, __LINE__);
}

bool DockLeftEphemeridePane::isActive()
{
    AppState* state = getAppState();
    return state && state->getLeftState() && state->fScreenMode == kScreenModeEphemeride;
}

void DockLeftEphemeridePane::buildLayout()
{
    if (!fBox)
        assertFailed(kDockLeftEphemeridePaneUnit, __LINE__);
    // Emptied first because every completed refresh() comes through here; otherwise the list would
    // be added again each time.
    fBox->removeAll();
    fBox->addItem(fEphemerideList->fLayoutItem, 1, 1, nullptr);
    applySavedVisibility();
    fBox->arrange();
}

void DockLeftEphemeridePane::refresh()
{
    AppState* state = getAppState();
    ALeftPaneState* left = getLeftState();
    if (!state || !left)
        return;
    // Must be read before buildLayout, which applies the saved visibility.
    fSavedVisibility = static_cast<uint32_t>(left->getUserInfo(kVisibilityKey, 0));
    buildLayout();
    // Only a state with neither member set follows the frame's current event; otherwise the text
    // stored with the state is used, even if the event has changed since.
    if (!left->fHisto && !left->fClone) {
        // Without a frame the event is -1, which reads as an empty text.
        const int16_t event = fFrame1 ? fFrame1->fEphemerideEvent : int16_t{-1};
        const AFieldList list(EphemeridePane::kDataSet, 0,
                              state->getUserInfo(EphemeridePane::kEphemerideDayInfo), event);
        // A day or an event the list did not load reads as an empty text.
        fStateText = list.getText(event);
    } else {
        fStateText = left->getUserText(kStateTextKey);
    }
    VQPane::refresh();
}
