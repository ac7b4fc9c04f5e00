#include "base/containers/assoc.h"
#include "base/core/handle.h"
#include "base/strings/bstrutil.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using basetest::TraceCapture;

namespace {

struct NoCase
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcmpi(a.c_str(), b.c_str()) < 0;
    }
};

template <class Map> std::vector<std::pair<std::string, intptr_t>> contents(const Map& m)
{
    return {m.begin(), m.end()};
}

std::vector<std::pair<std::string, intptr_t>> contents(Assoc* t)
{
    std::vector<std::pair<std::string, intptr_t>> out;
    ForEachAssoc(
        t,
        [](AssocEntry* e, void* arg) {
            static_cast<decltype(out)*>(arg)->emplace_back(e->fKey, reinterpret_cast<intptr_t>(e->fValue));
        },
        &out);
    return out;
}

} // namespace

TEST(AssocTest, AgreesWithAnOrderedMapWithOrWithoutCase)
{
    const char* keys[] = {"path", "PATH", "Path", "base", "data", "DATA", "x", "_x", "[", "thes"};
    for (int16_t caseSensitive : {1, 0}) {
        Assoc* t = NewAssoc(nullptr, caseSensitive);
        std::map<std::string, intptr_t> exact;
        std::map<std::string, intptr_t, NoCase> folded;
        std::mt19937 rng(caseSensitive + 40);
        for (intptr_t step = 1; step < 800; ++step) {
            const char* key = keys[rng() % std::size(keys)];
            bool present = caseSensitive ? exact.count(key) : folded.count(key);
            if (rng() % 3) {
                ASSERT_EQ(AddAssoc(t, key, reinterpret_cast<void*>(step)), present ? 2 : 1);
                if (caseSensitive)
                    exact[key] = step;
                else
                    folded[key] = step;
            } else {
                ASSERT_EQ(RemoveAssoc(t, key), present ? 1 : 2);
                exact.erase(key);
                folded.erase(key);
            }
            ASSERT_EQ(contents(t), caseSensitive ? contents(exact) : contents(folded)) << "step " << step;
            ASSERT_EQ(t->fEntries == nullptr, t->fCount == 0);
        }
        FreeAssoc(t);
    }
}

TEST(AssocTest, KeyTextFirstStoredIsKeptAndNullsAreRefused)
{
    Assoc* t = NewAssoc(nullptr, 0);
    EXPECT_EQ(AddAssoc(t, "Path", reinterpret_cast<void*>(1)), 1);
    EXPECT_EQ(AddAssoc(t, "PATH", reinterpret_cast<void*>(2)), 2);
    AssocEntry* e = FindAssoc(t, "path");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->fKey, "Path");
    EXPECT_EQ(e->fValue, reinterpret_cast<void*>(2));
    EXPECT_EQ(AddAssoc(t, nullptr, nullptr), 0);
    EXPECT_EQ(AddAssoc(nullptr, "k", nullptr), 0);
    EXPECT_EQ(RemoveAssoc(t, nullptr), 0);
    EXPECT_EQ(RemoveAssoc(nullptr, "k"), 0);
    EXPECT_EQ(FindAssoc(nullptr, "k"), nullptr);
    // The caller may pass the table's own key text.
    EXPECT_EQ(AddAssoc(t, "zeta", nullptr), 1);
    EXPECT_EQ(RemoveAssoc(t, FindAssoc(t, "path")->fKey), 1);
    EXPECT_EQ(RemoveAssoc(t, FindAssoc(t, "zeta")->fKey), 1);
    EXPECT_EQ(t->fEntries, nullptr);
    EXPECT_EQ(FindAssoc(t, "zeta"), nullptr);
    FreeAssoc(t);
    FreeAssoc(nullptr);
}

TEST(AssocTest, InitialPairsAndSearchesInKeyOrder)
{
    AssocPair none[] = {{nullptr, nullptr}, {"ignored", nullptr}};
    Assoc* empty = NewAssoc(none, 1);
    EXPECT_EQ(empty->fCount, 0);
    EXPECT_EQ(empty->fEntries, nullptr);
    FreeAssoc(empty);

    AssocPair pairs[] = {{"c", reinterpret_cast<void*>(3)},
                         {"a", reinterpret_cast<void*>(1)},
                         {"b", reinterpret_cast<void*>(2)},
                         {nullptr, nullptr}};
    Assoc* t = NewAssoc(pairs, 1);
    auto aboveOne = [](AssocEntry* e, void*) -> intptr_t {
        return reinterpret_cast<intptr_t>(e->fValue) > 1 ? reinterpret_cast<intptr_t>(e->fValue) * 10 : 0;
    };
    EXPECT_EQ(FirstAssocResult(t, aboveOne, nullptr), 20);
    EXPECT_STREQ(FindFirstAssoc(t, aboveOne, nullptr)->fKey, "b");
    auto never = [](AssocEntry*, void*) -> intptr_t { return 0; };
    EXPECT_EQ(FirstAssocResult(t, never, nullptr), 0);
    EXPECT_EQ(FindFirstAssoc(t, never, nullptr), nullptr);
    EXPECT_EQ(FirstAssocResult(nullptr, aboveOne, nullptr), 0);
    FreeAssoc(t);
}

TEST(HandleTableTest, HandsOutEntriesInOrderAndTakesThemBack)
{
    TraceCapture trace(2);
    HandleTable* t = newHandleTable(10);
    ASSERT_NE(t, nullptr);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(allocHandle(t), i);
    EXPECT_EQ(trace.lines, "");
    EXPECT_EQ(allocHandle(t), kNoHandle);
    EXPECT_EQ(trace.lines, "Hdl, Nothing to remove\n");
    EXPECT_EQ(releaseHandle(t, 4), 4);
    EXPECT_EQ(allocHandle(t), 4);
    EXPECT_EQ(releaseHandle(t, 10), kNoHandle);
    EXPECT_EQ(releaseHandle(t, -1), kNoHandle);
    for (int32_t i = 9; i >= 0; --i)
        EXPECT_EQ(releaseHandle(t, i), i);
    trace.lines.clear();
    EXPECT_EQ(releaseHandle(t, 3), kNoHandle);
    EXPECT_EQ(trace.lines, "Hdl, Nothing to remove\n");
    // Released last, entry 0 is first on the free list.
    EXPECT_EQ(allocHandle(t), 0);
    EXPECT_EQ(allocHandle(t), 1);
    freeHandleTable(&t);
    EXPECT_EQ(t, nullptr);
}

TEST(HandleTableTest, EntriesOwnTheirBlocks)
{
    HandleTable* t = newHandleTable(3);
    int32_t h = allocHandle(t);
    setHandleEntry(t, h, memAlloc(16));
    EXPECT_NE(getHandleEntry(t, h), nullptr);
    EXPECT_EQ(getHandleEntry(t, kNoHandle), nullptr);
    EXPECT_EQ(getHandleEntry(t, 3), nullptr);
    setHandleEntry(t, 7, reinterpret_cast<void*>(1)); // ignored
    freeHandleBlock(t, h);
    EXPECT_EQ(getHandleEntry(t, h), nullptr);
    setHandleEntry(t, h, memAlloc(16));
    setHandleEntry(t, allocHandle(t), memAlloc(8));
    resetHandleTable(t); // frees both blocks (the leak checker would say otherwise)
    EXPECT_EQ(getHandleEntry(t, 0), nullptr);
    EXPECT_EQ(allocHandle(t), 0);
    freeHandleTable(&t);
}

TEST(HandleTableTest, TinyTables)
{
    for (int32_t n : {0, 1, 2}) {
        HandleTable* t = newHandleTable(n);
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(allocHandle(t), i);
        EXPECT_EQ(allocHandle(t), kNoHandle);
        freeHandleTable(&t);
    }
}
