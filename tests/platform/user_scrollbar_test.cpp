// Scroll bars: the range, page and position rules, a window's bars coming and going with
// the need, and what a press on an arrow, the track or the thumb reports.
#include "control_support.h"

namespace vqtest {
namespace {

// Exercises scroll bars through the API and through simulated mouse input, both as separate
// controls (SB_CTL) and as bars belonging to a window. Reports from the controls arrive in
// fScrolls, which scrollCodes reduces to their codes in order of arrival. Input only takes effect
// once messages are pumped, so runUntilIdle or runFor comes between a mouse step and its check.
// The last test records messages in its own window procedure, because a window's own bar reports
// to that window.
class ScrollBarTest : public ControlTest
{
protected:
    std::vector<int> scrollCodes() const
    {
        std::vector<int> out;
        for (const ScrollNotice& s : fScrolls)
            out.push_back(s.code);
        return out;
    }
};

TEST_F(ScrollBarTest, ThePositionStaysWithinTheRangeLessThePage)
{
    HWND bar = control("SCROLLBAR", "", SBS_VERT, 3, RECT{10, 10, 26, 210});
    struct Case
    {
        int min, max;
        UINT page;
        int pos, expected;
    } cases[] = {
        {0, 100, 10, 200, 91}, {0, 100, 10, -5, 0}, {0, 100, 0, 100, 100},
        {10, 20, 5, 15, 15},   {0, 9, 20, 5, 0},
    };
    // The highest position is the maximum less the page plus one: 100 - 10 + 1 = 91 in the first
    // case. A page of 0 takes nothing off, so 100 is allowed. In the last case the page of 20 is
    // cut to the 10 units of 0 to 9, leaving 0 as the only position. The checks after the loop
    // read the state this last case leaves, so its place in the list matters.
    for (const Case& c : cases) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), c.expected)
            << c.max << " " << c.page << " " << c.pos;
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.expected);
    }
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(out.nPage, 10u); // clipped to the range
    // SetScrollPos returns the position before the call, unlike SetScrollInfo, which returns the
    // one after it.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 3, TRUE), 0);
    // Starting from -1, which is neither expected value, shows that both outputs were really
    // written.
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 9);
}

TEST_F(ScrollBarTest, AWindowsBarHidesWhenEverythingIsInView)
{
    HWND w = make(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, fParent, RECT{0, 0, 200, 150});
    RECT before;
    GetClientRect(w, &before);
    // The range 0 to 99 is 100 units and the page covers them all, so there is nothing to scroll.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 100, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    RECT after;
    GetClientRect(w, &after);
    // The horizontal bar is still there, so the client area grows in width by exactly one vertical
    // bar.
    EXPECT_EQ(after.right - before.right, GetSystemMetrics(SM_CXVSCROLL));
    si.nPage = 50;
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    // With SIF_DISABLENOSCROLL it stays, disabled.
    SCROLLINFO keep{sizeof keep, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 10, 20, 0, 0};
    SetScrollInfo(w, SB_HORZ, &keep, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL);
    EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, FALSE));
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased)
{
    HWND bar = control("SCROLLBAR", "", SBS_VERT, 3, RECT{10, 10, 26, 210});
    SetScrollRange(bar, SB_CTL, 0, 50, TRUE);
    // The bar is 200 high, so y = 196 falls in the arrow at its lower end.
    POINT down = screenPoint(bar, 8, 200 - 4); // the lower arrow
    moveMouse(down.x, down.y);
    mouseDown();
    runUntilIdle();
    EXPECT_EQ(scrollCodes(), std::vector<int>{SB_LINEDOWN});
    EXPECT_EQ(fScrolls[0].bar, bar);
    EXPECT_EQ(fScrolls[0].message, static_cast<UINT>(WM_VSCROLL));
    // The press reports once immediately, and the first repeat is due at 400. Stopping at 399 must
    // therefore show nothing new; running on to 550 adds the repeats at 400, 450, 500 and 550,
    // which makes five notices in all.
    runFor(399);
    EXPECT_EQ(fScrolls.size(), 1u);
    runFor(1 + 50 * 3);
    EXPECT_EQ(fScrolls.size(), 5u);
    mouseUp();
    runUntilIdle();
    EXPECT_EQ(scrollCodes().back(), SB_ENDSCROLL);
    // Counted after the end notice, so any later growth would mean that the repeat timer outlived
    // the release.
    size_t n = fScrolls.size();
    runFor(500);
    EXPECT_EQ(fScrolls.size(), n);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, DraggingTheThumbReportsTrackPositions)
{
    HWND bar = control("SCROLLBAR", "", SBS_HORZ, 4, RECT{10, 10, 226, 26}); // 216 wide
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    int arrow = 16;
    // At position 0 the thumb starts right after the left arrow, so 3 pixels past the arrow is on
    // the thumb and not on the track.
    POINT grab = screenPoint(bar, arrow + 3, 8);
    moveMouse(grab.x, grab.y);
    mouseDown();
    runUntilIdle();
    moveMouse(grab.x + 500, grab.y); // past the end: the last position
    runUntilIdle();
    SCROLLINFO track{sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    // Read while the button is still down, since the track position belongs to the drag. The pull
    // far past the end stops at 99 - 10 + 1 = 90.
    GetScrollInfo(bar, SB_CTL, &track);
    EXPECT_EQ(track.nTrackPos, 90);
    EXPECT_EQ(track.nPos, 0); // the owner moves the position
    mouseUp();
    runUntilIdle();
    // The number of track notices is not fixed, so the last two notices are found from the back;
    // the size must be known before 2 is taken from it.
    ASSERT_GE(fScrolls.size(), 3u);
    EXPECT_EQ(fScrolls.front().code, SB_THUMBTRACK);
    EXPECT_EQ(fScrolls[fScrolls.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(fScrolls[fScrolls.size() - 2].pos, 90);
    EXPECT_EQ(fScrolls.back().code, SB_ENDSCROLL);
    EXPECT_EQ(fScrolls.front().message, static_cast<UINT>(WM_HSCROLL));
}

TEST_F(ScrollBarTest, AWindowsOwnBarReportsToTheWindowAndDisabledArrowsAreSilent)
{
    std::vector<std::pair<int, LPARAM>> got;
    HWND w = make(WS_CHILD | WS_VISIBLE | WS_VSCROLL, fParent, RECT{0, 0, 200, 150}, "v",
                  [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
                      if (m != WM_VSCROLL)
                          return std::nullopt;
                      // Only the code in the low word is kept, with lp, which is 0 for a window's
                      // own bar and the control's handle for a separate one.
                      got.emplace_back(LOWORD(wp), lp);
                      return 0;
                  });
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    RECT wr;
    GetWindowRect(w, &wr);
    // The bar lies outside the client area, so the point is worked out from the window rectangle
    // in screen coordinates. In a bar 150 high with a page of 10 in 100, the thumb is short and
    // near the top, and y = 100 is still above the lower arrow.
    POINT track{wr.right - 8, wr.top + 100}; // below the thumb
    click(track.x, track.y);
    runUntilIdle();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(int{SB_PAGEDOWN}, LPARAM{0}));
    EXPECT_EQ(got[1].first, SB_ENDSCROLL);
    got.clear();
    EXPECT_TRUE(EnableScrollBar(w, SB_VERT, ESB_DISABLE_UP));
    click(wr.right - 8, wr.top + 4);
    runUntilIdle();
    // A disabled arrow sends nothing, not even the end notice. The click on the lower arrow then
    // shows that only the upper one was switched off.
    EXPECT_TRUE(got.empty());
    click(wr.right - 8, wr.bottom - 4);
    runUntilIdle();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].first, SB_LINEDOWN);
}

} // namespace
} // namespace vqtest
