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

// A growable array of 32-bit numbers whose owner may read the storage and the count
// directly. The capacity grows to the next multiple of 100 above the count.
class ALongArray
{
public:
    ALongArray() = default;
    ~ALongArray() { clear(); }
    ALongArray(const ALongArray&) = delete;
    ALongArray& operator=(const ALongArray&) = delete;

    // Raises the memory error, keeping the elements, when the storage cannot grow.
    void append(int32_t value);
    // Asserts 0 <= index < count.
    int32_t at(int32_t index) const;
    // Frees the storage: count 0, capacity -1.
    void clear();

    int32_t* fStorage = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = -1;
};
