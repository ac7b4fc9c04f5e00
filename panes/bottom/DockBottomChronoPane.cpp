/*
 * Steps the timeline, switches its historical context and leads from the chronology back to the
 * document. Scrolling and the context switch are passed to the ChronoPane found through the dock,
 * while leaving the chronology builds a new AppState for the same document and pushes it. The
 * leave button is hidden on attaching; commandStatus then shows or hides it from canLeaveContext,
 * the test that doMenuCommand repeats before it acts.
 */
#include "panes/bottom/DockBottomChronoPane.h"

#include <initializer_list>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "panes/chrono/ChronoPane.h"
#include "panes/docks/DockLCRPane.h"

namespace {

const char kDockBottomChronoPaneUnit[] = "DockBottomChronoPane";
// The back and forward buttons repeat every 20 ticks while held, from the first 20.
constexpr int32_t kRepeatInterval = 20;

} // namespace

VQ_IMPLEMENT_CLASS(DockBottomChronoPane, ABottomStrip, "DockBottomChronoPane", 0)

VQPane** DockBottomChronoPane::stripSlot()
{
    return &fDockLCR->fDockBottomChronoPane;
}

void DockBottomChronoPane::attachItems()
{
    ABottomStrip::attachItems();
    fLeaveContextButton =
        checkAlloc(objectCast<AIconButton>(getItem(kLeaveContext)), kDockBottomChronoPaneUnit, __LINE__);
    fLeaveContextButton->setVisible(false);
    for (int16_t id : std::initializer_list<int16_t>{kBack, kForward})
        checkAlloc(objectCast<AIconButton>(getItem(id)), kDockBottomChronoPaneUnit, __LINE__)
            ->setAutoRepeat(kRepeatInterval, 0);
    setTooltip(kHistoricalContext, 64);
}

void DockBottomChronoPane::installActions()
{
    ABottomStrip::installActions();
    for (int16_t id : std::initializer_list<int16_t>{kShowContext, kLeaveContext})
        addAction(id, this, id, nullptr);
    setTooltip(kLeaveContext, 58);
    for (int16_t id : std::initializer_list<int16_t>{kBack, kForward, kHistoricalContext})
        addAction(id, this, id, nullptr);
}

ChronoPane* DockBottomChronoPane::chronoPane() const
{
    // Null while the dock is not known or its field holds no ChronoPane, so callers test the
    // result.
    return fDockLCR ? objectCast<ChronoPane>(fDockLCR->fChronoPane) : nullptr;
}

ChronoPane* DockBottomChronoPane::activeChronoPane() const
{
    ChronoPane* pane = chronoPane();
    return pane && pane->isActive() ? pane : nullptr;
}

bool DockBottomChronoPane::canLeaveContext()
{
    AppState* state = getAppState();
    if (!state || state->getDocNo() < 0 || !state->fDocState || state->fDocState->fDocType != kDisplayKind)
        return false;
    // With no left pane state the way back is open; a left pane in mode 5 closes it, even when the
    // document itself is of kind 7.
    return !state->fLeftState || state->fLeftState->fMode != kChronoSearchMode;
}

void DockBottomChronoPane::leaveContext()
{
    AppState* current = getAppState();
    if (!current || !current->fDocState || !gTheAppObject)
        return;
    const int32_t doc = current->getDocNo();
    // The current kind is 7 once canLeaveContext has passed, so the kind of the new state is asked
    // of the application and not copied from the current one.
    const int16_t kind = gTheAppObject->docDisplayKind(doc, current->fDocState->fDocType);
    AppState* next = getFrame()->buildAppState(1, 0, 0, 1, -1, kind, current->fScreenMode);
    next->setDocNo(doc);
    // The date is carried over when the new state has a document state, so the place in time is
    // not lost with the old one.
    if (next->fDocState)
        next->fDocState->fDate = current->fDocState->fDate;
    // The mark goes on the state being left, not on the new one, and before the push.
    current->fTemporaire = 1;
    pushAppState(next);
}

int16_t DockBottomChronoPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLeaveContext: {
        const bool can = canLeaveContext();
        // The button is used untested, so attachItems must have run before a status is asked for.
        fLeaveContextButton->setVisible(can);
        return can ? 1 : 2;
    }
    case kBack:
    case kForward:
        return activeChronoPane() ? 1 : 2;
    case kHistoricalContext: {
        ChronoPane* pane = activeChronoPane();
        // The pane is handed the button itself and decides its status.
        return pane ? pane->contextButtonStatus(objectCast<ADisplayComponent>(getItem(kHistoricalContext)))
                    : 1;
    }
    default:
        return ABottomStrip::commandStatus(command, value);
    }
}

ACommand* DockBottomChronoPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLeaveContext:
        if (canLeaveContext())
            leaveContext();
        return gNoChangeCommand;
    case kBack:
    case kForward:
        if (ChronoPane* pane = chronoPane())
            pane->scrollTimeline(AScrollSpec{command == kBack ? AScroller::kLineBack : AScroller::kLineOn, 0},
                                 AScrollSpec{});
        return gNoChangeCommand;
    case kHistoricalContext:
        if (ChronoPane* pane = activeChronoPane()) {
            pane->toggleContext();
            // The button's status comes from the pane, so a change is posted once the pane has
            // switched.
            postChange(0);
        }
        return gNoChangeCommand;
    default:
        return ABottomStrip::doMenuCommand(command, value);
    }
}
