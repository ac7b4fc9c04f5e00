// Query builders: a criterion's typed words, operator and proximity words, parentheses and
// quoted phrases become the engine's query text.
#pragma once

#include "search/engine/abpcore.h"

#include <cstdint>

enum : int32_t {
    AQ_PARENTHESES = 1200, // out of balance, or an operator right before ")"
    AQ_UNCLOSED_QUOTE = 1201,
    AQ_NO_CHAIN = 1208, // internal: a phrase that gives no proximity chain
    AQ_PAREN_IN_PHRASE = 1209,
    AQ_SECOND_YEAR = 1202,
    AQ_NO_YEAR = 1203,
    AQ_BAD_MONTH = 1204,
    AQ_BAD_DAY = 1205,
    AQ_BAD_NUMBER = 1206,
    AQ_TWO_COMPARISONS = 1207,
    AQ_NO_WORD = 1252,
    AQ_NO_DATE = 1260,
    AQ_MISPLACED_OPERATOR = 604
};

// A phrase dictionary: an index base of the phrases that are keys of their own.
struct QueryDictionary
{
    char* path; // owned; null when the base is the caller's, open elsewhere
    int32_t positionsWanted;
    int32_t occurrencesWanted;
    char* charTableFile; // owned, may be empty
    unsigned char* charTable;
    int32_t isOpen;
    AbpBase* base;
    uint8_t prefix;
};

// A proximity text ("W3", "S1"...): its unit bit (1 words, 2 sentences, 4 paragraphs, 8
// fields; 0 unknown) and its distance.
void AddQuestParseProximity(const char* text, int32_t* unit, int32_t* distance);

// The operator text of a list position or default operator: "AND", "OR", "EX".
const char* AddQuestOperatorText(int32_t index);
int32_t AddQuestWords(char* text, int16_t field, uint8_t defaultOperator, uint8_t exactPrefix,
                      uint8_t otherPrefix, const char* separators, const char* operatorWords,
                      const char* proximityWords, QueryDictionary* dictionary, uint8_t phraseFallback,
                      uint8_t mode, int32_t minWordLength, const char* defaultProximity);
void AddQuestCloseDictionary(QueryDictionary* dictionary);

// Date criteria: each date term becomes a saved list of the documents whose date key lies
// in its range, named in the query as a list operand.
int32_t AddQuestDates(char* text, int16_t field, uint8_t defaultOperator, uint8_t exactPrefix,
                      uint8_t otherPrefix, const char* separators, int32_t lowestYear, int32_t highestYear,
                      int32_t* lastList, const char* temporaryFolder, const char* operatorWords,
                      const char* comparisonWords);
// Deletes the lists that date terms made.
void AddQuestDeleteLists();
// The low and high keys (nine bytes each) of a date text ("yyyy", "yyyymm" or "yyyymmdd")
// for a comparison kind 0 to 4; both empty for another kind.
void dateRangeKeys(const char* date, int32_t kind, int32_t lowestYear, int32_t highestYear, char* low,
                   char* high);
