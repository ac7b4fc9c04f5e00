// French phonetic transcription: a written word becomes the set of its cheapest
// pronunciations in a compact ASCII phonetic alphabet. Plain procedural module over
// Windows-1252 C strings and heap blocks.
#pragma once

#include <cstdint>

struct PhonAlternative
{
    char* consumed;    // the text it reads; its length is the number of bytes consumed
    char* replacement; // what it writes, possibly empty
};

struct PhonAlternativeList
{
    PhonAlternative items[100];
    int32_t count;
};

struct PhonCandidate
{
    char* text; // null until the first alternative is applied
    float weight;
};

struct PhonCandidateList
{
    PhonCandidate* items;
    int32_t last;     // index of the last candidate in use
    int32_t capacity; // a multiple of 100
};

struct PhonStringList
{
    char** items;
    int32_t count;
    int32_t capacity;
};

// Rule records (the data lives in its own unit).
struct PhonOrthoRule
{
    const char* left;
    const char* pattern;
    const char* right;
    const char* replacement;
};

struct PhonSoundRule
{
    const char* pattern;
    bool stop;
    uint8_t consume; // bytes consumed by each alternative
    uint8_t altCount;
    const char* alts[6];
};

struct PhonException
{
    const char* word;
    const char* transcriptions; // "/"-separated
};

extern const PhonOrthoRule kPhonOrthoRules[];
extern const int32_t kPhonOrthoRuleCount;
extern const PhonSoundRule kPhonSoundRules[];
extern const int32_t kPhonSoundRuleCount;
extern const PhonException kPhonExceptions[];
extern const int32_t kPhonExceptionCount;

// 0 with a new list (possibly empty) in `result`; 1 with null for a null or empty word or
// an expansion beyond 5000 candidates.
int32_t phonetize(const char* word, PhonStringList** result);
void freeStringList(PhonStringList* list);
PhonStringList* newStringList(int32_t capacity);
// Takes ownership of the text.
void addToStringList(PhonStringList* list, char* text);

const char* findException(const char* word);
PhonStringList* exceptionTranscriptions(const char* word);

char* rewriteOrthography(const char* word);
// `before` is the text before the position; a NUL-terminated one may leave its length to
// be counted (-1), as may a null one, which stands for the start of the word.
PhonAlternative* orthoRuleAt(const char* text, const char* before, int32_t beforeLength = -1);
void freeAlternative(PhonAlternative* alternative);
PhonAlternativeList* soundAlternatives(const char* text);
void freeAlternativeList(PhonAlternativeList* list);

PhonCandidateList* newCandidateList();
void freeCandidateList(PhonCandidateList* list);
PhonCandidateList* expandCandidates(const char* text, PhonCandidateList* list, int32_t index);
void scoreCandidates(PhonCandidateList* list);
PhonStringList* selectBest(PhonCandidateList* list);
void normalizeSymbols(char** string);
PhonStringList* uniqueStrings(const PhonStringList* list);

int32_t matchOrthoRule(const char* text, const char* before, int32_t beforeLength, const char* pattern,
                       const char* left, const char* right);
int32_t matchOrthoRule(const char* text, const char* before, const char* pattern, const char* left,
                       const char* right);
// `before` holds `beforeLength` bytes: the text before the position, read backwards.
bool matchLeftContext(const char* before, int32_t beforeLength, const char* context);
bool matchLeftContext(const char* before, const char* context);
bool matchRightContext(const char* after, const char* context);
bool matchSoundPattern(const char* text, const char* pattern);
int32_t prefixLength(const char* before, int32_t position);
