// Small readers of description attribute values: code names and yes/no letters.
#pragma once

#include <cstdint>

struct ParsCodeName
{
    const char* name; // null ends the table
    int32_t code;
};

// The code of the first name that begins with the upper-cased value; -1 for a null value
// or table. A value that begins no name raises "ParsGetCompCharInt %s <>" with the value
// and every name followed by ",".
int32_t ParsGetCompCharInt(const ParsCodeName* table, const char* value);
// The upper-cased letter, with 'O' read as 'Y'.
char yesNoUpper(char c);
