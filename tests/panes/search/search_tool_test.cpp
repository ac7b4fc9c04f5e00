// The tool bar's search button on the sample's home screen, clicked as the reader does: its
// pop-up lists the search modes, and the first one opens the simple search screen.
#include <gtest/gtest.h>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

class SearchTool : public SampleAppTest
{
protected:
    static POINT onScreen(ADisplayComponent* component, const APoint& local)
    {
        const APoint at = component->localToWindow(local);
        return vqtest::screenPoint(component->getNativeAncestor()->getHwnd(), at.h, at.v);
    }
    // The pop-up tree the frame shows, if any.
    PopupTree* shownTree()
    {
        AComponentListIterator it(frame()->children());
        for (AComponent* child = it.first(); it.isValid(); child = it.next())
            if (auto* tree = objectCast<PopupTree>(child); tree && tree->isShown())
                return tree;
        return nullptr;
    }
};

TEST_F(SearchTool, OnTheHomeScreenTheSearchButtonOffersTheModesAndOpensTheSimpleSearch)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(frame()->getAppState()->fScreenMode, kScreenModeAccueil);
    auto* button = objectCast<AIconButton>(frame()->getItem(Frame1::kSearchModeButton));
    ASSERT_NE(button, nullptr);
    const ARect b = button->getLocalBounds();
    const POINT p = onScreen(button, APoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    vqtest::click(p.x, p.y);
    drain();

    PopupTree* tree = shownTree();
    ASSERT_NE(tree, nullptr) << "the button opens its pop-up";
    auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    const ARect first = list->itemRect(0);
    // An empty pop-up has no room for a row: the reader sees nothing to choose.
    ASSERT_GT(first.right - first.left, 0);
    ASSERT_GT(first.bottom - first.top, 0);
    const ARect placed = tree->getFrame();
    EXPECT_GT(placed.right - placed.left, 20);
    EXPECT_GT(placed.bottom - placed.top, 4 * (first.bottom - first.top));

    const POINT row = onScreen(tree->fView, APoint(first.left + 8, (first.top + first.bottom) / 2));
    vqtest::click(row.x, row.y);
    drain();
    AppState* state = frame()->getAppState();
    EXPECT_EQ(state->fScreenMode, kScreenModeRech);
    ASSERT_NE(state->fLeftState, nullptr);
    EXPECT_EQ(state->fLeftState->fMode, 1);
}

// A search handed over (by another program, or the selected text's menu) shows on the
// search screen: beside a left dock in mode 0 it takes the document and right pane states
// over; beside a dock in another mode its list shows the first document found at once.
TEST_F(SearchTool, AHandedOverSearchKeepsTheDocumentOnlyBesideAPlainDock)
{
    ASSERT_TRUE(start());
    const int32_t kStart = 0;
    for (int16_t dockMode : {0, 1}) {
        SCOPED_TRACE(dockMode);
        frame()->setLeftDockMode(dockMode);
        ASSERT_EQ(frame()->getLeftDockMode(), dockMode);
        AppState* article = frame()->buildAppState(0, 0, 0, 0, 1, 0, kScreenModeRech);
        article->setDocNo(kStart);
        frame()->pushState(article, 1, 1);
        drain();
        AppState* before = frame()->getAppState();
        ASSERT_NE(before->fDocState, nullptr);
        ASSERT_NE(before->fRightState, nullptr);
        before->fRightState->fCadenas = 1;
        app->searchAndShow(1, "bastille", 0);
        AppState* shown = frame()->getAppState();
        ASSERT_NE(shown, before);
        EXPECT_EQ(shown->fScreenMode, kScreenModeRech);
        EXPECT_NE(shown->getSearchState(), nullptr);
        ASSERT_NE(shown->fLeftState, nullptr);
        EXPECT_EQ(shown->fLeftState->fMode, 1);
        // Beside the other mode the first document found is then shown at once (here 2).
        ASSERT_NE(shown->fDocState, nullptr);
        if (dockMode == 0)
            EXPECT_EQ(shown->getDocNo(), kStart);
        else
            EXPECT_NE(shown->getDocNo(), kStart);
        ASSERT_NE(shown->fRightState, nullptr);
        EXPECT_EQ(shown->fRightState->fCadenas, dockMode == 0 ? 1 : 0);
        drain();
    }
}

} // namespace
