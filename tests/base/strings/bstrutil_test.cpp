/*
 * Checks the plain C string helpers: cutting into words, finding listed words, file extensions,
 * wildcards, edits in place, and the reading and printing of numbers. Most tests run a table of
 * inputs and expected results. Many helpers write into the text they are given, so the tests pass
 * them copies, and where a limit matters the array or buffer has exactly the stated size. The
 * number tests take the C library as their reference, and the last test covers the escaping of
 * text for the log.
 */
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "support/locales.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A heap buffer of exactly n bytes, so that the sanitizer sees any write past it.
std::unique_ptr<char[]> exactBuffer(const std::string& text, size_t n)
{
    std::unique_ptr<char[]> b(new char[n]);
    // Copies the closing NUL only if it fits; n must exceed the text's length for the result to be
    // a C string.
    std::memcpy(b.get(), text.c_str(), std::min(n, text.size() + 1));
    return b;
}

// Copies the words out while the buffer they point into is still alive.
std::vector<std::string> words(char** w, int32_t n)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < n; ++i)
        out.push_back(w[i]);
    return out;
}

// Comparison functions promise only the sign of their result, so that is all that is compared.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(TextHelpersTest, SplitWordsCutsAtRunsOfSeparators)
{
    struct Case
    {
        std::string text;
        const char* separators;
        std::vector<std::string> words;
    };
    // A run of separators makes one cut, but a separator at either end still leaves an empty word
    // there, and an empty text is one empty word.
    const Case cases[] = {
        {"a  b", " ", {"a", "b"}},
        {"a ", " ", {"a", ""}},
        {" a", " ", {"", "a"}},
        {"", " ", {""}},
        {"one,two;three", ",;", {"one", "two", "three"}},
        {"a,;b", ",;", {"a", "b"}},
        {"solo", ",", {"solo"}},
    };
    for (const Case& c : cases) {
        std::string buffer = c.text;
        char* w[10];
        // The words are pointers into the buffer, which is cut in place, hence the copy of the
        // text.
        int32_t n = splitWords(buffer.data(), c.separators, w, 10);
        EXPECT_EQ(words(w, n), c.words) << '"' << c.text << '"';
        EXPECT_EQ(w[n], nullptr);
    }
}

TEST(TextHelpersTest, SplitWordsRecordsNoMoreThanTheArrayHolds)
{
    std::string buffer = "a b c d e";
    // Three entries hold two words and the closing null. The array is on the heap at its exact
    // size, so that a sanitizer would see a write past it.
    auto w = std::make_unique<char*[]>(3);
    int32_t n = splitWords(buffer.data(), " ", w.get(), 3);
    EXPECT_EQ(words(w.get(), n), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w[2], nullptr);
}

TEST(TextHelpersTest, MatchWordOffsetsRecordsStartsAndEndsOfListedWords)
{
    struct Case
    {
        const char* text;
        const char* list;
        std::vector<int32_t> offsets;
    };
    // Offsets come as start and end, but a match that begins where the last one ended shares that
    // offset: "foo" and "bar" in "foobar" at 3 give 3, 6, 9 and not 3, 6, 6, 9. At one place the
    // word listed first wins, so "fo|foo" finds only "fo" in "ffoo". An empty word in the list
    // matches nothing.
    const Case cases[] = {
        {"xx foobar yy", "foo|bar", {3, 6, 9}},
        {"foo", "foo", {0, 3}},
        {"a foo b foo", "foo", {2, 5, 8, 11}},
        {"nothing", "foo|bar", {}},
        {"Foo", "foo", {}}, // case-sensitive
        {"barfoo", "foo||bar", {0, 3, 6}},
        // Words that share their first letter with the text's other letters, or each other's.
        {"fo fob foo", "foo", {7, 10}},
        {"x/RGy/RMz /R/RM", "/RM|/PC|/RG|/IT", {1, 4, 5, 8, 12, 15}},
        {"ffoo", "fo|foo", {1, 3}},
        // A word of the character set's upper half.
        {"\xe9t\xe9 \xe9t", "\xe9t\xe9", {0, 3}},
    };
    for (const Case& c : cases) {
        // The list is cut up by the call, so each call needs a fresh copy.
        std::string list = c.list;
        int32_t offsets[20];
        int32_t n = matchWordOffsets(c.text, list.data(), offsets, 20, "|");
        EXPECT_EQ(std::vector<int32_t>(offsets, offsets + n), c.offsets) << c.text << " / " << c.list;
        // A -1 follows the last offset, so the array must have one entry more than the offsets it
        // is to keep.
        EXPECT_EQ(offsets[n], -1);
        // The same walk over the words cut beforehand, as a caller walking many texts does.
        std::string again = c.list;
        char* cut[50];
        const int32_t count = splitWords(again.data(), "|", cut, 50);
        int32_t precut[20];
        const int32_t m = matchWordOffsets(c.text, cut, count, precut, 20);
        EXPECT_EQ(std::vector<int32_t>(precut, precut + m), c.offsets) << c.text << " / " << c.list;
        EXPECT_EQ(precut[m], -1);
    }
}

TEST(TextHelpersTest, MatchWordOffsetsStaysWithinItsArrays)
{
    // 60 listed words: only the first 49 take part.
    std::string list;
    // The words run from w10 to w69, so the 49th is w58, the last that can match, and w65 lies
    // beyond it.
    for (int i = 10; i < 70; ++i)
        list += "w" + std::to_string(i) + "|";
    std::string copy = list;
    auto offsets = std::make_unique<int32_t[]>(10);
    EXPECT_EQ(matchWordOffsets("w65", copy.data(), offsets.get(), 10, "|"), 0);
    copy = list;
    EXPECT_EQ(matchWordOffsets("w58", copy.data(), offsets.get(), 10, "|"), 2);

    // Four matches would record eight offsets; a five-entry array keeps four and the -1.
    copy = "ab";
    auto small = std::make_unique<int32_t[]>(5);
    int32_t n = matchWordOffsets("ab ab ab ab", copy.data(), small.get(), 5, "|");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::vector<int32_t>(small.get(), small.get() + 5), (std::vector<int32_t>{0, 2, 3, 5, -1}));
}

TEST(TextHelpersTest, SetFileExtension)
{
    struct Case
    {
        const char* name;
        const char* extension;
        int16_t append;
        const char* result;
    };
    // Only a dot in the last part of the path starts an extension: "DIR.X\\NAME" keeps its
    // folder's dot. A ";1" version stays at the end. With append set, the old extension is kept
    // and the new one follows it. An empty extension takes the old one away with its dot, but
    // leaves a bare dot on a name that had none. An empty name stays empty.
    const Case cases[] = {
        {"FILE.TXT;1", "DOC", 0, "FILE.DOC;1"},
        {"DIR.X\\NAME", ".TXT", 0, "DIR.X\\NAME.TXT"},
        {"NAME.OLD", "", 0, "NAME"},
        {"NAME", "TXT", 1, "NAME.TXT"},
        {"NAME.TXT", "TXT", 1, "NAME.TXT.TXT"},
        {"", "TXT", 0, ""},
        {"NAME", "", 0, "NAME."},
        {"C:NAME", "EXE", 0, "C:NAME.EXE"},
        {"a/b.c/d", "e", 0, "a/b.c/d.e"},
        {"X.A;1", "", 0, "X;1"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.name);
        EXPECT_TRUE(setFileExtension(buffer, c.extension, c.append, sizeof buffer));
        EXPECT_STREQ(buffer, c.result) << c.name << " + " << c.extension;
    }
}

TEST(TextHelpersTest, SetFileExtensionNeverWritesPastTheBuffer)
{
    // "NAME.TXT" needs 9 bytes.
    auto fits = exactBuffer("NAME", 9);
    EXPECT_TRUE(setFileExtension(fits.get(), "TXT", 0, 9));
    EXPECT_STREQ(fits.get(), "NAME.TXT");
    auto tooSmall = exactBuffer("NAME", 8);
    EXPECT_FALSE(setFileExtension(tooSmall.get(), "TXT", 0, 8));
    EXPECT_STREQ(tooSmall.get(), "NAME");
    // "F.LONG;1" has 8 characters and needs 9 bytes with its NUL, one more than there is. A
    // refusal leaves the name untouched.
    auto versioned = exactBuffer("F.A;1", 8);
    EXPECT_FALSE(setFileExtension(versioned.get(), "LONG", 0, 8));
    EXPECT_STREQ(versioned.get(), "F.A;1");
}

TEST(TextHelpersTest, WildcardCompare)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        int16_t result;
    };
    // 1 is a match. -1 comes when the text has the lower byte at the first difference, as "a"
    // against "b", and 0 covers the other mismatches. After a "?" a lower byte gives 0 too: "aza"
    // against "a?z".
    const Case cases[] = {
        {"ab*", "abcdef", 1},
        {"a?c", "abc", 1},
        {"a?c", "abd", 0},
        {"b", "a", -1},
        {"a", "b", 0},
        {"abc", "ab", 0},
        {"ab", "abc", 0},
        {"", "", 1},
        {"*", "", 1},
        {"?", "", 0},
        {"a?", "ab", 1},
        {"a?z", "aza", 0},
        {"?b", "zb", 1},
        {"abc*", "abc", 1},
        // Bytes compare as signed values: an accented letter sorts below ASCII.
        {"\xe9", "a", 0},
        {"a", "\xe9", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardCompare(c.pattern, c.text), c.result) << c.pattern << " ~ " << c.text;
}

TEST(TextHelpersTest, InPlaceEdits)
{
    struct Replace
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
        int32_t count;
    };
    // A replacement longer than its pattern is refused with a count of 0, since the buffer need
    // not have room to grow. An empty pattern matches nothing. Replaced text is not searched
    // again, so "a" for "a" in "aaa" ends after 3.
    const Replace replaces[] = {
        {"aXXbXX", "XX", "Y", "aYbY", 2}, {"aXXb", "XX", "YYY", "aXXb", 0}, {"XXXX", "XX", "", "", 2},
        {"abc", "", "", "abc", 0},        {"aaa", "a", "a", "aaa", 3},
    };
    for (const Replace& r : replaces) {
        std::string buffer = r.text;
        EXPECT_EQ(replaceTextInPlace(buffer.data(), r.pattern, r.replacement), r.count) << r.text;
        EXPECT_STREQ(buffer.c_str(), r.result);
    }
    EXPECT_EQ(replaceTextInPlace(nullptr, "a", "b"), 0);

    struct Trim
    {
        const char* text;
        const char* set;
        const char* result;
    };
    // Only the ends are trimmed; the "-" inside "-a-b-" stays.
    for (Trim t :
         {Trim{"  x  ", " ", "x"}, Trim{"   ", " ", ""}, Trim{"-a-b-", "-", "a-b"}, Trim{"ab", "-", "ab"}}) {
        std::string buffer = t.text;
        trimCharsInPlace(buffer.data(), t.set);
        EXPECT_STREQ(buffer.c_str(), t.result) << t.text;
    }
    std::string removed = "a-b_c-";
    removeCharsInPlace(removed.data(), "-_");
    EXPECT_STREQ(removed.c_str(), "abc");
    std::string replaced = "a.b.c";
    EXPECT_EQ(replaceCharInPlace(replaced.data(), '.', '/'), replaced.data());
    EXPECT_STREQ(replaced.c_str(), "a/b/c");
    EXPECT_EQ(replaceCharInPlace(nullptr, 'a', 'b'), nullptr);
}

TEST(TextHelpersTest, PrefixesListsAndCopies)
{
    char out[32];
    EXPECT_EQ(commonPrefix("abcdef", "abxy", out), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(commonPrefix("abc", "xyz", out), 0);
    EXPECT_STREQ(out, "");
    // The rest comes from the first text, so "ab" against "abc" leaves nothing.
    copyAfterCommonPrefix(out, "abcdef", "abxy");
    EXPECT_STREQ(out, "cdef");
    copyAfterCommonPrefix(out, "ab", "abc");
    EXPECT_STREQ(out, "");

    // The closing null ends the search, as no length is passed.
    const char* list[] = {"Alpha", "beta", "GAMMA", nullptr};
    EXPECT_EQ(indexInList(list, "gamma"), 2);
    EXPECT_EQ(indexInList(list, "ALPHA"), 0);
    EXPECT_EQ(indexInList(list, "delta"), -1);

    int32_t position = -1;
    // The cut falls at the last wildcard and not the first: in "ab*c?d" that is the "?" at 4, so
    // the "*" stays in the prefix.
    EXPECT_EQ(wildcardPrefix("ab*c?d", out, &position), 1);
    EXPECT_STREQ(out, "ab*c");
    EXPECT_EQ(position, 4);
    EXPECT_EQ(wildcardPrefix("abc*", out, &position), 1);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(position, 3);
    // Without a wildcard the whole text is copied and the position is set back to 0, so the return
    // value is what tells this from a wildcard at the start.
    EXPECT_EQ(wildcardPrefix("plain", out, &position), 0);
    EXPECT_STREQ(out, "plain");
    EXPECT_EQ(position, 0);

    EXPECT_EQ(compareStrings("abcX", "abcY", 3), 0);
    // A length of 0 means no limit: the comparison goes on to the "X" and "Y" that the limit of 3
    // left out.
    EXPECT_LT(compareStrings("abcX", "abcY", 0), 0);

    char* copy = dupString("copy me", "test", 1);
    EXPECT_STREQ(copy, "copy me");
    memFree(copy);
    EXPECT_EQ(dupString(nullptr, "test", 2), nullptr);
}

TEST(TextHelpersTest, StrcmpiAgreesWithTheCLibraryIgnoringCase)
{
    // A fixed seed gives the same pairs on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    // The signs next to the letters in ASCII show which way case is folded: "_" sorts before "a"
    // but after "A", so folding to upper case would order it differently.
    const char alphabet[] = "aAbBzZ_[`{09@ \xe9\xc9";
    // The largest index is sizeof minus 2, which leaves out the literal's closing NUL.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> len(0, 4);
    for (int i = 0; i < 5000; ++i) {
        std::string a, b;
        for (int k = len(rng); k > 0; --k)
            a += alphabet[pick(rng)];
        for (int k = len(rng); k > 0; --k)
            b += alphabet[pick(rng)];
        ASSERT_EQ(sign(strcmpi(a.c_str(), b.c_str())), sign(strcasecmp(a.c_str(), b.c_str())))
            << a << " / " << b;
    }
}

// The run-time's atol of a 32-bit long: within the range it agrees with the C library's;
// past it the number is held at the range's end, never wrapped onto a small one, and the
// caller is told.
TEST(TextHelpersTest, Atol32HoldsANumberPastTheRangeAtItsEnd)
{
    // 4294967297 is 2^32 + 1, which cut to 32 bits would read as 1. The pairs around 2147483647
    // and -2147483648 test both sides of each limit. Many leading zeros do not count as overflow.
    const struct
    {
        const char* text;
        int32_t value;
        bool inRange;
    } cases[] = {
        {"4294967297", INT32_MAX, false},
        {"2147483648", INT32_MAX, false},
        {"-2147483649", INT32_MIN, false},
        {"-4294967297", INT32_MIN, false},
        {"99999999999999999999999999", INT32_MAX, false},
        {"-99999999999999999999999999", INT32_MIN, false},
        {" \t+4294967296x", INT32_MAX, false},
        {"2147483647", INT32_MAX, true},
        {"-2147483648", INT32_MIN, true},
        {"  -12abc", -12, true},
        {"+7", 7, true},
        {"", 0, true},
        {"abc", 0, true},
        {"-", 0, true},
        {"00000000000000000000042", 42, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as true, so the cases past the range pass only if the call really writes the
        // flag.
        bool inRange = true;
        EXPECT_EQ(atol32(c.text, &inRange), c.value);
        EXPECT_EQ(inRange, c.inRange);
        // Past the range the C library's answer depends on how wide its long is, so it serves as a
        // reference only within it.
        if (c.inRange) {
            EXPECT_EQ(atol32(c.text), std::atol(c.text)) << "the C library's reading";
        }
    }
    EXPECT_EQ(atol32(nullptr), 0);
}

// Numbers read and printed as the C library does in the "C" locale, in every locale: its own
// atof and "%f", taken in "C", are the reference.
TEST(BstrutilTest, DecimalNumbersAreTheCLocalesInEveryLocale)
{
    // "12,5" is the telling one: it reads as 12 here, but as 12.5 where the comma is the decimal
    // sign. "1e400" gives infinity, which still compares equal to itself.
    const char* texts[] = {"12.5",   "  -0.25xyz", "+3.75",  "1e3",      "2.5E-2",  ".5",         "7.",
                           "12,5",   "abc",        "",       "-",        "+-1",     "1e400",      "-1e400",
                           "1e-400", "-0.0",       "40:120", "\t9.875 ", "0.1e1.5", "1234567.125"};
    const double values[] = {0, 0.5, -12.25, 1e6, 1.0 / 3, 123456789.987654321, -7e-7};
    // A null locale only asks for the current one. The reference values below hold only if they
    // are taken in "C", so the test stops otherwise.
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    std::vector<double> read;
    std::vector<std::string> printed;
    for (const char* t : texts)
        read.push_back(std::atof(t));
    for (double v : values) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", v);
        printed.push_back(text);
    }
    for (const std::string& locale : vqtest::installedLocales()) {
        SCOPED_TRACE(locale);
        const vqtest::ScopedLocale scope(locale);
        for (size_t i = 0; i < std::size(texts); ++i)
            EXPECT_EQ(atofC(texts[i]), read[i]) << texts[i];
        for (size_t i = 0; i < std::size(values); ++i) {
            char text[64];
            // Six decimals are printed: 1.0 / 3 gives "0.333333", and -7e-7 rounds to "-0.000001".
            printFixedC(values[i], text, sizeof text);
            EXPECT_EQ(text, printed[i]);
        }
    }
    // Cut to the room given, as snprintf cuts.
    char small[5];
    // The full text would be "12.500000"; five bytes leave room for four characters and the NUL.
    printFixedC(12.5, small, sizeof small);
    EXPECT_STREQ(small, "12.5");
    EXPECT_EQ(atofC(nullptr), 0);
}

// Outside text on one line of the log: every control byte and the backslash are written as
// escapes that read back unambiguously; printable and Windows-1252 letters stand as they are.
TEST(LogLineText, ControlBytesAndBackslashesAreEscapedTheRestStands)
{
    // An escaped newline keeps "#Display lost" from starting a log line of its own. Doubling the
    // backslash keeps a path's "\\n" apart from an escaped newline. Control bytes without a short
    // form become "\\x" and two upper-case hex digits, 0x7F among them, while bytes from 0x80 up
    // pass through.
    const struct
    {
        const char* text;
        const char* logged;
    } cases[] = {
        {"", ""},
        {"https://site.example/page?a=1", "https://site.example/page?a=1"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"x\n#Display lost", "x\\n#Display lost"},
        {"\x01\x1b[1m\x1f\x7f", "\\x01\\x1B[1m\\x1F\\x7F"},
        {"C:\\dossier\\n", "C:\\\\dossier\\\\n"},
        {"\xe9t\xe9 \x85 \xff", "\xe9t\xe9 \x85 \xff"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(logLineText(c.text).text(), c.logged) << c.text;
    EXPECT_STREQ(logLineText(nullptr).text(), "");
}
