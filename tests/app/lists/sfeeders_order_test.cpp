// The sort orders: the column list, how sortBy moves between columns and
// directions, the heap sort's order of equal keys, unsigned keys, and mapping rows both
// ways, over a feeder whose records carry numeric keys.
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_order.h"
#include "base/berror.h"

#include "fw_app_support.h"
#include "fw_support.h"

#include <memory>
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
    Keys none({}), other({{1}, {2}});
    AFeederSortOrder empty(&none, "NORM", -1, nullptr);
    Keys again({});
    AFeederSortOrder emptyCopy(&again, "NORM", -1, empty);
    EXPECT_EQ(emptyCopy.fKeys, nullptr);
    EXPECT_NE(fwtest::assertionOf([&] { AFeederSortOrder wrong(&other, "NORM", -1, empty); }), "");
}

} // namespace
