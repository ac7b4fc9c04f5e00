// A line layout's whole text laid out, for tests that look at every line of a text longer
// than its frame: the layout itself only lays out what its frame shows.
#pragma once

#include "document/lines/glines.h"
#include "document/lines/grun.h"

namespace vqtest {

// A run that covers [x, x + width) at the baseline, 10 pixels tall, in a fragment or none.
class BoxRun : public ADataRun
{
public:
    BoxRun(int32_t x, int32_t width, AFragment* fragment = nullptr, const ARange& indexes = ARange{0, 0})
        : ADataRun(indexes), fFragment(fragment)
    {
        fMetrics.x = x;
        fMetrics.width = width;
        fMetrics.height = 10;
        fMetrics.ascent = 10;
    }
    AFragment* fragment() override { return fFragment; }
    void measure(ALineBuilder&) override {}
    void draw(ARunDrawContext&) override {}
    AFragment* fFragment;
};

inline const ALineArray& wholeLines(ALineLayout* layout)
{
    layout->laidOutLines();
    while (layout->extendDownward() > 0) {
    }
    while (layout->extendUpward() > 0) {
    }
    return layout->laidOutLines();
}

// The last run of that class in the lines.
template <class T> T* lastRunIn(const ALineArray& lines)
{
    T* found = nullptr;
    for (const auto& line : lines)
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
            if (auto* r = dynamic_cast<T*>(run))
                found = r;
    return found;
}

} // namespace vqtest
