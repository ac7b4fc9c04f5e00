// The document-list feeders of the result lists over the sample's document table: their
// rows, the title and list orders, the relevance order of ranked results with each part of
// the key kept within its bits, and the excerpt rows' extra weight field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders_columns.h"
#include "app/lists/sfeeders_multifield.h"
#include "app/tested_app_support.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

namespace {

using apptest::TestedApp;

constexpr int16_t kDocTable = 13;
constexpr int16_t kPxrTable = 20;
constexpr int16_t kAlphaField = 2;
constexpr int16_t kWordField = 3;
constexpr int16_t kKindField = 4;

// The columns alone: the rows are the subclasses' matter.
class Columns : public AColumnFeeder
{
public:
    using AColumnFeeder::AColumnFeeder;
    int32_t count() override { return 0; }
};

// A list of documents carrying engine weights, as a ranked full-text result does.
class WeightedList : public ALoArray
{
public:
    WeightedList(const std::vector<int32_t>& documents, std::vector<int32_t> weights, int32_t scale)
        : ALoArray(text(documents).c_str()), fWeights(std::move(weights)), fScale(scale)
    {
    }
    int32_t weightAt(int32_t index) override { return fWeights.at(static_cast<size_t>(index)); }
    int32_t secondValueAt(int32_t index) override { return 1000 + index; }
    int16_t hasWeights() override { return 1; }
    int32_t weightScale() override { return fScale; }

    static std::string text(const std::vector<int32_t>& documents)
    {
        std::string out = std::to_string(documents.size()) + ":" +
                          std::to_string(*std::max_element(documents.begin(), documents.end()) + 1) + ":";
        for (size_t i = 0; i < documents.size(); ++i)
            out += (i ? "," : "") + std::to_string(documents[i]);
        return out;
    }

    std::vector<int32_t> fWeights;
    int32_t fScale;
};

class MultiFieldOnSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        table = app->getDataManager()->getDataSet(kDocTable);
        ASSERT_NE(table, nullptr);
        documents = table->getDocCount(0);
        ASSERT_GE(documents, 4);
    }
    void TearDown() override { apptest::uninstallSample(app); }

    // Column 0 then column 1 of each record, as the sort order asks them.
    static std::vector<std::pair<uint32_t, uint32_t>> keys(AMultiFieldLoFeeder& feeder)
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (int32_t r = 0; r < feeder.count(); ++r) {
            feeder.loadRecord(r, 0);
            const auto title = static_cast<uint32_t>(feeder.keyNumber(0));
            out.emplace_back(title, static_cast<uint32_t>(feeder.keyNumber(1)));
        }
        return out;
    }
    AMultiFieldLoFeeder* feeder(ALo* list, int16_t ranked, bool words)
    {
        return new AMultiFieldLoFeeder(table, 0, list, ranked, table, kAlphaField, table, kKindField,
                                       words ? table : nullptr, words ? kWordField : -1);
    }
    int32_t alpha(int32_t doc) const { return AMultiFieldLoFeeder::fieldValue(table, kAlphaField, doc); }
    int32_t words(int32_t doc) const { return AMultiFieldLoFeeder::fieldValue(table, kWordField, doc); }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    JQAccessor* table = nullptr;
    int32_t documents = 0;
};

TEST_F(MultiFieldOnSample, ListModeSortsByKindGroupThenTitleAndKeepsTheListOrder)
{
    ALoArray list(WeightedList::text({3, 0, 2, 1}).c_str());
    AMultiFieldLoFeeder* f = feeder(&list, 0, false);
    const auto k = keys(*f);
    ASSERT_EQ(k.size(), 4u);
    for (int32_t r = 0; r < 4; ++r) {
        const int32_t doc = list.documentAt(r);
        SCOPED_TRACE(doc);
        EXPECT_EQ(k[r].second, static_cast<uint32_t>(r)) << "column 1 is the list's own order";
        EXPECT_EQ(k[r].first >> 24, static_cast<uint32_t>(3 - f->kindRank(doc)));
        EXPECT_EQ(k[r].first & 0xFFFFFF, static_cast<uint32_t>(alpha(doc)));
    }
    // The row is the document's record of the table.
    AString row, record;
    f->rawLine(row, 0, 0, 0);
    EXPECT_STREQ(row.text(), table->getDocField(record, 0, 3, 1).text());
    ARefCounted::release(f);
}

TEST_F(MultiFieldOnSample, RankedWithoutWeightsGivesTitleThenReverseTitleOrder)
{
    ALoArray list(WeightedList::text({0, 1, 2, 3}).c_str());
    AMultiFieldLoFeeder* f = feeder(&list, 1, false);
    for (const auto& [title, relevance] : keys(*f)) {
        EXPECT_EQ(relevance, 0u - title);
    }
    ARefCounted::release(f);
}

// The relevance key orders by weight, then kind rank, then the title part; whatever the
// weights, word counts and scale, no part reaches into the next.
TEST_F(MultiFieldOnSample, RankedKeysKeepEachPartWithinItsBits)
{
    struct Case
    {
        const char* name;
        int16_t relevanceMode;
        bool words;
        int32_t scale;
        std::vector<int32_t> weights;
    };
    const std::vector<Case> cases{
        {"unscaled", 0, true, 1, {5, 0, 4096, 5000}},
        {"no word count", 1, false, 1, {12, 4095, 1, 0}},
        {"scaled, huge ratio", 1, true, 1, {4095, 5000, 1, 0}},
        {"scale 0 counts as 1", 1, true, 0, {4095, 12, 1, 0}},
        {"negative weight", 0, true, 1, {-7, 3, 2, 1}},
    };
    const std::vector<int32_t> docs{0, 1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->fRelevanceMode = c.relevanceMode;
        WeightedList list(docs, c.weights, c.scale);
        AMultiFieldLoFeeder* f = feeder(&list, 1, c.words);
        const auto k = keys(*f);
        for (int32_t r = 0; r < 4; ++r) {
            const int32_t doc = docs[r];
            SCOPED_TRACE(r);
            int64_t n = std::clamp(c.weights[r], 0, 4095);
            const bool scaled = c.relevanceMode == 1 && c.words && n > 0;
            if (scaled && words(doc) > 0)
                n = std::min<int64_t>(n * 100000 / (int64_t(words(doc)) * std::max(c.scale, 1)), 8191);
            const uint32_t low =
                scaled ? uint32_t(alpha(doc)) : uint32_t(65536 - std::min(alpha(doc), 65536));
            const uint32_t key = k[r].second;
            EXPECT_EQ(key >> 19, uint32_t(n));
            EXPECT_EQ((key >> 17) & 3, uint32_t(f->kindRank(doc)));
            EXPECT_EQ(key & 0x1FFFF, low);
            EXPECT_EQ(k[r].first, uint32_t(alpha(doc))) << "column 0 of a ranked list is the title key";
        }
        ARefCounted::release(f);
    }
    app->fRelevanceMode = 0;
}

TEST_F(MultiFieldOnSample, ExcerptRowsCarryTheSecondWeightAndTilesATableNinetyWide)
{
    // The excerpts follow the search of the current state.
    AVQLoSearchState* search = app->runSimpleSearch(0, "canal", 0);
    ASSERT_NE(search, nullptr);
    app->showSearchResult(search, "canal");
    fwtest::drainApp(app);
    ASSERT_NE(app->fFrame->getAppState()->getSearchState(), nullptr);

    ALoArray plain(WeightedList::text({1, 2}).c_str());
    WeightedList weighted({1, 2}, {3, 4}, 1);
    struct Case
    {
        ALo* list;
        const char* tail[2];
    };
    for (const Case& c : {Case{&plain, {"\t-1", "\t-1"}}, Case{&weighted, {"\t1000", "\t1001"}}}) {
        auto* f = new AExcerptLoFeeder(table, 0, c.list, 0, table, kAlphaField, table, kKindField);
        for (int32_t r = 0; r < 2; ++r) {
            AString line, record;
            f->rawLine(line, r, r, 0);
            EXPECT_EQ(std::string(line.text()),
                      std::string(table->getDocField(record, 0, c.list->documentAt(r), 1).text()) +
                          c.tail[r]);
        }
        EXPECT_THROW(
            {
                AString line;
                f->rawLine(line, 2, 2, 0);
            },
            AError);
        ARefCounted::release(f);
    }

    auto* tiles = new ADisplayModeFeeder(table, 0, &plain, 0, table, kAlphaField, table, kKindField);
    AString line;
    tiles->getLineText(line, 0, 0);
    EXPECT_EQ(std::string(line.text()).rfind("/&TABLE:90:N0:", 0), 0u) << line.text();
    EXPECT_EQ(tiles->fWordSet.get(), nullptr);
    EXPECT_EQ(tiles->fWordField, -1);
    ARefCounted::release(tiles);
}

// A search's media shown as tiles come in the order of its rows: given the word set, the
// tiles' relevance is the rows' (each weight for its document's length). Without it, equal
// weights fell back on the titles, and the tiles came in another order than the rows.
TEST_F(MultiFieldOnSample, TilesOfASearchAreRankedAsItsRows)
{
    app->fRelevanceMode = 1;
    WeightedList list({0, 1, 2, 3}, {1, 1, 1, 1}, 1);
    AMultiFieldLoFeeder* rows = feeder(&list, 1, true);
    auto* tiles =
        new ADisplayModeFeeder(table, 0, &list, 1, table, kAlphaField, table, kKindField, table, kWordField);
    auto* unweighted = new ADisplayModeFeeder(table, 0, &list, 1, table, kAlphaField, table, kKindField);
    const auto rowKeys = keys(*rows);
    EXPECT_EQ(keys(*tiles), rowKeys);
    // The sample's first four documents differ in length: the rows' keys tell them apart by
    // it, which the keys without the word set do not.
    EXPECT_NE(keys(*unweighted), rowKeys);
    for (AMultiFieldLoFeeder* f :
         {rows, static_cast<AMultiFieldLoFeeder*>(tiles), static_cast<AMultiFieldLoFeeder*>(unweighted)})
        ARefCounted::release(f);
    app->fRelevanceMode = 0;
}

TEST_F(MultiFieldOnSample, SortingWithoutTheKeyOrKindDataSetIsRefused)
{
    ALoArray list(WeightedList::text({0, 1}).c_str());
    auto* f = new AMultiFieldLoFeeder(table, 0, &list, 0, nullptr, -1, nullptr, -1, nullptr, -1);
    f->loadRecord(0, 0);
    EXPECT_EQ(f->keyNumber(1), 0) << "the list order needs no data set";
    EXPECT_THROW(f->keyNumber(0), AError);
    EXPECT_THROW(f->kindRank(0), AError);
    EXPECT_EQ(f->keyNumber(2), 0);
    ARefCounted::release(f);
}

// Columns read a field of a record whole, or the items their selection names in its order.
TEST_F(MultiFieldOnSample, ColumnsSelectItemsInTheSelectionsOrder)
{
    AVQDataManager* data = app->getDataManager();
    JQAccessor* pxr = data->getDataSet(kPxrTable);
    ASSERT_NE(pxr, nullptr);
    AString whole;
    pxr->getDocField(whole, 0, 0, 1);
    const ASplitString items(whole.text(), '\t', 0, "\n");
    ASSERT_GE(items.count(), 8) << whole.text();
    const std::string i0 = items.item(0), i1 = items.item(1), i7 = items.item(7);
    struct Case
    {
        const char* selection;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"", whole.text()},
        {"7", i7},
        {"0,7", i0 + "\t" + i7},
        {"0;7", i0 + "\t" + i7},
        {"0:7", i0 + "\t" + i7},
        {"0\t7", i0 + "\t" + i7},
        {"7,1", i7 + "\t" + i1},
        {"1,1", i1 + "\t" + i1},
        {"x", i0},
        {"-1,1", i1},
        {"99,1", i1},
        {"99", ""},
    };
    Columns columns(0, table, 0, "");
    int16_t number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        columns.addColumn(number, pxr, 0, c.selection);
        AString out;
        EXPECT_EQ(std::string(columns.getColumn(number)->format(out, 0, 1).text()), c.expected);
        ++number;
    }
    EXPECT_EQ(columns.getColumn(number), nullptr);
    // A number already stored is refused and the first column stays.
    AColumnField* first = columns.getColumn(2);
    EXPECT_THROW(columns.addColumn(2, table, 0, ""), AError);
    EXPECT_EQ(columns.getColumn(2), first);
    // A column over a data set that could not be opened formats as empty text.
    Columns missing(0, nullptr, 0, "");
    AString out("avant");
    EXPECT_STREQ(missing.getColumn(0)->format(out, 0, 1).text(), "");
}

} // namespace

namespace {

// Keys read ahead for runs of records are those read one record at a time: ranked or not,
// with or without word counts and weights, in runs of one, of several and of every record,
// the documents of the list in the table's order or not.
TEST_F(MultiFieldOnSample, KeysReadAheadAreThoseReadOneByOne)
{
    std::vector<int32_t> ascending, shuffled;
    for (int32_t d = 0; d < documents; ++d)
        ascending.push_back(d);
    shuffled = ascending;
    std::reverse(shuffled.begin() + documents / 3, shuffled.end());
    struct Case
    {
        const char* name;
        int16_t ranked;
        bool words, weighted;
        int16_t relevanceMode;
        bool everyWeighted = false; // else every fourth record, and the first, weighs 0
    };
    const Case cases[] = {
        {"list order", 0, false, false, 0},
        {"ranked, no weights", 1, false, false, 0},
        {"ranked, weights", 1, true, true, 0},
        {"ranked, scaled by words", 1, true, true, 1},
        {"scaled, every record weighted", 1, true, true, 1, true},
        {"scaled, no word counts", 1, false, true, 1},
    };
    for (const auto* docs : {&ascending, &shuffled})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (docs == &shuffled ? ", out of order" : ""));
            app->fRelevanceMode = c.relevanceMode;
            std::vector<int32_t> weights;
            for (size_t i = 0; i < docs->size(); ++i)
                weights.push_back(c.everyWeighted ? 1 + static_cast<int32_t>(7 * i % 5000)
                                  : i % 4 == 1    ? 0
                                                  : static_cast<int32_t>(7 * i % 5000));
            std::unique_ptr<ALo> list(c.weighted ? static_cast<ALo*>(new WeightedList(*docs, weights, 3))
                                                 : new ALoArray(WeightedList::text(*docs).c_str()));
            AMultiFieldLoFeeder* f = feeder(list.get(), c.ranked, c.words);
            const auto alone = keys(*f);
            for (int32_t run : {1, 7, documents}) {
                SCOPED_TRACE(run);
                std::vector<std::pair<uint32_t, uint32_t>> ahead;
                for (int32_t r = 0; r < f->count(); ++r) {
                    if (r % run == 0)
                        f->readKeysAhead(r, std::min(run, f->count() - r));
                    f->loadRecord(r, 0);
                    const auto title = static_cast<uint32_t>(f->keyNumber(0));
                    ahead.emplace_back(title, static_cast<uint32_t>(f->keyNumber(1)));
                }
                EXPECT_EQ(ahead, alone);
                // The same keys given a run at once, the list's two columns or three with a
                // spare one, in rows four wide.
                for (const int16_t columns : {2, 3}) {
                    SCOPED_TRACE(std::to_string(columns) + " columns");
                    std::vector<std::pair<uint32_t, uint32_t>> runs;
                    for (int32_t r = 0; r < f->count(); r += run) {
                        const int32_t n = std::min(run, f->count() - r);
                        f->readKeysAhead(r, n);
                        std::vector<uint32_t> rows(static_cast<size_t>(4 * n), 0xDEAD);
                        ASSERT_TRUE(f->keysAhead(columns, rows.data(), 4));
                        for (int32_t i = 0; i < n; ++i) {
                            runs.emplace_back(rows[4 * i], rows[4 * i + 1]);
                            EXPECT_EQ(rows[4 * i + 2], columns == 3 ? 0u : 0xDEADu)
                                << "a column without keys, or beyond the columns asked";
                            EXPECT_EQ(rows[4 * i + 3], 0xDEADu) << "beyond the columns asked";
                        }
                        EXPECT_EQ(static_cast<uint32_t>(f->keyNumber(1)), alone[r + n - 1].second)
                            << "the run's last record left loaded";
                    }
                    EXPECT_EQ(runs, alone);
                }
                f->readKeysAhead(0, 0);
                std::vector<uint32_t> none(4);
                EXPECT_FALSE(f->keysAhead(3, none.data(), 4)) << "nothing read ahead";
                EXPECT_EQ(keys(*f), alone) << "nothing ahead any more";
            }
            ARefCounted::release(f);
        }
    app->fRelevanceMode = 0;
}

} // namespace
