// The URL escaping of the service addresses and of local file addresses: each byte that
// the class mask accepts stays, every other becomes "%" and two upper-case hexadecimal
// digits. Bytes below 0x20 and from 0x80 up are always escaped; no character set is
// converted.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

// Mask 1: letters, digits and "*-.@_" (a query value); 2 adds "+"; 4 adds "/" (a path).
AString HTEscape(const char* text, uint8_t mask);
