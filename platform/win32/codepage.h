// Windows-1252, the text of the whole system, against UTF-8, the text of Linux file names
// and libraries. Only the platform layer converts.
#pragma once

#include <string>

// Converts Windows-1252 text to UTF-8. Every byte has a meaning, so this cannot fail; the
// five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, as Windows does.
std::string VqAnsiToUtf8(const std::string& ansi);

// Converts UTF-8 to Windows-1252. False (and out untouched) when the text is not valid
// UTF-8 or holds a character Windows-1252 cannot represent.
bool VqUtf8ToAnsi(const std::string& utf8, std::string* out);

// The lower-case twin of a Windows-1252 byte (ASCII, the accented capitals, Š, Œ, Ž, Ÿ),
// used wherever names are compared without regard to case.
unsigned char VqAnsiFoldCase(unsigned char c);
bool VqAnsiEqualNoCase(const std::string& a, const std::string& b);
