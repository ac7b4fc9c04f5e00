// The area a text range covers on screen: one band per line, so that a range from the
// middle of one line to the middle of another is a stepped shape. Highlights, the
// selection and the visibility tests all ask it.
#include <algorithm>

#include "document/lines/glines.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"

// An enclosed layout, or one without a component, is as wide as its frame. Otherwise the
// component's width is the least: a frame of 300 in a component of 500 gives 500, a frame of 800
// gives 800.
int32_t ALineLayout::getLayoutWidth()
{
    const int32_t width = fFrame.right - fFrame.left;
    if (fEnclosing || !fComponent)
        return width;
    return std::max(width, fComponent->getSize().h);
}

// Gives x measured from the text column, that is, from the frame's left plus the margin. Positions
// before the segment or at the line's start give 0, and those at or past the segment's end give
// the full width, so a range that runs beyond the segment fills the line to its edge.
int32_t ALineLayout::getPositionX(const ALineRef& line, const ADocPosition& position, int32_t width)
{
    ASegment* segment = line->segment();
    if (!segment)
        return 0;
    if (position.fPosition < segment->modelOffset(0))
        return 0;
    if (position.fPosition >= segment->modelOffset(segment->textLength()))
        return width;
    // An index already resolved is used as it is; only otherwise is the model offset looked up in
    // the segment.
    const int32_t index = position.isResolved() && position.fIndex >= 0
                              ? position.fIndex
                              : segment->indexOfModelOffset(position.fPosition);
    if (index <= line->fStartIndex)
        return 0;
    // A line set in from the text column (centred, indented) keeps its place.
    return line->xOfIndex(index, width, nullptr) + line->fLeft - fFrame.left - fMargin;
}

ARegion ALineLayout::getLineRangeRegion(const ALineRef& line, const ADocPosition& start,
                                        const ADocPosition& end, int32_t width, int16_t flag)
{
    ARegion region;
    const APoint origin(fFrame.left + fMargin, fFrame.top);
    // Run positions count from the line's left, xStart and xEnd from the text column. With the
    // line at 50 and the origin at 30 the shift is 20: a run from 0 to 80 becomes 20 to 100, a
    // range starting at 60 cuts it to 60 to 100, and adding the origin back gives 90 to 130.
    const int32_t shift = line->fLeft - origin.h;
    int32_t xStart = -1, xEnd = -1;
    for (ADataRun* run = line->fFirstRun; run; run = run->fNext) {
        // An embedded object works out its own part from the frame, so its region is joined
        // without the shift.
        if (AEmbeddedObject* object = run->embeddedObject()) {
            ARegion inside;
            object->getRangeRegion(inside, fFrame, start, end, flag);
            region.uniteWith(inside);
            continue;
        }
        // Worked out once, at the first run that is not an object, and kept for the runs after it;
        // -1 marks it as not yet known.
        if (xStart < 0) {
            xStart = getPositionX(line, start, width);
            xEnd = getPositionX(line, end, width);
        }
        const int32_t left = std::max(run->x() + shift, xStart);
        int32_t right = std::min(run->right() + shift, xEnd);
        if (right <= left)
            right = left + 1;
        region.uniteWith(ARegion(ARect(left + origin.h, line->fTop + origin.v, right + origin.h,
                                       line->fTop + line->fHeight + origin.v)));
    }
    return region;
}

ARegion ALineLayout::rangeRegion(const ADocPosition& start, const ADocPosition& end, int16_t flag)
{
    ARegion region;
    const int32_t count = fLines.count();
    if (count == 0)
        return region;
    // The end is exclusive: a range that ends exactly where the first line starts covers nothing.
    if (start.fPosition >= fLines.lastEndOffset() || end.fPosition <= fLines.firstStartOffset())
        return region;
    const int32_t width = getLayoutWidth() - fMargin;
    const bool startsBefore = start.fPosition < fLines.firstStartOffset();
    const bool endsAfter = end.fPosition >= fLines.lastEndOffset();
    int32_t first = startsBefore ? 0 : fLines.indexOfOffset(start.fPosition);
    int32_t last = endsAfter ? count - 1 : fLines.indexOfOffset(end.fPosition);
    if (first >= count)
        return region;
    last = std::min(last, count - 1);
    AMeasureDisplayLock lock(fComponent);
    const APoint origin(fFrame.left + fMargin, fFrame.top);
    const ALineRef firstLine = fLines.at(first);
    const ALineRef lastLine = fLines.at(last);
    const bool firstIsObject = !startsBefore && firstLine->fHasEmbedded;
    const bool lastIsObject = !endsAfter && lastLine->fHasEmbedded;
    int32_t startX = startsBefore ? 0 : getPositionX(firstLine, start, width);
    int32_t endX = endsAfter ? width : getPositionX(lastLine, end, width);
    // Bands are built relative to the origin, which is added once at the end.
    auto band = [&](const ALineRef& line, int32_t left, int32_t right) {
        region.uniteWith(ARegion(ARect(left, line->fTop, right, line->fTop + line->fHeight)));
    };
    auto objectBand = [&](const ALineRef& line) {
        // getLineRangeRegion already includes the origin, so it is taken off here to keep the
        // final shift from counting twice.
        ARegion inside = getLineRangeRegion(line, start, end, width, flag);
        inside -= origin;
        region.uniteWith(inside);
    };
    if (first < last) {
        // The first band keeps at least one unit: with a width of 400, a start at 400 gives 399 to
        // 400.
        if (firstIsObject)
            objectBand(firstLine);
        else
            band(firstLine, std::min(startX, width - 1), width);
        // The lines between first and last are covered by a single full-width rectangle, without
        // visiting them.
        const int32_t gapTop = firstLine->fTop + firstLine->fHeight;
        if (lastLine->fTop > gapTop)
            region.uniteWith(ARegion(ARect(0, gapTop, width, lastLine->fTop)));
        if (lastIsObject)
            objectBand(lastLine);
        else
            band(lastLine, 0, std::max(endX, 1));
    } else if (firstIsObject || lastIsObject) {
        objectBand(firstLine);
    } else {
        // An empty range still shows one unit: 40 to 40 becomes 40 to 41.
        if (endX <= startX)
            endX = startX + 1;
        band(firstLine, startX, endX);
    }
    region += origin;
    return region;
}

// ----------------------------------------------------------------------- text selection

ARegion ATextList::selectionRegion()
{
    if (!fModel)
        return ARegion();
    return rangeRegion(fModel->getSelectionStart(), fModel->getSelectionEnd(), 1);
}

// Covers only what differs between two selections, each with start not after end. Growing 10–50 to
// 10–80 leaves 50–80 as the changed stretch. For separate ranges, 10–20 and 40–60, the min and max
// keep the pieces at exactly those two, and the gap from 20 to 40 is left out.
ARegion ATextList::selectionChangeRegion(const ARange& before, const ARange& after)
{
    const int32_t s1 = std::min(before.start, after.start), s2 = std::max(before.start, after.start);
    const int32_t e1 = std::min(before.end, after.end), e2 = std::max(before.end, after.end);
    ARegion changed = rangeRegion(ADocPosition(s1), ADocPosition(std::min(s2, e1)), 1);
    changed.uniteWith(rangeRegion(ADocPosition(std::max(s2, e1)), ADocPosition(e2), 1));
    return changed;
}

void ATextList::changeSelection(const ADocPosition& start, const ADocPosition& end, int16_t redrawNow)
{
    if (!fModel)
        return;
    // Must be read before setSelection replaces it, as the changed area depends on both ranges.
    const ARange before = fModel->getSelectionRange();
    if (start.fPosition == before.start && end.fPosition == before.end)
        return;
    const ARegion changed = selectionChangeRegion(before, ARange{start.fPosition, end.fPosition});
    fModel->setSelection(start, end, reinterpret_cast<intptr_t>(this));
    updateCaret();
    // The model's selection and the caret are already up to date here; only the drawing is
    // skipped.
    if (!fComponent || changed.isEmpty())
        return;
    if (redrawNow)
        fComponent->redrawArea(changed, false);
    else
        fComponent->invalidateArea(changed);
}

// The indexes count within the segment; the positions built from them carry the model offsets that
// changeSelection compares.
void ATextList::selectInSegment(ASegment* segment, const ARange& indexes, int16_t redrawNow)
{
    changeSelection(ADocPosition(segment, indexes.start, true), ADocPosition(segment, indexes.end, true),
                    redrawNow);
}
