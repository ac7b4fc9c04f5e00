// One reference to a reference-counted object held for a scope.
#pragma once

#include "base/bref.h"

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
