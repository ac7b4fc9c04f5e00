/*
 * Checks the regular expression matcher in two ways: against glibc's regcomp and regexec on the
 * syntax both share, and against tables of expected bounds where this language goes its own way.
 * For the comparison ours() and posix() reduce a result to the same Match. The matcher remembers
 * its last match in gRegExpLast, and group lookups, including the static ones of ARegExp, read
 * from there. Groups must therefore be read before the next search and before the expression is
 * freed.
 */
#include "base/strings/strlib.h"
#include "base/text/bregexp.h"
#include "base/text/regexp.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <regex.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A failed match keeps bounds empty, so two failures compare equal, and two successes are equal
// only when the whole match and every group agree.
struct Match
{
    bool found = false;
    std::vector<std::pair<int32_t, int32_t>> bounds; // whole match, then the groups
    bool operator==(const Match&) const = default;
};

// Lets a failed EXPECT_EQ print bounds in readable form. It has to stand in the namespace of
// Match, where the test library's lookup finds it.
std::ostream& operator<<(std::ostream& os, const Match& m)
{
    if (!m.found)
        return os << "no match";
    for (auto [s, e] : m.bounds)
        os << "[" << s << "," << e << ")";
    return os;
}

// The pattern must be valid, since compileRegExp ends the program on a syntax error; that is why
// the comparison test runs checkRegExp first.
Match ours(const char* pattern, const char* text)
{
    Match m;
    RegExp* e = compileRegExp(pattern);
    int32_t s, t;
    if (matchRegExp(text, e, &s, &t)) {
        m.found = true;
        for (int32_t g = 0; g <= e->fGroupCount; ++g) {
            EXPECT_EQ(regExpGroup(g, &s, &t), 1);
            m.bounds.emplace_back(s, t);
        }
        // One group beyond the pattern's own must be refused, which also catches groups left over
        // from an earlier match.
        EXPECT_EQ(regExpGroup(e->fGroupCount + 1, &s, &t), 0);
    }
    freeRegExp(e);
    return m;
}

// glibc's POSIX basic regular expressions, which share the language's core.
Match posix(const char* pattern, const char* text, size_t groups)
{
    Match m;
    regex_t re;
    // Flags of 0 choose the basic syntax, with \( \) and \{ \}, and treat a newline in the text as
    // an ordinary byte.
    int rc = regcomp(&re, pattern, 0);
    EXPECT_EQ(rc, 0) << "POSIX refused " << pattern;
    // After a failed regcomp there is nothing valid to run or free, so the function leaves before
    // both.
    if (rc)
        return m;
    // Entry 0 is the whole match, hence one more than the groups. The caller passes the count from
    // our own compiler, so both sides list the same number of bounds.
    std::vector<regmatch_t> pm(groups + 1);
    if (regexec(&re, text, pm.size(), pm.data(), 0) == 0) {
        m.found = true;
        for (const regmatch_t& r : pm)
            m.bounds.emplace_back(static_cast<int32_t>(r.rm_so), static_cast<int32_t>(r.rm_eo));
    }
    regfree(&re);
    return m;
}

} // namespace

TEST(RegExpTest, AgreesWithPosixBasicExpressions)
{
    const char* patterns[] = {
        "abc",
        "a.c",
        "a*",
        "ba*",
        "a*b",
        ".*",
        "x\\{2,3\\}",
        "x\\{2\\}",
        "x\\{2,\\}",
        "x\\{0,1\\}y",
        "[abc]*",
        "[^abc]",
        "[a-c]\\{2\\}",
        "[]a]",
        "[a-]",
        "[^]a]x",
        "^ab",
        "b$",
        "^$",
        "a$b",
        "a^b",
        "*a",
        "\\(a*\\)b",
        "\\(a\\)\\1",
        "\\(ab*\\)c\\1",
        "\\([0-9][0-9]*\\)-\\([a-z]*\\)",
        "\\(x\\)\\(y\\)\\2\\1",
        "[\xe0-\xef]*",
        "[^\xe9]\xe9",
        "q\\.r",
        "\\*\\[",
        "[.*]",
        "a[bc]*d",
        "^[^ ]* ",
        "\\(a\\(b\\)c\\)d",
        "[0-9]\\{3\\}-[0-9]\\{2,\\}",
    };
    // Not the empty text: a search never starts at the text's end (see the edge cases).
    const char* texts[] = {
        "abc",     "xabcx",         "aaa",      "baaa",     "aab",  "xxxxx",   "xy",
        "y",       "cabd",          "dddabc",   "]",        "-",    "a]x",     "bx",
        "ab",      "a$b",           "a^b",      "*a",       "aa",   "abbcabb", "12-abc",
        "xyyx",    "\xe9\xe0\xe5z", "a\xe9",    "q.r",      "*[",   "x.y",     "abcbd",
        "one two", "abcd",          "123-4567", "\x80\x81", "z\nb",
    };
    int compared = 0;
    for (const char* pattern : patterns) {
        ASSERT_EQ(checkRegExp(pattern), 0) << pattern;
        RegExp* e = compileRegExp(pattern);
        size_t groups = static_cast<size_t>(e->fGroupCount);
        freeRegExp(e);
        for (const char* text : texts) {
            EXPECT_EQ(ours(pattern, text), posix(pattern, text, groups))
                << "pattern \"" << pattern << "\" on \"" << text << '"';
            ++compared;
        }
    }
    // 36 patterns on 33 texts make 1188 comparisons. The bound notices when a table is cut down or
    // a loop ends early.
    EXPECT_GT(compared, 1000);
}

// Closures in a row over a text they all match: a failing match tries every way of sharing
// the text among them, which no run could finish. Each answer agrees with POSIX's.
TEST(RegExpTest, ClosuresInARowAnswerLikePosixOnALongText)
{
    // Fourteen closures can share up to 40 letters in more than three trillion ways from a single
    // start, so a matcher that only backtracks would hang here instead of failing.
    std::string closures;
    for (int i = 0; i < 14; ++i)
        closures += "[a-z]*";
    const std::string letters(40, 'k');
    // Failing and matching texts come in pairs: with "y$", "yz" fails because y is not last, while
    // "zy" matches. The group in front also checks that the first closure still takes as much as
    // POSIX gives it.
    const struct
    {
        std::string pattern;
        std::string text;
    } cases[] = {
        {closures + "Q", letters},
        {closures + "Q", letters + "Q"},
        {"\\([a-z]*\\)" + closures + "y$", letters + "yz"},
        {"\\([a-z]*\\)" + closures + "y$", letters + "zy"},
        {"^" + closures + "[0-9]", letters},
        {closures + "k\\{2\\}[A-Z]", letters + "kkZ"},
    };
    for (const auto& c : cases) {
        RegExp* e = compileRegExp(c.pattern.c_str());
        const size_t groups = static_cast<size_t>(e->fGroupCount);
        freeRegExp(e);
        EXPECT_EQ(ours(c.pattern.c_str(), c.text.c_str()), posix(c.pattern.c_str(), c.text.c_str(), groups))
            << "pattern \"" << c.pattern << "\" on \"" << c.text << '"';
    }
}

// With a back reference what the rest matches depends on the groups, so nothing of a
// failure is kept: a run that cannot end gives up as a failed match, and the next runs well.
TEST(RegExpTest, ABackReferenceRunThatCannotEndGivesUpAsNoMatch)
{
    // The text has no "b", so the run can only fail, after trying to share 40 letters among 21
    // closures.
    std::string pattern = "\\(a*\\)";
    for (int i = 0; i < 20; ++i)
        pattern += "a*";
    pattern += "b\\1";
    const std::string text(40, 'a');
    RegExp* hopeless = compileRegExp(pattern.c_str());
    RegExp* plain = compileRegExp("a\\(a\\)\\1");
    int32_t s = -1, e = -1;
    // This match comes first so that gRegExpLast is set; otherwise the null check after the
    // hopeless run would prove nothing.
    ASSERT_EQ(execRegExp(text.c_str(), 0, plain, &s, &e), 1);
    EXPECT_EQ(execRegExp(text.c_str(), 0, hopeless, &s, &e), 0);
    EXPECT_EQ(gRegExpLast, nullptr) << "a run given up forgets the last match";
    // From offset 5 the plain expression takes one "a", the group the next and the back reference
    // a third, so the match runs from 5 to 8.
    ASSERT_EQ(execRegExp(text.c_str(), 5, plain, &s, &e), 1);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 8);
    freeRegExp(hopeless);
    freeRegExp(plain);
}

// A back reference compares its whole group at each step: over a long text the run still
// ends at its bound, told in the trace, instead of spending the text's length on every
// step (anchored, over 16,000 bytes, its steps stayed far under the bound while it
// compared some hundred million bytes). A match the first steps find is found as before.
TEST(RegExpTest, ABackReferenceOverALongTextEndsAtTheBound)
{
    // The anchor leaves one starting place, so all the work comes from the lengths the group can
    // take and the comparisons of \1 with each.
    RegExp* e = compileRegExp("^\\(a*\\)\\1*b");
    ASSERT_NE(e, nullptr);
    const std::string text(16000, 'a');
    {
        basetest::TraceCapture trace(1);
        EXPECT_EQ(execRegExp(text.c_str(), 0, e, nullptr, nullptr), 0);
        EXPECT_NE(trace.lines.find("#regexp: matching given up"), std::string::npos) << trace.lines;
    }
    // With a final "b" the first attempt succeeds: the group takes all 16000 letters, \1* repeats
    // zero times, and "b" ends the match at 16001.
    const std::string ended = text + "b";
    int32_t s = -1, f = -1;
    EXPECT_EQ(execRegExp(ended.c_str(), 0, e, &s, &f), 1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(f, 16001);
    freeRegExp(e);
}

TEST(RegExpTest, EdgeCasesOfTheLanguage)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        Match expected;
    };
    // The bounds give the whole match first and then the groups. Closures take as much as they
    // can: x\{2,3\} on five x stops at 3. A star with nothing before it is an ordinary byte, also
    // right after \(. A newline ends the pattern, so "ab\ncd" looks for "ab" alone, whereas a
    // backslash and n match a newline in the text.
    const Case cases[] = {
        {"a*", "baaa", {true, {{0, 0}}}},
        {"x\\{2,3\\}", "xxxxx", {true, {{0, 3}}}},
        {"x\\{2\\}", "xxxxx", {true, {{0, 2}}}},
        {"x\\{2,\\}", "xxxxx", {true, {{0, 5}}}},
        {"[]a]", "]", {true, {{0, 1}}}},
        {"[a-]", "-", {true, {{0, 1}}}},
        {"[^a]", "\x80", {true, {{0, 1}}}},
        {"[a]", "\x80", {}},
        {"[^a]", "", {}},
        {"a*", "", {}}, // nothing is searched from the end of a text
        {"^$", "", {}},
        {"a$b", "a$b", {true, {{0, 3}}}},
        {"a^b", "a^b", {true, {{0, 3}}}},
        {"*a", "*a", {true, {{0, 2}}}},
        {"\\(*a\\)", "x*a", {true, {{1, 3}, {1, 3}}}},
        {"\\(a\\)\\1", "aa", {true, {{0, 2}, {0, 1}}}},
        {"b\\(c\\)", "abcd", {true, {{1, 3}, {2, 3}}}},
        {"ab\ncd", "xabq", {true, {{1, 3}}}},
        {"a\\nb", "a\nb", {true, {{0, 3}}}},
        {"\\(\\)x\\1*", "x", {true, {{0, 1}, {0, 0}}}}, // an empty group repeats nothing
        {"[\xe9]", "\xc9\xe9", {true, {{1, 2}}}},
        {"x\\{1\\}\\{2\\}", "x{2}", {true, {{0, 4}}}}, // a second count is ordinary text
        {"\\{2\\}", "{2}", {true, {{0, 3}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ours(c.pattern, c.text), c.expected) << c.pattern << " on " << c.text;
}

TEST(RegExpTest, SyntaxErrorsByNumber)
{
    struct Case
    {
        const char* pattern;
        int32_t number;
    };
    // The pairs mark the limits: nine nested groups compile and a tenth gives 43; a count of 254
    // compiles and 255 gives 11. A back reference needs its group closed before it, so \1\(a\)
    // gives 25. An anchor alone is a valid pattern, but an empty one is not.
    const Case cases[] = {
        {"", 41},
        {"\n", 41},
        {"\\(a", 42},
        {"a\\)", 42},
        {"\\(\\(\\(\\(\\(\\(\\(\\(\\(\\(", 43},
        {"\\(\\(\\(\\(\\(\\(\\(\\(\\(a\\)\\)\\)\\)\\)\\)\\)\\)\\)", 0},
        {"x\\{1,2,3\\}", 44},
        {"x\\{1\\", 45},
        {"x\\{1\\x", 45},
        {"x\\{3,1\\}", 46},
        {"[a", 49},
        {"[a\nb]", 49},
        {"[a-", 49},
        {"x\\{255\\}", 11},
        {"x\\{254\\}", 0},
        {"x\\{99999999999\\}", 11},
        {"x\\{a\\}", 16},
        {"x\\{,5\\}", 16},
        {"x\\{\\}", 16},
        {"x\\{", 16},
        {"\\1", 25},
        {"\\1\\(a\\)", 25},
        {"\\(a\\)\\2", 25},
        {"\\(a\\)\\1", 0},
        {"a\\\n", 36},
        {"^", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkRegExp(c.pattern), c.number) << '"' << c.pattern << '"';
}

// A byte of 0x80 or more is negative where char is signed. Used unconverted as an index or a range
// bound it would go wrong, so single bytes, negated classes and forty ranges in a row are compiled
// here.
TEST(RegExpTest, AByteOfTheUpperHalfInBracketsIsNoOverflow)
{
    EXPECT_EQ(checkRegExp("[\xe9]"), 0);
    EXPECT_EQ(checkRegExp("[^\xe9]"), 0);
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "[\xe0-\xef]";
    EXPECT_EQ(checkRegExp(many.c_str()), 0);
}

TEST(RegExpTest, ALoneTrailingBackslashIsReadAsItselfAndNothingBeyond)
{
    // The pattern sits in a block of its exact size, so that reading past it is caught.
    const char text[] = "a\\";
    // sizeof counts the closing 0, so the block is three bytes: "a", the backslash and the 0. A
    // compiler that skipped the byte after a backslash would step over the 0 and out of the block.
    std::unique_ptr<char[]> pattern(new char[sizeof text]);
    std::memcpy(pattern.get(), text, sizeof text);
    EXPECT_EQ(checkRegExp(pattern.get()), 0);
    EXPECT_EQ(ours(pattern.get(), "xa\\y"), (Match{true, {{1, 3}}}));
    EXPECT_EQ(ours("\\", "\\"), (Match{true, {{0, 1}}}));
}

TEST(RegExpDeathTest, ACompileErrorEndsTheProgram)
{
    // The statement runs in a child process, so the exit it expects does not end the test run
    // itself.
    EXPECT_EXIT(compileRegExp("\\(unclosed"), testing::ExitedWithCode(1), "");
}

TEST(RegExpTest, SearchesFromAnOffsetAndKeepsTheLastMatch)
{
    RegExp* x = compileRegExp("x*");
    RegExp* b = compileRegExp("b");
    const char* text = "abxxb";
    int32_t s = -1, e = -1;
    EXPECT_EQ(execRegExp(text, 2, b, &s, &e), 1);
    EXPECT_EQ(s, 4) << "offsets count from the text's first byte";
    EXPECT_EQ(e, 5);
    EXPECT_EQ(gRegExpLast, b);
    // Offset 5 is the length of the text. x* could match the empty string there, so only the rule
    // against searching from the end makes this fail.
    EXPECT_EQ(execRegExp(text, 5, x, &s, &e), 0) << "at the text's end nothing is tried";
    EXPECT_EQ(gRegExpLast, b) << "and the last match stays";
    EXPECT_EQ(execRegExp(nullptr, 0, x, &s, &e), 0);
    EXPECT_EQ(gRegExpLast, b);
    RegExp* q = compileRegExp("q");
    // Unlike the two calls that never started a search, this one runs and finds nothing, and that
    // clears the last match.
    EXPECT_EQ(execRegExp(text, 0, q, nullptr, nullptr), 0);
    freeRegExp(q);
    EXPECT_EQ(gRegExpLast, nullptr) << "a failed search forgets the last match";
    EXPECT_EQ(regExpGroup(0, &s, &e), 0);
    // Makes x the last match again, so that freeing it can be seen to clear gRegExpLast.
    EXPECT_EQ(execRegExp(text, 2, x, nullptr, nullptr), 1);
    freeRegExp(x);
    EXPECT_EQ(gRegExpLast, nullptr) << "freeing the last match's expression forgets it";
    freeRegExp(b);
    EXPECT_EQ(freeRegExp(nullptr), nullptr);

    RegExp* anchored = compileRegExp("^b");
    // "^" binds to the offset where the search starts, not to the text's first byte. From 1 it
    // matches the "b" there; from 2 it fails although a "b" follows at 4.
    EXPECT_EQ(execRegExp(text, 1, anchored, &s, &e), 1);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(execRegExp(text, 2, anchored, &s, &e), 0);
    freeRegExp(anchored);
}

TEST(RegExpClassTest, ReplacementsAndGroups)
{
    EXPECT_STREQ(ARegExp("%A%").replaceAll("%A%-%A%", "1").text(), "1-1");
    // Each search starts where the last match ended, and "^" holds at that start. So the three
    // leading a's go one after another, and the "b" stops the run.
    EXPECT_STREQ(ARegExp("^a").replaceAll("aaab", "1").text(), "111b");
    // The plain replacement is put in as it stands, backslash included; only the formatted
    // variants read $ as a group.
    EXPECT_STREQ(ARegExp("%PATHINFO%").replaceFirst("x=%PATHINFO%;y=%PATHINFO%", "C:\\").text(),
                 "x=C:\\;y=%PATHINFO%");
    EXPECT_STREQ(ARegExp("none").replaceFirst("text", "x").text(), "text");
    EXPECT_STREQ(ARegExp("\\([/#{}]\\)").replaceAllFormatted("a/b#c{d}e", "\\$1").text(),
                 "a\\/b\\#c\\{d\\}e");
    EXPECT_STREQ(ARegExp("\\([a-z]*\\)=\\([0-9]*\\)").replaceAllFormatted("x=1,yy=22", "$2:$1").text(),
                 "1:x,22:yy");

    // The starts at 0 to 2 fail because no "=" follows the letters there. href begins at 3 and the
    // closing quote is at 17, so the end is 18.
    ARegExp attribute("\\([a-z]*\\)=\"\\([^\"]*\\)\"");
    int32_t s, e;
    ASSERT_TRUE(attribute.match("<a href=\"page.htm\">", &s, &e));
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 18);
    // group and expandGroups are static and read the last match, so no other search may come
    // between them and the match above.
    EXPECT_STREQ(ARegExp::group(1).text(), "href");
    EXPECT_STREQ(ARegExp::group(2).text(), "page.htm");
    EXPECT_STREQ(ARegExp::group(3).text(), "");
    EXPECT_STREQ(ARegExp::expandGroups("$2 ($1) $$").text(), "page.htm (href) $");
}

TEST(RegExpClassTest, ReplaceAllAdvancesOverEmptyMatches)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        const char* result;
    };
    // At an empty match the replacement goes in, one byte is copied and the search moves on, or it
    // would stay in place for ever. b* on "abbc" gives "-a" at 0, "-" for "bb" and "-c" at 3.
    // After the last byte no search is made, so "abc" gets no dash at its end.
    const Case cases[] = {
        {"x*", "abc", "-a-b-c"},
        {"b*", "abbc", "-a--c"},
        {"^", "ab", "-a-b"},
        {"$", "ab", "ab-"}, // a search from the start still reaches the end
        {"$", "", ""},      // a search from the end is never made
        {"\\(\\)", "ab", "-a-b"},
        {"x*", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ARegExp(c.pattern).replaceAll(c.text, "-").text(), c.result)
            << c.pattern << " on " << c.text;
}
