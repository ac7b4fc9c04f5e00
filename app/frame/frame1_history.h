// The main frame's record of where the reader has been: the navigation history, which
// back and forward move through, and the full history, a copy of every step. The main
// frame is one; it shows the states and reaches the panes.
#pragma once

#include "app/frame/appclass.h"

#include <cstdint>

class AStatePane;

class AFrameHistory
{
public:
    static constexpr int16_t kMinHistoryLimit = 5;

    AFrameHistory() = default;
    AFrameHistory(const AFrameHistory&) = delete;
    AFrameHistory& operator=(const AFrameHistory&) = delete;
    // Deletes the full history, then the history.
    virtual ~AFrameHistory();

    // A new state from the current one, owned by the caller until pushed.
    AppState* buildAppState(int16_t keepLeft, int16_t keepDoc, int16_t keepRight, int16_t keepSearch,
                            int16_t leftMode, int16_t docType, int16_t screenMode);
    // The frame owns the state from then on.
    void pushState(AppState* state, int16_t show, int16_t full);
    void goBack(int16_t show);
    void goForward();
    int16_t canGoBack() const;
    int16_t canGoForward() const;
    int16_t hasHistory() const;
    virtual void showCurrentState();

    AppState* getAppState() const { return fCurrentState; }
    ALeftPaneState* getLeftState() const { return fCurrentState ? fCurrentState->fLeftState : nullptr; }
    ADocState* getDocState() const { return fCurrentState ? fCurrentState->fDocState : nullptr; }
    ARightPaneState* getRightState() const { return fCurrentState ? fCurrentState->fRightState : nullptr; }

    void savePaneStates();
    void saveLeftState(APaneState* state);
    void saveDocState(APaneState* state);
    void saveRightState(APaneState* state);

    void setHistoryLimit(int16_t limit);
    void setFullHistoryLimit(int16_t limit);
    AppState* getHistoryHead() const;
    int16_t getHistoryCount() const { return fHistoryCount; }
    AppState* getOldestState() const;
    void setCurrentState(AppState* state);
    AppState* findPreviousState(int16_t screenMode, int16_t pane, int16_t leftMode, int16_t room) const;

    void appendFullHistory(AppState* fullState, AppState* state);
    AppState* getFullHistoryHead() const;
    int16_t getFullHistoryCount() const { return fFullHistoryCount; }
    AppState* getOldestFullState() const;
    void removeFullState(AppState* fullState);
    void pushFullStateCopy(AppState* fullState);
    void unlinkPartialState(AppState* state);
    void unlinkFullState(AppState* fullState);
    // Deletes both chains, the full history first.
    void deleteHistories();

    AppState* fHistoryHead = nullptr;
    AppState* fCurrentState = nullptr;
    int16_t fHistoryCount = 0;
    int16_t fHistoryLimit = kMinHistoryLimit;
    AppState* fFullHistoryHead = nullptr;
    int16_t fFullHistoryCount = 0;
    int16_t fFullHistoryLimit = kMinHistoryLimit;
    AppState* fPendingState = nullptr;
    int16_t fPushInProgress = 0;

    AStatePane* fLeftDock = nullptr;
    AStatePane* fRightDock = nullptr;
    AStatePane* fDocPanes[3] = {nullptr, nullptr, nullptr};

protected:
    // Stops the sound and closes the media windows before a step.
    virtual void stopMedia() {}

private:
    void storeDocPanes(APaneState* state);
    void saveMarked(AppState* state);
    // Deletes a queued state that will never be pushed.
    void dropQueued(AppState* state, AppState* pushed);
    void trimHistory();
    void afterStep();
};
