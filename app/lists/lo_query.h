// What a document list reads of the result of a full-text query: the query's text and
// words, its number of hits and weight scale, and the engine's occurrence list behind it
// with the bound of its document numbers.
#pragma once

#include <cstdint>

class ALoQueryResult
{
public:
    virtual ~ALoQueryResult() = default;

    // Text of query n, counted from 1.
    virtual const char* queryText(int16_t n) = 0;
    // The query's words, a null-terminated array; null for none.
    virtual char** words() = 0;
    // The first hit's document (-1 without one) and the number of hits.
    virtual int32_t firstHit(int32_t* document, int32_t* hitCount) = 0;
    // Divisor of the hits' weights, at least 1.
    virtual int32_t weightScale() = 0;
    // Handle of the engine's occurrence list of the hits.
    virtual int32_t occurrenceList() = 0;
    // Bound of the document numbers of the hits.
    virtual int32_t documentBound() = 0;
};
