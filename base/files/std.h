// The cached stream of buffered files, and the shell's special folders.
#pragma once

#include "base/files/cache.h"

#include <cstdint>

struct JQF_PathSpec;

// A position in a buffered file, with an inline window into the current block through
// which single characters are read and written without a call.
struct CStream
{
    unsigned char* fWindow; // the byte at fPos, while fAvail > 0
    int32_t fAvail;         // bytes usable at fWindow before the stream must be called
    int32_t fPos;
    BlockCache* fCache;
};

int32_t CStreamOpen(CStream** stream, JQF_File* file, int32_t blockSize, int32_t count);
int32_t CStreamClose(CStream** stream);
// Frees the stream and its cache without writing anything back.
void CStreamDiscard(CStream** stream);
int32_t CStreamSetMode(CStream* stream, int32_t mode);
int32_t CStreamSeek(CStream* stream, int32_t pos);
int32_t CStreamRead(CStream* stream, void* dest, int32_t n);
int32_t CStreamWrite(CStream* stream, const void* src, int32_t n);
int32_t CStreamFill(CStream* stream);
int32_t CStreamUngetc(int32_t c, CStream* stream);
int32_t CStreamFlushc(int32_t c, CStream* stream);
char* CStreamGetLine(CStream* stream, char* buf, int32_t size);
// A byte was stored through the window: the front block holds changes.
void CStreamMarkFrontChanged(CStream* stream);

// Shell folders by their id (0x1C local application data, 0x23 all users' application
// data, 0x24 the Windows folder, ...): 0 or the code of JQF_MakePathSpec, -1 when no
// source gives a path.
int32_t GetShellFolderSpec(JQF_PathSpec* out, int32_t id);
int32_t GetLocalAppDataFolderSpec(JQF_PathSpec* out);
int32_t GetCommonAppDataFolderSpec(JQF_PathSpec* out);
int32_t GetWindowsFolderSpec(JQF_PathSpec* out);
