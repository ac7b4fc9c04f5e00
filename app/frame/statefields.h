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
// A map of 32-bit values: the label line, "<!--diclength-->" with the count, then a
// "<!--key-->" and a "<!--val-->" line per entry in ascending key order.
void writeFlagMap(AFile& file, const char* label, const ALongMap& map);
// Replaces the map's contents. A negative count reads nothing, and the entries stop with
// the stream.
void loadFlagMap(AFile& file, const char* label, ALongMap& map);
// Whether the stream has no further line.
bool atEndOfFile(AFile& file);
