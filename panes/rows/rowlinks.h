// The number at the head of a row's link text.
#pragma once

#include <cstdint>

// The digits the text begins with, as a number: 0 when it begins with none; digits past
// the largest 32-bit value are not read.
int32_t leadingNumber(const char* text);
