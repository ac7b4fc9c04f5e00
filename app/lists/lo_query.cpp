#include "app/lists/lo_query.h"

#include <cstdint>

#include "document/docbase/ucdnet.h"
#include "search/results/lo.h"

AJQQueryResult::~AJQQueryResult()
{
    if (fList >= 0)
        LoFree(&fList);
}

const char* AJQQueryResult::queryText(int16_t n)
{
    JQRequestEntry entry;
    fText = fQuery.getRequest(entry, n).fText;
    return fText.text();
}

char** AJQQueryResult::words()
{
    return fQuery.getHighlightWords(nullptr, 0);
}

int32_t AJQQueryResult::firstHit(int32_t* document, int32_t* hitCount)
{
    uint32_t first = 0;
    int32_t total = 0;
    const int32_t code = fQuery.getFirstHit(&first, &total);
    *document = code == 0 ? static_cast<int32_t>(first) : -1;
    *hitCount = code == 0 ? total : 0;
    return code;
}

int32_t AJQQueryResult::weightScale()
{
    return fQuery.getMaxWeight();
}

int32_t AJQQueryResult::occurrenceList()
{
    // A walk closes the list it read: each list made from the result walks a fresh copy.
    if (fList >= 0)
        LoFree(&fList);
    if (!fQuery.fCorrespondence)
        fQuery.openResultList(&fList);
    return fList;
}

// A base that does not tell its number of documents is bounded by its largest hit.
int32_t AJQQueryResult::documentBound()
{
    const int32_t bound = fQuery.getDocumentBound();
    if (bound > 0)
        return bound;
    int32_t list = -1, count = 0, document = -1, value = 0, second = 0, largest = -1;
    if (fQuery.fCorrespondence || fQuery.openResultList(&list) != 0)
        return 0;
    for (int32_t code = LoFirst(list, &count, &document, &value, &second); code == 0 && document != -1;
         code = LoNext(list, &document, &value, &second))
        largest = document > largest ? document : largest;
    LoClose(list);
    LoFree(&list);
    return largest + 1;
}

int32_t AJQQueryResult::documentBoundOf(int32_t largestHit)
{
    const int32_t bound = fQuery.getDocumentBound();
    if (bound > 0)
        return bound;
    // A list that would not open holds no hit: its largest is -1 as well.
    return fQuery.fCorrespondence ? 0 : largestHit + 1;
}
