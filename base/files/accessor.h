// Document data access: what the base library's other modules share with it.
#pragma once

// The path of the file involved in the last document-access failure, often followed by a
// step suffix; error messages of the document base append it.
constexpr int kJQErrorLocationSize = 260;
extern char gJQErrorLocation[kJQErrorLocationSize];

// Sets the error-location text, cut to its 260 bytes whatever the text's length.
void JQ_SetErrorLocation(const char* text);
