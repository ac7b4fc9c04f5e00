/*
 * Checks three parsers that turn a single row of text into a chain of fragments: one cuts off a
 * target, one also knows a mark, and one reads a rectangle. Table tests compare the chain, written
 * out as a string by describeWith, with an expected string whose ranges are half-open offsets into
 * the row. A last test feeds generated rows to all three and checks only that fragment and link
 * ranges stay ordered and do not run past the row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doc_support.h"
#include "support/capture.h"

using namespace doctest;

namespace {

struct RowCase
{
    const char* text;
    const char* expected;
};

TEST(LineFragParser, CutsTheTargetOffEachRow)
{
    // In x\#y#t the escaped '#' at 2 stays text and the backslash at 1 falls in no fragment, so
    // the runs are [0,1) and [2,4). The plain '#' at 4 starts the target [5,6), which both runs
    // carry.
    const RowCase cases[] = {
        {"abc#target", "P@0 T[0,3)s1.0k3[4,10)"},
        {"abc#tgt\r\nrest", "P@0 T[0,3)s1.0k3[4,7)"},
        {"plain row", "P@0 T[0,9)s0.0"},
        {"/Cstyled", "P@0 T[2,8)s2.0"},
        {"a\\#b", "P@0 T[0,1)s0.0 T[2,4)s0.0"},
        {"x\\#y#t", "P@0 T[0,1)s1.0k3[5,6) T[2,4)s1.0k3[5,6)"},
        {"#only", "P@0"},
        // A brace stops the text: what came before stays, the rest is not shown.
        {"ab}cd#t", "P@0 T[0,2)s1.0k3[6,7)"},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(describeWith(new ALineFragParser('/'), c.text), c.expected) << c.text;
    // Only a row cut short by a brace says so on the error stream.
    for (const RowCase& c : cases) {
        basetest::ErrorStreamCapture capture;
        describeWith(new ALineFragParser('/'), c.text);
        const bool cut = std::string(c.text).find('}') != std::string::npos;
        EXPECT_EQ(capture.stream.text, cut ? "Parsing warning q!= end in ALineFragParser::parseData\n" : "")
            << c.text;
    }
}

TEST(MarkFragParser, ChoosesBetweenMarkAndTarget)
{
    // When a row has both signs the later one decides: x>y#z links to [4,5) as k3, x#y>z links to
    // the same range as k2. A '<' at offset 0 stays text.
    const RowCase cases[] = {
        {"x>y#z", "P@0 T[0,3)s1.0k3[4,5)"},
        {"x#y>z", "P@0 T[0,3)s0.0k2[4,5)"},
        {"row<mark", "P@0 T[0,3)s0.0k2[4,8)"},
        {"<abc", "P@0 T[0,4)s0.0"},
        {"<abc#t", "P@0 T[0,4)s1.0k3[5,6)"},
        // A backslash protects a mark but not the '#' of a marked row.
        {"ab\\>c", "P@0 T[0,2)s0.0 T[3,5)s0.0"},
        {"ab\\#c", "P@0 T[0,2)s1.0k3[4,5)"},
        {"plain", "P@0 T[0,5)s0.0"},
        {"ab}c#t", "P@0 T[0,2)s1.0k3[5,6)"},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(describeWith(new AMarkFragParser('/'), c.text), c.expected) << c.text;
}

TEST(ZoneFragParser, ReadsTheRectangleKindAndTarget)
{
    // The third and fourth numbers are sizes: 10,20,30,40 gives right 10+30=40 and bottom
    // 20+40=60. An empty or non-numeric field counts as 0, and 65537 wraps to 1.
    const RowCase cases[] = {
        {"10,20,30,40,2#tgt", "Z[0,13)(10,20,40,60)k2[14,17)"},
        {"10,20,30,40", "Z[0,11)(10,20,40,60)"},
        {"1,2,3,4,7#t", "Z[0,9)(1,2,4,6)k3[10,11)"},
        {"1,2,3,4#t", "Z[0,7)(1,2,4,6)k3[8,9)"},
        {"1,2,3,4,3#t", "Z[0,9)(1,2,4,6)k1[10,11)"},
        {"1,2,3,4,0#t", "Z[0,9)(1,2,4,6)"},
        {"1,2,3,4,2", "Z[0,9)(1,2,4,6)"},
        {"5,,x,-4#t\n", "Z[0,7)(5,0,5,-4)k3[8,9)"},
        {"", "Z[0,0)(0,0,0,0)"},
        // The fields are 16 bits wide.
        {"65537,-1,3,4", "Z[0,12)(1,-1,4,3)"},
    };
    for (const RowCase& c : cases)
        EXPECT_EQ(describeWith(new AZoneFragParser('/'), c.text), c.expected) << c.text;
    AZoneFragParser parser('/');
    // Numbers other than 0, 2 and 3 give kind 3 here, negative ones included.
    const int16_t numbers[] = {0, 1, 2, 3, 4, -1};
    const uint16_t kinds[] = {0, 3, 2, 1, 3, 3};
    for (size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(parser.zoneLinkKind(numbers[i]), kinds[i]) << numbers[i];
}

TEST(RowFragParsers, ArbitraryRowsStayInsideTheirText)
{
    // The literal is split because a and b are hex digits and would otherwise be taken into the
    // \x10 escape.
    const char alphabet[] = "/#<>{}\\,0123-@X\n\r\x10"
                            "ab";
    const std::function<AFragParser*()> makers[] = {
        [] { return new ALineFragParser('/'); },
        [] { return new AMarkFragParser('/'); },
        [] { return new AZoneFragParser('/'); },
    };
    uint32_t seed = 99;
    for (int n = 0; n < 400; ++n) {
        std::string t;
        // Lengths run from 0 to 36, so the empty row is tried too.
        const int length = n % 37;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            t += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        for (const auto& make : makers) {
            AFragParser* parser = make();
            ARefCounted::addRef(parser);
            auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(t.size())},
                                         AString(t.data(), static_cast<uint32_t>(t.size())));
            segment->fFragment = parser->makeFragments(segment);
            for (AFragment* f = segment->fFragment; f; f = f->fNext) {
                EXPECT_LE(0, f->fStart) << t;
                EXPECT_LE(f->fStart, f->fEnd) << t;
                EXPECT_LE(f->fEnd, length) << t;
                EXPECT_LE(f->fLinkStart, f->fLinkEnd) << t;
                EXPECT_LE(f->fLinkEnd, length) << t;
            }
            delete segment;
            ARefCounted::release(parser);
        }
    }
}

} // namespace
