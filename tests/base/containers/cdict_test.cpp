#include "base/containers/cbinary.h"
#include "base/containers/cdict.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

int compareInts(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

struct DictNoCase
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcmpi(a.c_str(), b.c_str()) < 0;
    }
};

} // namespace

TEST(SortedArrayTest, InsertAndRemoveKeepTheArraySortedLikeASet)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> value(-50, 50);
    std::vector<int> array(200);
    uint32_t count = 0;
    std::set<int> model;
    for (int step = 0; step < 3000; ++step) {
        int v = value(rng);
        if (rng() % 3) {
            if (model.count(v) == 0 || rng() % 2) { // equal elements are never inserted
                binsert(&v, array.data(), count, sizeof(int), compareInts);
                if (model.insert(v).second)
                    ++count;
            }
        } else {
            bremove(&v, array.data(), count, sizeof(int), compareInts);
            if (model.erase(v))
                --count;
        }
        ASSERT_EQ(std::vector<int>(array.begin(), array.begin() + count),
                  std::vector<int>(model.begin(), model.end()))
            << "step " << step;
    }
}

TEST(SortedArrayTest, EmptyArraysAndAbsentElements)
{
    int array[3] = {0, 0, 0};
    int v = 7;
    binsert(&v, array, 0, sizeof(int), compareInts);
    EXPECT_EQ(array[0], 7);
    int absent = 8;
    bremove(&absent, array, 1, sizeof(int), compareInts);
    EXPECT_EQ(array[0], 7);
    bremove(&absent, array, 0, sizeof(int), compareInts);
}

TEST(SortedDictTest, BehavesLikeAnOrderedMapWithOrWithoutCase)
{
    for (int16_t caseSensitive : {1, 0}) {
        ASortedDict dict(nullptr, caseSensitive);
        std::map<std::string, intptr_t> exact;
        std::map<std::string, intptr_t, DictNoCase> folded;
        std::mt19937 rng(caseSensitive + 11);
        const char* keys[] = {"a", "A", "b", "B", "ab", "AB", "Ab", "z", "_", "[", "`", "key", "KEY"};
        std::uniform_int_distribution<size_t> pick(0, std::size(keys) - 1);
        for (intptr_t step = 1; step < 500; ++step) {
            const char* key = keys[pick(rng)];
            bool present = caseSensitive ? exact.count(key) : folded.count(key);
            EXPECT_EQ(dict.set(key, reinterpret_cast<void*>(step)), present ? 2 : 1);
            if (caseSensitive)
                exact[key] = step;
            else
                folded[key] = step; // keeps the key text first stored
        }
        std::vector<std::pair<std::string, intptr_t>> walked;
        dict.forEach(
            [](ASortedDictEntry* e, void* arg) {
                static_cast<decltype(walked)*>(arg)->emplace_back(e->fKey,
                                                                  reinterpret_cast<intptr_t>(e->fValue));
            },
            &walked);
        std::vector<std::pair<std::string, intptr_t>> model;
        if (caseSensitive)
            model.assign(exact.begin(), exact.end());
        else
            model.assign(folded.begin(), folded.end());
        EXPECT_EQ(walked, model);
        for (const char* key : keys) {
            intptr_t expected = 0;
            if (caseSensitive && exact.count(key))
                expected = exact[key];
            if (!caseSensitive && folded.count(key))
                expected = folded[key];
            EXPECT_EQ(reinterpret_cast<intptr_t>(dict.get(key)), expected) << key;
        }
        EXPECT_EQ(dict.get("absent"), nullptr);
    }
}

TEST(SortedDictTest, InitialPairsAndFreeingValues)
{
    ASortedDictPair none[] = {{nullptr, nullptr}, {"ignored", nullptr}};
    ASortedDict empty(none, 1);
    EXPECT_EQ(empty.fCount, 0);
    EXPECT_EQ(empty.findEntry("ignored"), nullptr);

    ASortedDictPair pairs[] = {
        {"one", memAlloc(8)}, {"two", memAlloc(8)}, {"ONE", nullptr}, {nullptr, nullptr}};
    void* firstOne = pairs[0].value;
    ASortedDict dict(pairs, 0);
    EXPECT_EQ(dict.fCount, 2);
    EXPECT_EQ(dict.get("One"), nullptr) << "the third pair replaced the first value";
    EXPECT_STREQ(dict.findEntry("ONE")->fKey, "one");
    dict.set("one", firstOne);
    dict.freeValues();
    EXPECT_EQ(dict.get("one"), nullptr);
    EXPECT_EQ(dict.get("two"), nullptr);
}
