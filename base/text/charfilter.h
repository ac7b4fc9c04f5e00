// Compiled character filters and their handles: one heap block with the header, the
// single-byte table, the lead-byte pointers and the second-level tables, in that order;
// shared by counted references. The file layer filters what it reads through them; the
// full-text engine compiles them.
#pragma once

#include <cstdint>

struct RegExp;
struct SgmlEntityTable;

struct CharFilter
{
    int16_t version;    // 0 compiled from source, 1 made from a byte table; a file's word
    int16_t refCount;   // references held
    int16_t tableCount; // second-level tables
    int16_t firstLead;  // lowest lead byte
    int16_t lastLead;   // highest lead byte; below firstLead when there is none
    int16_t spare;
    void (*cleanup)(CharFilter* filter);                          // called by the last release
    void (*warn)(const char* text, int32_t length, int32_t code); // report hook while filtering
    SgmlEntityTable* entities;                                    // association table, or null
    RegExp* entityPattern;
    int16_t openDelim;
    int16_t closeDelim;
    int16_t singleTable[256];
    int16_t** leadTables; // lastLead - firstLead + 1 pointers (null for a byte without a table)
};

// Table entries with a meaning of their own.
enum : int16_t { FILTER_UNUSED = -1, FILTER_ERROR = -3 };

// A filter of version 1 whose single-byte table maps each byte to the byte at its index
// of the 256 given, with no lead bytes; null for null or no memory. One reference.
CharFilter* buildFilterFromBytes(const unsigned char* bytes);
// 0, or 110 for a null filter.
int32_t retainFilter(CharFilter* filter);
// 0, or 110 for a null filter; the last release runs the filter's cleanup and frees it.
int32_t releaseFilter(CharFilter* filter);
// The single-byte table (256 entries), or null for a null filter.
int16_t* filterSingleTable(CharFilter* filter);
