// The outline list with its level view, over the sample's theme list, inside the dock
// frame: what a new, a kept and a history state bring back, the path of a row and its
// level view, the level buttons and a click on a level, the key and label of a row, a
// node opened and closed at its mark, and the tree read again on each refresh.
#include "panes/lists/TreeListePane.h"

#include <string>

#include "app/application/app.h"
#include "app/data/udataman_table.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_concrete.h"
#include "document/glist.h"
#include "document/goutline.h"
#include "document/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/panes_support.h"

namespace {

using panestest::SampleAppTest;

// The theme list of the sample (data set 1, "GLB:THMLST"): rows 0 "Le monde" > 1
// "Géographie" > 2 "Les côtes<TAB>et les mers", then 3 "Histoire" > 4 "Sans liste" (no key).
class TestOutline : public TreeListeLevelViewPane
{
public:
    static constexpr int16_t kFirstKey = 1140;
    static constexpr int16_t kSelectedKey = 1141;

    TestOutline(AComponent* parent, const AResizeRect& frame) : TreeListeLevelViewPane(parent, 7001, frame)
    {
        fDataSet = 1;
        fField = 3;
        fTopPositionKey = kFirstKey;
        fSelectionKey = kSelectedKey;
    }
    // The template's two views, made as a template makes them: before the items attach.
    void postAttach() override
    {
        TreeListeLevelViewPane::postAttach();
        initObject(new AStandardView(this, kListView, AResizeRect(ARect(0, 0, 240, 200))));
        initObject(new AStandardView(this, kLevelView, AResizeRect(ARect(0, 210, 240, 300))));
    }
    int32_t loads = 0;
    void loadTree(int32_t document) override
    {
        ++loads;
        TreeListeLevelViewPane::loadTree(document);
    }
};

class TreeListe : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        push(kScreenModeRech, 0, 1, false);
        pane = initObject(new TestOutline(dock(), AResizeRect(ARect(0, 0, 240, 300))));
        drain();
        ASSERT_NE(pane->renderer(), nullptr);
        ASSERT_NE(pane->levelRenderer(), nullptr);
    }
    void TearDown() override
    {
        if (pane)
            deleteObject(pane);
        SampleAppTest::TearDown();
    }
    ALeftPaneState* left() { return frame()->getAppState()->fLeftState; }
    // A state of the screen with the reader's place under the pane's keys (none when -1),
    // new or from the history as asked, then the pane refreshed for it.
    void refreshFor(int32_t first, int32_t selected, int16_t isNew, int16_t histo)
    {
        ALeftPaneState* state = left();
        ASSERT_NE(state, nullptr);
        if (first != -1)
            state->setUserInfo(TestOutline::kFirstKey, first);
        if (selected != -1)
            state->setUserInfo(TestOutline::kSelectedKey, selected);
        state->fNew = isNew;
        state->fHisto = histo;
        pane->refresh();
        drain();
    }
    int32_t shownRows() { return pane->fTreeModel->modelLength(); }
    int16_t status(int16_t command) { return pane->commandStatus(command, nullptr); }

    TestOutline* pane = nullptr;
};

TEST_F(TreeListe, NewStateShowsTheTopLevelWithNothingSelected)
{
    refreshFor(-1, -1, 1, 0);
    EXPECT_EQ(pane->loads, 1);
    ASSERT_NE(pane->fTreeModel, nullptr);
    EXPECT_EQ(pane->renderer()->model(), pane->fTreeModel);
    EXPECT_EQ(shownRows(), 2) << "Le monde and Histoire";
    EXPECT_EQ(left()->getUserInfo(TestOutline::kFirstKey, 99), 0);
    EXPECT_EQ(left()->getUserInfo(TestOutline::kSelectedKey, 99), -2);
    EXPECT_LT(pane->renderer()->firstSelectedItem(), 0);
    EXPECT_STREQ(pane->fPathText.text(), "/BLe monde#0\n");
    EXPECT_EQ(pane->fPathDepth, 0);
    // One level: neither button moves.
    ASSERT_NE(pane->fLevelCursor, nullptr);
    EXPECT_EQ(pane->fLevelCursor->count(), 1);
    EXPECT_EQ(status(TestOutline::kLevelUp), 2);
    EXPECT_EQ(status(TestOutline::kLevelDown), 2);
    EXPECT_EQ(status(TestOutline::kLevelView), 1);
}

TEST_F(TreeListe, HistoryStateWithoutSelectionHasNoPath)
{
    refreshFor(0, -2, 0, 1);
    EXPECT_EQ(shownRows(), 2);
    EXPECT_STREQ(pane->fPathText.text(), "");
    EXPECT_EQ(pane->fPathDepth, 1);
    // The cursor covers 0 and 1 and stands on 1: up is open, down is not.
    EXPECT_EQ(pane->fLevelCursor->count(), 2);
    EXPECT_EQ(pane->fLevelCursor->getCurrent(), 1);
    EXPECT_EQ(status(TestOutline::kLevelUp), 1);
    EXPECT_EQ(status(TestOutline::kLevelDown), 2);
}

TEST_F(TreeListe, StateNeitherNewNorFromHistoryWithoutSelectionKeepsTheLook)
{
    refreshFor(-1, -1, 1, 0);
    pane->selectRow(2);
    const int32_t shown = shownRows();
    ASSERT_GT(shown, 2);
    ALeftPaneState* state = left();
    state->setUserInfo(TestOutline::kSelectedKey, -1);
    refreshFor(-1, -1, 0, 0);
    EXPECT_EQ(shownRows(), shown);
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 2);
}

TEST_F(TreeListe, PathOfAKeptRowAndItsLevels)
{
    const struct
    {
        int32_t row;
        const char* path;
        int16_t depth;
    } cases[] = {
        {0, "/BLe monde#0\n", 0},
        {1, "/BLe monde#0\n/BG\xE9ographie#1\n", 1},
        // The TAB inside the label is dropped, not made a blank.
        {2, "/BLe monde#0\n/BG\xE9ographie#1\n/BLes c\xF4teset les mers#2\n", 2},
        // A row without a key: its whole line is the label.
        {4, "/BHistoire#3\n/BSans liste#4\n", 1},
        // Past the last row: no path.
        {5, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        refreshFor(0, c.row, 0, 0);
        EXPECT_STREQ(pane->fPathText.text(), c.path);
        EXPECT_EQ(pane->fPathDepth, c.depth);
        EXPECT_EQ(pane->fLevelCursor->count(), c.depth + 1);
        EXPECT_EQ(pane->fLevelCursor->getCurrent(), c.depth);
        if (*c.path)
            EXPECT_EQ(pane->levelRenderer()->firstSelectedItem(), c.depth);
    }
}

TEST_F(TreeListe, LevelButtonsMoveTheHighlightedLevel)
{
    refreshFor(0, 2, 0, 0);
    EXPECT_EQ(status(TestOutline::kLevelUp), 1);
    EXPECT_EQ(status(TestOutline::kLevelDown), 2);
    const struct
    {
        int16_t command;
        int32_t index;
        int16_t up, down;
    } steps[] = {
        {TestOutline::kLevelUp, 1, 1, 1},   {TestOutline::kLevelUp, 0, 2, 1},
        {TestOutline::kLevelUp, 0, 2, 1}, // no wrap at the top
        {TestOutline::kLevelDown, 1, 1, 1}, {TestOutline::kLevelDown, 2, 1, 2},
    };
    for (const auto& s : steps) {
        pane->doMenuCommand(s.command, nullptr);
        EXPECT_EQ(pane->fLevelCursor->getCurrent(), s.index);
        EXPECT_EQ(pane->levelRenderer()->firstSelectedItem(), s.index);
        EXPECT_EQ(status(TestOutline::kLevelUp), s.up);
        EXPECT_EQ(status(TestOutline::kLevelDown), s.down);
    }
}

TEST_F(TreeListe, ClickOnALevelSelectsThatRow)
{
    refreshFor(0, 2, 0, 0);
    auto* levels = dynamic_cast<ALineList*>(pane->levelRenderer());
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(panestest::clickListRow(levels, 1), 3) << "a level is a link";
    drain();
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 1);
    EXPECT_TRUE(pane->fTreeModel->isKeyShown(1)) << "its node above is opened";
}

TEST_F(TreeListe, KeyAndLabelOfARow)
{
    refreshFor(-1, -1, 1, 0);
    EXPECT_STREQ(pane->rowLink(0).text(), "0:0");
    EXPECT_STREQ(pane->rowLink(1).text(), "0:1");
    EXPECT_STREQ(pane->rowLink(4).text(), "-1");
    pane->selectRow(2);
    EXPECT_TRUE(pane->fTreeModel->isKeyShown(2));
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 2);
    EXPECT_STREQ(pane->currentLabel().text(), "Les c\xF4teset les mers");
}

TEST_F(TreeListe, NodeOpensAndClosesAtItsMark)
{
    refreshFor(-1, -1, 1, 0);
    ASSERT_EQ(shownRows(), 2);
    pane->toggleAt(0);
    EXPECT_EQ(shownRows(), 3) << "Géographie under Le monde";
    EXPECT_TRUE(pane->fTreeModel->isKeyShown(1));
    pane->toggleAt(0);
    EXPECT_EQ(shownRows(), 2);
    // A leaf row has no mark: nothing changes.
    pane->selectRow(2);
    const int32_t shown = shownRows();
    pane->toggleAt(pane->fTreeModel->keyToPosition(2));
    EXPECT_EQ(shownRows(), shown);
}

TEST_F(TreeListe, ReloadReadsTheTreeOnEveryRefresh)
{
    refreshFor(-1, -1, 1, 0);
    refreshFor(0, 1, 0, 0);
    EXPECT_EQ(pane->loads, 1) << "loaded once without the flag";
    pane->fReload = 1;
    // Each new tree replaces the old one under the renderer before the old liner goes: the
    // sanitizer sees any read of a dropped one, the leak check any tree not released.
    for (int i = 0; i < 3; ++i) {
        refreshFor(0, 1, 0, 0);
        EXPECT_EQ(pane->renderer()->model(), pane->fTreeModel);
        EXPECT_STREQ(pane->fPathText.text(), "/BLe monde#0\n/BG\xE9ographie#1\n");
    }
    EXPECT_EQ(pane->loads, 4);
}

} // namespace
