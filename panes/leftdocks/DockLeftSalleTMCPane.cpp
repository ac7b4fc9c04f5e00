#include "panes/leftdocks/DockLeftSalleTMCPane.h"

#include <cstring>

#include "app/frame/appclass.h"
#include "panes/docks/DockLCRPane.h"

VQ_IMPLEMENT_CLASS(DockLeftSalleTMCPane, DockLeftSallePane, "DockLeftSalleTMCPane", 0)

DockLeftSalleTMCPane::DockLeftSalleTMCPane()
{
    // The banner and one included page: nothing to stack.
    fLayoutFlag = 0;
}

void DockLeftSalleTMCPane::attachToParent()
{
    DockLeftSallePane::attachToParent();
    fDockLCRPane->fDockLeftSalleTMCPane = this;
}

bool DockLeftSalleTMCPane::hasTree(int8_t roomType)
{
    return roomType != 0 && std::strchr("ABDEG", roomType) != nullptr;
}

bool DockLeftSalleTMCPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && state->getScreenMode() == kRoomScreen && hasTree(left->fSalleType);
}
