// The dock frame in the main frame of the application started on the sample: its
// regions and sizer in each width mode of the left dock and with the right dock shown or
// hidden (the centre keeping its 340 pixels), the decorations that follow the width mode,
// the directory the docks enter themselves in, and the opening of documents by number.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/frame/appclass.h"
#include "framework/components/fitems.h"
#include "framework/controls/fsizbut.h"
#include "panes/base/VQPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/docks/DockTopPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

class DockLCRPaneTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(dock(), nullptr);
        // Beside it the right dock shows its wide page.
        related = sampleDocument(true);
        ASSERT_GE(related, 0);
    }
    AStaticItem* region(int16_t id) { return objectCast<AStaticItem>(dock()->getItem(id)); }
    int32_t width(int16_t id) { return region(id)->getSize().h; }
    int32_t left(int16_t id) { return region(id)->getFrame().left; }
    int32_t right(int16_t id) { return region(id)->getFrame().right; }
    ASizerButton* sizer() { return dock()->fSizer; }
    // What the centre holds moves with it in the window: the article's region lies inside
    // it, not where the centre began before the sizer moved.
    void expectCentreHoldsTheArticle()
    {
        const ARect centre = region(DockLCRPane::kCentre)->getBoundsInWindow();
        const ARect article = region(DockLCRPane::kArticleRegion)->getBoundsInWindow();
        EXPECT_GE(article.left, centre.left);
        EXPECT_LE(article.right, centre.right);
    }

    int32_t related = -1;
};

TEST_F(DockLCRPaneTest, EntersItselfAndTheDocksInTheDirectories)
{
    EXPECT_EQ(frame()->getDockLCRPane(), static_cast<AStatePane*>(dock()));
    ASSERT_NE(dock()->fDockLeftPane, nullptr);
    ASSERT_NE(dock()->fDockTopPane, nullptr);
    EXPECT_EQ(frame()->fLeftDock, static_cast<AStatePane*>(dock()->fDockLeftPane));
    EXPECT_EQ(dock()->fOwnerFrame, frame());
    EXPECT_EQ(dock()->fSizerHomeX, 230);
    EXPECT_EQ(dock()->fDockLeftPane->fStripWidth, 24);
    EXPECT_EQ(dock()->fDockLeftPane->fDockWidth, 251);
    // The sizer's help text and the corner piece it moves with the top dock.
    AString help = dock()->getItemHelpById(DockLCRPane::kSizer);
    EXPECT_STREQ(help.text(), " \xE9tirer la fen\xEAtre");
    auto* top = objectCast<DockTopPane>(dock()->fDockTopPane);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->fCornerItem, top->fCornerItemForDock);
    ASSERT_NE(dock()->fCornerWatcher, nullptr);
    EXPECT_EQ(dock()->fCornerWatcher->fWatched, top->fCornerItem);
    EXPECT_EQ(sizer()->afterCount(), 2);  // the centre and the bottom dock
    EXPECT_EQ(sizer()->beforeCount(), 2); // the left dock and the corner piece
}

TEST_F(DockLCRPaneTest, HomeScreenStateLeavesTheDocksInactive)
{
    push(0, 0, 2, true);
    EXPECT_FALSE(dock()->isActive());
    push(1, 0, 2, true);
    EXPECT_TRUE(dock()->isActive());
}

// A new screen mode puts the decorations back as the width mode wants them, and only
// while the dock frame is shown.
TEST_F(DockLCRPaneTest, ANewScreenModeRestoresTheDecorations)
{
    auto* top = objectCast<DockTopPane>(dock()->fDockTopPane);
    ASSERT_NE(top, nullptr);
    struct Case
    {
        int16_t expand;
        bool tabShown, cornerShown;
    };
    for (const Case& c : {Case{1, true, false}, Case{4, false, true}}) {
        SCOPED_TRACE(c.expand);
        push(1, 0, c.expand, true, related);
        dock()->fTabStripShown->setVisible(!c.tabShown);
        top->fCornerItem->setVisible(!c.cornerShown);
        EXPECT_EQ(dock()->displayChanged(32), 0);
        EXPECT_EQ(dock()->fTabStripShown->isShown(), c.tabShown);
        EXPECT_EQ(top->fCornerItem->isShown(), c.cornerShown);
    }
    dock()->setVisible(false);
    dock()->fTabStripShown->setVisible(true);
    auto flags = [&] {
        return std::make_pair(dock()->fTabStripShown->hasFlag(ADisplayComponent::kShown),
                              dock()->fTabStripShown->hasFlag(ADisplayComponent::kVisible));
    };
    const auto before = flags();
    dock()->displayChanged(32);
    EXPECT_EQ(flags(), before) << "a hidden frame keeps its items as they are";
    dock()->setVisible(true);
}

// A pane state shows again the panes of its side that are active, each hidden before, and
// leaves the inactive ones hidden; its step flags are cleared.
TEST_F(DockLCRPaneTest, APaneStateShowsTheActivePanesOfItsSide)
{
    AppState* state = push(1, 0, 2, true, related);
    struct Side
    {
        const char* name;
        APaneState* paneState;
        std::vector<int16_t> panes;
    };
    const Side sides[] = {{"document", state->fDocState, {1206, 1203, 1204}},
                          {"left", state->fLeftState, {1202}},
                          {"right", state->fRightState, {1205}}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        ASSERT_NE(side.paneState, nullptr);
        std::vector<VQPane*> panes;
        for (int16_t id : side.panes) {
            auto* pane = objectCast<VQPane>(dock()->getItem(id));
            ASSERT_NE(pane, nullptr) << id;
            pane->setVisible(0);
            panes.push_back(pane);
        }
        side.paneState->fClone = side.paneState->fNew = side.paneState->fHisto = 1;
        side.paneState->showPanes();
        bool anyActive = false;
        for (VQPane* pane : panes) {
            EXPECT_EQ(pane->isShown(), pane->isActive()) << pane->getId();
            anyActive = anyActive || pane->isActive();
        }
        EXPECT_TRUE(anyActive);
        EXPECT_EQ(side.paneState->fClone, 0);
        EXPECT_EQ(side.paneState->fNew, 0);
        EXPECT_EQ(side.paneState->fHisto, 0);
    }
}

// The top dock's corner piece shows while its right edge lies beyond x = 10; a move of
// another node leaves it as it is.
TEST_F(DockLCRPaneTest, TheCornerPieceShowsOnlyBeyondTenPixels)
{
    auto* top = objectCast<DockTopPane>(dock()->fDockTopPane);
    ADisplayComponent* corner = top->fCornerItem;
    const AResizeRect saved = corner->getResizeFrame();
    ASizerNode node;
    node.component = corner;
    const struct
    {
        int32_t right;
        bool shown;
    } cases[] = {{10, false}, {11, true}, {-3, false}, {200, true}};
    for (const auto& c : cases) {
        corner->setResizeFrame(AResizeRect(ARect(0, 0, c.right, 8)), false);
        corner->setVisible(!c.shown);
        dock()->fCornerWatcher->nodeMoved(&node);
        EXPECT_EQ(corner->isShown(), c.shown) << c.right;
    }
    ASizerNode other;
    other.component = dock()->fSizer;
    corner->setVisible(false);
    dock()->fCornerWatcher->nodeMoved(&other);
    EXPECT_FALSE(corner->isShown());
    corner->setResizeFrame(saved, false);
}

// Each width mode of the left dock, with and without the right dock, one after the
// other as the reader would meet them: where the sizer and the regions stand, and what
// the decorations show.
TEST_F(DockLCRPaneTest, RegionsFollowTheLeftDockModeAndTheRightDock)
{
    struct Case
    {
        const char* name;
        int16_t expand; // 0: no left pane state
        bool right;
        bool sizerShown, tabShown, cornerShown;
        int32_t sizerLeft;   // -1: not checked
        int32_t centreLeft;  // where the left dock ends and the centre begins
        int32_t centreRight; // where the right dock begins, or the window's edge
    };
    // The screen is as wide as the frame's window; the right dock takes 210 pixels of it.
    const int32_t screen = frameClient().right;
    // Wide enough that the left dock's normal width leaves the centre its 340 pixels.
    ASSERT_GE(screen, 230 + 21 + 340 + 210);
    const int32_t dockLeft = screen - 210;
    // As wide as the sizer's limits let it: its right edge 340 pixels short of the right
    // dock, the sizer 9 pixels wide and the left dock ending 21 pixels after its left.
    const int32_t widest = dockLeft - 340 - 9;
    const Case cases[] = {
        {"mode2_right", 2, true, true, false, false, 230, 251, dockLeft},
        {"mode2_noright", 2, false, true, false, false, 230, 251, screen},
        // Folded to its strip; the sizer goes with it.
        {"mode1_right", 1, true, false, true, false, -1, 24, dockLeft},
        // The right dock and 340 pixels are kept clear.
        {"mode4_right", 4, true, true, false, true, widest, widest + 21, dockLeft},
        // The mode does not change when the right dock goes, nor does the sizer.
        {"mode4_noright", 4, false, true, false, true, widest, widest + 21, screen},
        // Where the reader dragged the sizer.
        {"mode3_right", 3, true, true, false, true, 210, 231, dockLeft},
        // Without a left pane state the left dock takes its normal width, without a sizer.
        {"noleft_right", 0, true, false, false, false, 230, 251, dockLeft},
    };
    auto* top = objectCast<DockTopPane>(dock()->fDockTopPane);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState* state = push(1, 0, c.expand, c.right, related);
        if (c.expand == 3) {
            // The dock applies a state's mode when it shows it.
            state->fLeftState->setUserInfo(DockLeftPane::kKeySizerPosition, 210);
            dock()->fDockLeftPane->fExpandMode = -1;
            frame()->showCurrentState();
            drain();
        }
        snapshot(c.name);
        EXPECT_EQ(sizer()->isShown(), c.sizerShown);
        EXPECT_EQ(dock()->fTabStripShown->isShown(), c.tabShown);
        EXPECT_EQ(top->fCornerItem->isShown(), c.cornerShown);
        if (c.sizerLeft >= 0) {
            EXPECT_EQ(sizer()->getFrame().left, c.sizerLeft);
        }
        EXPECT_EQ(sizer()->getMargins().right, c.right ? width(DockLCRPane::kRightRegion) + 340 : 340);
        EXPECT_EQ(right(DockLCRPane::kLeftRegion), c.centreLeft);
        EXPECT_EQ(left(DockLCRPane::kCentre), c.centreLeft);
        EXPECT_EQ(left(DockLCRPane::kBottomRegion), c.centreLeft);
        EXPECT_EQ(right(DockLCRPane::kCentre), c.centreRight);
        EXPECT_EQ(right(DockLCRPane::kTopRegion), c.centreRight);
        EXPECT_EQ(region(DockLCRPane::kRightRegion)->getFrame().left, dockLeft)
            << "the right dock keeps its place";
        expectCentreHoldsTheArticle();
        EXPECT_EQ(dock()->fDockLeftPane->fExpandMode, c.expand == 0 ? 2 : c.expand);
    }
}

// The width buttons step the mode one way or the other, the enlarge step from the normal
// width going through the dragged width only when the reader dragged the sizer in this
// state; each is refused at its end, and a locked width hides both.
TEST_F(DockLCRPaneTest, TheWidthButtonsStepTheModeBetweenTheStripAndTheWidest)
{
    DockLeftPane* leftDock = dock()->fDockLeftPane;
    const struct
    {
        int16_t from;
        int32_t dragged; // key 9
        int16_t enlarged, shrunk;
    } cases[] = {
        {1, 0, 2, 1}, {2, 0, 4, 1}, {2, 210, 3, 1}, {3, 210, 4, 2}, {4, 0, 4, 2}, {4, 210, 4, 3},
    };
    for (const auto& c : cases) {
        for (int16_t button : {DockLeftPane::kEnlargeButton, DockLeftPane::kShrinkButton}) {
            SCOPED_TRACE(testing::Message() << c.from << " " << c.dragged << " " << button);
            AppState* state = push(1, 0, c.from, true, related);
            if (c.dragged > 0) {
                state->fLeftState->setUserInfo(DockLeftPane::kKeySizerPosition, c.dragged);
                leftDock->fExpandMode = -1;
                frame()->showCurrentState();
                drain();
            }
            ASSERT_EQ(leftDock->fExpandMode, c.from);
            EXPECT_EQ(leftDock->commandStatus(DockLeftPane::kEnlargeButton, nullptr), c.from == 4 ? 2 : 1);
            EXPECT_EQ(leftDock->commandStatus(DockLeftPane::kShrinkButton, nullptr), c.from == 1 ? 2 : 1);
            EXPECT_EQ(leftDock->commandStatus(DockLeftPane::kStrip, nullptr), c.from == 1 ? 2 : 1);
            EXPECT_EQ(leftDock->doMenuCommand(button, nullptr), gNoChangeCommand);
            drain();
            const int16_t want = button == DockLeftPane::kEnlargeButton ? c.enlarged : c.shrunk;
            EXPECT_EQ(leftDock->fExpandMode, want);
            EXPECT_EQ(state->fLeftState->fExpand, want);
            EXPECT_EQ(sizer()->isShown(), want != 1);
        }
    }

    // Folded, the centre and the bottom move left by the dock's width less its strip, and
    // come back when the dock is unfolded.
    push(1, 0, 2, true, related);
    const int32_t normal = left(DockLCRPane::kCentre);
    const int32_t dockWidth = width(DockLCRPane::kLeftRegion);
    leftDock->doMenuCommand(DockLeftPane::kShrinkButton, nullptr);
    drain();
    EXPECT_EQ(left(DockLCRPane::kCentre), normal - (dockWidth - leftDock->fStripWidth));
    EXPECT_EQ(left(DockLCRPane::kBottomRegion), left(DockLCRPane::kCentre));
    leftDock->doMenuCommand(DockLeftPane::kEnlargeButton, nullptr);
    drain();
    EXPECT_EQ(left(DockLCRPane::kCentre), normal);

    // A locked width shows neither button and refuses both.
    AppState* locked = push(1, 0, 2, true, related);
    locked->fLeftState->setUserInfo(DockLeftPane::kKeyLocked, 1);
    for (int16_t button : {DockLeftPane::kEnlargeButton, DockLeftPane::kShrinkButton})
        EXPECT_EQ(leftDock->commandStatus(button, nullptr), 2) << button;
    EXPECT_FALSE(leftDock->fEnlargeButton->isShown());
    EXPECT_FALSE(leftDock->fShrinkButton->isShown());
    locked->fLeftState->setUserInfo(DockLeftPane::kKeyLocked, 0);
    leftDock->commandStatus(DockLeftPane::kEnlargeButton, nullptr);
    EXPECT_TRUE(leftDock->fEnlargeButton->isShown());
}

// Folded, a drag only remembers its place; a cloned left pane state leaves the dock as it
// stands; the dock's command brings its panes back only with the value 0.
TEST_F(DockLCRPaneTest, AFoldedOrClonedDockKeepsItsWidth)
{
    DockLeftPane* leftDock = dock()->fDockLeftPane;
    AppState* state = push(1, 0, 2, true, related);
    // The simple search: a pane of the dock is active.
    state->fLeftState->fMode = 1;
    frame()->showCurrentState();
    drain();
    const int32_t home = sizer()->getFrame().left;
    leftDock->doMenuCommand(DockLeftPane::kShrinkButton, nullptr);
    drain();
    ASSERT_EQ(leftDock->fExpandMode, 1);
    leftDock->sizerMoved(home + 50);
    EXPECT_EQ(state->fLeftState->getUserInfo(DockLeftPane::kKeySizerPosition, 0), home + 50);
    EXPECT_EQ(leftDock->fExpandMode, 1);
    EXPECT_EQ(state->fLeftState->fExpand, 1);

    // Folded, every pane of the dock is hidden; the command with another value than 0
    // shows none of the active ones again.
    auto shownActive = [&] {
        int32_t shown = 0, active = 0;
        AChildPaneList panes(leftDock);
        AChildPaneList::Iterator walk(panes);
        while (VQPane* pane = walk.next()) {
            active += pane->isActive() ? 1 : 0;
            shown += pane->isActive() && pane->isShown() ? 1 : 0;
        }
        return std::make_pair(shown, active);
    };
    ASSERT_GT(shownActive().second, 0);
    EXPECT_EQ(shownActive().first, 0);
    ADockLeftCmd(leftDock, 1).doIt();
    EXPECT_EQ(shownActive().first, 0);
    ADockLeftCmd(leftDock, 0).doIt();
    EXPECT_EQ(shownActive().first, shownActive().second);

    // A cloned state asking for the widest dock: the refresh leaves the width and the
    // state's marks as they are.
    leftDock->doMenuCommand(DockLeftPane::kEnlargeButton, nullptr);
    drain();
    ASSERT_EQ(leftDock->fExpandMode, 2);
    state->fLeftState->fExpand = 4;
    state->fLeftState->fClone = 1;
    state->fLeftState->fNew = 1;
    leftDock->refresh();
    EXPECT_EQ(leftDock->fExpandMode, 2);
    EXPECT_EQ(sizer()->getFrame().left, home);
    EXPECT_EQ(state->fLeftState->fClone, 1);
    EXPECT_EQ(state->fLeftState->fNew, 1);
    // Not cloned, the same state brings the dock to its width and clears its marks.
    state->fLeftState->fClone = 0;
    leftDock->refresh();
    drain();
    EXPECT_EQ(leftDock->fExpandMode, 4);
    EXPECT_EQ(state->fLeftState->fNew, 0);
}

// A frame made too small for the left dock and the centre's 340 pixels pushes the sizer
// aside, never past the dock's least width, and the reader's width mode holds: once the
// frame is as large as before, the dock is as wide as before.
TEST_F(DockLCRPaneTest, AFrameMadeSmallAndLargeAgainKeepsTheDocksWidth)
{
    struct Case
    {
        const char* name;
        int16_t expand;
        int32_t frameWidth; // of the smaller frame
    };
    const Case cases[] = {
        {"normal", 2, 757},      // the centre's room alone runs short
        {"normal_tiny", 2, 640}, // no room for both the dock's and the centre's
        {"dragged", 3, 700},
        {"widest", 4, 700},
    };
    HWND window = frame()->findNativeHwnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState* state = push(1, 0, c.expand, true, related);
        if (c.expand == 3) {
            state->fLeftState->setUserInfo(DockLeftPane::kKeySizerPosition, 260);
            dock()->fDockLeftPane->fExpandMode = -1;
            frame()->showCurrentState();
            drain();
        }
        const int32_t dockRight = right(DockLCRPane::kLeftRegion);
        const int32_t sizerLeft = sizer()->getFrame().left;
        ShowWindow(window, SW_RESTORE);
        MoveWindow(window, 10, 10, c.frameWidth, 560, TRUE);
        drain();
        vqtest::runUntilIdle();
        ASSERT_LT(frameClient().right, 230 + 21 + 340 + 210);
        EXPECT_GE(sizer()->getFrame().left, sizer()->getMargins().left) << "the dock keeps its least width";
        EXPECT_EQ(right(DockLCRPane::kLeftRegion), sizer()->getFrame().left + 21);
        EXPECT_EQ(left(DockLCRPane::kCentre), right(DockLCRPane::kLeftRegion));
        EXPECT_EQ(state->fLeftState->fExpand, c.expand);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        drain();
        vqtest::runUntilIdle();
        EXPECT_EQ(sizer()->getFrame().left, sizerLeft);
        EXPECT_EQ(right(DockLCRPane::kLeftRegion), dockRight);
        EXPECT_EQ(left(DockLCRPane::kCentre), dockRight);
        EXPECT_EQ(state->fLeftState->fExpand, c.expand);
        EXPECT_EQ(dock()->fDockLeftPane->fExpandMode, c.expand);
        expectCentreHoldsTheArticle();
    }
}

// In a frame of 800 x 600 the normal width of the left dock leaves the centre less than 340
// pixels beside the right dock: the dock gives up the shortfall when the right dock is shown,
// and a resize of the frame to the same size gives the same regions.
TEST_F(DockLCRPaneTest, ASmallFrameGivesTheCentreItsWidthAtTheStartAndAfterAResize)
{
    HWND window = frame()->findNativeHwnd();
    ShowWindow(window, SW_RESTORE);
    MoveWindow(window, 0, 0, 800, 600, TRUE);
    drain();
    vqtest::runUntilIdle();
    ASSERT_LT(frameClient().right, 230 + 21 + 340 + 210) << "the normal width leaves the centre short";
    for (int16_t expand : {int16_t{2}, int16_t{3}, int16_t{4}}) {
        SCOPED_TRACE(expand);
        AppState* state = push(1, 0, expand, true, related);
        if (expand == 3) {
            // Dragged near the normal width, where the frame has no room for it.
            state->fLeftState->setUserInfo(DockLeftPane::kKeySizerPosition, 228);
            dock()->fDockLeftPane->fExpandMode = -1;
            frame()->showCurrentState();
            drain();
        }
        const int32_t centre = width(DockLCRPane::kCentre);
        const int32_t dockRight = right(DockLCRPane::kLeftRegion);
        if (expand != 4) {
            EXPECT_GE(centre, 340);
        }
        for (int32_t frameWidth : {801, 800}) {
            SCOPED_TRACE(frameWidth);
            MoveWindow(window, 0, 0, frameWidth, 600, TRUE);
            drain();
            vqtest::runUntilIdle();
        }
        EXPECT_EQ(width(DockLCRPane::kCentre), centre);
        EXPECT_EQ(right(DockLCRPane::kLeftRegion), dockRight);
        EXPECT_EQ(left(DockLCRPane::kCentre), dockRight);
        EXPECT_EQ(state->fLeftState->fExpand, expand);
        expectCentreHoldsTheArticle();
    }
}

// Each step back or forward shows the right dock again: where it already stands nothing
// moves, and nothing is laid out or painted again (the whole window was, at every step).
TEST_F(DockLCRPaneTest, TheRightDockShownAgainWhereItStandsPaintsNothing)
{
    push(1, 0, 2, true, related);
    drain();
    const ARect centre = region(DockLCRPane::kCentre)->getFrame();
    const ARect top = region(DockLCRPane::kTopRegion)->getFrame();
    HWND hwnd = dock()->findNativeHwnd();
    ASSERT_NE(hwnd, nullptr);
    ValidateRect(hwnd, nullptr);
    dock()->showRightDock(1);
    RECT waiting{};
    EXPECT_FALSE(GetUpdateRect(hwnd, &waiting, FALSE))
        << waiting.left << "," << waiting.top << " to " << waiting.right << "," << waiting.bottom;
    EXPECT_EQ(region(DockLCRPane::kCentre)->getFrame(), centre);
    EXPECT_EQ(region(DockLCRPane::kTopRegion)->getFrame(), top);
    // Hidden, then shown: the centre gives the dock its width back, and the window repaints.
    dock()->showRightDock(0);
    drain();
    EXPECT_EQ(right(DockLCRPane::kCentre), region(DockLCRPane::kRightRegion)->getFrame().right);
    ValidateRect(hwnd, nullptr);
    dock()->showRightDock(1);
    EXPECT_EQ(region(DockLCRPane::kCentre)->getFrame(), centre);
    EXPECT_TRUE(GetUpdateRect(hwnd, &waiting, FALSE));
}

// Opening a document by number from a list row (openDocument) or a text link
// (openTextDocument): what is pushed on the history, and what is not.
TEST_F(DockLCRPaneTest, OpeningADocumentPushesAStateForIt)
{
    // The sample's first article, as the application tells it (the sample has no media
    // document among its numbered documents).
    int32_t article = -1;
    for (int32_t doc = 0; doc < 20 && article < 0; ++doc)
        if (app->isArticleDoc(doc) && !app->isMediaDoc(doc))
            article = doc;
    ASSERT_GE(article, 0);
    const int32_t other = article == 3 ? 4 : 3;

    AppState* shown = push(1, 0, 3, true, other);
    shown->fLeftState->setUserInfo(9, 210);
    const int16_t count = frame()->getHistoryCount();
    struct NoPush
    {
        const char* why;
        int32_t doc;
        bool fromText;
    };
    const NoPush noPush[] = {{"negative", -1, false},
                             {"negative text", -5, true},
                             {"current", other, false},
                             {"current text", other, true}};
    for (const NoPush& n : noPush) {
        if (n.fromText)
            dock()->openTextDocument(n.doc);
        else
            dock()->openDocument(n.doc);
        drain();
        EXPECT_EQ(frame()->getHistoryCount(), count) << n.why;
        EXPECT_EQ(frame()->getAppState(), shown) << n.why;
    }

    // Unlocked: the left state and the screen mode go on, the right state is a new one.
    dock()->openDocument(article);
    drain();
    AppState* opened = frame()->getAppState();
    ASSERT_NE(opened, shown);
    EXPECT_EQ(opened->fDocNo, article);
    EXPECT_EQ(opened->fScreenMode, 1);
    ASSERT_NE(opened->fLeftState, nullptr);
    EXPECT_EQ(opened->fLeftState->fExpand, 3);
    EXPECT_EQ(opened->fLeftState->getUserInfo(9, 0), 210);
    ASSERT_NE(opened->fDocState, nullptr);
    EXPECT_EQ(opened->fDocState->fDocType, app->docDisplayKind(article, 0));
    EXPECT_EQ(frame()->getHistoryCount(), count + 1);

    // Locked: the right pane state is kept.
    opened->fRightState->fCadenas = 1;
    opened->fRightState->setUserInfo(2090, 4);
    dock()->openDocument(other);
    drain();
    ASSERT_NE(frame()->getAppState()->fRightState, nullptr);
    EXPECT_EQ(frame()->getAppState()->fRightState->getUserInfo(2090, 0), 4);
    frame()->getAppState()->fRightState->fCadenas = 0;
    dock()->openDocument(article);
    drain();
    ASSERT_NE(frame()->getAppState()->fRightState, nullptr);
    EXPECT_EQ(frame()->getAppState()->fRightState->getUserInfo(2090, 0), 0);
}

TEST_F(DockLCRPaneTest, ATextLinkFromTheHomeScreenOpensTheDocumentScreen)
{
    push(0, 0, 0, false, -1);
    dock()->openDocument(3);
    drain();
    EXPECT_EQ(frame()->getAppState()->fScreenMode, 0) << "a list row keeps the screen";
    dock()->openTextDocument(4);
    drain();
    AppState* opened = frame()->getAppState();
    EXPECT_EQ(opened->fDocNo, 4);
    EXPECT_EQ(opened->fScreenMode, 1);
    ASSERT_NE(opened->fLeftState, nullptr);
    EXPECT_EQ(opened->fLeftState->fMode, 1);
    EXPECT_EQ(opened->fLeftState->fExpand, 2);
}

// A media document (a picture of the sample) asked for from a row opens in a media window;
// asked for from a text link it opens nothing. The history stays as it was either way.
TEST_F(DockLCRPaneTest, AMediaDocumentOpensInAMediaWindowFromARowOnly)
{
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    ASSERT_TRUE(app->isMediaDoc(picture));
    AppState* shown = push(1, 0, 3, true, 3);
    const int16_t count = frame()->getHistoryCount();
    ASSERT_EQ(app->fMediaWindows.count(), 0);
    struct Case
    {
        bool fromText;
        int32_t windows;
    };
    // The text link first: a window the row opened would hide that it opens none.
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.fromText);
        if (c.fromText)
            dock()->openTextDocument(picture);
        else
            dock()->openDocument(picture);
        drain();
        EXPECT_EQ(app->fMediaWindows.count(), c.windows);
        EXPECT_EQ(frame()->getHistoryCount(), count);
        EXPECT_EQ(frame()->getAppState(), shown);
    }
}

// The reader drags the sizer: the left dock's width mode follows where it is let go, and
// the state keeps the position of mode 3.
TEST_F(DockLCRPaneTest, DraggingTheSizerSetsTheWidthMode)
{
    AppState* state = push(1, 0, 2, false);
    auto* top = objectCast<DockTopPane>(dock()->fDockTopPane);
    auto drag = [&](int32_t dx) {
        const ARect r = sizer()->getBoundsInWindow();
        const POINT from =
            vqtest::screenPoint(frame()->getHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vqtest::moveMouse(from.x, from.y);
        vqtest::mouseDown();
        drain();
        vqtest::moveMouse(from.x + dx / 2, from.y);
        drain();
        vqtest::moveMouse(from.x + dx, from.y);
        drain();
        vqtest::mouseUp();
        drain();
    };
    const int32_t home = sizer()->getFrame().left;
    drag(60);
    EXPECT_EQ(sizer()->getFrame().left, home + 60);
    EXPECT_EQ(state->fLeftState->fExpand, 3);
    EXPECT_EQ(state->fLeftState->getUserInfo(DockLeftPane::kKeySizerPosition, 0), home + 60);
    EXPECT_EQ(right(DockLCRPane::kLeftRegion), home + 60 + 21);
    expectCentreHoldsTheArticle();
    EXPECT_TRUE(top->fCornerItem->isShown());
    snapshot("dragged_mode3");

    // So far right that the centre would be narrower than 341 pixels: the widest mode.
    drag(frameClient().right - 340 - home + 20);
    EXPECT_EQ(state->fLeftState->fExpand, 4);
    EXPECT_EQ(state->fLeftState->getUserInfo(DockLeftPane::kKeySizerPosition, -1), 0);
    EXPECT_EQ(sizer()->getFrame().right, frameClient().right - 340) << "held by its limit";
    expectCentreHoldsTheArticle();

    // Back home: the normal mode, and no position to keep.
    drag(home - sizer()->getFrame().left);
    EXPECT_EQ(sizer()->getFrame().left, home);
    EXPECT_EQ(state->fLeftState->fExpand, 2);
    EXPECT_EQ(state->fLeftState->getUserInfo(DockLeftPane::kKeySizerPosition, -1), 0);
    EXPECT_FALSE(top->fCornerItem->isShown());
}

} // namespace
