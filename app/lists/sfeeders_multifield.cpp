// Document-list feeders with sort keys.
#include "app/lists/sfeeders_multifield.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/data/rows/appclassVQ_rows_excerpt.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "base/core/bref.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

#include <algorithm>

namespace {

// The ranked key packs the weight above bit 19, the kind rank in bits 17 and 18 and the
// title part below: each part is kept within its bits so that none spills into the next.
constexpr int32_t kWeightCut = 4095;
constexpr int32_t kMaxScaledWeight = (1 << 13) - 1;
constexpr int32_t kMaxLowPart = (1 << 17) - 1;
constexpr int32_t kReverseBase = 0x10000;
// The list-mode title key keeps the kind group in the high byte.
constexpr int32_t kMaxTitleKey = (1 << 24) - 1;

int32_t clampTo(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(std::clamp(value, low, high));
}

void useFormatter(AFeeder& feeder, ALineFormatter* formatter)
{
    deleteFormatterAndClear(&feeder.fFormatter);
    formatter->fTable = 1;
    feeder.fFormatter = formatter;
}

} // namespace

// ---- AMultiFieldLoFeeder ---------------------------------------------------------------------

AMultiFieldLoFeeder::AMultiFieldLoFeeder(JQAccessor* textSet, int16_t textField, ALo* list, int16_t ranked,
                                         JQAccessor* keySet, int16_t keyField, JQAccessor* kindSet,
                                         int16_t kindField, JQAccessor* wordSet, int16_t wordField)
    : ALoFeeder(textSet, textField, list), fRanked(ranked), fKeySet(keySet), fKeyField(keyField),
      fWordSet(wordSet), fWordField(wordField), fKindSet(kindSet), fKindField(kindField),
      fWeightScale(list->weightScale())
{
    useFormatter(*this, checkAlloc(new AListLineFormatter(), kAppclassVQUnit, __LINE__));
}

int32_t AMultiFieldLoFeeder::fieldValue(JQAccessor* dataSet, int16_t field, int32_t document)
{
    ARange bounds{0, 0};
    dataSet->getFieldBounds(bounds, field, document, 0);
    return bounds.end - bounds.start;
}

int32_t AMultiFieldLoFeeder::documentOf(int32_t document)
{
    return document != kNotLookedUp ? document : fList->documentAt(fCurrentRecord);
}

int16_t AMultiFieldLoFeeder::kindRank(int32_t document)
{
    return kindRankAt(document, -1);
}

int16_t AMultiFieldLoFeeder::kindRankAt(int32_t document, int32_t at)
{
    if (!fKindSet.isSet())
        assertFailed(kAppclassVQUnit, __LINE__);
    // While its disc is away a document has no kind to rank it by.
    JQAccessor* kinds = fKindSet.get();
    if (!kinds)
        return 0;
    return rankOfKind(at >= 0 && fAhead.kindsRead ? fAhead.kinds[static_cast<size_t>(at)]
                                                  : fieldValue(kinds, fKindField, documentOf(document)));
}

int16_t AMultiFieldLoFeeder::rankOfKind(int32_t kind)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 23:
        return 3;
    default:
        return 0;
    }
}

void AMultiFieldLoFeeder::loadRecord(int32_t record, int16_t)
{
    // Sorting a long list loads every record: reading each line there cost more than the
    // sort itself.
    fCurrentRecord = record;
    if (fCurrentLine.length() > 0)
        fCurrentLine = "";
}

void AMultiFieldLoFeeder::readKeysAhead(int32_t first, int32_t count)
{
    fAhead.first = first;
    fAhead.count = 0;
    fAhead.keysRead = fAhead.kindsRead = fAhead.wordsRead = fAhead.weightsRead = false;
    fAhead.columnsRead = false;
    if (count <= 0)
        return;
    // The same fields the keys read one record at a time, for the same records: the key
    // field, the kind where a key ranks by it, the word count where the weight is scaled by
    // it.
    std::vector<int32_t>& documents = fAhead.documents;
    documents.resize(static_cast<size_t>(count));
    fList->documentsAt(first, count, documents.data());
    auto read = [&](JQAccessor* set, int16_t field, const std::vector<int32_t>& which,
                    std::vector<int32_t>& into) {
        into.resize(which.size());
        set->getFieldLengthsOf(field, which.data(), static_cast<int32_t>(which.size()), into.data());
    };
    JQAccessor* keys = fKeySet.isSet() ? fKeySet.get() : nullptr;
    if (keys)
        read(keys, fKeyField, documents, fAhead.keys);
    JQAccessor* kinds = fKindSet.isSet() ? fKindSet.get() : nullptr;
    if (kinds && (!fRanked || fList->hasWeights()))
        read(kinds, fKindField, documents, fAhead.kinds);
    // The ranked key reads each record's weight, and the word counts only those weighted.
    const bool ranked = fRanked && fList->hasWeights();
    if (ranked) {
        fAhead.weights.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            fAhead.weights[static_cast<size_t>(i)] = fList->weightAt(first + i);
    }
    const TheApp* app = gTheAppObject;
    JQAccessor* wordSet = fWordSet.get();
    if (ranked && app && app->fRelevanceMode == 1 && wordSet) {
        const auto weightedAt = [&](int32_t i) {
            return clampTo(fAhead.weights[static_cast<size_t>(i)], 0, kWeightCut) > 0;
        };
        int32_t firstUnweighted = 0;
        while (firstUnweighted < count && weightedAt(firstUnweighted))
            ++firstUnweighted;
        if (firstUnweighted == count) {
            // Every record weighted, as a frequent word's are: their word counts in place.
            read(wordSet, fWordField, documents, fAhead.words);
        } else {
            std::vector<int32_t>& weighted = fAhead.weighted;
            std::vector<int32_t>& places = fAhead.places;
            weighted.clear();
            places.clear();
            for (int32_t i = 0; i < count; ++i)
                if (weightedAt(i)) {
                    weighted.push_back(documents[static_cast<size_t>(i)]);
                    places.push_back(i);
                }
            std::vector<int32_t>& words = fAhead.read;
            read(wordSet, fWordField, weighted, words);
            fAhead.words.assign(static_cast<size_t>(count), 0);
            for (size_t k = 0; k < places.size(); ++k)
                fAhead.words[static_cast<size_t>(places[k])] = words[k];
        }
        fAhead.wordsRead = true;
    }
    fAhead.keysRead = keys != nullptr;
    fAhead.kindsRead = kinds && (!fRanked || fList->hasWeights());
    fAhead.weightsRead = ranked;
    fAhead.count = count;
    computeKeysAhead();
}

void AMultiFieldLoFeeder::computeKeysAhead()
{
    // Both columns of every record read ahead, in one loop with what each record shares
    // (the sets, the list's kind, the relevance mode) looked up once: asked for record by
    // record, they were half the keys of a long list.
    fAhead.columnsRead = false;
    if (!fKeySet.isSet() || !fKindSet.isSet())
        return;
    const auto count = static_cast<size_t>(fAhead.count);
    const bool weighted = fList->hasWeights() != 0;
    const bool ranked = fRanked != 0;
    const TheApp* app = gTheAppObject;
    const bool scaled = ranked && weighted && app && app->fRelevanceMode == 1 && fWordSet.get();
    fAhead.titleKeys.resize(count);
    fAhead.orderKeys.resize(count);
    // Through local pointers: the stores to the keys could reach the feeder's own fields,
    // which were read again at every record.
    const int32_t* const keys = fAhead.keysRead ? fAhead.keys.data() : nullptr;
    const int32_t* const kinds = fKindSet.get() && fAhead.kindsRead ? fAhead.kinds.data() : nullptr;
    const int32_t* const weights = ranked && weighted ? fAhead.weights.data() : nullptr;
    const int32_t* const words = scaled ? fAhead.words.data() : nullptr;
    int32_t* const titles = fAhead.titleKeys.data();
    int32_t* const orders = fAhead.orderKeys.data();
    const int32_t first = fAhead.first;
    for (size_t i = 0; i < count; ++i) {
        const int32_t value = keys ? keys[i] : 0;
        const int16_t rank = kinds ? rankOfKind(kinds[i]) : 0;
        int32_t order = first + static_cast<int32_t>(i);
        if (ranked && !weighted)
            order = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
        else if (ranked)
            order = packRankedKey(weights[i], rank, value, scaled, words ? words[i] : 0);
        titles[i] = ranked ? value : titleKey(rank, value);
        orders[i] = order;
    }
    fAhead.columnsRead = true;
}

bool AMultiFieldLoFeeder::keysAhead(int16_t columns, uint32_t* into, size_t width)
{
    if (!fAhead.columnsRead || fAhead.count <= 0)
        return false;
    const auto count = static_cast<size_t>(fAhead.count);
    const int32_t* const titles = fAhead.titleKeys.data();
    const int32_t* const orders = fAhead.orderKeys.data();
    if (columns == 2) {
        // The title and the order, the list's two columns: a test per column and record was
        // most of this copy.
        for (size_t i = 0; i < count; ++i) {
            uint32_t* row = into + width * i;
            row[0] = static_cast<uint32_t>(titles[i]);
            row[1] = static_cast<uint32_t>(orders[i]);
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            uint32_t* row = into + width * i;
            for (int16_t c = 0; c < columns; ++c)
                row[c] = static_cast<uint32_t>(c == 0 ? titles[i] : c == 1 ? orders[i] : 0);
        }
    }
    // As the last record's keys asked in turn would leave it.
    loadRecord(fAhead.first + fAhead.count - 1, 1);
    fKeyValue = fAhead.keysRead ? fAhead.keys[count - 1] : 0;
    return true;
}

int32_t AMultiFieldLoFeeder::keyNumber(int16_t column)
{
    if (column != 0 && column != 1)
        return 0;
    const int32_t record = fCurrentRecord;
    if (!fRanked && column == 1)
        return record;
    const int32_t at = aheadAt(record);
    if (at >= 0 && fAhead.columnsRead) {
        if (column == 0) {
            fKeyValue = fAhead.keysRead ? fAhead.keys[static_cast<size_t>(at)] : 0;
            return fAhead.titleKeys[static_cast<size_t>(at)];
        }
        return fAhead.orderKeys[static_cast<size_t>(at)];
    }
    // Read ahead, the record's fields need not its document.
    const int32_t document = at >= 0 ? kNotLookedUp : fList->documentAt(record);
    if (column == 0) {
        if (!fKeySet.isSet())
            assertFailed(kAppclassVQUnit, __LINE__);
        JQAccessor* keys = fKeySet.get();
        fKeyValue = !keys                        ? 0
                    : at >= 0 && fAhead.keysRead ? fAhead.keys[static_cast<size_t>(at)]
                                                 : fieldValue(keys, fKeyField, documentOf(document));
        if (fRanked)
            return fKeyValue;
        return titleKey(kindRankAt(document, at), fKeyValue);
    }
    if (!fList->hasWeights())
        return static_cast<int32_t>(0u - static_cast<uint32_t>(fKeyValue));
    return rankedKey(document, at);
}

int32_t AMultiFieldLoFeeder::rankedKey(int32_t document, int32_t at)
{
    const int32_t weight = at >= 0 && fAhead.weightsRead ? fAhead.weights[static_cast<size_t>(at)]
                                                         : fList->weightAt(fCurrentRecord);
    const TheApp* app = gTheAppObject;
    const bool scaled = app && app->fRelevanceMode == 1 && fWordSet.get();
    int32_t words = 0;
    if (scaled && clampTo(weight, 0, kWeightCut) > 0)
        words = at >= 0 && fAhead.wordsRead ? fAhead.words[static_cast<size_t>(at)]
                                            : fieldValue(fWordSet.get(), fWordField, documentOf(document));
    return packRankedKey(weight, kindRankAt(document, at), fKeyValue, scaled, words);
}

int32_t AMultiFieldLoFeeder::titleKey(int16_t kindRank, int32_t keyValue)
{
    const uint32_t group = static_cast<uint32_t>(3 - kindRank) << 24;
    return static_cast<int32_t>(group | static_cast<uint32_t>(clampTo(keyValue, 0, kMaxTitleKey)));
}

int32_t AMultiFieldLoFeeder::packRankedKey(int32_t listWeight, int16_t kindRank, int32_t keyValue,
                                           bool scaled, int32_t words) const
{
    int32_t weight = clampTo(listWeight, 0, kWeightCut);
    int32_t low = 0;
    if (scaled && weight > 0) {
        if (words > 0) {
            // A scale of 0 would divide by zero: it counts as 1.
            const int64_t scale = fWeightScale > 0 ? fWeightScale : 1;
            const int64_t scaledWeight = static_cast<int64_t>(weight) * 100000;
            const int64_t per = static_cast<int64_t>(words) * scale;
            // Within 32 bits the narrow division serves: the wide one was a good part of the
            // keys of a long list.
            const int64_t quotient =
                per <= UINT32_MAX
                    ? static_cast<int64_t>(static_cast<uint32_t>(scaledWeight) / static_cast<uint32_t>(per))
                    : scaledWeight / per;
            weight = clampTo(quotient, 0, kMaxScaledWeight);
        }
        low = clampTo(keyValue, 0, kMaxLowPart);
    } else {
        low = kReverseBase - clampTo(keyValue, 0, kReverseBase);
    }
    const uint32_t key = (static_cast<uint32_t>(weight) << 19) | (static_cast<uint32_t>(kindRank) << 17) |
                         static_cast<uint32_t>(low);
    return static_cast<int32_t>(key);
}

// ---- ADisplayModeFeeder ----------------------------------------------------------------------

ADisplayModeFeeder::ADisplayModeFeeder(JQAccessor* textSet, int16_t textField, ALo* list, int16_t ranked,
                                       JQAccessor* keySet, int16_t keyField, JQAccessor* kindSet,
                                       int16_t kindField, JQAccessor* wordSet, int16_t wordField)
    : AMultiFieldLoFeeder(textSet, textField, list, ranked, keySet, keyField, kindSet, kindField, wordSet,
                          wordField)
{
    auto* formatter = checkAlloc(new ADisplayModeLineFormatter(), kAppclassVQUnit, __LINE__);
    formatter->fWidth = "90";
    useFormatter(*this, formatter);
}

// ---- AExcerptLoFeeder ------------------------------------------------------------------------

AExcerptLoFeeder::AExcerptLoFeeder(JQAccessor* textSet, int16_t textField, ALo* list, int16_t ranked,
                                   JQAccessor* keySet, int16_t keyField, JQAccessor* kindSet,
                                   int16_t kindField)
    : AMultiFieldLoFeeder(textSet, textField, list, ranked, keySet, keyField, kindSet, kindField, nullptr, -1)
{
    const TheApp* app = gTheAppObject;
    const AppState* state = app && app->fFrame ? app->fFrame->getAppState() : nullptr;
    useFormatter(*this, checkAlloc(new AExcerptLineFormatter(state ? state->getSearchState() : nullptr),
                                   kAppclassVQUnit, __LINE__));
}

AString& AExcerptLoFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    if (record >= fList->fCount)
        assertFailed(kAppclassVQUnit, __LINE__);
    const int32_t document = fList->documentAt(record);
    const int32_t secondWeight = fList->secondValueAt(record);
    if (JQAccessor* dataSet = fAccessor.get())
        dataSet->getDocField(out, fBaseIndex, document, 1);
    else
        out = "";
    out += "\t";
    out += AString(static_cast<long>(secondWeight), "%ld");
    return out;
}
