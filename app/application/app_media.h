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
    // The reader has switched the window's keep switch on.
    virtual bool isKept() = 0;
    // The answer to a close request: when the window may close it has the application
    // forget it (TheApp::removeMediaWindow) and answers its close command.
    virtual ACommand* requestClose() = 0;
    virtual void showMedia(int32_t document, int16_t start, int16_t, int16_t) = 0;
    virtual void stopMedia() = 0;
    virtual void resumeMedia() = 0;
    // The window itself.
    virtual AWindow* window() = 0;
};
