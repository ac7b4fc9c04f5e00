// The least of the outline items that the fragment parser asks about: whether the item
// that an expand button controls is open. The expand tree completes it.
#pragma once

#include <cstdint>

struct AExpandItem
{
    int32_t fItemStart = 0;
    int16_t fExpanded = 0;
};
