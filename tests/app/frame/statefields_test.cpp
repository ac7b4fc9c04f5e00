// Field lines of the saved-state text: written tag and value, read back leniently.
#include "app/frame/statefields.h"
#include "app/state_text_support.h"
#include "base/containers/clongdic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::StateText;
using Lines = std::vector<std::string>;

// A null or empty tag leaves the value alone on its line, and a flag map becomes a label line, a
// count line, then one key line and one value line per entry.
TEST(StateFields, WriteTagAndValueOnOneLine)
{
    StateText file;
    {
        auto out = file.open("w+");
        writeIntField(*out, "<!--fDocNo-->", -12);
        writeIntField(*out, nullptr, 7);
        writeStringField(*out, "<!--fTitle-->", "");
        writeStringField(*out, "", "plain");
        // The map's pointer slots carry plain integers, so nothing here is allocated or has to be
        // freed.
        ALongMap map;
        map[1310] = reinterpret_cast<void*>(intptr_t{12});
        map[900] = reinterpret_cast<void*>(intptr_t{1});
        map[-4] = reinterpret_cast<void*>(intptr_t{-9});
        writeFlagMap(*out, "\t<!--fUserInfo-->", map);
        out->close();
    }
    // Keys went in as 1310, 900, -4 but come out ascending, so the text does not depend on
    // insertion order.
    EXPECT_EQ(file.lines(), (Lines{"<!--fDocNo-->-12", "7", "<!--fTitle-->", "plain", "\t<!--fUserInfo-->",
                                   "<!--diclength-->3", "<!--key-->-4", "<!--val-->-9", "<!--key-->900",
                                   "<!--val-->1", "<!--key-->1310", "<!--val-->12"}));
}

TEST(StateFields, ReadLenientlyInTheOrderWritten)
{
    StateText file;
    // The input mixes leading blank lines, a tag in another letter case and spaces before a
    // number; the first read must get past all three to return 12.
    file.setLines({"", "", "<!--FDOCNO-->  12", "<!--fOther-->5", "<!--fSalle-->", "<!--fTitle-->Le titre",
                   "whole line", "\r"});
    auto in = file.open("rb");
    EXPECT_EQ(loadFlagLong(*in, "<!--fDocNo-->"), 12);
    // Absent: the line found stays for the next reader.
    EXPECT_EQ(loadFlagLong(*in, "<!--fMissing-->"), 0);
    // Two failed lookups in a row, one per reader type, must leave the fOther line in place, or
    // the next read could not return 5.
    EXPECT_STREQ(loadFlagString(*in, "<!--fMissing-->").text(), "");
    EXPECT_EQ(loadFlagLong(*in, "<!--fOther-->"), 5);
    // A tag without a value gives 0, just as an absent one does, but its line is consumed: the
    // title is found next.
    EXPECT_EQ(loadFlagLong(*in, "<!--fSalle-->"), 0);
    EXPECT_STREQ(loadFlagString(*in, "<!--fTitle-->").text(), "Le titre");
    EXPECT_FALSE(atEndOfFile(*in));
    EXPECT_STREQ(loadFlagString(*in, nullptr).text(), "whole line");
    // A line of a lone CR reads as empty and is skipped like the others.
    EXPECT_TRUE(atEndOfFile(*in));
    EXPECT_STREQ(loadFlagString(*in, "").text(), "");
    EXPECT_EQ(loadFlagLong(*in, "<!--fDocNo-->"), 0);
}

TEST(StateFields, MapsReadBackAndDamagedCountsInventNothing)
{
    struct Case
    {
        const char* name;
        Lines lines;
        // Pairs are listed by ascending key, the order in which the map is walked below, because
        // the vectors are compared element by element.
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    // In the missing key case, the first key lookup meets the value line and leaves it, giving key
    // 0 with value 8; the second entry then reads 5 and 6 normally. With a count of 40, loading
    // ends at the fDocNo line after one entry, although the stream still has text.
    const Case cases[] = {
        {"two entries",
         {"\t<!--fUserInfo-->", "<!--diclength-->2", "<!--key-->900", "<!--val-->1", "<!--key-->-3",
          "<!--val-->-7"},
         {{-3, -7}, {900, 1}}},
        {"count 0 empties the map", {"\t<!--fUserInfo-->", "<!--diclength-->0"}, {}},
        {"negative count, taken in 16 bits",
         {"\t<!--fUserInfo-->", "<!--diclength-->-1", "<!--key-->4", "<!--val-->4"},
         {{4, 4}}},
        {"count past the page",
         {"\t<!--fUserInfo-->", "<!--diclength-->40", "<!--key-->4", "<!--val-->8", "<!--fDocNo-->3"},
         {{4, 8}}},
        {"a missing key line gives key 0",
         {"\t<!--fUserInfo-->", "<!--diclength-->2", "<!--val-->8", "<!--key-->5", "<!--val-->6"},
         {{0, 8}, {5, 6}}},
        {"count beyond the stream",
         {"\t<!--fUserInfo-->", "<!--diclength-->65535", "<!--key-->4", "<!--val-->8"},
         {{4, 8}}},
        {"missing label", {"<!--diclength-->1", "<!--key-->4", "<!--val-->8"}, {{4, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateText file;
        file.setLines(c.lines);
        ALongMap map;
        // Key 77 appears in no expected result, so each load has to drop earlier entries, even
        // when the count is 0.
        map[77] = reinterpret_cast<void*>(intptr_t{1});
        auto in = file.open("rb");
        loadFlagMap(*in, "\t<!--fUserInfo-->", map);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (Pix p = map.first(); p; map.next(p))
            got.emplace_back(map.key(p), static_cast<int32_t>(reinterpret_cast<intptr_t>(map.contents(p))));
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace
