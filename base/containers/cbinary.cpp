/*
 * Bisects arrays of raw bytes to insert or remove one element, and grows an array of numbers in
 * blocks. The two array functions close or open a gap with memmove and never touch a count, so a
 * caller must know from elsewhere whether anything changed.
 */
#include "base/containers/cbinary.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"

#include <cstdlib>
#include <cstring>

void binsert(const void* element, void* base, uint32_t count, size_t size, ABinaryCompare compare)
{
    auto* bytes = static_cast<char*>(base);
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(count) - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        int c = compare(element, bytes + static_cast<size_t>(mid) * size);
        if (c == 0)
            return;
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (hi != lo - 1) {
        tracePrintf(0, "binsert : unexpected value\n");
        return;
    }
    // Here lo is the index of the first greater element. Inserting 5 into {2, 4, 7} probes 4, then
    // 7, and ends with lo = 2, so one element moves up.
    char* at = bytes + static_cast<size_t>(lo) * size;
    std::memmove(at + size, at, (count - static_cast<uint32_t>(lo)) * size);
    std::memcpy(at, element, size);
}

void bremove(const void* key, void* base, uint32_t count, size_t size, ABinaryCompare compare)
{
    if (count == 0)
        return;
    auto* found = static_cast<char*>(std::bsearch(key, base, count, size, compare));
    if (!found)
        return;
    char* end = static_cast<char*>(base) + count * size;
    std::memmove(found, found + size, static_cast<size_t>(end - found) - size);
}

void ALongArray::append(int32_t value)
{
    const int32_t count = fCount + 1;
    // Counts 1 to 99 want 100 slots and count 100 wants 200, so storage is reallocated on the 1st,
    // 100th and 200th append.
    const int32_t wanted = count + 100 - count % 100;
    if (wanted != fCapacity) {
        void* grown = memRealloc(fStorage, static_cast<size_t>(wanted) * sizeof(int32_t));
        if (!grown)
            throwMemError(AMemError("cbinary", 190));
        fStorage = static_cast<int32_t*>(grown);
        fCapacity = wanted;
    }
    fStorage[fCount] = value;
    fCount = count;
}

int32_t ALongArray::at(int32_t index) const
{
    if (index < 0 || index >= fCount)
        assertFailed("cbinary", 202);
    return fStorage[index];
}

void ALongArray::clear()
{
    memFree(fStorage);
    fStorage = nullptr;
    fCount = 0;
    fCapacity = -1;
}
