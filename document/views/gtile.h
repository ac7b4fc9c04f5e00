// The tile list: a line list whose items are laid out as tiles, several to a row, and
// walked with the four arrow keys.
#pragma once

#include <cstdint>

#include "document/views/glist.h"

class ATileList : public ALineList
{
public:
    explicit ATileList(ADisplayComponent* component);

    void setTileGeometry(int32_t count, int32_t tileWidth);
    void setFixedColumns(int16_t columns) { fFixedColumns = columns; }
    // Columns and tile width from the frame; answers the width a tile's text breaks to.
    int32_t updateLayoutWidth();
    int32_t layoutWidth() override;
    int32_t lineWidth() override;
    bool isTiled() const override { return true; }
    bool neverReuseLines() const override { return true; }

    ASegment* segmentAt(int32_t key, bool containing) override;
    ASegment* nextSegment(ASegment* segment) override;
    ASegment* rowSegment(ASegment* segment);
    ACommand* handleArrowKey(int16_t key, int16_t modifiers) override;
    // A line is a row of tiles: n lines down brings the n-th row below the top one to the
    // top (or moves into a tall top row); n lines up brings the row n - 1 above it to the top.
    ARange anchorLinesDown(int32_t n) override;
    ARange anchorLinesUp(int32_t n) override;
    int32_t firstVisibleLine() const;
    // Where scrolling to a key brings the view: its row's start, or the end of the text.
    ARange anchorAtOffset(int32_t key) override;
    int32_t rowKey(int32_t key) const { return fColumns > 0 ? key - key % fColumns : key; }
    // The hit in the tile above or below a position, x from the left of its line (-1: the
    // position's own); the empty hit when there is no tile there.
    ALineHit tileAbove(const ADocPosition& position, int32_t x);
    ALineHit tileBelow(const ADocPosition& position, int32_t x);
    // The hit on a laid-out line at an x from its left (none past the lines).
    ALineHit tileHit(int32_t index, int32_t x);
    // Moves the lines from first on so that it starts at top, row by row; with stop set,
    // ends before a new row once top has reached limit. Answers the last moved line's
    // segment; top becomes its bottom and index the line reached.
    ASegment* shiftRemainingLines(ALineArray& lines, int32_t first, int32_t& top, int32_t& index,
                                  int32_t limit, bool stop) override;
    // The first laid-out line of a key's tile from a line on: -1 for a negative key, the
    // line count when the tile is not laid out.
    int32_t firstLineOfKey(int32_t key, int32_t from);

    int32_t fTileCount = 0; // 32 bits: lists may hold more than 32767 items
    int16_t fFixedColumns = 0;
    int32_t fTileWidth = 0;
    int16_t fColumns = 0;

protected:
    // A row: the tiles from the segment on, side by side, each broken to the tile width
    // from the same top; answers the bottom of the tallest.
    int32_t layoutSegment(ALineArray& lines, ASegment* segment, int32_t index, int32_t& bottom) override;
    bool isGuarded(int32_t) override { return false; }
    void selectionChanged(const ARegion& changed) override;
};
