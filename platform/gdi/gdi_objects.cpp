#include "platform/gdi/gdi_objects.h"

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
    // The entries found last, one per slot of the handle's bits: a paint resolves the same
    // few contexts, fonts and regions at every call, where the map's search costs a
    // division and a node elsewhere in memory. The map's entries stay where they are until
    // erased.
    static constexpr size_t kRecent = 256;
    Map::value_type* recent[kRecent] = {};
    static size_t slotOf(uintptr_t h) { return (h >> 4) & (kRecent - 1); }
    Map::value_type* lookup(uintptr_t h)
    {
        Map::value_type*& r = recent[slotOf(h)];
        if (r && r->first == h)
            return r;
        auto it = byHandle.find(h);
        if (it == byHandle.end())
            return nullptr;
        r = &*it;
        return r;
    }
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
    Table::Map::value_type* e = t.lookup(reinterpret_cast<uintptr_t>(handle));
    return e ? e->second : nullptr;
}

Object* findRaw(const void* handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Table::Map::value_type* e = t.lookup(reinterpret_cast<uintptr_t>(handle));
    return e ? e->second.get() : nullptr;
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
        Table::Map::value_type*& r = t.recent[Table::slotOf(it->first)];
        if (r == &*it)
            r = nullptr;
        t.byHandle.erase(it);
    }
    return true;
}

} // namespace vq::gdi
