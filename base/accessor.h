// Document data access: what the rest of the base library shares with it so far.
#pragma once

#include <cstddef>

// The error-location text: the path of the file involved in the last document-access
// or decoding failure, often with a step suffix. Error messages append it.
constexpr size_t kJQErrorLocationSize = 260;
extern char gJQErrorLocation[kJQErrorLocationSize];

// Sets the error-location text, cut to its 260 bytes whatever the text's length.
void JQ_SetErrorLocation(const char* text);
