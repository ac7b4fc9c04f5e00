// What a document list reads of the result of a full-text query: the query's text and
// words, its number of hits and weight scale, and the engine's occurrence list behind it
// with the bound of its document numbers.
#pragma once

#include "base/strings/bstring.h"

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
    // The same for a caller that read the hits already, the largest document among them
    // given (-1 for none): a result that would walk its list for the bound need not.
    virtual int32_t documentBoundOf(int32_t) { return documentBound(); }
};

class JQQuery;

// The result of a query the document base ran, as the lists read it. Each occurrence list
// is a copy of the engine's own, freed by the next one or with the object. A base that maps
// its documents through a correspondence table has no occurrence list of the reader's
// numbers: its lists stay empty.
class AJQQueryResult : public ALoQueryResult
{
public:
    explicit AJQQueryResult(JQQuery& query) : fQuery(query) {}
    ~AJQQueryResult() override;
    AJQQueryResult(const AJQQueryResult&) = delete;
    AJQQueryResult& operator=(const AJQQueryResult&) = delete;

    // The text typed into request n of the query's form.
    const char* queryText(int16_t n) override;
    char** words() override;
    int32_t firstHit(int32_t* document, int32_t* hitCount) override;
    int32_t weightScale() override;
    int32_t occurrenceList() override;
    int32_t documentBound() override;
    int32_t documentBoundOf(int32_t largestHit) override;

    // The adapter of a query for one call, as the lists' constructors take it.
    AJQQueryResult& self() { return *this; }

private:
    JQQuery& fQuery;
    int32_t fList = -1;
    AString fText;
};
