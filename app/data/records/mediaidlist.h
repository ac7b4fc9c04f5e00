// The zoom steps of a media pane, in per cent: a list filled from a comma-separated text of
// the document base's description with the level shown now slipped in among them, a
// current position and the position that was current before the last move.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"

class AMediaIdList : public ALongMap
{
public:
    AMediaIdList();
    AMediaIdList(const AMediaIdList&) = delete;
    AMediaIdList& operator=(const AMediaIdList&) = delete;
    ~AMediaIdList() override;

    void clear() override;
    void append(int32_t number);
    // Fills the list with the numbers of the text, the start level put before the first
    // greater one (last when none is), and makes the level's position current.
    int16_t setFromText(const char* text, int16_t startLevel);
    int32_t current() const;
    int32_t atPrevious() const;
    void setCurrent(int32_t position);
    bool hasNext() const;
    // Position 1 is the lowest that stepping back reaches; 0 only by the reset step.
    bool hasPrevious() const;
    using ALongMap::next;
    void next();
    void previous();
    // 1 steps back, 0 forward, any other value resets to position 0; whether it moved.
    int16_t step(int16_t direction);

    int32_t fCurrent = 0;
    int32_t fPrevious = 0;

private:
    int32_t at(int32_t position) const;
};
