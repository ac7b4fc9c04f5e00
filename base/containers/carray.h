// Growable array: reading an element past the end grows the array to hold it. Every
// element lives in a box of its own, so references to elements stay valid while the
// slot table grows in steps of ten.
#pragma once

#include <cstdint>
#include <new>

#include "base/errors/berror.h"

template <class T> class AArray
{
public:
    explicit AArray(const T& defaultValue) : fDefault(defaultValue) {}
    AArray(const AArray& other) : fDefault(other.fDefault) { assign(other); }
    AArray& operator=(const AArray& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    virtual ~AArray() { clear(); }

    void assign(const AArray& source)
    {
        clear();
        fDefault = source.fDefault;
        if (source.fCapacity < 0)
            return;
        reserve(source.fCapacity);
        // The count follows the boxes made, so a failed copy never claims empty slots.
        for (int32_t i = 0; i < source.fCount; ++i) {
            newItem(fSlots[i], *source.fSlots[i]);
            fCount = i + 1;
        }
    }

    T& at(int32_t index)
    {
        if (index < 0)
            assertFailed("carray", 159);
        if (index >= fCount) {
            reserve(index + 1);
            while (fCount <= index) {
                newItem(fSlots[fCount], fDefault);
                ++fCount;
            }
        }
        return *fSlots[index];
    }

    // Room for n elements: the next multiple of ten strictly above n. A failed resize
    // raises the memory error and leaves the table as it was.
    void reserve(int32_t n)
    {
        if (n < 0)
            assertFailed("carray", 229);
        if (n > kMaxCapacity - 10)
            throwCapacityError();
        const int32_t capacity = n + 10 - n % 10;
        if (capacity == fCapacity)
            return;
        void* table = memRealloc(fSlots, static_cast<size_t>(capacity) * sizeof(T*));
        fSlots = static_cast<T**>(checkAlloc(table, "carray", 229));
        fCapacity = capacity;
    }

    void newItem(T*& slot, const T& value) { slot = checkAlloc(new ("carray", 88) T(value), "carray", 88); }
    // The slot is emptied before its box goes, so that what the element's destruction
    // reaches never finds it half gone.
    void deleteItem(T*& slot)
    {
        T* box = slot;
        slot = nullptr;
        delete box;
    }

    void clear()
    {
        for (int32_t i = 0; i < fCount; ++i)
            deleteItem(fSlots[i]);
        memFree(fSlots);
        fSlots = nullptr;
        fCount = 0;
        fCapacity = -1;
    }

    T fDefault;
    T** fSlots = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = -1;

private:
    static constexpr int32_t kMaxCapacity = 0x7FFFFFF0;
    [[noreturn]] static void throwCapacityError() { throwMemError(AMemError("carray", 229)); }
};
