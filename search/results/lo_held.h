// Saved results' files held in memory under their names: a search reads its lists and
// words from here, and the files are written when the reader is idle (or at once, when
// something needs the file itself). Only the names given by LoHeldNewName, and the files
// made beside them, are held; every other path is an ordinary file.
#pragma once

#include <cstdint>
#include <string>

// A fresh result name in the folder (a Windows path; prefix of two letters), its file
// held empty: no file is made. Empty when the folder's path is too long.
std::string LoHeldNewName(const char* folder, const char* prefix);
// Whether the path names a held file.
bool LoIsHeldPath(const char* path);
// A new held file beside a held one (a result's words), empty, replacing one of that name.
bool LoHeldAdd(const char* path);

// Handles of held files: never the value of an open file's handle, never 0.
bool LoIsHeldHandle(int32_t handle);
// Opens the held file of the path emptied (truncate) or as it is; 0 when it is not held.
int32_t LoHeldOpen(const char* path, bool truncate);
void LoHeldClose(int32_t handle);
// At an offset of an open held file: the bytes read or written, or -1 for a bad handle.
int32_t LoHeldRead(int32_t handle, int32_t offset, void* data, int32_t n);
int32_t LoHeldWrite(int32_t handle, int32_t offset, const void* data, int32_t n);

// Forgets the held file of the path. -1: the path is not held (the caller deletes the file
// as before); 1: done, its file deleted when it had been written; 0: its written file could
// not be deleted.
int32_t LoHeldRemove(const char* path);

// Writes every held file not yet written (each replaces what the path held). Answers how
// many could not be written; the first of them and its system error are given.
int32_t LoWriteHeldFiles(std::string* failedPath, uint32_t* systemError);
// Whether a held file waits to be written.
bool LoHeldPending();
// Called once a held file waits to be written; without one (null), the files are written at
// once, as a program without an idle turn needs them.
void LoSetHeldWriter(void (*whenPending)());
