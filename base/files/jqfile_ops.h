// Calls through an open file's operation table, which opens a file whose handle waits
// for its first use and goes through its cache.
#pragma once

#include "base/files/jqfile.h"

// true when the file is now at the position.
inline bool jqfSeek(JQF_File* file, int32_t offset, int32_t origin)
{
    return file && file->fOps && file->fOps->seek(file, offset, origin) >= 0;
}

inline int32_t jqfRead(JQF_File* file, void* buffer, int32_t n)
{
    return file && file->fOps ? file->fOps->read(file, buffer, n) : -1;
}

inline int32_t jqfWrite(JQF_File* file, const void* buffer, int32_t n)
{
    return file && file->fOps ? file->fOps->write(file, buffer, n) : -1;
}

inline char* jqfGetLine(char* buffer, int32_t n, JQF_File* file)
{
    return file && file->fOps ? file->fOps->getLine(buffer, n, file) : nullptr;
}
