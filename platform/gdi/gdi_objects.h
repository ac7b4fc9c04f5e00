// The drawing layer's object table: every pen, brush, font, bitmap, region, palette and
// device context lives here behind an opaque handle. Handles are never reused, so a
// stale handle simply fails to resolve.
#pragma once

#include <memory>

#include "platform/win32/windef.h"

namespace vq::gdi {

enum class Kind : uint8_t { Pen = 1, Brush, Font, Bitmap, Region, Palette, DC, Metafile };

struct Object
{
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const Kind kind;
    bool stock = false; // stock objects survive DeleteObject
    // The handle the table lists it under (0 once it left the table), so that the reverse
    // lookup needs no second map to keep up at every region made and dropped.
    uintptr_t handle = 0;
};

// Registers an object and answers its new handle.
void* addObject(std::shared_ptr<Object> obj);
// Registers an object under a fixed handle (stock objects).
void addObjectAt(void* handle, std::shared_ptr<Object> obj);
// The live object behind a handle, or null.
std::shared_ptr<Object> findShared(const void* handle);
Object* findRaw(const void* handle);
// The handle of a live object (reverse lookup), or null.
void* handleOf(const Object* obj);
// Drops the table's reference; holders of a shared pointer (a device context that has
// the object selected) keep it alive until they let go.
bool removeObject(const void* handle);

template <class T> T* find(const void* handle)
{
    Object* o = findRaw(handle);
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}

template <class T> std::shared_ptr<T> findShared(const void* handle)
{
    std::shared_ptr<Object> o = findShared(handle);
    return o && o->kind == T::kKind ? std::static_pointer_cast<T>(o) : nullptr;
}

} // namespace vq::gdi
