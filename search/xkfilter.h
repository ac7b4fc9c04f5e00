// A compiled character filter: one heap block with the header, the single-byte table,
// the lead-byte pointers and the second-level tables, in that order.
#pragma once

#include <cstdint>

struct JQF_FileSpec;
struct JQ_String;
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

// Compiles a filter source file; one reference, or null when the file cannot be opened or
// holds no mapping line.
CharFilter* CompileFilter(const JQF_FileSpec* spec);
// Filters `length` bytes of the text (0: up to its zero byte) into `out`, from its first
// byte, NUL-terminated; answers the output length. Named entities are replaced when the
// filter has an association table. `text` may lie inside `out`.
int32_t EXK_FilterText(JQ_String* out, const char* text, int32_t length, CharFilter* filter);
bool filterModuleEnter();
void filterModuleLeave();
// The report hook of compiled filters.
void filterWarning(const char* text, int32_t length, int32_t code);
