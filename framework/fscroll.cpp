/*
 * Connects one view to its scroll bars: requests arrive as scroll-bar parts, the view does the
 * moving, and the resulting state goes out through sSetBar. refresh and scrollInDirection go
 * through scroll when an axis has to change, and scroll brackets the move with the view's
 * willScroll and didScroll. The view holds the position; fBars is a copy of what was last read
 * from it.
 */
#include "framework/fscroll.h"

#include <algorithm>

#include "framework/fview.h"

void (*AScroller::sSetBar)(AScroller*, int, const Bar&) = nullptr;

AScroller::AScroller(AComponent* parent, int16_t id, const AResizeRect& frame)
    : ADisplayComponent(parent, id, frame)
{
}

void AScroller::setView(AView* view)
{
    fView = view;
    if (view)
        view->setScroller(this);
}

void AScroller::refresh()
{
    if (!fView)
        return;
    // A position beyond the largest one (the content shrank) is brought back.
    int32_t hMax = fView->horizontalScrollMax(), vMax = fView->verticalScrollMax();
    // Both specs start as kNoChange, so an axis still in range stays put. With a maximum of 40 and
    // a position of 55, that axis asks for kTo 40.
    AScrollSpec h, v;
    if (fView->horizontalScrollPos() > hMax)
        h = AScrollSpec{kTo, hMax};
    if (fView->verticalScrollPos() > vMax)
        v = AScrollSpec{kTo, vMax};
    if (h.kind != kNoChange || v.kind != kNoChange)
        scroll(h, v);
    updateBars();
}

void AScroller::updateBars()
{
    fBars[0] = Bar{fView->horizontalScrollMax(), fView->horizontalPageSize(), fView->horizontalScrollPos()};
    fBars[1] = Bar{fView->verticalScrollMax(), fView->verticalPageSize(), fView->verticalScrollPos()};
    if (sSetBar) {
        sSetBar(this, 0, fBars[0]);
        sSetBar(this, 1, fBars[1]);
    }
}

void AScroller::scroll(const AScrollSpec& horizontal, const AScrollSpec& vertical)
{
    if (!fView)
        return;
    AScrollState state{horizontal, vertical};
    // The view's scroll calls receive kinds 0 to 4 only. kEnd with a maximum of 300 becomes kTo
    // 300.
    auto normal = [](AScrollSpec s, int32_t max) {
        if (s.kind == kStart)
            s = AScrollSpec{kTo, 0};
        else if (s.kind == kEnd)
            s = AScrollSpec{kTo, max};
        else if (s.kind == 5) // thumb tracking
            s.kind = kTo;
        return s;
    };
    AScrollSpec h = normal(horizontal, fView->horizontalScrollMax());
    AScrollSpec v = normal(vertical, fView->verticalScrollMax());
    // The view is told the request as it came, before normal rewrote it.
    fView->willScroll(&state);
    int16_t dx = 0, dy = 0;
    int32_t hDistance = 0, vDistance = 0;
    bool blitH = true, blitV = true;
    if (h.kind != kNoChange && h.kind <= kTo)
        blitH = fView->scrollHorizontally(h.kind, h.value, dx, hDistance);
    if (v.kind != kNoChange && v.kind <= kTo)
        blitV = fView->scrollVertically(v.kind, v.value, dy, vDistance);
    if (hDistance != 0 || vDistance != 0) {
        // One call serves both axes, so a false answer from either turns the pair into (0, 0).
        if (blitH && blitV)
            fView->scrollContents(dx, dy);
        else
            fView->scrollContents(0, 0);
    }
    updateBars();
    fView->didScroll(&state);
}

void AScroller::scrollInDirection(int32_t outcode)
{
    AScrollSpec h, v;
    // Outcode 5 (1 and 4) goes one line back on both axes; with 1 and 2 both set, 1 wins.
    if (outcode & 1)
        h = AScrollSpec{kLineBack, 0};
    else if (outcode & 2)
        h = AScrollSpec{kLineOn, 0};
    if (outcode & 4)
        v = AScrollSpec{kLineBack, 0};
    else if (outcode & 8)
        v = AScrollSpec{kLineOn, 0};
    if (h.kind != kNoChange || v.kind != kNoChange)
        scroll(h, v);
}
