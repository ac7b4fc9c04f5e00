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

} // namespace vqtest
