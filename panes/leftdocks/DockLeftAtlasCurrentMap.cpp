#include "panes/leftdocks/DockLeftAtlasCurrentMap.h"

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "panes/leftdocks/DockLeftAtlasPane.h"

VQ_IMPLEMENT_CLASS(DockLeftAtlasCurrentMap, VQPane, "DockLeftAtlasCurrentMap", 0)

bool DockLeftAtlasCurrentMap::isActive()
{
    AppState* state = getAppState();
    if (!state || !state->fLeftState)
        assertFailed("DockLeftAtlasCurrentMap", 56);
    return DockLeftAtlasPane::isAtlasState(state) && DockLeftAtlasPane::stateTab(state) == 2 &&
           state->getUserInfo(DockLeftAtlasPane::kWorldMap) <= 0;
}
