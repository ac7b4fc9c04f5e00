// Painting: update regions, their coalescing into one WM_PAINT, erasing, the order of
// windows, children, updating at once and locking.
#include "user_support.h"

#include "platform/display/surface.h"
#include "platform/gdi/gdi.h"

#include <pixman.h>

#include <vector>

namespace vqtest {
namespace {

using Seq = std::vector<UINT>;

class PaintTest : public UserTest
{
protected:
    // A window that records what each WM_PAINT saw and paints through BeginPaint.
    struct Paints
    {
        // The three vectors get one entry for each WM_PAINT, so the same index in each speaks of
        // the same paint.
        std::vector<RECT> rcPaint;
        std::vector<BOOL> fErase;
        // The test owns these regions and must give each to DeleteObject; assigning a new Paints
        // does not free them.
        std::vector<HRGN> regions;
        int erases = 0;
        LRESULT eraseAnswer = -1; // -1: left to the default
    };
    // The handler keeps a reference to p, so p must live for as long as the window can still be
    // painted or erased.
    Handler recorder(Paints& p)
    {
        return [&p](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_ERASEBKGND) {
                ++p.erases;
                // At -1 the message is counted, then falls through to the default procedure, which
                // erases with the class brush.
                if (p.eraseAnswer >= 0)
                    return p.eraseAnswer;
            }
            if (m == WM_PAINT) {
                HRGN r = CreateRectRgn(0, 0, 0, 0);
                // Read before BeginPaint, which validates the window and would leave an empty
                // region to copy. FALSE keeps this call from sending WM_ERASEBKGND itself, so an
                // erase counted during the paint comes from BeginPaint.
                GetUpdateRgn(h, r, FALSE);
                p.regions.push_back(r);
                PAINTSTRUCT ps;
                BeginPaint(h, &ps);
                p.rcPaint.push_back(ps.rcPaint);
                p.fErase.push_back(ps.fErase);
                EndPaint(h, &ps);
                return 0;
            }
            return std::nullopt;
        };
    }
};

TEST_F(PaintTest, InvalidationsCoalesceIntoOnePaint)
{
    Paints p;
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200}, "w", recorder(p));
    runUntilIdle();
    // Drops the record of the first paint, which making the window brought, so that the counts
    // start from the invalidations below.
    p = Paints{};
    RECT a{10, 10, 20, 20}, b{100, 50, 120, 70};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    InvalidateRect(w, &a, FALSE);
    RECT box;
    // The bounding box runs from the left and top of a (10, 10) to the right and bottom of b (120,
    // 70); invalidating a twice adds nothing.
    EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 120);
    EXPECT_EQ(box.bottom, 70);
    MessageLog log;
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_PAINT}).size(), 1u);
    ASSERT_EQ(p.rcPaint.size(), 1u);
    EXPECT_EQ(p.rcPaint[0].left, 10);
    EXPECT_EQ(p.rcPaint[0].bottom, 70);
    // The region is the two rectangles, not their bounding box.
    EXPECT_TRUE(PtInRegion(p.regions[0], 15, 15));
    EXPECT_TRUE(PtInRegion(p.regions[0], 110, 60));
    // The point (60, 40) lies within the bounding box but in neither rectangle.
    EXPECT_FALSE(PtInRegion(p.regions[0], 60, 40));
    EXPECT_EQ(p.erases, 0); // nothing asked for erasing
    for (HRGN r : p.regions)
        DeleteObject(r);
    // BeginPaint validated the window, so no update region is left.
    EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
}

TEST_F(PaintTest, ErasingHappensInBeginPaintWhenAsked)
{
    struct Case
    {
        BOOL erase;
        LRESULT answer; // -1 for the default (the class brush)
        int erases;
        BOOL fErase;
    };
    // In the second case the window answers 0, which says it did not erase, so BeginPaint leaves
    // fErase set for the painter to do it. In the third no erase was asked, so WM_ERASEBKGND is
    // not sent at all.
    const Case cases[] = {{TRUE, -1, 1, FALSE}, {TRUE, 0, 1, TRUE}, {FALSE, -1, 0, FALSE}};
    for (const Case& c : cases) {
        Paints p;
        HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "w", recorder(p));
        runUntilIdle();
        p = Paints{};
        // Set after the reset, which puts the answer back to -1; the first paint has thus used the
        // default in every case.
        p.eraseAnswer = c.answer;
        InvalidateRect(w, nullptr, c.erase);
        runUntilIdle();
        EXPECT_EQ(p.erases, c.erases);
        ASSERT_EQ(p.fErase.size(), 1u);
        EXPECT_EQ(p.fErase[0], c.fErase);
        for (HRGN r : p.regions)
            DeleteObject(r);
        DestroyWindow(w);
    }
}

TEST_F(PaintTest, ValidatingRemovesWhatNeedNotBePainted)
{
    Paints p;
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "w", recorder(p));
    runUntilIdle();
    p = Paints{};
    InvalidateRect(w, nullptr, TRUE);
    ValidateRect(w, nullptr);
    runUntilIdle();
    EXPECT_TRUE(p.rcPaint.empty());
    InvalidateRect(w, nullptr, FALSE);
    RECT left{0, 0, 50, 100};
    // Taking the left half from the 100 by 100 client leaves (50, 0)-(100, 100), hence the left
    // edge of 50 in the paint.
    ValidateRect(w, &left);
    runUntilIdle();
    ASSERT_EQ(p.rcPaint.size(), 1u);
    EXPECT_EQ(p.rcPaint[0].left, 50);
    // Region forms too.
    HRGN r = CreateRectRgn(0, 0, 30, 30);
    InvalidateRgn(w, r, FALSE);
    HRGN check = CreateRectRgn(0, 0, 0, 0);
    // SIMPLEREGION means a single rectangle; once the same region is validated, NULLREGION tells
    // that none is left.
    EXPECT_EQ(GetUpdateRgn(w, check, FALSE), SIMPLEREGION);
    ValidateRgn(w, r);
    EXPECT_EQ(GetUpdateRgn(w, check, FALSE), NULLREGION);
    // Invalidating and validating by region do not take the region over, so r serves both calls
    // and is still the test's to delete.
    DeleteObject(r);
    DeleteObject(check);
    for (HRGN x : p.regions)
        DeleteObject(x);
}

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndClipChildrenKeepsChildrenOut)
{
    for (bool clip : {false, true}) {
        Paints pp, pc;
        HWND parent = make(WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0), nullptr,
                           RECT{0, 0, 200, 200}, "p", recorder(pp));
        HWND child = make(WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 60, 60}, "c", recorder(pc));
        MessageLog log;
        runUntilIdle();
        // Both windows wait for their first paint here, and the parent must come first: painting
        // after its child, it could cover what the child drew.
        EXPECT_EQ(log.sequence({WM_PAINT}),
                  (std::vector<std::pair<HWND, UINT>>{{parent, WM_PAINT}, {child, WM_PAINT}}));
        log.clear();
        InvalidateRect(parent, nullptr, TRUE);
        runUntilIdle();
        // Without WS_CLIPCHILDREN the parent paints over its children, which then paint again.
        EXPECT_EQ(log.of(child, {WM_PAINT}).size(), clip ? 0u : 1u) << clip;
        EXPECT_EQ(log.of(parent, {WM_PAINT}).size(), 1u);
        for (HRGN r : pp.regions)
            DeleteObject(r);
        for (HRGN r : pc.regions)
            DeleteObject(r);
        // Destroying the parent takes the child with it, so the next round starts with neither.
        DestroyWindow(parent);
    }
}

TEST_F(PaintTest, HiddenWindowsAreNotPaintedAndUpdateWindowPaintsAtOnce)
{
    Paints p;
    HWND w = make(WS_POPUP, nullptr, RECT{0, 0, 100, 100}, "w", recorder(p));
    // A hidden window gathers no update region from this, so there is no WM_PAINT to deliver.
    InvalidateRect(w, nullptr, TRUE);
    runUntilIdle();
    EXPECT_TRUE(p.rcPaint.empty());
    ShowWindow(w, SW_SHOWNA);
    MessageLog log;
    UpdateWindow(w); // sent, not posted
    // The log was begun just before UpdateWindow and the queue has not been run since, so this
    // paint was delivered within the call.
    ASSERT_EQ(log.of(w, {WM_PAINT}).size(), 1u);
    for (const LoggedMessage& m : log.messages) {
        if (m.message == WM_PAINT) {
            EXPECT_FALSE(m.posted);
        }
    }
    log.clear();
    runUntilIdle();
    EXPECT_TRUE(log.of(w, {WM_PAINT}).empty());
    // An internal paint brings one WM_PAINT without an update region.
    RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_PAINT}).size(), 1u);
    ASSERT_FALSE(p.rcPaint.empty());
    // With no update region behind it, BeginPaint gives an empty rectangle. A painter must
    // therefore cope with having no area to draw.
    EXPECT_TRUE(IsRectEmpty(&p.rcPaint.back()));
    for (HRGN r : p.regions)
        DeleteObject(r);
}

TEST_F(PaintTest, AWindowThatDoesNotValidateIsAskedAgain)
{
    int paints = 0;
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 50, 50}, "w",
                  [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (m == WM_PAINT) {
                          ++paints;
                          return 0; // no BeginPaint
                      }
                      return std::nullopt;
                  });
    MSG msg;
    // WM_PAINT is made from the update region and not stored in the queue, so PM_REMOVE does not
    // use it up: it comes back until the window is validated. The loop is bounded because waiting
    // for an idle queue would not end here.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, w, WM_PAINT, WM_PAINT, PM_REMOVE));
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(paints, 3);
    ValidateRect(w, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, w, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(PaintTest, MovingAChildUncoversItsParent)
{
    Paints pp;
    HWND parent =
        make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 200, 200}, "p", recorder(pp));
    HWND child = make(WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 60, 60});
    runUntilIdle();
    for (HRGN r : pp.regions)
        DeleteObject(r);
    pp = Paints{};
    MoveWindow(child, 100, 100, 50, 50, TRUE);
    runUntilIdle();
    ASSERT_EQ(pp.regions.size(), 1u);
    // The child left (10, 10)-(60, 60), so (20, 20) is now the parent's to paint. The point (150,
    // 20) was under the child neither before nor after the move and must stay out of the region.
    EXPECT_TRUE(PtInRegion(pp.regions[0], 20, 20));
    EXPECT_FALSE(PtInRegion(pp.regions[0], 150, 20));
    DeleteObject(pp.regions[0]);
}

// A child brought to the top repaints when that changed the stacking, and not when it was
// already there: a click inside an MDI child raises it, and repainted the whole window at
// each click.
TEST_F(PaintTest, RaisingAChildRepaintsOnlyWhenTheStackingChanged)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 200, 200}, "p");
    Paints lower, upper;
    HWND below = make(WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 110, 110}, "below", recorder(lower));
    // The two overlap in (60, 60)-(110, 110), so a change of stacking really changes which of them
    // shows there.
    HWND above = make(WS_CHILD | WS_VISIBLE, parent, RECT{60, 60, 160, 160}, "above", recorder(upper));
    runUntilIdle();
    // The steps build on one another: each starts from the stacking the one before it left, so
    // their order matters. The second puts "below" on top, which is why the third changes nothing
    // and the fourth finds "above" in its place.
    const struct
    {
        HWND raised;
        HWND insertAfter;
        bool repaints;
    } steps[] = {
        {above, HWND_TOP, false}, // already on top
        {below, HWND_TOP, true},
        {below, HWND_TOP, false},
        {above, below, false}, // already right under it
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.raised == above ? "above" : "below");
        for (Paints* p : {&lower, &upper}) {
            for (HRGN r : p->regions)
                DeleteObject(r);
            *p = Paints{};
        }
        EXPECT_TRUE(SetWindowPos(step.raised, step.insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        RECT box;
        // Checked before the queue runs, since painting would empty the update region and hide a
        // needless invalidation.
        EXPECT_EQ(GetUpdateRect(step.raised, &box, FALSE) != 0, step.repaints);
        runUntilIdle();
        EXPECT_EQ((step.raised == above ? upper : lower).rcPaint.size(), step.repaints ? 1u : 0u);
        // The window that was not raised must stay unpainted too, hence the sum over both.
        if (!step.repaints)
            EXPECT_EQ(lower.rcPaint.size() + upper.rcPaint.size(), 0u);
    }
    EXPECT_EQ(GetTopWindow(parent), below);
    for (Paints* p : {&lower, &upper})
        for (HRGN r : p->regions)
            DeleteObject(r);
}

TEST_F(PaintTest, LockedWindowIsNotDrawnUntilReleased)
{
    HWND w = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 50, 50});
    runUntilIdle();
    EXPECT_EQ(clientPixel(w, 5, 5), GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(LockWindowUpdate(w));
    HWND other = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 0, 150, 50});
    EXPECT_FALSE(LockWindowUpdate(other)); // one at a time
    HDC dc = GetDC(w);
    RECT all{0, 0, 50, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(w, dc);
    // FillRect drew through a DC of the locked window, and the pixel keeps the colour of the first
    // paint.
    EXPECT_EQ(clientPixel(w, 5, 5), GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    dc = GetDC(w);
    FillRect(dc, &all, red);
    ReleaseDC(w, dc);
    // Read before the queue runs: the repaint that the release asked for would already have erased
    // the red.
    EXPECT_EQ(clientPixel(w, 5, 5), RGB(255, 0, 0));
    // Releasing the lock asked for the whole window to be drawn again.
    runUntilIdle();
    EXPECT_EQ(clientPixel(w, 5, 5), GetSysColor(COLOR_WINDOW));
    DeleteObject(red);
}

} // namespace
} // namespace vqtest

namespace vqtest {
namespace {

TEST_F(PaintTest, VisibleRegionLeavesOutSiblingsAboveAndClippedChildren)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{0, 0, 200, 200}, "p");
    // WS_CLIPSIBLINGS is what has the overlapping part of "high" cut out of this window. The
    // parent lies at (0, 0) without a border, so its children's coordinates are also those of the
    // points tested below.
    HWND low = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, RECT{10, 10, 110, 110}, "low");
    HWND high = make(WS_CHILD | WS_VISIBLE, parent, RECT{60, 60, 160, 160}, "high");
    struct Case
    {
        HWND hwnd;
        POINT inside;  // a point of the surface that may be drawn
        POINT outside; // one that may not
    };
    // The point (70, 70) is in both children: it is refused to "low" and granted to "high", which
    // lies above.
    const Case cases[] = {
        {parent, {5, 5}, {20, 20}}, // its children are cut out
        {low, {20, 20}, {70, 70}},  // the sibling above it is cut out
        {high, {70, 70}, {5, 5}},   // nothing above it, but its own bounds
    };
    for (const Case& c : cases) {
        pixman_region32_t r;
        // pixman needs the region initialised before it is filled and released by fini afterwards,
        // so each round has its own pair.
        pixman_region32_init(&r);
        ASSERT_TRUE(VqGetWindowVisibleRegion(c.hwnd, true, &r));
        EXPECT_TRUE(pixman_region32_contains_point(&r, c.inside.x, c.inside.y, nullptr));
        EXPECT_FALSE(pixman_region32_contains_point(&r, c.outside.x, c.outside.y, nullptr));
        pixman_region32_fini(&r);
    }
    (void)high;
    DestroyWindow(low);
    pixman_region32_t r;
    pixman_region32_init(&r);
    // A destroyed window is answered with false, but the region was initialised all the same and
    // still needs its fini.
    EXPECT_FALSE(VqGetWindowVisibleRegion(low, true, &r));
    pixman_region32_fini(&r);
}

} // namespace
} // namespace vqtest
