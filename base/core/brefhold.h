// References held on reference-counted objects: in a slot, or by a holder that keeps one.
#pragma once

#include "base/core/bref.h"

#include <type_traits>

// The slot holds one reference to object in place of what it held (either may be null).
template <class T> void holdIn(T*& slot, std::type_identity_t<T>* object)
{
    if (object == slot)
        return;
    if (object)
        ARefCounted::addRef(object);
    T* previous = slot;
    slot = object;
    if (previous)
        ARefCounted::release(previous);
}

// A holder of one object: storing a pointer retains it and releases the one held before,
// and the holder's end releases it. What a builder made stays alive while it is put
// together, and goes if an error unwinds the builder before an owner took its own
// reference.
template <class T> class ARef
{
public:
    ARef() = default;
    explicit ARef(T* object) { holdIn(fObject, object); }
    ~ARef() { holdIn(fObject, nullptr); }
    ARef(const ARef&) = delete;
    ARef& operator=(const ARef&) = delete;

    ARef& operator=(T* object)
    {
        holdIn(fObject, object);
        return *this;
    }

    T* get() const { return fObject; }
    T* operator->() const { return fObject; }
    explicit operator bool() const { return fObject != nullptr; }

private:
    T* fObject = nullptr;
};
