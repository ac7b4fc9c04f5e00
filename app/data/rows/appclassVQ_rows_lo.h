// The row sources over a document list: one row per document, its text a field of the
// document in a data set; a head row and a tail row of fixed texts; and the full-text
// result rows ranked by how well their titles match the query.
#pragma once

#include "app/data/records/udataman.h"
#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"
#include "search/results/relevance.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ALo;
class JQAccessor;

class ALoFeeder : public AFeeder
{
public:
    ALoFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list);

    int32_t count() override;
    // The field of the document of list entry record.
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;
    int32_t recordOfRow(int32_t row) override { return row; }
    void loadRecord(int32_t record, int16_t flag) override;

    int16_t fBaseIndex;
    AHeldDataSet fAccessor;
    ALo* fList; // not owned; outlives the feeder
    AString fCurrentLine;
    int32_t fCurrentRecord = 0;
};

// Texts are copied; a null or empty text gives no row.
class AHeadedLoFeeder : public ALoFeeder
{
public:
    AHeadedLoFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list, const char* tailText,
                    const char* headText);

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    AString fTailText;
    AString fHeadText;
};

// The sort key of a record of a rank (1 best to 7) among rows records: ranks first, then the
// record order; the keys of two ranks never overlap, and all stay below the summary row's.
int32_t rankedKey(int32_t rank, int32_t record, int32_t rows);

class ARechIndexFeeder : public AHeadedLoFeeder
{
public:
    ARechIndexFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list, const char* tailText,
                     const char* headText, const char* queryText);

    // The rank of the current record's first field against the query first, then the
    // record order; the last record (the summary row) after every other.
    int32_t keyNumber(int16_t column) override;
    // The entries' lines of a run of records are read together: a list of entries is
    // ranked whole, each entry's line read once.
    void readKeysAhead(int32_t first, int32_t count) override;
    void loadRecord(int32_t record, int16_t flag) override;

    AString fQueryText;

private:
    // Made at the first key: every entry is ranked against the same query and settings.
    std::unique_ptr<AEntryRanker> fRanker;
    // The lines read ahead, one after the other, from record fAheadFirst on: each record's
    // start and end in fAheadText, -1 for a record not read ahead (the head and tail rows).
    int32_t fAheadFirst = 0;
    std::string fAheadText;
    std::vector<int32_t> fAheadStarts, fAheadEnds;
};
