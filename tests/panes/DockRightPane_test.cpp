// The main window's right dock in the application started on the sample: the page each
// document gets from its relations and display kind, the buttons that switch pages, and
// the regions of the dock frame that give or take the width.
#include <gtest/gtest.h>

#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fsizbut.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockRightPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

class DockRightPaneTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        right = objectCast<DockRightPane>(dock()->fDockRightPane);
        ASSERT_NE(right, nullptr);
        related = sampleDocument(true);
        plain = sampleDocument(false);
        ASSERT_GE(related, 0);
        ASSERT_GE(plain, 0);
    }
    int32_t centreRight()
    {
        return objectCast<AStaticItem>(dock()->getItem(DockLCRPane::kCentre))
            ->ADisplayComponent::getFrame()
            .right;
    }
    int32_t regionLeft()
    {
        return objectCast<AStaticItem>(dock()->getItem(DockLCRPane::kRightRegion))
            ->ADisplayComponent::getFrame()
            .left;
    }
    ACommand* press(int16_t button)
    {
        ACommand* answer = right->doMenuCommand(button, nullptr);
        drain();
        return answer;
    }

    DockRightPane* right = nullptr;
    int32_t related = -1;
    int32_t plain = -1;
};

TEST_F(DockRightPaneTest, ThePageFollowsTheDocument)
{
    EXPECT_EQ(right->fWideWidth, 210);
    EXPECT_EQ(right->fNarrowWidth, 32);
    EXPECT_EQ(frame()->fRightDock, static_cast<AStatePane*>(right));
    struct Case
    {
        const char* name;
        int16_t kind;
        bool relations;
        int16_t page;
        int16_t canShow;
    };
    const Case cases[] = {
        {"right_wide", 0, true, 2, 1}, {"right_narrow", 0, false, 1, 0}, {"right_wide_again", 0, true, 2, 1},
        {"right_map", 2, true, 1, 1},  {"right_html", 1, true, 1, 1},    {"right_kind8", 8, true, 1, 0},
    };
    // The dock screen is as wide as the frame's window.
    const int32_t screen = frameClient().right;
    ASSERT_GT(screen, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push(1, c.kind, 2, true, c.relations ? related : plain);
        snapshot(c.name);
        EXPECT_EQ(right->fPage, c.page);
        EXPECT_EQ(right->fCanShow, c.canShow);
        EXPECT_EQ(right->commandStatus(AppDockRightPane::kShowButton, nullptr), c.canShow ? 1 : 2);
        EXPECT_EQ(right->fWidePage->isShown(), c.page == 2);
        EXPECT_EQ(right->fNarrowPage->isShown(), c.page == 1);
        const int32_t width = c.page == 2 ? 210 : 32;
        EXPECT_EQ(regionLeft(), screen - width);
        EXPECT_EQ(centreRight(), screen - width);
        EXPECT_EQ(dock()->fSizer->getMargins().right, width + 340);
    }
    // Without a right pane state the dock is hidden and the centre takes its place.
    push(1, 0, 2, false, related);
    snapshot("right_hidden");
    EXPECT_FALSE(right->isShown());
    EXPECT_EQ(centreRight(), screen);
    push(1, 0, 2, true, related);
    EXPECT_EQ(right->fPage, 2);
    EXPECT_EQ(centreRight(), screen - 210);
}

TEST_F(DockRightPaneTest, ButtonsSwitchAtOnceWithoutTouchingTheState)
{
    AppState* state = push(1, 0, 2, true, related);
    const int16_t count = frame()->getHistoryCount();
    EXPECT_EQ(press(AppDockRightPane::kHideButton), gNoChangeCommand);
    EXPECT_EQ(right->fPage, 1);
    EXPECT_EQ(centreRight(), frameClient().right - 32);
    EXPECT_EQ(state->fRightState->fExpand, 2) << "the state keeps its page";
    EXPECT_EQ(frame()->getHistoryCount(), count);
    press(AppDockRightPane::kShowButton);
    EXPECT_EQ(right->fPage, 2);
    EXPECT_EQ(centreRight(), frameClient().right - 210);
    // Hidden by the reader, the next document with relations shows the wide page again.
    press(AppDockRightPane::kHideButton);
    push(1, 0, 2, true, related == 3 ? 4 : 3);
    push(1, 0, 2, true, related);
    EXPECT_EQ(right->fPage, 2);
}

// No document gives the narrow page with the show button off; a right pane state carried
// over from the last state (a clone) leaves the page as it was; asking for the page shown
// sets only the pages' visibility again.
TEST_F(DockRightPaneTest, NoDocumentNarrowsAndACloneKeepsThePage)
{
    const int32_t screen = frameClient().right;
    push(1, 0, 2, true, related);
    ASSERT_EQ(right->fPage, 2);
    AppState* none = push(1, 0, 2, true, -1);
    EXPECT_EQ(right->fPage, 1);
    EXPECT_EQ(none->fRightState->fExpand, 1);
    EXPECT_EQ(right->commandStatus(AppDockRightPane::kShowButton, nullptr), 2);
    EXPECT_EQ(centreRight(), screen - 32);

    push(1, 0, 2, true, related);
    ASSERT_EQ(right->fPage, 2);
    auto* docState = new ADocState(0);
    auto* carried = new ARightPaneState(0, -1);
    carried->fClone = 1;
    carried->fExpand = 2;
    auto* clone = new AppState(1, 2, docState, nullptr, carried, nullptr, -1);
    clone->setDocNo(plain);
    frame()->pushState(clone, 1, 1);
    drain();
    EXPECT_EQ(right->fPage, 2) << "a document without relations, but the state is a clone";
    EXPECT_EQ(centreRight(), screen - 210);

    right->fNarrowPage->setVisible(true);
    right->fWidePage->setVisible(false);
    right->setPage(2);
    drain();
    EXPECT_FALSE(right->fNarrowPage->isVisible());
    EXPECT_TRUE(right->fWidePage->isVisible());
    EXPECT_EQ(centreRight(), screen - 210);
    EXPECT_EQ(dock()->fSizer->getMargins().right, 210 + 340);
}

// With the left dock as wide as it goes, the wide page takes its width from the left dock
// so that the centre keeps 340 pixels.
TEST_F(DockRightPaneTest, TheWidePageMovesTheSizerWhenTheCentreIsShort)
{
    push(1, 0, 4, true, plain);
    ASSERT_EQ(right->fPage, 1);
    const int32_t sizerBefore = dock()->fSizer->ADisplayComponent::getFrame().left;
    press(AppDockRightPane::kShowButton);
    const ARect centre =
        objectCast<AStaticItem>(dock()->getItem(DockLCRPane::kCentre))->ADisplayComponent::getFrame();
    EXPECT_EQ(centre.right - centre.left, 340);
    EXPECT_LT(dock()->fSizer->ADisplayComponent::getFrame().left, sizerBefore);
}

} // namespace
