// Growable sorted arrays, and sets of disjoint ranges on them. Insertion into and removal
// from sorted arrays of fixed-size elements (binsert, bremove) are in base/containers/cbinary.h.
#pragma once

#include "base/core/bref.h"
#include "base/errors/berror.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A growable array of plain values whose storage is kept at the smallest multiple of 100
// elements above the count. ASortedArray<> (of ARange) is also a set of disjoint ranges:
// add merges, remove splits.
template <typename T = ARange> class ASortedArray
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    ASortedArray() = default;
    ASortedArray(const ASortedArray& other) { *this = other; }
    ASortedArray& operator=(const ASortedArray& other)
    {
        if (this != &other) {
            clear();
            if (other.fCount > 0) {
                resize(other.fCount);
                std::memcpy(fItems, other.fItems, sizeof(T) * static_cast<size_t>(other.fCount));
            }
        }
        return *this;
    }
    virtual ~ASortedArray() { clear(); }

    int32_t count() const { return fCount; }
    int32_t capacity() const { return fCapacity; }

    T& operator[](int32_t index)
    {
        if (index < 0 || index >= fCount)
            assertFailed("cbinary", 202);
        return fItems[index];
    }
    const T& operator[](int32_t index) const { return const_cast<ASortedArray&>(*this)[index]; }
    T* begin() { return fItems; }
    T* end() { return fItems + fCount; }
    const T* begin() const { return fItems; }
    const T* end() const { return fItems + fCount; }

    // Stores value at index, moving the later elements up; index == count appends.
    // value may be one of this array's own elements, which the resize can move: it is
    // copied first.
    void insertAt(int32_t index, const T& value)
    {
        if (index < 0 || index > fCount)
            assertFailed("cbinary", 202);
        const T kept = value;
        resize(fCount + 1);
        std::memmove(fItems + index + 1, fItems + index, sizeof(T) * static_cast<size_t>(fCount - 1 - index));
        std::memset(static_cast<void*>(fItems + index), 0, sizeof(T));
        fItems[index] = kept;
    }
    void append(const T& value) { insertAt(fCount, value); }

    // Takes out the elements [start, end).
    void removeRange(int32_t start, int32_t end)
    {
        if (start < 0 || start > end || end > fCount)
            assertFailed("cbinary", 315);
        if (start == end)
            return;
        std::memmove(fItems + start, fItems + end, sizeof(T) * static_cast<size_t>(fCount - end));
        std::memset(static_cast<void*>(fItems + fCount - (end - start)), 0,
                    sizeof(T) * static_cast<size_t>(end - start));
        resize(fCount - (end - start));
    }

    // Frees the storage.
    void clear()
    {
        memFree(fItems);
        fItems = nullptr;
        fCount = 0;
        fCapacity = -1;
    }

    // Index of the first value not below value, compared signed; the count when there is none.
    int32_t lowerBoundInt(int32_t value) const requires std::same_as<T, int32_t>
    {
        int32_t lo = 0;
        int32_t hi = fCount;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (fItems[mid] < value)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // Index of the first range whose end is above key; the count when there is none.
    int32_t findRangeAt(int32_t key) const requires std::same_as<T, ARange>
    {
        int32_t lo = 0;
        int32_t hi = fCount;
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (fItems[mid].end > key)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // Adds the values [range.start, range.end), merging with ranges it overlaps or touches.
    void add(const ARange& range) requires std::same_as<T, ARange>
    {
        if (range.end <= range.start)
            return; // covers nothing
        const int32_t i = findRangeAt(range.start);
        ARange merged = range;
        int32_t firstMerged = i;
        if (i > 0 && fItems[i - 1].end == range.start) {
            merged.start = fItems[i - 1].start;
            firstMerged = i - 1;
        }
        int32_t j = i;
        for (; j < fCount && !(merged.end < fItems[j].start); ++j) {
            if (fItems[j].start < merged.start)
                merged.start = fItems[j].start;
            if (fItems[j].end > merged.end)
                merged.end = fItems[j].end;
        }
        if (j == i && firstMerged == i) {
            insertAt(i, range);
            return;
        }
        fItems[firstMerged] = merged;
        removeRange(firstMerged + 1, j);
    }

    // Removes the values [range.start, range.end), splitting a range that holds them inside.
    void remove(const ARange& range) requires std::same_as<T, ARange>
    {
        if (range.end <= range.start)
            return; // covers nothing
        const int32_t s = range.start;
        const int32_t e = range.end;
        const int32_t i = findRangeAt(s);
        int32_t firstDeleted = i;
        int32_t j = i;
        while (j < fCount) {
            if (e <= fItems[j].start)
                break;
            const int32_t oldEnd = fItems[j].end;
            if (s > fItems[j].start) {
                if (j != i)
                    assertFailed("cbinary", 260);
                fItems[j].end = s;
                firstDeleted = j + 1;
            }
            if (e < oldEnd) {
                if (j == i) {
                    insertAt(i + 1, ARange{e, oldEnd});
                    ++j;
                    continue;
                }
                fItems[j].start = e;
                break;
            }
            ++j;
        }
        if (j > firstDeleted)
            removeRange(firstDeleted, j);
    }

private:
    // Sets the count and keeps the storage at the smallest multiple of 100 above it.
    void resize(int32_t newCount)
    {
        const int32_t wanted = (newCount / 100 + 1) * 100;
        if (wanted != fCapacity) {
            void* grown = memRealloc(fItems, sizeof(T) * static_cast<size_t>(wanted));
            fItems = static_cast<T*>(checkAlloc(grown, "cbinary", 377));
            fCapacity = wanted;
        }
        fCount = newCount;
    }

    T* fItems = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = -1;
};

// Walks every value that the ranges of an ASortedArray<> cover, in ascending order:
// first, then while isValid use fValue and call next.
class ASortedArrayIter
{
public:
    ASortedArrayIter() = default;
    explicit ASortedArrayIter(const ASortedArray<>* array) : fArray(array) {}

    int16_t seek(int32_t index);
    int32_t first();
    int32_t next();
    bool isValid() const;
    int32_t value() const { return fValue; }

    const ASortedArray<>* fArray = nullptr;
    int32_t fIndex = 0;
    int32_t fStart = 0;
    int32_t fEnd = 0;
    int32_t fValue = 0;
};
