// What the file layer needs of Windows-1252 beyond the conversions of
// platform/kernel/cp1252.h: a conversion that refuses what it cannot hold, and the
// case folding by which names are compared.
#pragma once

#include <string>

// UTF-8 to Windows-1252 without loss: false (and out untouched) when the text is not
// valid UTF-8 or holds a character Windows-1252 cannot represent, such as a Linux file
// name the system could never write back.
bool VqUtf8ToCp1252Exact(const std::string& utf8, std::string* out);

// The lower-case twin of a Windows-1252 byte (ASCII, the accented capitals, Š, Œ, Ž, Ÿ),
// used wherever names are compared without regard to case.
unsigned char VqAnsiFoldCase(unsigned char c);
bool VqAnsiEqualNoCase(const std::string& a, const std::string& b);
