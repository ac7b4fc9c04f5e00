// Online search: a query's requests written as one query text, sent to an online
// support's server, and the reply (count, highlight words, documents) checked whole and
// then stored: the documents appended to the heading data base's cache on that support,
// the server's numbers mapped to local ones, the result kept as a bit set.
#pragma once

#include <cstdint>

struct JQ_BaseRef;
struct JQ_FilterRef;
struct JQF_File;

// A request as the query text needs it.
struct JQ_OnlineRequest
{
    const char* text;
    int32_t op; // 0 AND, 1 OR, 2 EX
    int32_t minkey;
    int32_t order; // requests go by ascending order, then by number
    int8_t group;  // 1 opens a group, 2 closes it, 0 neither
};

struct JQ_OnlineState
{
    char* queryText;
    int32_t pending;
    int32_t status; // -100 not run, -104 done, -102 failed
    int32_t count;
    int32_t first;
    int32_t top;
    char** highlight; // null-terminated
    int32_t bitSize;
    uint8_t* bits;
    uint16_t* scores;
};

// A reply's documents that the local cache could not take (its path in JQ_LastErrorText).
constexpr int32_t kJqCacheWriteFailed = 107;

// A server's result range is at most this many numbers (a bit set of 65536 bytes).
constexpr int32_t kJqOnlineMaxRange = 524280;

int32_t buildOnlineQueryText(const JQ_OnlineRequest* requests, int32_t count, JQ_FilterRef* filter,
                             char** out);
int32_t readOnlineReply(JQF_File* reply, JQ_BaseRef* base, int32_t support, int32_t limit, int32_t scoreMode,
                        JQ_OnlineState* state);
// 1 until the first online search of the run has cleared the online files of earlier runs.
extern int32_t JQ_FirstOnlineSearch;

// With *firstSearch 1, the base's cached online files of earlier runs go first and the flag
// is cleared.
int32_t searchOnlineSupport(JQ_BaseRef* base, int32_t support, int32_t limit, int32_t scoreMode,
                            JQ_OnlineState* state, int32_t* firstSearch);
int32_t onlineDocumentAt(const JQ_OnlineState* state, int32_t rank, int32_t* document);
int32_t onlineScoreAt(const JQ_OnlineState* state, int32_t rank, int32_t* score);
// Back to "not run", keeping nothing but the pending flag.
void resetOnlineState(JQ_OnlineState* state);
