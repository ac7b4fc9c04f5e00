#include "document/views/gtile.h"

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdisplay.h"

#include <algorithm>

ATileList::ATileList(ADisplayComponent* component) : ALineList(component) {}

void ATileList::setTileGeometry(int32_t count, int32_t tileWidth)
{
    fTileCount = count < 0 ? 0 : count;
    fTileWidth = tileWidth;
    fFixedColumns = 0;
}

int32_t ATileList::updateLayoutWidth()
{
    int32_t width = fLayoutWidth;
    if (!(fSettings & 0x0100))
        width = (fFrame.right - fFrame.left) - 2 * layoutMargin();
    if (width <= 0)
        width = 300;
    if (fFixedColumns > 0) {
        fColumns = fFixedColumns;
        fTileWidth = width / fColumns;
    } else {
        // A tile of no width makes no columns rather than dividing by zero.
        fColumns = fTileWidth > 0 ? static_cast<int16_t>(std::min<int32_t>(width / fTileWidth, 0x7FFF)) : 0;
    }
    // Each tile's text breaks to the tile width.
    fLayoutWidth = fTileWidth;
    return fTileWidth;
}

int32_t ATileList::layoutWidth()
{
    return updateLayoutWidth();
}

int32_t ATileList::lineWidth()
{
    updateLayoutWidth();
    return fTileWidth > 0 ? fTileWidth : ALineList::lineWidth();
}

int32_t ATileList::layoutSegment(ALineArray& lines, ASegment* segment, int32_t index, int32_t& bottom)
{
    updateLayoutWidth();
    if (fColumns <= 0 || !segment || !fModel)
        return 0;
    const int32_t top = bottom;
    int32_t count = 0;
    const int32_t left = fLineLeft;
    ASegmentRef tile(segment);
    for (int32_t column = 0; column < fColumns && tile.get(); ++column) {
        fLineLeft = column * fTileWidth;
        // The tiles of a row stand side by side from the same top.
        int32_t tileBottom = top;
        count += ALineList::layoutSegment(lines, tile.get(), index + count, tileBottom);
        bottom = std::max(bottom, tileBottom);
        if (tile.get()->end() >= fTileCount)
            break;
        tile.reset(fModel->nextSegment(tile.get()));
    }
    fLineLeft = left;
    return count;
}

ASegment* ATileList::segmentAt(int32_t key, bool containing)
{
    if (key < 0 || key >= fTileCount)
        return nullptr;
    if (!fModel)
        assertFailed("gtile", 120);
    updateLayoutWidth();
    if (fColumns <= 0)
        return nullptr;
    return fModel->segmentAt(rowKey(key), containing);
}

ASegment* ATileList::nextSegment(ASegment* segment)
{
    if (!fModel)
        assertFailed("gtile", 140);
    updateLayoutWidth();
    if (fColumns <= 0 || !segment)
        return nullptr;
    const int32_t next = rowKey(segment->start()) + fColumns;
    return next < fTileCount ? segmentAt(next, false) : nullptr;
}

ASegment* ATileList::rowSegment(ASegment* segment)
{
    if (!segment)
        assertFailed("gtile", 160);
    return segmentAt(segment->start(), true);
}

// The first line whose bottom passes the frame top.
int32_t ATileList::firstVisibleLine() const
{
    return fLines.lowerBound(0, fLines.count(), 0,
                             [](const ALine& line, int32_t y) { return line.bottom() <= y; });
}

ARange ATileList::anchorLinesDown(int32_t n)
{
    const int32_t k = firstVisibleLine();
    if (k >= fLines.count())
        return ARange{INT32_MAX, INT32_MAX};
    int32_t target = k;
    ASegmentRef row(fLines[static_cast<size_t>(k)]->segment());
    for (int32_t i = 0; i < n && row.get(); ++i) {
        ASegmentRef next(nextSegment(row.get()));
        if (!next.get())
            break;
        target = std::min(firstLineOfKey(next->start(), target), fLines.count() - 1);
        row.reset(next.get());
    }
    const ALine& first = *fLines[static_cast<size_t>(k)];
    const ALine& to = *fLines[static_cast<size_t>(target)];
    const int32_t half = frameHeight() / 2;
    const int32_t cap = std::min(half, 16);
    if (to.bottom() - first.fTop < half || to.bottom() <= cap)
        return ARange{to.startOffset(), 0};
    return ARange{first.startOffset(), cap - first.fTop};
}

ARange ATileList::anchorLinesUp(int32_t n)
{
    // The line layout finds the target line; a tile row is never entered part way: the
    // row holding the position before the target comes to the top.
    const ARange anchor = ALineLayout::anchorLinesUp(n);
    return anchor.end == 0 ? anchor : ARange{anchor.start - 1, 0};
}

ARange ATileList::anchorAtOffset(int32_t key)
{
    if (fTileCount > 0 && key >= 0 && key < fTileCount) {
        ASegmentRef row(segmentAt(key, true));
        if (row.get())
            return ARange{row.get()->start(), 0};
    }
    return ARange{fModel ? fModel->sourceLength() - 1 : 0, 0};
}

ACommand* ATileList::handleArrowKey(int16_t key, int16_t)
{
    int32_t current = -1;
    if (ACommand* answer = arrowKeyStart(current))
        return answer;
    const int32_t position = fModel->keyToPosition(current);
    // The tile's own rectangle, not widened: the region of its first character shows only
    // its first line, and none when the tile starts with a picture.
    revealRow(current);
    if (key < 0x25 || key > 0x28)
        return gNoChangeCommand;
    // Up and Down go to the tile in the same column; Left and Right step through the lines,
    // which hold the tiles in reading order.
    ALineHit hit;
    hitAtOffset(hit, position, -1);
    for (int32_t steps = 0; steps < 0x10000; ++steps) {
        ADocPosition from = hit.docPosition();
        from.resolveIn(fModel);
        ALineHit next;
        if (key == 0x26)
            next = tileAbove(from, 0);
        else if (key == 0x28)
            next = tileBelow(from, 0);
        else if (key == 0x25)
            hitOnLineAbove(next, from, 0);
        else
            hitOnLineBelow(next, from, 0);
        if (!next.fFragment || !next.fFragment->fSegment)
            return gNoChangeCommand;
        const int32_t found = next.fFragment->fSegment->start();
        // Another line of the same tile: go on past it.
        if (found == current && next.docPosition().fPosition != from.fPosition) {
            hit = next;
            continue;
        }
        revealRow(found);
        selectOnly(found);
        return gNoChangeCommand;
    }
    return gNoChangeCommand;
}

int32_t ATileList::firstLineOfKey(int32_t key, int32_t from)
{
    if (key < 0)
        return -1;
    const ALineArray& laid = laidOutLines();
    for (int32_t i = std::max(from, 0); i < laid.count(); ++i)
        if (laid[static_cast<size_t>(i)]->segment()->start() == key)
            return i;
    return laid.count();
}

ALineHit ATileList::tileAbove(const ADocPosition& position, int32_t x)
{
    updateLayoutWidth();
    int32_t index = lineOfPosition(position, x == -1 ? &x : nullptr, nullptr);
    if (index >= laidOutLines().count() || fColumns <= 0)
        return ALineHit();
    if (index == 0 && laidOutLines().firstStartPosition() > 0)
        index += extendUpward();
    if (index > 0) {
        const int32_t above = laidOutLines()[static_cast<size_t>(index)]->segment()->start() - fColumns;
        index = firstLineOfKey(above, 0);
        if (index < 0)
            return ALineHit();
    } else {
        x = 0;
    }
    return tileHit(index, x);
}

ALineHit ATileList::tileBelow(const ADocPosition& position, int32_t x)
{
    updateLayoutWidth();
    const int32_t index = fModel ? lineOfPosition(position, x == -1 ? &x : nullptr, nullptr) : -1;
    if (index < 0 || index >= laidOutLines().count() || fColumns <= 0)
        return ALineHit();
    const int32_t below = laidOutLines()[static_cast<size_t>(index)]->segment()->start() + fColumns;
    int32_t j = firstLineOfKey(below, 0);
    if (j == laidOutLines().count()) {
        if (laidOutLines().lastEndPosition() < fModel->modelLength()) {
            // j now names the first line added, if any.
            extendDownward();
        } else if (j > 0) {
            // Down from a row with nothing below reaches the last tile: beyond its text.
            j = laidOutLines().count() - 1;
            const ALine& last = *laidOutLines()[static_cast<size_t>(j)];
            x = last.fRight;
        }
    }
    return tileHit(j, x);
}

ALineHit ATileList::tileHit(int32_t index, int32_t x)
{
    ALineHit hit;
    hitOnLineAt(hit, index, x);
    return hit;
}

ASegment* ATileList::shiftRemainingLines(ALineArray& lines, int32_t first, int32_t& top, int32_t& index,
                                         int32_t limit, bool stop)
{
    index = first;
    if (first < 0 || first >= lines.count())
        return nullptr;
    const int32_t shift = top - lines[static_cast<size_t>(first)]->fTop;
    ASegment* last = nullptr;
    int32_t previousRow = -1;
    for (; index < lines.count(); ++index) {
        ALine& line = *lines[static_cast<size_t>(index)];
        // Rows are told apart only where the walk may stop before one.
        int32_t row = previousRow;
        if (stop) {
            ASegmentRef rowStart(rowSegment(line.segment()));
            row = rowStart.get() ? rowStart.get()->start() : -1;
        }
        if (stop && index > first && row != previousRow && top >= limit)
            break;
        line.fTop += shift;
        top = line.bottom();
        last = line.segment();
        previousRow = row;
    }
    return last;
}

void ATileList::selectionChanged(const ARegion&)
{
    if (fComponent)
        fComponent->redraw(false);
}
