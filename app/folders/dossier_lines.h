// How the folder records put their lines and numbers into the folders file.
#pragma once

#include "base/bstream.h"
#include "base/bstring.h"
#include "base/jqfile.h"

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
