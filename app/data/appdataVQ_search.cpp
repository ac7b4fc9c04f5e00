#include "app/data/appdataVQ_search.h"

#include "app/frame/appservices.h"

#include <cstdint>

namespace {

int32_t gLastKey = 0;

int32_t freshKey()
{
    AAppServices& app = appServices();
    do {
        gLastKey = gLastKey == INT32_MAX ? 1 : gLastKey + 1;
    } while (app.findSearch(gLastKey));
    return gLastKey;
}

} // namespace

AVQLoSearchState::AVQLoSearchState() : fKey(freshKey())
{
    appServices().registerSearch(this);
}

AVQLoSearchState::AVQLoSearchState(int32_t key) : fKey(key)
{
    if (key > gLastKey)
        gLastKey = key;
    appServices().registerSearch(this);
}

AVQLoSearchState::~AVQLoSearchState()
{
    appServices().unregisterSearch(this);
}
