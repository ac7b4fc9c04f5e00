#include "panes/leftdocks/DockLeftAtlasAllMap.h"

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "panes/leftdocks/DockLeftAtlasPane.h"

VQ_IMPLEMENT_CLASS(DockLeftAtlasAllMap, VQPane, "DockLeftAtlasAllMap", 0)

bool DockLeftAtlasAllMap::isActive()
{
    const AppState* state = getAppState();
    if (!state || !state->fLeftState)
        assertFailed("DockLeftAtlasAllMap", 56);
    return DockLeftAtlasPane::isAtlasState(state) && DockLeftAtlasPane::stateTab(state) == 1;
}
