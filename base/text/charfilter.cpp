/*
 * Builds a filter from a byte table and shares it by a reference count kept in the filter itself.
 * Since everything lies in one block, the last release needs a single memFree.
 */
#include "base/text/charfilter.h"

#include "base/errors/berror.h"

#include <cstring>

CharFilter* buildFilterFromBytes(const unsigned char* bytes)
{
    if (!bytes)
        return nullptr;
    // Header, single-byte table and the one (null) lead pointer in one block.
    size_t size = sizeof(CharFilter) + sizeof(int16_t*);
    auto* filter = static_cast<CharFilter*>(memAlloc(static_cast<int32_t>(size)));
    if (!filter)
        return nullptr;
    // Zeroing also leaves cleanup null, which releaseFilter tests, and both lead bounds 0, which
    // stands for one pointer (0 - 0 + 1).
    std::memset(filter, 0, size);
    filter->version = 1;
    filter->refCount = 1;
    filter->leadTables = reinterpret_cast<int16_t**>(filter + 1);
    for (int i = 0; i < 256; ++i)
        filter->singleTable[i] = bytes[i];
    return filter;
}

int32_t retainFilter(CharFilter* filter)
{
    if (!filter)
        return 110;
    ++filter->refCount;
    return 0;
}

int32_t releaseFilter(CharFilter* filter)
{
    if (!filter)
        return 110;
    if (--filter->refCount <= 0) {
        // The cleanup runs while the block can still be read.
        if (filter->cleanup)
            filter->cleanup(filter);
        memFree(filter);
    }
    return 0;
}

int16_t* filterSingleTable(CharFilter* filter)
{
    return filter ? filter->singleTable : nullptr;
}
