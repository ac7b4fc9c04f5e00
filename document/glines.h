// The least of the line layout that the document model and the renderer rest on: the
// data runs that fragments cut themselves into, and laid-out lines of runs. The text
// layout completes them (breaking, justification, tables, notes).
#pragma once

#include <cstdint>
#include <vector>

class AFragment;
class ASegment;
class ALineHit;
struct ALocatedPoint;

class ADataRun
{
public:
    enum Kind : int16_t { kTab, kSpace, kDoubleByte, kText, kObject, kZone };

    ADataRun(Kind kind, AFragment* fragment, int32_t start, int32_t end, uint8_t lead = 0)
        : fKind(kind), fFragment(fragment), fStart(start), fEnd(end), fLead(lead)
    {
    }
    virtual ~ADataRun() = default;

    AFragment* fragment() const { return fFragment; }
    int32_t end() const { return fEnd; }
    virtual bool mouseDown(ALineHit&, ALocatedPoint&) { return false; }
    virtual bool click(ALineHit&, int32_t, int32_t, int16_t) { return false; }
    virtual bool mouseMove(ALineHit&, ALocatedPoint&) { return false; }
    virtual int16_t code(int32_t) const { return 0; }

    Kind fKind;
    AFragment* fFragment;
    int32_t fStart;
    int32_t fEnd;
    uint8_t fLead;
    // Placement on its line, set by the layout.
    int32_t fLeft = 0;
    int32_t fWidth = 0;
};
