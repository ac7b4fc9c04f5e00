#include "framework/commands/fkeys.h"

#include "base/containers/clongdic.h"

namespace {

// Reachable for the whole run; empty once every keyed object is gone.
ALongMap& registry()
{
    static ALongMap* map = new ALongMap(nullptr);
    return *map;
}

int32_t gLastKey = 0;

} // namespace

AMapKey::AMapKey(void* object)
{
    ALongMap& map = registry();
    do {
        gLastKey = gLastKey == INT32_MAX ? 1 : gLastKey + 1;
    } while (map.seek(gLastKey));
    fValue = gLastKey;
    map[fValue] = object;
}

AMapKey::~AMapKey()
{
    registry().remove(fValue);
}

void* AMapKey::find(int32_t key)
{
    Pix p = registry().seek(key);
    return p ? registry().contents(p) : nullptr;
}
