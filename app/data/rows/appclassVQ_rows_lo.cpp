#include "app/data/rows/appclassVQ_rows_lo.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"
#include "search/results/relevance.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Characters trimmed off both ends of the query before ranking.
const char kQueryTrim[] = " \xA0.;,:'!";

constexpr int32_t kWorstRank = 7;
// Keys of one rank lie in a stride of their own: the original stride of 100000, widened
// for longer lists so that the record part never reaches the next rank; the largest stride
// keeps the seven ranks below the summary row's key.
constexpr int32_t kRankStride = 100000;
constexpr int32_t kLastKey = 0x7FFFFFFF;
constexpr int32_t kMaxRankStride = kLastKey / (kWorstRank + 1);

} // namespace

// ---- ALoFeeder -----------------------------------------------------------------------------

ALoFeeder::ALoFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list)
    : fBaseIndex(baseIndex), fAccessor(accessor), fList(list)
{
    if (!accessor)
        assertFailed(kAppclassVQUnit, 1922);
    if (!fList)
        assertFailed(kAppclassVQUnit, 1923);
}

int32_t ALoFeeder::count()
{
    return fList->fCount;
}

AString& ALoFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    if (record >= fList->fCount)
        assertFailed(kAppclassVQUnit, 1933);
    const int32_t doc = fList->documentAt(record);
    // While its disc is away the row is empty.
    JQAccessor* dataSet = fAccessor.get();
    if (!dataSet) {
        out = "";
        return out;
    }
    return dataSet->getDocField(out, fBaseIndex, doc, 1);
}

void ALoFeeder::loadRecord(int32_t record, int16_t)
{
    // Read in place: a line that cannot be read leaves the current one as it was.
    rawLine(fCurrentLine, record, -1, 0);
    fCurrentRecord = record;
}

// ---- AHeadedLoFeeder -----------------------------------------------------------------------

AHeadedLoFeeder::AHeadedLoFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list, const char* tailText,
                                 const char* headText)
    : ALoFeeder(accessor, baseIndex, list), fTailText(tailText), fHeadText(headText)
{
}

int32_t AHeadedLoFeeder::count()
{
    return ALoFeeder::count() + (fHeadText.length() ? 1 : 0) + (fTailText.length() ? 1 : 0);
}

AString& AHeadedLoFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    if (fHeadText.length() && record == 0) {
        out = fHeadText;
        return out;
    }
    if (fTailText.length() && record == count() - 1) {
        out = fTailText;
        return out;
    }
    return ALoFeeder::rawLine(out, fHeadText.length() ? record - 1 : record, -1, 0);
}

// ---- ARechIndexFeeder ----------------------------------------------------------------------

ARechIndexFeeder::ARechIndexFeeder(JQAccessor* accessor, int16_t baseIndex, ALo* list, const char* tailText,
                                   const char* headText, const char* queryText)
    : AHeadedLoFeeder(accessor, baseIndex, list, tailText, headText)
{
    AString filtered = TheApp::filterText(queryText);
    if (gTheAppObject && gTheAppObject->fRelevanceFilter)
        gTheAppObject->fRelevanceFilter->filterInPlace(filtered);
    std::string trimmed(filtered.text());
    trimCharsInPlace(trimmed.data(), kQueryTrim);
    fQueryText = trimmed.c_str();

    const int32_t heading = headText && *headText ? 0 : -1;
    ALineFormatter* formatter =
        checkAlloc(new (kAppclassVQUnit, 2016) ARechIndexLineFormatter(heading), kAppclassVQUnit, 2016);
    formatter->fTable = 1;
    fFormatter = formatter;
}

int32_t ARechIndexFeeder::keyNumber(int16_t)
{
    const int32_t rows = count();
    // Only a trailing row sorts after every entry; without one the last entry is ranked
    // like the others.
    if (fTailText.length() > 0 && fCurrentRecord == rows - 1)
        return kLastKey;
    // The first field, up to the first tab: a split of the whole line cost more than the rank.
    const std::string_view line(fCurrentLine.text());
    if (!fRanker)
        fRanker = std::make_unique<AEntryRanker>(fQueryText.text(),
                                                 gTheAppObject ? gTheAppObject->fRelevanceFilter : nullptr);
    return rankedKey(fRanker->rank(line.substr(0, line.find('\t'))), fCurrentRecord, rows);
}

void ARechIndexFeeder::readKeysAhead(int32_t first, int32_t run)
{
    fAheadText.clear();
    fAheadStarts.clear();
    fAheadEnds.clear();
    JQAccessor* dataSet = fAccessor.get();
    if (run <= 0 || !dataSet)
        return;
    const int32_t head = fHeadText.length() ? 1 : 0;
    const int32_t tail = fTailText.length() ? count() - 1 : -1;
    std::vector<int32_t> records, documents;
    records.reserve(static_cast<size_t>(run));
    documents.reserve(static_cast<size_t>(run));
    for (int32_t record = first; record < first + run; ++record) {
        const int32_t entry = record - head;
        // The fixed rows, and any record past the list, are read as before.
        if (record < head || record == tail || entry >= fList->fCount)
            continue;
        records.push_back(record);
        documents.push_back(fList->documentAt(entry));
    }
    std::vector<int32_t> ends(documents.size());
    dataSet->getDocFieldsOf(fBaseIndex, documents.data(), static_cast<int32_t>(documents.size()), fAheadText,
                            ends.data());
    fAheadFirst = first;
    fAheadStarts.assign(static_cast<size_t>(run), -1);
    fAheadEnds.assign(static_cast<size_t>(run), -1);
    for (size_t k = 0, start = 0; k < records.size(); start = static_cast<size_t>(ends[k++])) {
        fAheadStarts[static_cast<size_t>(records[k] - first)] = static_cast<int32_t>(start);
        fAheadEnds[static_cast<size_t>(records[k] - first)] = ends[k];
    }
}

void ARechIndexFeeder::loadRecord(int32_t record, int16_t flag)
{
    const int32_t k = record - fAheadFirst;
    if (k >= 0 && k < static_cast<int32_t>(fAheadEnds.size()) && fAheadEnds[static_cast<size_t>(k)] >= 0) {
        const int32_t start = fAheadStarts[static_cast<size_t>(k)];
        fCurrentLine.assign(fAheadText.data() + start,
                            static_cast<uint32_t>(fAheadEnds[static_cast<size_t>(k)] - start));
        fCurrentRecord = record;
        return;
    }
    AHeadedLoFeeder::loadRecord(record, flag);
}

int32_t rankedKey(int32_t rank, int32_t record, int32_t rows)
{
    const int32_t stride = std::min(std::max(kRankStride, rows), kMaxRankStride);
    return rank * stride + std::min(record, stride - 1) + 1;
}
