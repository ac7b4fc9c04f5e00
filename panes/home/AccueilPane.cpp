/*
 * Ties the home screen's pane to the application state: the screen mode decides whether it is
 * active, and a refresh ends by clearing the state's new mark.
 */
#include "panes/home/AccueilPane.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"

namespace {
const char kAccueilPaneUnit[] = "AccueilPane";
} // namespace

VQ_IMPLEMENT_CLASS(AccueilPane, VQPane, "AccueilPane", 0)

void AccueilPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kAccueilPaneUnit, __LINE__);
}

bool AccueilPane::isActive()
{
    AppState* state = getAppState();
    return state && state->getScreenMode() == kScreenModeAccueil;
}

void AccueilPane::refresh()
{
    // Taken first: a child pane may push a state while it refreshes.
    AppState* state = getAppState();
    VQPane::refresh();
    if (state)
        state->setNew(0);
}

void AccueilPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    // Only hiding is passed on here; showing the pane does not by itself make the children
    // visible.
    if (!visible)
        setChildrenVisible(0);
}
