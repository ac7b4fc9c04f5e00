// Filter handles: shared compiled character filters, counted references, and the small
// operations other layers call on a filter.
#pragma once

#include "search/xkfilter.h"

// A filter of version 1 whose single-byte table maps each byte to the byte at its index
// of the 256 given, with no lead bytes; null for null or no memory. One reference.
CharFilter* buildFilterFromBytes(const unsigned char* bytes);
// 0, or 110 for a null filter.
int32_t retainFilter(CharFilter* filter);
// 0, or 110 for a null filter; the last release runs the filter's cleanup and frees it.
int32_t releaseFilter(CharFilter* filter);
// The single-byte table (256 entries), or null for a null filter.
int16_t* filterSingleTable(CharFilter* filter);
