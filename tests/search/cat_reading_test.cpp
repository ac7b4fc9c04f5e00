// The document catalogue: entries written and read back, across sub-blocks, blocks and a
// reopening for appending, and damaged or impossible files refused.
#include "search/cat.h"
#include "search/engine.h"

#include "base/jqfile_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Catalogues = jqftest::FileLayer;

// The start and length a lookup has to give back for one entry, worked out by the test itself and
// not by the catalogue.
struct Expected
{
    int32_t start, length;
};

// Each start is the sum of the lengths before it, counted from first: lengths 0, 0, 5, 0 from 17
// start at 17, 17, 17 and 22. Empty entries therefore share a start with the entry after them.
std::vector<Expected> layout(const std::vector<int32_t>& lengths, int32_t first = 0)
{
    std::vector<Expected> out;
    int32_t at = first;
    for (int32_t l : lengths) {
        out.push_back({at, l});
        at += l;
    }
    return out;
}

TEST_F(Catalogues, EntriesReadBackInAnyOrder)
{
    // Every third length is 70000 or more and the others at most 5000, so neighbours often differ
    // widely. The sum stays under 57 million, well inside a 30-bit start.
    std::vector<int32_t> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back((i * 7919) % 5000 + (i % 3 == 0 ? 70000 : 1));
    std::vector<int32_t> close; // differences that mostly fit the narrow width
    // Neighbouring lengths differ by +37 or -163.
    for (int i = 0; i < 2000; ++i)
        close.push_back(1000 + (i * 37) % 200);
    struct Case
    {
        // Field widths in bits, handed to catCreate in this order.
        uint8_t wide, narrow, start;
        int32_t first;
        std::vector<int32_t> lengths;
    } cases[] = {
        {20, 20, 30, 0, {100, 100, 50}}, {20, 20, 30, 17, {0, 0, 5, 0}},          {20, 20, 30, 0, many},
        {20, 8, 30, 0, close},           {20, 8, 30, 0, {1, 2, 3, 300000, 4, 5}},
    };
    for (const Case& c : cases) {
        JQF_FileSpec s = spec("c.cat");
        Catalogue cat{};
        ASSERT_EQ(catCreate(&cat, &s, c.wide, c.narrow, c.start, c.first), 0);
        // Only lengths are appended; the starts read back later must come from the catalogue's own
        // running sum, beginning at c.first.
        for (int32_t l : c.lengths)
            ASSERT_EQ(catAppend(&cat, l), 0);
        ASSERT_EQ(catClose(&cat), 0);

        std::vector<Expected> want = layout(c.lengths, c.first);
        ASSERT_EQ(catOpenRead(&cat, &s, "rb"), 0);
        EXPECT_EQ(cat.docCount, c.lengths.size());
        // Forward, then backward, then jumping about.
        std::vector<int32_t> order;
        for (size_t k = 0; k < want.size(); ++k)
            order.push_back(static_cast<int32_t>(k));
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
        // without wrapping.
        for (size_t k = want.size(); k-- > 0;)
            order.push_back(static_cast<int32_t>(k));
        // With 2000 entries this asks for 0, 1007, 14, 1021 and so on, far forward and then back.
        // The short cases get entry 0 only.
        for (size_t k = 0; k < want.size(); k += 97)
            order.push_back(static_cast<int32_t>((k * 31) % want.size()));
        for (int32_t k : order) {
            // Preset to -1 because 0 is a valid start and a valid length here: a call that left
            // them unset would otherwise pass.
            int32_t start = -1, length = -1;
            ASSERT_EQ(catGetEntry(&cat, k, &start, &length), 0) << k;
            EXPECT_EQ(start, want[static_cast<size_t>(k)].start) << k;
            EXPECT_EQ(length, want[static_cast<size_t>(k)].length) << k;
        }
        int32_t start = 0, length = 0;
        // The count itself is the first number out of range, as entries run from 0.
        EXPECT_EQ(catGetEntry(&cat, static_cast<int32_t>(want.size()), &start, &length), 2000);
        // Searching backwards from position 0 can match only at the beginning, so this checks the
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(std::string(engineErrorText).rfind("Number of doc is too high :", 0), 0u);
        EXPECT_EQ(catGetEntry(&cat, -1, &start, &length), 2000);
        EXPECT_EQ(catClose(&cat), 0);
        // A second close is reported with its own code.
        EXPECT_EQ(catClose(&cat), 108);
        JQF_FreeFileSpec(&s);
    }
}

TEST_F(Catalogues, DefaultWidthsGive193EntriesPerSubBlock)
{
    JQF_FileSpec s = spec("d.cat");
    Catalogue cat{};
    ASSERT_EQ(catCreate(&cat, &s, 20, 20, 30, 0), 0);
    EXPECT_EQ(cat.entriesPerSubBlock, 193);
    ASSERT_EQ(catClose(&cat), 0);
    // Closing without a single append still leaves a data block in the file.
    EXPECT_EQ(read("d.cat").size(), 2u * kCatBlockSize) << "header and one data block";
    ASSERT_EQ(catOpenRead(&cat, &s, "rb"), 0);
    EXPECT_EQ(cat.docCount, 0u);
    EXPECT_EQ(catClose(&cat), 0);
    JQF_FreeFileSpec(&s);
}

TEST_F(Catalogues, AppendingContinuesAfterReopening)
{
    JQF_FileSpec s = spec("a.cat");
    Catalogue cat{};
    std::vector<int32_t> lengths;
    ASSERT_EQ(catCreate(&cat, &s, 20, 20, 30, 0), 0);
    // Closed while empty, so the first session below appends to a catalogue without entries.
    ASSERT_EQ(catClose(&cat), 0);
    // Several sessions, the last crossing sub-block and block boundaries.
    for (int session : {1, 5, 200, 700}) {
        ASSERT_EQ(catOpenAppend(&cat, &s), 0) << session;
        for (int i = 0; i < session; ++i) {
            int32_t l = 10 + (i * 13) % 900;
            // Gathers the lengths of all sessions, 906 in the end, since starts must run on across
            // each reopening.
            lengths.push_back(l);
            ASSERT_EQ(catAppend(&cat, l), 0);
        }
        ASSERT_EQ(catClose(&cat), 0);
    }
    std::vector<Expected> want = layout(lengths);
    ASSERT_EQ(catOpenRead(&cat, &s, "rb"), 0);
    ASSERT_EQ(cat.docCount, lengths.size());
    for (size_t k = 0; k < want.size(); ++k) {
        int32_t start = 0, length = 0;
        ASSERT_EQ(catGetEntry(&cat, static_cast<int32_t>(k), &start, &length), 0);
        ASSERT_EQ(start, want[k].start) << k;
        ASSERT_EQ(length, want[k].length) << k;
    }
    EXPECT_EQ(catAppend(&cat, 5), 106) << "opened for reading";
    EXPECT_EQ(catClose(&cat), 0);
    JQF_FreeFileSpec(&s);
}

TEST_F(Catalogues, ImpossibleValuesAndDamagedFilesAreRefused)
{
    JQF_FileSpec s = spec("v.cat");
    Catalogue cat{};
    ASSERT_EQ(catCreate(&cat, &s, 8, 8, 30, 0), 0);
    // 255 is the largest value 8 bits hold. The next length, 512, differs from it by 257 and no
    // longer fits.
    EXPECT_EQ(catAppend(&cat, 255), 0);
    EXPECT_EQ(catAppend(&cat, 256 + 255 + 1), 107) << "a difference wider than its field";
    EXPECT_EQ(catAppend(&cat, -1), 107);
    // Neither refused append counted as an entry.
    EXPECT_EQ(cat.docCount, 1u);
    ASSERT_EQ(catClose(&cat), 0);
    JQF_FreeFileSpec(&s);
    EXPECT_EQ(catCreate(&cat, &s, 0, 8, 30, 0), 107);

    // Mostly wide differences overflow a sub-block sized for the average width: the
    // writer refuses the entry and the catalogue stays readable.
    JQF_FileSpec w = spec("w.cat");
    ASSERT_EQ(catCreate(&cat, &w, 20, 4, 30, 0), 0);
    int32_t written = 0, rc = 0;
    // Stops at the first refusal; reaching 400 without one would leave rc at 0 and fail the check
    // below.
    for (int i = 0; i < 400 && rc == 0; ++i)
        if ((rc = catAppend(&cat, i % 2 ? 100000 : 1)) == 0)
            ++written;
    EXPECT_EQ(rc, 107);
    ASSERT_EQ(catClose(&cat), 0);
    ASSERT_EQ(catOpenRead(&cat, &w, "rb"), 0);
    EXPECT_EQ(static_cast<int32_t>(cat.docCount), written);
    int32_t start = 0, length = 0;
    // The last accepted entry must have survived the refusal. Its number is also its i, so odd
    // ones are 100000 long and even ones 1.
    EXPECT_EQ(catGetEntry(&cat, written - 1, &start, &length), 0);
    EXPECT_EQ(length, (written - 1) % 2 ? 100000 : 1);
    EXPECT_EQ(catClose(&cat), 0);
    JQF_FreeFileSpec(&w);

    // Builds a header block by hand: three width bytes, then the entries per sub-block in two
    // bytes and the count in four, both low byte first. A count of 5000 is stored as 88 13 00 00
    // in hexadecimal.
    auto header = [](uint8_t wide, uint8_t narrow, uint8_t startBits, uint16_t per, uint32_t count) {
        std::string h(kCatBlockSize, '\0');
        h[0] = static_cast<char>(wide);
        h[1] = static_cast<char>(narrow);
        h[2] = static_cast<char>(startBits);
        h[3] = static_cast<char>(per & 0xFF);
        h[4] = static_cast<char>(per >> 8);
        for (int i = 0; i < 4; ++i)
            h[5 + i] = static_cast<char>(count >> (8 * i));
        return h;
    };
    std::string ones(kCatBlockSize, '\xFF');
    // The first six files are refused on opening. The last two open, and the entry asked for lies
    // below the header's count, so the lookup gets past the number check and fails with 106 on the
    // data, not with 2000.
    struct Case
    {
        std::string bytes;
        int32_t open;  // result of opening
        // Used only where opening succeeds.
        int32_t entry; // entry asked for, and its result
        int32_t result;
    } cases[] = {
        {"", 106, 0, 0},
        {header(0, 20, 30, 193, 1) + ones, 106, 0, 0},
        {header(40, 20, 30, 193, 1) + ones, 106, 0, 0},
        {header(20, 20, 30, 0, 1) + ones, 106, 0, 0},
        {header(20, 20, 30, 193, 0x80000000u), 106, 0, 0},
        {header(20, 20, 30, 193, 1), 106, 0, 0},                                          // no data block
        {header(20, 20, 30, 193, 5000) + std::string(kCatBlockSize, '\0'), 0, 4000, 106}, // block missing
        {header(31, 31, 31, 60000, 60000) + ones, 0, 59999, 106}, // runs off its sub-block
    };
    for (const Case& c : cases) {
        write("bad.cat", c.bytes);
        JQF_FileSpec b = spec("bad.cat");
        // Zeroed, so the test of file and buffer below is meaningful even when opening fails
        // early.
        Catalogue bad{};
        EXPECT_EQ(catOpenRead(&bad, &b, "rb"), c.open) << &c - cases;
        if (c.open == 0) {
            int32_t start = 0, length = 0;
            EXPECT_EQ(catGetEntry(&bad, c.entry, &start, &length), c.result) << &c - cases;
        }
        // Closes only what the opening left held, whether it succeeded or not.
        if (bad.file || bad.buffer)
            catClose(&bad);
        JQF_FreeFileSpec(&b);
    }
}

} // namespace
