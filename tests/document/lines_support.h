// A line layout's whole text laid out, for tests that look at every line of a text longer
// than its frame: the layout itself only lays out what its frame shows.
#pragma once

#include "document/lines/glines.h"

namespace vqtest {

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
