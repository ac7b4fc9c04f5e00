// One reference to a reference-counted object held for a scope.
#pragma once

#include "base/core/bref.h"

#include <type_traits>

// What a builder made stays alive while it is put together, and goes if an error unwinds
// the builder before an owner took its own reference.
template <class T> class ARefHold
{
public:
    explicit ARefHold(T* object) : fObject(object) { ARefCounted::addRef(fObject); }
    ~ARefHold() { ARefCounted::release(fObject); }
    ARefHold(const ARefHold&) = delete;
    ARefHold& operator=(const ARefHold&) = delete;

    T* get() const { return fObject; }
    T* operator->() const { return fObject; }

private:
    T* fObject;
};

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
