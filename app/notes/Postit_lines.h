// The line helpers of the notes file: every write is checked, so that a failed write
// raises and the file being replaced stays whole.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>
#include <string>

class AAnnotationList;

namespace postit {

// An anchor list of the notes file, read from its text form; the caller takes the
// reference.
AAnnotationList* newList(const char* text);

void putLine(AFile& file, const char* text);
void putBytes(AFile& file, const std::string& bytes);
void putNumber(AFile& file, int32_t value);
AString readLine(AFile& file, short* end = nullptr);
int32_t tell(AFile& file);
void seek(AFile& file, int32_t position);
// The leading number of a version text, as atoi reads it.
int32_t versionNumber(const char* version);
// The application's version and the version of the reader's files.
AString appVersion();
AString userFileVersion();
// "word:application version:user-file version".
AString headerLine(const char* word);
// The version of a header line of that word: its second field, or "10" when the line is
// not such a header.
AString headerVersion(const AString& line, const char* word);

} // namespace postit
