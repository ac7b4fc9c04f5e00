// Arithmetic helpers of the system services.
#pragma once

#include "platform/win32/windef.h"

// a × b / c with a 64-bit intermediate, rounded to the nearest integer (halves away from
// zero); -1 when c is 0 or the result does not fit in 32 bits.
INT MulDiv(INT number, INT numerator, INT denominator);
