// The left dock's pane base inside the sample's main frame: it keeps the nearest main frame,
// dock frame and left dock, and outside a left dock it cannot attach, the two found before
// kept.
#include <gtest/gtest.h>

#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/components/fitems.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/panes_support.h"
#include "panes/search/DockLeftSSPane.h"

namespace {

using panestest::SampleAppTest;

class LeftDockPaneBase : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
    }
    void TearDown() override
    {
        if (holder)
            deleteObject(holder);
        SampleAppTest::TearDown();
    }
    // A holder item under that parent, and a pane inside it, not attached yet.
    DockLeftSSPane* paneUnder(AComponent* parent)
    {
        holder = initObject(new AStaticItem(parent, 31000, AResizeRect(ARect(0, 0, 200, 200))));
        return new DockLeftSSPane(holder, 31001, AResizeRect(ARect(0, 0, 200, 200)));
    }

    AStaticItem* holder = nullptr;
};

TEST_F(LeftDockPaneBase, InTheLeftDockItKeepsTheNearestFrameDockFrameAndLeftDock)
{
    ASSERT_NE(dock()->fDockLeftPane, nullptr);
    DockLeftSSPane* pane = paneUnder(dock()->fDockLeftPane);
    pane->attachToParent();
    EXPECT_EQ(pane->fFrame1, frame());
    EXPECT_EQ(pane->fDockLCRPane, dock());
    EXPECT_EQ(pane->fDockLeftPane, dock()->fDockLeftPane);
    EXPECT_EQ(pane->getParent(), holder);
}

TEST_F(LeftDockPaneBase, OutsideALeftDockItIsRefusedWithTheFrameAndDockFrameKept)
{
    DockLeftSSPane* pane = paneUnder(dock());
    EXPECT_THROW(pane->attachToParent(), AMemError);
    EXPECT_EQ(pane->fFrame1, frame());
    EXPECT_EQ(pane->fDockLCRPane, dock());
    EXPECT_EQ(pane->fDockLeftPane, nullptr);
}

} // namespace
