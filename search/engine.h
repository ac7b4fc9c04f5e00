// The engine's question stack and query evaluation, and the process-wide last-error
// text that every engine module fills when it fails.
#pragma once

#include <cstdint>

extern char engineErrorText[260];
// Copies at most 259 bytes of text (null empties it).
void setEngineError(const char* text);
