// The compiler of character filter sources: the filters the file layer and the document
// base apply, compiled from their text form.
#pragma once

#include "base/text/charfilter.h"

#include <cstdint>

struct JQF_FileSpec;
struct JQ_String;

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
