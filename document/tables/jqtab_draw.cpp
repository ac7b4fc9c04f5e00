// Drawing a measured table run, placing it on its line, and the hits, caret rectangles
// and selection regions of the cell texts inside it.
#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gsegment.h"
#include "document/tables/jqtab_run.h"
#include "framework/drawing/fgrdisp.h"

// Paints a run that has been measured, moves it to its place on a line, and answers caret, hit and
// selection questions by handing them to the text of the cell concerned. A document position goes
// through the table's segment to an index, then to the cell holding that index, then to an offset
// counted from the cell's start. A point goes the other way, through the column and row edges to a
// slot. placeAt shifts the bounds and the slots together, while the edges stay relative to the
// table's corner, so a lookup subtracts fBounds first.
bool pointLessBoth(const APoint& a, const APoint& b)
{
    return a.h < b.h && a.v < b.v;
}

void pointMin(APoint& out, const APoint& a, const APoint& b)
{
    out = APoint(std::min(a.h, b.h), std::min(a.v, b.v));
}

void pointMax(APoint& out, const APoint& a, const APoint& b)
{
    out = APoint(std::max(a.h, b.h), std::max(a.v, b.v));
}

void ATableRun::drawBackground(ARunDrawContext& context)
{
    // Kinds below 0 other than -2 pass this test as well, but drawFrame returns at once for them.
    if (fTable->fFrameKind != -2)
        drawFrame(context);
    forEachCell([&](ATableSlot* slot, int16_t, int16_t) { slot->drawBackground(context); });
    // The S frame lies over the cell rules.
    if (fTable->fFrameKind == -2)
        drawFrame(context);
}

void ATableRun::draw(ARunDrawContext& context)
{
    forEachCell([&](ATableSlot* slot, int16_t, int16_t) {
        // A slot without a text is passed over here because its drawText asserts on one.
        if (slot->fText)
            slot->drawText(context);
    });
}

void ATableRun::drawFrame(ARunContext& context)
{
    AGraphicContext* gc = context.fContext;
    const int16_t kind = fTable->fFrameKind;
    if (!gc || (kind < 0 && kind != -2))
        return;
    gc->setForeColor(0);
    if (kind == -2) {
        const int32_t l = fBounds.left;
        const int32_t t = fBounds.top;
        // The lines run on the last unit inside the bounds: with right at 187 the right-hand line
        // is drawn at 186, the unit computeSize adds for it.
        const int32_t r = fBounds.right - 1;
        const int32_t b = fBounds.bottom - 1;
        const int16_t edges = fTable->fFrameSides;
        // Every edge is drawn: the ones left out in white, over the cells' rules.
        const struct
        {
            // Bits are 1 top, 2 left, 4 bottom, 8 right, as in a cell's borders. With fFrameSides
            // 5 the top and bottom come out black, the left and right white.
            int16_t bit;
            APoint from, to;
        } lines[] = {{1, {l, t}, {r, t}}, {2, {l, t}, {l, b}}, {4, {l, b}, {r, b}}, {8, {r, t}, {r, b}}};
        for (const auto& line : lines) {
            gc->setForeColor(edges & line.bit ? 0 : 0xFFFFFF);
            gc->drawLine(line.from, line.to);
        }
        return;
    }
    // One unit thick whatever the kind; a kind above 0 shows its size only in the gaps between the
    // cells.
    gc->frameRect(fBounds, 1);
}

// To its line the table counts as one object. With indices 10 to 30 and a width of 200, x = 150
// gives 10 with flag 1, and x = 200 gives 30 with flag 0.
int32_t ATableRun::hitOffset(int32_t x, int16_t* flag)
{
    if (x < fMetrics.width) {
        if (flag)
            *flag = 1;
        return fFirstIndex;
    }
    // Without a flag the caller could not tell the two sides apart, so it gets the first index for
    // any x.
    if (!flag)
        return fFirstIndex;
    *flag = 0;
    return fEndIndex;
}

int32_t ATableRun::offsetX(int32_t offset)
{
    // Only fEndIndex and beyond lie at the right edge; an index inside the table maps to its left
    // edge, not to a cell.
    return offset <= fEndIndex - 1 ? 0 : fMetrics.width;
}

ATableSlot* ATableRun::slotAtIndex(int32_t index)
{
    ATableSlot* found = nullptr;
    forEachCell([&](ATableSlot* slot, int16_t, int16_t) {
        // The end is included so that the caret can stand behind the last character. If an index
        // is both the end of one cell and the start of another, the first one visited wins.
        const ATableCellSpec* cell = slot->fCell;
        // An empty cell still holds the caret at its start.
        if (!found && cell->fModel && cell->fEnd > 0 && cell->fStart <= index && index <= cell->fEnd)
            found = slot;
    });
    return found;
}

ARect ATableRun::positionRect(const ADocPosition& position)
{
    ASegment* segment = fTable->fSegment;
    if (!segment || !segment->fModel)
        assertFailed("jqtab", 2526);
    const int32_t index = segment->indexOfModelOffset(position.fPosition);
    ATableSlot* slot = slotAtIndex(index);
    if (!slot)
        return ARect();
    if (!slot->fText)
        assertFailed("jqtab", 2533);
    // From here on positions count from the cell's start: index 57 in a cell starting at 50 is
    // offset 7. An offset equal to the model length is still valid.
    const int32_t offset = index - slot->fCell->fStart;
    if (offset < 0 || offset > slot->fCell->fModel->modelLength())
        return ARect();
    // The cell's text places its caret as any text does, in its own lines.
    return slot->fText->caretRectAt(ADocPosition(offset));
}

ATableSlot* ATableRun::slotAtPoint(const APoint& point)
{
    // An empty table has no edges, and the clamps below need an upper limit of at least 0.
    if (fRowCount <= 0 || fColCount <= 0)
        return nullptr;
    const int32_t x = point.h - fBounds.left;
    const int32_t y = point.v - fBounds.top;
    // An edge is where the next column begins. With edges 100 and 150, x = 99 gives column 0, x =
    // 100 gives column 1, and x = 400 is clamped back to 1, so a point outside the table still
    // finds a cell.
    const auto column = static_cast<int16_t>(std::clamp<int64_t>(
        std::upper_bound(fColEdges.begin(), fColEdges.end(), x) - fColEdges.begin(), 0, fColCount - 1));
    const auto row = static_cast<int16_t>(std::clamp<int64_t>(
        std::upper_bound(fRowEdges.begin(), fRowEdges.end(), y) - fRowEdges.begin(), 0, fRowCount - 1));
    // A slot covered by a span leads to the cell that covers it, set by extendSpan.
    ATableSlot* origin = fSlots.existing(row, column)->fSpanOrigin;
    if (!origin)
        assertFailed("jqtab", 2552);
    return origin;
}

int32_t ATableRun::indexAt(const APoint& point)
{
    ATableSlot* origin = slotAtPoint(point);
    if (!origin || !origin->fText || !origin->fCell->fModel || origin->fCell->fEnd <= 0)
        return -1;
    const int32_t length = origin->fCell->fEnd - origin->fCell->fStart;
    // The clamp keeps the answer in this cell: for a range of 50 to 57 an offset of 12 gives 57,
    // not an index of the next cell.
    return origin->fCell->fStart + std::clamp(origin->fText->offsetAtPoint(point), 0, length);
}

ALineHit ATableRun::hitTest(const APoint& point)
{
    ATableSlot* origin = slotAtPoint(point);
    if (!origin)
        return ALineHit();
    ATableCell* text = origin->fText;
    if (!text)
        assertFailed("jqtab", 2554);
    ALineHit hit = text->hitTest(point);
    if (hit.fFragment)
        return hit;
    // Nothing under the point: the cell's last character.
    const int32_t length = origin->fCell->fModel ? origin->fCell->fModel->modelLength() : 0;
    // An empty text has no last character; offset 0 is used then.
    const int32_t last = std::max(length - 1, 0);
    const APoint at = text->pointOfOffset(last);
    ALineHit fallback = text->hitTest(APoint(at.h, at.v));
    return fallback.fFragment ? fallback : hit;
}

ARegion ATableRun::rangeRegion(const ARect& clip, const ADocPosition& start, const ADocPosition& end,
                               int16_t flag)
{
    ARegion out;
    ASegment* segment = fTable->fSegment;
    if (!segment)
        return out;
    const int32_t from = segment->indexOfModelOffset(start.fPosition);
    const int32_t to = segment->indexOfModelOffset(end.fPosition);
    forEachCell([&](ATableSlot* slot, int16_t, int16_t) {
        const ARect box = slot->bounds();
        // Only a nonzero flag makes the clip count, and then only to skip cells outside it: the
        // region returned is not cut to the clip.
        if (flag) {
            APoint tl;
            APoint br;
            pointMax(tl, box.topLeft(), clip.topLeft());
            pointMin(br, box.botRight(), clip.botRight());
            // The comparison is strict, so a cell that merely touches the clip's edge is skipped.
            if (!pointLessBoth(tl, br))
                return;
        }
        // The part of the cell's own text that the range reaches.
        const ATableCellSpec* cell = slot->fCell;
        if (!slot->fText || !cell->fModel || cell->fEnd <= 0)
            return;
        // A range of 40 to 60 over a cell that starts at 50 with 7 characters becomes 0 to 7. If
        // the range ends before the cell, e is not above s and nothing is added.
        const int32_t s = std::max(from - cell->fStart, 0);
        const int32_t e = std::min(to - cell->fStart, cell->fModel->modelLength());
        if (s < e)
            out.uniteWith(slot->fText->rangeRegion(ADocPosition(s), ADocPosition(e), flag));
    });
    return out;
}

void ATableRun::placeAt(const APoint& origin, ARunContext& context)
{
    // The table's left edge is its place on the line from the line's origin.
    const int32_t dx = origin.h + fMetrics.x - fBounds.left;
    // The origin lies on the baseline: at 300 with an ascent of 75 the table's top goes to 225.
    // Both shifts are taken from the present bounds, so a second call with the same origin moves
    // nothing.
    const int32_t dy = origin.v - fBounds.top - fMetrics.ascent;
    if (dx == 0 && dy == 0)
        return;
    fBounds.offsetBy(APoint(dx, dy));
    // Slots under a span move too, so that the grid keeps one common origin.
    for (int16_t r = 0; r < fRowCount; ++r)
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableSlot* slot = fSlots.existing(r, c);
            slot->fX += dx;
            slot->fY += dy;
        }
    // Only now, since the text frames are worked out from the moved fX and fY.
    forEachCell([&](ATableSlot* slot, int16_t, int16_t) { slot->repositionText(context); });
}

void ATableRun::caretRectAt(ARect& out, const ARect&, const ADocPosition& position)
{
    out = positionRect(position);
}

void ATableRun::hitAt(ALineHit& out, const APoint& point)
{
    out = hitTest(point);
}

void ATableRun::getRangeRegion(ARegion& out, const ARect& frame, const ADocPosition& start,
                               const ADocPosition& end, int16_t flag)
{
    out = rangeRegion(frame, start, end, flag);
}
