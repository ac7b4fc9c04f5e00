// The compiled file's image of a filter in memory: its tables as the filter writer takes
// them, so that a filter compiled from source can be written and loaded back.
#pragma once

#include "search/filters/rkfilter.h"
#include "tools/vqindex/filterwriter.h"

#include <cstddef>
#include <cstdint>

namespace vqtest {

inline vqindex::FilterImage filterImageOf(const CharFilter* filter)
{
    vqindex::FilterImage image;
    for (int i = 0; i < 256; ++i)
        image.single[static_cast<size_t>(i)] = filter->singleTable[i];
    for (int b = filter->firstLead; b <= filter->lastLead; ++b)
        if (const int16_t* t = filter->leadTables[b - filter->firstLead])
            for (int i = 0; i < 256; ++i)
                image.leads[b][static_cast<size_t>(i)] = t[i];
    return image;
}

} // namespace vqtest
