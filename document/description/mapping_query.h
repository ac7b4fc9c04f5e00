// Search forms as live queries: a form of a base's mapping turned into the engine's
// request slots and index lists, run on the local supports through the engine and on the
// online supports through the online search, and answered as counts, statuses, documents
// by rank (packed document references) and words to highlight.
#pragma once

#include "search/engine/mirapi.h"

#include <cstdint>

struct Assoc;
struct JQ_BaseRef;
struct JQ_FormRef;
struct JQ_OnlineState;

// Statuses of a request, an online support or a whole query.
enum : int32_t {
    JQ_StatusNotRun = -100,
    JQ_StatusInterrupted = -101,
    JQ_StatusFailed = -102,
    JQ_StatusDone = -104,
    JQ_StatusNone = -105,
    JQ_StatusTop = -109
};

// 1 while results carry a relevance score per document.
extern int32_t JQ_ScoreMode;

struct JQ_QueryRef
{
    JQ_FormRef* form;
    Assoc* builders; // name -> QueryDictionary
    MirSession session;
    int32_t descriptorCount; // engine index descriptors made so far
    uint16_t requestCount;
    JQ_OnlineState* online; // one per online support, in support order
    uint8_t onlineCount;
    int32_t cachedPosition; // 0: none
    uint32_t cachedRef;
    int32_t cachedValue, cachedValue2;
    int32_t total; // -1: unknown
    int32_t status;
    int32_t netLimit;
};

using JQ_NotifyProc = void (*)(int16_t slot, int32_t value);
using JQ_ProgressProc = int (*)(int32_t doc);

int32_t JQ_OpenQuery(JQ_BaseRef* base, const char* formId, JQ_QueryRef** query, JQ_NotifyProc setting);
int32_t JQ_CloseQuery(JQ_QueryRef** query);
int32_t JQ_CloseBaseQueries(JQ_BaseRef* base);

int32_t JQ_SetRequest(JQ_QueryRef* query, int16_t n, int32_t op, int32_t open, const char* text,
                      int32_t close);
int32_t JQ_SetRequestQuiet(JQ_QueryRef* query, int16_t n, int32_t op, int32_t open, const char* text,
                           int32_t close);
int32_t JQ_SetRequestGroup(JQ_QueryRef* query, int16_t first, int16_t last, int32_t op);
int32_t JQ_SetRequestProxDef(JQ_QueryRef* query, int16_t index, const char* text);
int32_t JQ_SetRequestOrder(JQ_QueryRef* query, const char* numbers);
uint8_t JQ_IsRequestChanged(JQ_QueryRef* query, int16_t n);
void JQ_MarkRequestChanged(JQ_QueryRef* query, int16_t n);
const char* JQ_GetRequestText(JQ_QueryRef* query, int16_t index);

int32_t JQ_RunQuery(JQ_QueryRef* query, int16_t n, JQ_ProgressProc progress, int32_t engineArgument);
int32_t JQ_GetQueryTotal(JQ_QueryRef* query);
int32_t JQ_GetRequestCount(JQ_QueryRef* query, int16_t n);
int32_t JQ_GetRequestStatus(JQ_QueryRef* query, int16_t n);
int32_t JQ_GetFirstDocument(JQ_QueryRef* query, int32_t* total, uint32_t* ref);
int32_t JQ_GetDocumentAt(JQ_QueryRef* query, uint32_t* ref, int32_t* rank);
// The engine's occurrence list of the query's result, a copy of its own opened for a walk;
// the caller frees it (LoFree). The documents are those of the local supports.
int32_t JQ_OpenResultList(JQ_QueryRef* query, int32_t* handle);
// The words to highlight in a document: the engine's for a local support (without the stop
// words when the variant is set), the server's for an online one. `accessorSupport` is the
// support of the document's accessor, or -1 without one.
int32_t JQ_GetHighlightWords(JQ_QueryRef* query, int32_t accessorSupport, uint32_t ref, char*** list,
                             int32_t variant);

// The online states of a query, one per online support of its base: made when the query
// is built (0 or 110), reset when it closes, all marked pending when a request changes.
int32_t addOnlineStates(JQ_QueryRef* query);
void resetOnlineStates(JQ_QueryRef* query);
void markOnlinePending(JQ_QueryRef* query);
// An online support's count of its last search (-1 when it has none above 0) and its
// status (-105), both for a support that takes part while online access is on; the sum
// of the positive counts (-1 with access off or no states) and the combined status.
int32_t onlineSupportCount(JQ_QueryRef* query, int32_t support);
int32_t onlineSupportStatus(JQ_QueryRef* query, int32_t support);
int32_t onlineTotal(JQ_QueryRef* query);
int32_t onlineStatus(JQ_QueryRef* query);
int32_t JQ_ExcludeSupport(JQ_QueryRef* query, int32_t support);
int32_t JQ_IncludeSupport(JQ_QueryRef* query, int32_t support);
int32_t JQ_GetQueryRequestCount(JQ_QueryRef* query, uint16_t* count);
int32_t JQ_IsStopWord(const char* word);

// The statuses of a set combined: the first present of -109, -102, -104, -101, -100,
// -105; -102 when none is.
int32_t JQ_CombineStatuses(uint16_t set);
inline uint16_t JQ_StatusBit(int32_t status)
{
    return static_cast<uint16_t>(1u << (status + 109));
}
