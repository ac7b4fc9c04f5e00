// The kept headings against the files read directly: every range and every heading's
// bytes, in order, backwards and by jumps, across the data file's blocks and the
// catalogue's sub-blocks; an empty heading, one longer than a block, a data file cut short.
#include "document/docbase/jqheadings.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "jqdata_support.h"
#include "search/engine/cat.h"
#include "support/held_bytes.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vqtest;

namespace {

class HeadingCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JQF_PathSpec p{nullptr, 0};
        ASSERT_EQ(JQF_MakePathSpec(windowsPath(dir.file("idx.hd7")).c_str(), &p), 0);
        ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &spec), 0);
        JQF_FreePathSpec(&p);
        // Headings of a few dozen bytes, as a list of titles holds them, with an empty one
        // and one longer than a block among them: 700 of them fill several blocks and
        // sub-blocks.
        Catalogue cat{};
        ASSERT_EQ(catCreate(&cat, &spec, 20, 20, 30, 0), 0);
        for (int n = 0; n < 700; ++n) {
            std::string h = std::to_string(n) + "\t7\t" + std::string(size_t(n % 53), char('a' + n % 26));
            if (n == 5)
                h.clear();
            if (n == 300)
                h = std::string(size_t(JQHeadingCache::kBlockBytes) * 2 + 7, 'L');
            starts.push_back(int32_t(data.size()));
            headings.push_back(h);
            data += h;
            ASSERT_EQ(catAppend(&cat, int32_t(h.size())), 0);
        }
        ASSERT_EQ(catClose(&cat), 0);
    }
    void TearDown() override { JQF_FreeFileSpec(&spec); }

    // Every heading of the order read through a cache over the data file of these bytes;
    // the headings the file holds whole are expected back, the others refused.
    void readInOrder(const std::vector<int>& order, const std::string& bytes)
    {
        dir.write("idx.hdg", bytes);
        Catalogue index{};
        ASSERT_EQ(catOpenRead(&index, &spec, "rb"), 0);
        JQF_File* file = openFile(dir.file("idx.hdg"), "rb");
        ASSERT_NE(file, nullptr);
        {
            JQHeadingCache cache(&index, file);
            for (int n : order) {
                SCOPED_TRACE(n);
                int32_t start = -1, length = -1;
                ASSERT_EQ(cache.range(n, &start, &length), 0);
                EXPECT_EQ(start, starts[size_t(n)]);
                EXPECT_EQ(length, int32_t(headings[size_t(n)].size()));
                const char* got = cache.bytes(start, length);
                if (size_t(start) + size_t(length) > bytes.size()) {
                    EXPECT_EQ(got, nullptr) << "a heading past the file's end";
                    continue;
                }
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(std::string(got, size_t(length)), headings[size_t(n)]);
            }
            int32_t start = 0, length = 0;
            EXPECT_NE(cache.range(700, &start, &length), 0) << "past the last document";
            EXPECT_NE(cache.range(-1, &start, &length), 0);
        }
        JQF_ReleaseFile(file);
        catClose(&index);
    }

    IsolatedHome home;
    TempDir dir;
    JQF_FileSpec spec{};
    std::vector<std::string> headings;
    std::vector<int32_t> starts;
    std::string data;
};

TEST_F(HeadingCacheTest, EveryHeadingReadsAsStoredInAnyOrder)
{
    std::vector<int> forward, backward, jumps;
    for (int n = 0; n < 700; ++n) {
        forward.push_back(n);
        backward.push_back(699 - n);
        jumps.push_back(n * 293 % 700);
    }
    for (const auto* order : {&forward, &backward, &jumps})
        ASSERT_NO_FATAL_FAILURE(readInOrder(*order, data));
}

TEST_F(HeadingCacheTest, ADataFileCutShortRefusesWhatItLacks)
{
    std::vector<int> forward;
    for (int n = 0; n < 700; ++n)
        forward.push_back(n);
    // Cut inside a heading of the second block, and inside the long one.
    for (size_t cut : {size_t(JQHeadingCache::kBlockBytes) + 3, size_t(starts[300]) + 100})
        ASSERT_NO_FATAL_FAILURE(readInOrder(forward, data.substr(0, cut)));
}

// A damaged catalogue whose header announces hundreds of millions of documents: the
// headings it holds read as stored and those it lacks are refused, and the cache holds
// what it decoded, not a slot for every sub-block announced (once hundreds of megabytes,
// and more than memory for a count of billions).
TEST_F(HeadingCacheTest, AHugeAnnouncedCountCostsOnlyTheSubBlocksRead)
{
    const std::string path = dir.file("idx.hd7");
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 9u);
    const uint32_t announced = 850000000; // some 4.4 million sub-blocks of 193 entries
    for (int i = 0; i < 4; ++i)
        bytes[size_t(5 + i)] = char((announced >> (8 * i)) & 0xFF);
    dir.write("idx.hd7", bytes);
    dir.write("idx.hdg", data);
    Catalogue index{};
    ASSERT_EQ(catOpenRead(&index, &spec, "rb"), 0);
    ASSERT_EQ(index.docCount, announced);
    JQF_File* file = openFile(dir.file("idx.hdg"), "rb");
    ASSERT_NE(file, nullptr);
    {
        JQHeadingCache cache(&index, file);
        const size_t before = heldBytes();
        for (int n : {0, 350, 699}) {
            SCOPED_TRACE(n);
            int32_t start = -1, length = -1;
            ASSERT_EQ(cache.range(n, &start, &length), 0);
            EXPECT_EQ(start, starts[size_t(n)]);
            EXPECT_EQ(length, int32_t(headings[size_t(n)].size()));
        }
        int32_t start = 0, length = 0;
        EXPECT_NE(cache.range(int32_t(announced / 2), &start, &length), 0)
            << "past the entries the file holds";
        EXPECT_LT(heldBytes(), before + 1024 * 1024);
    }
    JQF_ReleaseFile(file);
    catClose(&index);
}

} // namespace
