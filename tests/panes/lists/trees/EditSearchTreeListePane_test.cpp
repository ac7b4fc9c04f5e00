// The outline with its search field, over the sample's theme list inside the dock frame:
// the first, next and previous rows that hold a text, with wrapping, the key searched as
// well as the label, texts the character filter empties, the buttons' status, and the
// field's own command searching from the top; a word typed and the buttons clicked by the
// reader.
#include "panes/lists/trees/EditSearchTreeListePane.h"

#include "app/application/object/app.h"
#include "app/data/records/udataman_table.h"
#include "app/frame/appclass.h"
#include "document/model/goutline.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

// The theme list of the sample (data set 1, "GLB:THMLST"): rows 0 "Le monde" (key 0:0) >
// 1 "Géographie" (0:1) > 2 "Les côtes<TAB>et les mers", then 3 "Histoire" > 4 "Sans
// liste" (no key).
class TestSearchOutline : public EditSearchTreeListePane
{
public:
    TestSearchOutline(AComponent* parent, const AResizeRect& frame)
        : EditSearchTreeListePane(parent, 7002, frame)
    {
        fDataSet = 1;
        fField = 3;
        fTopPositionKey = 1140;
        fSelectionKey = 1141;
    }
    // The template's items, made as a template makes them: before the items attach.
    void postAttach() override
    {
        EditSearchTreeListePane::postAttach();
        initObject(new AStandardView(this, kListView, AResizeRect(ARect(0, 60, 240, 260))));
        initObject(new AStandardView(this, kLevelView, AResizeRect(ARect(0, 0, 240, 30))));
        initObject(new AEditBox(this, kSearchField, AResizeRect(ARect(0, 32, 160, 52)), 0, "avant"));
        for (int16_t id : {kSearchFirst, kSearchPrevious, kSearchNext})
            initObject(new AIconButton(
                this, id,
                AResizeRect(ARect(160 + (id - kSearchFirst) * 24, 32, 180 + (id - kSearchFirst) * 24, 52))));
    }
};

class EditSearchTree : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        AppState* state = push(kScreenModeRech, 0, 1, false);
        ASSERT_NE(state->fLeftState, nullptr);
        state->fLeftState->fNew = 1;
        pane = initObject(new TestSearchOutline(dock(), AResizeRect(ARect(0, 0, 240, 300))));
        drain();
        pane->refresh();
        drain();
        ASSERT_NE(pane->renderer(), nullptr);
        ASSERT_NE(pane->fSearchEdit, nullptr);
    }
    void TearDown() override
    {
        if (pane)
            deleteObject(pane);
        SampleAppTest::TearDown();
    }
    int32_t selected() { return pane->renderer()->firstSelectedItem(); }
    // The selection as a search leaves it, with a fresh collapsed outline between cases.
    void selectNone()
    {
        pane->fTreeModel->collapseAll(0);
        pane->renderer()->selectOnly(-1);
    }

    TestSearchOutline* pane = nullptr;
};

TEST_F(EditSearchTree, FieldStartsEmptyAndEveryButtonIsEnabled)
{
    EXPECT_STREQ(pane->fSearchEdit->getText().text(), "") << "the template's text is cleared";
    for (int16_t command : {TestSearchOutline::kSearchField, TestSearchOutline::kSearchFirst,
                            TestSearchOutline::kSearchPrevious, TestSearchOutline::kSearchNext})
        EXPECT_EQ(pane->commandStatus(command, nullptr), 1) << command;
    EXPECT_LT(selected(), 0);
}

TEST_F(EditSearchTree, FirstRowHoldingTheTextIsSelectedRevealedWithItsPath)
{
    const struct
    {
        const char* text;
        int32_t row;
    } cases[] = {
        {"monde", 0},
        // Inside a closed node: its ancestors open.
        {"mers", 2},
        // Case goes through the base's character filter on both sides; accents stay.
        {"C\xD4TES", 2},
        {"COTES", -1},
        {"g\xE9ographie", 1},
        // The key after "#" is searched too.
        {"0:1", 1},
        {"liste", 4},
        {"introuvable", -1},
        // Nothing left once filtered: no search at all.
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        selectNone();
        pane->searchFirst(c.text);
        EXPECT_EQ(selected(), c.row < 0 ? -1 : c.row);
        if (c.row >= 0)
            EXPECT_TRUE(pane->fTreeModel->isKeyShown(c.row));
    }
    selectNone();
    pane->searchFirst("mers");
    EXPECT_STREQ(pane->fPathText.text(), "/BLe monde#0\n/BG\xE9ographie#1\n/BLes c\xF4teset les mers#2\n");
    EXPECT_EQ(pane->fLevelCursor->getCurrent(), 2) << "the level view shows the row itself";
}

TEST_F(EditSearchTree, NextAndPreviousWrapOnce)
{
    // "e" is on every row: next walks down, and wraps from the last row to the first.
    pane->searchFirst("e");
    EXPECT_EQ(selected(), 0);
    for (int32_t row : {1, 2, 3, 4, 0}) {
        pane->searchNext("e");
        EXPECT_EQ(selected(), row);
    }
    // Previous from row 0 wraps to the last row.
    pane->searchPrevious("e");
    EXPECT_EQ(selected(), 4);
    pane->searchPrevious("e");
    EXPECT_EQ(selected(), 3);

    // The only matching row is found again after the wrap.
    pane->searchFirst("mers");
    pane->searchNext("mers");
    EXPECT_EQ(selected(), 2);

    // No selection: previous starts below row 0 and wraps at once to the last match.
    selectNone();
    pane->searchPrevious("monde");
    EXPECT_EQ(selected(), 0);
    selectNone();
    pane->searchPrevious("0:");
    EXPECT_EQ(selected(), 3) << "the last row with a key";
}

TEST_F(EditSearchTree, NoMatchOnlyCollapses)
{
    pane->searchFirst("mers");
    ASSERT_GT(pane->fTreeModel->modelLength(), 2);
    pane->searchNext("introuvable");
    EXPECT_EQ(pane->fTreeModel->modelLength(), 2) << "collapsed to the two top rows";
    EXPECT_STREQ(pane->fPathText.text(), "/BLe monde#0\n/BG\xE9ographie#1\n/BLes c\xF4teset les mers#2\n")
        << "the path stays";
    // The first search does not collapse.
    pane->searchFirst("mers");
    const int32_t open = pane->fTreeModel->modelLength();
    pane->searchFirst("introuvable");
    EXPECT_EQ(pane->fTreeModel->modelLength(), open);
}

// The reader types a word and presses Enter, then steps with the buttons: forward from the
// last match wraps to the first, backward from the first to the last.
TEST_F(EditSearchTree, TypedWordIsFoundAndTheButtonsStepForwardAndBackWithWrap)
{
    pane->setVisible(1);
    drain();
    pane->fSearchEdit->becomeTarget(true);
    vqtest::typeText("is");
    vqtest::pressKey(VK_RETURN);
    drain();
    ASSERT_STREQ(pane->fSearchEdit->getText().text(), "is");
    // "is" is in Histoire (3) and Sans liste (4) only.
    EXPECT_EQ(selected(), 3);
    auto press = [&](int16_t id) {
        auto* button = objectCast<ADisplayComponent>(pane->getItem(id));
        ASSERT_NE(button, nullptr);
        panestest::clickCentre(button);
        drain();
    };
    const struct
    {
        int16_t button;
        int32_t row;
    } steps[] = {
        {TestSearchOutline::kSearchNext, 4},     {TestSearchOutline::kSearchNext, 3}, // wraps
        {TestSearchOutline::kSearchPrevious, 4},                                      // wraps back
        {TestSearchOutline::kSearchPrevious, 3}, {TestSearchOutline::kSearchFirst, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        press(step.button);
        EXPECT_EQ(selected(), step.row);
        EXPECT_TRUE(pane->fTreeModel->isKeyShown(step.row));
    }
    snapshot("treeliste_typed_search");
}

TEST_F(EditSearchTree, CommandsSearchWithTheFieldText)
{
    pane->fSearchEdit->setText(AString("histoire"));
    pane->doMenuCommand(TestSearchOutline::kSearchField, nullptr);
    EXPECT_EQ(selected(), 3);
    pane->fSearchEdit->setText(AString("e"));
    pane->doMenuCommand(TestSearchOutline::kSearchNext, nullptr);
    EXPECT_EQ(selected(), 4);
    pane->doMenuCommand(TestSearchOutline::kSearchPrevious, nullptr);
    EXPECT_EQ(selected(), 3);
    pane->doMenuCommand(TestSearchOutline::kSearchFirst, nullptr);
    EXPECT_EQ(selected(), 0);
    // The field keeps what the reader typed: it is no part of the saved state.
    EXPECT_STREQ(pane->fSearchEdit->getText().text(), "e");
}

} // namespace
