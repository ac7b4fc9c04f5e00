// Kernel object handles: files, searches and whatever else the layer hands out as a
// HANDLE. Values are never reused, so a stale handle is recognised and refused.
#pragma once

#include "platform/win32/windef.h"

#include <memory>

class VqKernelObject
{
public:
    virtual ~VqKernelObject() = default;
    // False for objects that CloseHandle must not close (searches have FindClose).
    virtual bool closableByCloseHandle() const { return true; }
    // Lets go of what the object holds, as CloseHandle asks; false, with the last error set,
    // when the system reports a failure (a file's last writes refused at its close).
    virtual bool closeNow() { return true; }
};

// Takes ownership and returns the new handle (null when the handle space is used up).
HANDLE VqAddKernelObject(std::unique_ptr<VqKernelObject> object);
// The live object behind a handle, or null.
VqKernelObject* VqKernelObjectOf(HANDLE handle);
template <class T> T* VqKernelObjectAs(HANDLE handle)
{
    return dynamic_cast<T*>(VqKernelObjectOf(handle));
}
// Destroys the object and retires the handle; false for a stale handle.
bool VqRemoveKernelObject(HANDLE handle);

BOOL CloseHandle(HANDLE handle);
