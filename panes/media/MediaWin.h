// The media window (template "MEDIA"): a top-level window that holds one media viewer
// pane and forwards to it what the application asks of its media windows. Its close step
// takes it out of the application's media-window map before it hides.
#pragma once

#include <cstdint>

#include "app/application/media/app_media.h"
#include "framework/windows/fwindow.h"

class MediaPane;

class MediaWin : public AWindow, public AMediaWindow
{
    VQ_DECLARE_CLASS(MediaWin)
public:
    MediaWin() = default;

    // --- what the application asks ---
    bool isLocked() override;
    void showDocument(int32_t document, int16_t start, int16_t keepDocState, int16_t keepRightState) override;
    void stopPlayback() override;
    void startPlayback() override;
    int16_t getMediaKind() override;
    bool pressMediaKey(int16_t key) override;
    // Refused: no change. Else the window leaves the application's map, then hides and
    // answers its deferred delete.
    ACommand* makeCloseCommand() override;
    AWindow* window() override { return this; }

    // The reader's close box and close keys go through the same step.
    ACommand* closeAction() override { return makeCloseCommand(); }
    // Escape closes the window as its close box does; the media keys press its player's buttons.
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    // "+" and "-" press the zoom buttons, when the medium has them enabled.
    ACommand* handleEvent2(AKeyEvent& event) override;

    MediaPane* fMediaPane = nullptr; // set by the pane when it attaches; not owned
};
