#include "panes/docks/DockTopFlashPane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"

namespace {

// The themes room, whose title shows on the search screen too.
constexpr int16_t kThemesRoom = 12;

} // namespace

VQ_IMPLEMENT_CLASS(DockTopFlashPane, ADockTopHeaderPane, "DockTopFlashPane", 0)

AString DockTopFlashPane::roomTitle(AppState* state)
{
    if (!state || state->fSalle <= 0)
        return AString("");
    const int16_t mode = state->getScreenMode();
    const bool roomScreen = mode == kScreenModeSalleAccueil || mode == kScreenModeSalle;
    const bool themesSearch = mode == kScreenModeRech && state->fSalle == kThemesRoom;
    if (!roomScreen && !themesSearch)
        return AString("");
    // A document shown in the pane has no room title; the classification's home keeps the
    // document it was asked from for the way back, but plays its own movie over it.
    if (state->getDocNo() >= 0 && !themesSearch)
        return AString("");
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    return manager ? manager->getStateTitle(state) : AString("");
}

void DockTopFlashPane::refresh()
{
    VQPane::refresh();
    showHeaderText(fTitleView, (AString("/3") + roomTitle(getAppState())).text());
    postChange(0);
}
