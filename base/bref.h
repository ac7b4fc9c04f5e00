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
};

// The whole file, passed where no byte range applies.
inline constexpr ARange kWholeFileRange{0, 0};
