// Results made from ranges of date keys, read document by document or as ranges of
// document numbers, checked against the dates the documents were given.
#include "search/engine/engine.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"

#include "search_support.h"

#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

using namespace vqtest;

namespace {

class RangeTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;
    std::vector<std::string> dates; // dates[d]: the date of document d, ascending
    MirIndex indexes[2] = {};
    MirIndexRef list0[2] = {{0, 0, 0, 2}, {0xFF, 0, 0, 0}};
    MirIndexRef list1[2] = {{1, 0, 0, 1}, {0xFF, 0, 0, 0}};
    MirIndexRef list2[3] = {{0, 0, 0, 2}, {1, 0, 0, 1}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[4] = {list0, list1, list2, nullptr};
    int8_t pairs[7] = {0, 0, 1, 1, 2, 2, -1};

    void SetUp() override
    {
        std::mt19937 rng(9);
        for (int d = 0; d < 400; ++d) {
            char date[16];
            std::snprintf(date, sizeof date, "%04d%02d%02d", 1900 + int(rng() % 100), 1 + int(rng() % 12),
                          1 + int(rng() % 28));
            dates.push_back(date);
        }
        std::sort(dates.begin(), dates.end());
        std::vector<vqindex::KeyRecord> keys;
        for (int d = 0; d < int(dates.size()); ++d) {
            if (keys.empty() || keys.back().key != dates[d]) {
                keys.push_back({dates[d], d, {}});
            }
            keys.back().occurrences.push_back({d, 0});
        }
        vqindex::BaseLayout layout;
        layout.positions = false;
        layout.documentCount = 400;
        vqindex::BaseInfo info;
        ASSERT_EQ(vqindex::writeIndexBase(dir.file("dates.abp"), keys, layout, &info), "");
        for (MirIndex& ix : indexes) {
            ix.occurrencesWanted = 1;
            std::snprintf(ix.path, sizeof ix.path, "%s", windowsPath(dir.file("dates.abp")).c_str());
            AbpSetDocWidth(&ix.base, info.widthArgument);
        }
        ASSERT_EQ(QStackInit(indexes, 2, pairs, lists, nullptr, 400), 0);
        ASSERT_EQ(OpenIndexBase(&indexes[0]), 0);
        ASSERT_EQ(OpenIndexBase(&indexes[1]), 0);
        highlightOff = 1;
    }
    void TearDown() override
    {
        CloseIndexBase(&indexes[0]);
        CloseIndexBase(&indexes[1]);
        QStackEnd();
        highlightOff = 0;
    }

    std::set<int32_t> load(const std::string& name)
    {
        std::set<int32_t> out;
        int32_t h = -1;
        EXPECT_EQ(LoadResult(name.c_str(), &h), 0);
        int32_t count, doc = -1, third, fourth;
        LoOpen(h);
        for (int32_t c = LoFirst(h, &count, &doc, &third, &fourth); c == 0 && doc != -1;
             c = LoNext(h, &doc, &third, &fourth))
            out.insert(doc);
        LoFree(&h);
        return out;
    }
};

TEST_F(RangeTest, RangesOfDatesMatchTheDocuments)
{
    std::mt19937 rng(4);
    int nonEmpty = 0;
    for (int round = 0; round < 30; ++round) {
        std::string low = dates[rng() % dates.size()], high = dates[rng() % dates.size()];
        if (round % 3 == 0)
            low[7] = char('0' + (low[7] - '0' + 5) % 10); // bounds between keys too
        if (low > high)
            std::swap(low, high);
        std::set<int32_t> want;
        for (int d = 0; d < int(dates.size()); ++d)
            if (dates[d] >= low && dates[d] <= high)
                want.insert(d);
        for (int field : {1, 2, 3}) {
            std::string name =
                windowsPath(dir.file("R" + std::to_string(round) + "_" + std::to_string(field)));
            int32_t out = 5;
            int32_t code = MakeHlo(field, name.c_str(), low.c_str(), high.c_str(), &out);
            EXPECT_EQ(out, -1); // saved under the name and freed
            if (want.empty()) {
                EXPECT_EQ(code, QS_NO_DOCUMENT);
                continue;
            }
            ASSERT_EQ(code, 0) << low << ".." << high << " field " << field;
            EXPECT_EQ(load(name), want) << low << ".." << high << " field " << field;
        }
        nonEmpty += !want.empty();
    }
    EXPECT_GT(nonEmpty, 15);
    // A range wholly after, or wholly before, every key: no document and nothing saved.
    for (const char* range : {"30000101", "10000101"}) {
        std::string high = range;
        high.replace(4, 4, "1231");
        for (int field : {1, 2, 3}) {
            int32_t out = -1;
            EXPECT_EQ(MakeHlo(field, windowsPath(dir.file("none")).c_str(), range, high.c_str(), &out),
                      QS_NO_DOCUMENT)
                << range << " field " << field;
            EXPECT_EQ(out, -1);
            EXPECT_FALSE(std::filesystem::exists(dir.file("none"))) << range << " field " << field;
        }
    }
}

// Two indexes read through document tables: their ranges are joined into one list, and
// neither leaves a file of its own behind in the temporary folder.
TEST_F(RangeTest, TwoTableIndexesLeaveNoFileBehind)
{
    const auto daFiles = [] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(VqPrivateFolder()))
            if (e.path().filename().string().rfind("DA", 0) == 0)
                names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> before = daFiles();
    list2[1].rangeKind = 2;
    const std::string low = dates[40], high = dates[90];
    int32_t out = -1;
    ASSERT_EQ(MakeHlo(3, windowsPath(dir.file("two")).c_str(), low.c_str(), high.c_str(), &out), 0)
        << engineErrorText;
    list2[1].rangeKind = 1;
    std::set<int32_t> want;
    for (int d = 0; d < int(dates.size()); ++d)
        if (dates[d] >= low && dates[d] <= high)
            want.insert(d);
    EXPECT_EQ(load(windowsPath(dir.file("two"))), want);
    EXPECT_EQ(daFiles(), before);
}

// An index list entry that names no index of the session: 105, named after the call. The
// range already read from the entry before it is dropped, not left holding one of the
// package's few handles: refused requests do not use them up.
TEST_F(RangeTest, AnEntryWithoutIndexIsRefused)
{
    const std::string low = dates.front(), high = dates.back();
    list2[1].index = 7;
    for (int round = 0; round < 2 * kLoHandles; ++round) {
        int32_t out = -1;
        ASSERT_EQ(MakeHlo(3, windowsPath(dir.file("r")).c_str(), low.c_str(), high.c_str(), &out), 105);
        EXPECT_STREQ(engineErrorText, "MakeHlo");
        ASSERT_EQ(out, -1);
    }
    list2[1].index = 1;
    int32_t out = -1;
    ASSERT_EQ(MakeHlo(1, windowsPath(dir.file("r")).c_str(), low.c_str(), high.c_str(), &out), 0)
        << engineErrorText;
    EXPECT_EQ(load(windowsPath(dir.file("r"))).size(), dates.size());
}

// "@" names no list: loading it gives none and leaves the words entered so far; a result
// never saved cannot be deleted and the error names its words' file.
TEST_F(RangeTest, TheEmptyNameAndAResultNeverSaved)
{
    highlightOff = 0;
    ASSERT_EQ(BeginEnteredWords(0), 0);
    ASSERT_EQ(EnterWord("chat", 4, 0), 0);
    int32_t h = 3;
    EXPECT_EQ(LoadResult("@", &h), 0);
    EXPECT_EQ(h, -1);
    ASSERT_EQ(enteredCount, 1);
    EXPECT_STREQ(EnteredQueueWord[0].text, "chat");
    FreeEnteredQueue();
    const std::string never = windowsPath(dir.file("never.res"));
    EXPECT_EQ(DeleteResult(never.c_str()), QS_DELETE_RESULT);
    EXPECT_EQ(std::string(engineErrorText), windowsPath(dir.file("never.qsv")));
}

// A damaged date index whose first key counts the fewest documents a count can hold and
// whose last the most: the bounds summed from those counts name no document, and the range
// is refused as damage whichever way its bounds are counted.
TEST_F(RangeTest, BoundsPastADocumentNumberAreDamage)
{
    CloseIndexBase(&indexes[0]);
    CloseIndexBase(&indexes[1]);
    std::string bytes = TempDir::read(dir.file("dates.abp"));
    // A leaf entry: its length, the length shared with the key before it, the key's own
    // bytes, then its first document, its count and its stream's offset.
    const auto countOf = [&](const std::string& key, char shared) {
        const size_t at = bytes.find(std::string{char(key.size() + 1), shared} + key.substr(size_t(shared)));
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? 0 : at + 2 + key.size() - size_t(shared) + 4;
    };
    const size_t first = countOf(dates.front(), 0);
    const auto before =
        std::find_if(dates.rbegin(), dates.rend(), [&](auto& d) { return d != dates.back(); });
    ASSERT_NE(before, dates.rend());
    size_t shared = 0;
    while ((*before)[shared] == dates.back()[shared])
        ++shared;
    const size_t last = countOf(dates.back(), char(shared));
    ASSERT_NE(first, 0u);
    ASSERT_NE(last, 0u);
    const int32_t fewest = INT32_MIN, most = INT32_MAX;
    std::memcpy(&bytes[first], &fewest, 4);
    std::memcpy(&bytes[last], &most, 4);
    dir.write("dates.abp", bytes);
    ASSERT_EQ(OpenIndexBase(&indexes[0]), 0);
    ASSERT_EQ(OpenIndexBase(&indexes[1]), 0);
    for (int16_t kind : {0, 1}) {
        list1[0].rangeKind = kind;
        int32_t out = -1;
        const std::string name = windowsPath(dir.file("damaged"));
        EXPECT_EQ(MakeHlo(2, name.c_str(), dates.front().c_str(), dates.back().c_str(), &out), LO_DAMAGED)
            << "range kind " << kind;
        EXPECT_EQ(out, -1);
        EXPECT_FALSE(std::filesystem::exists(dir.file("damaged")));
    }
}

TEST_F(RangeTest, DocumentTablesHoldTheirDocumentsAtTheirPlaces)
{
    std::string path = windowsPath(dir.write("table", ""));
    HFILE f = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(CollectAddDoc(f, 5), 0);
    EXPECT_EQ(CollectAddDoc(f, 2), 0);
    _lclose(f);
    std::string bytes = TempDir::read(dir.file("table"));
    const int32_t want[] = {-1, -1, 2, -1, -1, 5};
    ASSERT_EQ(bytes.size(), sizeof want);
    EXPECT_EQ(std::memcmp(bytes.data(), want, sizeof want), 0);
}

} // namespace
