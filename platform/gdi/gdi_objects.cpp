#include "platform/gdi/gdi_objects.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace vq::gdi {
namespace {

struct Table
{
    using Map = std::unordered_map<uintptr_t, std::shared_ptr<Object>>;
    std::mutex mutex;
    Map byHandle;
    // Handles start well above the small integers stock objects and resource ids use
    // and advance in steps of 16, never coming back.
    uintptr_t next = 0x100000;
    // A paint resolves the same few contexts, fonts and regions at every call, where the
    // lock and the map's search (a division and a node elsewhere in memory) cost more than
    // the call's own work: each thread keeps the object it found last for each slot of the
    // handle's bits, good while the slot's count of changes stays what it was. The count
    // moves, under the lock, whenever a handle of the slot is dropped or given another
    // object.
    static constexpr size_t kSlots = 256;
    std::atomic<uint64_t> changes[kSlots] = {};
    static size_t slotOf(uintptr_t h) { return (h >> 4) & (kSlots - 1); }
    void changed(uintptr_t h) { changes[slotOf(h)].fetch_add(1, std::memory_order_release); }
};

struct Found
{
    uintptr_t handle = 0;
    Object* object = nullptr;
    uint64_t changes = 0;
};
thread_local Found tFound[Table::kSlots];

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
    t.changed(h);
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
    const auto h = reinterpret_cast<uintptr_t>(handle);
    const size_t k = Table::slotOf(h);
    Found& f = tFound[k];
    if (f.handle == h && h && f.changes == t.changes[k].load(std::memory_order_acquire))
        return f.object;
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(h);
    if (it == t.byHandle.end())
        return nullptr;
    f = Found{h, it->second.get(), t.changes[k].load(std::memory_order_relaxed)};
    return f.object;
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
        t.changed(it->first);
        t.byHandle.erase(it);
    }
    return true;
}

} // namespace vq::gdi
