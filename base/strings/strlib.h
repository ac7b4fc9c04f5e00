// Counted strings of the procedural modules: a growing text in a small record, edited
// through one primitive (JQ_StringAssign) that replaces a range by a range of a source.
// The module keeps a shared work buffer, used for formatted texts and for expanding group
// references ("$" and a digit) after a regular-expression match; it is usable between
// JQ_StringInit and the matching JQ_StringExit.
#pragma once

#include <cstdint>

struct JQ_String
{
    char* fText; // owned, NUL-terminated, fCapacity + 1 bytes
    uint32_t fLength;
    uint32_t fCapacity;
    int32_t fHeapOwned; // 1: the record itself came from JQ_NewString
};

// Takes one use of the module; the first makes the work buffer (at least 10240 bytes).
// 1, or 0 when the buffer cannot be had.
int32_t JQ_StringInit(int32_t size);
void JQ_StringExit();

JQ_String* JQ_NewString(uint32_t capacity, const char* text);
int32_t JQ_InitString(JQ_String* s, uint32_t capacity, const char* text);
// Frees the buffer (and the record when it came from JQ_NewString); answers null.
JQ_String* JQ_FreeString(JQ_String* s);
// Sets the length to n, growing the buffer to exactly n + 1 bytes when needed; writes no NUL.
char* fixStringLen(JQ_String* s, uint32_t n);
int32_t JQ_StringReserveMore(JQ_String* s, uint32_t n);

// The bytes [first, last) become the bytes [from, to) of the source, which may lie in the
// string itself. 0 (nothing changed) for a bad range, 1 otherwise.
int32_t JQ_StringAssign(JQ_String* s, uint32_t first, uint32_t last, const char* source, uint32_t from,
                        uint32_t to);
// Just after the bytes written by the last successful JQ_StringAssign.
uint32_t JQ_StringLastEnd();

int32_t JQ_StringSetText(JQ_String* s, const char* text);
int32_t JQ_StringAppendText(JQ_String* s, const char* text);
int32_t JQ_StringSetBytes(JQ_String* s, const char* source, uint32_t from, uint32_t to);
int32_t JQ_StringSetBytesN(JQ_String* s, const char* source, uint32_t n);
int32_t JQ_StringAppendBytes(JQ_String* s, const char* source, uint32_t from, uint32_t to);
int32_t JQ_StringReplaceText(JQ_String* s, uint32_t first, uint32_t last, const char* text);
// Group n (0: the whole match) of the last regular-expression match; 0 when there is none.
int32_t JQ_StringAssignGroup(JQ_String* s, int32_t n);
int32_t JQ_StringAppendGroup(JQ_String* s, int32_t n);

// The formatted text becomes the whole string; 0 when formatting fails. A text that does
// not fit the work buffer ends the program.
int32_t JQ_StringPrintf(JQ_String* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The template with "$" + digit replaced by that group of the last match and "$$" by "$".
int32_t JQ_ReplaceFormatted(JQ_String* s, const char* templ);
