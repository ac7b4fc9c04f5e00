#include "app/frame/frame1_history.h"
#include "app/frame/frame1.h"

#include "app/frame/appservices.h"
#include "app/frame/statepane.h"
#include "base/errors/berror.h"

#include <exception>

namespace {

// Runs its action when the scope is left by an exception.
template <class F> class OnUnwind
{
public:
    explicit OnUnwind(F action) : fAction(action) {}
    OnUnwind(const OnUnwind&) = delete;
    OnUnwind& operator=(const OnUnwind&) = delete;
    ~OnUnwind()
    {
        if (std::uncaught_exceptions() > fPending)
            fAction();
    }

private:
    F fAction;
    int fPending = std::uncaught_exceptions();
};

AppState* oldestOf(AppState* head)
{
    AppState* s = head;
    while (s && s->fPrevState)
        s = s->fPrevState;
    return s;
}

// Deletes the oldest state of a chain, whose newer neighbour forgets it first.
void deleteOldest(AppState* head)
{
    AppState* oldest = oldestOf(head);
    if (!oldest || oldest == head)
        return;
    if (oldest->fNextState)
        oldest->fNextState->setPrevState(nullptr);
    oldest->fNextState = nullptr;
    delete oldest;
}

} // namespace

AFrameHistory::~AFrameHistory()
{
    deleteHistories();
}

void AFrameHistory::deleteHistories()
{
    dropQueued(fPendingState, nullptr);
    fPendingState = nullptr;
    AppState* full = fFullHistoryHead;
    fFullHistoryHead = nullptr;
    fFullHistoryCount = 0;
    delete full;
    AppState* head = fHistoryHead;
    fHistoryHead = nullptr;
    fCurrentState = nullptr;
    fHistoryCount = 0;
    delete head;
}

// ---- building a state -----------------------------------------------------------------

void AFrameHistory::storeDocPanes(APaneState* state)
{
    for (AStatePane* pane : fDocPanes)
        if (pane && pane->isActive())
            pane->saveState(state);
}

AppState* AFrameHistory::buildAppState(int16_t keepLeft, int16_t keepDoc, int16_t keepRight,
                                       int16_t keepSearch, int16_t leftMode, int16_t docType,
                                       int16_t screenMode)
{
    AppState* current = fCurrentState;
    ADocState* doc = current ? current->fDocState : nullptr;
    ALeftPaneState* left = current ? current->fLeftState : nullptr;
    ARightPaneState* right = current ? current->fRightState : nullptr;
    const int16_t paneId = appServices().paneIdForDocType(docType);

    ALeftPaneState* newLeft = nullptr;
    if (keepLeft) {
        if (left) {
            newLeft = static_cast<ALeftPaneState*>(left->clone());
            if (fPushInProgress)
                newLeft->setUserInfo(kUserInfoToSave, 1);
            else
                saveLeftState(newLeft);
        }
    } else {
        newLeft = new ALeftPaneState;
        if (left)
            left->copyExpandAndModeTo(newLeft);
        newLeft->fNew = 1;
        newLeft->setExpand(2);
    }

    if (doc)
        storeDocPanes(doc);

    ADocState* newDoc = nullptr;
    if (keepDoc) {
        if (doc) {
            newDoc = static_cast<ADocState*>(doc->clone());
            if (fPushInProgress)
                newDoc->setUserInfo(kUserInfoToSave, 1);
            else
                saveDocState(newDoc);
        }
    } else {
        newDoc = new ADocState(paneId);
        newDoc->fDocType = docType;
        if (doc)
            doc->copyUserInfo7(newDoc);
        newDoc->fNew = 1;
    }

    ARightPaneState* newRight = nullptr;
    if (docType != 8 && docType != 9) {
        if (keepRight && right) {
            newRight = static_cast<ARightPaneState*>(right->clone());
            if (fPushInProgress)
                newRight->setUserInfo(kUserInfoToSave, 1);
            else
                saveRightState(newRight);
        } else {
            newRight = new ARightPaneState(1205, -1);
            if (right)
                right->copyTo(newRight);
            newRight->fNew = 1;
        }
    }

    AVQLoSearchState* search = keepSearch && current ? current->fSearchState : nullptr;
    if (!keepLeft && leftMode >= 0)
        newLeft->fMode = leftMode;
    if (screenMode < 0)
        screenMode = current ? current->fScreenMode : static_cast<int16_t>(kScreenModeRech);

    AppState* state = new AppState(screenMode, 2, newDoc, newLeft, newRight, search, -1);
    if (current) {
        state->fSalle = current->fSalle;
        if (keepDoc)
            state->fDocNo = current->fDocNo;
    }
    return state;
}

// ---- storing the panes' contents ------------------------------------------------------

void AFrameHistory::saveLeftState(APaneState* state)
{
    if (!state)
        return;
    if (fLeftDock)
        fLeftDock->saveChildStates(state);
    state->setUserInfo(kUserInfoToSave, 0);
}

void AFrameHistory::saveRightState(APaneState* state)
{
    if (!state)
        return;
    if (fRightDock)
        fRightDock->saveChildStates(state);
    state->setUserInfo(kUserInfoToSave, 0);
}

void AFrameHistory::saveDocState(APaneState* state)
{
    if (!state)
        return;
    storeDocPanes(state);
    state->setUserInfo(kUserInfoToSave, 0);
}

void AFrameHistory::savePaneStates()
{
    struct Side
    {
        AStatePane* pane;
        APaneState* state;
    };
    const Side sides[] = {{fLeftDock, getLeftState()}, {fRightDock, getRightState()}};
    for (const Side& side : sides) {
        if (!side.pane || !side.pane->isShown() || !side.pane->isActive())
            continue;
        if (side.state)
            side.pane->saveState(side.state);
        side.pane->redisplay();
    }
}

void AFrameHistory::saveMarked(AppState* state)
{
    if (state->fLeftState && state->fLeftState->getUserInfo(kUserInfoToSave, 0) != 0)
        saveLeftState(state->fLeftState);
    if (state->fDocState && state->fDocState->getUserInfo(kUserInfoToSave, 0) != 0)
        saveDocState(state->fDocState);
    if (state->fRightState && state->fRightState->getUserInfo(kUserInfoToSave, 0) != 0)
        saveRightState(state->fRightState);
}

// ---- pushing --------------------------------------------------------------------------

void AFrameHistory::dropQueued(AppState* state, AppState* pushed)
{
    while (state && state != pushed) {
        AppState* next = state->fNextState;
        // A queued state belongs to no chain: only the state itself goes.
        state->fPrevState = nullptr;
        state->fNextState = nullptr;
        delete state;
        state = next;
    }
}

void AFrameHistory::afterStep()
{
    AAppServices& app = appServices();
    app.bringToFront();
    app.saveReaderFiles();
}

void AFrameHistory::trimHistory()
{
    if (fHistoryCount >= fHistoryLimit) {
        deleteOldest(fHistoryHead);
        --fHistoryCount;
    }
}

void AFrameHistory::pushState(AppState* state, int16_t show, int16_t full)
{
    stopMedia();
    if (fHistoryHead && fHistoryHead->fNextState)
        fHistoryHead->setNextState(nullptr);

    if (fPushInProgress) {
        if (!fPendingState) {
            fPendingState = state;
        } else if (fPendingState->fNextState != state) {
            // The latest queued state replaces the one queued before it, which is never
            // pushed: it goes now.
            AppState* replaced = fPendingState->fNextState;
            fPendingState->setNextState(state);
            if (replaced && replaced != fPendingState)
                dropQueued(replaced, state);
        }
        return;
    }

    if (!state)
        assertFailed(kFrame1Unit, 1109);
    // Whatever a step throws (a pane that fails to show its state), the history stays
    // usable: the push is over, the queued states go, and a state not yet linked too.
    bool linked = false;
    OnUnwind unwind([&] {
        fPushInProgress = 0;
        AppState* queued = fPendingState;
        fPendingState = nullptr;
        dropQueued(queued, state);
        if (!linked && state != fHistoryHead && !state->fPrevState && !state->fNextState)
            delete state;
    });
    saveMarked(state);
    fPushInProgress = 1;

    // A temporary state that is the history's only one (a first screen whose document could
    // not be shown) has no state to fall back on: the new state replaces it.
    const bool loneTemporary = fCurrentState && fCurrentState->fTemporaire && !fCurrentState->fPrevState &&
                               fCurrentState == fHistoryHead && state != fHistoryHead;
    if (!fCurrentState || fCurrentState->fPane == 0 || loneTemporary) {
        if (state != fHistoryHead) {
            AppState* old = fHistoryHead;
            if (loneTemporary)
                removeFullState(old->fFullState);
            fHistoryHead = nullptr;
            fCurrentState = nullptr;
            delete old;
            fHistoryHead = state;
            fCurrentState = state;
            fHistoryCount = 1;
            linked = true;
            showCurrentState();
        }
        if (full)
            appendFullHistory(state->cloneFull(), state);
        state->clearPaneStates();
        AppState* queued = fPendingState;
        fPendingState = nullptr;
        dropQueued(queued, state);
        fPushInProgress = 0;
        afterStep();
        return;
    }

    if (fCurrentState->fTemporaire) {
        AppState* temporary = fCurrentState;
        AppState* previous = temporary->fPrevState;
        AppState* next = temporary->fNextState;
        if (!previous && temporary == fHistoryHead)
            assertFailed(kFrame1Unit, 1149);
        // A temporary state that the limit made the oldest (the reader went back to it)
        // has nothing behind it: its newer neighbour becomes the oldest.
        fCurrentState = previous ? previous : fHistoryHead;
        if (temporary == fHistoryHead) {
            fHistoryHead = previous;
            previous->setNextState(nullptr);
        } else {
            if (previous)
                previous->setNextState(next);
            next->fPrevState = previous;
        }
        temporary->fPrevState = nullptr;
        temporary->fNextState = nullptr;
        removeFullState(temporary->fFullState);
        delete temporary;
        --fHistoryCount;
    }

    state->setPrevState(fHistoryHead);
    state->setNextState(nullptr);
    fHistoryHead->setNextState(state);
    linked = true;
    ++fHistoryCount;
    appServices().traceState(state, "PUSH:");
    fCurrentState = state;
    fHistoryHead = state;

    if (show) {
        showCurrentState();
        state->clearPaneStates();
    }
    trimHistory();
    if (full)
        appendFullHistory(state->cloneFull(), state);
    fPushInProgress = 0;

    AppState* queued = fPendingState;
    if (queued && queued != state) {
        fPendingState = queued->fNextState;
        queued->setNextState(nullptr);
        pushState(queued, 1, 1);
    }
    fPendingState = nullptr;
    afterStep();
}

void AFrameHistory::showCurrentState() {}

// ---- moving through the history -------------------------------------------------------

int16_t AFrameHistory::canGoBack() const
{
    return fCurrentState && fCurrentState->fPrevState ? 1 : 0;
}

int16_t AFrameHistory::canGoForward() const
{
    return fCurrentState && fCurrentState->fNextState ? 1 : 0;
}

int16_t AFrameHistory::hasHistory() const
{
    return fCurrentState && fHistoryHead ? 1 : 0;
}

void AFrameHistory::goBack(int16_t show)
{
    if (!canGoBack())
        return;
    if (fCurrentState->fDocState)
        storeDocPanes(fCurrentState->fDocState);
    fCurrentState = fCurrentState->fPrevState;
    fCurrentState->setHisto(1);
    if (show)
        showCurrentState();
    fCurrentState->clearPaneStates();
    // The reader is at the frame already: a step back only saves his files.
    appServices().saveReaderFiles();
    appendFullHistory(fCurrentState->cloneFull(), fCurrentState);
}

void AFrameHistory::goForward()
{
    if (!canGoForward())
        return;
    fCurrentState = fCurrentState->fNextState;
    fCurrentState->setHisto(1);
    showCurrentState();
    fCurrentState->clearPaneStates();
    appendFullHistory(fCurrentState->cloneFull(), fCurrentState);
}

void AFrameHistory::setCurrentState(AppState* state)
{
    AppState* s = fHistoryHead;
    while (s && s != state)
        s = s->fPrevState;
    if (!s)
        assertFailed(kFrame1Unit, 968);
    fCurrentState = state;
    state->setHisto(1);
    showCurrentState();
    state->clearPaneStates();
}

AppState* AFrameHistory::findPreviousState(int16_t screenMode, int16_t pane, int16_t leftMode,
                                           int16_t room) const
{
    if (fHistoryCount < 2 || !fHistoryHead)
        return nullptr;
    for (AppState* s = fHistoryHead->fPrevState; s; s = s->fPrevState) {
        if (s->fScreenMode == screenMode && s->fPane == pane && s->fLeftState &&
            s->fLeftState->fMode == leftMode && (room < 0 || s->fSalle == room))
            return s;
    }
    return nullptr;
}

// ---- limits and heads -----------------------------------------------------------------

void AFrameHistory::setHistoryLimit(int16_t limit)
{
    fHistoryLimit = limit < kMinHistoryLimit ? kMinHistoryLimit : limit;
}

void AFrameHistory::setFullHistoryLimit(int16_t limit)
{
    fFullHistoryLimit = limit < kMinHistoryLimit ? kMinHistoryLimit : limit;
}

AppState* AFrameHistory::getHistoryHead() const
{
    if (!fHistoryHead)
        assertFailed(kFrame1Unit, 915);
    return fHistoryHead;
}

AppState* AFrameHistory::getOldestState() const
{
    return oldestOf(fHistoryHead);
}

AppState* AFrameHistory::getFullHistoryHead() const
{
    if (!fFullHistoryHead)
        assertFailed(kFrame1Unit, 1317);
    return fFullHistoryHead;
}

AppState* AFrameHistory::getOldestFullState() const
{
    return oldestOf(fFullHistoryHead);
}

// ---- the full history -----------------------------------------------------------------

void AFrameHistory::appendFullHistory(AppState* fullState, AppState* state)
{
    if (!fullState)
        assertFailed(kFrame1Unit, 1323);
    fullState->setPrevState(fFullHistoryHead);
    fullState->setNextState(nullptr);
    if (state)
        state->setFullState(fullState);
    fullState->setState(state);
    if (fFullHistoryHead)
        fFullHistoryHead->setNextState(fullState);
    fFullHistoryHead = fullState;
    ++fFullHistoryCount;
    if (fFullHistoryCount >= fFullHistoryLimit) {
        deleteOldest(fFullHistoryHead);
        --fFullHistoryCount;
    }
}

void AFrameHistory::removeFullState(AppState* fullState)
{
    if (!fullState)
        return;
    if (!fFullHistoryHead)
        assertFailed(kFrame1Unit, 1366);
    if (fullState == fFullHistoryHead)
        fFullHistoryHead = fullState->fPrevState;
    AppState* older = fullState->fPrevState;
    AppState* newer = fullState->fNextState;
    if (older)
        older->fNextState = newer;
    if (newer)
        newer->fPrevState = older;
    fullState->fPrevState = nullptr;
    fullState->fNextState = nullptr;
    delete fullState;
    --fFullHistoryCount;
}

void AFrameHistory::pushFullStateCopy(AppState* fullState)
{
    AppState* copy = fullState->clone();
    copy->setClone(0);
    copy->setHisto(1);
    copy->fIsFullState = 0;
    copy->fPrevState = nullptr;
    copy->fNextState = nullptr;
    pushState(copy, 1, 1);
}

void AFrameHistory::unlinkPartialState(AppState* state)
{
    for (AppState* s = fFullHistoryHead; s; s = s->fPrevState)
        if (s->fState == state)
            s->setState(nullptr);
}

void AFrameHistory::unlinkFullState(AppState* fullState)
{
    for (AppState* s = fHistoryHead; s; s = s->fPrevState)
        if (s->fFullState == fullState)
            s->setFullState(nullptr);
}
