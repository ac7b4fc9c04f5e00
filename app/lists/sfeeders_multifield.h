// The document-list feeders of the result lists: rows of document-table records, and two
// sort keys per record from numeric fields of the document table (its alphabetical key, its
// word count, its type code) and, for ranked full-text results, from the engine's weights.
#pragma once

#include "app/data/rows/appclassVQ_rows_lo.h"
#include "base/core/bref.h"

#include <climits>
#include <cstdint>
#include <vector>

class ALo;
class JQAccessor;

class AMultiFieldLoFeeder : public ALoFeeder
{
public:
    // A null key, kind or word data set leaves that part out (field -1). Ranked: column 1 is
    // the relevance order rather than the list's own.
    AMultiFieldLoFeeder(JQAccessor* textSet, int16_t textField, ALo* list, int16_t ranked, JQAccessor* keySet,
                        int16_t keyField, JQAccessor* kindSet, int16_t kindField, JQAccessor* wordSet,
                        int16_t wordField);

    // Column 0 the title order, column 1 the list or relevance order; others 0. Asked for the
    // loaded record, column 0 before column 1.
    int32_t keyNumber(int16_t column) override;
    // The keys come from field bounds and the list's weights: the record's line is not read.
    void loadRecord(int32_t record, int16_t flag) override;
    // The fields the keys of those records read, each read for all of them at once.
    void readKeysAhead(int32_t first, int32_t count) override;
    bool keysAhead(int16_t columns, uint32_t* into, size_t width) override;
    // 3 for the article-like type codes (0 to 3 and 23), 0 for any other.
    int16_t kindRank(int32_t document);

    // A numeric field of the document table: the extent of the field for the document.
    static int32_t fieldValue(JQAccessor* dataSet, int16_t field, int32_t document);

    int16_t fRanked;
    AHeldDataSet fKeySet;
    int16_t fKeyField;
    AHeldDataSet fWordSet;
    int16_t fWordField;
    AHeldDataSet fKindSet;
    int16_t fKindField;
    int32_t fKeyValue = 0;
    int32_t fWeightScale;

private:
    // The record's place among those read ahead, or -1.
    int32_t aheadAt(int32_t record) const
    {
        return record >= fAhead.first && record - fAhead.first < fAhead.count ? record - fAhead.first : -1;
    }
    // The document given, or the loaded record's when it was not looked up.
    static constexpr int32_t kNotLookedUp = INT32_MIN;
    int32_t documentOf(int32_t document);
    // The kind rank and the ranked key of the record at a place read ahead (-1: read now).
    int16_t kindRankAt(int32_t document, int32_t at);
    int32_t rankedKey(int32_t document, int32_t at);
    static int16_t rankOfKind(int32_t kind);
    // Column 0 of a list not ranked: the kind group above the title key.
    static int32_t titleKey(int16_t kindRank, int32_t keyValue);
    // Column 1 of a ranked list with weights: the list's weight (scaled by the word count
    // when `scaled`), the kind rank and the title key packed.
    int32_t packRankedKey(int32_t listWeight, int16_t kindRank, int32_t keyValue, bool scaled,
                          int32_t words) const;
    // Both columns of the records read ahead, when the key and kind sets are held.
    void computeKeysAhead();

    // The fields' extents of the records read ahead, for the sets present then.
    struct Ahead
    {
        int32_t first = 0;
        int32_t count = 0;
        bool keysRead = false, kindsRead = false, wordsRead = false, weightsRead = false;
        bool columnsRead = false;
        std::vector<int32_t> keys, kinds, words, weights;
        // The two columns' keys of each record.
        std::vector<int32_t> titleKeys, orderKeys;
        // The runs' working lists, kept from one run to the next: a 50,000-row sort reads
        // a hundred runs.
        std::vector<int32_t> documents, weighted, places, read;
    };
    Ahead fAhead;
};

// The same rows as picture tiles in a table 90 wide.
class ADisplayModeFeeder : public AMultiFieldLoFeeder
{
public:
    // With a word set, a search's rows are ranked by weight for their length, as in the
    // plain list, so that the tiles come in the list's order.
    ADisplayModeFeeder(JQAccessor* textSet, int16_t textField, ALo* list, int16_t ranked, JQAccessor* keySet,
                       int16_t keyField, JQAccessor* kindSet, int16_t kindField,
                       JQAccessor* wordSet = nullptr, int16_t wordField = -1);
};

// Rows with the entry's second weight as one more field, shown with an excerpt of the
// document around the words of the search current when the feeder was made.
class AExcerptLoFeeder : public AMultiFieldLoFeeder
{
public:
    AExcerptLoFeeder(JQAccessor* textSet, int16_t textField, ALo* list, int16_t ranked, JQAccessor* keySet,
                     int16_t keyField, JQAccessor* kindSet, int16_t kindField);

    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;
};
