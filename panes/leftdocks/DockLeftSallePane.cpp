#include "panes/leftdocks/DockLeftSallePane.h"

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/docks/DockLCRPane.h"

namespace {
const char kDockLeftSallePaneUnit[] = "DockLeftSallePane";
constexpr int16_t kFolded = 1;
constexpr int8_t kPageRoom = 'P';

// Rooms 1 to 11 by left pane mode 1 to 5; 0 where a room has no such mode.
constexpr int16_t kBanners[11][5] = {
    {1210, 1211, 1212, 0, 0},       {1213, 1214, 1206, 0, 0},       {1207, 1208, 1206, 0, 0},
    {1234, 1235, 1236, 1237, 0},    {1216, 1216, 1217, 1218, 1219}, {1220, 1221, 1215, 0, 0},
    {1222, 1223, 1224, 1225, 1226}, {1227, 1228, 1229, 1230, 0},    {1231, 1206, 0, 0, 0},
    {1233, 1206, 0, 0, 0},          {1238, 1239, 0, 0, 0},
};
} // namespace

VQ_IMPLEMENT_CLASS(DockLeftSallePane, DockLeftSSPane, "DockLeftSallePane", 0)

void DockLeftSallePane::attachToParent()
{
    DockLeftSSPane::attachToParent();
    fDockLCRPane->fDockLeftSallePane = this;
}

void DockLeftSallePane::attachItems()
{
    DockLeftSSPane::attachItems();
    fRoomBanner = checkAlloc(objectCast<AStaticImage>(getItem(kBanner)), kDockLeftSallePaneUnit, __LINE__);
}

int16_t DockLeftSallePane::bannerPicture(int16_t room, int16_t mode)
{
    if (room < 1 || room > 11 || mode < 1 || mode > 5)
        return 0;
    return kBanners[room - 1][mode - 1];
}

bool DockLeftSallePane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && left->fExpand != kFolded && state->getScreenMode() == kRoomScreen &&
           left->fSalleType != kPageRoom;
}

void DockLeftSallePane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    if (!left)
        return;
    const int32_t view = left->getUserInfo(kInnerViewInfo, 0);
    if (view != 1 && view != 2)
        left->setUserInfo(kInnerViewInfo, 1);
    if (!visible || !fRoomBanner)
        return;
    // A room or mode without a picture keeps the banner as it is.
    if (const int16_t picture = bannerPicture(state->fSalle, left->fMode))
        fRoomBanner->setPicture(APictureSpec(picture, 1, false, 0), 0);
}
