/*
 * Chooses the row's header picture on each refresh from the room flags in the record of the
 * state's document.
 */
#include "panes/rows/LR_Salle.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"

namespace {

const char kLRSalleUnit[] = "LR_Salle";

} // namespace

VQ_IMPLEMENT_CLASS(LR_Salle, LRExtPane, "LR_Salle", 0)
VQ_IMPLEMENT_CLASS(LR_SalleMedia, LR_Salle, "LR_SalleMedia", 0)

LR_Salle::LR_Salle()
{
    fTopPositionKey = 2030;
    fSelectionKey = 2031;
}

void LR_Salle::attachToParent()
{
    LRExtPane::attachToParent();
    checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRSalleUnit, __LINE__);
}

void LR_Salle::refresh()
{
    LRExtPane::refresh();
    AppState* state = getAppState();
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    // The base refresh has already run, so a missing state or manager costs only the header's
    // update.
    if (!state || !manager)
        return;
    ADocRecord record = manager->getDocRecord(state->getDocNo());
    // A negative result means no room, which is why it is tested before the cast.
    const int32_t picture = record.fRoomFlags.firstRoomPaneId();
    if (picture >= 0)
        setTogglePicture(static_cast<int16_t>(picture));
}
