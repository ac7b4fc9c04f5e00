// Sorted insertion and removal, range sets and their walk, checked against std::set.
#include "framework/components/fsorted.h"

#include "base/containers/cbinary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <vector>

namespace {

struct Entry
{
    int32_t key;
    int32_t value;
};

int compareEntries(const void* a, const void* b)
{
    int32_t x = static_cast<const Entry*>(a)->key;
    int32_t y = static_cast<const Entry*>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

// binsert leaves the count to its caller: this one bumps it only when the key was absent.
TEST(SortedInsert, FollowsASetUnderRandomInsertsAndRemoves)
{
    std::mt19937 random(12);
    std::vector<Entry> array(1);
    uint32_t count = 0;
    std::set<int32_t> model;
    for (int step = 0; step < 4000; ++step) {
        Entry e{static_cast<int32_t>(random() % 300) - 150, step};
        if (random() % 3) {
            array.resize(count + 1);
            binsert(&e, array.data(), count, sizeof(Entry), compareEntries);
            if (model.insert(e.key).second)
                ++count;
        } else {
            bremove(&e, array.data(), count, sizeof(Entry), compareEntries);
            if (model.erase(e.key))
                --count;
        }
        ASSERT_EQ(count, model.size());
        std::vector<int32_t> keys;
        for (uint32_t i = 0; i < count; ++i)
            keys.push_back(array[i].key);
        ASSERT_EQ(keys, std::vector<int32_t>(model.begin(), model.end())) << "step " << step;
    }
}

TEST(SortedInsert, EdgeCases)
{
    Entry array[3] = {};
    Entry a{5, 1};
    binsert(&a, array, 0, sizeof(Entry), compareEntries);
    EXPECT_EQ(array[0].key, 5);
    Entry same{5, 2};
    binsert(&same, array, 1, sizeof(Entry), compareEntries);
    EXPECT_EQ(array[0].value, 1) << "an equal element is not inserted";
    EXPECT_EQ(array[1].key, 0) << "nothing moved";
    Entry absent{9, 0};
    bremove(&absent, array, 1, sizeof(Entry), compareEntries);
    EXPECT_EQ(array[0].key, 5);
    EXPECT_EQ(array[0].value, 1);
}

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

Ranges rangesOf(const ASortedArray<>& a)
{
    Ranges out;
    for (const ARange& r : a)
        out.emplace_back(r.start, r.end);
    return out;
}

ASortedArray<> arrayOf(const Ranges& ranges)
{
    ASortedArray<> a;
    for (auto [s, e] : ranges)
        a.add(ARange{s, e});
    return a;
}

struct RangeCase
{
    const char* what;
    Ranges before;
    bool add;
    std::pair<int32_t, int32_t> range;
    Ranges after;
};

TEST(RangeSet, AddMergesAndRemoveSplits)
{
    const RangeCase cases[] = {
        {"fills the gap between two ranges", {{10, 20}, {30, 40}}, true, {20, 30}, {{10, 40}}},
        {"touching on the left", {{10, 20}}, true, {5, 10}, {{5, 20}}},
        {"touching on the right", {{10, 20}}, true, {20, 25}, {{10, 25}}},
        {"apart", {{10, 20}}, true, {25, 30}, {{10, 20}, {25, 30}}},
        {"before everything", {{10, 20}}, true, {1, 3}, {{1, 3}, {10, 20}}},
        {"covers several", {{1, 2}, {4, 5}, {7, 8}, {20, 21}}, true, {0, 9}, {{0, 9}, {20, 21}}},
        {"inside one", {{10, 20}}, true, {12, 15}, {{10, 20}}},
        {"empty range adds nothing", {{10, 20}}, true, {30, 30}, {{10, 20}}},
        {"splits one", {{10, 20}}, false, {12, 15}, {{10, 12}, {15, 20}}},
        {"cuts across two", {{10, 20}, {22, 30}}, false, {15, 25}, {{10, 15}, {25, 30}}},
        {"covers nothing", {{10, 20}}, false, {20, 30}, {{10, 20}}},
        {"takes the start off", {{10, 20}}, false, {5, 15}, {{15, 20}}},
        {"takes whole ranges", {{1, 2}, {4, 5}, {7, 8}}, false, {0, 6}, {{7, 8}}},
        {"empty range removes nothing", {{10, 20}}, false, {15, 15}, {{10, 20}}},
    };
    for (const RangeCase& c : cases) {
        ASortedArray<> a = arrayOf(c.before);
        if (c.add)
            a.add(ARange{c.range.first, c.range.second});
        else
            a.remove(ARange{c.range.first, c.range.second});
        EXPECT_EQ(rangesOf(a), c.after) << c.what;
    }
}

// Every value covered, by the iterator's walk.
std::vector<int32_t> walk(const ASortedArray<>& a)
{
    std::vector<int32_t> values;
    ASortedArrayIter it(&a);
    for (it.first(); it.isValid(); it.next())
        values.push_back(it.fValue);
    return values;
}

TEST(RangeSet, FollowsASetOfValuesUnderRandomChanges)
{
    std::mt19937 random(7);
    ASortedArray<> a;
    std::set<int32_t> model;
    for (int step = 0; step < 3000; ++step) {
        int32_t s = static_cast<int32_t>(random() % 500) - 100;
        int32_t e = s + static_cast<int32_t>(random() % 30);
        if (random() % 2) {
            a.add(ARange{s, e});
            for (int32_t v = s; v < e; ++v)
                model.insert(v);
        } else {
            a.remove(ARange{s, e});
            for (int32_t v = s; v < e; ++v)
                model.erase(v);
        }
        ASSERT_EQ(walk(a), std::vector<int32_t>(model.begin(), model.end())) << "step " << step;
        for (int32_t i = 0; i < a.count(); ++i) {
            ASSERT_LT(a[i].start, a[i].end) << "no empty range";
            if (i > 0) {
                ASSERT_LT(a[i - 1].end, a[i].start) << "sorted, disjoint and not touching";
            }
        }
    }
}

TEST(RangeSet, WalkStopsAfterTheLastValue)
{
    EXPECT_EQ(walk(arrayOf({{2, 4}, {7, 8}})), (std::vector<int32_t>{2, 3, 7}));
    EXPECT_TRUE(walk(ASortedArray<>()).empty());
    ASortedArrayIter none;
    none.first();
    EXPECT_FALSE(none.isValid());
}

TEST(SortedArray, CapacityIsTheNextHundredAboveTheCount)
{
    ASortedArray<int32_t> a;
    EXPECT_EQ(a.capacity(), -1);
    a.append(1);
    EXPECT_EQ(a.capacity(), 100);
    for (int32_t i = 2; i <= 99; ++i)
        a.append(i);
    EXPECT_EQ(a.count(), 99);
    EXPECT_EQ(a.capacity(), 100);
    a.append(100);
    EXPECT_EQ(a.capacity(), 200);
    a.insertAt(0, 0);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[100], 100);
    a.removeRange(0, 2);
    EXPECT_EQ(a.count(), 99);
    EXPECT_EQ(a.capacity(), 100);
    EXPECT_EQ(a[0], 2);
    a.clear();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.capacity(), -1);

    // Range sets follow the same rule through their merges and splits.
    ASortedArray<> r;
    for (int32_t i = 0; i < 100; ++i)
        r.add(ARange{i * 10, i * 10 + 5});
    EXPECT_EQ(r.count(), 100);
    EXPECT_EQ(r.capacity(), 200);
    r.add(ARange{0, 12}); // merges the first two
    EXPECT_EQ(r.count(), 99);
    EXPECT_EQ(r.capacity(), 100);
}

// The first value not below the one sought, signed, as the C++ library finds it.
TEST(SortedArray, InsertingItsOwnElementSurvivesTheGrowth)
{
    // The timeline inserts the larger of a position and the element before it: a reference
    // into the array, which the growth past each hundred moves.
    for (const int32_t count : {99, 100, 199, 1000}) {
        ASortedArray<int32_t> a;
        for (int32_t i = 0; i < count; ++i)
            a.append(i * 7);
        a.insertAt(count, a[count - 1]);
        a.insertAt(0, a[count]);
        ASSERT_EQ(a.count(), count + 2) << count;
        EXPECT_EQ(a[0], (count - 1) * 7) << count;
        EXPECT_EQ(a[count + 1], (count - 1) * 7) << count;
        EXPECT_EQ(a[1], 0) << count;
    }
}

TEST(SortedArray, LowerBoundOfSignedValuesAgreesWithTheLibrarys)
{
    ASortedArray<int32_t> empty;
    EXPECT_EQ(empty.lowerBoundInt(5), 0);
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> value(-50, 50);
    for (int round = 0; round < 20; ++round) {
        std::vector<int32_t> values(static_cast<size_t>(round * 3));
        for (int32_t& v : values)
            v = value(random);
        values.push_back(INT32_MIN);
        values.push_back(INT32_MAX);
        std::sort(values.begin(), values.end()); // equal values too: the first is found
        ASortedArray<int32_t> a;
        for (int32_t v : values)
            a.append(v);
        for (int32_t sought : {INT32_MIN, -51, -50, -1, 0, 1, 17, 50, 51, INT32_MAX}) {
            const auto expected = std::lower_bound(values.begin(), values.end(), sought) - values.begin();
            EXPECT_EQ(a.lowerBoundInt(sought), expected) << "round " << round << ", " << sought;
        }
    }
}

TEST(SortedArray, CopiesAreIndependent)
{
    ASortedArray<> a = arrayOf({{1, 3}, {5, 9}});
    ASortedArray<> b = a;
    b.remove(ARange{6, 7});
    EXPECT_EQ(rangesOf(a), (Ranges{{1, 3}, {5, 9}}));
    EXPECT_EQ(rangesOf(b), (Ranges{{1, 3}, {5, 6}, {7, 9}}));
}

} // namespace
