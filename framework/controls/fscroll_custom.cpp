// The custom scroll bar: arrows, thumb and page areas are ordinary components; every use
// of them becomes a bar action that the link hands to the bound scrollers.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fscroll.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fbmview.h"

VQ_IMPLEMENT_CLASS(ASliderButton, AIconButton, "ASliderButton", 0)
VQ_IMPLEMENT_CLASS(ACustomScrollBar, ALocalCluster, "ACustomScrollBar", 0)

namespace {

// The product is formed in 64 bits, so two large 32-bit factors cannot wrap before the division.
// The divisor must not be zero, and the three helpers below rule that out before they call.
int32_t scaled(int64_t a, int64_t b, int64_t c)
{
    return static_cast<int32_t>(a * b / c);
}

// Position to value along one axis: offset P on a travel L for a range R.
int32_t valueOf(int32_t p, int32_t l, int32_t r)
{
    // A travel of zero or less means the thumb fills or exceeds its track, so there is just one
    // value to report. With offset 30, travel 120 and range 80 the answer is 30 * 80 / 120 = 20.
    if (p <= 0 || r <= 0 || l <= 0)
        return 0;
    if (p >= l)
        return r;
    return scaled(p, r, l);
}

// The reverse of valueOf: value 20 of range 80 on travel 120 gives offset 30. Both divisions drop
// the fraction, so a round trip can come back lower: value 1 of range 3 on travel 10 gives offset
// 3, which reads back as 0.
int32_t offsetOf(int32_t v, int32_t l, int32_t r)
{
    if (v <= 0 || l <= 0 || r <= 0)
        return 0;
    if (v >= r)
        return l;
    return scaled(v, l, r);
}

// Thumb length for page G, track length E and range R, as the page's share of page plus range.
// Page 25, track 200 and range 75 give 25 * 200 / 100 = 50. With a page but no range everything is
// in view, and the thumb takes the whole track.
int32_t extentFor(int32_t g, int32_t e, int32_t r)
{
    if (g <= 0 || e <= 0 || static_cast<int64_t>(g) + r <= 0)
        return 0;
    if (r <= 0)
        return e;
    return scaled(g, e, static_cast<int64_t>(g) + r);
}

} // namespace

// The bar's own tracker: paging while the mouse is held on the track.
class AScrollTracker : public ATracker
{
public:
    AScrollTracker(ACustomScrollBar* bar, const ALocatedPoint& press) : ATracker(bar, press), fBar(bar) {}
    // The hooks hand over the tracker itself, because the bar asks it for its component to tell a
    // press on the track from a drag of the thumb.
    void beginHook() override { fBar->barTrackBegin(this); }
    void drawFeedback() override { fBar->barTrackMove(this); }
    ACommand* endCommand() override { return fBar->barTrackEnd(this); }

private:
    ACustomScrollBar* fBar;
};

// ---------------------------------------------------------------------------
// ASliderButton

void ASliderButton::readFrom(ATemplateStream& stream)
{
    AIconButton::readFrom(stream);
    // This value is consumed and dropped; without the read the end marker check would look at the
    // wrong place in the stream.
    stream.readShort();
    fwCheck(stream.readEndMarker(), kFscrollUnit, 1200);
}

void ASliderButton::attachToParent()
{
    AIconButton::attachToParent();
    // The size the thumb has when attached becomes the smallest one sizeFor will give it, however
    // short the page is against the range.
    const APoint size = getSize();
    fMinWidth = size.h;
    fMinHeight = size.v;
}

void ASliderButton::detachFromParent()
{
    // From here on the tracking methods take their ownerless branch and no longer call into the
    // bar.
    fOwner = nullptr;
    AIconButton::detachFromParent();
}

// The travel is the parent's size less the thumb's own. On a track of 200 a thumb of 50 travels
// 150, so a top of 75 in a range of 100 reads as 50. Without a parent the travel is not positive
// and both axes read 0.
APoint ASliderButton::valueFromPosition(const APoint& range)
{
    ADisplayComponent* parent = getDisplayParent();
    const APoint e = parent ? parent->getSize() : APoint(0, 0);
    const ARect& f = getFrame();
    const APoint t = getSize();
    return APoint(valueOf(f.left, e.h - t.h, range.h), valueOf(f.top, e.v - t.v, range.v));
}

void ASliderButton::placeAt(const APoint& value, const APoint& range)
{
    ADisplayComponent* parent = getDisplayParent();
    const APoint e = parent ? parent->getSize() : APoint(0, 0);
    const APoint t = getSize();
    // An axis whose value or range is 0 gets offset 0, so the thumb of a one-axis bar stays at its
    // parent's edge on the other axis.
    const int32_t x = offsetOf(value.h, e.h - t.h, range.h);
    const int32_t y = offsetOf(value.v, e.v - t.v, range.v);
    const ARect& f = getFrame();
    if (f.left == x && f.top == y)
        return;
    // Invalidated before and after the move, so that both the place left and the place taken are
    // redrawn.
    invalidate();
    moveToFrame(ARect(x, y, x + t.h, y + t.v));
    invalidate();
}

void ASliderButton::sizeFor(const APoint& page, const APoint& range)
{
    // Only a thumb drawn from its linked images stretches; a picture keeps its size.
    if (!usesLinkedImages())
        return;
    ADisplayComponent* parent = getDisplayParent();
    const APoint e = parent ? parent->getSize() : APoint(0, 0);
    const ARect f = getFrame();
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    // An axis with neither page nor range is not in use and keeps its size. On the other, page 10,
    // track 200 and range 390 would give a length of 5, which the minimum then raises.
    if (range.h != 0 || page.h != 0)
        w = std::max(extentFor(page.h, e.h, range.h), fMinWidth);
    if (range.v != 0 || page.v != 0)
        h = std::max(extentFor(page.v, e.v, range.v), fMinHeight);
    if (w == f.right - f.left && h == f.bottom - f.top)
        return;
    invalidate();
    moveToFrame(ARect(f.left, f.top, f.left + w, f.top + h));
    invalidate();
}

void ASliderButton::trackBegin(ATracker* tracker)
{
    AIconButton::trackBegin(tracker);
    // The spot inside the thumb where the press landed. trackStep moves the thumb so that this
    // spot stays under the mouse.
    fGrab = tracker->startPoint().point();
    // Every move counts, wherever the mouse goes: the thumb stays on its track.
    tracker->setBounds(ARect(-0x1000000, -0x1000000, 0x1000000, 0x1000000));
    if (fOwner)
        fOwner->sliderTrackBegin(tracker);
}

void ASliderButton::trackStep(ATracker* tracker)
{
    // The tracked point is local to the thumb where it stands now.
    const APoint p = tracker->current().point();
    const APoint delta(p.h - fGrab.h, p.v - fGrab.v);
    // A grab at 10 and a tracked point of 14 move the thumb by 4, after which the same mouse
    // position reads 10 again. The delta is therefore per step and must not be summed over the
    // drag.
    if (delta.h != 0 || delta.v != 0) {
        ARect f = getFrame();
        f.offsetBy(delta);
        if (ADisplayComponent* parent = getDisplayParent())
            f.moveInside(parent->getLocalBounds());
        // Once moveInside holds the thumb at an end of its track, further mouse travel changes
        // nothing and needs no redraw.
        if (!(f == getFrame())) {
            invalidate();
            moveToFrame(f);
            invalidate();
        }
    }
    // The owner hears of each step, even one that did not move the thumb; a thumb without an owner
    // notifies its target instead.
    if (fOwner)
        fOwner->sliderTrackMove(tracker);
    else
        notifyTarget(3);
}

ACommand* ASliderButton::trackEnd(ATracker* tracker)
{
    if (!fOwner) {
        // Without an owner the base class finishes the press, and a release outside the thumb adds
        // a notification of 1 after it.
        const bool outside = tracker->current().point().outcode(getLocalBounds()) != 0;
        ACommand* answer = AIconButton::trackEnd(tracker);
        if (outside)
            notifyTarget(1);
        return answer;
    }
    // This branch does not call the base trackEnd, so the pressed state has to be cleared and
    // redrawn here. The owner is told last, when the thumb is already at rest.
    fPressed = 0;
    invalidate();
    fOwner->sliderTrackEnd(tracker);
    return gNoChangeCommand;
}

// ---------------------------------------------------------------------------
// ACustomScrollBar

ACustomScrollBar::ACustomScrollBar() : AScrollBarLink(this) {}

ACustomScrollBar::ACustomScrollBar(AComponent* parent, int16_t id, const AResizeRect& frame)
    : ALocalCluster(parent, id, frame), AScrollBarLink(this)
{
}

void ACustomScrollBar::readFrom(ATemplateStream& stream)
{
    ALocalCluster::readFrom(stream);
    readRange(stream);
    // A repeat interval of 0 is allowed here; attachItems passes it to setRepeatInterval, which
    // turns it into the default.
    fRepeatInterval = stream.readShort();
    fLiveTracking = stream.readShort() != 0 ? 1 : 0;
    fwCheck(stream.readEndMarker(), kFscrollUnit, 1300);
}

void ACustomScrollBar::attachToParent()
{
    ALocalCluster::attachToParent();
    const APoint size = getSize();
    // 1 stands for vertical, and a square bar counts as vertical. The choice is made from the size
    // at attach time; frameChanged does not make it again.
    fOrientation = size.v >= size.h ? 1 : 0;
}

void ACustomScrollBar::adoptDescendant(AComponent* descendant)
{
    // The first slider to arrive becomes the thumb. A later one gets no owner from this bar and so
    // behaves as an independent slider.
    if (!fSlider)
        if (auto* slider = objectCast<ASliderButton>(descendant)) {
            fSlider = slider;
            slider->setOwner(this);
        }
    ALocalCluster::adoptDescendant(descendant);
}

void ACustomScrollBar::forgetDescendant(AComponent* descendant)
{
    // The bar keeps plain pointers to its parts, so each must be dropped when its component
    // leaves. The other methods test for null and do without the missing part.
    if (descendant == fSlider)
        fSlider = nullptr;
    if (descendant == fPageBack)
        fPageBack = nullptr;
    if (descendant == fPageForward)
        fPageForward = nullptr;
    ALocalCluster::forgetDescendant(descendant);
}

void ACustomScrollBar::attachItems()
{
    ALocalCluster::attachItems();
    // The back arrow is mandatory, and its kDisabledCell style decides for the whole bar whether
    // commandStatus reports the parts differently while the range is empty.
    auto* back = objectCast<AIconButton>(getItem(kLineBackId));
    fwCheck(back != nullptr, kFscrollUnit, 1340);
    fDisableWhenEmpty = (back->getStyle() & AIconButton::kDisabledCell) ? 1 : 0;
    fPageBack = objectCast<AIconButton>(getItem(kPageBackId));
    fPageForward = objectCast<AIconButton>(getItem(kPageOnId));
    if (!fPageBack || !fPageForward) {
        // A press on the track must reach the bar itself.
        AComponentList patterns;
        collectChildren(APatternView::staticClassInfo(), patterns, true);
        AComponentListIterator it(patterns);
        for (AComponent* c = it.first(); c; c = it.next())
            static_cast<ADisplayComponent*>(c)->setEnabled(false);
    }
    // Applied last because it sets the interval on the page areas just looked up as well as on the
    // arrows.
    setRepeatInterval(fRepeatInterval);
}

// Needs both arrows among the items, so it cannot be called before they exist; the page areas are
// optional. An interval of 0 becomes 100. The stored value also drives the timer that doMouseDown
// starts for presses on the track.
void ACustomScrollBar::setRepeatInterval(int16_t ms)
{
    auto* back = objectCast<AIconButton>(getItem(kLineBackId));
    auto* forward = objectCast<AIconButton>(getItem(kLineOnId));
    fwCheck(back != nullptr && forward != nullptr, kFscrollUnit, 1360);
    fRepeatInterval = ms != 0 ? ms : 100;
    back->setAutoRepeat(fRepeatInterval, 1000);
    forward->setAutoRepeat(fRepeatInterval, 1000);
    if (fPageBack)
        fPageBack->setAutoRepeat(fRepeatInterval, 1000);
    if (fPageForward)
        fPageForward->setAutoRepeat(fRepeatInterval, 1000);
}

void ACustomScrollBar::detachFromParent()
{
    // The scrollers are unbound while the bar is still attached, before the base class takes it
    // out of its parent.
    unbindAll();
    ALocalCluster::detachFromParent();
}

void ACustomScrollBar::installActions()
{
    ALocalCluster::installActions();
    // Each part's id doubles as its command number, which is why doMenuCommand can switch on the
    // ids.
    for (int16_t id : {kLineBackId, kLineOnId, kPageBackId, kPageOnId, kThumbId})
        addAction(id, this, id, getActionHandler());
}

ACommand* ACustomScrollBar::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLineBackId:
        AScrollBarLink::barAction(AScroller::kLineBack, 0);
        return gNoChangeCommand;
    case kLineOnId:
        AScrollBarLink::barAction(AScroller::kLineOn, 0);
        return gNoChangeCommand;
    // Dragging reaches the scrollers through the tracking hooks, so the thumb's own command is
    // just absorbed.
    case kThumbId:
        return gNoChangeCommand;
    case kPageBackId:
        AScrollBarLink::barAction(AScroller::kPageBack, 0);
        return gNoChangeCommand;
    case kPageOnId:
        AScrollBarLink::barAction(AScroller::kPageOn, 0);
        return gNoChangeCommand;
    default:
        return ALocalCluster::doMenuCommand(command, value);
    }
}

int16_t ACustomScrollBar::commandStatus(int16_t command, AActionEvent* value)
{
    // The test takes in every number from kLineBackId to kPageOnId, so an unrelated command must
    // not be given an id between them.
    if (command >= kLineBackId && command <= kPageOnId)
        return fDisableWhenEmpty && fMin == fMax ? 2 : 1;
    return ALocalCluster::commandStatus(command, value);
}

// Puts a length on the bar's own axis and 0 on the other: 40 becomes (0, 40) on a vertical bar.
// The thumb's methods rely on that 0 to leave the unused axis alone.
APoint ACustomScrollBar::axisPair(int32_t value) const
{
    return fOrientation ? APoint(0, value) : APoint(value, 0);
}

bool ACustomScrollBar::partsPlaced() const
{
    // A scroller binds the bar and sets its range while a template is still being built:
    // until its track is laid out, its parts have nowhere to go. The bar's first frame
    // places them.
    const ADisplayComponent* track = fSlider ? fSlider->getDisplayParent() : nullptr;
    return track && track->hasFlag(kFramePlaced);
}

void ACustomScrollBar::fitThumb()
{
    if (!partsPlaced())
        return;
    const int32_t r = spanOf(fMin, fMax);
    // Size comes before place, because placeAt works out the travel from the thumb's current
    // length. On a track of 200, placing a thumb of 20 at the maximum gives offset 180; growing it
    // to 50 afterwards would push it to 230, past the end.
    fSlider->sizeFor(axisPair(fPage), axisPair(r));
    fSlider->placeAt(axisPair(spanOf(fMin, fValue)), axisPair(r));
}

bool ACustomScrollBar::setRange(int32_t min, int32_t max, int32_t page, bool redraw)
{
    const bool changed = AScrollRange::setRange(min, max, page, redraw);
    if (changed) {
        if (fSlider) {
            // An empty range has no position to show, so the thumb is hidden. Otherwise it is
            // fitted first and shown after, so it does not appear at its old place.
            if (fMax == fMin) {
                fSlider->hide();
            } else {
                fitThumb();
                fSlider->show();
            }
        }
        // Cleared here and set again at the end of arrange, so it stays 0 if arrange has to give
        // up early.
        fPageRulesSet = 0;
        arrange();
        if (redraw)
            redrawRect(getLocalBounds(), false);
    }
    // Runs even when the range did not change, which brings the enabled state back in line with
    // the range on each call.
    setEnabled(fMax > fMin);
    if (changed)
        postChange(6);
    return changed;
}

bool ACustomScrollBar::setValue(int32_t value, bool redraw)
{
    if (!AScrollRange::setValue(value, redraw))
        return false;
    // Before the track is laid out the value is merely stored, and frameChanged places the thumb
    // later. The change is posted in either case. The thumb's length does not depend on the value,
    // so placing is enough.
    if (fSlider && partsPlaced()) {
        fSlider->placeAt(axisPair(spanOf(fMin, fValue)), axisPair(spanOf(fMin, fMax)));
        arrange();
        if (redraw)
            redrawRect(getLocalBounds(), false);
    }
    postChange(6);
    return true;
}

bool ACustomScrollBar::frameChanged(const ARect& newFrame)
{
    const bool answer = ALocalCluster::frameChanged(newFrame);
    if (fSlider) {
        // A new frame changes the track and with it the thumb's length and travel. The thumb is
        // fitted first because arrange reads its frame.
        fitThumb();
        arrange();
    }
    return answer;
}

void ACustomScrollBar::arrange()
{
    if (!fSlider || !fPageBack || !fPageForward || !partsPlaced())
        return;
    // The page areas run from the ends of the thumb's track to the thumb; on a bar that
    // is its own track, the arrows bound it.
    ADisplayComponent* track = fSlider->getDisplayParent();
    if (!track)
        return;
    const ARect t = fSlider->getFrame();
    const APoint e = track->getSize();
    int32_t start = 0, end = fOrientation ? e.v : e.h;
    if (track == this) {
        auto* first = objectCast<ADisplayComponent>(getItem(kLineBackId));
        auto* last = objectCast<ADisplayComponent>(getItem(kLineOnId));
        if (first)
            start = fOrientation ? first->getFrame().bottom : first->getFrame().right;
        if (last)
            end = fOrientation ? last->getFrame().top : last->getFrame().left;
    }
    // Only the two edges along the bar's axis are rewritten; the edges across it keep what the
    // page areas already have. With start 16, end 184 and a thumb from 60 to 100, the areas become
    // 16 to 60 and 100 to 184.
    ARect back = fPageBack->getFrame(), forward = fPageForward->getFrame();
    if (fOrientation) {
        back.top = start;
        // A thumb that reaches over an arrow would give a negative length: with start 16 and thumb
        // top 0 the area collapses to 16 to 16 instead.
        back.bottom = std::max(start, t.top);
        forward.top = t.bottom;
        forward.bottom = std::max(t.bottom, end);
    } else {
        back.left = start;
        back.right = std::max(start, t.left);
        forward.left = t.right;
        forward.right = std::max(t.right, end);
    }
    if (!(back == fPageBack->getFrame()))
        fPageBack->moveToFrame(back);
    if (!(forward == fPageForward->getFrame()))
        fPageForward->moveToFrame(forward);
    fPageRulesSet = 1;
}

// The thumb's rectangle in the bar's coordinates.
ARect ACustomScrollBar::thumbRect()
{
    ARect r = fSlider->getFrame();
    // Adds the corner of each parent below the bar: a thumb at 40 in a track that starts at 16
    // lies at 56. A thumb directly in the bar needs no shift. The caller must have checked that
    // there is a thumb.
    for (ADisplayComponent* p = fSlider->getDisplayParent(); p && p != this; p = p->getDisplayParent())
        r.offsetBy(p->getTopLeft());
    return r;
}

ACommand* ACustomScrollBar::doMouseDown(ALocatedPoint& event)
{
    // The bar is made the active one before tracking starts, so the actions that follow come from
    // it.
    AScrollBarLink::activate(this);
    ATracker* tracker = createTracker(event);
    if (!tracker)
        return ALocalCluster::doMouseDown(event);
    tracker->startTimer(static_cast<uint32_t>(fRepeatInterval));
    return tracker->start(event);
}

ATracker* ACustomScrollBar::createTracker(ALocatedPoint& event)
{
    return checkAlloc(static_cast<ATracker*>(new AScrollTracker(this, event)), kFscrollUnit, 1500);
}

void ACustomScrollBar::barTrackBegin(ATracker*) {}

// Reads the thumb's place back as a value. In a range from 10 to 110, a thumb halfway along its
// travel gives 50 + 10 = 60.
int32_t ACustomScrollBar::thumbValue()
{
    const APoint v = fSlider->valueFromPosition(axisPair(spanOf(fMin, fMax)));
    return (fOrientation ? v.v : v.h) + fMin;
}

void ACustomScrollBar::barTrackMove(ATracker* tracker)
{
    if (!fSlider)
        return;
    if (tracker->getComponent() == this) {
        // With a page area present, paging is left to those buttons and their auto-repeat, and the
        // track does nothing.
        if (fPageBack || fPageForward)
            return;
        const APoint p = tracker->mouse();
        if (p.outcode(getLocalBounds()) != 0)
            return;
        // The thumb is measured afresh on each step. Once paging has brought it under the mouse
        // the outcode is 0 and paging stops, though the button is still held.
        const int16_t outcode = p.outcode(thumbRect());
        if (outcode & (1 | 4))
            AScrollBarLink::barAction(AScroller::kPageBack, 0);
        else if (outcode & (2 | 8))
            AScrollBarLink::barAction(AScroller::kPageOn, 0);
        return;
    }
    if (tracker->getComponent() == fSlider && fLiveTracking) {
        // The page areas are moved up to the dragged thumb before the scrollers hear of the new
        // value.
        arrange();
        AScrollBarLink::barAction(AScroller::kTo, thumbValue());
    }
}

ACommand* ACustomScrollBar::barTrackEnd(ATracker* tracker)
{
    // The counterpart of the live branch in barTrackMove: without live tracking the scrollers get
    // a single kTo, at release. A press on the track ends here without an action.
    if (fSlider && !fLiveTracking && tracker->getComponent() == fSlider) {
        arrange();
        AScrollBarLink::barAction(AScroller::kTo, thumbValue());
    }
    return gNoChangeCommand;
}

ACommand* ACustomScrollBar::doMouseWheel(ALocatedPoint&, AWheelEvent& wheel)
{
    // The low 16 bits of the wheel's kind serve directly as the action code, with the line count
    // as its amount.
    AScrollBarLink::barAction(static_cast<int16_t>(wheel.fKind & 0xFFFF), wheel.fLines);
    return gNoChangeCommand;
}
