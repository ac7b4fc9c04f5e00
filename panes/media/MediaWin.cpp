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
    if (!canClose(1))
        return gNoChangeCommand;
    // Out of the map first, so that no later opening picks a window being deleted.
    if (gTheAppObject)
        gTheAppObject->removeMediaWindow(this);
    return close();
}

ACommand* MediaWin::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown != 0 && event.fKey == VK_ESCAPE)
        return doMenuCommand(7, nullptr);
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
