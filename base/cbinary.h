// Sorted arrays of fixed-size elements under a comparison function (element sought,
// array element) that answers like the C library's bsearch comparisons. The caller owns
// the buffer and its count.
#pragma once

#include <cstddef>
#include <cstdint>

using ABinaryCompare = int (*)(const void* sought, const void* element);

// Inserts a copy of the element at its sorted place, unless an equal element is there.
// The array must have room for count + 1 elements; the caller's count is not changed.
void binsert(const void* element, void* base, uint32_t count, size_t size, ABinaryCompare compare);
// Removes the element equal to the key, when there is one; the caller lowers its count.
void bremove(const void* key, void* base, uint32_t count, size_t size, ABinaryCompare compare);
