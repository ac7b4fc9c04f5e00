// Mouse tracking: a drag owns the mouse from the press to the release, scrolls its view
// while the mouse is outside it until the mouse moves again, and hands presses in the
// border of the view's automatic-scroll zone to the zone, which scrolls on its timer.
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/controls/fscroll.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fview.h"
#include "platform/testing/testing.h"

using namespace fwtest;

namespace {

// A view that records its tracking hooks; after a number of feedback steps it moves the
// mouse, which is what ends an automatic-scroll loop.
class TTrackedView : public AView
{
public:
    TTrackedView(AComponent* parent, const ARect& frame) : AView(parent, 0, AResizeRect(frame)) {}
    ATracker* createTracker(ALocatedPoint& event) override { return new AViewTracker(this, event); }
    void trackBegin(ATracker*) override { ++fBegins; }
    void drawTrackFeedback(ATracker*) override { ++fFeedbacks; }
    void trackMove(ATracker* tracker) override
    {
        ++fMoves;
        fSeen.push_back(tracker->current().point());
        if (fMoves == fMoveAfter)
            vqtest::moveMouse(10, 10);
    }
    ACommand* trackEnd(ATracker*) override
    {
        ++fEnds;
        return fEndCommand;
    }

    int fBegins = 0, fFeedbacks = 0, fMoves = 0, fEnds = 0;
    int fMoveAfter = 3;
    std::vector<APoint> fSeen;
    ACommand* fEndCommand = gNoChangeCommand;
};

class TrackTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        vqtest::useTestClock(kStart);
        FrameworkTest::SetUp();
        window = new TestWindow(app, 200, 100);
    }
    void TearDown() override
    {
        if (ATracker* t = app->getTracker()) {
            t->endCapture();
            delete t;
        }
        delete window;
        FrameworkTest::TearDown();
    }
    TTrackedView* makeView(APoint extent)
    {
        scroller = initObject(new AScroller(window->view, 0, AResizeRect(ARect(0, 0, 200, 100))));
        scroller->show();
        auto* v = initObject(new TTrackedView(scroller, ARect(0, 0, 200, 100)));
        v->show();
        v->setContentSize(extent);
        scroller->setView(v);
        app->processPending();
        return v;
    }
    void send(UINT message, int x, int y, WPARAM keys = MK_LBUTTON)
    {
        SendMessageA(window->hwnd, message, keys, MAKELPARAM(x, y));
    }

    static constexpr DWORD kStart = 0x10000;
    TestWindow* window = nullptr;
    AScroller* scroller = nullptr;
};

TEST_F(TrackTest, ADragHoldsTheMouseAndEndsWithTheViewsCommand)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    ACommand mark;
    v->fEndCommand = &mark;
    send(WM_LBUTTONDOWN, 50, 40);
    ATracker* tracker = app->getTracker();
    ASSERT_NE(dynamic_cast<AViewTracker*>(tracker), nullptr);
    EXPECT_EQ(GetCapture(), window->hwnd);
    EXPECT_EQ(v->fBegins, 1);

    send(WM_MOUSEMOVE, 60, 45);
    EXPECT_EQ(tracker->current().point(), APoint(60, 45));
    EXPECT_EQ(tracker->previous().point(), APoint(60, 45));
    EXPECT_EQ(v->fMoves, 1);
    EXPECT_EQ(v->fFeedbacks, 1);
    EXPECT_EQ(v->getOrigin(), APoint(0, 0)); // inside: nothing scrolls

    // The release answers the view's command, which the dispatch executes (and the
    // queue then owns), and lets the mouse go.
    EXPECT_EQ(tracker->end(ALocatedPoint(70, 50)), &mark);
    EXPECT_EQ(v->fEnds, 1);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(app->getTracker(), nullptr);
    delete tracker;
}

TEST_F(TrackTest, OutsideTheViewItScrollsUntilTheMouseMovesAgain)
{
    struct Case
    {
        const char* what;
        APoint extent;
        APoint mouse;       // where the mouse goes, in the window
        int steps;          // feedback steps taken
        bool moveMouse;     // the mouse moves at the last step
        APoint origin;      // the view's origin after the loop
        APoint lastCurrent; // the current point at the last step
    } cases[] = {
        // Three lines of 16 pixels right and down, ended by the mouse moving (injected at
        // the third step); the point stays on the bottom right corner of the bounds, which
        // move with the content (both ends included).
        {"lower right", APoint(1000, 1000), APoint(250, 150), 3, true, APoint(48, 48), APoint(248, 148)},
        // Only the axis outside moves.
        {"right only", APoint(1000, 1000), APoint(230, 50), 3, true, APoint(48, 0), APoint(248, 50)},
        // The view reaches its limit (24) after two lines: the step that moves nothing
        // ends the loop without waiting for the mouse.
        {"up to the limit", APoint(224, 1000), APoint(230, 50), 3, false, APoint(24, 0), APoint(224, 50)},
        // Nothing can scroll: one clamped step, then back to the message loop.
        {"upper left at the start", APoint(1000, 1000), APoint(-30, -20), 1, false, APoint(0, 0),
         APoint(0, 0)},
        {"no room", APoint(200, 100), APoint(260, 50), 1, false, APoint(0, 0), APoint(200, 50)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TTrackedView* v = makeView(k.extent);
        send(WM_LBUTTONDOWN, 50, 40);
        ATracker* tracker = app->getTracker();
        ASSERT_NE(tracker, nullptr);
        v->fMoveAfter = k.moveMouse ? k.steps : 1000;
        GetQueueStatus(QS_MOUSEMOVE | QS_MOUSEBUTTON);
        send(WM_MOUSEMOVE, k.mouse.h, k.mouse.v);
        EXPECT_EQ(v->fMoves, k.steps);
        EXPECT_EQ(v->getOrigin(), k.origin);
        EXPECT_EQ(tracker->current().point(), k.lastCurrent);
        EXPECT_EQ(tracker->bounds(), ARect(k.origin.h, k.origin.v, k.origin.h + 200, k.origin.v + 100));
        EXPECT_EQ(scroller->bar(0).pos, k.origin.h); // the bars follow
        EXPECT_EQ(scroller->bar(1).pos, k.origin.v);
        send(WM_LBUTTONUP, k.mouse.h, k.mouse.v, 0);
        EXPECT_EQ(app->getTracker(), nullptr);
        EXPECT_EQ(v->fEnds, 1);
        vqtest::runUntilIdle();
        deleteObject(scroller);
    }
}

TEST_F(TrackTest, TheZonesBorderLiesOnlyWhereTheViewCanStillScroll)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    v->setAutoScrollZone(APoint(10, 8), 500, false);
    AAutoScrollZone* zone = v->getAutoScrollZone();
    struct Case
    {
        APoint origin;
        ARect inner;
    } cases[] = {
        {APoint(0, 0), ARect(0, 0, 190, 92)},
        {APoint(100, 100), ARect(110, 108, 290, 192)},
        {APoint(800, 900), ARect(810, 908, 1000, 1000)},
        {APoint(800, 0), ARect(810, 0, 1000, 92)},
    };
    for (const Case& k : cases) {
        scroller->scroll(AScrollSpec{AScroller::kTo, k.origin.h}, AScrollSpec{AScroller::kTo, k.origin.v});
        EXPECT_EQ(v->getOrigin(), k.origin);
        EXPECT_EQ(zone->inner(), k.inner) << k.origin.h << "," << k.origin.v;
    }
    // Replacing the zone deletes the old one; the new one is up to date at once.
    v->setAutoScrollZone(APoint(4, 4), 500, true);
    EXPECT_NE(v->getAutoScrollZone(), nullptr);
    EXPECT_EQ(v->getAutoScrollZone()->inner(), ARect(804, 0, 1000, 96));
}

TEST_F(TrackTest, DirectionCursorsFollowTheOutcode)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    v->setAutoScrollZone(APoint(10, 10), 600, false);
    AAutoScrollZone* zone = v->getAutoScrollZone();
    struct Case
    {
        int32_t outcode;
        int16_t cursor;
    } cases[] = {{1, 600}, {5, 601}, {4, 602},   {6, 603},   {2, 604},    {10, 605},
                 {8, 606}, {9, 607}, {3, 32512}, {7, 32512}, {11, 32512}, {15, 32512}};
    for (const Case& k : cases)
        EXPECT_EQ(zone->cursorFor(k.outcode), k.cursor) << k.outcode;
    EXPECT_EQ(zone->cursorFor(0), v->getCursor(v->isEnabled()));
}

TEST_F(TrackTest, APressInTheBorderBelongsToTheZone)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    ACommand mark;
    v->fEndCommand = &mark;
    v->setAutoScrollZone(APoint(10, 10), 600, false);
    AAutoScrollZone* zone = v->getAutoScrollZone();
    send(WM_LBUTTONDOWN, 195, 50);
    ATracker* tracker = app->getTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->zone(), zone);
    EXPECT_EQ(v->fBegins, 0);
    EXPECT_EQ(zone->direction(), 2);
    EXPECT_NE(zone->timerId(), 0);
    EXPECT_EQ(app->getCursorId(), 604);

    // The zone scrolls a line per 100 ms tick of its timer.
    app->timers().dispatch(kStart + 100);
    app->timers().dispatch(kStart + 200);
    EXPECT_EQ(v->getOrigin(), APoint(32, 0));

    // The release is the zone's: no end command, whatever the view would answer.
    EXPECT_EQ(tracker->end(ALocatedPoint(100, 50)), gNoChangeCommand);
    EXPECT_EQ(v->fEnds, 0);
    EXPECT_EQ(zone->timerId(), 0);
    EXPECT_EQ(zone->direction(), 0);
    delete tracker;
}

TEST_F(TrackTest, AButtonOnlyZoneScrollsWithTheButtonDownUntilTheLimit)
{
    TTrackedView* v = makeView(APoint(240, 100));
    v->setAutoScrollZone(APoint(10, 10), 600, true);
    AAutoScrollZone* zone = v->getAutoScrollZone();
    // Hovering in the border shows the direction and scrolls nothing.
    EXPECT_EQ(zone->mouseMoved(ALocatedPoint(195, 50, 0)), 1);
    EXPECT_EQ(app->getCursorId(), 604);
    EXPECT_EQ(zone->timerId(), 0);
    EXPECT_EQ(zone->direction(), 0);
    // Hovering inside gives the view's own cursor back only when forced or scrolling.
    EXPECT_EQ(zone->mouseMoved(ALocatedPoint(100, 50, 0)), 0);
    EXPECT_EQ(app->getCursorId(), 604);
    EXPECT_FALSE(zone->trackForced(ALocatedPoint(100, 50, 0)));
    EXPECT_EQ(app->getCursorId(), zone->cursorFor(0));

    // With the button down: a line every tick up to the limit (40 = 16 + 16 + 8), then
    // the timer ends by itself.
    EXPECT_TRUE(zone->track(ALocatedPoint(195, 50, MK_LBUTTON)));
    int16_t id = zone->timerId();
    ASSERT_NE(id, 0);
    int32_t expected[] = {16, 32, 40};
    for (int i = 0; i < 3; ++i) {
        app->timers().dispatch(kStart + 100 * (i + 1));
        EXPECT_EQ(v->getOrigin().h, expected[i]);
        EXPECT_EQ(zone->timerId(), id);
    }
    app->timers().dispatch(kStart + 400);
    EXPECT_EQ(zone->timerId(), 0);
    EXPECT_EQ(v->getOrigin().h, 40);
    // The released timer no longer fires.
    app->timers().dispatch(kStart + 500);
    EXPECT_EQ(v->getOrigin().h, 40);
}

// A tracker whose timer ticks are counted; it ends its timer after three ticks.
class TCountingTracker : public AViewTracker
{
public:
    using AViewTracker::AViewTracker;
    int32_t timerHook(uint32_t value) override
    {
        AViewTracker::timerHook(value);
        return ++fTicks >= 3 ? 1 : 0;
    }
    int fTicks = 0;
};

TEST_F(TrackTest, TheTrackersTimerTicksUntilItsHookEndsIt)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    auto* tracker = new TCountingTracker(v, ALocatedPoint(20, 20, MK_LBUTTON));
    tracker->start(ALocatedPoint(20, 20, MK_LBUTTON));
    tracker->startTimer(50);
    int16_t first = tracker->timerId();
    ASSERT_NE(first, 0);
    tracker->restartTimer(100); // same timer, new period
    EXPECT_EQ(tracker->timerId(), first);
    app->timers().dispatch(kStart + 50);
    EXPECT_EQ(tracker->fTicks, 0);
    for (int i = 1; i <= 4; ++i)
        app->timers().dispatch(kStart + 100 * i);
    EXPECT_EQ(tracker->fTicks, 3);
    EXPECT_EQ(v->fFeedbacks, 3); // the base hook shows the feedback
    EXPECT_EQ(tracker->timerId(), 0);
    tracker->startTimer(10);
    tracker->killTimer();
    EXPECT_EQ(tracker->timerId(), 0);
    tracker->end(ALocatedPoint(20, 20));
    delete tracker;
}

TEST_F(TrackTest, ANewTrackerOrALeavingComponentEndsTheOldDrag)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    send(WM_LBUTTONDOWN, 50, 40);
    ASSERT_NE(app->getTracker(), nullptr);
    auto* second = new AViewTracker(v, ALocatedPoint(10, 10));
    second->start(ALocatedPoint(10, 10)); // the first is ended and deleted
    EXPECT_EQ(app->getTracker(), second);
    EXPECT_EQ(GetCapture(), window->hwnd);
    deleteObject(scroller); // the view leaves the tree with its tracker
    EXPECT_EQ(app->getTracker(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackTest, AViewLeavingWhileItsZoneScrollsTakesTheTimerAlong)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    v->setAutoScrollZone(APoint(10, 10), 600, false);
    ASSERT_TRUE(v->getAutoScrollZone()->track(ALocatedPoint(195, 50)));
    ASSERT_NE(v->getAutoScrollZone()->timerId(), 0);
    deleteObject(scroller);
    app->timers().dispatch(kStart + 100); // nothing left to fire
}

TEST_F(TrackTest, AHoveredBorderScrollsUntilThePointerLeavesTheView)
{
    TTrackedView* v = makeView(APoint(1000, 1000));
    v->setAutoScrollZone(APoint(10, 10), 600, false);
    AAutoScrollZone* zone = v->getAutoScrollZone();
    send(WM_MOUSEMOVE, 195, 50, 0);
    ASSERT_NE(zone->timerId(), 0);
    app->timers().dispatch(kStart + 100);
    EXPECT_EQ(v->getOrigin(), APoint(16, 0));
    app->setHoverComponent(nullptr);
    EXPECT_EQ(zone->timerId(), 0);
    EXPECT_EQ(zone->direction(), 0);
    app->timers().dispatch(kStart + 200);
    EXPECT_EQ(v->getOrigin(), APoint(16, 0));
}

TEST_F(TrackTest, MisuseIsAnAssertionOfTheUnit)
{
    EXPECT_NE(assertionOf([] { ATracker t(nullptr, ALocatedPoint(0, 0)); }).find("ftrack"),
              std::string::npos);
    EXPECT_NE(assertionOf([] { AViewTracker t(nullptr, ALocatedPoint(0, 0)); }).find("ftrack"),
              std::string::npos);
    TTrackedView* v = makeView(APoint(1000, 1000));
    v->setAutoScrollZone(APoint(10, 10), 600, false);
    EXPECT_NE(assertionOf([&] { v->getAutoScrollZone()->onTimer(77); }).find("ftrack"), std::string::npos);
}

} // namespace
