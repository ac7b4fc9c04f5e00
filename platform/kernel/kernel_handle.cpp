#include "platform/kernel/kernel_handle.h"

#include "platform/kernel/kernel_error.h"

#include <map>
#include <mutex>

namespace {

struct HandleTable
{
    std::mutex lock;
    std::map<uintptr_t, std::unique_ptr<VqKernelObject>> objects;
    // Multiples of 4 as on Windows; the values stay below 2^31 so that they also fit the
    // 32-bit HFILE of the older file functions.
    uintptr_t next = 0x100;
};

HandleTable& handleTable()
{
    static HandleTable t;
    return t;
}

} // namespace

HANDLE VqAddKernelObject(std::unique_ptr<VqKernelObject> object)
{
    HandleTable& t = handleTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.next >= 0x7FFFFFF0u) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

VqKernelObject* VqKernelObjectOf(HANDLE handle)
{
    HandleTable& t = handleTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

bool VqRemoveKernelObject(HANDLE handle)
{
    std::unique_ptr<VqKernelObject> doomed;
    {
        HandleTable& t = handleTable();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.objects.end())
            return false;
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true; // the object is destroyed here, outside the lock
}

BOOL CloseHandle(HANDLE handle)
{
    VqKernelObject* object = VqKernelObjectOf(handle);
    if (!object || !object->closableByCloseHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The handle goes whatever the close gave, as the system's does.
    const bool closed = object->closeNow();
    const DWORD error = GetLastError();
    if (!VqRemoveKernelObject(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!closed) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
