// Results made from ranges of date keys, read document by document or as ranges of
// document numbers, checked against the dates the documents were given.
#include "search/engine/engine.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"

#include "search_support.h"

#include "platform/kernel/kernel_file.h"

#include <gtest/gtest.h>

#include <cstring>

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
    // A range wholly after the last key.
    int32_t out = -1;
    EXPECT_EQ(MakeHlo(3, windowsPath(dir.file("after")).c_str(), "30000101", "30001231", &out),
              QS_NO_DOCUMENT);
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
