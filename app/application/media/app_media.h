// What the application object asks of a media window, the window of the template "Media"
// that holds one media pane. The media panes implement it, and the application keeps and
// drives its media windows through it.
#pragma once

#include <cstdint>

class ACommand;
class AWindow;

class AMediaWindow
{
public:
    virtual ~AMediaWindow() = default;
    // The reader has locked the window: it is not reused for the next document.
    virtual bool isLocked() = 0;
    // The answer to a close request: when the window may close it has the application
    // forget it (TheApp::removeMediaWindow) before it hides, and answers its close command.
    virtual ACommand* makeCloseCommand() = 0;
    virtual void showDocument(int32_t document, int16_t start, int16_t keepDocState,
                              int16_t keepRightState) = 0;
    virtual void stopPlayback() = 0;
    virtual void startPlayback() = 0;
    // A media key of the keyboard (VK_MEDIA_PLAY_PAUSE, VK_MEDIA_STOP) presses the play or
    // the stop button when the medium has it enabled; false when the key does nothing here.
    virtual bool pressMediaKey(int16_t key) = 0;
    // 3 Flash animation, 4 image, 5 video.
    virtual int16_t getMediaKind() = 0;
    // The window itself.
    virtual AWindow* window() = 0;
};
