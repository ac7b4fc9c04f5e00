/*
 * Lays out a line list's items as tiles, several to a row. updateLayoutWidth turns the frame into
 * fColumns and fTileWidth, and the segment lookups, line breaking and arrow keys call it before
 * they rely on either. A row is known by the key of its first tile: lookups round a key down to
 * it, and breakLines then walks the model from there, tile by tile.
 */
#include "document/gtile.h"

#include "base/berror.h"
#include "document/gmodel.h"
#include "document/gsegment.h"
#include "framework/fcommand.h"
#include "framework/fdisplay.h"

ATileList::ATileList(ADisplayComponent* component) : ALineList(component) {}

// Drops a fixed column count set earlier, so setFixedColumns has to follow this call to take
// effect.
void ATileList::setTileGeometry(int32_t count, int32_t tileWidth)
{
    fTileCount = count < 0 ? 0 : count;
    fTileWidth = tileWidth;
    fFixedColumns = 0;
}

int32_t ATileList::updateLayoutWidth()
{
    int32_t width = (fFrame.right - fFrame.left) - 2 * layoutMargin();
    if (width <= 0)
        width = 300;
    // Fixed columns overwrite fTileWidth: a width of 620 in 4 columns gives tiles of 155.
    // Otherwise the tile width decides: tiles of 200 give 3 columns, and a frame narrower than one
    // tile gives none.
    if (fFixedColumns > 0) {
        fColumns = fFixedColumns;
        fTileWidth = width / fColumns;
    } else {
        // A tile of no width makes no columns rather than dividing by zero.
        fColumns = fTileWidth > 0 ? static_cast<int16_t>(std::min<int32_t>(width / fTileWidth, 0x7FFF)) : 0;
    }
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

int32_t ATileList::breakLines(ALineArray& out, ASegment* segment, int32_t top)
{
    updateLayoutWidth();
    if (fColumns <= 0 || !segment || !fModel)
        return top;
    int32_t bottom = top;
    const int32_t left = fLineLeft;
    ASegmentRef tile(segment);
    for (int32_t column = 0; column < fColumns && tile.get(); ++column) {
        // fLineLeft moves one tile width per column while top stays the same, and is put back
        // after the row.
        fLineLeft = column * fTileWidth;
        bottom = std::max(bottom, ALineList::breakLines(out, tile.get(), top));
        if (tile.get()->end() >= fTileCount)
            break;
        tile.reset(fModel->nextSegment(tile.get()));
    }
    fLineLeft = left;
    return bottom;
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
    // With 3 columns, key 7 asks for the segment at 6.
    return fModel->segmentAt(rowKey(key), containing);
}

ASegment* ATileList::nextSegment(ASegment* segment)
{
    if (!fModel)
        assertFailed("gtile", 140);
    updateLayoutWidth();
    if (fColumns <= 0 || !segment)
        return nullptr;
    // Works from any tile of a row: key 7 in 3 columns gives 6 + 3 = 9, or null when the list has
    // no tile 9.
    const int32_t next = rowKey(segment->start()) + fColumns;
    return next < fTileCount ? segmentAt(next, false) : nullptr;
}

ASegment* ATileList::rowSegment(ASegment* segment)
{
    if (!segment)
        assertFailed("gtile", 160);
    return segmentAt(segment->start(), true);
}

int32_t ATileList::scrollPositionOf(int32_t key)
{
    if (fTileCount > 0 && key >= 0 && key < fTileCount) {
        ASegmentRef row(segmentAt(key, true));
        if (row.get())
            return row.get()->start();
    }
    return fModel ? fModel->sourceLength() - 1 : 0;
}

ACommand* ATileList::handleArrowKey(int16_t key, int16_t)
{
    int32_t current = -1;
    if (ACommand* answer = arrowKeyStart(current))
        return answer;
    const int32_t position = fModel->keyToPosition(current);
    revealRange(ARange{position, position + 1}, 0x80);
    updateLayoutWidth();
    const int32_t columns = fColumns > 0 ? fColumns : 1;
    const int32_t last = fTileCount - 1;
    int32_t next = current;
    switch (key) {
    case 0x25: // Left: the previous tile in reading order
        next = current > 0 ? current - 1 : current;
        break;
    case 0x27: // Right
        next = current < last ? current + 1 : current;
        break;
    case 0x26: // Up: the tile above; the first row stays
        next = current - columns >= 0 ? current - columns : current;
        break;
    case 0x28: // Down: the tile below, or the last tile from a row that has none below
        // With 3 columns and 8 tiles, Down from 5 tries 8, which is past the last tile, and goes
        // to 7.
        next = current + columns <= last ? current + columns : last;
        break;
    default:
        return gNoChangeCommand;
    }
    // In an empty list last is -1, so Down can arrive here with no tile to select.
    if (next < 0)
        return gNoChangeCommand;
    const int32_t to = fModel->keyToPosition(next);
    revealRange(ARange{to, to + 1}, 0x80);
    selectOnly(next);
    return gNoChangeCommand;
}

void ATileList::selectionChanged(const ARegion&)
{
    if (fComponent)
        fComponent->redraw(false);
}
