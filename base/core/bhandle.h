// Movable global memory blocks as the clipboard and exported data carry them: a lock
// that keeps a block's address valid while it lives, an owner that frees a block unless
// it is released, and the helpers that make blocks from bytes and measure their text.
#pragma once

#include <cstdint>

#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "platform/win32/win32.h"

// A new movable block holding a copy of the bytes; a refused block is an assertion
// failure.
HGLOBAL newHandleFromBytes(const void* bytes, int32_t n);
// A new movable block holding the bytes [start, end) of another block.
HGLOBAL newHandleFromRange(HGLOBAL handle, const ARange& range);
// The length of the NUL-terminated text at the start of the block.
int32_t handleStrLen(HGLOBAL handle);

class AHandleLock
{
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

class AHandleOwner
{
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

// A memory stream that writes into a movable block, grown in steps of 1024 bytes; the
// block is handed over trimmed to the data.
class AHandleStream : public AHandleLock, public AMemStream
{
public:
    // A null handle gives an empty stream that makes its block on the first write.
    explicit AHandleStream(HGLOBAL handle = nullptr);
    ~AHandleStream() override;

    void attach(HGLOBAL handle);
    // Gives the block up trimmed to the stream's capacity; the caller owns it and the
    // stream is empty.
    HGLOBAL detach();
    void reserve(int32_t needed) override;

    HGLOBAL streamHandle() const { return fStreamHandle; }
    int32_t allocated() const { return fAllocated; }
    bool owns() const { return fOwns != 0; }

private:
    HGLOBAL fStreamHandle = nullptr;
    int32_t fAllocated = 0;
    int16_t fOwns = 0;
};
