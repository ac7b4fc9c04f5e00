// The thesaurus: an index base whose keys are a relation digit and a word, and a ".dct"
// text file of terms whose line offsets are the keys' occurrences. Also the line and
// length helpers of the engine's text-file readers.
#pragma once

#include "search/engine/abpcore.h"

#include <cstdint>

enum : int32_t {
    THES_NO_KEY = 1100,
    THES_NO_MORE = 1101,
    THES_NO_HEADWORD = 1102,
    THES_END_OF_KEYS = 1104,
    THES_NO_OCCURRENCE = 1105,
    THES_NOT_HEADWORD = 1106,
    THES_BAD_RELATION = 1107,
    THES_NOT_STARTED = 1108,
    THES_ALREADY_OPEN = 1112,
    THES_NOT_OPEN = 108
};

struct Thesaurus
{
    char name[260];
    char tableName[260];
    int32_t dctFile; // -1 when closed
    unsigned char keyTable[256];
    int32_t translateTerms;
    AbpBase index;
};

void ThesaurusInit(Thesaurus* t, const char* name, const char* tableName);
int32_t ThesaurusOpen(Thesaurus* t, int32_t mode);
int32_t ThesaurusClose(Thesaurus* t);
int32_t ThesaurusFirst(Thesaurus* t, uint8_t relation, const char* word, char* out, int32_t mode);
int32_t ThesaurusNext(Thesaurus* t, char* out);
int32_t ThesaurusReadLine(char* out, int32_t offset, int32_t file);
void ThesaurusSetKeyWidth(int32_t n);

int32_t fileLength(int32_t file);
int32_t readFileLine(char* buffer, int32_t size, int32_t file, uint8_t* flags);
