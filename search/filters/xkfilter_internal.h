// Tables of the filter compiler's code-page lines.
#pragma once

#include <cstdint>

extern const int32_t kIsoToMac[128];
extern const int32_t kIsoToPc[128];
extern const int32_t kMacToIso[128];
extern const int32_t kMacToPc[128];
extern const int32_t kPcToMac[128];
extern const int32_t kPcToIso[128];
// Flags, indexed by ISO 8859-1 code - 128, of the characters present in all three sets.
extern const uint8_t kCommonSet[128];
