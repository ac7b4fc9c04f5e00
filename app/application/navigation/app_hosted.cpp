// What the browser glue asks of the navigation: whether the pointer lies over the online
// complement pane, whose followed links become pages of the frame, and the way home.
#include "app/application/object/app.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwinmgr.h"

int16_t TheApp::isPointerOverComplement()
{
    AStatePane* pane = fFrame ? fFrame->fComplWebPane : nullptr;
    if (!pane || !pane->isShown() || !gApp || !gApp->getWindowManager())
        return 0;
    // The pane is its browser view and the view's frame; the view fills it.
    auto* component = dynamic_cast<ADisplayComponent*>(pane);
    if (!component)
        return 0;
    const APoint mouse = gApp->getWindowManager()->getCursorPos();
    const ARect r = component->getGlobalBounds();
    return mouse.h >= r.left && mouse.h < r.right && mouse.v >= r.top && mouse.v < r.bottom ? 1 : 0;
}

void TheApp::goHome()
{
    // The home tool item pushes a home-screen state unless that screen is shown.
    if (fFrame)
        fFrame->doToolCommand(0, 0);
}
