/*
 * Copies bytes into movable global blocks and manages their locking and freeing. The destructor of
 * AHandleLock only unlocks, while that of AHandleOwner frees the block, so a lock must end before
 * the owner of the same block does.
 */
#include "base/bhandle.h"

#include <cstring>

#include "base/berror.h"

HGLOBAL newHandleFromBytes(const void* bytes, int32_t n)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n > 0 ? n : 0));
    if (!handle)
        assertFailed("bhandle", 44);
    // A movable block of size 0 has no memory to lock, so there is nothing to copy into.
    if (n > 0) {
        AHandleLock lock(handle);
        if (lock.address())
            std::memcpy(lock.address(), bytes, static_cast<size_t>(n));
    }
    return handle;
}

// The range 2 to 5 copies three bytes; an end at or before the begin gives an empty block. The
// caller keeps the range inside the source.
HGLOBAL newHandleFromRange(HGLOBAL source, int32_t begin, int32_t end)
{
    int32_t n = end > begin ? end - begin : 0;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n));
    if (!handle)
        assertFailed("bhandle", 59);
    if (n > 0) {
        AHandleLock from(source);
        AHandleLock to(handle);
        if (from.address() && to.address())
            std::memcpy(to.address(), static_cast<const char*>(from.address()) + begin, static_cast<size_t>(n));
    }
    return handle;
}

int32_t handleStrLen(HGLOBAL handle)
{
    AHandleLock lock(handle);
    if (!lock.address())
        return 0;
    // The text may fill the block without a NUL: measure within the block only.
    size_t size = GlobalSize(handle);
    const char* text = static_cast<const char*>(lock.address());
    return static_cast<int32_t>(strnlen(text, size));
}

AHandleLock::AHandleLock(HGLOBAL handle) : fHandle(handle) { lock(); }

AHandleLock::~AHandleLock() { unlock(); }

void AHandleLock::setHandle(HGLOBAL handle)
{
    unlock();
    fHandle = handle;
    lock();
}

void AHandleLock::lock()
{
    // Dropping an earlier lock first means that one object never holds more than one lock on its
    // block.
    unlock();
    if (fHandle)
        fAddress = GlobalLock(fHandle);
}

void AHandleLock::unlock()
{
    if (fAddress) {
        GlobalUnlock(fHandle);
        fAddress = nullptr;
    }
}

void AHandleLock::freeHandle()
{
    unlock();
    if (fHandle) {
        GlobalFree(fHandle);
        fHandle = nullptr;
    }
}

AHandleOwner::~AHandleOwner() { free(); }

HGLOBAL AHandleOwner::release()
{
    HGLOBAL handle = fHandle;
    // Once cleared, the handle is no longer freed by the destructor.
    fHandle = nullptr;
    return handle;
}

void AHandleOwner::free()
{
    if (fHandle) {
        GlobalFree(fHandle);
        fHandle = nullptr;
    }
}
