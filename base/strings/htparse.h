// The URL parts of an address, resolved against a related address when the address leaves
// them out: the HTTP client takes a server's host from its address and builds the address
// a proxy is asked for.
#pragma once

#include <cstdint>

// The parts wanted, added together.
constexpr int32_t PARSE_ACCESS = 16;     // the scheme
constexpr int32_t PARSE_HOST = 8;        // the host, with its port and any user part
constexpr int32_t PARSE_PATH = 4;        // the path, with its query
constexpr int32_t PARSE_ANCHOR = 2;      // the fragment after "#"
constexpr int32_t PARSE_PUNCTUATION = 1; // ":" after the scheme, "//" before the host, "/", "#"
constexpr int32_t PARSE_ALL = 31;

// The wanted parts of `name`, each one it lacks taken from `related` as a link in a page at
// `related` would resolve (a relative path merged with the related one, "." and ".."
// segments removed; the host only with the same scheme or none). The anchor is only the
// name's own. A new text on the program heap (memFree); null when memory runs out.
char* HTParse(const char* name, const char* related, int32_t wanted);
