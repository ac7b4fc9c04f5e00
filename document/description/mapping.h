// The mapping of the document base: character filters (base/text/textfilter.h) and the packed
// document reference, a document number with the support that holds it.
#pragma once

#include "base/text/textfilter.h"

#include <cstdint>

constexpr int JQ_DocRefShift = 24;

// (number & 0xFFFFFF) | ((support + 1) << 24), also stored in *out.
uint32_t makeDocRef(uint32_t number, int32_t support, uint32_t* out);
// The number in the low 24 bits; the support is the high byte read as signed, minus one
// (-1 for a plain number), also returned.
int16_t splitDocRef(uint32_t* number, int16_t* support, uint32_t ref);
