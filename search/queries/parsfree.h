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

// Decoders of the description's enumerated attributes: the keyword's value, 0 for an
// absent value or one below 1. An unknown value raises as ParsGetCompCharInt does.
int32_t ParsProximity(const char* value);       // NOPROX PROXW PROXP PROXS
int32_t ParsDefaultOperator(const char* value); // AND ET OR OU NOT SAUF
int32_t ParsMedium(const char* value);          // TXT USR CHM HYM AVI PCT BMP MOV WAV
int32_t ParsFormat(const char* value);          // TXT USR CHM
int32_t ParsPathType(const char* value);        // REL INI SGN DBG
int32_t ParsIndexType(const char* value);       // DIRECT INDIRECT
int32_t ParsWhere(const char* value);           // OFF NET OFFNET UPDATE
int32_t ParsBloc(const char* value);            // NORM BEG END
int32_t ParsOrder(const char* value);           // NORM INV NOORDER
int32_t ParsClean(const char* value);           // USR SESSION BASE EXEC
int32_t ParsCompression(const char* value);     // NONE TEXT GRAPH SON BIN
int32_t ParsAccess(const char* value);          // NORM BYMASK
// The root variable of a path (_APPLIPATH_ ... _EXE_APPLIPATH_), -1 for an absent value.
int32_t ParsPathVariable(const char* value);
