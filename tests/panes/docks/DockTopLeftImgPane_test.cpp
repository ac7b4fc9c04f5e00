// The top-left picture on the sample: the banner of the room or left mode in force on the
// button, the default picture where none applies, the button enabled only where it leads
// somewhere, and what a click on it does.
#include <gtest/gtest.h>

#include "app/frame/appclass.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockTopLeftImgPane.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"
#include "support/capture.h"

namespace {

using panestest::SampleAppTest;

constexpr int16_t kNoLeftState = -1;

int16_t pictureNumber(APicture* picture)
{
    return picture ? (*picture)->getSpec().getResourceName().number() : 0;
}

class TopLeftImage : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        pane = objectCast<DockTopLeftImgPane>(dock()->fDockTopLeftImgPane);
        ASSERT_NE(pane, nullptr);
    }
    // A state of that screen mode and room, with a left pane state of that mode or none,
    // pushed and shown. Article kind, no document.
    AppState* show(int16_t screenMode, int16_t room, int16_t leftMode, bool withDocState = true)
    {
        ADocState* doc = nullptr;
        if (withDocState) {
            doc = new ADocState(0);
            doc->fDocType = 0;
        }
        ALeftPaneState* left = nullptr;
        if (leftMode != kNoLeftState) {
            left = new ALeftPaneState();
            left->fMode = leftMode;
            left->fExpand = 3;
        }
        auto* state = new AppState(screenMode, 2, doc, left, nullptr, nullptr, -1);
        state->fSalle = room;
        frame()->pushState(state, 1, 1);
        drain();
        return frame()->getAppState();
    }
    void clickButton()
    {
        const APoint offset = pane->fButton->getWindowOffset();
        const APoint size = pane->fButton->getSize();
        const POINT s = vqtest::screenPoint(pane->fButton->findNativeHwnd(), offset.h + size.h / 2,
                                            offset.v + size.v / 2);
        vqtest::click(s.x, s.y);
        drain();
    }

    DockTopLeftImgPane* pane = nullptr;
};

TEST_F(TopLeftImage, BannersFollowTheRoomOrTheLeftMode)
{
    const struct
    {
        int16_t screenMode, room, leftMode;
        int16_t button;  // the button's picture, 0 when the button is hidden
        int16_t image;   // the default picture's item, 0 when hidden
        int16_t enabled; // the button's command status
    } cases[] = {
        // A room's home shows its banner, but the button leads nowhere.
        {3, 6, kNoLeftState, 1139, 0, 2},
        {4, 6, 2, 1139, 0, 1},
        {4, 1, kNoLeftState, 1121, 0, 1},
        {4, 3, kNoLeftState, 1134, 0, 1},
        {4, 11, kNoLeftState, 1129, 0, 1},
        // No banner for these rooms: the default picture, no button.
        {4, 12, kNoLeftState, 0, 1101, 2},
        {4, 0, kNoLeftState, 0, 1101, 2},
        {1, 0, 6, 1139, 0, 1},
        {1, 0, 2, 1132, 0, 1},
        {1, 0, 3, 1131, 0, 1},
        {1, 0, 4, 1130, 0, 1},
        {1, 0, 5, 1133, 0, 1},
        // Modes without a banner of their own show the default on the button.
        {1, 0, 0, 1101, 0, 1},
        {1, 0, 7, 1101, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "screen " << c.screenMode << " room " << c.room << " left " << c.leftMode);
        show(c.screenMode, c.room, c.leftMode);
        ASSERT_TRUE(pane->isActive());
        EXPECT_TRUE(pane->isShown());
        EXPECT_EQ(pane->fButton->isVisible(), c.button != 0);
        if (c.button)
            EXPECT_EQ(pictureNumber(pane->fButton->getPicture()), c.button);
        EXPECT_EQ(pane->fImage->isVisible(), c.image != 0);
        if (c.image)
            EXPECT_EQ(pictureNumber(pane->fImage->getPicture()), c.image);
        EXPECT_EQ(pane->commandStatus(DockTopLeftImgPane::kButton, nullptr), c.enabled);
    }
    // The search box's mode, and a state without a document state, leave the block to others.
    show(1, 0, 1);
    EXPECT_FALSE(pane->isActive());
    EXPECT_FALSE(pane->isShown());
    show(4, 5, kNoLeftState, false);
    EXPECT_FALSE(pane->isActive());
    EXPECT_FALSE(pane->updatePictures(false));
    EXPECT_FALSE(pane->fButton->isVisible());
}

TEST_F(TopLeftImage, AClickLeadsBackIntoTheModeOrRoom)
{
    // A left mode with no room of its own: the document goes.
    AppState* state = show(1, 0, 2);
    state->setDocNo(3);
    clickButton();
    ASSERT_NE(frame()->getAppState(), nullptr);
    EXPECT_NE(frame()->getAppState(), state);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), -1);

    // A room's home: the button is disabled, the click changes nothing.
    state = show(3, 6, kNoLeftState);
    clickButton();
    EXPECT_EQ(frame()->getAppState(), state);

    // Room 5 without a left pane state: shown and enabled, but a click goes nowhere.
    state = show(4, 5, kNoLeftState);
    EXPECT_EQ(pane->commandStatus(DockTopLeftImgPane::kButton, nullptr), 1);
    clickButton();
    EXPECT_EQ(frame()->getAppState(), state);
}

// A room's banner sends the room's command as a room page link: with a left pane state in
// any room, and in room 4 without one, it leads back to the room's home. The history atlas
// mode sends the link to "ATLASHISTOIRE", a page the sample's table lacks, which is said.
TEST_F(TopLeftImage, ABannerSendsTheRoomsCommandOrTheHistoryAtlas)
{
    const struct
    {
        int16_t room, leftMode;
        const char* page; // the page entry of the room's home
    } rooms[] = {{6, 2, "ssp=salle_hist"}, {4, kNoLeftState, "ssp=salle_dossier"}};
    for (const auto& c : rooms) {
        SCOPED_TRACE(c.room);
        AppState* state = show(4, c.room, c.leftMode);
        ASSERT_EQ(pane->commandStatus(DockTopLeftImgPane::kButton, nullptr), 1);
        clickButton();
        AppState* now = frame()->getAppState();
        ASSERT_NE(now, state);
        EXPECT_EQ(now->getScreenMode(), 3);
        EXPECT_STREQ(now->getUserText(FSVal).text(), c.page);
    }

    AppState* state = show(1, 0, 6);
    basetest::ErrorStreamCapture trace;
    clickButton();
    EXPECT_EQ(frame()->getAppState(), state);
    EXPECT_NE(trace.stream.text.find("FSCommand introuvable dans fs.db : ssp=ATLASHISTOIRE"),
              std::string::npos)
        << trace.stream.text;
}

} // namespace
