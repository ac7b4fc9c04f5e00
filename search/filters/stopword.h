// Character tables (byte translations that make query words look like index keys) and
// the stop-word list of the active search session.
#pragma once

#include <cstdint>

extern unsigned char keyCharTable[256];
extern unsigned char stopCharTable[256];
extern unsigned char* currentKeyTable;
extern int32_t stopwordsOff;

enum : int32_t {
    ENGINE_KEY_TABLE = 702,  // the key character table cannot be loaded
    ENGINE_STOP_TABLE = 703, // the stop-word character table cannot be loaded
    ENGINE_STOPWORDS = 704   // the stop-word file cannot be loaded
};

constexpr int32_t kStopwordFileLimit = 65525; // the list's size is a 16-bit quantity

int32_t LoadWordTables(const char* keyTableFile, const char* stopTableFile, const char* stopwordFile);
// True when the table loaded (a missing file leaves the identity and counts as loaded).
bool LoadCharTable(unsigned char table[256], const char* path);
int32_t LoadStopwords(const char* path, const unsigned char* table);
void FreeStopwords();
int32_t IsStopword(const char* word, const unsigned char* table);
int32_t IsStopwordDefault(const char* word);
char* translateCopy(char* destination, const char* source, const unsigned char* table);
char* translateInPlace(char* text, const unsigned char* table);
void identityTable(unsigned char table[256]);
void setKeyTable(unsigned char* table);
