#include "base/core/bref.h"

void ARefCounted::addRef(ARefCounted* object)
{
    if (object)
        ++object->fRefCount;
}

void ARefCounted::release(ARefCounted* object)
{
    if (object && --object->fRefCount < 1)
        delete object;
}
