// The field lines of the saved-state text: a tag, at once followed by its value, one field
// per line. Readers are lenient: a field that is not where it is expected reads as 0 or
// empty, is traced, and the line found instead stays for the next reader. The
// application object offers these as its own operations.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

class AFile;
class ALongMap;

void writeIntField(AFile& file, const char* label, int32_t value);
void writeStringField(AFile& file, const char* label, const char* text);
int32_t loadFlagLong(AFile& file, const char* key);
AString loadFlagString(AFile& file, const char* key);
// The most entries a map's page holds: its count is read in 16 bits.
inline constexpr int32_t kMaxFlagMapEntries = 0xFFFF;
// A map of 32-bit values: the label line, "<!--diclength-->" with the count, then a
// "<!--key-->" and a "<!--val-->" line per entry in ascending key order; past
// kMaxFlagMapEntries, the entries of the smallest keys.
void writeFlagMap(AFile& file, const char* label, const ALongMap& map);
// Replaces the map's contents. The count is taken as an unsigned 16-bit number; the
// entries stop with the stream, or where neither a key nor a value line comes.
void loadFlagMap(AFile& file, const char* label, ALongMap& map);
// Whether the stream has no further line.
bool atEndOfFile(AFile& file);
