// Line helpers shared by the two account records.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>

namespace vqnet {

// Declares what the account records share: reading and writing text and numbers in an open file,
// handling the keyword header and its version, and the clock, network and version queries.
int32_t now();
bool isNetwork();
int32_t versionValue(const AString& text);
AString chooseWriteVersion(const char* versionText);
void putText(AFile& file, const AString& text);
void putNumber(AFile& file, int32_t value);
AString getLine(AFile& file);
int32_t getNumber(AFile& file);
int16_t getShort(AFile& file);
int16_t readHeaderVersion(AFile& file, const char* keyword, AString& readVersion);
void writeHeader(AFile& file, const char* keyword);

} // namespace vqnet
