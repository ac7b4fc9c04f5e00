// The sort orders: the column list, how sortBy moves between columns and
// directions, the heap sort's order of equal keys, unsigned keys, and mapping rows both
// ways, the sort against the generic heap sort, and keys taken from another sort, over a
// feeder whose records carry numeric keys.
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_order.h"
#include "base/errors/berror.h"

#include "fw_app_support.h"
#include "fw_support.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Records with one key per column; counts the records loaded.
class Keys : public AFeeder
{
public:
    explicit Keys(std::vector<std::vector<uint32_t>> keys) : fKeys(std::move(keys)) {}
    int32_t count() override { return static_cast<int32_t>(fKeys.size()); }
    void loadRecord(int32_t record, int16_t) override
    {
        fLoaded = record;
        ++fLoads;
    }
    int32_t keyNumber(int16_t column) override
    {
        return static_cast<int32_t>(fKeys.at(static_cast<size_t>(fLoaded)).at(static_cast<size_t>(column)));
    }
    std::vector<std::vector<uint32_t>> fKeys;
    int32_t fLoaded = -1;
    int32_t fLoads = 0;
};

// Two more records than keys: loading one of those is a base error, as for a record the
// base lacks.
class ShortKeys : public Keys
{
public:
    using Keys::Keys;
    int32_t count() override { return Keys::count() + 2; }
    void loadRecord(int32_t record, int16_t forcePlain) override
    {
        if (record >= Keys::count())
            AJQError("sfeeders_order_test", __LINE__, 2000).raise();
        Keys::loadRecord(record, forcePlain);
    }
};

std::vector<int32_t> rows(AFeederOrder& order, int32_t count)
{
    std::vector<int32_t> out;
    for (int32_t r = 0; r < count; ++r)
        out.push_back(order.mapRow(r));
    return out;
}

Keys oneColumn(std::vector<uint32_t> values)
{
    std::vector<std::vector<uint32_t>> keys;
    for (uint32_t v : values)
        keys.push_back({v});
    return Keys(keys);
}

class SortOrder : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
    }
};

TEST_F(SortOrder, TheColumnListGivesTheColumnsAndTheirDirections)
{
    struct Case
    {
        const char* spec;
        std::vector<int16_t> directions;
    } cases[] = {
        {"NORM", {0}}, {"NORM,INV", {0, 1}}, {"norm,inv", {0, 1}}, {"NORM,,INV", {0, 0, 1}}, {"", {0}},
    };
    for (const Case& c : cases) {
        ASortOrder order(c.spec, 0);
        ASSERT_EQ(order.fColumnCount, static_cast<int16_t>(c.directions.size())) << c.spec;
        for (size_t i = 0; i < c.directions.size(); ++i)
            EXPECT_EQ(order.fDirections[i], c.directions[i]) << c.spec << " column " << i;
    }
    EXPECT_NE(fwtest::assertionOf([] { ASortOrder order("NORM, INV", 0); }), "") << "blanks are not trimmed";
    EXPECT_NE(fwtest::assertionOf([] { ASortOrder order("UP", 0); }), "");
    ASortOrder order("NORM", 0);
    EXPECT_NE(fwtest::assertionOf([&] { order.sortBy(1, 0); }), "") << "beyond the columns";
}

TEST_F(SortOrder, ColumnsAndDirectionsMoveAsAsked)
{
    // Column 0 and column 1 keys of five records.
    Keys feeder({{3, 10}, {1, 30}, {2, 20}, {5, 50}, {4, 40}});
    auto* order = new AFeederSortOrder(&feeder, "NORM,INV", -1, nullptr);
    feeder.setOrder(order);
    EXPECT_EQ(feeder.fLoads, 5) << "the keys are read at once";
    EXPECT_EQ(rows(*order, 5), (std::vector<int32_t>{0, 1, 2, 3, 4})) << "the record order is kept";

    order->sortBy(1, 0);
    EXPECT_EQ(rows(*order, 5), (std::vector<int32_t>{3, 4, 1, 2, 0})) << "column 1, its own direction";
    order->sortBy(1, 1);
    EXPECT_EQ(rows(*order, 5), (std::vector<int32_t>{0, 2, 1, 4, 3})) << "flipped";
    order->sortBy(0, 1);
    EXPECT_EQ(rows(*order, 5), (std::vector<int32_t>{1, 2, 0, 4, 3})) << "column 0, direction kept";
    order->sortBy(0, 0);
    EXPECT_EQ(order->fColumnChanged + order->fDirectionChanged, 0) << "nothing to do";
    order->sortBy(-1, 1);
    EXPECT_EQ(rows(*order, 5), (std::vector<int32_t>{1, 2, 0, 4, 3})) << "no column keeps the order";
    EXPECT_EQ(feeder.fLoads, 5) << "sorting again reads no key";
    EXPECT_EQ(order->rowOfRecord(4), 3);
    EXPECT_EQ(order->rowOfRecord(9), 0);
    EXPECT_EQ(order->mapRow(5), 0);
    EXPECT_EQ(feeder.mapRow(0), 1) << "the feeder maps through its order";
    feeder.setOrder(nullptr);

    Keys second({{3, 10}, {1, 30}, {2, 20}});
    AFeederSortOrder byOne(&second, "NORM,NORM", 1, nullptr);
    EXPECT_EQ(rows(byOne, 3), (std::vector<int32_t>{0, 2, 1})) << "sorted by the initial column";
    byOne.sortBy(1, 0);
    EXPECT_EQ(rows(byOne, 3), (std::vector<int32_t>{0, 2, 1}));
    byOne.sortBy(0, 0);
    EXPECT_EQ(rows(byOne, 3), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(SortOrder, TheHeapSortOrderOfEqualAndUnsignedKeys)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> keys;
        const char* spec;
        std::vector<int32_t> records;
    } cases[] = {
        {"mixed ascending", {7, 5, 5, 9, 5}, "NORM", {4, 2, 1, 0, 3}},
        {"mixed descending", {7, 5, 5, 9, 5}, "INV", {3, 0, 2, 4, 1}},
        {"four equal", {1, 1, 1, 1}, "NORM", {1, 2, 3, 0}},
        {"two equal", {1, 1}, "NORM", {1, 0}},
        {"top bit", {0x80000000u, 1, 0x7FFFFFFFu}, "NORM", {1, 2, 0}},
        {"one row", {4}, "INV", {0}},
    };
    for (const Case& c : cases) {
        Keys feeder = oneColumn(c.keys);
        AFeederSortOrder order(&feeder, c.spec, -1, nullptr);
        order.sortBy(0, 0);
        EXPECT_EQ(rows(order, static_cast<int32_t>(c.keys.size())), c.records) << c.name;
    }
    Keys single = oneColumn({4});
    AFeederSortOrder order(&single, "NORM", -1, nullptr);
    EXPECT_EQ(order.mapRow(1), 0);
}

TEST_F(SortOrder, AListWithoutRowsKeepsNoTable)
{
    Keys none({});
    AFeederSortOrder order(&none, "NORM", -1, nullptr);
    order.sortBy(0, 0);
    EXPECT_EQ(order.fKeys, nullptr);
    EXPECT_EQ(none.fLoads, 0);
    EXPECT_EQ(order.mapRow(0), 0);
}

// A read error part-way through the keys leaves no partial table: an order that reads as it
// is made fails whole (the leak checker sees what it had read), and one that reads when a
// column is chosen keeps the record order rather than rows that map to nothing.
TEST_F(SortOrder, AReadErrorLeavesNoPartialTable)
{
    ShortKeys first({{3}, {1}, {2}});
    EXPECT_THROW(AFeederSortOrder(&first, "NORM", -1, nullptr), AError);

    // No column yet: nothing is read until one is chosen.
    ShortKeys later({{3}, {1}, {2}});
    AFeederSortOrder order(&later, "NORM", -2, nullptr);
    ASSERT_EQ(later.fLoads, 0);
    EXPECT_THROW(order.sortBy(0, 0), AError);
    EXPECT_EQ(order.fKeys, nullptr);
    EXPECT_EQ(rows(order, later.count()), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

} // namespace

namespace {

// An order copied for another feeder over the same records reads none of its keys and maps
// every row as the sorted one, column and direction included; it stays when the sorted one
// goes (a list shown again by a step back or forward). A feeder of another length is
// refused.
TEST_F(SortOrder, ACopiedOrderMapsAsTheSortedOneAndReadsNoKey)
{
    const std::vector<std::vector<uint32_t>> keys = {{3, 10}, {1, 30}, {2, 20}, {5, 50}, {4, 40}};
    const struct
    {
        int16_t column, mode;
    } cases[] = {{1, ASortOrder::kSelect}, {1, ASortOrder::kToggle}, {0, ASortOrder::kSelect}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column * 10 + c.mode);
        Keys first(keys), second(keys);
        std::vector<int32_t> expected;
        std::unique_ptr<AFeederSortOrder> copy;
        {
            AFeederSortOrder sorted(&first, "NORM,INV", -1, nullptr);
            sorted.sortBy(c.column, c.mode);
            expected = rows(sorted, 5);
            copy = std::make_unique<AFeederSortOrder>(&second, "NORM,INV", -1, sorted);
        }
        EXPECT_EQ(second.fLoads, 0);
        EXPECT_EQ(rows(*copy, 5), expected);
        copy->sortBy(c.column, ASortOrder::kSelect);
        EXPECT_EQ(rows(*copy, 5), expected) << "choosing the same column again changes nothing";
        EXPECT_EQ(second.fLoads, 0);
    }
    // The copy sorted again leaves the order it came from as it was, both alive.
    Keys first(keys), second(keys);
    AFeederSortOrder sorted(&first, "NORM,INV", 1, nullptr);
    AFeederSortOrder copy(&second, "NORM,INV", -1, sorted);
    copy.sortBy(0, ASortOrder::kSelect);
    EXPECT_EQ(rows(copy, 5), (std::vector<int32_t>{1, 2, 0, 4, 3}));
    EXPECT_EQ(rows(sorted, 5), (std::vector<int32_t>{3, 4, 1, 2, 0}));
    sorted.sortBy(-1, 0);
    EXPECT_EQ(rows(copy, 5), (std::vector<int32_t>{1, 2, 0, 4, 3}));

    Keys none({}), other({{1}, {2}});
    AFeederSortOrder empty(&none, "NORM", -1, nullptr);
    Keys again({});
    AFeederSortOrder emptyCopy(&again, "NORM", -1, empty);
    EXPECT_EQ(emptyCopy.fKeys, nullptr);
    EXPECT_NE(fwtest::assertionOf([&] { AFeederSortOrder wrong(&other, "NORM", -1, empty); }), "");
}

} // namespace

namespace {

// Rows of two key columns: few distinct values, so that many rows share a key, or all
// distinct; the top bit set in some.
std::vector<std::vector<uint32_t>> keyTable(uint32_t rows, uint32_t distinct, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::vector<uint32_t>> keys;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t a = distinct ? static_cast<uint32_t>(random() % distinct) : r;
        const uint32_t b = static_cast<uint32_t>(random() % (distinct ? distinct : rows + 1));
        keys.push_back({a | (r % 7 == 0 ? 0x80000000u : 0u), b});
    }
    return keys;
}

// The records in the order the generic heap sort leaves them, which compares each pair of
// rows through a call and swaps them byte by byte.
std::vector<int32_t> plainHeapSort(const std::vector<std::vector<uint32_t>>& keys, int16_t column,
                                   bool descending)
{
    struct Row
    {
        uint32_t key;
        int32_t record;
    };
    std::vector<Row> table;
    for (size_t r = 0; r < keys.size(); ++r)
        table.push_back({keys[r][static_cast<size_t>(column)], static_cast<int32_t>(r)});
    auto ascending = [](const void* a, const void* b) {
        const uint32_t x = static_cast<const Row*>(a)->key, y = static_cast<const Row*>(b)->key;
        return x < y ? -1 : x > y ? 1 : 0;
    };
    auto inverse = [](const void* a, const void* b) {
        const uint32_t x = static_cast<const Row*>(a)->key, y = static_cast<const Row*>(b)->key;
        return x > y ? -1 : x < y ? 1 : 0;
    };
    heapSort(table.data(), static_cast<int32_t>(table.size()), sizeof(Row),
             descending ? +inverse : +ascending);
    std::vector<int32_t> out;
    for (const Row& row : table)
        out.push_back(row.record);
    return out;
}

// The sorted rows are those of the generic heap sort over the same keys, equal keys in its
// order, for each column and direction, from the record order and from another column's
// order.
TEST_F(SortOrder, TheSortedRowsAreThoseOfThePlainHeapSort)
{
    const struct
    {
        uint32_t rows, distinct;
    } tables[] = {{1, 1}, {2, 1}, {3, 2}, {17, 3}, {64, 64}, {1000, 5}, {5000, 0}, {5000, 40}, {40000, 2}};
    for (const auto& t : tables)
        for (int16_t first = 0; first < 2; ++first) {
            SCOPED_TRACE(std::to_string(t.rows) + " rows of " + std::to_string(t.distinct) +
                         " keys, column " + std::to_string(first) + " first");
            const auto keys = keyTable(t.rows, t.distinct, t.rows * 31 + t.distinct);
            Keys feeder(keys);
            AFeederSortOrder order(&feeder, "NORM,INV", -1, nullptr);
            order.sortBy(first, ASortOrder::kSelect);
            EXPECT_EQ(rows(order, static_cast<int32_t>(t.rows)), plainHeapSort(keys, first, first == 1));
            // From the first column's order, not from the records'.
            const auto firstRows = rows(order, static_cast<int32_t>(t.rows));
            const int16_t second = static_cast<int16_t>(1 - first);
            order.sortBy(second, ASortOrder::kSelect);
            std::vector<std::vector<uint32_t>> reordered;
            for (int32_t record : firstRows)
                reordered.push_back(keys[static_cast<size_t>(record)]);
            std::vector<int32_t> expected;
            for (int32_t r : plainHeapSort(reordered, second, second == 1))
                expected.push_back(firstRows[static_cast<size_t>(r)]);
            EXPECT_EQ(rows(order, static_cast<int32_t>(t.rows)), expected);
        }
    // Distinct keys that share their lowest and highest bytes, whose passes move no row, and
    // keys sharing their group byte with ties among them.
    std::vector<std::vector<uint32_t>> spread;
    for (uint32_t r = 0; r < 3000; ++r)
        spread.push_back({(r * 7919u % 3000u) << 8 | 0x5Au, 0x01000000u | (r % 3 == 0 ? 0u : r)});
    // Each column sorted from the record order, the second one descending.
    auto expectEachColumn = [](const std::vector<std::vector<uint32_t>>& keys, const char* name) {
        for (int16_t column = 0; column < 2; ++column) {
            SCOPED_TRACE(std::string(name) + " keys, column " + std::to_string(column));
            Keys feeder(keys);
            AFeederSortOrder order(&feeder, "NORM,INV", -1, nullptr);
            order.sortBy(column, ASortOrder::kSelect);
            EXPECT_EQ(rows(order, static_cast<int32_t>(keys.size())),
                      plainHeapSort(keys, column, column == 1));
        }
    };
    expectEachColumn(spread, "spread");
    // A heap many levels deep of keys mostly all different, a third of them in a few groups of
    // equal keys (a relevance key whose title part is cut), in both directions.
    std::vector<std::vector<uint32_t>> cut;
    std::mt19937 random(132);
    for (uint32_t r = 0; r < 60000; ++r) {
        const uint32_t weight = static_cast<uint32_t>(random() % 40) << 19;
        const uint32_t title = r % 3 == 0 ? 0x1FFFFu : static_cast<uint32_t>(random() % 0x1FFFF);
        cut.push_back({weight | title, weight | title});
    }
    expectEachColumn(cut, "cut");
    // A frequent word's list: its most relevant rows (one in 14) share the first key, so
    // that the first screen's rows are those equal keys in the heap sort's order.
    std::vector<std::vector<uint32_t>> top;
    for (uint32_t r = 0; r < 60001; ++r) {
        const uint32_t weight = static_cast<uint32_t>(random() % 200) << 19;
        const uint32_t title = r % 3 == 0 ? 0x1FFFFu : static_cast<uint32_t>(random() % 0x1FFFF);
        const uint32_t key = r % 14 == 0 ? 200u << 19 | 0x1FFFFu : weight | title;
        top.push_back({key, key});
    }
    expectEachColumn(top, "frequent word's");
    // A long list of keys all different but for two rows close together, which rows looked at
    // far apart do not meet; and one all different.
    std::vector<std::vector<uint32_t>> late, distinct;
    for (uint32_t r = 0; r < 20000; ++r) {
        const uint32_t key = r == 3 ? 11u : 2 * r + 1;
        late.push_back({key, key});
        distinct.push_back({2 * r + 1, 0x80000000u | (19999 - r)});
    }
    expectEachColumn(late, "late equal");
    expectEachColumn(distinct, "distinct");
    // Keys all different that lie close together, from a high lowest key: spread over two
    // values a row, the most that are placed at their slots, and one more; and close keys of
    // which the last two rows share one.
    for (const uint32_t span : {2 * 5000u - 1, 2 * 5000u}) {
        std::vector<uint32_t> values(span + 1);
        for (uint32_t v = 0; v <= span; ++v)
            values[v] = v;
        std::shuffle(values.begin() + 1, values.end() - 1, random);
        values.resize(5000 - 1);
        values.push_back(span);
        std::shuffle(values.begin(), values.end(), random);
        std::vector<std::vector<uint32_t>> close;
        for (uint32_t v : values)
            close.push_back({0x70000000u + v, 0x70000000u + v});
        expectEachColumn(close, span == 2 * 5000u ? "one past close" : "close");
        close[4999] = close[4998];
        expectEachColumn(close, "close, two equal");
    }
    // Keys all different in both columns, each column sorted from the other's order and
    // then turned round, with a short list sorted between two long sorts, in the room that
    // they leave behind.
    std::vector<std::vector<uint32_t>> both;
    for (uint32_t r = 0; r < 30000; ++r)
        both.push_back({r * 7919u % 30011u, 0x80000000u | (r * 104729u % 30011u)});
    Keys bothFeeder(both);
    AFeederSortOrder bothOrder(&bothFeeder, "NORM,INV", -1, nullptr);
    for (const int16_t column : {1, 0, 1}) {
        SCOPED_TRACE("both distinct, column " + std::to_string(column));
        bothOrder.sortBy(column, ASortOrder::kSelect);
        EXPECT_EQ(rows(bothOrder, 30000), plainHeapSort(both, column, column == 1));
        expectEachColumn(keyTable(100, 0, column), "short");
        bothOrder.sortBy(column, ASortOrder::kToggle);
        EXPECT_EQ(rows(bothOrder, 30000), plainHeapSort(both, column, column == 0));
    }
}

// The same rows shown in another sort take the keys the first sort read: none is read
// again, and every row maps as in an order that reads them, equal keys in the same order,
// whichever sort took them and whichever is asked; taken from an order that never read
// them, they are read.
TEST_F(SortOrder, AnOrderTakingAnotherSortsKeysMapsAsOneThatReadsThem)
{
    const struct
    {
        uint32_t rows, distinct;
    } tables[] = {{1, 1}, {2, 2}, {5, 2}, {300, 4}, {3000, 0}, {3000, 25}};
    const struct
    {
        const char* columns;
        int16_t initial;
    } kinds[] = {{"NORM,INV", -1}, {"NORM,NORM", 1}};
    for (const auto& t : tables)
        for (const auto& kind : kinds)
            for (int16_t taken = 0; taken < 2; ++taken)
                for (int16_t asked = 0; asked < 2; ++asked) {
                    SCOPED_TRACE(std::to_string(t.rows) + " rows of " + std::to_string(t.distinct) +
                                 " keys, " + kind.columns + ", taken from column " + std::to_string(taken) +
                                 " for column " + std::to_string(asked));
                    const auto keys = keyTable(t.rows, t.distinct, t.rows + t.distinct);
                    Keys first(keys), fresh(keys), second(keys);
                    AFeederSortOrder sorted(&first, kind.columns, kind.initial, nullptr);
                    sorted.sortBy(taken, ASortOrder::kSelect);
                    AFeederSortOrder read(&fresh, kind.columns, kind.initial, nullptr);
                    read.sortBy(asked, ASortOrder::kSelect);
                    AFeederSortOrder took(&second, kind.columns, kind.initial, sorted,
                                          AFeederSortOrder::kTakeKeys);
                    took.sortBy(asked, ASortOrder::kSelect);
                    EXPECT_EQ(second.fLoads, 0);
                    EXPECT_EQ(rows(took, static_cast<int32_t>(t.rows)),
                              rows(read, static_cast<int32_t>(t.rows)));
                    EXPECT_EQ(took.fColumn, read.fColumn);
                    EXPECT_EQ(took.fDescending, read.fDescending);
                }
    // An order whose keys were never read gives none: the taker reads them.
    const auto keys = keyTable(50, 3, 7);
    Keys unread(keys), taker(keys), reader(keys);
    AFeederSortOrder never(&unread, "NORM", -2, nullptr);
    ASSERT_EQ(never.fKeys, nullptr);
    AFeederSortOrder took(&taker, "NORM", -1, never, AFeederSortOrder::kTakeKeys);
    took.sortBy(0, ASortOrder::kSelect);
    AFeederSortOrder read(&reader, "NORM", -1, nullptr);
    read.sortBy(0, ASortOrder::kSelect);
    EXPECT_EQ(taker.fLoads, 50);
    EXPECT_EQ(rows(took, 50), rows(read, 50));
    Keys other({{1}, {2}});
    EXPECT_NE(fwtest::assertionOf(
                  [&] { AFeederSortOrder wrong(&other, "NORM", -1, never, AFeederSortOrder::kTakeKeys); }),
              "");
}

} // namespace
