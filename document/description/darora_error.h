// How the description compiler reports a fault: a raised error of the unit "darora"
// whose text names the code and the failing step.
#pragma once

#include <cstdint>

[[noreturn]] void daroraError(int32_t code, const char* step);
// Raised with an empty text: the inner step has said what failed.
[[noreturn]] void daroraRaise();
// Raises the pending error text as an error the caller handles.
[[noreturn]] void daroraThrow(int32_t line);
