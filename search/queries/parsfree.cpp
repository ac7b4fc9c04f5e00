/*
 * Turns attribute values from a description into numeric codes by looking them up in fixed keyword
 * tables. The public decoders pass their table and the value through decode, which maps an absent
 * value to 0, and on to ParsGetCompCharInt, which does the matching and raises the error for an
 * unknown keyword. ParsPathVariable skips decode, so there an absent value stays -1. The tables
 * are constant and no state is kept between calls.
 */
#include "search/queries/parsfree.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"

#include <cctype>
#include <cstring>
#include <string>

int32_t ParsGetCompCharInt(const ParsCodeName* table, const char* value)
{
    if (!table || !value)
        return -1;
    // Matching works on an upper-cased copy; the table names must therefore be in capitals.
    std::string upper(value);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ParsCodeName* e = table; e->name; ++e)
        if (std::strncmp(e->name, upper.c_str(), upper.size()) == 0)
            return e->code;
    // The message names the value as it was compared, upper-cased.
    std::string text = "ParsGetCompCharInt " + upper.substr(0, 200) + " <>";
    for (const ParsCodeName* e = table; e->name; ++e)
        text += std::string(e->name) + ",";
    // The value comes from a description file: an error the caller handles.
    traceSetErrorText("%s", text.c_str());
    formatErrorMessage("%.255s", traceErrorText());
    ALocalError error;
    error.fFile = "parsfree";
    error.fLine = 40;
    throwError(error);
}

// Lets both "oui" and "yes" initials mean yes: 'o' becomes 'O', then 'Y'. Other letters are just
// upper-cased.
char yesNoUpper(char c)
{
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c == 'O' ? 'Y' : c;
}

namespace {

// Table order decides which keyword an abbreviation selects.
const ParsCodeName kProximities[] = {{"NOPROX", 0}, {"PROXW", 1}, {"PROXP", 2}, {"PROXS", 3}, {nullptr, 0}};
// English and French keywords share a code. "O" selects OR, "E" selects ET.
const ParsCodeName kOperators[] = {{"AND", 1}, {"ET", 1},   {"OR", 2},   {"OU", 2},
                                   {"NOT", 3}, {"SAUF", 3}, {nullptr, 0}};
const ParsCodeName kMedia[] = {{"TXT", 0}, {"USR", 1}, {"CHM", 2}, {"HYM", 3}, {"AVI", 4},
                               {"PCT", 5}, {"BMP", 6}, {"MOV", 7}, {"WAV", 8}, {nullptr, 0}};
const ParsCodeName kFormats[] = {{"TXT", 0}, {"USR", 1}, {"CHM", 2}, {nullptr, 0}};
// The codes do not follow the table order here: SGN is 1 and INI is 2.
const ParsCodeName kPathTypes[] = {{"REL", 0}, {"INI", 2}, {"SGN", 1}, {"DBG", 3}, {nullptr, 0}};
const ParsCodeName kIndexTypes[] = {{"DIRECT", 0}, {"INDIRECT", 1}, {nullptr, 0}};
const ParsCodeName kWheres[] = {{"OFF", 0}, {"NET", 1}, {"OFFNET", 2}, {"UPDATE", 3}, {nullptr, 0}};
const ParsCodeName kBlocs[] = {{"NORM", 0}, {"BEG", 1}, {"END", 2}, {nullptr, 0}};
// "NO" selects NORM, as it stands before NOORDER; "NOO" is needed for the latter.
const ParsCodeName kOrders[] = {{"NORM", 1}, {"INV", 0}, {"NOORDER", 2}, {nullptr, 0}};
const ParsCodeName kCleans[] = {{"USR", 0}, {"SESSION", 1}, {"BASE", 2}, {"EXEC", 3}, {nullptr, 0}};
const ParsCodeName kCompressions[] = {{"NONE", 0}, {"TEXT", 1}, {"GRAPH", 3},
                                      {"SON", 2},  {"BIN", 4},  {nullptr, 0}};
const ParsCodeName kAccesses[] = {{"NORM", 0}, {"BYMASK", 1}, {nullptr, 0}};
const ParsCodeName kPathVariables[] = {
    {"_APPLIPATH_", 0},        {"_APPPREFPATH_", 1},       {"_PREFPATH_", 2},
    {"_TMPPATH_", 3},          {"_LOCAL_APPDATAPATH_", 4}, {"_COMMON_APPDATAPATH_", 5},
    {"_BUNDLE_APPLIPATH_", 6}, {"_EXE_APPLIPATH_", 7},     {nullptr, 0}};

// Null is handled before the lookup, so an absent attribute reads as 0 and raises nothing.
int32_t decode(const ParsCodeName* table, const char* value)
{
    if (!value)
        return 0;
    int32_t code = ParsGetCompCharInt(table, value);
    return code > 0 ? code : 0;
}

} // namespace

int32_t ParsProximity(const char* value)
{
    return decode(kProximities, value);
}

int32_t ParsDefaultOperator(const char* value)
{
    return decode(kOperators, value);
}

int32_t ParsMedium(const char* value)
{
    return decode(kMedia, value);
}

int32_t ParsFormat(const char* value)
{
    return decode(kFormats, value);
}

int32_t ParsPathType(const char* value)
{
    return decode(kPathTypes, value);
}

int32_t ParsIndexType(const char* value)
{
    return decode(kIndexTypes, value);
}

int32_t ParsWhere(const char* value)
{
    return decode(kWheres, value);
}

int32_t ParsBloc(const char* value)
{
    return decode(kBlocs, value);
}

// INV has code 0, so an absent order and INV give the same result.
int32_t ParsOrder(const char* value)
{
    return decode(kOrders, value);
}

int32_t ParsClean(const char* value)
{
    return decode(kCleans, value);
}

int32_t ParsCompression(const char* value)
{
    return decode(kCompressions, value);
}

int32_t ParsAccess(const char* value)
{
    return decode(kAccesses, value);
}

// Code 0 is a real root here (_APPLIPATH_), so absence has to stay distinct from it.
int32_t ParsPathVariable(const char* value)
{
    return ParsGetCompCharInt(kPathVariables, value);
}
