// Base64 encoding of binary values.
#pragma once

#include <cstdint>

// Writes the Base64 form of count bytes and a terminating zero; answers the number of
// characters written, the zero not counted. dest holds 4 characters for each started
// group of 3 bytes, plus 1.
int32_t base64Encode(const void* source, uint32_t count, char* dest);
