// The window of lines a layout keeps: filled from a model position at a y, kept across
// scrolls where it can, laid out again from the scroll anchor after a change, and the
// anchor of the last page that bounds scrolling.
#include <algorithm>
#include <climits>

#include "base/errors/berror.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"

namespace {

bool before(const ARange& a, const ARange& b)
{
    return a.start < b.start || (a.start == b.start && a.end < b.end);
}

ALine& lineAt(ALineArray& lines, int32_t index)
{
    return *lines[static_cast<size_t>(index)];
}

} // namespace

// ----------------------------------------------------------------------- width and reset

void ALineLayout::computeLayoutWidth()
{
    if (!(fSettings & 0x0100))
        fLayoutWidth = fFrame.right - fFrame.left - 2 * fMargin;
    if (fLayoutWidth <= 0)
        fLayoutWidth = 300;
}

void ALineLayout::reset()
{
    clearOwnHit();
    fLines.removeAll();
    fMaxAnchor = fAnchor = ARange{0, 0};
    fMaxAnchorLength = -1;
    fLastPageFound = fLastPageGiven = ALastPage();
    fLastPageHeld = AHeldLastPage();
    fLinesCurrent = false;
    fHasDrawn = 0;
    fTopPosition = 0;
    fPendingReveal = 0;
    fDamageRegion = ARegion();
    fSeamRegion = ARegion();
    fDirty = true;
    if ((fState & kViewScrolling) && fScrollView && !(fSettings & 0x10))
        fScrollView->scroll(AScrollSpec{AScroller::kStart, 0}, AScrollSpec{AScroller::kStart, 0});
    clearOwnHit();
    fState &= static_cast<uint16_t>(~kDrawn);
}

void ALineLayout::setModel(ADocModel* model)
{
    // The lines hold the old model's segments: they go with it.
    reset();
    ARenderer::setModel(model);
}

int32_t ALineLayout::stylesChange() const
{
    return styleSheet() ? styleSheet()->changeCount() : -1;
}

void ALineLayout::prepare()
{
    // A list given its place and selection before it is first drawn has laid out its
    // window for them already: the drawing would lay out the same lines again.
    fPreparedLaidOut = !(fState & kReady) && fModel && laidOutForFrame() && linesCurrentForStyles();
    ARenderer::prepare();
    fPreparedLaidOut = false;
}

bool ALineLayout::linesMarkedAs(const int16_t* marking) const
{
    return std::equal(marking, marking + 3, fLinesMarking);
}

bool ALineLayout::linesCurrentForStyles() const
{
    // Against the marking the next drawing takes, not the one taken last.
    return fLinesCurrent && fLinesStyles == styleSheet() && fLinesStylesChange == stylesChange() &&
           linesMarkedAs(fLayoutValues);
}

bool ALineLayout::linesMatchModel() const
{
    const int64_t changes = fModel && linesCurrentForStyles() ? fModel->contentChanges() : -1;
    return changes >= 0 && changes == fLinesContentChanges;
}

void ALineLayout::relayout(int32_t code)
{
    fDamageKnown = false;
    computeLayoutWidth();
    if (fPreparedLaidOut && code == 0) {
        followFrameLeft();
        pushBar();
    } else {
        ALayoutMeasureLock lock(fComponent);
        // Aligning again suits only lines laid out with alignment off: aligned lines
        // would move twice.
        if (code == 200 && !fDirty && (fState & 0x40)) {
            realignLines();
            // The same lines, aligned to the frame's width, are its layout now.
            fLaidOutSize = APoint(fFrame.right - fFrame.left, frameHeight());
            ALineLayout::frameMoved();
        } else {
            layoutWindow(code);
        }
    }
    // Through the renderer's own invalidation: a table's cell leaves it to the table. Rows
    // broken again where they stand repaint only what they changed.
    if (!(fSettings & 0x10) && fComponent) {
        if (!fDamageKnown)
            invalidate();
        else if (fDamage.bottom > fDamage.top)
            fComponent->invalidateRect(fDamage);
    }
    fDamageKnown = false;
}

void ALineLayout::update(ANotifier* notifier, int32_t code, intptr_t origin)
{
    // A selection or an outline change may change how rows look, even one of its own.
    if (fModel && notifier == static_cast<ANotifier*>(fModel))
        fLinesCurrent = false;
    if (origin != reinterpret_cast<intptr_t>(this) && fModel && notifier == static_cast<ANotifier*>(fModel)) {
        if (code == 2)
            updateCaret();
        // A change of the text leaves the lines stale until the next layout.
        if (code == 6 || code == 201)
            fDirty = true;
    }
    ARenderer::update(notifier, code, origin);
}

void ALineLayout::followFrameLeft()
{
    // Lines keep the left edge they were laid out at: a frame moved sideways at the same
    // width moves them rather than laying them out again.
    const int32_t left = fFrame.left + fMargin;
    if (!fLines.empty() && left != fLinesLeft)
        for (ALineRef& line : fLines)
            line->fLeft += left - fLinesLeft;
    fLinesLeft = left;
}

void ALineLayout::frameMoved()
{
    followFrameLeft();
    ARunContext context(this);
    for (const ALineRef& line : fLines)
        if (line->fHasEmbedded) {
            line->placeEmbedded(lineOrigin(*line), context);
            ++fLinesPlaced;
        }
}

// ----------------------------------------------------------------------- the lines

const ALineArray& ALineLayout::laidOutLines()
{
    ensureLaidOut();
    return fLines;
}

bool ALineLayout::isFullyLaidOut()
{
    ensureLaidOut();
    if (!fModel)
        return false;
    return fLines.firstStartOffset() == 0 && fLines.lastEndOffset() == fModel->modelLength();
}

bool ALineLayout::laidOutForFrame() const
{
    return !fDirty && fLaidOutSize.h == fFrame.right - fFrame.left && fLaidOutSize.v == frameHeight();
}

void ALineLayout::ensureLaidOut()
{
    followFrameLeft();
    // A frame of another size needs other breaks.
    if (laidOutForFrame())
        return;
    computeLayoutWidth();
    ALayoutMeasureLock lock(fComponent);
    layoutWindow(0);
}

ASegment* ALineLayout::segmentAfter(ASegment* segment)
{
    if (!fModel || !segment || segment->fModel != fModel)
        return nullptr;
    return nextSegment(segment);
}

void ALineLayout::appendFollowing(ALineArray& lines, ASegment* segment, int32_t bottom, int32_t space)
{
    ASegmentRef next(segmentAfter(segment));
    while (next.get() && bottom < space) {
        layoutSegment(lines, next.get(), lines.count(), bottom);
        next.reset(segmentAfter(next.get()));
    }
}

int32_t ALineLayout::layoutFrom(ALineArray& lines, int32_t position, int32_t y, int16_t reuse, int16_t adjust)
{
    int32_t space = frameHeight();
    if (!fModel) {
        lines.removeAll();
        return space;
    }
    if (neverReuseLines())
        reuse = 0;
    if (fState & kViewScrolling) {
        space = INT32_MAX;
        reuse = 0;
    }
    int32_t result = 0;
    const int32_t found = lines.indexOfPosition(position, 0);
    if (found < lines.count() && !lines[static_cast<size_t>(found)])
        assertFailed("glines", 567);
    if (found < lines.count() && position >= lineAt(lines, found).fStartPos) {
        // The position is laid out: its segment's lines stay together, the band moves.
        ASegment* segment = lineAt(lines, found).segment();
        int32_t first = 0;
        while (first < found && lineAt(lines, first).segment() != segment)
            ++first;
        int32_t at = found;
        if (reuse) {
            lines.removeRange(0, first);
            at -= first;
        }
        result = y - lineAt(lines, at).fTop;
        lines.offsetAll(result);
        appendFollowing(lines, lines.back()->segment(), lines.bottom(), space);
    } else if (found == lines.count()) {
        // Nothing laid out there: afresh from the position's segment.
        lines.removeAll();
        ASegmentRef segment(space != 0 ? segmentAt(position, true) : nullptr);
        int32_t bottom = 0;
        bool placed = false;
        while (segment.get()) {
            layoutSegment(lines, segment.get(), lines.count(), bottom);
            if (!placed && !lines.empty()) {
                placed = true;
                // A segment that made no line for the position (an empty one) leaves the
                // band where it stands.
                const int32_t i = lines.indexOfPosition(position, 0);
                if (i < lines.count() && position >= lineAt(lines, i).fStartPos) {
                    const int32_t dy = y - lineAt(lines, i).fTop;
                    lines.offsetAll(dy);
                    bottom += dy;
                }
            }
            if (bottom >= space)
                break;
            segment.reset(segmentAfter(segment.get()));
        }
    } else {
        // A gap: the laid-out lines begin after the position. New lines go above them.
        ASegment* oldSegment = lineAt(lines, found).segment();
        ASegmentRef holdOld(oldSegment);
        lines.removeRange(0, found);
        ASegmentRef segment(space > 0 ? segmentAt(position, true) : nullptr);
        int32_t bottom = 0;
        int32_t index = 0;
        while (segment.get() && segment.get() != oldSegment && bottom < space) {
            const int32_t n = layoutSegment(lines, segment.get(), index, bottom);
            if (index == 0 && n > 0) {
                const int32_t i = lines.indexOfPosition(position, 0);
                if (i < n && position >= lineAt(lines, i).fStartPos) {
                    const int32_t dy = y - lineAt(lines, i).fTop;
                    for (int32_t k = 0; k < n; ++k)
                        lineAt(lines, k).fTop += dy;
                    bottom += dy;
                }
            }
            index += n;
            segment.reset(segmentAfter(segment.get()));
        }
        if (segment.get() == oldSegment && index < lines.count()) {
            const int32_t count = lines.count();
            // The old lines move down under the new ones: that is how far the text moved.
            result = bottom - lineAt(lines, index).fTop;
            int32_t next = index;
            ASegment* last = shiftRemainingLines(lines, index, bottom, next, space, reuse != 0);
            if (reuse)
                lines.removeRange(next, count);
            if (last)
                appendFollowing(lines, last, bottom, space);
        } else {
            lines.removeRange(index, lines.count());
        }
    }
    if (adjust && y == 0 && !lines.empty()) {
        // A position inside a line taller than half the frame (a picture, a table) scrolls
        // into it in proportion to where it lies in the line's text.
        const int32_t offset = fModel->keyToPosition(position);
        const int32_t i = lines.indexOfOffset(offset);
        if (i < lines.count()) {
            const ALine& line = lineAt(lines, i);
            const int32_t h = line.fHeight;
            const int32_t n = line.textLength();
            if (h != 0 && n != 0 && h > space / 2) {
                int32_t k = mulDivRound(offset - line.startOffset(), h, n);
                if (k != 0) {
                    if (k == h)
                        k = h - 1;
                    result += layoutFromAnchor(lines, ARange{line.startOffset(), k}, reuse, 0, 1);
                }
            }
        }
    }
    return result;
}

ASegment* ALineLayout::shiftRemainingLines(ALineArray& lines, int32_t first, int32_t& top, int32_t& index,
                                           int32_t limit, bool stop)
{
    index = first;
    if (first < 0 || first >= lines.count())
        return nullptr;
    const int32_t dy = top - lineAt(lines, first).fTop;
    ASegment* moved = nullptr;
    for (; index < lines.count(); ++index) {
        ALine& line = lineAt(lines, index);
        if (stop && top >= limit && line.segment() != moved)
            break;
        line.fTop += dy;
        top = line.bottom();
        moved = line.segment();
    }
    return moved;
}

int32_t ALineLayout::extendUpward(ALineArray& lines)
{
    if (!fModel || lines.empty())
        return 0;
    const int32_t start = lines.firstStartPosition();
    ASegmentRef segment(start > 0 ? segmentAt(start - 1, true) : nullptr);
    // Segments follow each other: one that does not lie before the first line ends the walk.
    if (!segment.get() || segment.get()->fStart >= lines.front()->segment()->fStart)
        return 0;
    ALayoutMeasureLock lock(fComponent);
    const int32_t top = lines.top();
    const bool leftMoved = frameLeftMoved(lines);
    int32_t h = 0;
    const int32_t n = layoutSegment(lines, segment.get(), 0, h);
    for (int32_t i = 0; i < n; ++i)
        lineAt(lines, i).fTop += top - h;
    placeAddedLines(lines, 0, n, leftMoved);
    return n;
}

int32_t ALineLayout::extendDownward(ALineArray& lines)
{
    if (!fModel || lines.empty())
        return 0;
    ASegment* last = lines.back()->segment();
    ASegmentRef segment(segmentAfter(last));
    if (!segment.get() || segment.get()->fStart <= last->fStart)
        return 0;
    ALayoutMeasureLock lock(fComponent);
    int32_t bottom = lines.bottom();
    const bool leftMoved = frameLeftMoved(lines);
    const int32_t first = lines.count();
    const int32_t n = layoutSegment(lines, segment.get(), first, bottom);
    placeAddedLines(lines, first, n, leftMoved);
    return n;
}

bool ALineLayout::frameLeftMoved(const ALineArray& lines) const
{
    return !lines.empty() && fFrame.left + fMargin != fLinesLeft;
}

void ALineLayout::placeAddedLines(const ALineArray& lines, int32_t first, int32_t count, bool leftMoved)
{
    // The lines already there did not move: placing them all again on each extension made
    // laying out a long list quadratic.
    if (leftMoved || &lines != &fLines) {
        ALineLayout::frameMoved();
        return;
    }
    ARunContext context(this);
    for (int32_t i = first; i < first + count && i < lines.count(); ++i) {
        ALine& line = lineAt(fLines, i);
        if (line.fHasEmbedded) {
            line.placeEmbedded(lineOrigin(line), context);
            ++fLinesPlaced;
        }
    }
}

// ----------------------------------------------------------------------- anchors

ARange ALineLayout::clampAnchor(const ARange& anchor) const
{
    if (before(anchor, ARange{0, 0}))
        return ARange{0, 0};
    if (before(fMaxAnchor, anchor))
        return fMaxAnchor;
    return anchor;
}

ARange ALineLayout::computeMaxAnchor(ALineArray& lines, int32_t count)
{
    if (!fModel)
        return ARange{0, 0};
    const int32_t h = frameHeight();
    lines.removeAll();
    fFoundLastPageLines.clear();
    for (int32_t i = count - 1; i >= 0;) {
        layoutFrom(lines, i, 0, 0, 0);
        if (lines.empty())
            break;
        if (lines.height() >= h) {
            const int32_t bottom = lines.bottom();
            fFoundLastPageLines.reserve(static_cast<size_t>(lines.count()));
            for (int32_t k = 0; k < lines.count(); ++k) {
                const ALine& line = lineAt(lines, k);
                fFoundLastPageLines.push_back(
                    {line.fTop - bottom, line.bottom() - bottom, line.startOffset()});
            }
            lines.offsetAll(h - bottom);
            if (fSettings & 0x0002) {
                // The last page starts with a whole line.
                const int32_t k = lines.lowerBound(
                    0, lines.count(), 0, [](const ALine& line, int32_t y) { return line.bottom() <= y; });
                if (k < lines.count() && lineAt(lines, k).fTop < 0)
                    lines.offsetAll(-lineAt(lines, k).bottom());
            }
            ALineLayout::frameMoved();
            return lines.locate(0);
        }
        const int32_t previous = lines.firstStartPosition() - 1;
        // A position that does not go back would come round for ever.
        if (previous >= i)
            break;
        i = previous;
    }
    return ARange{0, 0};
}

ARange ALineLayout::maxAnchor(ALineArray& lines)
{
    return fModel ? computeMaxAnchor(lines, fModel->sourceLength()) : ARange{0, 0};
}

int32_t ALineLayout::layoutFromAnchor(ALineArray& lines, const ARange& anchor, int16_t reuse, int16_t adjust,
                                      int16_t clamp)
{
    if (!fModel)
        return 0;
    const ARange at = clamp ? clampAnchor(anchor) : anchor;
    return layoutFrom(lines, fModel->positionToKey(at.start), -at.end, reuse, adjust);
}

void ALineLayout::settleAnchor()
{
    fAnchor = fLines.locate(0);
    fTopPosition = getTopItem();
    fPendingReveal = 0;
}

void ALineLayout::layoutWindow(int32_t reason)
{
    // Lines kept from another marking of hits would keep its backgrounds.
    takeHitMarking();
    const int16_t marking[3] = {fSelectedColorStyle, fSelectedBackStyle, fSelectedFontStyle};
    const bool wasDirty = fDirty || !linesMarkedAs(marking);
    const bool lastPageUnchanged = fLastPageUnchanged;
    fLastPageUnchanged = false;
    fDirty = false;
    fLaidOutSize = APoint(fFrame.right - fFrame.left, frameHeight());
    if (!fModel) {
        fLines.removeAll();
        fMaxAnchor = fAnchor = ARange{0, 0};
        fMaxAnchorLength = -1;
        return;
    }
    int32_t base = fAnchor.start;
    const bool settled = fTopPosition >= 0;
    if (settled) {
        // Re-anchored on the start of the item that was at the top.
        base = fModel->keyToPosition(fTopPosition);
        fPendingReveal = 0;
    }
    bool keepLastPage = false;
    bool keptThroughHeight = false;
    if (fState & kViewScrolling) {
        fMaxAnchor = fAnchor = ARange{0, 0};
        if (reason != 101)
            fLines.removeAll();
    } else {
        // A settled window keeps its anchor, pixels and all, while its text and frame stay
        // as they were: re-anchored on the row at its top, a list would move the row just
        // revealed at the bottom at each change of the selection, and repaint every row.
        if (!(settled && !wasDirty && fMaxAnchorSize == fLaidOutSize && anchorLineKept()))
            fAnchor = ARange{base, 0};
        // Finding the last page lays it out in the window's lines: a change that left the
        // last page and the frame as they were keeps its anchor and the lines shown, which
        // a selection walked down a long list would otherwise lay out twice at each step.
        keepLastPage = lastPageUnchanged && !wasDirty && fMaxAnchorSize == fLaidOutSize &&
                       fMaxAnchorLength == fModel->modelLength();
        if (reason != 101 && !keepLastPage) {
            // A selected row may show taller: only rows selected above the last page leave
            // it as the same rows unselected have it.
            int32_t selectedEnd = 0;
            for (int32_t i = 0; i < fModel->selectedItemCount(); ++i)
                selectedEnd = std::max(selectedEnd, fModel->keyToPosition(fModel->selectedItemAt(i).end));
            ALastPage basis;
            basis.size = fLaidOutSize;
            basis.length = fModel->modelLength();
            basis.width = fLayoutWidth;
            basis.styles = styleSheet();
            basis.stylesChange = stylesChange();
            const bool plain = !(fSettings & 0x0800);
            AHeldLastPage held = heldLastPage(basis);
            const bool wholeFirstLine = (fSettings & 0x0002) != 0;
            auto givenAtHeight = [&] {
                return plain && fLastPageGiven.length >= 0 && fLastPageGiven.sameBasisButHeight(basis)
                           ? fLastPageGiven.anchorFor(basis.size.v, wholeFirstLine)
                           : ARange{-1, 0};
            };
            if (plain && fLastPageGiven.length >= 0 && fLastPageGiven.sameBasis(basis) &&
                selectedEnd <= fLastPageGiven.anchor.start) {
                fMaxAnchor = fLastPageGiven.anchor;
                held.page.lines = fLastPageGiven.lines;
                held.page.keepLinesFrom(selectedEnd);
                // The window laid out afresh, as after the last page laid out in its lines.
                fLines.removeAll();
            } else if (plain && held.changes >= 0 && fLastPageHeld.sameBasis(held)) {
                fMaxAnchor = fLastPageHeld.page.anchor;
                held.page.lines = std::move(fLastPageHeld.page.lines);
                fLines.removeAll();
            } else if (plain && held.changes >= 0 && fLastPageHeld.sameBasisButHeight(held)) {
                // Only the frame's height changed (a pane opened or closed above the list), and
                // the lines found before reach it: the last page lies among them, and the
                // window's lines still hold.
                fMaxAnchor = fLastPageHeld.page.anchorFor(basis.size.v, wholeFirstLine);
                held.page.lines = std::move(fLastPageHeld.page.lines);
                keptThroughHeight = true;
            } else if (const ARange given = givenAtHeight(); given.start >= 0 && selectedEnd <= given.start) {
                // The rows handed back, in a frame of another height their lines reach.
                fMaxAnchor = given;
                held.page.lines = fLastPageGiven.lines;
                held.page.keepLinesFrom(selectedEnd);
                fLines.removeAll();
            } else {
                fFoundLastPageLines.clear();
                fMaxAnchor = maxAnchor(fLines);
                ++fLastPagesFound;
                held.page.lines = std::move(fFoundLastPageLines);
            }
            fLastPageHeld = plain ? std::move(held) : AHeldLastPage();
            fLastPageHeld.page.anchor = fMaxAnchor;
            if (plain && selectedEnd <= fMaxAnchor.start) {
                fLastPageFound = fLastPageHeld.page;
                // Another model's rows show unselected: a selected row's line is not theirs.
                fLastPageFound.keepLinesFrom(selectedEnd);
            }
            fLastPageLength = std::max(fModel->modelLength() - fMaxAnchor.start, 0);
            if ((fSettings & 0x0800) && !fLines.empty())
                fMaxAnchor = fLines.locate(fLines.back()->fTop);
            fMaxAnchorSize = fLaidOutSize;
            fMaxAnchorLength = fModel->modelLength();
        }
        fAnchor = clampAnchor(fAnchor);
    }
    const int16_t reuse = fPendingReveal == 0 ? 1 : 0;
    // Only the rows broken again changed, when nothing else moved: what they covered and
    // cover now, and what lies under them once their height changed.
    fDamageKnown = false;
    const int32_t bottomBefore = fLines.empty() ? 0 : fLines.bottom();
    if (keepLastPage && reuse && !neverReuseLines()) {
        fDamageKnown = true;
        fDamage = ARect(0, 0, 0, 0);
        rebreakDroppedLines();
    } else if (keptThroughHeight) {
        // Rows restyled since the lines were laid out are broken again first.
        if (reuse && !neverReuseLines())
            rebreakDroppedLines();
        else
            fLines.removeAll();
    }
    if (layoutFromAnchor(fLines, fAnchor, reuse, reuse, 0) != 0)
        fDamageKnown = false;
    if (keptThroughHeight)
        dropLinesBelowFrame();
    if (fDamageKnown && !fLines.empty() && fLines.bottom() != bottomBefore)
        damageBand(std::min(bottomBefore, fLines.bottom()), frameHeight());
    if (fPendingReveal != 0) {
        fDamageKnown = false;
        ALineLayout::frameMoved();
        revealPositions(base, base - fTopPosition, fPendingReveal);
    }
    if (!fLines.empty() && (fLines.front()->fStyle->fStyle.fFlags & 0x70) && isFullyLaidOut()) {
        // A text that fits the frame whole stands where its first style puts it.
        const int32_t h = frameHeight();
        const int32_t t = fLines.height();
        if (t < h) {
            const uint16_t flags = fLines.front()->fStyle->fStyle.fFlags;
            if (flags & 0x50)
                fDamageKnown = false;
            if (flags & 0x10)
                fLines.offsetAll((h - t) / 2);
            else if (flags & 0x40)
                fLines.offsetAll(h - t);
        }
    }
    ALineLayout::frameMoved();
    settleAnchor();
    updateCaret();
    pushBar();
    fLinesCurrent = true;
    fLinesStyles = styleSheet();
    fLinesStylesChange = stylesChange();
    std::copy(marking, marking + 3, fLinesMarking);
    fLinesContentChanges = fModel ? fModel->contentChanges() : -1;
}

bool ALineLayout::anchorLineKept() const
{
    // The line at the anchor is kept when its row was not dropped to be broken again (a
    // row whose look changed may change its height) and the anchor's pixels still fall in it.
    if (fAnchor.end == 0)
        return true;
    const int32_t i = fLines.indexOfOffset(fAnchor.start);
    if (i >= fLines.count())
        return false;
    const ALine& line = *fLines[static_cast<size_t>(i)];
    return line.startOffset() == fAnchor.start && line.segment()->fModel && fAnchor.end < line.fHeight;
}

ALineLayout::AHeldLastPage ALineLayout::heldLastPage(const ALastPage& basis) const
{
    AHeldLastPage held;
    held.page = basis;
    held.changes = fModel ? fModel->contentChanges() : -1;
    held.settings = fSettings;
    held.unaligned = static_cast<uint16_t>(fState & 0x40);
    held.lineSpacing = fLineSpacing;
    held.minLineHeight = fMinLineHeight;
    held.baseStyle = fBaseStyle;
    held.look = *this;
    held.pictures = fPictureResolver;
    return held;
}

bool ALineLayout::AHeldLastPage::sameBasisButHeight(const AHeldLastPage& other) const
{
    return page.sameBasisButHeight(other.page) && sameLayout(other);
}

bool ALineLayout::AHeldLastPage::sameBasis(const AHeldLastPage& other) const
{
    return page.sameBasis(other.page) && sameLayout(other);
}

bool ALineLayout::AHeldLastPage::sameLayout(const AHeldLastPage& other) const
{
    return changes == other.changes && settings == other.settings && unaligned == other.unaligned &&
           lineSpacing == other.lineSpacing && minLineHeight == other.minLineHeight &&
           baseStyle == other.baseStyle && look == other.look && pictures == other.pictures;
}

bool ALineLayout::ALastPage::sameBasisButHeight(const ALastPage& other) const
{
    // The lines reach at least the frame they were found for, maybe more.
    const int32_t covered = lines.empty() ? 0 : -lines.front().top;
    if (other.size.h != size.h || other.size.v <= 0 || other.size.v > covered)
        return false;
    ALastPage same;
    same.size = APoint(other.size.h, size.v);
    same.length = other.length;
    same.width = other.width;
    same.styles = other.styles;
    same.stylesChange = other.stylesChange;
    return sameBasis(same);
}

ARange ALineLayout::ALastPage::anchorFor(int32_t height, bool wholeFirstLine) const
{
    // As computeMaxAnchor: the lines' bottom at the frame's, the anchor located at its top.
    auto firstBelow = [this](int32_t y) {
        size_t i = 0;
        while (i < lines.size() && lines[i].bottom <= y)
            ++i;
        return i;
    };
    int32_t y = -height;
    const size_t k = firstBelow(y);
    if (wholeFirstLine && k < lines.size() && lines[k].top < y)
        y = lines[k].bottom;
    size_t i = firstBelow(y);
    if (i >= lines.size())
        return ARange{0, 0};
    const int32_t offset = lines[i].startOffset;
    while (i > 0 && lines[i - 1].startOffset == offset)
        --i;
    return ARange{offset, y - lines[i].top};
}

void ALineLayout::ALastPage::keepLinesFrom(int32_t position)
{
    size_t i = 0;
    while (i < lines.size() && lines[i].startOffset < position)
        ++i;
    lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(i));
}

void ALineLayout::dropLinesBelowFrame()
{
    const int32_t space = frameHeight();
    int32_t i = 0;
    while (i < fLines.count() && lineAt(fLines, i).bottom() < space)
        ++i;
    if (i >= fLines.count())
        return;
    const ASegment* segment = lineAt(fLines, i).segment();
    while (i < fLines.count() && lineAt(fLines, i).segment() == segment)
        ++i;
    fLines.removeRange(i, fLines.count());
}

void ALineLayout::lastPageKeptSince(int64_t before)
{
    if (fModel && before >= 0 && fLastPageHeld.changes == before) {
        fLastPageHeld.changes = fModel->contentChanges();
        // A row above the page may have changed, even one the page's top cuts: only the
        // lines wholly inside it still hold.
        auto& lines = fLastPageHeld.page.lines;
        size_t i = 0;
        while (i < lines.size() && lines[i].top < -fLastPageHeld.page.size.v)
            ++i;
        lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(i));
    }
}

void ALineLayout::rebreakDroppedLines()
{
    for (int32_t i = 0; i < fLines.count();) {
        ASegment* old = lineAt(fLines, i).segment();
        if (old->fModel) {
            ++i;
            continue;
        }
        int32_t end = i + 1;
        while (end < fLines.count() && lineAt(fLines, end).segment() == old)
            ++end;
        const int32_t key = old->fStart;
        const int32_t top = lineAt(fLines, i).fTop;
        const int32_t oldBottom = lineAt(fLines, end - 1).bottom();
        fLines.removeRange(i, end);
        ASegmentRef fresh(segmentAt(key, true));
        if (!fresh.get() || fresh.get()->fStart != key) {
            // The rows moved: what follows is laid out again from the lines kept.
            fLines.removeRange(i, fLines.count());
            damageBand(top, frameHeight());
            return;
        }
        int32_t bottom = top;
        const int32_t n = layoutSegment(fLines, fresh.get(), i, bottom);
        damageBand(top, bottom == oldBottom ? bottom : frameHeight());
        for (int32_t k = i + n; k < fLines.count(); ++k)
            lineAt(fLines, k).fTop += bottom - oldBottom;
        placeAddedLines(fLines, i, n, frameLeftMoved(fLines));
        i += n;
    }
}

void ALineLayout::damageBand(int32_t top, int32_t bottom)
{
    if (!fDamageKnown)
        return;
    // Lines' tops count from the frame's top; the band spans the frame's width.
    const ARect band(fFrame.left, fFrame.top + std::max(top, 0), fFrame.right,
                     fFrame.top + std::min(bottom, frameHeight()));
    if (band.bottom <= band.top)
        return;
    if (fDamage.bottom <= fDamage.top)
        fDamage = band;
    else
        fDamage.unite(band);
}

void ALineLayout::realignLines()
{
    fState &= static_cast<uint16_t>(~0x40);
    const int32_t n = fLines.count();
    for (int32_t i = 0; i < n; ++i) {
        ALine& line = lineAt(fLines, i);
        if (!line.fStyle)
            assertFailed("glines", 1942);
        const uint16_t flags = line.fStyle->fStyle.fFlags;
        bool justify = !(flags & 0x200);
        // A paragraph's last line is not justified.
        if (justify && i < n - 1)
            justify = lineAt(fLines, i + 1).fStyle == line.fStyle;
        if ((flags & 0x8) && i == n - 1 && fEnclosing)
            justify = false;
        if (!justify && (flags & 0x8))
            finishLine(line, line.fTop, 0);
        else
            finishLine(line, line.fTop, fLayoutWidth - line.fRight);
    }
}
