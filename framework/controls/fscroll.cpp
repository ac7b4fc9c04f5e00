/*
 * Keeps a view, its scroller and the scroll bars in step. A bar's action goes through its link to
 * each bound scroller; the scroller asks the view to move, then writes the position the view
 * reports back into the bar. A scroll that starts at a scroller is replayed by the others bound to
 * the same bar. Position and limit are held both in the scroller and in the bar's range, and where
 * a bar exists its normalised figure wins. Bars are bound in attachItems, and bars and scrollers
 * must be unbound before destruction, because the destructors check for it.
 */
#include "framework/controls/fscroll.h"

#include <algorithm>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fview.h"
#include "framework/windows/wxchilds.h"
#include "platform/user/controls.h"

VQ_IMPLEMENT_CLASS(AScroller, ASizerGroup, "AScroller", 117)
VQ_IMPLEMENT_CLASS(AScrollBar, AControl, "AScrollBar", 115)
VQ_IMPLEMENT_CLASS(AScrollerScrollBar, AScrollBar, "AScrollerScrollBar", 116)

void (*AScroller::sSetBar)(AScroller*, int, const Bar&) = nullptr;

// ---------------------------------------------------------------------------
// AScrollRange

void AScrollRange::normalise()
{
    // Passing this test also proves min <= max, so an inverted range can never leave early.
    if (fMin <= fValue && fValue <= fMax)
        return;
    // Max is raised before the value is clamped. Min 5, max 2, value 9 becomes max 5, then value
    // 5.
    fMax = std::max(fMax, fMin);
    fValue = fValue < fMin ? fMin : std::min(fValue, fMax);
}

// The page is not part of the template; it keeps its present value.
void AScrollRange::readRange(ATemplateStream& stream)
{
    fMin = stream.readLong();
    fMax = stream.readLong();
    fValue = stream.readLong();
    normalise();
}

void AScrollRange::setMin(int32_t min, bool redraw)
{
    setRange(min, fMax, 0, redraw);
}

void AScrollRange::setMax(int32_t max, bool redraw)
{
    setRange(fMin, max, 0, redraw);
}

bool AScrollRange::setRange(int32_t min, int32_t max, int32_t page, bool)
{
    if (min == fMin && max == fMax && page == fPage)
        return false;
    fMin = min;
    fMax = max;
    fPage = page;
    normalise();
    return true;
}

// Answers by the value after clamping, not by the one asked for. With max 10 and value 10, a
// request for 15 is cut back to 10 and answers false, so a derived bar neither redraws nor posts a
// change.
bool AScrollRange::setValue(int32_t value, bool)
{
    if (value == fValue)
        return false;
    const int32_t before = fValue;
    fValue = value;
    normalise();
    return fValue != before;
}

// ---------------------------------------------------------------------------
// AScrollBarLink

AScrollBarLink::~AScrollBarLink()
{
    // A scroller still listed here would keep a pointer to a dead bar, so unbindAll or the
    // scrollers' own unbind must have run first.
    fwCheck(fScrollers.empty(), kFscrollUnit, 120);
}

bool AScrollBarLink::isBound(const AScroller* scroller) const
{
    return std::find(fScrollers.begin(), fScrollers.end(), scroller) != fScrollers.end();
}

void AScrollBarLink::bind(AScroller* scroller)
{
    // Binding twice is harmless: a second entry would make the scroller perform each bar action
    // twice.
    if (!isBound(scroller))
        fScrollers.push_back(scroller);
}

void AScrollBarLink::unbind(AScroller* scroller)
{
    fScrollers.erase(std::remove(fScrollers.begin(), fScrollers.end(), scroller), fScrollers.end());
}

void AScrollBarLink::unbindAll()
{
    // The loop runs over a copy, so a scroller that changes the binding list during its call
    // cannot invalidate the iteration. The other two loops over the scrollers do the same.
    const std::vector<AScroller*> bound = fScrollers;
    for (AScroller* scroller : bound) {
        fwCheck(scroller != nullptr, kFscrollUnit, 140);
        scroller->forgetBar(this);
    }
    fScrollers.clear();
}

// The sender is left out because it has already moved. The position is where it ended, which each
// follower must reach as well.
void AScrollBarLink::notifyOthers(AScroller* sender, int32_t position, const AScrollSpec& spec)
{
    const std::vector<AScroller*> bound = fScrollers;
    for (AScroller* scroller : bound) {
        fwCheck(scroller != nullptr, kFscrollUnit, 150);
        if (scroller != sender)
            scroller->followBar(this, position, spec);
    }
}

void AScrollBarLink::barAction(int16_t kind, int32_t value)
{
    const std::vector<AScroller*> bound = fScrollers;
    for (AScroller* scroller : bound) {
        fwCheck(scroller != nullptr, kFscrollUnit, 160);
        scroller->handleBarAction(this, kind, value);
    }
}

// Climbs from the bar to the nearest ancestor that accepts the target and stops there. If the
// target already lies inside that pane it is left alone, so a click on the bar does not take it
// from a component within. A component that can take the focus itself is skipped.
void AScrollBarLink::activate(AComponent* component)
{
    if (!component || component->canTakeFocus() || !gApp)
        return;
    // A click on a bar activates the pane that holds it.
    for (AComponent* c = component->getParent(); c; c = c->getParent())
        if (c->acceptsTarget()) {
            AComponent* target = gApp->getTarget();
            if (!target || !target->isDescendantOf(c))
                c->ensureTargetWithin();
            return;
        }
}

// ---------------------------------------------------------------------------
// AScroller

AScroller::AScroller(AComponent* parent, int16_t id, const AResizeRect& frame, int16_t hBarId, int16_t vBarId)
    : ASizerGroup(parent, id, frame), fHBarId(hBarId), fVBarId(vBarId)
{
}

// Both links must be gone by now, cleared either by detachFromParent or by forgetBar when the bar
// was detached first.
AScroller::~AScroller()
{
    fwCheck(fHLink == nullptr && fVLink == nullptr, kFscrollUnit, 200);
}

void AScroller::readFrom(ATemplateStream& stream)
{
    ASizerGroup::readFrom(stream);
    fHBarId = stream.readShort();
    fVBarId = stream.readShort();
    fwCheck(stream.readEndMarker(), kFscrollUnit, 210);
}

void AScroller::attachToParent()
{
    ASizerGroup::attachToParent();
}

// The link is a side base and not a component class, so the component found is cast to each of the
// two bar classes that carry one. An id that finds no such bar fails the check.
void AScroller::bindBar(int16_t id, int16_t orientation)
{
    AComponent* found = findNearById(id, false);
    fwCheck(found != nullptr, kFscrollUnit, 230);
    AScrollBarLink* link = nullptr;
    if (auto* native = objectCast<AScrollerScrollBar>(found))
        link = native;
    else if (auto* custom = objectCast<ACustomScrollBar>(found))
        link = custom;
    fwCheck(link != nullptr, kFscrollUnit, 234);
    link->bind(this);
    // Scroller positions count from 0, so the bar's minimum is fixed there whatever its template
    // said.
    link->range()->setMin(0, false);
    link->range()->fOrientation = orientation;
    (orientation ? fVLink : fHLink) = link;
}

void AScroller::attachItems()
{
    ASizerGroup::attachItems();
    if (fVBarId != 0)
        bindBar(fVBarId, 1);
    if (fHBarId != 0)
        bindBar(fHBarId, 0);
    // Limits are set before positions, since a bound bar clamps the position to its range. Without
    // a view the bars simply stay at zero.
    setVMax(0, false);
    setVPos(0, false);
    setHMax(0, false);
    setHPos(0, false);
    if (fView)
        updateScrollInfo();
}

// Unbinding comes first, so that no bar can call a scroller which is already out of the component
// tree.
void AScroller::detachFromParent()
{
    if (fHLink) {
        fHLink->unbind(this);
        fHLink = nullptr;
    }
    if (fVLink) {
        fVLink->unbind(this);
        fVLink = nullptr;
    }
    ASizerGroup::detachFromParent();
}

// Only the first view attached below is taken; later ones are ignored while fView is set.
void AScroller::adoptDescendant(AComponent* descendant)
{
    ASizerGroup::adoptDescendant(descendant);
    if (!fView)
        if (auto* view = objectCast<AView>(descendant))
            setView(view);
}

void AScroller::forgetDescendant(AComponent* descendant)
{
    if (descendant == fView)
        fView = nullptr;
    ASizerGroup::forgetDescendant(descendant);
}

void AScroller::setView(AView* view)
{
    fView = view;
    if (view) {
        // The view calls back once it knows its scroller; a view that knew it already
        // is brought up to date here.
        if (view->getScroller() == this)
            updateScrollInfo();
        else
            view->setScroller(this);
    }
}

// Called by the bar while it drops all its scrollers. It clears the pointers only and does not
// call unbind, as the bar empties its own list afterwards.
void AScroller::forgetBar(AScrollBarLink* link)
{
    if (fHLink == link)
        fHLink = nullptr;
    if (fVLink == link)
        fVLink = nullptr;
}

void AScroller::update(AComponent*, AChangeSet&) {}

AScroller::Bar AScroller::bar(int axis) const
{
    Bar b;
    b.max = axis ? fVMax : fHMax;
    b.pos = axis ? fVPos : fHPos;
    if (fView)
        b.page = axis ? fView->verticalPageSize() : fView->horizontalPageSize();
    return b;
}

void AScroller::reportBars()
{
    if (sSetBar) {
        sSetBar(this, 0, bar(0));
        sSetBar(this, 1, bar(1));
    }
}

// Without a bar the value is stored as given. With one, the bar clamps it and the result is read
// back: with a limit of 100, a request for 130 leaves both at 100.
void AScroller::setHPos(int32_t value, bool redraw)
{
    if (!fHLink) {
        fHPos = value;
        return;
    }
    fHLink->range()->setValue(value, redraw);
    fHPos = fHLink->range()->fValue;
}

void AScroller::setVPos(int32_t value, bool redraw)
{
    if (!fVLink) {
        fVPos = value;
        return;
    }
    fVLink->range()->setValue(value, redraw);
    fVPos = fVLink->range()->fValue;
}

// The limit is read back as well, so with a bar a negative limit, such as -5 for content smaller
// than the view, becomes 0. The page comes from the view and is 0 when there is none.
void AScroller::setHMax(int32_t limit, bool redraw)
{
    if (!fHLink) {
        fHMax = limit;
        return;
    }
    fHLink->range()->setRange(0, limit, fView ? fView->horizontalPageSize() : 0, redraw);
    fHMax = fHLink->range()->fMax;
}

void AScroller::setVMax(int32_t limit, bool redraw)
{
    if (!fVLink) {
        fVMax = limit;
        return;
    }
    fVLink->range()->setRange(0, limit, fView ? fView->verticalPageSize() : 0, redraw);
    fVMax = fVLink->range()->fMax;
}

// The central path of every scroll: it settles the requests, lets the view move, shifts the
// pixels, then updates bars and fellow scrollers. Pass notify as false when the call itself came
// from a bar link, otherwise scrollers sharing a bar would keep calling each other. Answers the
// resulting position, or (0, 0) without a view.
APoint AScroller::scrollBySpecs(const AScrollSpec& hSpec, const AScrollSpec& vSpec, bool notify)
{
    if (!fView)
        return APoint(0, 0);
    // Turns start and end into absolute requests and clamps absolute ones to the limit: with limit
    // 300, a request for 450 becomes 300 and kEnd becomes kTo 300. Line and page codes, and
    // kNoChange, pass through untouched.
    auto normal = [](AScrollSpec s, int32_t limit) {
        if (s.kind == kTo)
            s.value = std::clamp(s.value, int32_t(0), std::max(limit, int32_t(0)));
        else if (s.kind == kStart)
            s = AScrollSpec{kTo, 0};
        else if (s.kind == kEnd)
            s = AScrollSpec{kTo, limit};
        return s;
    };
    const AScrollSpec h = normal(hSpec, fHMax);
    const AScrollSpec v = normal(vSpec, fVMax);
    AScrollState state{AScrollSpec{0, 0}, AScrollSpec{0, 0}};
    // The same state object goes to willScroll and didScroll, so whatever the view writes into it
    // before the move is there afterwards. The pair is called even when nothing moves.
    fView->willScroll(&state);
    int16_t hShift = 0, vShift = 0;
    int32_t hDistance = 0, vDistance = 0;
    bool hDone = true, vDone = true;
    if (h.kind != kNoChange)
        hDone = fView->scrollHorizontally(h.kind, h.value, hShift, hDistance);
    if (v.kind != kNoChange)
        vDone = fView->scrollVertically(v.kind, v.value, vShift, vDistance);
    // When the view reports neither distance nor shift on both axes, pixels, bars and other
    // scrollers are all left alone.
    if (hDistance != 0 || vDistance != 0 || hShift != 0 || vShift != 0) {
        if (!hDone || !vDone)
            scrollPixels(0, 0);
        else if (hShift != 0 || vShift != 0)
            scrollPixels(hShift, vShift);
        else
            MessageBeep(0);
        // The view says where it stands: it may have been moved without the scroller.
        if (hDistance != 0 || fHPos != fView->horizontalScrollPos()) {
            fHPos = fView->horizontalScrollPos();
            // Hands the view's position to the bar, which may clamp it; fHPos then holds the bar's
            // figure.
            setHPos(fHPos, true);
        }
        if (notify && fHLink)
            fHLink->notifyOthers(this, fHPos, h);
        if (vDistance != 0 || fVPos != fView->verticalScrollPos()) {
            fVPos = fView->verticalScrollPos();
            setVPos(fVPos, true);
        }
        if (notify && fVLink)
            fVLink->notifyOthers(this, fVPos, v);
        reportBars();
    }
    fView->didScroll(&state);
    return APoint(fHPos, fVPos);
}

void AScroller::scrollPixels(int16_t dx, int16_t dy)
{
    fwCheck(fView != nullptr, kFscrollUnit, 400);
    fView->scrollContents(dx, dy);
    if (AAutoScrollZone* zone = fView->getAutoScrollZone())
        zone->update();
}

void AScroller::scroll(int16_t orientation, int16_t kind, int32_t value)
{
    const AScrollSpec spec{kind, value}, none;
    if (orientation == 0)
        scrollBySpecs(spec, none, true);
    else
        scrollBySpecs(none, spec, true);
}

void AScroller::scrollTo(int32_t x, int32_t y)
{
    scrollBySpecs(AScrollSpec{kTo, x}, AScrollSpec{kTo, y}, true);
}

// For a view of 200 by 100 at origin (30, 40) this gives (130, 90). Without a view the origin
// comes back unchanged.
APoint AScroller::centerOf(const APoint& origin)
{
    const APoint size = fView ? fView->getSize() : APoint(0, 0);
    return APoint(origin.h + size.h / 2, origin.v + size.v / 2);
}

void AScroller::centerOn(const APoint& point)
{
    fwCheck(fView != nullptr, kFscrollUnit, 450);
    const APoint size = fView->getSize();
    const APoint half(size.h / 2, size.v / 2);
    const APoint content = fView->getContentSize();
    // A point beyond the content centres as its nearest edge does, and the half width is
    // then taken from a value that cannot overflow.
    const APoint at(std::clamp(point.h, 0, std::max(content.h, 0)),
                    std::clamp(point.v, 0, std::max(content.v, 0)));
    // The rectangle spans only the half view before the point, so its left top is the wanted
    // origin. With a view 200 wide and the point at 500, it starts at 400. At the far end scrollTo
    // cuts the result to the limit.
    ARect r(at.h - half.h, at.v - half.v, at.h, at.v);
    r.moveInside(ARect(0, 0, content.h, content.v));
    scrollTo(r.left, r.top);
}

// The value is a set of bits, so 6 means right and up. Sets with opposite directions, such as 3 or
// 12, and the empty set are refused by the switch.
void AScroller::scrollInDirection(int32_t direction)
{
    AScrollSpec h, v;
    switch (direction) {
    case 1:
    case 5:
    case 9:
        h.kind = kLineBack;
        break;
    case 2:
    case 6:
    case 10:
        h.kind = kLineOn;
        break;
    case 4:
    case 8:
        break;
    default:
        return;
    }
    if (direction & 4)
        v.kind = kLineBack;
    else if (direction & 8)
        v.kind = kLineOn;
    scrollBySpecs(h, v, true);
}

void AScroller::updateScrollInfo()
{
    fwCheck(fView != nullptr, kFscrollUnit, 500);
    const int32_t hLimit = fView->horizontalScrollMax();
    const int32_t vLimit = fView->verticalScrollMax();
    int32_t hOrigin = fView->horizontalScrollPos();
    int32_t vOrigin = fView->verticalScrollPos();
    // The content shrank below the origin: back to the new limit on that axis only.
    const bool hBeyond = hOrigin > hLimit, vBeyond = vOrigin > vLimit;
    if (hBeyond || vBeyond) {
        // scrollBySpecs clamps to the stored limit, which may still be older and smaller than the
        // view's. With a stored 0, a new limit of 50 and an origin of 80, the request for 50 would
        // otherwise be cut to 0.
        fHMax = std::max(fHMax, hLimit);
        fVMax = std::max(fVMax, vLimit);
        scrollBySpecs(hBeyond ? AScrollSpec{kTo, hLimit} : AScrollSpec{},
                      vBeyond ? AScrollSpec{kTo, vLimit} : AScrollSpec{}, true);
        // The origins are read again because the scroll above has moved the view.
        hOrigin = fView->horizontalScrollPos();
        vOrigin = fView->verticalScrollPos();
    }
    // Limit before position on each axis: if the limit grows from 100 to 300 with the origin at
    // 250, setting the position first would clamp it to 100.
    setHMax(hLimit, false);
    setHPos(hOrigin, false);
    setVMax(vLimit, false);
    setVPos(vOrigin, false);
    reportBars();
    if (AAutoScrollZone* zone = fView->getAutoScrollZone())
        zone->update();
}

// Scrolls without notifying, since the link already calls every scroller bound to it. A moving
// thumb is treated as an absolute request, and the end of a bar action needs no scroll.
void AScroller::handleBarAction(AScrollBarLink* link, int16_t kind, int32_t value)
{
    fwCheck(link == fHLink || link == fVLink, kFscrollUnit, 550);
    if (kind == kEndScroll)
        return;
    if (kind == kThumbTrack)
        kind = kTo;
    const AScrollSpec spec{kind, value}, none;
    if (link == fHLink)
        scrollBySpecs(spec, none, false);
    else
        scrollBySpecs(none, spec, false);
}

// Replays the request on the axis this link serves, without notifying, so the replay ends here.
void AScroller::followBar(AScrollBarLink* link, int32_t position, const AScrollSpec& spec)
{
    fwCheck(link == fHLink || link == fVLink, kFscrollUnit, 570);
    const AScrollSpec none;
    const bool horizontal = link == fHLink;
    const APoint origin = horizontal ? scrollBySpecs(spec, none, false) : scrollBySpecs(none, spec, false);
    // Scrollers sharing a bar have equal limits, so they land on the same place.
    fwCheck((horizontal ? origin.h : origin.v) == position, kFscrollUnit, 576);
}

ACommand* AScroller::doMouseWheel(ALocatedPoint&, AWheelEvent& wheel)
{
    // The wheel is ignored only when both bars are missing. With one bar present, the view can
    // still be scrolled along the other axis.
    if (!fHLink && !fVLink)
        return gNoChangeCommand;
    const AScrollSpec spec{static_cast<int16_t>(wheel.fKind & 0xFFFF), wheel.fLines}, none;
    if ((wheel.fOne & 0xFFFF) == 1)
        scrollBySpecs(none, spec, true);
    else
        scrollBySpecs(spec, none, true);
    return gNoChangeCommand;
}

// ---------------------------------------------------------------------------
// AScrollBar

AScrollBar::AScrollBar(AComponent* parent, int16_t id, const AResizeRect& frame, int32_t min, int32_t max,
                       int32_t value)
    : AControl(parent, id, frame)
{
    // The fields are set directly, since there is no native control yet; attachToParent hands them
    // over later.
    fMin = min;
    fMax = max;
    fValue = value;
    normalise();
}

AScrollBar::~AScrollBar()
{
    fwCheck(fNative == nullptr, kFscrollUnit, 600);
}

void AScrollBar::readFrom(ATemplateStream& stream)
{
    AControl::readFrom(stream);
    readRange(stream);
    fwCheck(stream.readEndMarker(), kFscrollUnit, 610);
}

ANativeHandler* AScrollBar::nativeWindowRecord()
{
    return fNative;
}

HWND AScrollBar::getControlHandle() const
{
    return fNative ? fNative->getHandle() : nullptr;
}

void AScrollBar::attachToParent()
{
    AControl::attachToParent();
    const ARect frame = getPlacementFrame();
    // The shape decides the direction, and a square frame gives a vertical bar.
    DWORD style = (frame.bottom - frame.top >= frame.right - frame.left) ? SBS_VERT : SBS_HORZ;
    if (fItemFlags & kTabStop)
        style |= WS_TABSTOP;
    if (fItemFlags & kGroupStart)
        style |= WS_GROUP;
    fNative = checkAlloc(static_cast<ANativeControl*>(new ANativeScrollBar(this, "", style, frame, true)),
                         kFscrollUnit, 630);
    fwCheck(fNative != nullptr && fNative->getHandle() != nullptr, kFscrollUnit, 631);
    // The bar's enabling follows its range, not its state word.
    fItemFlags &= static_cast<uint16_t>(~kFollowsState);
    // The shift must be known before range and position are pushed, as both are scaled by it.
    // Everything set before this point reached only the fields, because the push methods do
    // nothing without a native control.
    computeShift();
    pushRange();
    pushPosition();
}

void AScrollBar::detachFromParent()
{
    delete fNative;
    fNative = nullptr;
    AControl::detachFromParent();
}

void AScrollBar::enableNative(bool enabled)
{
    AControl::enableNative(enabled);
}

void AScrollBar::computeShift()
{
    // The native range must fit in 15 bits.
    const int64_t span = static_cast<int64_t>(fMax) - fMin;
    int32_t s = 0;
    while ((span >> s) > 0x7FFF)
        ++s;
    fShift = s;
}

void AScrollBar::pushRange()
{
    if (!fNative)
        return;
    const int32_t r = static_cast<int32_t>((static_cast<int64_t>(fMax) - fMin) >> fShift);
    const int32_t p = fPage >> fShift;
    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = r;
    if (p > 0) {
        info.fMask |= SIF_PAGE;
        // Windows lets the thumb go no further than nMax - nPage + 1, so the page is added to keep
        // the last position at r. With r 100 and page 20, nMax is 119 and the thumb stops at 100.
        info.nMax = r + p - 1;
        info.nPage = static_cast<UINT>(p);
    }
    SetScrollInfo(fNative->getHandle(), SB_CTL, &info, TRUE);
    EnableWindow(fNative->getHandle(), r > 0 ? TRUE : FALSE);
}

void AScrollBar::pushPosition()
{
    if (!fNative)
        return;
    const int32_t n = static_cast<int32_t>((static_cast<int64_t>(fValue) - fMin) >> fShift);
    // Skipping an equal position avoids a needless redraw, for instance when a small change of
    // value vanishes in the shift.
    if (GetScrollPos(fNative->getHandle(), SB_CTL) == n)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_POS | SIF_DISABLENOSCROLL;
    info.nPos = n;
    SetScrollInfo(fNative->getHandle(), SB_CTL, &info, TRUE);
}

int32_t AScrollBar::valueOfNative(int32_t position) const
{
    const int32_t r = static_cast<int32_t>((static_cast<int64_t>(fMax) - fMin) >> fShift);
    // The shift drops low bits, so the last position is mapped to max explicitly. For 0 to 100003
    // with shift 2, the last position is 25000, which would scale back to only 100000.
    if (position == r)
        return fMax;
    const int64_t value = static_cast<int64_t>(fMin) + (static_cast<int64_t>(position) << fShift);
    fwCheck(value >= fMin && value <= fMax, kFscrollUnit, 680);
    return static_cast<int32_t>(value);
}

bool AScrollBar::setRange(int32_t min, int32_t max, int32_t page, bool redraw)
{
    if (!AScrollRange::setRange(min, max, page, redraw))
        return false;
    // Shift, range, position in this order: a new span may need a new scale, and Windows clamps a
    // position to the range in force when it is set.
    computeShift();
    pushRange();
    pushPosition();
    postChange(6);
    return true;
}

bool AScrollBar::setValue(int32_t value, bool redraw)
{
    if (!AScrollRange::setValue(value, redraw))
        return false;
    pushPosition();
    postChange(6);
    return true;
}

void AScrollBar::handleScroll(int16_t kind, int32_t nativePos)
{
    int32_t value = 0;
    // Line steps carry no position, so their value stays 0. For other codes only the low 16 bits
    // count as the native position.
    if (kind != 0 && kind != 1)
        value = valueOfNative(nativePos & 0xFFFF);
    barAction(kind, value);
}

// Only an absolute request changes the value here. The target is told of each code, even when the
// value stays the same.
void AScrollBar::barAction(int16_t kind, int32_t value)
{
    if (kind == AScroller::kTo)
        setValue(value, false);
    notifyTarget(kind);
}

ACommand* AScrollBar::doMouseWheel(ALocatedPoint&, AWheelEvent& wheel)
{
    handleScroll(static_cast<int16_t>(wheel.fKind & 0xFFFF), wheel.fLines & 0xFFFF);
    return gNoChangeCommand;
}

// ---------------------------------------------------------------------------
// AScrollerScrollBar

AScrollerScrollBar::AScrollerScrollBar() : AScrollBarLink(this) {}

// The bar and its link share one AScrollRange. It is a virtual base and so is constructed before
// both, which is why its address can be passed on here.
AScrollerScrollBar::AScrollerScrollBar(AComponent* parent, int16_t id, const AResizeRect& frame)
    : AScrollBar(parent, id, frame), AScrollBarLink(this)
{
}

void AScrollerScrollBar::readFrom(ATemplateStream& stream)
{
    AScrollBar::readFrom(stream);
    // A second end marker: AScrollBar::readFrom has already consumed the one that closes its own
    // part.
    fwCheck(stream.readEndMarker(), kFscrollUnit, 700);
}

void AScrollerScrollBar::attachToParent()
{
    AScrollBar::attachToParent();
}

void AScrollerScrollBar::detachFromParent()
{
    // Scrollers drop their pointers to this bar before its native control is deleted, and the list
    // is empty when the link's destructor checks it.
    unbindAll();
    AScrollBar::detachFromParent();
}

ACommand* AScrollerScrollBar::doMouseDown(ALocatedPoint& event)
{
    AScrollBarLink::activate(this);
    return AScrollBar::doMouseDown(event);
}

// Overrides the method of both bases, so neither the value nor the target is touched here. The bar
// moves only when a bound scroller writes its new position back; with none bound, the action has
// no effect.
void AScrollerScrollBar::barAction(int16_t kind, int32_t value)
{
    AScrollBarLink::barAction(kind, value);
}
