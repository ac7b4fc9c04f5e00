#include "search/engine/cat.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "search/engine/engine.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/vqindex/filterwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace vqtest;

namespace {

using Entry = std::pair<int32_t, int32_t>;

// An independent reader of the catalogue format, straight from its layout.
std::vector<Entry> decodeFile(const std::string& bytes)
{
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    int wide = u8(0), narrow = u8(1), startBits = u8(2);
    int per = u8(3) | (u8(4) << 8);
    uint32_t count = u8(5) | (u8(6) << 8) | (u8(7) << 16) | (static_cast<uint32_t>(u8(8)) << 24);
    std::vector<Entry> out;
    for (uint32_t k = 0; k < count;) {
        size_t block = k / (4 * per), sub = (k % (4 * per)) / per;
        size_t bit = ((block + 1) * 2048 + sub * 512) * 8;
        auto get = [&](int width) {
            uint32_t v = 0;
            for (int i = 0; i < width; ++i, ++bit)
                v = (v << 1) | ((u8(bit / 8) >> (7 - bit % 8)) & 1);
            return v;
        };
        int64_t start = get(startBits), length = 0;
        for (int i = 0; i < per && k < count; ++i, ++k) {
            int width = wide;
            if (wide != narrow)
                width = get(1) ? wide : narrow;
            uint32_t sign = get(1);
            int64_t magnitude = get(width);
            if (i == 0)
                length = magnitude;
            else {
                start += length;
                length -= sign ? -magnitude : magnitude;
            }
            out.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(length));
        }
    }
    return out;
}

class CatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file("docs.cat");
        JQF_PathSpec p{nullptr, 0};
        ASSERT_EQ(JQF_MakePathSpec(windowsPath(path).c_str(), &p), 0);
        ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &spec), 0);
        JQF_FreePathSpec(&p);
    }
    void TearDown() override { JQF_FreeFileSpec(&spec); }

    // Creates a catalogue of the lengths and closes it; the expected entries.
    std::vector<Entry> build(const std::vector<int32_t>& lengths, uint8_t wide = 20, uint8_t narrow = 20,
                             uint8_t startBits = 30, int32_t first = 0)
    {
        Catalogue cat{};
        EXPECT_EQ(catCreate(&cat, &spec, wide, narrow, startBits, first), 0);
        std::vector<Entry> expected;
        int32_t start = first;
        for (int32_t v : lengths) {
            EXPECT_EQ(catAppend(&cat, v), 0);
            expected.emplace_back(start, v);
            start += v;
        }
        EXPECT_EQ(catClose(&cat), 0);
        return expected;
    }

    std::vector<Entry> readAll(int32_t* code)
    {
        Catalogue cat{};
        std::vector<Entry> out;
        *code = catOpenRead(&cat, &spec, "rb");
        if (*code)
            return out;
        for (int32_t k = 0; k < static_cast<int32_t>(cat.docCount); ++k) {
            int32_t s = -1, l = -1;
            if ((*code = catGetEntry(&cat, k, &s, &l)) != 0)
                break;
            out.emplace_back(s, l);
        }
        catClose(&cat);
        return out;
    }

    IsolatedHome home;
    TempDir dir;
    std::string path;
    JQF_FileSpec spec{};
};

// Lengths up to smallMax, one in `rare` up to largeMax (0: never).
std::vector<int32_t> randomLengths(int n, uint32_t seed, int32_t smallMax, int32_t largeMax = 0,
                                   int rare = 10)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> small(0, smallMax);
    std::uniform_int_distribution<int32_t> large(0, largeMax);
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(largeMax && rng() % rare == 0 ? large(rng) : small(rng));
    return v;
}

} // namespace

TEST_F(CatTest, NewCatalogueClosedAtOnce)
{
    build({}, 20, 20, 30, 5);
    std::string bytes = TempDir::read(path);
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(0, 9),
              std::string("\x14\x14\x1e\xc1\x00\x00\x00\x00\x00", 9)); // 193 per sub-block
    EXPECT_EQ(bytes.find_first_not_of('\0', 9), 2051u);
    // The start value 5 in 30 bits from the first bit of the data block.
    EXPECT_EQ(bytes.substr(2048, 4), std::string("\x00\x00\x00\x14", 4));
    int32_t code;
    EXPECT_TRUE(readAll(&code).empty());
    EXPECT_EQ(code, 0);
}

TEST_F(CatTest, AppendedLengthsReadBack)
{
    auto expected = build({100, 100, 50});
    EXPECT_EQ(expected, (std::vector<Entry>{{0, 100}, {100, 100}, {200, 50}}));
    int32_t code;
    EXPECT_EQ(readAll(&code), expected);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(decodeFile(TempDir::read(path)), expected);
}

TEST_F(CatTest, EntryBeyondTheLastIsRefused)
{
    build({10, 20});
    Catalogue cat{};
    ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
    int32_t s, l;
    EXPECT_EQ(catGetEntry(&cat, 2, &s, &l), CAT_TOO_HIGH);
    EXPECT_EQ(std::strncmp(engineErrorText, "Number of doc is too high :", 27), 0);
    EXPECT_NE(std::strstr(engineErrorText, "docs.cat"), nullptr);
    EXPECT_EQ(catClose(&cat), 0);
    EXPECT_EQ(catClose(&cat), CAT_CLOSED);
}

// A catalogue whose path is longer than the error text: the texts of a refused entry and of
// a file that cannot be made are cut to it, and nothing past it is written.
TEST_F(CatTest, LongPathsAreCutInTheErrorText)
{
    const std::string folder = dir.path() + "/" + std::string(120, 'a') + "/" + std::string(120, 'b');
    std::filesystem::create_directories(folder);
    JQF_PathSpec p{nullptr, 0};
    JQF_FileSpec longSpec{};
    // A rooted path without its drive is taken as it stands, whatever its length.
    ASSERT_EQ(JQF_MakePathSpec(windowsPath(folder + "/docs.cat").substr(2).c_str(), &p), 0);
    ASSERT_GT(std::strlen(p.fPath), sizeof engineErrorText);
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &longSpec), 0);
    Catalogue cat{};
    ASSERT_EQ(catCreate(&cat, &longSpec, 20, 20, 30, 0), 0) << engineErrorText;
    ASSERT_EQ(catAppend(&cat, 10), 0);
    ASSERT_EQ(catClose(&cat), 0);
    ASSERT_EQ(catOpenRead(&cat, &longSpec, "rb"), 0);
    int32_t s, l;
    EXPECT_EQ(catGetEntry(&cat, 1, &s, &l), CAT_TOO_HIGH);
    const std::string cut = ("Number of doc is too high :" + std::string(p.fPath)).substr(0, 259);
    EXPECT_EQ(std::string(engineErrorText), cut);
    EXPECT_EQ(catClose(&cat), 0);

    JQF_PathSpec missing{nullptr, 0};
    JQF_FileSpec missingSpec{};
    ASSERT_EQ(JQF_MakePathSpec(windowsPath(folder + "/none/none.cat").substr(2).c_str(), &missing), 0);
    ASSERT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &missing, 3, false, 0, 0, &missingSpec), 0);
    EXPECT_EQ(catCreate(&cat, &missingSpec, 20, 20, 30, 0), CAT_CANT_OPEN);
    EXPECT_EQ(std::string(engineErrorText), std::string(missing.fPath).substr(0, 259));
    JQF_FreeFileSpec(&missingSpec);
    JQF_FreePathSpec(&missing);
    JQF_FreeFileSpec(&longSpec);
    JQF_FreePathSpec(&p);
}

// Many blocks, equal and differing widths: every order of access agrees with the model
// and with the independent decoder.
TEST_F(CatTest, ManyBlocksInEveryOrder)
{
    struct Widths
    {
        uint8_t wide, narrow, start;
        int32_t smallMax, largeMax;
    };
    // With differing widths most differences are narrow and some wide, as a sub-block's
    // room is sized for the average of the two widths.
    // Odd widths too, whose values start and end anywhere in a byte and span up to five.
    for (Widths w : {Widths{20, 20, 30, 500000, 0}, Widths{20, 12, 30, 1000, 500000},
                     Widths{16, 4, 24, 4, 30000}, Widths{31, 3, 31, 5, 2000000}, Widths{9, 9, 19, 300, 0}}) {
        auto lengths = randomLengths(2000, w.wide * 7 + w.narrow, w.smallMax, w.largeMax);
        auto expected = build(lengths, w.wide, w.narrow, w.start);
        ASSERT_EQ(decodeFile(TempDir::read(path)), expected) << int(w.narrow);
        // The index builder's own writer makes the same file, byte for byte.
        EXPECT_EQ(TempDir::read(path), vqindex::catalogueBytes(lengths, w.wide, w.narrow, w.start))
            << int(w.narrow);
        Catalogue cat{};
        ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
        if (w.wide == 20 && w.narrow == 20) {
            EXPECT_EQ(cat.entriesPerSubBlock, 193);
            int32_t s, l;
            ASSERT_EQ(catGetEntry(&cat, 193, &s, &l), 0);
            EXPECT_EQ(cat.subBlock, 1);
            EXPECT_EQ(cat.entryIndex, 1);
            ASSERT_EQ(catGetEntry(&cat, 772, &s, &l), 0);
            EXPECT_EQ(cat.block, 1);
            EXPECT_EQ(cat.subBlock, 0);
        }
        for (int32_t k = 1999; k >= 0; --k) { // backwards
            int32_t s, l;
            ASSERT_EQ(catGetEntry(&cat, k, &s, &l), 0) << k;
            ASSERT_EQ(Entry(s, l), expected[k]) << k;
        }
        std::mt19937 rng(3);
        for (int i = 0; i < 500; ++i) {
            int32_t k = static_cast<int32_t>(rng() % 2000), s, l;
            ASSERT_EQ(catGetEntry(&cat, k, &s, &l), 0);
            ASSERT_EQ(Entry(s, l), expected[k]) << k;
        }
        EXPECT_EQ(catClose(&cat), 0);
    }
}

TEST_F(CatTest, AppendAfterReopenAndReadsInBetween)
{
    auto lengths = randomLengths(1000, 9, 9000);
    auto expected = build(lengths);
    Catalogue cat{};
    ASSERT_EQ(catOpenAppend(&cat, &spec), 0);
    EXPECT_EQ(cat.mode, CAT_MODE_APPEND);
    int32_t start = expected.back().first + expected.back().second;
    for (int i = 0; i < 900; ++i) {
        int32_t v = 7 * i + 1;
        ASSERT_EQ(catAppend(&cat, v), 0);
        expected.emplace_back(start, v);
        start += v;
        if (i % 97 == 0) { // a read of another block must not lose pending entries
            int32_t s, l;
            ASSERT_EQ(catGetEntry(&cat, i, &s, &l), 0);
            EXPECT_EQ(Entry(s, l), expected[i]);
        }
    }
    ASSERT_EQ(catClose(&cat), 0);
    int32_t code;
    EXPECT_EQ(readAll(&code), expected);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(decodeFile(TempDir::read(path)), expected);
}

TEST_F(CatTest, CrashInTheMiddleOfAnAppendKeepsWhatWasThere)
{
    auto expected = build(randomLengths(1000, 4, 70000));
    Catalogue cat{};
    ASSERT_EQ(catOpenAppend(&cat, &spec), 0);
    for (int i = 0; i < 2000; ++i) // enough to write blocks, old and new, to the file
        ASSERT_EQ(catAppend(&cat, 5 + i), 0);
    // The program dies: the file is dropped without the closing writes.
    JQF_ReleaseFile(cat.file);
    std::free(cat.buffer);
    int32_t code;
    auto back = readAll(&code);
    ASSERT_EQ(back.size(), expected.size());
    for (size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(back[i], expected[i]) << i;
    EXPECT_EQ(code, 0);
    // And appending resumes from there.
    ASSERT_EQ(catOpenAppend(&cat, &spec), 0);
    ASSERT_EQ(catAppend(&cat, 42), 0);
    ASSERT_EQ(catClose(&cat), 0);
    expected.emplace_back(expected.back().first + expected.back().second, 42);
    EXPECT_EQ(readAll(&code), expected);
}

TEST_F(CatTest, AppendToAnEmptyCatalogue)
{
    build({}, 20, 20, 30, 100);
    Catalogue cat{};
    ASSERT_EQ(catOpenAppend(&cat, &spec), 0);
    ASSERT_EQ(catAppend(&cat, 7), 0);
    ASSERT_EQ(catAppend(&cat, 9), 0);
    ASSERT_EQ(catClose(&cat), 0);
    int32_t code;
    EXPECT_EQ(readAll(&code), (std::vector<Entry>{{100, 7}, {107, 9}}));
}

TEST_F(CatTest, ValuesTooWideAreRefusedAndNothingIsLost)
{
    Catalogue cat{};
    ASSERT_EQ(catCreate(&cat, &spec, 8, 8, 12, 0), 0);
    ASSERT_EQ(catAppend(&cat, 200), 0);
    EXPECT_EQ(catAppend(&cat, 200 + 256), CAT_TOO_WIDE); // difference 256 needs 9 bits
    EXPECT_EQ(catAppend(&cat, -1), CAT_TOO_WIDE);
    ASSERT_EQ(catAppend(&cat, 100), 0);
    EXPECT_EQ(cat.docCount, 2u);
    ASSERT_EQ(catClose(&cat), 0);
    int32_t code;
    EXPECT_EQ(readAll(&code), (std::vector<Entry>{{0, 200}, {200, 100}}));
    // A start value beyond its width at a new sub-block is refused too.
    ASSERT_EQ(catCreate(&cat, &spec, 8, 8, 4, 0), 0);
    int32_t appended = 0;
    for (; appended < 1000; ++appended)
        if (catAppend(&cat, 3) != 0)
            break;
    EXPECT_EQ(catAppend(&cat, 3), CAT_TOO_WIDE);
    EXPECT_EQ(cat.docCount, static_cast<uint32_t>(appended));
    ASSERT_EQ(catClose(&cat), 0);
    auto back = readAll(&code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(back.size(), static_cast<size_t>(appended));
    EXPECT_EQ(back.back(), Entry(3 * (appended - 1), 3));
}

// A range is read through 32-bit offsets: an entry that would end beyond 31 bits is
// refused when it is appended, and is damage in a file, where it once read as a range whose
// end overflowed its callers' arithmetic.
TEST_F(CatTest, AnEntryEndingBeyond31BitsIsRefusedAndIsDamageInAFile)
{
    constexpr int32_t kFirst = INT32_MAX - 100;
    Catalogue cat{};
    ASSERT_EQ(catCreate(&cat, &spec, 31, 31, 31, kFirst), 0);
    ASSERT_EQ(catAppend(&cat, 50), 0);
    EXPECT_EQ(catAppend(&cat, 51), CAT_TOO_WIDE);
    ASSERT_EQ(catAppend(&cat, 0), 0);
    ASSERT_EQ(catAppend(&cat, 50), 0); // ends at the last offset itself
    EXPECT_EQ(catAppend(&cat, 1), CAT_TOO_WIDE);
    ASSERT_EQ(catClose(&cat), 0);
    int32_t code = 0;
    EXPECT_EQ(readAll(&code), (std::vector<Entry>{{kFirst, 50}, {kFirst + 50, 0}, {kFirst + 50, 50}}));
    EXPECT_EQ(code, 0);

    // The sub-block's bits: its start (31), then sign (1) and magnitude (31) of each entry.
    const std::string good = TempDir::read(path);
    auto patched = [&](size_t bit, int width, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < width; ++i, ++bit) {
            const auto mask = static_cast<char>(1 << (7 - bit % 8));
            bytes[2048 + bit / 8] =
                static_cast<char>((value >> (width - 1 - i)) & 1 ? bytes[2048 + bit / 8] | mask
                                                                 : bytes[2048 + bit / 8] & ~mask);
        }
        return bytes;
    };
    // The first entry 200 long: the sub-block reads as damaged, and so the catalogue.
    dir.write("docs.cat", patched(32, 31, 200));
    EXPECT_EQ(catOpenRead(&cat, &spec, "rb"), CAT_DAMAGED);
    // The second entry 100 long (its difference's sign turned): the first reads, the second
    // is damage, alone, in a run and for its length.
    dir.write("docs.cat", patched(63, 1, 1));
    ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
    int32_t s = -1, l = -1;
    EXPECT_EQ(catGetEntry(&cat, 1, &s, &l), CAT_DAMAGED);
    int32_t starts[3] = {}, lengths[3] = {};
    EXPECT_EQ(catGetEntries(&cat, 0, 3, starts, lengths), 1);
    EXPECT_EQ(Entry(starts[0], lengths[0]), Entry(kFirst, 50));
    EXPECT_EQ(catGetLengths(&cat, 0, 3, lengths), 1);
    ASSERT_EQ(catGetEntry(&cat, 0, &s, &l), 0);
    EXPECT_EQ(Entry(s, l), Entry(kFirst, 50));
    catClose(&cat);
}

TEST_F(CatTest, SubBlockOverflowIsAnErrorNotAnExit)
{
    Catalogue cat{};
    ASSERT_EQ(catCreate(&cat, &spec, 24, 4, 30, 0), 0); // 270 entries assumed at 15 bits
    int32_t code = 0, appended = 0;
    for (int i = 0; i < 270 && code == 0; ++i) {
        code = catAppend(&cat, (i % 2) ? 0 : 5000000); // every difference is wide: 26 bits
        if (code == 0)
            ++appended;
    }
    EXPECT_EQ(code, CAT_OVERFLOW);
    EXPECT_EQ(appended, (4096 - 30) / 26);
    ASSERT_EQ(catClose(&cat), 0);
    auto back = readAll(&code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(back.size(), static_cast<size_t>(appended));
}

TEST_F(CatTest, DamagedFilesGiveErrors)
{
    auto expected = build(randomLengths(3000, 5, 100000));
    std::string good = TempDir::read(path);
    Catalogue cat{};
    auto writeBytes = [&](const std::string& bytes) { dir.write("docs.cat", bytes); };
    // Header only, empty file, zero widths, zero entries per sub-block.
    for (std::string bad :
         {good.substr(0, 2048), std::string(), std::string(4096, '\0'),
          std::string("\x14\x14\x1e\x00\x00\x01\x00\x00\x00", 9) + std::string(4087, '\0')}) {
        writeBytes(bad);
        EXPECT_NE(catOpenRead(&cat, &spec, "rb"), 0);
        EXPECT_EQ(cat.file, nullptr);
    }
    // A count beyond the blocks present: the missing block is an error, not data.
    std::string truncated = good.substr(0, 2048 * 3);
    writeBytes(truncated);
    ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
    int32_t s, l;
    EXPECT_EQ(catGetEntry(&cat, 100, &s, &l), 0);
    EXPECT_EQ(catGetEntry(&cat, 2999, &s, &l), CAT_READ);
    EXPECT_EQ(catGetEntry(&cat, 100, &s, &l), 0);
    EXPECT_EQ(Entry(s, l), expected[100]);
    catClose(&cat);
    // Random damage anywhere: answers or errors, never a crash or a read past the end.
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        for (int i = 0; i < 8; ++i)
            bytes[rng() % (round % 2 ? 16 : bytes.size())] = static_cast<char>(rng());
        writeBytes(bytes);
        if (catOpenRead(&cat, &spec, "rb") != 0)
            continue;
        for (int i = 0; i < 50; ++i)
            catGetEntry(&cat, static_cast<int32_t>(rng() % (cat.docCount + 2)), &s, &l);
        catClose(&cat);
    }
}

// Entries read in turn are those read one by one: runs from a sub-block's first entry, from
// inside one, across sub-blocks and blocks, to the last entry and past it, in catalogues of
// fixed and of two widths; damage stops the run at the entry that reads as damaged alone,
// and a truncated file at the entry whose block is missing.
TEST_F(CatTest, EntriesReadInTurnAreThoseReadOneByOne)
{
    struct Widths
    {
        uint8_t wide, narrow, start;
        int32_t smallMax, largeMax;
    };
    const struct
    {
        int32_t k, count;
    } runs[] = {{0, 1},     {0, 193},   {0, 194},   {5, 400}, {192, 2},
                {700, 900}, {1990, 10}, {1990, 25}, {1999, 1}};
    for (Widths w :
         {Widths{20, 20, 30, 500000, 0}, Widths{20, 12, 30, 1000, 500000}, Widths{16, 4, 24, 4, 30000}}) {
        SCOPED_TRACE(int(w.narrow));
        const auto expected = build(randomLengths(2000, w.wide * 3 + w.narrow, w.smallMax, w.largeMax),
                                    w.wide, w.narrow, w.start);
        Catalogue cat{};
        ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
        for (const auto& run : runs) {
            SCOPED_TRACE(std::to_string(run.k) + " + " + std::to_string(run.count));
            std::vector<int32_t> starts(static_cast<size_t>(run.count), -1), lengths(starts);
            const int32_t given = catGetEntries(&cat, run.k, run.count, starts.data(), lengths.data());
            EXPECT_EQ(given, std::min(run.count, 2000 - run.k));
            for (int32_t i = 0; i < given; ++i)
                ASSERT_EQ(Entry(starts[size_t(i)], lengths[size_t(i)]), expected[size_t(run.k + i)]) << i;
            if (given < run.count) {
                int32_t s, l;
                EXPECT_EQ(catGetEntry(&cat, run.k + given, &s, &l), CAT_TOO_HIGH);
            }
            // The lengths alone, decoded or kept from a run before.
            std::vector<int32_t> alone(static_cast<size_t>(run.count), -1);
            ASSERT_EQ(catGetLengths(&cat, run.k, run.count, alone.data()), given);
            for (int32_t i = 0; i < given; ++i)
                ASSERT_EQ(alone[size_t(i)], expected[size_t(run.k + i)].second) << i;
        }
        // Every entry's length, in an order that jumps back and across sub-blocks, kept or not.
        std::mt19937 order(w.narrow);
        for (int i = 0; i < 3000; ++i) {
            const auto k = static_cast<int32_t>(order() % 2000);
            int32_t length = -1;
            ASSERT_EQ(catGetLengths(&cat, k, 1, &length), 1);
            ASSERT_EQ(length, expected[size_t(k)].second) << k;
        }
        EXPECT_EQ(catClose(&cat), 0);
        EXPECT_EQ(cat.keptLengths, nullptr);
    }
    // Damage: a run stops where the one-by-one reads first fail, and gives the same entries
    // before it.
    build(randomLengths(3000, 5, 100000));
    const std::string good = TempDir::read(path);
    std::mt19937 rng(17);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = round == 0 ? good.substr(0, 2048 * 3) : good;
        for (int i = 0; round > 0 && i < 6; ++i)
            bytes[2048 + rng() % (bytes.size() - 2048)] = static_cast<char>(rng());
        dir.write("docs.cat", bytes);
        Catalogue alone{}, together{};
        if (catOpenRead(&alone, &spec, "rb") != 0)
            continue;
        ASSERT_EQ(catOpenRead(&together, &spec, "rb"), 0);
        const int32_t k = static_cast<int32_t>(rng() % 1000), count = 2000;
        int32_t readAlone = 0;
        std::vector<Entry> one;
        for (; readAlone < count; ++readAlone) {
            int32_t s, l;
            if (catGetEntry(&alone, k + readAlone, &s, &l) != 0)
                break;
            one.emplace_back(s, l);
        }
        std::vector<int32_t> starts(count), lengths(count);
        const int32_t given = catGetEntries(&together, k, count, starts.data(), lengths.data());
        EXPECT_EQ(given, readAlone) << round;
        for (int32_t i = 0; i < std::min(given, readAlone); ++i)
            ASSERT_EQ(Entry(starts[size_t(i)], lengths[size_t(i)]), one[size_t(i)]) << round << " " << i;
        // The lengths alone stop at the same entry, the entries before it kept, and stop
        // there again once kept.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int32_t> kept(count, -1);
            EXPECT_EQ(catGetLengths(&alone, k, count, kept.data()), readAlone) << round;
            for (int32_t i = 0; i < readAlone; ++i)
                ASSERT_EQ(kept[size_t(i)], one[size_t(i)].second) << round << " " << i;
        }
        catClose(&alone);
        catClose(&together);
    }
}

// The lengths kept by a catalogue read go when it closes: the file written again reads its
// new lengths. A catalogue being appended to keeps none and gives each entry as it is.
TEST_F(CatTest, KeptLengthsGoWithTheCatalogue)
{
    const auto first = build(randomLengths(1500, 3, 5000));
    Catalogue cat{};
    ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
    std::vector<int32_t> lengths(1500, -1);
    ASSERT_EQ(catGetLengths(&cat, 0, 1500, lengths.data()), 1500);
    ASSERT_NE(cat.keptLengths, nullptr);
    EXPECT_EQ(lengths[700], first[700].second);
    EXPECT_EQ(catClose(&cat), 0);
    EXPECT_EQ(cat.keptLengths, nullptr);

    auto second = build(randomLengths(1200, 4, 5000));
    ASSERT_NE(second[700].second, first[700].second);
    ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
    ASSERT_EQ(catGetLengths(&cat, 0, 1500, lengths.data()), 1200);
    for (size_t k = 0; k < second.size(); ++k)
        ASSERT_EQ(lengths[k], second[k].second) << k;
    EXPECT_EQ(catClose(&cat), 0);

    ASSERT_EQ(catOpenAppend(&cat, &spec), 0);
    int32_t length = -1;
    ASSERT_EQ(catGetLengths(&cat, 700, 1, &length), 1);
    EXPECT_EQ(length, second[700].second);
    ASSERT_EQ(catAppend(&cat, 4242), 0);
    ASSERT_EQ(catGetLengths(&cat, 1200, 1, &length), 1);
    EXPECT_EQ(length, 4242);
    EXPECT_EQ(cat.keptLengths, nullptr);
    EXPECT_EQ(catClose(&cat), 0);
}

// The builder's catalogues at their smallest widths: each read back by the reader in both
// directions, and none of the widths the format allows makes a smaller file of the lengths.
TEST_F(CatTest, SmallestWidthsReadBackAndNoneSmaller)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> lengths;
        bool smallerThanDefault; // than the widths the reader creates a catalogue with
    };
    std::vector<int32_t> outliers = randomLengths(3000, 5, 60, 5000, 50);
    const Case cases[] = {
        {"titles", randomLengths(3000, 1, 80), true},
        {"titles and a few long texts", outliers, true},
        {"empty documents", std::vector<int32_t>(2500, 0), true},
        {"one document", {1234}, false},
        {"no document", {}, false},
        {"lists past 20 bits", randomLengths(300, 2, 1 << 21, 1 << 22, 3), false},
        {"starts past 30 bits", randomLengths(2000, 3, 1100000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = vqindex::smallestCatalogueBytes(c.lengths);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(vqindex::writeFileAtomically(path, bytes));
        std::vector<Entry> expected;
        int64_t start = 0;
        for (int32_t v : c.lengths) {
            expected.emplace_back(int32_t(start), v);
            start += v;
        }
        int32_t code = -1;
        EXPECT_EQ(readAll(&code), expected);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(decodeFile(bytes), expected);
        Catalogue cat{};
        ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
        for (int32_t k = int32_t(c.lengths.size()) - 1; k >= 0; --k) {
            int32_t s = -1, l = -1;
            ASSERT_EQ(catGetEntry(&cat, k, &s, &l), 0) << k;
            ASSERT_EQ(Entry(s, l), expected[size_t(k)]) << k;
        }
        EXPECT_EQ(catClose(&cat), 0);
        const vqindex::CatalogueWidths w = vqindex::smallestCatalogueWidths(c.lengths);
        EXPECT_EQ(uint8_t(bytes[0]), w.wide);
        EXPECT_EQ(uint8_t(bytes[1]), w.narrow);
        EXPECT_EQ(uint8_t(bytes[2]), w.start);
        // Every pair of widths the format allows, at this start width and the default one.
        for (int start : {w.start, 30})
            for (int wide = 1; wide <= 31; ++wide)
                for (int narrow = 1; narrow <= wide; ++narrow) {
                    const std::string other = vqindex::catalogueBytes(c.lengths, wide, narrow, start);
                    if (!other.empty())
                        ASSERT_GE(other.size(), bytes.size()) << wide << " " << narrow << " " << start;
                }
        const std::string standard = vqindex::catalogueBytes(c.lengths);
        if (c.smallerThanDefault)
            EXPECT_LT(bytes.size(), standard.size());
    }
    // The titles with a few long texts pack more entries with a second, narrower width.
    const vqindex::CatalogueWidths mixed = vqindex::smallestCatalogueWidths(outliers);
    EXPECT_LT(mixed.narrow, mixed.wide);
}

// Where nearly every entry takes the narrow width, the widths' own count of entries a
// sub-block leaves most of it empty: the builder fills each sub-block to its last bit and
// gives the count in the header. The reader reads every entry back forwards, backwards, by
// runs and by lengths, and no catalogue at the widths' own count is as small.
TEST_F(CatTest, SubBlocksFilledToTheirLastBitReadBackAndAreSmaller)
{
    std::vector<int32_t> lists(6000, 0); // a document's kinds: six long lists among empty ones
    for (size_t k : {1u, 2u, 3u, 4u, 5u, 6u})
        lists[k] = int32_t(280000 + 17 * k);
    std::vector<int32_t> links = randomLengths(20000, 11, 3, 90000, 400); // a line each, a few long
    for (int32_t& v : links)
        v += 5;
    std::vector<int32_t> numbers = randomLengths(9000, 12, 40, 20000, 300);
    struct Case
    {
        const char* what;
        std::vector<int32_t> lengths;
        bool restart; // a catalogue of numbers, every sub-block starting again at 0
    };
    const Case cases[] = {
        {"empty documents and a few long lists", lists, false},
        {"short lines and a few long ones", links, false},
        {"numbers and a few large ones", numbers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes =
            c.restart ? vqindex::numberCatalogueBytes(c.lengths) : vqindex::smallestCatalogueBytes(c.lengths);
        ASSERT_FALSE(bytes.empty());
        const int wide = uint8_t(bytes[0]), narrow = uint8_t(bytes[1]), startBits = uint8_t(bytes[2]);
        const int per = uint8_t(bytes[3]) | (uint8_t(bytes[4]) << 8);
        EXPECT_GT(per, (4096 - startBits) / (((wide + narrow) >> 1) + 1)) << "more than the widths' count";
        EXPECT_LE(per, (4096 - startBits) / 2) << "within what the reader takes";
        ASSERT_TRUE(vqindex::writeFileAtomically(path, bytes));
        const std::vector<Entry> decoded = decodeFile(bytes);
        ASSERT_EQ(decoded.size(), c.lengths.size());
        for (size_t k = 0; k < decoded.size(); ++k)
            ASSERT_EQ(decoded[k].second, c.lengths[k]) << k;
        if (!c.restart) {
            int64_t start = 0;
            for (size_t k = 0; k < decoded.size(); start += c.lengths[k], ++k)
                ASSERT_EQ(decoded[k].first, start) << k;
        }
        int32_t code = -1;
        EXPECT_EQ(readAll(&code), decoded);
        EXPECT_EQ(code, 0);
        Catalogue cat{};
        ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
        // From the last entry back to the first, as a list scrolled up reads them.
        std::vector<Entry> backwards;
        for (int32_t k = int32_t(c.lengths.size()) - 1; k >= 0; --k) {
            int32_t s = -1, l = -1;
            ASSERT_EQ(catGetEntry(&cat, k, &s, &l), 0) << k;
            backwards.emplace_back(s, l);
        }
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, decoded);
        std::vector<int32_t> starts(c.lengths.size()), lengths(c.lengths.size());
        ASSERT_EQ(catGetEntries(&cat, 0, int32_t(c.lengths.size()), starts.data(), lengths.data()),
                  int32_t(c.lengths.size()));
        for (size_t k = 0; k < decoded.size(); ++k)
            ASSERT_EQ(Entry(starts[k], lengths[k]), decoded[k]) << k;
        std::vector<int32_t> kept(c.lengths.size(), -1);
        ASSERT_EQ(catGetLengths(&cat, 0, int32_t(kept.size()), kept.data()), int32_t(kept.size()));
        EXPECT_EQ(kept, c.lengths);
        EXPECT_EQ(catClose(&cat), 0);
        if (c.restart)
            continue;
        // Every pair of widths the format allows, at the widths' own count of entries.
        for (int w = 1; w <= 31; ++w)
            for (int n = 1; n <= w; ++n) {
                const std::string other = vqindex::catalogueBytes(c.lengths, w, n, startBits);
                if (!other.empty())
                    ASSERT_GT(other.size(), bytes.size()) << w << " " << n;
            }
    }
}
