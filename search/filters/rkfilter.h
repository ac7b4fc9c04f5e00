// Compiled filter files: loading, looking codes up and filtering in place.
#pragma once

#include "search/filters/xkfilter.h"

struct JQF_FileSpec;

// Reads a compiled filter file whole; one reference, or null when the file cannot be
// opened or read, is empty, too large, or damaged.
CharFilter* loadCompiledFilter(const JQF_FileSpec* spec);
// The filter of a compiled image of `size` bytes; null for a null or damaged image (a
// version above 1, a size short of what the header announces, more lead bytes flagged
// than tables) or no memory.
CharFilter* buildFilterFromImage(const void* image, int32_t size);
// The entry of the code (its low byte) in the single-byte table, or in the table of the
// lead byte when it lies in the lead range (-1 when that byte has none); the code itself
// without a filter.
int16_t filterLookupCode(uint16_t code, uint16_t lead, CharFilter* filter);
// Filters the NUL-terminated text in its own buffer; the new length. Single-byte entries
// of two bytes drop their byte (it cannot grow in place); nothing is reported.
int32_t filterBufferInPlace(char* text, CharFilter* filter);
// The document base's name for the in-place filter.
inline int32_t JQ_FilterTextInPlace(char* text, CharFilter* filter)
{
    return filterBufferInPlace(text, filter);
}
// Both answer 0: a filter's single-byte table may be attached to an open file.
int32_t filterTestOne(CharFilter* filter);
int32_t filterTestTwo(CharFilter* filter);
