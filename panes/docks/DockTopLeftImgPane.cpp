/*
 * Keeps an image and a button in step with the current state: the image carries a default picture,
 * the button a banner for the room or for the search's left mode. updatePictures makes the choice
 * and is reached from both setVisible and commandStatus; its result says whether the button can be
 * used. A click comes to doMenuCommand, which reads the state afresh and clears the document,
 * sends the application a link or does nothing.
 */
#include "panes/docks/DockTopLeftImgPane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockitems.h"

namespace {

const char kDockTopLeftImgPaneUnit[] = "DockTopLeftImgPane";

// The banners of rooms 1 to 11.
constexpr int16_t kRoomPictures[] = {1121, 1122, 1134, 1123, 1124, 1139, 1125, 1126, 1127, 1128, 1129};
// The room whose banner leads back into it without a left pane state.
constexpr int16_t kDispatchingRoom = 4;
constexpr int16_t kSearchLeftMode = 1;
constexpr int16_t kHistoryAtlasMode = 6;

} // namespace

VQ_IMPLEMENT_CLASS(DockTopLeftImgPane, VQPane, "DockTopLeftImgPane", 0)

int16_t DockTopLeftImgPane::roomPicture(int16_t room)
{
    // Room 3 gives entry 2, picture 1134; room 0 or 12 gives 0, which updatePictures answers with
    // the default picture.
    return room >= 1 && room <= 11 ? kRoomPictures[room - 1] : 0;
}

int16_t DockTopLeftImgPane::leftModePicture(int16_t mode)
{
    switch (mode) {
    case 2:
        return 1132;
    case 3:
        return 1131;
    case 4:
        return 1130;
    case 5:
        return 1133;
    case 6:
        // The same picture as room 6.
        return 1139;
    default:
        // Mode 1 ends here as well, like any value not listed.
        return kDefaultPicture;
    }
}

void DockTopLeftImgPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())),
                            kDockTopLeftImgPaneUnit, __LINE__);
    fDockFrame = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                            kDockTopLeftImgPaneUnit, __LINE__);
    fDockFrame->fDockTopLeftImgPane = this;
}

void DockTopLeftImgPane::attachItems()
{
    VQPane::attachItems();
    fImage = dockItem<AStaticImage>(this, kImage, kDockTopLeftImgPaneUnit, __LINE__);
    fButton = dockItem<AIconButton>(this, kButton, kDockTopLeftImgPaneUnit, __LINE__);
    // Hidden until updatePictures finds a banner for it.
    fButton->setVisible(false);
}

void DockTopLeftImgPane::installActions()
{
    VQPane::installActions();
    addAction(kButton, this, kButton, nullptr);
}

bool DockTopLeftImgPane::isActive()
{
    AppState* state = getAppState();
    if (!state || !state->getDocState())
        return false;
    const int16_t mode = state->getScreenMode();
    if (mode == kScreenModeSalleAccueil || mode == kScreenModeSalle)
        return true;
    // On the search screen the pane needs a left pane state, and mode 1 leaves it inactive.
    return mode == kScreenModeRech && state->getLeftState() &&
           state->getLeftState()->fMode != kSearchLeftMode;
}

void DockTopLeftImgPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    updatePictures(visible != 0);
}

void DockTopLeftImgPane::showDefault()
{
    fImage->setPicture(APictureSpec(kDefaultPicture, 1, false, 0), 0);
    fImage->setVisible(true);
    fButton->setVisible(false);
}

void DockTopLeftImgPane::setBanner(int16_t picture)
{
    // The banner's cells are the button's states, as its style lays them out.
    fButton->setPicture(APictureSpec(picture, fButton->cellLayout(fButton->getStyle()), false, 0));
}

bool DockTopLeftImgPane::updatePictures(bool shown)
{
    // Both stay null until attachItems has run; a call before that changes nothing.
    if (!fImage || !fButton)
        return false;
    fImage->setVisible(shown);
    // Both start out shown; each case below then hides the one it does not use.
    fButton->setVisible(shown);
    if (!shown)
        return false;
    AppState* state = getAppState();
    if (!state || !state->getDocState()) {
        showDefault();
        return false;
    }
    switch (state->getScreenMode()) {
    case kScreenModeSalleAccueil:
    case kScreenModeSalle: {
        fImage->setVisible(false);
        const int16_t picture = roomPicture(state->fSalle);
        if (!picture) {
            // Brings back the image hidden above and hides the button.
            showDefault();
            return false;
        }
        setBanner(picture);
        // A room's home leads nowhere: the reader is there already.
        return state->getScreenMode() == kScreenModeSalle;
    }
    case kScreenModeRech:
        fImage->setVisible(false);
        fButton->setVisible(true);
        if (!state->getLeftState()) {
            showDefault();
            return false;
        }
        setBanner(leftModePicture(state->getLeftState()->fMode));
        return true;
    default:
        showDefault();
        return false;
    }
}

int16_t DockTopLeftImgPane::commandStatus(int16_t command, AActionEvent* value)
{
    // Asking for the status also redraws the pictures, so the banner follows the state; true from
    // updatePictures becomes 1, and false, as on a room's home, becomes 2.
    if (command == kButton)
        return updatePictures(true) ? 1 : 2;
    return VQPane::commandStatus(command, value);
}

ACommand* DockTopLeftImgPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kButton)
        return VQPane::doMenuCommand(command, value);
    // The state may have changed since the status was asked, so each part is tested again.
    AppState* state = getAppState();
    if (!state)
        return gNoChangeCommand;
    if (state->getScreenMode() == kScreenModeRech) {
        ALeftPaneState* left = state->getLeftState();
        if (!left)
            return gNoChangeCommand;
        // Only mode 6 goes out as a link; for every other mode clearing the document is the whole
        // action.
        if (left->fMode == kHistoryAtlasMode)
            checkAlloc(gTheAppObject, kDockTopLeftImgPaneUnit, __LINE__)
                ->dispatchFSCommand(ALink("ATLASHISTOIRE", "ssp", "", "", ""), nullptr, nullptr);
        else
            fMainFrame->clearDocument();
        return gNoChangeCommand;
    }
    if (!state->getDocState())
        return gNoChangeCommand;
    // Room 4 sends its link with or without a left pane state, other rooms only with one: room 7
    // without it takes the click and does nothing.
    if (state->getScreenMode() == kScreenModeSalle &&
        (state->fSalle == kDispatchingRoom || state->getLeftState()))
        checkAlloc(gTheAppObject, kDockTopLeftImgPaneUnit, __LINE__)
            ->dispatchFSCommand(ALink(TheApp::getRoomFSCommand(state->fSalle).text(), "ssp", "", "", ""),
                                nullptr, nullptr);
    return gNoChangeCommand;
}
