/*
 * Checks AString, a handle on a counted _AString record that copies share until one of them
 * writes. The tests go from edits on the record itself, through sharing, growth and text
 * operations, to the pool that holds the records and the wiping of their bytes. Many look straight
 * at fRecord, fShareCount and fCapacity, because sharing and growth do not show in the text. Live
 * records are counted for the whole process, so the pool test compares with the count it found at
 * its start.
 */
#include "base/strings/bstring.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using basetest::TestHooks;

namespace {

// Takes the length from the string and not from a NUL, so that text with NUL bytes inside, such as
// "a\0b", compares whole.
std::string str(const AString& s)
{
    return std::string(s.text(), s.length());
}

} // namespace

TEST(StringTest, ReplaceEditsOneRangeBySourceBytes)
{
    struct Case
    {
        uint32_t pos, end;
        const char* source;
        std::string result;
    };
    // The range runs from pos up to but not including end: {1, 3} takes "bc" out of "abcde" and
    // puts "XYZ" there. Equal ends insert without removing, and {5, 5} appends.
    const Case cases[] = {
        {1, 3, "XYZ", "aXYZde"}, {2, 2, "Q", "abQcde"}, {0, 5, "", ""},         {5, 5, "fg", "abcdefg"},
        {0, 0, "", "abcde"},     {0, 1, "", "bcde"},    {4, 5, "EE", "abcdEE"}, {0, 5, "z", "z"},
    };
    for (const Case& c : cases) {
        AString s("abcde");
        // The edit below goes straight to the record, so the string must first hold it alone; the
        // 1 keeps the text.
        s.unshare(1);
        s.fRecord->replace(c.pos, c.end, c.source, 0, static_cast<uint32_t>(std::strlen(c.source)));
        EXPECT_EQ(str(s), c.result) << c.pos << "," << c.end << " <- " << c.source;
        EXPECT_EQ(s.text()[s.length()], 0);
        EXPECT_LE(s.length(), s.fRecord->fCapacity);
    }
}

TEST(StringTest, BadIntervalRaisesAndLeavesTheStringAsItWas)
{
    TestHooks hooks(true);
    struct Case
    {
        uint32_t pos, end, from, to;
    };
    // With a text of 5 bytes: an end past the text, an end before its start, a source range
    // running backwards, and a start past the text.
    const Case cases[] = {{0, 6, 0, 0}, {3, 2, 0, 0}, {0, 0, 2, 1}, {6, 6, 0, 1}};
    for (const Case& c : cases) {
        AString s("abcde");
        try {
            s.fRecord->replace(c.pos, c.end, "xy", c.from, c.to);
            FAIL() << "accepted " << c.pos << "," << c.end << "," << c.from << "," << c.to;
        } catch (const AStringError& e) {
            // The file name and line number carried by the error are part of what is checked, so
            // changing either in the string code fails here.
            EXPECT_STREQ(e.fFile, "bstring");
            EXPECT_EQ(e.fLine, 132);
            EXPECT_STREQ(errorMessage, "Bad interval");
        }
        EXPECT_EQ(str(s), "abcde");
    }
    // One entry for each of the four cases.
    EXPECT_EQ(hooks.asked, std::vector<std::string>(4, "AStringError"));
}

TEST(StringTest, SourcesInsideTheBufferAreCopiedFirst)
{
    AString s("abc");
    s.append(s);
    EXPECT_EQ(str(s), "abcabc");
    // The source points into the string's own buffer, which the append may move or overwrite. At
    // offset 4 of "abcabc" stands "bc", giving "abcabcbc".
    s.append(s.text() + 4);
    EXPECT_EQ(str(s), "abcabcbc");
    // Here the insertion shifts the source itself: "cbc" at offset 5 must be read as it was before
    // the bytes after position 1 move up.
    s.insert(1, s.text() + 5, 3);
    EXPECT_EQ(str(s), "acbcbcabcbc");
    s = s.text() + 6;
    EXPECT_EQ(str(s), "abcbc");
    AString shared(s);
    s.append(shared);
    EXPECT_EQ(str(s), "abcbcabcbc");
    EXPECT_EQ(str(shared), "abcbc");
}

TEST(StringTest, WritingThroughACopyLeavesTheOriginal)
{
    AString a("text");
    AString b(a);
    EXPECT_EQ(a.fRecord, b.fRecord);
    // The count includes every holder, so one copy makes 2 and a record held alone has 1.
    EXPECT_EQ(a.fRecord->fShareCount, 2);
    b.append("!");
    EXPECT_EQ(str(a), "text");
    EXPECT_EQ(str(b), "text!");
    EXPECT_NE(a.fRecord, b.fRecord);
    EXPECT_EQ(a.fRecord->fShareCount, 1);

    AString c;
    c = a;
    c.erase(0, 2);
    c.insert(0, "con");
    EXPECT_EQ(str(c), "conxt");
    EXPECT_EQ(str(a), "text");
    AString d(a);
    d = "other";
    EXPECT_EQ(str(a), "text");
    EXPECT_EQ(str(d), "other");
}

TEST(StringTest, UnshareKeepsOrDropsTheTextOfASharedRecordOnly)
{
    AString a("shared");
    AString b(a);
    // A 0 gives the string an empty record of its own, while the 1 used further down copies the
    // text into the new one.
    b.unshare(0);
    EXPECT_EQ(str(b), "");
    EXPECT_EQ(str(a), "shared");
    AString c(a);
    c.unshare(1);
    EXPECT_EQ(str(c), "shared");
    EXPECT_NE(c.fRecord, a.fRecord);
    _AString* own = a.fRecord;
    // With b and c gone to their own records, a is the only holder, so even a 0 changes neither
    // record nor text.
    a.unshare(0);
    EXPECT_EQ(a.fRecord, own);
    EXPECT_EQ(str(a), "shared");
}

TEST(StringTest, ConstructorsAndCapacityGrowExactly)
{
    EXPECT_EQ(str(AString()), "");
    EXPECT_EQ(str(AString(static_cast<const char*>(nullptr))), "");
    AString bytes("a\0b", 3);
    EXPECT_EQ(bytes.length(), 3u);
    EXPECT_EQ(str(bytes), std::string("a\0b", 3));
    // A null source with a length makes room for that many bytes; their values are not checked,
    // only the NUL after them.
    AString unset(nullptr, 5);
    EXPECT_EQ(unset.length(), 5u);
    EXPECT_EQ(unset.text()[5], 0);
    AString source("interval");
    // The second argument is a count and not an end: 4 bytes from offset 2 of "interval" are
    // "terv".
    EXPECT_EQ(str(AString(source.interval(2, 4))), "terv");

    AString grow("ab");
    EXPECT_EQ(grow.fRecord->fCapacity, 2u) << "a new record holds exactly its text";
    grow.fRecord->reserve(7);
    EXPECT_EQ(grow.fRecord->fCapacity, 7u) << "reserve grows to exactly what is asked";
    EXPECT_EQ(grow.text()[7], 0);
    grow.fRecord->reserve(4);
    EXPECT_EQ(grow.fRecord->fCapacity, 7u) << "capacity never shrinks";
    grow.erase(0, 2);
    EXPECT_EQ(grow.fRecord->fCapacity, 7u) << "capacity never shrinks";
}

TEST(StringTest, AppendingGrowsTheBufferGeometrically)
{
    // Counting the buffers a text built byte by byte goes through: a fixed step per append
    // would make building a long text cost the square of its length.
    AString s;
    const char* buffer = s.text();
    int32_t moves = 0;
    std::string expected;
    for (int32_t i = 0; i < 100000; ++i) {
        char c = static_cast<char>('a' + i % 26);
        s.append(&c, 1);
        expected.push_back(c);
        // A change of address is what counts as a move, so a buffer that grows in place is not
        // counted.
        if (s.text() != buffer) {
            ++moves;
            buffer = s.text();
        }
        ASSERT_LE(s.length(), s.fRecord->fCapacity);
    }
    EXPECT_EQ(str(s), expected);
    // Doubling from one byte passes 100000 in 17 steps and growth by half in about 29, so both
    // fit; a step of 16 bytes would need 6250.
    EXPECT_LE(moves, 30);
    EXPECT_EQ(s.text()[s.fRecord->fCapacity], 0) << "the byte past the capacity stays NUL";
    uint32_t capacity = s.fRecord->fCapacity;
    s.erase(0, s.length());
    EXPECT_EQ(s.fRecord->fCapacity, capacity);
    EXPECT_EQ(str(s), "");
}

TEST(StringTest, NumberConstructorFormatsTheValue)
{
    struct Case
    {
        long value;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {7, "%02d", "07"},
        {123, "%02d", "123"},
        {-42, "%ld", "-42"},
        {65, "%c", "A"},
        {0, "%ld", "0"},
        {2147483647, "%ld", "2147483647"},
        {-2147483648L, "%ld", "-2147483648"},
        {5, "n=%d.", "n=5."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(AString(c.value, c.format)), c.text) << c.format;
}

TEST(StringTest, TextOperationsLeaveTheStringAndAnswerANewOne)
{
    AString s("a  b");
    // The last argument set to 1 turns a run of listed characters into one replacement, 0 replaces
    // each of them, and a replacement of 0 removes them.
    EXPECT_EQ(str(s.replaceChars(" ", '_', 1)), "a_b");
    EXPECT_EQ(str(s.replaceChars(" ", '_', 0)), "a__b");
    EXPECT_EQ(str(s.replaceChars(" ", 0, 0)), "ab");
    EXPECT_EQ(str(s.replaceChar(' ', '-')), "a--b");
    EXPECT_EQ(str(s), "a  b");
    EXPECT_EQ(str(AString("x,y;;z").replaceChars(",;", '/', 1)), "x/y/z");

    EXPECT_EQ(str(AString("a,b,,c").replaceCharsByText(",", "<>", 0)), "a<>b<><>c");
    EXPECT_EQ(str(AString("a,b,,c").replaceCharsByText(",", "<>", 1)), "a<>b<>c");
    EXPECT_EQ(str(AString("a,b").replaceCharsByText(",", nullptr, 0)), "ab");

    EXPECT_EQ(str(AString("\xe9-z").toUpper()), "\xe9-Z");
    EXPECT_EQ(str(AString("Mixed case 9").toUpper()), "MIXED CASE 9");
    EXPECT_EQ(str(AString("  x  ").trim(" ")), "x");
    EXPECT_EQ(str(AString("   ").trim(" ")), "");
    EXPECT_EQ(str(AString("a-b_c").removeChars("-_")), "abc");
    // The ";1" version suffix stays behind the new extension, and a dot given with the extension
    // is not doubled.
    EXPECT_EQ(str(AString("FILE.TXT;1").withExtension("DOC", 0)), "FILE.DOC;1");
    EXPECT_EQ(str(AString("NAME").withExtension(".TXT", 1)), "NAME.TXT");
    EXPECT_EQ(str(AString("NAME.OLD").withExtension("", 0)), "NAME");

    struct Digits
    {
        const char* text;
        int16_t digits;
    };
    // An empty text counts as all digits; a sign or a space does not.
    for (Digits d : {Digits{"", 1}, Digits{"0123", 1}, Digits{"12a", 0}, Digits{" 1", 0}, Digits{"-1", 0}})
        EXPECT_EQ(AString(d.text).isDigits(), d.digits) << d.text;
    struct Number
    {
        const char* text;
        int32_t value;
    };
    for (Number n : {Number{"123abc", 123}, Number{"-5", -5}, Number{"", 0}, Number{"  42", 42}})
        EXPECT_EQ(AString(n.text).toLong(), n.value) << n.text;
}

TEST(StringTest, ComparisonAndConcatenation)
{
    AString a("abc");
    AString b("abd");
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a < "b");
    EXPECT_EQ(str(a + b), "abcabd");
    EXPECT_EQ(str(a + "!"), "abc!");
    EXPECT_EQ(str("<" + a), "<abc");
    EXPECT_EQ(str(a), "abc");
    AString sum = a;
    sum += b;
    sum += "/";
    EXPECT_EQ(str(sum), "abcabd/");
}

TEST(StringTest, RecordsComeFromAPoolThatGoesWithTheLastRecord)
{
    int32_t before = _AString::liveCount();
    {
        std::vector<AString> strings;
        for (int i = 0; i < 450; ++i)
            strings.emplace_back(static_cast<long>(i), "%ld");
        EXPECT_EQ(_AString::liveCount(), before + 450);
        std::vector<AString> copies(strings);
        EXPECT_EQ(_AString::liveCount(), before + 450) << "copies share records";
    }
    EXPECT_EQ(_AString::liveCount(), before);
    // The pool can be gone only if no record was alive before the test, so the check is left out
    // otherwise.
    if (before == 0) {
        EXPECT_EQ(_AString::sPool, nullptr);
    }
}

TEST(StringTest, ARecordSharedAsOftenAsItsCountCanTellIsCopied)
{
    AString original("many");
    // More copies than one record's count can take, so several records must serve them. A count
    // that had wrapped round would show up below as zero or less.
    std::vector<AString> copies(40000, original);
    std::set<_AString*> records;
    for (const AString& c : copies) {
        ASSERT_EQ(str(c), "many");
        records.insert(c.fRecord);
    }
    EXPECT_GT(records.size(), 1u);
    for (_AString* r : records)
        EXPECT_GT(r->fShareCount, 0);
    // The original's record must come back to exactly one holder, which shows that no share was
    // lost or counted twice when the copies moved to other records.
    copies.clear();
    EXPECT_EQ(original.fRecord->fShareCount, 1);
}

TEST(StringTest, WipeZeroesTheBytesOfARecordItHoldsAloneAndLeavesASharedOne)
{
    AString alone("mot de passe");
    alone.append(" secret");
    const char* bytes = alone.text();
    const uint32_t capacity = alone.fRecord->fCapacity;
    alone.wipe();
    EXPECT_EQ(str(alone), "");
    // This has to stop the test: if the string had taken another buffer, the loop below would read
    // memory it no longer owns.
    ASSERT_EQ(alone.text(), bytes) << "the same buffer, now blank";
    // Runs to the capacity and not to the length, which is already 0 here.
    for (uint32_t i = 0; i < capacity; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    AString shared("cookie");
    const AString copy = shared;
    shared.wipe();
    EXPECT_EQ(str(shared), "");
    EXPECT_EQ(str(copy), "cookie") << "another holder keeps its text";
}
