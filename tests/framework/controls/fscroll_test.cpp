// Scrolling: a view scrolled by lines, pages, thumb and wheel with its native scroll bars
// in step, values scaled into the 15 bits of a native bar, scrollers that share a bar, and
// the rules of a scroller without bars.
#include "fw_appwindow_support.h"
#include "fw_support.h"

#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fview.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "platform/user/controls.h"

using fwtest::WindowAppTest;

namespace {

SCROLLINFO infoOf(HWND bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    return info;
}

class ScrollTest : public WindowAppTest
{
protected:
    void SetUp() override
    {
        WindowAppTest::SetUp();
        ASSERT_TRUE(start());
        openWindow(ARect(40, 40, 400, 340), "Défilement");
    }
    // A 100 x 100 view over the content, in a scroller whose bars (when wanted) lie right
    // and below it.
    AView* makeView(APoint content, bool bars, int16_t barBase = 20, int32_t left = 0)
    {
        if (bars) {
            vbar = initObject(new AScrollerScrollBar(window, barBase + 1,
                                                     AResizeRect(ARect(left + 100, 0, left + 116, 100))));
            hbar = initObject(
                new AScrollerScrollBar(window, barBase, AResizeRect(ARect(left, 100, left + 100, 116))));
            vbar->show();
            hbar->show();
        }
        scroller = initObject(new AScroller(window, 0, AResizeRect(ARect(left, 0, left + 100, 100)),
                                            bars ? barBase : 0, bars ? barBase + 1 : 0));
        scroller->show();
        AView* v = initObject(new AView(scroller, 0, AResizeRect(ARect(0, 0, 100, 100))));
        v->setContentSize(content);
        v->updateScroller();
        v->show();
        v->setState(AClusterItem::kEnabled);
        drain();
        return v;
    }
    HWND vHwnd() const { return vbar->getControlHandle(); }
    void sendScroll(UINT message, AScrollBar* bar, int code, int pos = 0)
    {
        SendMessageA(GetParent(bar->getControlHandle()), message, MAKEWPARAM(code, pos),
                     reinterpret_cast<LPARAM>(bar->getControlHandle()));
        drain();
    }
    POINT screenOf(ADisplayComponent* c, int x, int y)
    {
        const APoint offset = c->getWindowOffset();
        return vqtest::screenPoint(c->findNativeHwnd(), x + offset.h, y + offset.v);
    }

    AScroller* scroller = nullptr;
    AScrollerScrollBar* vbar = nullptr;
    AScrollerScrollBar* hbar = nullptr;
};

TEST_F(ScrollTest, LinesPagesThumbAndWheelKeepTheNativeBarsInStep)
{
    AView* v = makeView(APoint(500, 1000), true);
    ASSERT_TRUE(vHwnd());
    // The view told the bars its limits: range 0..900, a page of the visible height.
    SCROLLINFO info = infoOf(vHwnd());
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 900 + 100 - 1);
    EXPECT_EQ(info.nPage, 100u);
    EXPECT_EQ(info.nPos, 0);
    EXPECT_EQ(vbar->fMax, 900);
    EXPECT_EQ(hbar->fMax, 400);
    EXPECT_EQ(vbar->fOrientation, 1);
    EXPECT_EQ(hbar->fOrientation, 0);

    struct Case
    {
        const char* label;
        UINT message;
        AScrollBar* bar;
        int code, pos;
        APoint origin;
    } cases[] = {
        {"line down", WM_VSCROLL, vbar, SB_LINEDOWN, 0, {0, 16}},
        {"page down", WM_VSCROLL, vbar, SB_PAGEDOWN, 0, {0, 100}},
        {"thumb dragged", WM_VSCROLL, vbar, SB_THUMBTRACK, 500, {0, 500}},
        {"end of the gesture changes nothing", WM_VSCROLL, vbar, SB_ENDSCROLL, 0, {0, 500}},
        {"line up", WM_VSCROLL, vbar, SB_LINEUP, 0, {0, 484}},
        {"to the end", WM_VSCROLL, vbar, SB_BOTTOM, 0, {0, 900}},
        {"right", WM_HSCROLL, hbar, SB_LINERIGHT, 0, {16, 900}},
        {"thumb released", WM_HSCROLL, hbar, SB_THUMBPOSITION, 250, {250, 900}},
        {"to the start", WM_HSCROLL, hbar, SB_LEFT, 0, {0, 900}},
    };
    for (const Case& k : cases) {
        sendScroll(k.message, k.bar, k.code, k.pos);
        EXPECT_EQ(v->getOrigin(), k.origin) << k.label;
        EXPECT_EQ(GetScrollPos(vHwnd(), SB_CTL), k.origin.v) << k.label;
        EXPECT_EQ(GetScrollPos(hbar->getControlHandle(), SB_CTL), k.origin.h) << k.label;
        EXPECT_EQ(scroller->getPosition(), k.origin) << k.label;
    }

    // The wheel over the view: three lines up per notch toward the user... and back.
    sendScroll(WM_VSCROLL, vbar, SB_TOP);
    POINT middle = screenOf(v, 50, 50);
    vqtest::moveMouse(middle.x, middle.y);
    vqtest::wheel(-WHEEL_DELTA);
    drain();
    EXPECT_EQ(v->getOrigin(), APoint(0, 48));
    EXPECT_EQ(GetScrollPos(vHwnd(), SB_CTL), 48);
    vqtest::wheel(WHEEL_DELTA);
    drain();
    EXPECT_EQ(v->getOrigin(), APoint(0, 0));

    // A real click on the bar's lower arrow goes through the native control.
    POINT arrow = screenOf(vbar, 8, 95);
    vqtest::click(arrow.x, arrow.y);
    drain();
    EXPECT_EQ(v->getOrigin(), APoint(0, 16));
    EXPECT_EQ(GetScrollPos(vHwnd(), SB_CTL), 16);

    // Keys reach the view, which scrolls through the scroller: the bar follows.
    AKeyEvent next(VK_NEXT);
    v->handleKeyEvent(next);
    EXPECT_EQ(GetScrollPos(vHwnd(), SB_CTL), 16 + 84);
}

TEST_F(ScrollTest, AShrinkingContentBringsTheOriginBackAndTheBarsFollow)
{
    AView* v = makeView(APoint(500, 1000), true);
    scroller->scrollTo(300, 800);
    EXPECT_EQ(v->getOrigin(), APoint(300, 800));
    v->setContentSize(APoint(500, 400));
    v->updateScroller();
    drain();
    EXPECT_EQ(v->getOrigin(), APoint(300, 300));
    EXPECT_EQ(vbar->fMax, 300);
    EXPECT_EQ(vbar->fValue, 300);
    EXPECT_EQ(hbar->fValue, 300);
    SCROLLINFO info = infoOf(vHwnd());
    EXPECT_EQ(info.nMax, 300 + 100 - 1);
    EXPECT_EQ(info.nPos, 300);
    // Content inside the view: nothing to scroll, the native bar is disabled.
    v->setContentSize(APoint(50, 50));
    v->updateScroller();
    drain();
    EXPECT_EQ(v->getOrigin(), APoint(0, 0));
    EXPECT_FALSE(IsWindowEnabled(vHwnd()));
    EXPECT_EQ(vbar->fMin, vbar->fMax);
}

TEST_F(ScrollTest, LargeRangesAreScaledIntoTheNativeBar)
{
    auto* bar = initObject(new AScrollBar(window, 30, AResizeRect(ARect(200, 0, 216, 200)), 0, 100000, 0));
    bar->show();
    HWND h = bar->getControlHandle();
    ASSERT_TRUE(h);
    EXPECT_EQ(bar->getShift(), 2);
    EXPECT_EQ(bar->valueOfNative(25000), 100000);
    EXPECT_EQ(bar->valueOfNative(1), 4);
    EXPECT_EQ(infoOf(h).nMax, 25000);
    bar->setValue(40000, true);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 10000);
    // A page of 500 on 0..1000: nMax 1499 and nPage 500; without a page, no page.
    bar->setRange(0, 1000, 500, true);
    EXPECT_EQ(bar->getShift(), 0);
    EXPECT_EQ(bar->fValue, 1000);
    SCROLLINFO info = infoOf(h);
    EXPECT_EQ(info.nMax, 1499);
    EXPECT_EQ(info.nPage, 500u);
    EXPECT_TRUE(IsWindowEnabled(h));
    bar->setRange(7, 7, 0, true);
    EXPECT_FALSE(IsWindowEnabled(h));
    // Min above max is normalised.
    bar->setRange(50, 10, 0, true);
    EXPECT_EQ(bar->fMax, 50);
    EXPECT_EQ(bar->fValue, 50);
    // A position that cannot come from the range is an assertion of the unit.
    bar->setRange(0, 100000, 0, true);
    EXPECT_EQ(fwtest::assertionOf([&] { bar->valueOfNative(30000); }).substr(0, 8), "fscroll:");
}

TEST_F(ScrollTest, ScrollersSharingABarMoveTogether)
{
    // Two scrollers bound to the same vertical bar (id 21) through their templates' ids.
    vbar = initObject(new AScrollerScrollBar(window, 21, AResizeRect(ARect(300, 0, 316, 100))));
    vbar->show();
    AScroller* left = initObject(new AScroller(window, 0, AResizeRect(ARect(0, 0, 100, 100)), 0, 21));
    AScroller* right = initObject(new AScroller(window, 0, AResizeRect(ARect(150, 0, 250, 100)), 0, 21));
    left->show();
    right->show();
    AView* a = initObject(new AView(left, 0, AResizeRect(ARect(0, 0, 100, 100))));
    AView* b = initObject(new AView(right, 0, AResizeRect(ARect(0, 0, 100, 100))));
    a->setContentSize(APoint(100, 600));
    a->updateScroller();
    b->setContentSize(APoint(100, 600));
    b->updateScroller();
    a->show();
    b->show();
    drain();
    EXPECT_EQ(vbar->boundCount(), 2u);
    // The thumb dragged: both follow.
    sendScroll(WM_VSCROLL, vbar, SB_THUMBTRACK, 200);
    EXPECT_EQ(a->getOrigin().v, 200);
    EXPECT_EQ(b->getOrigin().v, 200);
    // One scrolled by itself (keyboard, program): the bar and the other follow by the same
    // request.
    left->scroll(1, AScroller::kLineOn, 0);
    EXPECT_EQ(a->getOrigin().v, 216);
    EXPECT_EQ(b->getOrigin().v, 216);
    EXPECT_EQ(vbar->fValue, 216);
    right->scroll(1, AScroller::kEnd, 0);
    EXPECT_EQ(a->getOrigin().v, 500);
    EXPECT_EQ(GetScrollPos(vbar->getControlHandle(), SB_CTL), 500);
    // The bar leaves: both forget it and go on alone.
    deleteObject(vbar);
    vbar = nullptr;
    EXPECT_EQ(left->getLink(1), nullptr);
    EXPECT_EQ(right->getLink(1), nullptr);
    left->scroll(1, AScroller::kStart, 0);
    EXPECT_EQ(a->getOrigin().v, 0);
    EXPECT_EQ(b->getOrigin().v, 500);
}

TEST_F(ScrollTest, AScrollerWithoutBarsKeepsItsOwnState)
{
    AView* v = makeView(APoint(300, 300), false);
    EXPECT_EQ(scroller->getLimit(), APoint(200, 200));
    // Directions: 1 left, 2 right, 4 up, 8 down; codes naming opposite sides do nothing.
    struct Case
    {
        int32_t direction;
        APoint from, to;
    } cases[] = {
        {2, {0, 0}, {16, 0}},     {8, {0, 0}, {0, 16}},    {10, {0, 0}, {16, 16}},  {5, {50, 50}, {34, 34}},
        {6, {50, 50}, {66, 34}},  {9, {50, 50}, {34, 66}}, {4, {50, 50}, {50, 34}}, {1, {50, 50}, {34, 50}},
        {3, {50, 50}, {50, 50}},  {7, {50, 50}, {50, 50}}, {0, {50, 50}, {50, 50}}, {11, {50, 50}, {50, 50}},
        {12, {50, 50}, {50, 50}},
    };
    for (const Case& k : cases) {
        scroller->scrollTo(k.from.h, k.from.v);
        scroller->scrollInDirection(k.direction);
        EXPECT_EQ(v->getOrigin(), k.to) << k.direction;
        EXPECT_EQ(scroller->getPosition(), k.to) << k.direction;
    }
    // Absolute requests are clamped to the limits; scrollBy follows a dragged content.
    scroller->scrollTo(-40, 900);
    EXPECT_EQ(v->getOrigin(), APoint(0, 200));
    scroller->scrollBy(-30, 50);
    EXPECT_EQ(v->getOrigin(), APoint(30, 150));
    // The centre of the visible area, and centring on a content point.
    EXPECT_EQ(scroller->centerOf(APoint(10, 20)), APoint(60, 70));
    scroller->centerOn(APoint(150, 150));
    EXPECT_EQ(v->getOrigin(), APoint(100, 100));
    scroller->centerOn(APoint(290, 10));
    EXPECT_EQ(v->getOrigin(), APoint(200, 0));
    // Points as far out as a 32-bit position goes centre as the nearest edge does.
    scroller->centerOn(APoint(INT32_MIN, INT32_MIN));
    EXPECT_EQ(v->getOrigin(), APoint(0, 0));
    scroller->centerOn(APoint(INT32_MAX, INT32_MAX));
    EXPECT_EQ(v->getOrigin(), APoint(200, 200));
    scroller->centerOn(APoint(290, 10));
    // Without a bar the wheel is taken but scrolls nothing.
    AWheelEvent wheel{1, 3, 1, nullptr};
    ALocatedPoint at(APoint(5, 5), 0);
    EXPECT_EQ(scroller->doMouseWheel(at, wheel), gNoChangeCommand);
    EXPECT_EQ(v->getOrigin(), APoint(200, 0));
}

// Records how the scroller asks it to move its pixels.
class TShiftedView : public AView
{
public:
    using AView::AView;
    void scrollContents(int16_t dx, int16_t dy) override
    {
        fShifts.push_back(APoint(dx, dy));
        AView::scrollContents(dx, dy);
    }
    std::vector<APoint> fShifts;
};

class ShiftTest : public ScrollTest
{
protected:
    // A 100 x 100 view of that content under a scroller without bars.
    TShiftedView* shiftedView(APoint content)
    {
        scroller = initObject(new AScroller(window, 0, AResizeRect(ARect(0, 0, 100, 100))));
        scroller->show();
        auto* v = initObject(new TShiftedView(scroller, 0, AResizeRect(ARect(0, 0, 100, 100))));
        v->setContentSize(content);
        v->updateScroller();
        v->show();
        drain();
        return v;
    }
};

TEST_F(ShiftTest, AScrollThatMovesAViewOrMoreRepaintsItWhole)
{
    TShiftedView* v = shiftedView(APoint(1000, 1000));
    scroller->scroll(1, AScroller::kLineOn, 0);
    scroller->scroll(0, AScroller::kPageOn, 0);
    scroller->scrollTo(84, 600);                    // more than the view's height: all of it
    scroller->scrollTo(84, 600);                    // nothing moves: nothing repainted
    scroller->scroll(1, AScroller::kThumbTrack, 0); // unknown to the view: no move
    const std::vector<APoint> expected{APoint(0, -16), APoint(-84, 0), APoint(0, 0)};
    EXPECT_EQ(v->fShifts, expected);
}

// Content no larger than the view leaves nothing to scroll: to the end goes nowhere and
// repaints nothing.
TEST_F(ShiftTest, ToTheEndOfAnAxisWithoutRoomMovesNothing)
{
    TShiftedView* v = shiftedView(APoint(100, 400));
    ASSERT_EQ(scroller->getLimit(), APoint(0, 300));
    scroller->scroll(0, AScroller::kEnd, 0);
    EXPECT_EQ(v->getOrigin(), APoint(0, 0));
    EXPECT_TRUE(v->fShifts.empty());
    // The other axis still goes to its end.
    scroller->scroll(1, AScroller::kEnd, 0);
    EXPECT_EQ(v->getOrigin(), APoint(0, 300));
    EXPECT_EQ(scroller->getPosition(), APoint(0, 300));
}

} // namespace
