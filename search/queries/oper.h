// Operand lookups (a word, a pattern or a related word becomes an occurrence list drawn
// from one index base) and the words an evaluation meets, kept for highlighting.
#pragma once

#include "search/engine/mirapi.h"
#include "search/engine/thes.h"

#include <cstdint>
#include <vector>

enum : int32_t { ENGINE_NO_DOCUMENT = 701, ENGINE_NO_INDEX = 700, ENGINE_NO_MEMORY = 110 };

// Words entered while evaluating.
struct EnteredWord
{
    uint8_t kind; // 4 found in an index, 6 widened by the thesaurus
    char* text;
    const void* owner; // the question item that entered it
};

extern EnteredWord* EnteredQueueWord;
extern int32_t enteredCount, enteredCapacity;
extern char** HighLightQueueWord;
extern int32_t highlightCount, highlightCapacity;
extern int32_t highlightOff;
extern char highlightSeparators[32];
extern const void* currentItem;
extern int32_t prefixFlag;
extern int32_t lastFoundDoc;
extern Thesaurus engineThesaurus;

int32_t NewEnteredQueue(int32_t n);
void FreeEnteredQueue();
int32_t BeginEnteredWords(int32_t mode);
int32_t EnterWord(const char* text, uint8_t kind, int32_t skipFirst);
int32_t RemoveItemWords(const void* item);
void RelinkItemWords(const void* from, const void* to);
int32_t AnnotateProximity(const void* item, int32_t distance, const char* partner);
int32_t NewHighlightQueue(int32_t n);
void FreeHighlightQueue();
inline void FreeHighlightWords()
{
    FreeHighlightQueue();
}
int32_t AddHighlightWord(const char* text, int32_t mode);
int32_t BuildHighlightWords(int32_t mode);
int32_t writeQsv(const char* name);
int32_t readQsv(const char* name);
// The words kept from the last write of that "qsv" file dropped (all of them for null): the
// file is gone or the engine ends.
void ForgetKeptWords(const char* qsvPath);

// Lookups: the list goes to *out (-1 when none).
int32_t LookupWord(MirIndex* index, const char* word, int32_t* out, int32_t createFlags, int32_t kind);
int32_t lookupKey(int32_t kind, MirIndex* index, const char* word, int32_t* out, int32_t createFlags);
// The key's occurrence list; with within (ascending documents), only the occurrences of
// those documents, read through the key's skip table when it has one (else whole).
int32_t BuildKeyList(int32_t kind, uint8_t levels, AbpBase* base, int32_t* out, int32_t createFlags,
                     const std::vector<int32_t>* within = nullptr);
// The current key's documents added to a list of documents held in the document vector,
// as an OR with the key's own list would add them, without a list of its own.
int32_t AddKeyDocuments(uint8_t levels, AbpBase* base, int32_t list);
// A key read whole keeps a skip table from this many occurrences, a point every kSkipEvery.
constexpr int32_t kSkipTableFrom = 1024, kSkipEvery = 32;
// An AND of two words needs of the frequent one only the documents of the rare one. The
// documents the next word lookups are limited to (null: none), set for one lookup; the
// AND's result is what the whole list would give.
extern const std::vector<int32_t>* lookupWithin;
// The lookups read through a skip table so far.
extern int32_t limitedLookups;
// The documents of partner, when word has a skip table and partner is at most one
// kLimitingShare-th as frequent; false (docs unspecified) otherwise.
constexpr int32_t kLimitingShare = 16;
bool LimitingDocuments(MirIndex* index, const char* word, const char* partner, std::vector<int32_t>* docs);
// The union of the lists of the keys a wildcard pattern matches.
int32_t expandPattern(MirIndex* index, const char* pattern, int32_t* out);
// The union of the lists of a word and of the terms the thesaurus relates to it.
int32_t expandRelated(MirIndex* index, Thesaurus* thesaurus, const char* word, int32_t relation,
                      int32_t depth, int32_t* out);
int32_t LookupPattern(MirIndex* index, const char* pattern, int32_t* out);
// Expands through the engine's thesaurus.
int32_t LookupRelated(MirIndex* index, const char* word, int32_t relation, int32_t depth, int32_t* out);
int32_t FilterListByDoc(int32_t list, int32_t* out, int (*test)(int32_t doc));

// The position masks of a position-levels byte: field, paragraph, sentence, word.
extern const uint32_t unitMaskTable[16][4];
void loadUnitMasks(uint8_t levels);
