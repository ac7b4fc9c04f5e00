// The navigation history and the full history: pushes, back and forward, limits,
// temporary states, nested pushes and the panes asked to store their contents.
#include "app/frame/appservices.h"
#include "app/frame/frame1_history.h"
#include "app/frame/statepane.h"
#include "base/errors/berror.h"

#include "support/capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The frame as the states and the tests see it: shows by recording, and may push from
// inside a show as a pane does while it refreshes.
class TestFrame : public AFrameHistory
{
public:
    // The action is moved out and cleared before it runs, because a push made inside it can lead
    // back here; each action set therefore runs once.
    void showCurrentState() override
    {
        shown.push_back(fCurrentState);
        if (onShow) {
            auto action = std::move(onShow);
            onShow = nullptr;
            action();
        }
    }
    void stopMedia() override { ++mediaStops; }

    // These pointers belong to the history. An entry may outlive its state, so read through one
    // only while the history still holds that state.
    std::vector<AppState*> shown;
    std::function<void()> onShow;
    int mediaStops = 0;
};

// Stands in for the application: unlink calls go back to the frame under test, and the other calls
// are counted. A trace labelled "PUSH:" is kept in order; a trace with any other label counts as a
// deletion.
class FrameApp : public AAppServices
{
public:
    explicit FrameApp(TestFrame& frame) : fFrame(frame) {}
    void unlinkFullState(AppState* s) override { fFrame.unlinkFullState(s); }
    void unlinkPartialState(AppState* s) override { fFrame.unlinkPartialState(s); }
    void traceState(const AppState* s, const char* label) override
    {
        if (std::string(label) == "PUSH:")
            pushed.push_back(s);
        else
            ++deleted;
    }
    void saveReaderFiles() override { ++saves; }
    void bringToFront() override { ++raises; }

    TestFrame& fFrame;
    std::vector<const AppState*> pushed;
    int deleted = 0;
    int saves = 0;
    int raises = 0;
};

// Each save writes the pane's running count under its own mark, so a state tells which pane filled
// it and at which save: after the first save by the pane marked 2, entry 2 holds 1. Own and child
// saves count apart but write the same entry, so the later one replaces the earlier.
class Pane : public AStatePane
{
public:
    explicit Pane(int32_t mark) : fMark(mark) {}
    bool isActive() override { return active; }
    bool isShown() override { return shown; }
    void setVisible(int16_t) override {}
    void refresh() override {}
    void saveState(APaneState* s) override { s->setUserInfo(fMark, ++saves); }
    void saveChildStates(APaneState* s) override { s->setUserInfo(fMark, ++childSaves); }
    void redisplay() override { ++afterSaves; }

    int32_t fMark;
    bool active = true;
    bool shown = true;
    int saves = 0;
    int childSaves = 0;
    int afterSaves = 0;
};

class History : public ::testing::Test
{
protected:
    void SetUp() override { setAppServices(&app); }
    // The histories go while the services are still installed, since unlinking and tracing states
    // runs through them.
    void TearDown() override
    {
        frame.deleteHistories();
        setAppServices(nullptr);
    }

    // Builds a state that keeps nothing from the current one and pushes it. The document number is
    // set before the push because the full history takes its copy then. The history owns the
    // returned state, so the pointer is good only until the state is dropped.
    AppState* push(int16_t screenMode = 1, int32_t docNo = -1, int16_t show = 1, int16_t full = 1)
    {
        AppState* s = frame.buildAppState(0, 0, 0, 0, -1, 0, screenMode);
        s->setDocNo(docNo);
        frame.pushState(s, show, full);
        return s;
    }

    // Follows the chain from the newest state back and inserts at the front, so the list reads
    // oldest first. A null head gives an empty list.
    static std::vector<int32_t> docsOf(AppState* head)
    {
        std::vector<int32_t> docs;
        for (AppState* s = head; s; s = s->fPrevState)
            docs.insert(docs.begin(), s->fDocNo);
        return docs;
    }

    // The frame is declared before the application that refers to it, so it is built first and
    // destroyed last.
    TestFrame frame;
    FrameApp app{frame};
};

TEST_F(History, BothChainsKeepOneStateFewerThanTheirLimit)
{
    struct Case
    {
        int16_t limit;
        int pushes;
        int16_t kept;
        int16_t fullKept;
    };
    // A limit of 3 keeps four states, just as a limit of 5 does. With a limit of 10 the five
    // pushes all fit, and with a limit of 7 the twenty pushes leave six.
    for (const Case c : {Case{3, 5, 4, 4}, Case{5, 5, 4, 4}, Case{10, 5, 5, 5}, Case{7, 20, 6, 6}}) {
        SCOPED_TRACE(c.limit);
        frame.deleteHistories();
        frame.setHistoryLimit(c.limit);
        frame.setFullHistoryLimit(c.limit);
        for (int i = 0; i < c.pushes; ++i)
            push(1, i);
        EXPECT_EQ(frame.getHistoryCount(), c.kept);
        EXPECT_EQ(frame.getFullHistoryCount(), c.fullKept);
        EXPECT_EQ(docsOf(frame.getHistoryHead()).size(), static_cast<size_t>(c.kept));
        EXPECT_EQ(docsOf(frame.getFullHistoryHead()).size(), static_cast<size_t>(c.fullKept));
        // Documents are numbered from 0 in push order, so the oldest one left equals the number
        // dropped: 20 pushes with 6 kept leave 14 to 19.
        EXPECT_EQ(frame.getOldestState()->fDocNo, c.pushes - c.kept);
        // The newest state and its full copy point at each other.
        EXPECT_EQ(frame.getHistoryHead()->fFullState, frame.getFullHistoryHead());
        EXPECT_EQ(frame.getFullHistoryHead()->fState, frame.getHistoryHead());
    }
    EXPECT_EQ(frame.fHistoryLimit, 7);
}

TEST_F(History, BackAndForwardMoveTheCurrentStateAndCopyItIntoTheFullHistory)
{
    frame.setHistoryLimit(50);
    frame.setFullHistoryLimit(50);
    for (int i = 0; i < 3; ++i)
        push(1, i);
    const int16_t full = frame.getFullHistoryCount();
    const int saves = app.saves;
    EXPECT_EQ(app.raises, 3); // every push brings the reader to the front
    // The argument says whether the step is shown. Both steps move the current state, from
    // document 2 to 1 and then to 0, but the second leaves the screen alone.
    frame.goBack(1);
    frame.goBack(0);
    EXPECT_EQ(frame.getAppState()->fDocNo, 0);
    EXPECT_EQ(frame.getAppState()->fHisto, 1);
    EXPECT_EQ(frame.canGoBack(), 0);
    EXPECT_EQ(frame.canGoForward(), 1);
    EXPECT_EQ(frame.shown.back()->fDocNo, 1); // the second step back was not shown
    EXPECT_EQ(app.saves, saves + 2);
    frame.goBack(1); // nothing older
    frame.goForward();
    EXPECT_EQ(frame.getAppState()->fDocNo, 1);
    // Two steps back and one forward each add a full copy. The step back from the oldest state
    // adds neither a copy nor a save.
    EXPECT_EQ(frame.getFullHistoryCount(), full + 3);
    EXPECT_EQ(app.saves, saves + 2); // going forward saves nothing
    EXPECT_EQ(app.raises, 3);        // nor does either step bring anything to the front
    EXPECT_EQ(frame.getFullHistoryHead()->fState, frame.getAppState());

    // A new state goes after the newest; the states left stay and count.
    AppState* opened = push(1, 9);
    EXPECT_EQ(docsOf(frame.getHistoryHead()), (std::vector<int32_t>{0, 1, 2, 9}));
    EXPECT_EQ(opened->fPrevState->fDocNo, 2);
    EXPECT_EQ(frame.canGoForward(), 0);
    EXPECT_EQ(frame.getHistoryCount(), 4);
}

TEST_F(History, ATemporaryCurrentStateMakesRoomForTheNextOne)
{
    push(1, 1);
    AppState* temporary = push(1, 2);
    // Marked after the push, when its full copy already exists, so the next push has to take both
    // out.
    temporary->fTemporaire = 1;
    const int16_t full = frame.getFullHistoryCount();
    push(1, 3);
    EXPECT_EQ(docsOf(frame.getHistoryHead()), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(frame.getHistoryCount(), 2);
    EXPECT_EQ(frame.getFullHistoryCount(), full); // its copy went, the new one came
    std::vector<int32_t> fullDocs = docsOf(frame.getFullHistoryHead());
    EXPECT_EQ(fullDocs, (std::vector<int32_t>{1, 3}));

    // Gone back to a temporary state: its neighbours are joined.
    push(1, 4);
    frame.goBack(1);
    frame.getAppState()->fTemporaire = 1;
    push(1, 5);
    EXPECT_EQ(docsOf(frame.getHistoryHead()), (std::vector<int32_t>{1, 4, 5}));
    EXPECT_EQ(frame.getHistoryCount(), 3);
}

TEST_F(History, ATemporaryFirstStateIsReplacedByTheNextOne)
{
    // The first screen's document could not be shown: nothing lies behind it to go back to.
    push(1, 1)->fTemporaire = 1;
    push(1, 2);
    // The removed state was both the oldest and the newest, so the new one starts each chain
    // afresh and has nothing before it.
    EXPECT_EQ(docsOf(frame.getHistoryHead()), (std::vector<int32_t>{2}));
    EXPECT_EQ(frame.getHistoryCount(), 1);
    EXPECT_EQ(docsOf(frame.getFullHistoryHead()), (std::vector<int32_t>{2}));
    EXPECT_EQ(frame.canGoBack(), 0);
}

TEST_F(History, ShowZeroLinksWithoutShowingExceptTheFirstState)
{
    // With no state before it, the first one is shown although show is 0. The last argument, also
    // 0, keeps it out of the full history.
    AppState* first = push(1, 1, 0, 0);
    EXPECT_EQ(frame.shown, (std::vector<AppState*>{first}));
    EXPECT_EQ(frame.getFullHistoryCount(), 0);
    AppState* second = push(1, 2, 0, 0);
    EXPECT_EQ(frame.getAppState(), second);
    EXPECT_EQ(frame.shown.size(), 1u);
    EXPECT_EQ(second->fLeftState->fNew, 1); // flags kept for the pane that shows it
    EXPECT_EQ(first->fNew, 0);
    // The push that starts an empty history is not traced; the second one is.
    EXPECT_EQ(app.pushed, (std::vector<const AppState*>{second}));
}

TEST_F(History, BuildingAStateFromTheCurrentOne)
{
    AVQLoSearchState* noSearch = nullptr;
    // With no current state there is nothing to keep, so the panes and the search stay null
    // whatever the first four arguments ask. A screen mode of -1 becomes 1 here.
    AppState* none = frame.buildAppState(1, 1, 1, 1, -1, 8, -1);
    EXPECT_EQ(none->fScreenMode, 1);
    EXPECT_EQ(none->fSalle, -1);
    EXPECT_EQ(none->fLeftState, nullptr);
    EXPECT_EQ(none->fDocState, nullptr);
    EXPECT_EQ(none->fRightState, nullptr);
    EXPECT_EQ(none->getSearchState(), noSearch);
    delete none;

    // The marks 1, 2 and 3 are the user info entries in which each pane's saves are looked up
    // below.
    Pane doc(1);
    Pane left(2);
    Pane right(3);
    frame.fDocPanes[0] = &doc;
    frame.fLeftDock = &left;
    frame.fRightDock = &right;

    // The sixth argument picks the document pane and whether there is a right state: 0 gives pane
    // 1203 with a right state, 9 gives 1212 without one, and 1 gives 3005 with one.
    AppState* base = frame.buildAppState(0, 0, 0, 0, 3, 0, 4);
    EXPECT_EQ(base->fDocState->fPane, 1203);
    EXPECT_EQ(base->fRightState->fPane, 1205);
    EXPECT_EQ(base->fRightState->fExtDocNo, -1);
    EXPECT_EQ(base->fLeftState->fMode, 3);
    EXPECT_EQ(base->fLeftState->fExpand, 2);
    // Distinct values in the current state, so that the states built next show what is carried
    // over and what starts again.
    base->fSalle = 7;
    base->setDocNo(70);
    base->fDocState->setUserInfo(7, 77);
    base->fRightState->fExtDocNo = 12;
    base->fRightState->setExpand(0);
    frame.pushState(base, 1, 1);

    // A screen mode of -1 now takes the current state's 4, and the room and document number come
    // along with the kept panes.
    AppState* kept = frame.buildAppState(1, 1, 1, 0, 5, 2, -1);
    EXPECT_EQ(kept->fScreenMode, 4);
    EXPECT_EQ(kept->fSalle, 7);
    EXPECT_EQ(kept->fDocNo, 70);
    EXPECT_EQ(kept->fLeftState->fMode, 3); // kept: the left mode is not applied
    EXPECT_EQ(kept->fLeftState->fClone, 1);
    EXPECT_EQ(kept->fDocState->fClone, 1);
    // The panes stored their contents into the clones at once, and into the state left.
    EXPECT_EQ(kept->fLeftState->getUserInfo(2, 0), 1);
    // The default asked for is -1, so 0 proves that the entry was written and that no save is
    // still owed.
    EXPECT_EQ(kept->fLeftState->getUserInfo(kUserInfoToSave, -1), 0);
    EXPECT_GT(base->fDocState->getUserInfo(1, 0), 0);
    EXPECT_GT(kept->fDocState->getUserInfo(1, 0), 0);
    EXPECT_EQ(kept->fRightState->getUserInfo(3, 0), 1);
    // A state that was never pushed belongs to the test, which must delete it.
    delete kept;

    // Nothing is kept here, so the document number is back to -1, yet the new document state still
    // carries the user info entry 7 of the current one.
    AppState* fresh = frame.buildAppState(0, 0, 0, 0, -1, 9, 1);
    EXPECT_EQ(fresh->fDocState->fPane, 1212);
    EXPECT_EQ(fresh->fDocState->fDocType, 9);
    EXPECT_EQ(fresh->fDocState->getUserInfo(7, 0), 77);
    EXPECT_EQ(fresh->fRightState, nullptr);
    EXPECT_EQ(fresh->fDocNo, -1);
    delete fresh;

    // The right state is a new one, not a clone, but it takes the outside document number 12 and
    // the expand value 0 from the current right state.
    AppState* newRight = frame.buildAppState(0, 0, 0, 0, -1, 1, 1);
    EXPECT_EQ(newRight->fRightState->fExtDocNo, 12);
    EXPECT_EQ(newRight->fRightState->fExpand, 0);
    EXPECT_EQ(newRight->fRightState->fNew, 1);
    EXPECT_EQ(newRight->fDocState->fPane, 3005);
    delete newRight;
    // The panes are locals, so the frame must let go of them before TearDown works on it.
    frame.fDocPanes[0] = nullptr;
    frame.fLeftDock = frame.fRightDock = nullptr;
}

TEST_F(History, NestedPushesAreQueuedAndCarriedOutAfterTheOuterOne)
{
    push(1, 1);
    Pane left(2);
    frame.fLeftDock = &left;
    std::vector<AppState*> nested;
    // Runs while document 10 is being shown, so all three pushes arrive inside an unfinished one
    // and have to wait.
    frame.onShow = [&] {
        // Built while the push shows its state: the kept left state is only marked.
        for (int32_t doc : {20, 30, 40}) {
            AppState* s = frame.buildAppState(1, 0, 0, 0, -1, 0, 1);
            // Outside a push the pane's contents are stored at once and this entry is 0; during
            // one it is set to 1, and the saving waits for the state's turn.
            EXPECT_EQ(s->fLeftState->getUserInfo(kUserInfoToSave, 0), 1);
            s->setDocNo(doc);
            nested.push_back(s);
            frame.pushState(s, 1, 1);
        }
    };
    push(1, 10);
    // The second nested push is lost (and gone); the third follows the first.
    EXPECT_EQ(docsOf(frame.getHistoryHead()), (std::vector<int32_t>{1, 10, 20, 40}));
    EXPECT_EQ(frame.fPendingState, nullptr);
    EXPECT_EQ(frame.fPushInProgress, 0);
    // When the turn of document 40 came, the left pane stored its contents and the mark was
    // cleared. The pointer to document 30 must not be read here, as that state is gone.
    EXPECT_EQ(nested[2]->fLeftState->getUserInfo(kUserInfoToSave, -1), 0);
    EXPECT_GT(nested[2]->fLeftState->getUserInfo(2, 0), 0);
    frame.fLeftDock = nullptr;
}

TEST_F(History, AResetPushDropsTheQueuedStates)
{
    AppState* home = push(0, 1);
    // The pane number is changed after the push, because the next push looks at the current state
    // to decide whether to start again.
    home->fPane = 0; // the next push starts the history again
    frame.onShow = [&] {
        frame.pushState(frame.buildAppState(0, 0, 0, 0, -1, 0, 1), 1, 1);
        frame.pushState(frame.buildAppState(0, 0, 0, 0, -1, 0, 1), 1, 1);
    };
    // The home state and both states queued during the show are dropped, so the returned state is
    // alone in the chain. The pointer to the home state is no longer valid.
    AppState* restart = push(1, 5);
    EXPECT_EQ(frame.getHistoryHead(), restart);
    EXPECT_EQ(frame.getHistoryCount(), 1);
    EXPECT_EQ(frame.fPendingState, nullptr);
    // The sanitizer's leak check shows the two dropped states deleted.
}

TEST_F(History, AStepThatThrowsLeavesTheHistoryUsable)
{
    basetest::TestHooks hooks(true);
    push(1, 1);
    // A pane fails while the push shows its state, after queuing a state of its own.
    frame.onShow = [&] {
        frame.pushState(frame.buildAppState(0, 0, 0, 0, -1, 0, 1), 1, 1);
        assertFailed("test", 1);
    };
    EXPECT_THROW(push(1, 2), AAssertError);
    // If this stayed set, the next push would be taken for a nested one and queued instead of
    // carried out.
    EXPECT_EQ(frame.fPushInProgress, 0);
    EXPECT_EQ(frame.fPendingState, nullptr);
    // The next steps are carried out and shown.
    const size_t shown = frame.shown.size();
    AppState* next = push(1, 3);
    EXPECT_EQ(frame.getAppState(), next);
    EXPECT_EQ(frame.shown.size(), shown + 1);
    frame.goBack(1);
    // Document 2 was linked before its show failed, so it stays in the history and can be gone
    // back to.
    EXPECT_EQ(frame.getAppState()->fDocNo, 2);

    // A throw before the state is linked: the state goes, nothing else changes.
    AppState* marked = frame.buildAppState(0, 0, 0, 0, -1, 0, 1);
    marked->fLeftState->setUserInfo(kUserInfoToSave, 1);
    struct Failing : Pane
    {
        using Pane::Pane;
        void saveChildStates(APaneState*) override { assertFailed("test", 2); }
    } thrower(6);
    frame.fLeftDock = &thrower;
    const int16_t count = frame.getHistoryCount();
    // A refused state is deleted by the push, so the marked one must not be used or deleted after
    // this.
    EXPECT_THROW(frame.pushState(marked, 1, 1), AAssertError);
    EXPECT_EQ(frame.getHistoryCount(), count);
    EXPECT_EQ(frame.fPushInProgress, 0);
    frame.fLeftDock = nullptr;
    push(1, 4);
    EXPECT_EQ(frame.getAppState()->fDocNo, 4);
    // The sanitizer's leak check shows the refused and the queued states deleted.
}

TEST_F(History, FindingStatesAndBringingThemBack)
{
    basetest::TestHooks hooks(true);
    AppState* a = push(1, 1);
    a->fLeftState->fMode = 2;
    a->fSalle = 3;
    AppState* b = push(1, 2);
    b->fLeftState->fMode = 2;
    // The search starts behind the current state: the newer state has the same left mode, yet the
    // older one is found. A room of -1 matches whichever room, 3 matches the older state's own,
    // and 4 matches none.
    EXPECT_EQ(frame.findPreviousState(1, 2, 2, -1), a);
    EXPECT_EQ(frame.findPreviousState(1, 2, 2, 3), a);
    EXPECT_EQ(frame.findPreviousState(1, 2, 2, 4), nullptr);
    EXPECT_EQ(frame.findPreviousState(1, 2, 0, -1), nullptr);

    // Moves to a state already in the chain and shows it, without adding one.
    frame.setCurrentState(a);
    EXPECT_EQ(frame.getAppState(), a);
    EXPECT_EQ(frame.shown.back(), a);

    // The full state itself stays where it is and a normal copy is pushed. The copy goes behind
    // the newest state, not behind the older one that was current.
    AppState* older = frame.getOldestFullState();
    frame.pushFullStateCopy(older);
    AppState* copy = frame.getAppState();
    EXPECT_NE(copy, older);
    EXPECT_EQ(copy->fIsFullState, 0);
    EXPECT_EQ(copy->fHisto, 1);
    EXPECT_EQ(copy->fDocNo, 1);
    EXPECT_EQ(copy->fPrevState, b);
    EXPECT_EQ(copy->fLeftState->fClone, 0);

    // A state outside the chain cannot become current. It is a local, so the history must never
    // own it.
    AppState stranger(1, 2, nullptr, nullptr, nullptr, nullptr, -1);
    EXPECT_THROW(frame.setCurrentState(&stranger), AAssertError);
    EXPECT_THROW(frame.pushState(nullptr, 1, 1), AAssertError);
    EXPECT_THROW(frame.appendFullHistory(nullptr, nullptr), AAssertError);
    frame.fPushInProgress = 0;
    frame.deleteHistories();
    // On an empty history the two head getters fail, while asking whether there is a history or
    // for the oldest state simply answers 0 or null.
    EXPECT_THROW(frame.getHistoryHead(), AAssertError);
    EXPECT_THROW(frame.getFullHistoryHead(), AAssertError);
    EXPECT_EQ(frame.hasHistory(), 0);
    EXPECT_EQ(frame.getOldestState(), nullptr);
}

TEST_F(History, ThePanesStoreTheirContentsIntoTheCurrentState)
{
    push(1, 1);
    Pane left(2);
    Pane right(3);
    frame.fLeftDock = &left;
    frame.fRightDock = &right;
    // A pane must be both shown and active to be asked. The right pane fails first one test and
    // then the other, and its counts stay at 0 both times.
    right.shown = false;
    frame.savePaneStates();
    EXPECT_EQ(frame.getLeftState()->getUserInfo(2, 0), 1);
    EXPECT_EQ(left.afterSaves, 1);
    EXPECT_EQ(right.saves + right.afterSaves, 0);
    right.shown = true;
    right.active = false;
    frame.savePaneStates();
    EXPECT_EQ(right.saves + right.afterSaves, 0);
    // The left pane passed both tests each time, so it has saved twice.
    EXPECT_EQ(left.saves, 2);
    frame.fLeftDock = frame.fRightDock = nullptr;
}

} // namespace
