// The pane base on panes built in the main frame of the application started on the
// sample: the child panes a pane walks, shown, hidden, refreshed and saved by their
// activation rules, with the static items that wrap them; the states it reads and pushes;
// a view it prints through the frame; the centre panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_print.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/printing/fprintprofiles.h"
#include "framework/windows/wxwins.h"
#include "panes/base/CenterPane.h"
#include "panes/base/VQPane.h"
#include "panes/base/apane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockTopJqcfPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

// A pane whose rule the test sets, which counts its refreshes and saves a mark under its
// own key.
class RulePane : public VQPane
{
public:
    RulePane(AComponent* parent, int16_t id) : VQPane(parent, id, AResizeRect(ARect(0, 0, 50, 50))) {}
    bool isActive() override { return fActive; }
    void refresh() override
    {
        ++fRefreshes;
        VQPane::refresh();
    }
    void saveState(APaneState* state) override { state->setUserInfo(5000 + getId(), 1); }
    bool fActive = true;
    int fRefreshes = 0;
};

class VQPaneTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // Built in the home screen's holder, inside the main frame.
        AComponent* holder = frame()->getItem(Frame1::kHomeScreen);
        ASSERT_NE(holder, nullptr);
        a = initObject(new RulePane(holder, 11));
        wrapper = initObject(new AStaticItem(a, 20, AResizeRect(ARect(0, 0, 50, 50))));
        b = initObject(new RulePane(wrapper, 12));
        // Templates wrap each pane in a static item of its own.
        inner = initObject(new AStaticItem(b, 22, AResizeRect(ARect(0, 0, 50, 50))));
        d = initObject(new RulePane(inner, 14));
        plain = initObject(new ADisplayComponent(a, 21, AResizeRect(ARect(0, 0, 50, 50))));
        plain->show();
        c = initObject(new RulePane(plain, 13));
        drain();
    }
    void TearDown() override
    {
        if (a)
            deleteObject(a);
        SampleAppTest::TearDown();
    }
    static std::vector<int16_t> ids(AComponent* component)
    {
        std::vector<int16_t> out;
        AChildPaneList list(component);
        AChildPaneList::Iterator it(list);
        while (VQPane* pane = it.next())
            out.push_back(pane->getId());
        return out;
    }

    RulePane* a = nullptr;
    AStaticItem* wrapper = nullptr;
    RulePane* b = nullptr;
    AStaticItem* inner = nullptr;
    RulePane* d = nullptr;
    ADisplayComponent* plain = nullptr;
    RulePane* c = nullptr;
};

// The root of the panes: a local cluster by its class record, and a refresh that changes
// nothing, in a plain pane as in the top dock's pop-down box.
TEST_F(VQPaneTest, APlainPaneIsAClusterWhoseRefreshChangesNothing)
{
    const AClassInfo* info = AClassInfo::findByName("APane");
    ASSERT_EQ(info, APane::staticClassInfo());
    EXPECT_EQ(info->fClassId, 0);
    EXPECT_TRUE(info->isKindOf(ALocalCluster::staticClassInfo()));

    AComponent* holder = frame()->getItem(Frame1::kHomeScreen);
    auto* plainPane = initObject(new APane(holder, 50, AResizeRect(ARect(0, 0, 50, 50))));
    auto* box = objectCast<APopDownCluster>(dock()->getItem(APopDownCluster::kClusterId));
    ASSERT_NE(box, nullptr);
    struct Case
    {
        const AClassInfo* info;
        bool cast;
    } cases[] = {{APane::staticClassInfo(), true},
                 {ALocalCluster::staticClassInfo(), true},
                 {VQPane::staticClassInfo(), false},
                 {Frame1::staticClassInfo(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info->fName);
        EXPECT_EQ(plainPane->castTo(c.info) != nullptr, c.cast);
        if (c.cast)
            EXPECT_EQ(plainPane->castTo(c.info), static_cast<void*>(static_cast<ALocalCluster*>(plainPane)));
    }

    for (APane* pane : {plainPane, static_cast<APane*>(box)}) {
        auto* child = initObject(new RulePane(pane, 60));
        child->fActive = false;
        child->setVisible(1);
        pane->refresh();
        EXPECT_TRUE(child->isShown()) << "a plain pane walks no child panes";
        EXPECT_EQ(child->fRefreshes, 0);
        deleteObject(child);
    }
    deleteObject(plainPane);
}

TEST_F(VQPaneTest, ChildPanesAreTheNearestPanesBelow)
{
    EXPECT_EQ(a->getFrame(), frame());
    EXPECT_EQ(ids(a), (std::vector<int16_t>{12, 13}));
    EXPECT_EQ(ids(b), (std::vector<int16_t>{14}));
    EXPECT_TRUE(ids(d).empty());
    // A component that is no pane lists the panes below it too.
    EXPECT_EQ(ids(plain), (std::vector<int16_t>{13}));
}

TEST_F(VQPaneTest, RefreshShowsActiveChildrenAndHidesTheOthersWithTheirWrappers)
{
    b->fActive = false;
    d->fActive = false;
    d->setVisible(1);
    a->refresh();
    EXPECT_FALSE(b->isShown());
    EXPECT_FALSE(wrapper->isShown()) << "the static item round a hidden pane goes with it";
    EXPECT_EQ(b->fRefreshes, 0);
    EXPECT_TRUE(d->isShown()) << "an inactive pane's own children keep their visibility";
    EXPECT_TRUE(inner->isShown());
    EXPECT_TRUE(c->isShown());
    EXPECT_TRUE(plain->isShown()) << "only static items are shown and hidden with their pane";
    EXPECT_EQ(c->fRefreshes, 1);

    b->fActive = true;
    a->refresh();
    EXPECT_TRUE(b->isShown());
    EXPECT_TRUE(wrapper->isShown());
    EXPECT_EQ(b->fRefreshes, 1);
    EXPECT_FALSE(d->isShown()) << "refreshed through b, d's rule hides it now";
    EXPECT_FALSE(inner->isShown());
    EXPECT_TRUE(wrapper->isShown()) << "each pane shows and hides its own static item";

    a->setChildrenVisible(0);
    EXPECT_FALSE(b->isShown());
    EXPECT_FALSE(c->isShown());
    a->updateChildrenVisibility();
    EXPECT_TRUE(b->isShown());
    EXPECT_TRUE(c->isShown());
    EXPECT_EQ(b->fRefreshes, 1) << "visibility walks refresh nothing";
}

// A pane placed straight in its parent pane has no static item of its own: the one above
// the parent is the parent's, and stays as it was.
TEST_F(VQPaneTest, APaneWithoutItsOwnStaticItemHidesOnlyItself)
{
    auto* e = initObject(new RulePane(b, 15));
    auto* f = initObject(new RulePane(plain, 16));
    auto* holder = objectCast<ADisplayComponent>(a->getParent());
    ASSERT_NE(holder, nullptr);
    holder->setVisible(true);
    b->setVisible(1);
    for (RulePane* pane : {e, f}) {
        SCOPED_TRACE(pane->getId());
        pane->setVisible(0);
        EXPECT_FALSE(pane->isShown());
        EXPECT_TRUE(b->isShown());
        EXPECT_TRUE(wrapper->isShown()) << "b's static item is b's own";
        EXPECT_TRUE(holder->isShown()) << "the holder round a belongs to a";
        pane->setVisible(1);
        EXPECT_TRUE(pane->isShown());
    }
    // A pane's own static item still goes with it.
    d->setVisible(0);
    EXPECT_FALSE(inner->isShown());
    EXPECT_TRUE(wrapper->isShown());
    d->setVisible(1);
    EXPECT_TRUE(inner->isShown());
}

TEST_F(VQPaneTest, SavingSkipsInactivePanesAndTheirSubtrees)
{
    struct Case
    {
        bool bActive, cActive, dActive;
        std::vector<int16_t> saved;
    };
    const Case cases[] = {
        {true, true, true, {12, 13, 14}},
        {false, true, true, {13}},
        {true, false, false, {12}},
        {true, true, false, {12, 13}},
    };
    for (const Case& t : cases) {
        b->fActive = t.bActive;
        c->fActive = t.cActive;
        d->fActive = t.dActive;
        APaneState state;
        a->saveChildStates(&state);
        std::vector<int16_t> saved;
        for (int16_t id : {11, 12, 13, 14})
            if (state.getUserInfo(5000 + id, 0) == 1)
                saved.push_back(id);
        EXPECT_EQ(saved, t.saved);
    }
}

TEST_F(VQPaneTest, StatesAreTheFramesCurrentOnes)
{
    frame()->deleteHistories();
    EXPECT_EQ(a->getAppState(), nullptr);
    EXPECT_EQ(a->getDocState(), nullptr);
    EXPECT_EQ(a->getLeftState(), nullptr);
    EXPECT_EQ(a->getRightState(), nullptr);

    AppState* first = push(1, 0, 2, true, 7);
    EXPECT_EQ(a->getAppState(), first);
    EXPECT_EQ(a->getDocState(), first->fDocState);
    EXPECT_EQ(a->getLeftState(), first->fLeftState);
    EXPECT_EQ(a->getRightState(), first->fRightState);

    // A pushed state becomes the current one, and going back returns to the first.
    const int16_t count = frame()->getHistoryCount();
    auto* second = new AppState(1, 2, new ADocState(0), nullptr, nullptr, nullptr, -1);
    second->setDocNo(8);
    a->pushAppState(second);
    drain();
    EXPECT_EQ(a->getAppState(), second);
    EXPECT_EQ(frame()->getHistoryCount(), count + 1);
    EXPECT_EQ(a->getLeftState(), nullptr);
    frame()->goBack(1);
    drain();
    EXPECT_EQ(a->getAppState()->fDocNo, 7);
}

// A pane prints a view as the main frame prints its target: the view gets the frame's page
// layout over the print profile, headed by the document's title whose tables use '#', and
// the profile learns what the view offers; a component that shows no document is left
// alone.
TEST_F(VQPaneTest, PrintViewPrintsTheViewThroughTheFrame)
{
    push(1, 0, 2, true, 7);
    auto* view = initObject(new AStandardView(a, 30, AResizeRect(ARect(0, 0, 200, 100))));
    ARenderer* text = app->createTextObject(view, nullptr, 3);
    text->setModelFromText("Un texte choisi\n", nullptr);
    text->model()->setSelectionRange(ARange{0, 2}, 0);
    APrintProfile* profile = frame()->getPrintProfile();
    profile->set(1, 7);
    // A kind that runs nothing still prepares the view.
    EXPECT_EQ(a->printView(3, view), gNoChangeCommand);
    auto* pages = dynamic_cast<AHistoryListRenderer*>(view->getRendererLayer()->renderItem());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getSettings(), profile);
    EXPECT_EQ(profile->get(1), 1) << "the view's selection is offered";
    ASSERT_NE(pages->fHeader, nullptr);
    ADocModel* title = pages->fHeader->model();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(std::string(title->getText(ARange{0, title->modelLength()}).text())
                  .find(gProductDataManager->getDocTitle(7).text()),
              std::string::npos);
    auto* maker = dynamic_cast<ATableFragMaker*>(title->fFragmentParser->fMaker);
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->fSeparator, '#');

    profile->set(1, 7);
    EXPECT_EQ(a->printView(3, plain), gNoChangeCommand);
    EXPECT_EQ(profile->get(1), 7);
    deleteObject(view);
}

TEST_F(VQPaneTest, HelpOfAnItemComesFromAStringList)
{
    auto* item = initObject(new AStaticItem(a, 30, AResizeRect(ARect(0, 0, 10, 10))));
    a->setItemHelp(30, 6007, 13, 0);
    EXPECT_STREQ(a->getItemHelpById(30).text(), " retourner \xE0 la page d'accueil");
    (void)item;
    EXPECT_THROW(a->setItemHelp(31, 6007, 13, 0), AError);
}

// A centre pane keeps itself in the middle of its parent at its own size, inside it.
TEST_F(VQPaneTest, CentrePanesStayCentredInsideTheirParent)
{
    struct Case
    {
        int32_t width, height;
        int32_t l, t, r, b; // the resize frame's values
    };
    const Case cases[] = {{21, 40, -10, -20, 11, 20},
                          {20, 41, -10, -20, 10, 21},
                          {1, 1, 0, 0, 1, 1},
                          {101, 10, -50, -5, 51, 5}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.width);
        auto* centred = initObject(new CenterPane(a, 40, AResizeRect(ARect(0, 0, t.width, t.height))));
        const AResizeRect frame = centred->getResizeFrame();
        EXPECT_EQ(frame[0].fValue, t.l);
        EXPECT_EQ(frame[1].fValue, t.t);
        EXPECT_EQ(frame[2].fValue, t.r);
        EXPECT_EQ(frame[3].fValue, t.b);
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(frame[side].fKind, 0x1440);
        a->layoutNow();
        // Centred in a's 50 by 50 pixels, and never beyond them.
        const ARect placed = centred->ADisplayComponent::getFrame();
        EXPECT_EQ(placed.left, std::max(0, 25 + t.l));
        EXPECT_EQ(placed.right, std::min(50, 25 + t.r));
        deleteObject(centred);
    }
}

TEST_F(VQPaneTest, PressOnAGoAwayPaneGoesBackOneStep)
{
    push(1, 0, 2, true, 7);
    push(1, 0, 2, true, 8);
    auto* goAway = initObject(new GoAwayPane(a, 41, AResizeRect(ARect(0, 0, 10, 10))));
    auto* centre = initObject(new CenterPane(a, 42, AResizeRect(ARect(0, 0, 10, 10))));
    ALocatedPoint at(5, 5);
    EXPECT_EQ(centre->doMouseDown(at), gPassThroughCommand) << "a plain centre pane lets the press go on";
    EXPECT_EQ(frame()->getAppState()->fDocNo, 8);
    EXPECT_EQ(goAway->doMouseDown(at), gNoChangeCommand);
    drain();
    EXPECT_EQ(frame()->getAppState()->fDocNo, 7);
}

// A press on the credits pane asks to quit; refused, the press is consumed and the reader
// goes on. Its refresh leaves its child panes as they are.
TEST_F(VQPaneTest, PressOnTheCreditsPaneAsksToQuitAndARefusalGoesOn)
{
    auto* credits = initObject(new CredPane(a, 43, AResizeRect(ARect(0, 0, 10, 10))));
    auto* child = initObject(new RulePane(credits, 44));
    child->hide();
    credits->refresh();
    EXPECT_FALSE(child->isShown());
    EXPECT_EQ(child->fRefreshes, 0);

    const size_t boxes = vqtest::shownMessageBoxes().size();
    vqtest::answerNextMessageBox(IDCANCEL);
    ALocatedPoint at(5, 5);
    EXPECT_EQ(credits->doMouseDown(at), gNoChangeCommand);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1) << "the quit question";
    EXPECT_FALSE(app->isQuitting());
    deleteObject(credits);
}

} // namespace
