#include "platform/gdi/gdi_objects.h"

#include <mutex>
#include <unordered_map>

namespace vq::gdi {
namespace {

struct Table
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<Object>> byHandle;
    // Handles start well above the small integers stock objects and resource ids use
    // and advance in steps of 16, never coming back.
    uintptr_t next = 0x100000;
};

Table& table()
{
    static Table* t = new Table; // outlives every static destructor that might release objects
    return *t;
}

} // namespace

void* addObject(std::shared_ptr<Object> obj)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    uintptr_t h = t.next;
    t.next += 16;
    obj->handle = h;
    t.byHandle.emplace(h, std::move(obj));
    return reinterpret_cast<void*>(h);
}

void addObjectAt(void* handle, std::shared_ptr<Object> obj)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto h = reinterpret_cast<uintptr_t>(handle);
    obj->handle = h;
    auto& slot = t.byHandle[h];
    if (slot && slot != obj)
        slot->handle = 0;
    slot = std::move(obj);
}

std::shared_ptr<Object> findShared(const void* handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.byHandle.end() ? nullptr : it->second;
}

Object* findRaw(const void* handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.byHandle.end() ? nullptr : it->second.get();
}

void* handleOf(const Object* obj)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return obj ? reinterpret_cast<void*>(obj->handle) : nullptr;
}

bool removeObject(const void* handle)
{
    std::shared_ptr<Object> dying; // released outside the lock: its destructor may call back
    Table& t = table();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.byHandle.end())
            return false;
        dying = std::move(it->second);
        if (dying->handle == it->first)
            dying->handle = 0;
        t.byHandle.erase(it);
    }
    return true;
}

} // namespace vq::gdi
