// What part of the text a line layout shows, and bringing a range into view: at once when
// the range is laid out and drawn, else from the range's start at the next layout.
#include <algorithm>
#include <cstdlib>

#include "base/strings/bstrutil.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"

// ----------------------------------------------------------------------- visible text

int32_t ALineLayout::getFirstVisibleOffset()
{
    const ALineRef line = topLine();
    return line ? line->startOffset() : 0;
}

int32_t ALineLayout::getLastVisibleOffset()
{
    const ALineRef line = bottomLine();
    return line ? line->endOffset() : 0;
}

int32_t ALineLayout::getOffsetAtTop()
{
    return offsetAtY(visibleTop(), 0);
}

int32_t ALineLayout::getOffsetAtBottom()
{
    return offsetAtY(visibleBottom(), 1);
}

int32_t ALineLayout::getLaidOutStart()
{
    return laidOutLines().firstStartOffset();
}

int32_t ALineLayout::getLaidOutEnd()
{
    return laidOutLines().lastEndOffset();
}

int32_t ALineLayout::getBottomItem()
{
    return fModel ? fModel->positionToKey(getOffsetAtBottom()) : 0;
}

ARange ALineLayout::getTopItemRange()
{
    const ALineRef line = topLine();
    return line ? ARange{line->fStartPos, line->fEndPos} : ARange{0, 0};
}

ARange ALineLayout::getBottomItemRange()
{
    const ALineRef line = bottomLine();
    return line ? ARange{line->fStartPos, line->fEndPos} : ARange{0, 0};
}

bool ALineLayout::isOffsetLaidOut(int32_t offset)
{
    return getLaidOutStart() <= offset && offset <= getLaidOutEnd() - 1;
}

ARect ALineLayout::shownBounds()
{
    // The lines scroll inside the frame; a view that scrolls the whole text shows what
    // its component shows.
    if ((fState & kViewScrolling) && fComponent)
        return fComponent->getLocalBounds();
    return fFrame;
}

bool ALineLayout::isRectShown(const ARect& rect, int16_t horizontally, int16_t vertically)
{
    const ARect bounds = shownBounds();
    auto along = [](int32_t low, int32_t high, int32_t boundsLow, int32_t boundsHigh) {
        if (high - low > boundsHigh - boundsLow)
            return low <= boundsLow && high >= boundsHigh;
        return low >= boundsLow && high <= boundsHigh;
    };
    if (horizontally && !along(rect.left, rect.right, bounds.left, bounds.right))
        return false;
    return !vertically || along(rect.top, rect.bottom, bounds.top, bounds.bottom);
}

bool ALineLayout::isOffsetShown(int32_t offset, int16_t horizontally, int16_t vertically)
{
    if (!isOffsetLaidOut(offset))
        return false;
    const ARegion region = rangeRegion(ADocPosition(offset), ADocPosition(offset + 1), 0);
    return !region.isEmpty() && isRectShown(region.getBounds(), horizontally, vertically);
}

void ALineLayout::scrollToOffset(int32_t offset)
{
    const bool atOnce =
        fScrollView && (fState & kDrawn) && !(fSettings & 0x10) && (fHasDrawn || !fComponent->isVisible());
    if (atOnce) {
        ensureLaidOut();
        // The scroller moves the view and tells its listeners, as the bar would.
        int32_t v = offset;
        if (fState & kViewScrolling) {
            const int32_t i = fLines.indexOfOffset(offset);
            if (i >= fLines.count())
                return;
            const ALineRef line = fLines.at(i);
            v = line->fTop + fFrame.top;
            const int32_t length = line->endOffset() - line->startOffset();
            if (line->fHeight != 0 && length > 0)
                v += mulDivRound(offset - line->startOffset(), line->fHeight, length);
        }
        fScrollView->scroll(AScrollSpec{AScroller::kNoChange, 0}, AScrollSpec{AScroller::kTo, v});
        return;
    }
    // Laid out from the new anchor when next needed: laying out the old one first, its last
    // page found too, would be thrown away. Lines laid out from that very anchor stay as
    // they are, not drawn yet or drawn with nothing of the model changed since: they are
    // what the layout would make again (a pane that shows the place it already shows).
    if (fModel && laidOutForFrame() && fAnchor.start == offset && fAnchor.end == 0 && fPendingReveal == 0 &&
        fTopPosition >= 0 && fModel->keyToPosition(fTopPosition) == offset &&
        (!(fState & kDrawn) || linesMatchModel()))
        return;
    if (offset != fAnchor.start)
        postChange(101);
    fAnchor = ARange{offset, 0};
    fPendingReveal = 0;
    fTopPosition = -1;
    fDirty = true;
    if (fState & kDrawn)
        redraw(0, true);
}

void ALineLayout::scrollToName(const char* name)
{
    if (!name || !*name || !fModel)
        return;
    int32_t offset = -1;
    if (name[0] >= '0' && name[0] <= '9') {
        offset = atol32(name);
    } else {
        ANamedFragmentTest test{AString(name)};
        if (AFragment* found = fModel->findFragmentFrom(&test, 0, -1)) {
            offset = found->fSegment->start();
            ASegment::release(found->fSegment);
        }
    }
    if (offset != -1)
        scrollToOffset(offset);
}

// ----------------------------------------------------------------------- reveal

void ALineLayout::revealRange(const ARange& range, int16_t flags)
{
    ensureLaidOut();
    const int32_t start = range.start;
    const int32_t end = range.end <= start ? start + 1 : range.end;
    if ((fState & kDrawn) && isOffsetLaidOut(start)) {
        revealPositions(start, end, flags);
        return;
    }
    // Waits for the next layout, which starts at the range and then shows it.
    if (flags != 0)
        flags = static_cast<int16_t>(flags | 0x8000);
    fAnchor = ARange{start, 0};
    fPendingReveal = flags;
    fTopPosition = start - end;
    fDirty = true;
    if (fState & kDrawn)
        redraw(101, true);
}

void ALineLayout::revealPositions(int32_t start, int32_t end, int16_t flags)
{
    if (!isOffsetLaidOut(start))
        return;
    const ARegion region = rangeRegion(ADocPosition(start), ADocPosition(end), 0);
    if (!region.isEmpty())
        revealRect(region.getBounds(), flags);
}

namespace {

// How far to move along one axis for the alignment bits of its nibble (centre, low edge,
// high edge); no bit: as little as possible.
int32_t revealDistance(int32_t dLow, int32_t dHigh, int16_t nibble)
{
    if (nibble & 0x1)
        return (dLow + dHigh) >> 1;
    if (nibble & 0x2)
        return dLow;
    if (nibble & 0x4)
        return dHigh;
    if (dLow > 0 && dHigh > 0)
        return std::min(dLow, dHigh);
    if (dLow < 0 && dHigh < 0)
        return std::max(dLow, dHigh);
    return 0;
}

} // namespace

void ALineLayout::revealRect(const ARect& rect, int16_t flags)
{
    if (fEnclosing || (fSettings & 0x10))
        return;
    const ARect bounds = shownBounds();
    AScrollSpec h{AScroller::kNoChange, 0};
    AScrollSpec v{AScroller::kNoChange, 0};
    const bool test = !(flags & 0x8000);
    const bool hShown = test && isRectShown(rect, 1, 0);
    const bool vShown = test && isRectShown(rect, 0, 1);
    if ((flags & 0x0F) && (!hShown || !(flags & 0x08)) && fScrollView) {
        const int32_t d = revealDistance(rect.left - bounds.left, rect.right - bounds.right, flags & 0x7);
        if (d != 0)
            h = AScrollSpec{AScroller::kTo, fScrollView->getPosition().h + d};
    }
    if ((flags & 0xF0) && (!vShown || !(flags & 0x80))) {
        const int32_t d = revealDistance(rect.top - bounds.top, rect.bottom - bounds.bottom,
                                         static_cast<int16_t>((flags >> 4) & 0x7));
        if (d != 0) {
            if (fState & kViewScrolling) {
                if (fScrollView)
                    v = AScrollSpec{AScroller::kTo, fScrollView->getPosition().v + d};
            } else if ((fState & kDrawn) && fTopPosition >= 0) {
                // Through the view's scroller when there is one, else the lines scroll here.
                if (fScrollView) {
                    v = AScrollSpec{2000, d};
                } else {
                    scroll(2000, d);
                }
            } else {
                const ARange anchor = anchorAtPixel(d);
                layoutFromAnchor(fLines, anchor, 1, 0, 1);
                ALineLayout::frameMoved();
                settleAnchor();
            }
        }
    }
    if (fScrollView && (h.kind != AScroller::kNoChange || v.kind != AScroller::kNoChange))
        fScrollView->scroll(h, v);
}
