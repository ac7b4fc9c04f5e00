// The outline list with its level view, over the sample's theme list, inside the dock
// frame: what a new, a kept and a history state bring back, the path of a row and its
// level view, the level buttons and a click on a level, the key and label of a row, a
// node opened and closed at its mark, by the reader's clicks as well, and the tree read
// again on each refresh.
#include "panes/lists/trees/TreeListePane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/udataman_table.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_concrete.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/trees/themeliner.h"
#include "panes/lists/trees/treeliner_feeder.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

// The theme list of the sample (data set 1, "GLB:THMLST"): rows 0 "Le monde" > 1
// "GÃ©ographie" > 2 "Les cÃ´tes<TAB>et les mers", then 3 "Histoire" > 4 "Sans liste" (no key).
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
    // A tree text of the test's own in place of the sample's, built as the pane builds one.
    std::string ownText;
    void loadTree(int32_t document) override
    {
        ++loads;
        if (ownText.empty()) {
            TreeListeLevelViewPane::loadTree(document);
            return;
        }
        Tree tree;
        tree.feeder = new ATextFeeder(ownText.c_str(), "\n\r");
        ARefCounted::addRef(tree.feeder);
        tree.liner = new AThemeTreeLiner(tree.feeder);
        ARefCounted::addRef(tree.liner);
        tree.liner->setLabelStyle(1);
        auto* lines = new AFeederLiner(tree.liner);
        lines->fLineIsPosition = true;
        tree.model = new AOutlineModel(lines, new AMarkFragParser('/'), nullptr);
        tree.model->collapseAll(0);
        showTree(tree);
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
    // The rows of the theme list the outline shows, in their order.
    std::vector<int32_t> shownKeys()
    {
        std::vector<int32_t> keys;
        for (int32_t row = 0; row < 5; ++row)
            if (pane->fTreeModel->isKeyShown(row))
                keys.push_back(row);
        return keys;
    }
    // A point of the open-close mark of a row of the theme list, near its left end, in the
    // list view's coordinates; (-1, -1) when the row has none.
    APoint markPoint(int32_t row)
    {
        ARenderer* list = pane->renderer();
        auto* lines = dynamic_cast<ALineList*>(list);
        if (!lines)
            return APoint(-1, -1);
        const ARect r = lines->itemRect(row);
        const int16_t y = static_cast<int16_t>((r.top + r.bottom) / 2);
        int32_t first = -1, last = -1;
        for (int32_t x = r.left; x < r.right; ++x) {
            const ALineHit hit = list->hitTest(APoint(static_cast<int16_t>(x), y));
            const int32_t kind = hit.fPlace == 1 && hit.fFragment ? hit.fFragment->linkKind() : 0;
            if (kind == 1 || kind == 2) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            return APoint(-1, -1);
        return APoint(static_cast<int16_t>(std::min(first + 8, (first + last) / 2)), y);
    }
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
    EXPECT_EQ(shownRows(), 3) << "GÃ©ographie under Le monde";
    EXPECT_TRUE(pane->fTreeModel->isKeyShown(1));
    pane->toggleAt(0);
    EXPECT_EQ(shownRows(), 2);
    // A leaf row has no mark: nothing changes.
    pane->selectRow(2);
    const int32_t shown = shownRows();
    pane->toggleAt(pane->fTreeModel->keyToPosition(2));
    EXPECT_EQ(shownRows(), shown);
}

// The reader opens and closes the outline level by level with the mouse, on the nodes'
// marks; a leaf has none, and a click on it selects it and opens nothing; a click on a
// level of the level view brings that row back.
TEST_F(TreeListe, ClicksOnTheMarksOpenAndCloseTheOutlineLevelByLevel)
{
    refreshFor(-1, -1, 1, 0);
    // Shown, as a dock's outline is: the reader's clicks reach it.
    pane->setVisible(1);
    drain();
    ASSERT_EQ(shownKeys(), (std::vector<int32_t>{0, 3}));
    const struct
    {
        int32_t row; // whose mark is clicked
        std::vector<int32_t> shown;
    } steps[] = {
        {0, {0, 1, 3}},       // Le monde opens on Géographie
        {1, {0, 1, 2, 3}},    // Géographie on Les côtes et les mers
        {3, {0, 1, 2, 3, 4}}, // Histoire on Sans liste
        {1, {0, 1, 3, 4}},    // Géographie closes
        {0, {0, 3, 4}},       // Le monde closes
        {3, {0, 3}},          // Histoire closes
    };
    auto clickMark = [&](int32_t row) {
        const APoint mark = markPoint(row);
        ASSERT_GE(mark.h, 0) << "row " << row << " has a mark";
        panestest::clickAt(pane->fListView, mark);
        drain();
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        clickMark(step.row);
        EXPECT_EQ(shownKeys(), step.shown);
        EXPECT_EQ(shownRows(), static_cast<int32_t>(step.shown.size()));
    }

    // Les côtes et les mers is a leaf: no mark; a click on it selects it.
    clickMark(0);
    clickMark(1);
    ASSERT_EQ(shownKeys(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_LT(markPoint(2).h, 0);
    auto* lines = dynamic_cast<ALineList*>(pane->renderer());
    ASSERT_NE(lines, nullptr);
    panestest::clickRowAt(pane->fListView, lines, 2);
    drain();
    EXPECT_EQ(shownKeys(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 2);
    snapshot("treeliste_opened_by_clicks");

    // The level view of that row: a click on its first level brings Le monde back.
    refreshFor(0, 2, 0, 0);
    auto* levels = dynamic_cast<ALineList*>(pane->levelRenderer());
    ASSERT_NE(levels, nullptr);
    panestest::clickRowAt(pane->fLevelView, levels, 0);
    drain();
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 0);
}

// A level clicked for real brings its row back once: once the reader has chosen another
// row, the focus moving between the level view and the list brings the level's row back
// no more.
TEST_F(TreeListe, ALevelClickedSelectsItsRowOnceWhateverTheFocusDoes)
{
    refreshFor(0, 2, 0, 0);
    pane->setVisible(1);
    drain();
    auto* levels = dynamic_cast<ALineList*>(pane->levelRenderer());
    ASSERT_NE(levels, nullptr);
    clickRow(pane->fLevelView, levels, 0);
    ASSERT_EQ(pane->renderer()->firstSelectedItem(), 0) << "the click selects the level's row";
    pane->selectRow(2);
    drain();
    const int32_t chosen = pane->fTreeModel->keyToPosition(2);
    ASSERT_EQ(pane->renderer()->firstSelectedItem(), chosen);
    focusAwayAndBack(pane->fLevelView, pane->fListView);
    focusAwayAndBack(pane->fListView, pane->fLevelView);
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), chosen) << "no second click on the level";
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

// A backslash of a label stays in the path, whose lines carry the raw label, and leaves the
// label of the selected row; a row without "#" has the key "-1"; a final line break of the
// tree text adds no row.
TEST_F(TreeListe, BackslashesStayInThePathAndLeaveTheLabel)
{
    pane->ownText = "Arts\\Lettres#0:0\n\tPeinture\n";
    pane->fReload = 1;
    refreshFor(0, 1, 0, 0);
    ASSERT_NE(pane->fTreeFeeder, nullptr);
    EXPECT_EQ(pane->fTreeFeeder->count(), 2);
    EXPECT_STREQ(pane->fPathText.text(), "/BArts\\Lettres#0\n/BPeinture#1\n");
    EXPECT_EQ(pane->fPathDepth, 1);
    EXPECT_STREQ(pane->rowLink(0).text(), "0:0");
    EXPECT_STREQ(pane->rowLink(1).text(), "-1");
    pane->selectRow(0);
    EXPECT_STREQ(pane->currentLabel().text(), "ArtsLettres");
    pane->selectRow(1);
    EXPECT_STREQ(pane->currentLabel().text(), "Peinture");
}

} // namespace
