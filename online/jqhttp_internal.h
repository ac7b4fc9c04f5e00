// Helpers shared by the units of the HTTP client.
#pragma once

#include "base/strings/htparse.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One part of an address (PARSE_HOST, PARSE_ACCESS...), as a string; empty without it.
std::string httpUrlPart(const char* url, int32_t part);
// A copy on the program heap (memFree); null without memory.
char* httpHeapText(const std::string& text);
// The address without any "user:password@" part: credentials never travel or show in
// an address.
std::string httpWithoutUser(const char* url);
// Whether the session's server is reached over TLS (an https address); through a proxy
// it is then reached through a CONNECT tunnel, and the requests take the direct form.
bool httpIsTls(const char* serverUrl);
// Overwrites a secret before its memory goes back; httpFreeSecret wipes a heap text
// (memFree) to its end and frees it, and takes null.
void httpWipe(void* bytes, size_t size);
void httpFreeSecret(char* text);
