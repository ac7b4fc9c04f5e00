// What the drawing units (fonts, environments, pictures and their reader) share.
#pragma once

#include "base/errors/berror.h"
#include "framework/drawing/fgrdisp.h"

namespace fdraw {

inline void check(bool ok, int32_t line)
{
    if (!ok)
        assertFailed("fdraw", line);
}

// The context all drawing and measuring goes through (null before the graphic system).
inline AGraphicContext* currentContext()
{
    return gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
}

// An error its caller can report and go on from, with the error message already written.
[[noreturn]] inline void raiseLocal(const char* unit, int32_t line)
{
    ALocalError error;
    error.fFile = unit;
    error.fLine = line;
    reportError(error);
    error.raise();
}

// A stored picture that cannot be had.
[[noreturn]] inline void refuse(const char* unit, int32_t line, const char* message)
{
    formatErrorMessage("%s", message);
    raiseLocal(unit, line);
}

} // namespace fdraw
