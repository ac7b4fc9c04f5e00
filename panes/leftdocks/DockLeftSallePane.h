// The left dock of a room screen: a banner whose picture follows the room and the left
// pane's mode, and the rule for when the room's dock is shown.
#pragma once

#include <cstdint>

#include "panes/search/DockLeftSSPane.h"

class AStaticImage;

class DockLeftSallePane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftSallePane)
public:
    enum : int16_t { kBanner = 2803 };
    // The left state's choice of the dock's inner view: 1 the room's tree and list, or 2.
    static constexpr int16_t kInnerViewInfo = 10;
    static constexpr int16_t kRoomScreen = 4;

    DockLeftSallePane() = default;

    // Enters the dock in the dock frame's room slot.
    void attachToParent() override;
    void attachItems() override;
    void installActions() override { DockLeftSSPane::installActions(); }
    int16_t commandStatus(int16_t command, AActionEvent* value) override
    {
        return DockLeftSSPane::commandStatus(command, value);
    }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return DockLeftSSPane::doMenuCommand(command, value);
    }

    // A room screen with an unfolded left dock, for a room that is not a page.
    bool isActive() override;
    // The inner view's choice made 1 unless it is 1 or 2; when shown, the banner of the room
    // and mode.
    void setVisible(int16_t visible) override;

    // The banner's picture for that room and mode; 0 for none.
    static int16_t bannerPicture(int16_t room, int16_t mode);

    AStaticImage* fRoomBanner = nullptr; // the template's
};
