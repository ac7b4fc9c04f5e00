#include "framework/components/classlink.h"

void linkClasses(std::initializer_list<const AClassInfo*> classes)
{
    // Each class registered itself when its unit was initialised; reading the addresses
    // through a volatile keeps the references in every build.
    for (const AClassInfo* info : classes) {
        const AClassInfo* volatile kept = info;
        (void)kept;
    }
}
