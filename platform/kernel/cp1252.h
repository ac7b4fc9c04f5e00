// The system's text is Windows-1252; the display, the terminal and Linux file names want
// UTF-8. These convert at that edge only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every byte maps to a character; the five bytes 1252 leaves undefined map to the C1
// control of the same value, so nothing is lost.
std::string VqCp1252ToUtf8(std::string_view text);

// Characters outside Windows-1252 (and malformed UTF-8) become '?'.
std::string VqUtf8ToCp1252(std::string_view text);

// One character at a time, for text that crosses as UTF-16 code units: a byte's code
// point, and the byte of a code point ('?' for one Windows-1252 cannot hold).
uint16_t VqCp1252ToUnicode(unsigned char byte);
char VqUnicodeToCp1252(uint32_t codePoint);
