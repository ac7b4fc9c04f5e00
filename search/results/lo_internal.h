// What the units of the occurrence-list package share beyond its public calls.
#pragma once

#include "search/results/lo.h"

uint8_t* loVector();
LoRecord* loVectorOwner();
int32_t loTempHandle();
void loAdvanceTempEnd(int32_t bytes);
// How many bytes of the temporary file memory holds before they go to the file (64 MB).
void loSetTempMemoryLimit(size_t bytes);
// Reads up to n bytes at an offset of an open file; the bytes read, or -1.
int32_t readAt(int32_t file, int32_t offset, void* data, int32_t n);
// The n bytes at an offset of the temporary file where memory holds them all, else null;
// valid until the temporary file is next written.
const uint8_t* loTempBytesAt(int32_t offset, int32_t n);
// Writes n bytes at an offset of an open file; the bytes written, or -1.
int32_t writeAt(int32_t file, int32_t offset, const void* data, int32_t n);
// A 32-bit value in the files' little-endian order.
void storeWord(uint8_t* p, uint32_t w);
// LoNextRun on a record.
int32_t Lo_NextRun(LoRecord* r, int32_t* docs, int32_t* thirds, int32_t* fourths, int32_t capacity,
                   int32_t* code);
