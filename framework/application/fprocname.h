// Entry points of a library loaded at run time, looked up by name.
#pragma once

#include "platform/win32/windef.h"

#include <cstdint>

// An entry point of a loaded library; with upperCase non-zero the name is looked up in
// capitals. Null when absent, or when an upper-cased name does not fit 255 characters.
FARPROC getProcByName(HMODULE module, const char* name, int32_t upperCase);
