// Query builders: a criterion's typed words, operator and proximity words, parentheses and
// quoted phrases become the engine's query text.
#pragma once

#include "search/abpcore.h"

#include <cstdint>

enum : int32_t {
    AQ_PARENTHESES = 1200, // out of balance, or an operator right before ")"
    AQ_UNCLOSED_QUOTE = 1201,
    AQ_NO_CHAIN = 1208, // internal: a phrase that gives no proximity chain
    AQ_PAREN_IN_PHRASE = 1209,
    AQ_NO_WORD = 1252,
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

// The operator text of a list position or default operator: "AND", "OR", "EX".
const char* AddQuestOperatorText(int32_t index);
int32_t AddQuestWords(char* text, int16_t field, uint8_t defaultOperator, uint8_t exactPrefix,
                      uint8_t otherPrefix, const char* separators, const char* operatorWords,
                      const char* proximityWords, QueryDictionary* dictionary, uint8_t phraseFallback,
                      uint8_t mode, int32_t minWordLength, const char* defaultProximity);
void AddQuestCloseDictionary(QueryDictionary* dictionary);
