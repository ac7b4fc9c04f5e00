/*
 * Hands the application's requests to the media viewer pane and turns keys into presses of that
 * pane's items. The plain forwards need fMediaPane already set; the key paths test it and
 * otherwise leave the key to AWindow. Closing passes through one step that may be refused.
 */
#include "panes/media/MediaWin.h"

#include "app/application/object/app.h"
#include "framework/commands/fcommand.h"
#include "panes/media/MediaPane.h"
#include "platform/user/user.h"

VQ_IMPLEMENT_CLASS(MediaWin, AWindow, "MediaWin", 0)

bool MediaWin::isLocked()
{
    return fMediaPane->isLocked() != 0;
}

void MediaWin::showDocument(int32_t document, int16_t start, int16_t keepDocState, int16_t keepRightState)
{
    fMediaPane->showMedia(document, start, keepDocState, keepRightState);
}

void MediaWin::stopPlayback()
{
    fMediaPane->stopPlayback();
}

void MediaWin::startPlayback()
{
    fMediaPane->startPlayback();
}

int16_t MediaWin::getMediaKind()
{
    return fMediaPane->fMediaKind;
}

ACommand* MediaWin::makeCloseCommand()
{
    // Asked before the removal, so that a window that refuses to close stays in the map.
    if (!canClose(1))
        return gNoChangeCommand;
    // Out of the map first, so that no later opening picks a window being deleted.
    if (gTheAppObject)
        gTheAppObject->removeMediaWindow(this);
    return close();
}

bool MediaWin::pressMediaKey(int16_t key)
{
    const int16_t item = key == VK_MEDIA_PLAY_PAUSE ? MediaPane::kPlay
                         : key == VK_MEDIA_STOP     ? MediaPane::kStop
                                                    : 0;
    // Bit 0 of the status lets the press through: a status of 2 gives 2 & 1 = 0, and the caller
    // learns that the key was not used.
    if (item == 0 || !fMediaPane || (fMediaPane->commandStatus(item, nullptr) & 1) == 0)
        return false;
    fMediaPane->performItem(item, 0, nullptr);
    return true;
}

ACommand* MediaWin::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return doMenuCommand(7, nullptr);
    // Only the key going down acts, so its release does not press the button again.
    if (event.fDown != 0 && pressMediaKey(event.fKey))
        return gNoChangeCommand;
    return AWindow::handleKeyEvent(event);
}

ACommand* MediaWin::handleEvent2(AKeyEvent& event)
{
    // The characters, not the keys: "+" and "-" lie on different keys by layout.
    const int16_t item = event.fChar == '+'   ? MediaPane::kZoomIn
                         : event.fChar == '-' ? MediaPane::kZoomOut
                                              : 0;
    if (item != 0 && fMediaPane) {
        fMediaPane->performItem(item, 0, nullptr);
        return gNoChangeCommand;
    }
    return AWindow::handleEvent2(event);
}
