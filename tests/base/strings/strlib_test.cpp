/*
 * Tests the counted string, a text with its length and capacity held beside it, by editing a
 * string and comparing content, length and capacity after the steps. The edits share one recorded
 * value, the end of the text put in last. The formatted replacements read the groups of the last
 * regular expression match, so a match must come first and its expression must still exist.
 * Printing also needs the module's work buffer, which JQ_StringInit takes and the last matching
 * JQ_StringExit gives up.
 */
#include "base/strings/strlib.h"
#include "base/text/regexp.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <string>

using basetest::TestHooks;

namespace {

// The module taken for a test's life.
struct Module
{
    Module() { EXPECT_EQ(JQ_StringInit(0), 1); }
    ~Module() { JQ_StringExit(); }
};

std::string str(const JQ_String* s)
{
    // The bytes are taken by fLength, not up to the first 0, so a wrong length shows as a wrong
    // string.
    return std::string(s->fText, s->fLength);
}

} // namespace

TEST(CountedStringTest, NewStringsTakeTheLargerOfCapacityAndText)
{
    JQ_String* a = JQ_NewString(0, "abc");
    EXPECT_EQ(a->fCapacity, 3u);
    EXPECT_EQ(a->fLength, 3u);
    EXPECT_EQ(a->fHeapOwned, 1);
    JQ_String* b = JQ_NewString(10, "abc");
    EXPECT_EQ(b->fCapacity, 10u);
    EXPECT_EQ(b->fLength, 3u);
    EXPECT_EQ(JQ_FreeString(a), nullptr);
    JQ_FreeString(b);
    JQ_String local;
    EXPECT_EQ(JQ_InitString(&local, 0, nullptr), 1);
    EXPECT_EQ(local.fHeapOwned, 0);
    EXPECT_EQ(str(&local), "");
    JQ_FreeString(&local);
    EXPECT_EQ(local.fText, nullptr);
}

TEST(CountedStringTest, EveryEditIsOneAssignAndNotesTheLastEnd)
{
    JQ_String* s = JQ_NewString(0, "abcdef");
    // Positions 2 up to but not including 4, "cd", give way to "XY", which then ends at 2 + 2 = 4.
    EXPECT_EQ(JQ_StringReplaceText(s, 2, 4, "XY"), 1);
    EXPECT_EQ(str(s), "abXYef");
    EXPECT_EQ(JQ_StringLastEnd(), 4u);
    JQ_StringAppendText(s, "!");
    EXPECT_EQ(str(s), "abXYef!");
    EXPECT_EQ(JQ_StringLastEnd(), 7u);
    // The two numbers are a start and an end in the source, the end excluded: 2 to 5 of "0123456"
    // is "234".
    JQ_StringSetBytes(s, "0123456", 2, 5);
    EXPECT_EQ(str(s), "234");
    JQ_StringSetBytesN(s, "wxyz", 2);
    EXPECT_EQ(str(s), "wx");
    JQ_StringAppendBytes(s, "0123", 1, 3);
    EXPECT_EQ(str(s), "wx12");
    JQ_StringSetText(s, "new");
    EXPECT_EQ(str(s), "new");
    EXPECT_EQ(s->fText[s->fLength], 0);
    JQ_FreeString(s);
}

TEST(CountedStringTest, AppendingAStringToItselfDoublesIt)
{
    JQ_String* s = JQ_NewString(0, "abc");
    JQ_StringAppendText(s, s->fText);
    EXPECT_EQ(str(s), "abcabc");
    // The source lies inside the string being edited. Offset 3 of "abcabc" reads "abc"; putting
    // that over the first "a" gives "abc" + "bcabc".
    JQ_StringReplaceText(s, 0, 1, s->fText + 3);
    EXPECT_EQ(str(s), "abcbcabc");
    JQ_FreeString(s);
}

TEST(CountedStringTest, ABadIntervalChangesNothing)
{
    JQ_String* s = JQ_NewString(0, "abcdef");
    JQ_StringReplaceText(s, 1, 2, "Q");
    uint32_t lastEnd = JQ_StringLastEnd();
    struct Case
    {
        uint32_t first, last, from, to;
    };
    // Three ways to be wrong for a string of 6 bytes: a start past its end (3, 2), an end past the
    // length (7), and a source interval that runs backwards (2, 1).
    for (Case c : {Case{3, 2, 0, 1}, Case{0, 7, 0, 1}, Case{0, 1, 2, 1}}) {
        EXPECT_EQ(JQ_StringAssign(s, c.first, c.last, "xyz", c.from, c.to), 0);
        EXPECT_EQ(str(s), "aQcdef");
        EXPECT_EQ(JQ_StringLastEnd(), lastEnd);
    }
    JQ_FreeString(s);
}

TEST(CountedStringTest, GrowingIsExact)
{
    JQ_String* s = JQ_NewString(0, "ab");
    fixStringLen(s, 10);
    EXPECT_EQ(s->fCapacity, 10u);
    EXPECT_EQ(s->fLength, 10u);
    EXPECT_EQ(s->fText[9], 0) << "new room reads 0";
    s->fLength = 2;
    // The room is added to the capacity, not to the length: 10 + 5 = 15, though only 2 bytes are
    // in use.
    EXPECT_EQ(JQ_StringReserveMore(s, 5), 1);
    EXPECT_EQ(s->fCapacity, 15u);
    EXPECT_EQ(s->fLength, 2u);
    EXPECT_EQ(str(s), "ab");
    JQ_FreeString(s);
}

TEST(CountedStringTest, GroupsOfTheLastMatchAndFormattedReplacement)
{
    Module module;
    RegExp* e = compileRegExp("\\(a*\\)-\\(b*\\)");
    ASSERT_EQ(matchRegExp("x aa-bbb y", e, nullptr, nullptr), 1);
    JQ_String* s = JQ_NewString(0, "");
    EXPECT_EQ(JQ_ReplaceFormatted(s, "[$2|$1|$$]"), 1);
    EXPECT_EQ(str(s), "[bbb|aa|$]");
    EXPECT_EQ(JQ_ReplaceFormatted(s, "$0;$3;$x;end$"), 1);
    EXPECT_EQ(str(s), "aa-bbb;;;end") << "unknown groups and tokens give nothing; a final $ ends the walk";
    EXPECT_EQ(JQ_StringAssignGroup(s, 2), 1);
    EXPECT_EQ(str(s), "bbb");
    EXPECT_EQ(JQ_StringAppendGroup(s, 0), 1);
    EXPECT_EQ(str(s), "bbbaa-bbb");
    EXPECT_EQ(JQ_StringAssignGroup(s, 3), 0);
    EXPECT_EQ(str(s), "bbbaa-bbb");
    freeRegExp(e);
    EXPECT_EQ(JQ_StringAppendGroup(s, 0), 0) << "no last match any more";

    // A literal run longer than the work buffer.
    RegExp* q = compileRegExp("q");
    matchRegExp("q", q, nullptr, nullptr);
    std::string longText(30000, 'L');
    JQ_ReplaceFormatted(s, (longText + "$0" + longText).c_str());
    EXPECT_EQ(str(s), longText + "q" + longText);
    freeRegExp(q);
    JQ_FreeString(s);
}

TEST(CountedStringTest, PrintfUsesTheSharedWorkBufferWhileTheModuleIsTaken)
{
    JQ_String* s = JQ_NewString(0, "");
    EXPECT_EQ(JQ_StringPrintf(s, "%d-%s", 5, "x"), 0) << "module not taken";
    EXPECT_EQ(JQ_StringInit(100), 1);
    EXPECT_EQ(JQ_StringInit(50000), 1); // a nested use shares the first buffer
    JQ_StringExit();
    EXPECT_EQ(JQ_StringPrintf(s, "%d-%s", 5, "x"), 1);
    EXPECT_EQ(str(s), "5-x");
    // 10239 bytes and the closing 0 fill the buffer exactly. One byte more ends the program, as
    // the death test below expects.
    std::string fits(10239, 'f');
    EXPECT_EQ(JQ_StringPrintf(s, "%s", fits.c_str()), 1) << "the buffer holds 10240 bytes";
    EXPECT_EQ(s->fLength, 10239u);
    JQ_StringExit();
    EXPECT_EQ(JQ_StringPrintf(s, "%d", 1), 0) << "the buffer went with the last exit";
    JQ_FreeString(s);
}

TEST(CountedStringDeathTest, APrintfTooLongForTheWorkBufferEndsTheProgram)
{
    EXPECT_EXIT(
        {
            JQ_StringInit(0);
            JQ_String* s = JQ_NewString(0, "");
            std::string tooLong(10240, 'f');
            JQ_StringPrintf(s, "%s", tooLong.c_str());
        },
        testing::ExitedWithCode(1), "");
}
