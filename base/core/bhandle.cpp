#include "base/core/bhandle.h"

#include <cstring>

#include "base/errors/berror.h"

HGLOBAL newHandleFromBytes(const void* bytes, int32_t n)
{
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n > 0 ? n : 0));
    if (!handle)
        assertFailed("bhandle", 44);
    if (n > 0) {
        AHandleLock lock(handle);
        if (lock.address())
            std::memcpy(lock.address(), bytes, static_cast<size_t>(n));
    }
    return handle;
}

HGLOBAL newHandleFromRange(HGLOBAL source, const ARange& range)
{
    // A range reaching past the block is cut at its end.
    int32_t size = static_cast<int32_t>(GlobalSize(source));
    int32_t start = range.start < 0 ? 0 : range.start > size ? size : range.start;
    int32_t end = range.end < start ? start : range.end > size ? size : range.end;
    int32_t n = end - start;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n));
    if (!handle)
        assertFailed("bhandle", 59);
    if (n > 0) {
        AHandleLock from(source);
        AHandleLock to(handle);
        if (from.address() && to.address())
            std::memcpy(to.address(), static_cast<const char*>(from.address()) + start,
                        static_cast<size_t>(n));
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

AHandleLock::AHandleLock(HGLOBAL handle) : fHandle(handle)
{
    lock();
}

AHandleLock::~AHandleLock()
{
    unlock();
}

void AHandleLock::setHandle(HGLOBAL handle)
{
    unlock();
    fHandle = handle;
    lock();
}

void AHandleLock::lock()
{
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

AHandleOwner::~AHandleOwner()
{
    free();
}

HGLOBAL AHandleOwner::release()
{
    HGLOBAL handle = fHandle;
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

AHandleStream::AHandleStream(HGLOBAL handle) : AMemStream(nullptr, 0)
{
    attach(handle);
}

AHandleStream::~AHandleStream()
{
    if (fOwns)
        freeHandle();
}

void AHandleStream::attach(HGLOBAL handle)
{
    // A block the stream made itself is not left behind when another one is attached.
    if (fOwns && fStreamHandle && fStreamHandle != handle)
        freeHandle();
    fOwns = 0;
    fStreamHandle = handle;
    setHandle(handle);
    if (handle) {
        fAllocated = static_cast<int32_t>(GlobalSize(handle));
        setBuffer(address(), fAllocated);
    } else {
        fAllocated = 0;
        setBuffer(nullptr, 0);
    }
}

HGLOBAL AHandleStream::detach()
{
    HGLOBAL handle = fStreamHandle;
    if (handle && fAllocated != fCapacity) {
        unlock();
        HGLOBAL trimmed = GlobalReAlloc(handle, static_cast<SIZE_T>(fCapacity), 0);
        if (trimmed)
            handle = trimmed;
    }
    // The block is the caller's now: the stream must not free it.
    fOwns = 0;
    attach(nullptr);
    return handle;
}

void AHandleStream::reserve(int32_t needed)
{
    int32_t size = needed + 1024 - needed % 1024;
    if (size != fAllocated) {
        unlock();
        if (fStreamHandle) {
            HGLOBAL grown = GlobalReAlloc(fStreamHandle, static_cast<SIZE_T>(size), 0);
            if (!grown)
                assertFailed("bhandle", __LINE__);
            fStreamHandle = grown;
        } else {
            fStreamHandle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
            if (!fStreamHandle)
                assertFailed("bhandle", __LINE__);
            fOwns = 1;
        }
        fAllocated = size;
        setHandle(fStreamHandle);
    }
    setBuffer(address(), needed);
}
