// The browser document container in the main frame of the application started on the
// sample: in use for every document kind but the article's and the media documents',
// shown and hidden with the panes it holds, and spending the state's flags once those
// panes have seen them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/appclass.h"
#include "framework/components/fitems.h"
#include "panes/base/VQPane.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/doc/DocMozillaPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes_support.h"

namespace {

using panestest::SampleAppTest;

class DocMozillaPaneTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        pane = dynamic_cast<DocMozillaPane*>(frame()->fDocPanes[2]);
        ASSERT_NE(pane, nullptr);
        article = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
        ASSERT_NE(article, nullptr);
    }
    DocMozillaPane* pane = nullptr;
    DocJqcfPane* article = nullptr;
};

TEST_F(DocMozillaPaneTest, KeepsItsFrameDockAndHolders)
{
    EXPECT_EQ(pane->fMainFrame, frame());
    EXPECT_EQ(pane->fDockLCRPane, dock());
    ASSERT_NE(pane->fHtmlNetHolder, nullptr);
    EXPECT_EQ(pane->fHtmlNetHolder->getId(), DocMozillaPane::kHtmlNetHolder);
    EXPECT_EQ(pane->fFlashHolder->getId(), DocMozillaPane::kFlashHolder);
}

// The document kind splits the documents between the container and the article pane; the
// container is in use for every other kind, a country-statistics entry's (kind 9) too, with
// none of its panes shown.
TEST_F(DocMozillaPaneTest, TheDocumentKindChoosesBetweenItAndTheArticlePane)
{
    EXPECT_FALSE(pane->isActive()) << "no state yet";
    struct Case
    {
        int16_t kind;
        int32_t doc;
        bool container;
        bool articlePane;
    };
    const Case cases[] = {
        {0, 3, false, true},  {1, 3, true, false}, {2, 3, true, false}, {7, 3, true, false},
        {8, -1, true, false}, {9, 3, true, false}, {5, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " document " << c.doc);
        push(1, c.kind, 2, true, c.doc);
        EXPECT_EQ(pane->isActive(), c.container);
        EXPECT_EQ(article->isActive(), c.articlePane);
        EXPECT_EQ(pane->isVisible(), c.container);
        EXPECT_EQ(objectCast<AStaticItem>(dock()->getItem(DockLCRPane::kBrowserRegion))->isVisible(),
                  c.container);
    }
    // A media document is the article pane's whatever its kind.
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    for (int16_t kind : {int16_t(1), int16_t(2), int16_t(8)}) {
        SCOPED_TRACE(testing::Message() << "media document, kind " << kind);
        push(1, kind, 2, true, picture);
        EXPECT_FALSE(pane->isActive());
        EXPECT_TRUE(article->isActive());
        EXPECT_FALSE(pane->isVisible());
    }
}

// Showing and hiding the container shows and hides the four panes it holds, in the order
// of their holders; the refresh that follows a showing keeps only the active one shown, its
// holder the only one in sight.
TEST_F(DocMozillaPaneTest, ShowingAndHidingReachesEveryPaneItHolds)
{
    push(1, 1, 2, true, 3);
    std::vector<VQPane*> children;
    std::vector<std::string> names;
    AChildPaneList panes(pane);
    AChildPaneList::Iterator it(panes);
    while (VQPane* child = it.next()) {
        children.push_back(child);
        names.push_back(child->classInfo()->fName);
    }
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(names, (std::vector<std::string>{"HtmlNetPane", "FlashPane", "ChronoPane", "HtmlPane"}));
    const int16_t holders[] = {1245, 1246, 1247, 1248};
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->findAncestor(AStaticItem::staticClassInfo()), pane->getItem(holders[i]))
            << names[i];
    pane->setVisible(0);
    for (VQPane* child : children)
        EXPECT_FALSE(child->isVisible()) << child->classInfo()->fName;
    pane->setVisible(1);
    for (VQPane* child : children)
        EXPECT_TRUE(child->isVisible()) << child->classInfo()->fName;
    pane->refresh();
    int shown = 0;
    for (VQPane* child : children) {
        EXPECT_EQ(child->isVisible(), child->isActive()) << child->classInfo()->fName;
        EXPECT_EQ(objectCast<AStaticItem>(child->findAncestor(AStaticItem::staticClassInfo()))->isVisible(),
                  child->isActive())
            << child->classInfo()->fName;
        shown += child->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1) << "the local page's pane alone";
}

TEST_F(DocMozillaPaneTest, RefreshSpendsTheStateFlags)
{
    AppState* state = push(1, 1, 2, true, 3);
    ASSERT_TRUE(pane->isActive());
    state->fDocState->fNew = 1;
    state->fDocState->fClone = 1;
    state->fDocState->fHisto = 1;
    pane->refresh();
    EXPECT_EQ(state->fDocState->fNew, 0);
    EXPECT_EQ(state->fDocState->fClone, 0);
    EXPECT_EQ(state->fDocState->fHisto, 0);
    pane->setVisible(0);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(objectCast<AStaticItem>(dock()->getItem(DockLCRPane::kBrowserRegion))->isVisible());
    pane->setVisible(1);
    EXPECT_TRUE(pane->isVisible());
}

} // namespace
