// How the folder records put their lines and numbers into the folders file.
#pragma once

#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstring.h"

namespace dossier {

// Every line ends with LF alone: the file is not opened in text mode.
inline void putLine(AFile& file, const char* text)
{
    JQF_PutLine(text, file.file());
}

inline AString number(long value)
{
    return AString(value, "%ld");
}

} // namespace dossier
