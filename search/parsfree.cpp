/*
 * Turns description attribute values into numeric codes or yes/no letters; a name that no table
 * entry matches raises a trace error.
 */
#include "search/parsfree.h"

#include "base/trace.h"

#include <cctype>
#include <cstring>
#include <string>

int32_t ParsGetCompCharInt(const ParsCodeName* table, const char* value)
{
    if (!table || !value)
        return -1;
    std::string upper(value);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the value's own length is compared, so "S" finds "SENTENCE" and an empty value takes
    // the table's first name.
    for (const ParsCodeName* e = table; e->name; ++e)
        if (std::strncmp(e->name, upper.c_str(), upper.size()) == 0)
            return e->code;
    std::string text = "ParsGetCompCharInt " + std::string(value).substr(0, 200) + " <>";
    for (const ParsCodeName* e = table; e->name; ++e)
        text += std::string(e->name) + ",";
    traceSetErrorText("%s", text.c_str());
    traceThrowError("parsfree", 40);
}

char yesNoUpper(char c)
{
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c == 'O' ? 'Y' : c;
}
