// The engine's question stack and query evaluation, its saved results, and the
// process-wide last-error text that every engine module fills when it fails.
#pragma once

#include "search/engine/mirapi.h"
#include "search/queries/quest.h"

#include <cstdint>

extern char engineErrorText[260];
// Copies at most 259 bytes of text (null empties it).
void setEngineError(const char* text);

enum : int32_t {
    QS_NO_MEMORY = 110,
    QS_EXISTS = 111,
    QS_MISSING = 112,
    QS_EMPTY_TEXT = 600,
    QS_BAD_KIND = 601,
    QS_BAD_SOURCE = 602,
    QS_INCOMPLETE = 604,
    QS_UNJOINED = 605,
    QS_RELATED_PATTERN = 607,
    QS_DEPTH_WITHOUT_UNIT = 608,
    QS_NO_WORDS = 609,
    QS_NO_SENTENCES = 610,
    QS_NO_PARAGRAPHS = 611,
    QS_NO_FIELDS = 612,
    QS_NO_LIST = 613,
    QS_UNIT_MISPLACED = 614,
    QS_PUSH_FAILED = 616,
    QS_DELETE_RESULT = 617,
    QS_NO_INDEX = 700,
    QS_NO_DOCUMENT = 701,
    QS_INDEX_OPEN = 1112,
    QS_INDEX_CLOSED = 1113
};

struct QStackItem
{
    int32_t consumed;
    int32_t duplicateOf;
    int32_t kind;
    int32_t source;
    int32_t field;
    char text[136];
    int32_t mark;
    int32_t relation;
    int32_t depth;
    uint8_t unit;
};

// The session's tables: indexCount bounds the index numbers the lists may name.
int32_t QStackInit(MirIndex* indexes, int32_t indexCount, const int8_t* indexPairs, MirIndexRef** indexLists,
                   const char* workFolder, int32_t listSize);
int32_t QStackClear();
int32_t QStackPush(const QuestNode* node);
void QStackPop();
int32_t QStackEnd();
int32_t QStackCount();
const QStackItem* QStackItemAt(int32_t i);
int32_t QStackLastStatus();
void SetFieldSets(const char* a, const char* b);
int32_t EvalQuest(int32_t* out, int32_t mode, const char* separators);

int32_t EngineOpenThesaurus(const char* name);
int32_t OpenIndexBase(MirIndex* index);
int32_t CloseIndexBase(MirIndex* index);
int32_t ReleaseIndexPage(int32_t index);
MirIndex* indexAt(int32_t n);
// The first index list of a field's criterion (bit 7 not used); null when none.
MirIndexRef* engineFirstList(int32_t field);

// Saved results.
int32_t SaveResult(const char* name, int32_t* list, int32_t inTempFile);
int32_t LoadResult(const char* name, int32_t* list);
int32_t DeleteResult(const char* name);
int32_t MakeHlo(int32_t field, const char* name, const char* low, const char* high, int32_t* out);
int32_t CollectDoc(MirIndex* index, const char* low, const char* high, char* pathOut, int32_t* count);
int32_t CollectAddDoc(int32_t file, int32_t doc);
