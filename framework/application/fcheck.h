// Invariant checks of the framework units: a failed check goes to the assert-fail
// routine with the unit's name and the line of the check.
#pragma once

#include <cstdint>

#include "base/errors/berror.h"

inline void fwCheck(bool condition, const char* unit, int32_t line)
{
    if (!condition)
        assertFailed(unit, line);
}
