// The tile list: a line list whose items are laid out as tiles, several to a row, and
// walked with the four arrow keys.
#pragma once

#include <cstdint>

#include "document/glist.h"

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
    // The key to scroll to for a key: its row's, or the end of the text.
    int32_t scrollPositionOf(int32_t key);
    int32_t rowKey(int32_t key) const { return fColumns > 0 ? key - key % fColumns : key; }

    int32_t fTileCount = 0; // 32 bits: lists may hold more than 32767 items
    int16_t fFixedColumns = 0;
    int32_t fTileWidth = 0;
    int16_t fColumns = 0;

protected:
    // A row: the tiles from the segment on, side by side, each broken to the tile width
    // from the same top; answers the bottom of the tallest.
    int32_t breakLines(ALineArray& out, ASegment* segment, int32_t top) override;
    bool isGuarded(int32_t) override { return false; }
    void selectionChanged(const ARegion& changed) override;
};
