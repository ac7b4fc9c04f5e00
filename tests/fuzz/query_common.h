// What a harness checks of a search form's query that ran: its documents walked by rank.
#pragma once

#include "document/description/darora.h"
#include "document/description/mapping.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdata.h"

#include <cstdint>
#include <cstdlib>
#include <set>

namespace vqfuzz {

// The documents by rank, each once, as many as the total, within the base's supports. An
// online support's count is the service's, which may list a number twice and keep it
// once: with `whole` false, the walk ends at the first rank that is not there.
inline void checkRankedDocuments(JQ_QueryRef* q, const JQ_BaseRef* base, bool whole = true)
{
    const int32_t total = JQ_GetQueryTotal(q);
    uint32_t ref = 7;
    int32_t rank = 1;
    if (total <= 0) {
        if (JQ_GetDocumentAt(q, &ref, &rank) == 0 && total == -1)
            std::abort(); // a document of a query that found none
        return;
    }
    std::set<uint32_t> seen;
    const int32_t walked = total < 64 ? total : 64;
    for (int32_t r = 1; r <= walked; ++r) {
        rank = r;
        if (!whole && JQ_GetDocumentAt(q, &ref, &rank) != 0)
            return;
        if (JQ_GetDocumentAt(q, &ref, &rank) != 0 || rank != r || !seen.insert(ref).second)
            std::abort();
        uint32_t number = 0;
        int16_t support = -1;
        splitDocRef(&number, &support, ref);
        if (support < 0 || support >= base->nbSupports)
            std::abort(); // a document of no support of the base
    }
    rank = total + 50;
    if (JQ_GetDocumentAt(q, &ref, &rank) != 0 || rank != total)
        std::abort(); // a rank past the result is not the last
}

} // namespace vqfuzz
