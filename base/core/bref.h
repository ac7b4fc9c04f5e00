// Reference-counted objects: the root of the objects that several owners share and that
// destroy themselves when the last owner lets go. Sharing is by hand, with addRef and
// release; there is no smart pointer.
#pragma once

#include <cstdint>

class ARefCounted
{
public:
    ARefCounted() : fRefCount(0) {}
    // A copy is a new object: nobody owns it yet.
    ARefCounted(const ARefCounted&) : fRefCount(0) {}
    ARefCounted& operator=(const ARefCounted&) { return *this; }
    virtual ~ARefCounted() = default;

    static void addRef(ARefCounted* object);
    // Drops one reference; the object deletes itself when fewer than one is left, and the
    // caller must not touch it afterwards.
    static void release(ARefCounted* object);

    int32_t fRefCount;
};

// A range of values [start, end).
struct ARange
{
    int32_t start;
    int32_t end;

    // As a scroll anchor (an offset and pixels into its line), measured against another:
    // the offset plus the pixels when both start at the same offset, else the offset (1
    // for pixels at offset 0, so that the start of the text stays apart).
    int32_t endOf(const ARange& other) const
    {
        if (start == other.start)
            return start + end;
        if (start != 0)
            return start;
        return end != 0 ? 1 : 0;
    }
};

// The whole file, passed where no byte range applies.
inline constexpr ARange kWholeFileRange{0, 0};
