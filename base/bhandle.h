// Movable global memory blocks as the clipboard and exported data carry them: a lock
// that keeps a block's address valid while it lives, an owner that frees a block unless
// it is released, and the helpers that make blocks from bytes and measure their text.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// A new movable block holding a copy of the bytes; a refused block is an assertion
// failure.
HGLOBAL newHandleFromBytes(const void* bytes, int32_t n);
// A new movable block holding the bytes [begin, end) of another block.
HGLOBAL newHandleFromRange(HGLOBAL handle, int32_t begin, int32_t end);
// The length of the NUL-terminated text at the start of the block.
int32_t handleStrLen(HGLOBAL handle);

class AHandleLock {
public:
    AHandleLock() = default;
    explicit AHandleLock(HGLOBAL handle);
    virtual ~AHandleLock();

    AHandleLock(const AHandleLock&) = delete;
    AHandleLock& operator=(const AHandleLock&) = delete;

    void setHandle(HGLOBAL handle);
    void lock();
    void unlock();
    void freeHandle();

    HGLOBAL handle() const { return fHandle; }
    void* address() const { return fAddress; }

protected:
    HGLOBAL fHandle = nullptr;
    void* fAddress = nullptr;
};

class AHandleOwner {
public:
    explicit AHandleOwner(HGLOBAL handle = nullptr) : fHandle(handle) {}
    virtual ~AHandleOwner();

    AHandleOwner(const AHandleOwner&) = delete;
    AHandleOwner& operator=(const AHandleOwner&) = delete;

    void setHandle(HGLOBAL handle) { fHandle = handle; }
    // Gives the block up; the caller owns it.
    HGLOBAL release();
    void free();

private:
    HGLOBAL fHandle;
};
