// What the docks ask of the items of their templates and of the dock frame.
#pragma once

#include <cstdint>

#include "base/errors/berror.h"
#include "framework/components/fitems.h"

// The item of that id in the cluster, of that class; a missing or mistyped item fails the
// allocation check in the asking unit.
template <class T> T* dockItem(AItemCluster* cluster, int16_t id, const char* unit, int32_t line)
{
    return checkAlloc(objectCast<T>(cluster->getItem(id)), unit, line);
}

// The visible width; before the first layout only the template's frame tells it.
inline int32_t dockItemWidth(ADisplayComponent* component)
{
    if (component->hasFlag(ADisplayComponent::kFramePlaced))
        return component->getVisibleSize().h;
    return component->getResizeFrame().getWidth();
}
