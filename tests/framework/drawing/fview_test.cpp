// Views and panel views: scrolling by parts, keys and positions through the scroller, the
// pixels a scroll moves and repaints, a panel with its native child window, the recorded
// picture of an inactive view.
#include <algorithm>
#include <vector>

#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/controls/fscroll.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"

using namespace fwtest;

namespace {

// Stripes of 10 pixels, alternately dark and light, across the content: what any content
// pixel must be is known from its content coordinates.
uint32_t stripeAt(int contentY)
{
    return ((contentY / 10) % 2) ? 0x203040u : 0xE0D0C0u;
}

class TStripes : public APanelView
{
public:
    TStripes(AComponent* parent, const ARect& frame) : APanelView(parent, 0, AResizeRect(frame)) {}
    bool draw(const ARect&) override
    {
        ++fDraws;
        AGraphicContext* c = gGraphicSystem->currentContext();
        ARect b = getLocalBounds();
        for (int y = b.top - b.top % 10; y < b.bottom; y += 10) {
            uint32_t p = stripeAt(y);
            c->fillRect(ARect(b.left, y, b.right, y + 10), RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
        return true;
    }
    int fDraws = 0;
};

class ViewTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = new TestWindow(app, 200, 100);
    }
    void TearDown() override
    {
        delete window;
        FrameworkTest::TearDown();
    }
    AView* makeView(const ARect& frame, APoint extent)
    {
        scroller = initObject(new AScroller(window->view, 0, AResizeRect(frame)));
        scroller->show();
        AView* v = initObject(new AView(
            scroller, 0, AResizeRect(ARect(0, 0, frame.right - frame.left, frame.bottom - frame.top))));
        v->show();
        v->setContentSize(extent);
        scroller->setView(v);
        return v;
    }
    TestWindow* window = nullptr;
    AScroller* scroller = nullptr;
};

TEST_F(ViewTest, ScrollPartsMoveByStepsAndPagesWithinRange)
{
    struct Case
    {
        int height;
        int32_t extent, start;
        int16_t part;
        int32_t amount;
        int32_t moved;
        bool blit;
    } cases[] = {
        {300, 2000, 0, 3, 0, 284, true},   // a page less one step
        {20, 2000, 0, 3, 0, 16, true},     // at least one step
        {300, 2000, 0, 1, 3, 48, true},    // three wheel lines
        {300, 2000, 0, 1, 30, 284, true},  // never more than a page less a step
        {10, 2000, 100, 0, 3, -16, false}, // a view shorter than a step: a notch is a line
        {10, 2000, 100, 1, 3, 16, false},     {300, 2000, 100, 0, 0, -16, true}, // a line back
        {300, 2000, 500, 2, 0, -284, true},                                      // a page back
        {300, 2000, 0, 4, 5000, 1700, false}, // beyond the end: stops there, too far to blit
        {300, 2000, 1700, 1, 0, 0, true},     // at the end already
        {300, 250, 0, 3, 0, 0, true},         // content inside the frame: nothing scrolls
        {300, 2000, 10, 4, -40, -10, true},   // before the start: stops at 0
    };
    for (const Case& k : cases) {
        AView* v = initObject(new AView(window->view, 0, AResizeRect(ARect(0, 0, 100, k.height))));
        v->setContentSize(APoint(100, k.extent));
        v->scrollTo(APoint(0, k.start));
        int16_t blit = 99;
        int32_t distance = 99;
        bool answer = v->scrollVertically(k.part, k.amount, blit, distance);
        EXPECT_EQ(distance, k.moved) << k.height << " part " << k.part << " amount " << k.amount;
        EXPECT_EQ(v->getOrigin().v, k.start + k.moved);
        EXPECT_EQ(answer, k.blit);
        EXPECT_EQ(blit, k.blit ? -k.moved : 0);
        deleteObject(v);
    }
}

TEST_F(ViewTest, KeysScrollThroughTheScroller)
{
    AView* v = makeView(ARect(0, 0, 100, 100), APoint(500, 1000));
    struct Case
    {
        int16_t key;
        APoint from, to;
    } cases[] = {
        {VK_DOWN, APoint(0, 0), APoint(0, 16)},  {VK_NEXT, APoint(0, 0), APoint(0, 84)},
        {VK_RIGHT, APoint(0, 0), APoint(16, 0)}, {VK_END, APoint(40, 40), APoint(0, 900)},
        {VK_HOME, APoint(40, 40), APoint(0, 0)}, {VK_UP, APoint(0, 40), APoint(0, 24)},
    };
    for (const Case& k : cases) {
        v->scrollTo(k.from);
        AKeyEvent key(k.key);
        EXPECT_EQ(v->handleKeyEvent(key), gNoChangeCommand);
        EXPECT_EQ(v->getOrigin(), k.to) << k.key;
        EXPECT_EQ(scroller->bar(1).pos, k.to.v);
        EXPECT_EQ(scroller->bar(1).max, 900);
    }
    v->scrollTo(APoint(0, 0));
    AKeyEvent released(VK_DOWN, 0, 0);
    v->handleKeyEvent(released);
    EXPECT_EQ(v->getOrigin(), APoint(0, 0)); // a key release scrolls nothing
    // The horizontal line parts move one step whatever the amount.
    int16_t blit = 0;
    int32_t distance = 0;
    v->scrollHorizontally(1, 5, blit, distance);
    EXPECT_EQ(distance, 16);
}

TEST_F(ViewTest, ShrinkingTheContentBringsTheOriginBack)
{
    AView* v = makeView(ARect(0, 0, 100, 100), APoint(500, 1000));
    v->scrollTo(APoint(300, 800));
    v->setContentSize(APoint(200, 500));
    EXPECT_EQ(v->getOrigin(), APoint(200, 500));
    scroller->refresh(); // the scroller brings it within the largest position
    EXPECT_EQ(v->getOrigin(), APoint(100, 400));
}

// A content size past the start (a scale that runs back in time ends there) is no size:
// the origin stays at the start instead of running out past the 32-bit range; a frame out
// near the range's ends has a size held to it.
TEST_F(ViewTest, ANegativeContentSizeIsNoneAndSizesNearTheEndsDoNotWrap)
{
    AView* v = makeView(ARect(0, 0, 100, 100), APoint(500, 1000));
    v->scrollTo(APoint(300, 200));
    v->setContentSize(APoint(INT32_MIN, -5));
    EXPECT_EQ(v->getContentSize(), APoint(0, 0));
    EXPECT_EQ(v->getOrigin(), APoint(0, 0));
    scroller->refresh();
    EXPECT_EQ(v->getOrigin(), APoint(0, 0));

    v->storeFrame(ARect(INT32_MIN + 10, INT32_MIN, INT32_MAX, 10));
    EXPECT_EQ(v->getSize(), APoint(INT32_MAX, INT32_MAX));
    v->storeFrame(ARect(INT32_MAX, 0, INT32_MIN, 10));
    EXPECT_EQ(v->getSize(), APoint(INT32_MIN, 10));
    v->storeFrame(ARect(0, 0, 100, 100));
}

// A view scrolling a tall panel that has its own native child window: after each scroll
// the window shows the content at the new position, moved by ScrollDC and repainted only
// where it was uncovered.
TEST_F(ViewTest, ScrollingALargePanelShowsTheContentAtTheNewOrigin)
{
    AView* v = makeView(ARect(0, 0, 200, 100), APoint(200, 1000));
    TStripes* panel = initObject(new TStripes(v, ARect(0, 0, 200, 1000)));
    panel->show();
    ASSERT_NE(panel->getHwnd(), nullptr); // a panel always has its own window
    app->processPending();
    window->view->invalidate();
    window->update();
    auto check = [&](int origin) {
        for (int y = 0; y < 100; y += 3)
            ASSERT_EQ(window->pixel(50, y), stripeAt(y + origin)) << "origin " << origin << " row " << y;
    };
    check(0);
    struct Step
    {
        AScrollSpec vertical;
        int origin;
    } steps[] = {
        {AScrollSpec{1, 0}, 16},    {AScrollSpec{3, 0}, 100}, {AScrollSpec{0, 0}, 84},
        {AScrollSpec{4, 500}, 500}, {AScrollSpec{7, 0}, 900},
    };
    for (const Step& s : steps) {
        scroller->scroll(AScrollSpec{}, s.vertical);
        window->update();
        EXPECT_EQ(v->getOrigin().v, s.origin);
        check(s.origin);
        // The panel's window moved with the content.
        RECT r;
        GetWindowRect(panel->getHwnd(), &r);
        POINT client{0, 0};
        ClientToScreen(window->hwnd, &client);
        EXPECT_EQ(r.top - client.y, -s.origin);
    }
}

TEST_F(ViewTest, TheFixedRegionKeepsItsPlaceOnTheScreen)
{
    AView* v = makeView(ARect(0, 0, 200, 100), APoint(200, 1000));
    v->setFixedRegion(ARegion(ARect(0, 0, 200, 20)));
    v->scrollTo(APoint(0, 48));
    EXPECT_EQ(v->getFixedRegion().getBounds(), ARect(0, 48, 200, 68));
    v->scrollTo(APoint(0, 0));
    EXPECT_EQ(v->getFixedRegion().getBounds(), ARect(0, 0, 200, 20));
}

TEST_F(ViewTest, APanelNeverTracksTheMouse)
{
    TStripes* panel = initObject(new TStripes(window->view, ARect(0, 0, 50, 50)));
    ALocatedPoint at(5, 5);
    EXPECT_EQ(panel->createTracker(at), nullptr);
    AView* v = makeView(ARect(0, 0, 100, 100), APoint(100, 100));
    ATracker* t = v->createTracker(at);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getComponent(), v);
    delete t;
    deleteObject(panel);
}

// A view drawn by plain children (no window of their own), recorded while its window is
// inactive and played back instead of the children's painting.
class TBand : public ADisplayComponent
{
public:
    TBand(AComponent* parent, const ARect& frame, COLORREF colour)
        : ADisplayComponent(parent, 0, AResizeRect(frame)), fColour(colour)
    {
    }
    bool draw(const ARect&) override
    {
        ++fDraws;
        gGraphicSystem->currentContext()->fillRect(getLocalBounds(), fColour);
        return true;
    }
    COLORREF fColour;
    int fDraws = 0;
};

// A panel wider than the scroller that holds it, as a strip of buttons is: the scroller's
// layout moves the panel's own window, and that move places the panel at the scroller's
// size. Its children are laid out inside it and drawn where the scroll position puts them,
// and the scroller's limit is the panel's width less the placed one, after a resize too.
TEST_F(ViewTest, APanelInAScrollerIsPlacedByItsLayoutAndScrollsItsChildren)
{
    scroller = initObject(new AScroller(window->view, 0, AResizeRect(ARect(20, 10, 170, 40))));
    TStripes* panel = initObject(new TStripes(scroller, ARect(0, 0, 600, 30)));
    const int32_t edges[] = {0, 100, 250, 600};
    const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};
    std::vector<TBand*> bands;
    for (int i = 0; i < 3; ++i) {
        bands.push_back(initObject(new TBand(panel, ARect(edges[i], 0, edges[i + 1], 30), colours[i])));
        bands.back()->show();
    }
    panel->show();
    scroller->show();
    app->processPending();
    ASSERT_NE(panel->getHwnd(), nullptr);
    ASSERT_TRUE(panel->hasFlag(ADisplayComponent::kFramePlaced));
    ASSERT_EQ(scroller->getView(), panel);
    struct Step
    {
        int32_t width; // of the scroller
        int32_t to;    // the position asked
        int32_t at;    // the position taken
    } steps[] = {{150, 0, 0},     {150, 90, 90},    {150, 1000, 450},
                 {100, 450, 450}, {100, 1000, 500}, {100, 120, 120}};
    for (const Step& k : steps) {
        if (scroller->getSize().h != k.width) {
            scroller->setResizeFrame(AResizeRect(ARect(20, 10, 20 + k.width, 40)), true);
            app->processPending();
        }
        scroller->scroll(AScrollSpec{AScroller::kTo, k.to}, AScrollSpec{});
        window->view->invalidate();
        window->update();
        EXPECT_EQ(panel->getSize(), APoint(k.width, 30)) << k.width;
        EXPECT_EQ(scroller->bar(0).max, 600 - k.width) << k.width;
        EXPECT_EQ(scroller->bar(0).pos, k.at) << k.width << " to " << k.to;
        const int32_t left = panel->getGlobalBounds().left;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bands[i]->getGlobalBounds().left, left + edges[i] - k.at) << i << " at " << k.at;
            // Each band's pixels where it shows inside the panel, from the window's left.
            for (int32_t x = std::max(edges[i] - k.at, 0); x < std::min(edges[i + 1] - k.at, k.width); x += 7)
                ASSERT_EQ(window->pixel(20 + x, 20), rgbPixel(colours[i]))
                    << i << " at " << k.at << " x " << x;
        }
    }
}

TEST_F(ViewTest, AnInactiveViewPaintsItsRecordedPicture)
{
    AView* v = makeView(ARect(20, 10, 180, 90), APoint(160, 400));
    TBand* band = initObject(new TBand(v, ARect(0, 30, 160, 50), RGB(200, 0, 0)));
    band->show();
    scroller->show();
    v->show();
    v->scrollTo(APoint(0, 20)); // the band shows at window rows 20 to 40
    app->processPending();
    window->view->invalidate();
    window->update();
    std::vector<uint32_t> before = window->pixels();
    EXPECT_EQ(window->pixel(100, 25), 0xC80000u);

    v->setRecordedPicture(0);
    EXPECT_TRUE(v->pictureInUse());
    ASSERT_NE(v->getPicture(), nullptr);
    // The content changes, but the inactive view shows its picture.
    band->fColour = RGB(0, 0, 200);
    band->fDraws = 0;
    window->view->invalidate();
    window->update();
    EXPECT_EQ(band->fDraws, 0);
    EXPECT_EQ(window->pixels(), before);

    v->setRecordedPicture(1);
    EXPECT_FALSE(v->pictureInUse());
    EXPECT_EQ(v->getPicture(), nullptr);
    window->view->invalidate();
    window->update();
    EXPECT_EQ(window->pixel(100, 25), 0x0000C8u);
}

// A panel made inside a holder that is hidden (a screen's pane put up while another screen
// shows): its own window must stay hidden until the holder shows, or it is drawn, empty,
// over whatever the screen shows there.
TEST_F(ViewTest, APanelMadeInAHiddenHolderShowsOnlyWithIt)
{
    auto* holder = initObject(new TBand(window->view, ARect(0, 0, 200, 100), RGB(255, 255, 255)));
    holder->show();
    app->processPending();
    holder->hide();
    TStripes* panel = initObject(new TStripes(holder, ARect(10, 10, 110, 40)));
    panel->show();
    app->processPending();
    ASSERT_TRUE(IsWindowVisible(window->hwnd));
    ASSERT_NE(panel->getHwnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(panel->getHwnd()));
    holder->show();
    app->processPending();
    EXPECT_TRUE(IsWindowVisible(panel->getHwnd()));
    holder->hide();
    app->processPending();
    EXPECT_FALSE(IsWindowVisible(panel->getHwnd()));
    deleteObject(holder);
}

} // namespace
