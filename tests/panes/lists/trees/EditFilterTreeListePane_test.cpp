// The outline with its filter field, over the sample's theme list inside the dock frame:
// applying pushes a new step of the history holding the text and the reader's place, the
// outline itself unchanged; back and forward bring each step's text into the field, a new
// state empties it; the buttons follow the field, and clearing applies the empty text.
#include "panes/lists/trees/EditFilterTreeListePane.h"

#include "app/application/object/app.h"
#include "app/data/records/udataman_table.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "document/model/goutline.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/panes_support.h"

namespace {

using panestest::SampleAppTest;

constexpr int16_t kFirstKey = 1140;
constexpr int16_t kSelectedKey = 1141;

class TestFilterOutline : public EditFilterTreeListePane
{
public:
    TestFilterOutline(AComponent* parent, const AResizeRect& frame)
        : EditFilterTreeListePane(parent, 7003, frame)
    {
        fDataSet = 1;
        fField = 3;
        fTopPositionKey = kFirstKey;
        fSelectionKey = kSelectedKey;
    }
    void postAttach() override
    {
        EditFilterTreeListePane::postAttach();
        initObject(new AStandardView(this, kListView, AResizeRect(ARect(0, 30, 240, 260))));
        initObject(new AEditBox(this, kFilterField, AResizeRect(ARect(0, 0, 160, 22)), 0, "avant"));
        initObject(new AIconButton(this, kApplyFilter, AResizeRect(ARect(170, 0, 190, 20))));
        initObject(new AIconButton(this, kClearFilter, AResizeRect(ARect(200, 0, 220, 20))));
    }
};

class EditFilterTree : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // An article shown, and no document opened by the lists themselves: the states the
        // pane pushes keep the article, so none of them is a passing one.
        frame()->setLeftDockMode(0);
        push(kScreenModeRech, 1, 1, false, sampleDocument(false));
        pane = initObject(new TestFilterOutline(dock(), AResizeRect(ARect(0, 0, 240, 300))));
        drain();
        left()->fNew = 1;
        pane->refresh();
        drain();
        ASSERT_NE(pane->fFilterEdit, nullptr);
    }
    void TearDown() override
    {
        if (pane)
            deleteObject(pane);
        SampleAppTest::TearDown();
    }
    ALeftPaneState* left() { return frame()->getAppState()->fLeftState; }
    int16_t status(int16_t command) { return pane->commandStatus(command, nullptr); }
    // The reader types the text and applies it with the field's own command.
    void apply(const char* text, int16_t command = TestFilterOutline::kFilterField)
    {
        pane->fFilterEdit->setText(AString(text));
        pane->doMenuCommand(command, nullptr);
        drain();
    }
    std::string field() { return pane->fFilterEdit->getText().text(); }

    TestFilterOutline* pane = nullptr;
};

TEST_F(EditFilterTree, NewStateStartsEmptyWithoutSelection)
{
    EXPECT_EQ(field(), "");
    EXPECT_EQ(left()->getUserInfo(kFirstKey, 99), 0);
    EXPECT_EQ(left()->getUserInfo(kSelectedKey, 99), -2);
    EXPECT_EQ(left()->getUserText(TestFilterOutline::kFilterText), AString(""));
    EXPECT_LT(pane->renderer()->firstSelectedItem(), 0);
    // Nothing typed: apply and clear are off, the field's own command is on.
    EXPECT_EQ(status(TestFilterOutline::kApplyFilter), 2);
    EXPECT_EQ(status(TestFilterOutline::kClearFilter), 2);
    EXPECT_EQ(status(TestFilterOutline::kFilterField), 1);
    pane->fFilterEdit->setText(AString("mer"));
    EXPECT_EQ(status(TestFilterOutline::kApplyFilter), 1);
    EXPECT_EQ(status(TestFilterOutline::kClearFilter), 1);
}

TEST_F(EditFilterTree, ApplyingPushesTheTextWithThePlace)
{
    AppState* first = frame()->getAppState();
    const int32_t rows = pane->fTreeModel->modelLength();
    // Histoire, a top-level row.
    pane->renderer()->selectOnly(3);
    pane->fSelection = 3;
    apply("mer", TestFilterOutline::kApplyFilter);
    AppState* second = frame()->getAppState();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->fPrevState, first);
    ALeftPaneState* state = left();
    EXPECT_EQ(state->getUserText(TestFilterOutline::kFilterText), AString("mer"));
    EXPECT_EQ(state->getUserInfo(kSelectedKey, 99), 3);
    EXPECT_EQ(field(), "mer") << "the refresh of the push keeps the text applied";
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 3);
    EXPECT_EQ(pane->fTreeModel->modelLength(), rows) << "the outline is not narrowed";
    EXPECT_EQ(pane->fApplying, 0);
    // An empty field still applies through its own command.
    apply("");
    EXPECT_EQ(frame()->getAppState()->fPrevState, second);
    EXPECT_EQ(left()->getUserText(TestFilterOutline::kFilterText), AString(""));
}

TEST_F(EditFilterTree, HistoryBringsEachTextBack)
{
    apply("mer");
    apply("histoire");
    ASSERT_EQ(field(), "histoire");
    // The pane sits outside the left dock: it is refreshed as the frame refreshes the left
    // dock's panes for a state taken from the history.
    frame()->goBack(1);
    drain();
    left()->fHisto = 1;
    pane->refresh();
    EXPECT_EQ(field(), "mer");
    frame()->goForward();
    drain();
    left()->fHisto = 1;
    pane->refresh();
    EXPECT_EQ(field(), "histoire");
    // A state neither new nor from the history, without a place, keeps the field.
    ALeftPaneState* state = left();
    state->fHisto = 0;
    state->fNew = 0;
    state->setUserInfo(kSelectedKey, -1);
    pane->fFilterEdit->setText(AString("typed"));
    pane->refresh();
    EXPECT_EQ(field(), "typed");
    // A new one empties it.
    state->fNew = 1;
    pane->refresh();
    EXPECT_EQ(field(), "");
}

TEST_F(EditFilterTree, ClearEmptiesTheFieldAndAppliesTheEmptyText)
{
    apply("mer");
    AppState* applied = frame()->getAppState();
    ASSERT_EQ(status(TestFilterOutline::kApplyFilter), 1);
    pane->doMenuCommand(TestFilterOutline::kClearFilter, nullptr);
    drain();
    EXPECT_EQ(field(), "");
    EXPECT_EQ(frame()->getAppState()->fPrevState, applied) << "the apply button ran in the same action";
    EXPECT_EQ(left()->getUserText(TestFilterOutline::kFilterText), AString(""));
}

} // namespace
