// Keys of the framework's keyed maps for objects held by identity. The long-keyed maps
// take signed 32-bit keys and an object's address does not fit one on this platform, so
// each object that such a map holds (components, action tables, action bindings) carries
// a key of its own, handed out at its construction and mapped back to the object until
// its destruction. Keys rise with creation, so maps walk such objects in creation order.
#pragma once

#include <cstdint>

class AMapKey
{
public:
    explicit AMapKey(void* object);
    ~AMapKey();

    AMapKey(const AMapKey&) = delete;
    AMapKey& operator=(const AMapKey&) = delete;

    int32_t value() const { return fValue; }

    // The object registered under the key, or null.
    static void* find(int32_t key);
    template <class T> static T* object(int32_t key) { return static_cast<T*>(find(key)); }

private:
    int32_t fValue;
};
