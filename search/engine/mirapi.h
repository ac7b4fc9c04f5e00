// The tables a search session hands to the engine: its index bases and the lists of
// index bases that each criterion searches.
#pragma once

#include "search/engine/abpcore.h"

#include <cstdint>

struct MirIndexRef
{
    uint8_t index;     // 0xFF ends a list
    uint8_t disabled;  // 1: the evaluator skips the entry
    int32_t docOffset; // added to every document number read from the base
    int16_t rangeKind; // how a key range is read from the base
};

struct MirIndex
{
    uint8_t positionLevels; // 1 word, 2 sentence, 4 paragraph, 8 field
    uint8_t noThesaurusExpansion;
    char path[260];
    AbpBase base;
    uint8_t occurrencesWanted;
};

struct QueryDictionary;

// Session and slot codes.
enum : int32_t {
    MIR_NO_RESULT = 1253,
    MIR_NO_SESSION = 1265,
    MIR_PARENTHESES = 1266,
    MIR_CLOSED = 1267,
    MIR_NO_ENTRY = 1268
};

// Outcomes kept in slots (never returned by the session operations).
enum : int32_t {
    MIR_EMPTY = -100,
    MIR_NO_DOCUMENT = -101,
    MIR_FAILED = -102,
    MIR_SAVED = -104,
    MIR_TO_EVALUATE = -105,
    MIR_CHANGED = -106,
    MIR_OPEN_SLOT = -107,
    MIR_CLOSE_SLOT = -108
};

struct MirSlot
{
    int32_t op; // 0 AND, 1 OR, 2 EX
    const char* openParen;
    int32_t kind; // 0 criterion, -200 open-parenthesis slot, -201 close-parenthesis slot, -1 end
    const char* question;
    const char* closeParen;
    uint8_t isDate;
    uint8_t defaultOperator;
    uint8_t phraseFallback;
    uint8_t mode;
    int16_t noOccurrences;
    int8_t prefixA;
    int8_t prefixB;
    const char* separators;
    const char* wordSeparators;
    int32_t minWordLength;
    int32_t modeFlags;
    QueryDictionary* dictionary;
    uint8_t changed;
    uint8_t order;
    char resultName[34];
    uint8_t closeIndexes;
    int32_t status;
    int32_t count;
    int16_t weight;
    int32_t defaultProximity;
    const char* fieldSetB;
    const char* fieldSetA;
    int32_t alwaysEmpty;
};

struct MirSession
{
    MirSlot* slots;
    int8_t* indexPairs;
    MirIndexRef** indexLists;
    MirIndex* indexes;
    int32_t indexCount; // records of `indexes`
    const char* proximityWords;
    const char* operatorWords;
    const char* comparisonWords;
    char* workDir;
    int32_t listLoaded;
    int16_t loadedSlot;
    int32_t modeFlags;
    int32_t highlightMode;
    int32_t fixedTmpName;
    int32_t manageIndexes;
    int32_t cursorPos, cursorCount, cursorDoc, cursorValue, cursorValue2;
    int32_t currentList;
    void (*notify)(int16_t slot, int32_t value);
    char* keyCharTableFile;
    char* stopCharTableFile;
    char* stopwordFile;
    char* thesaurusFile;
    int32_t listSize;
    int32_t baseCount;
    int32_t thesaurusSize;
    char** highlightWords;
    char** contentWords;
    int32_t state; // 0 closed, 1 active, -1 suspended
};

MirSlot* MirNewSlots(int32_t n);
int32_t MirOpen(MirSession* session, const char* workDir, const char* operatorWords,
                const char* comparisonWords, const char* proximityWords, int32_t modeFlags,
                int32_t fixedTmpName, const char* keyCharTableFile, const char* stopCharTableFile,
                const char* stopwordFile, int32_t listSize, const char* thesaurusFile, int32_t thesaurusSize,
                void (*notify)(int16_t, int32_t), int32_t baseCount, int32_t manageIndexes);
int32_t MirClose(MirSession* session);
int32_t MirSuspend(MirSession* session);
int32_t MirResume(MirSession* session);

int32_t MirSetCriterion(MirSession* session, int16_t slot, int32_t isDate, int32_t phraseFallback,
                        int32_t mode, int32_t defaultOperator, int32_t prefixA, int32_t prefixB,
                        const char* separators, const char* wordSeparators, int32_t noOccurrences,
                        int32_t minWordLength, int32_t modeBit, int32_t countsFlag, int16_t weight,
                        int32_t defaultProximity, int32_t alwaysEmpty);
int32_t MirSetQuestion(MirSession* session, int16_t slot, const char* text);
int32_t MirSetOperator(MirSession* session, int16_t slot, int32_t code);
int32_t MirSetOpenParen(MirSession* session, int16_t slot, int32_t flag);
int32_t MirSetCloseParen(MirSession* session, int16_t slot, int32_t flag);
int32_t MirGroup(MirSession* session, int16_t first, int16_t last, int32_t code);
int32_t MirSetOpenParenSlot(MirSession* session, int16_t slot);
int32_t MirSetCloseParenSlot(MirSession* session, int16_t slot);
// Whether a slot stands for an opening or a closing parenthesis of its own (false without a
// slot table, and for slot 0).
bool isOpenParenSlot(const MirSession* session, int16_t slot);
bool isCloseParenSlot(const MirSession* session, int16_t slot);
int32_t MirSetOrder(MirSession* session, const char* text);
int32_t MirClearOrder(MirSession* session);
int32_t MirDisableIndex(MirSession* session, int32_t n);
int32_t MirEnableIndex(MirSession* session, int32_t n);
int32_t MirSetIndex(MirIndex* indexes, int32_t k, const char* path, uint32_t docCount, int16_t weight);
void MirMarkChanged(MirSession* session, int16_t slot);
uint8_t MirIsChanged(MirSession* session, int16_t slot);

int32_t MirEvaluate(MirSession* session, int16_t slot, int32_t value);
int32_t MirResetAll(MirSession* session);

int32_t MirSlotStatus(MirSession* session, int16_t slot);
int32_t MirResultCount(MirSession* session);
// A list of its own over the slot's saved result, opened for a walk and left to the caller,
// who frees it (LoFree); the session's own list and cursor are untouched.
int32_t MirOpenResultCopy(MirSession* session, int16_t slot, int32_t* handle);
int32_t MirGetResult(MirSession* session, int32_t* doc, int32_t* value, int32_t* value2, int32_t* n);
char** MirHighlightWords(MirSession* session);
char** MirContentWords(MirSession* session);
// Keeps the entries of the whole request's result whose document the predicate accepts.
int32_t MirFilterResult(MirSession* session, int (*keep)(int32_t doc));
// A phrase dictionary over an open base, or over its own base of that path (exactly one of
// the two); null otherwise or without memory.
QueryDictionary* MirNewDictionary(AbpBase* base, const char* path, int32_t occurrencesWanted,
                                  int32_t positionsWanted, const char* charTableFile, uint8_t prefix);
void MirFreeDictionary(QueryDictionary** dictionary);
// Closes an open index base handle of the document base and clears it; 112 when not open.
int32_t AbpCloseBase(void* engineBase);
