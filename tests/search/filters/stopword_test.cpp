/*
 * Checks character tables, stop words, line reading and thesaurus bases by writing small files
 * into a temporary directory and loading them back. Table and stop word loads act on engine-wide
 * state (the key table, the stop word list, stopwordsOff, engineErrorText), so the fixture resets
 * tables and list after each test. Thesaurus tests go through a fixed order: write a base, set the
 * key width, init, open, then First before Next, and close. Failures are checked by their code and
 * often by the error text too.
 */
#include "search/filters/stopword.h"

#include "search/engine/engine.h"
#include "search/engine/thes.h"

#include "search_support.h"

#include "platform/kernel/kernel_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace vqtest;

namespace {

// Gives each test its own directory and, on the way out, unloads what the test loaded. The tables
// and the stop word list outlive the test object, so without TearDown a list loaded by one test
// would still answer in the next.
class TablesTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;
    void TearDown() override
    {
        FreeStopwords();
        LoadWordTables(nullptr, nullptr, nullptr);
    }
    std::string table(const std::string& name, const std::string& text)
    {
        return windowsPath(dir.write(name, text));
    }
};

TEST_F(TablesTest, TableRulesTranslateWords)
{
    struct Case
    {
        const char* rules;
        bool loads;
        const char* word;
        const char* translated;
    };
    // A rule reads first byte, count, target: 'a' 26 'A' sends the 26 bytes from 'a' to those from
    // 'A', and 0x80 128 UNUSED drops 0x80 to 0xFF, so the accented byte vanishes from the word.
    // The row starting at 200 would run 100 bytes, past 255. A rule lacking its target or a
    // closing quote also fails. The literal with \xC9 is split because the 'c' after it is a hex
    // digit and would join the escape.
    const Case cases[] = {
        {"'a' 26 'A'\n", true, "maison", "MAISON"},
        {"; comment\r\n\r\n0x80 128 UNUSED\r\n", true, "caf\xE9s", "cafs"},
        {"0xC9 1 'E'\n39 1 UNUSED\n", true,
         "l'\xC9"
         "cole",
         "lEcole"},
        {"'a' 26 'A'\n200 100 0\n", false, "abc", "ABC"}, // out of bounds; earlier rules stay
        {"65 1\n", false, "A", "A"},
        {"'a 1 'b'\n", false, "a", "a"},
        {"'a' 1 0\n", true, "bab", "b"}, // a byte mapped to 0 ends the word
    };
    for (const Case& c : cases) {
        // Left unset on purpose: "65 1" fails to load, yet 'A' must still translate to 'A', so the
        // load has to fill in the identity before it applies any rule.
        unsigned char t[256];
        EXPECT_EQ(LoadCharTable(t, table("t.tab", c.rules).c_str()), c.loads) << c.rules;
        char out[64];
        EXPECT_STREQ(translateCopy(out, c.word, t), c.translated) << c.rules;
    }
    unsigned char t[256];
    EXPECT_TRUE(LoadCharTable(t, windowsPath(dir.file("missing.tab")).c_str())); // identity
    EXPECT_EQ(t[uint8_t('x')], 'x');
    // The code tells which argument was refused: the first is the key table, the second the stop
    // table. The latter's count of 300 exceeds the 256 entries.
    EXPECT_EQ(LoadWordTables(table("bad.tab", "65 1\n").c_str(), nullptr, nullptr), ENGINE_KEY_TABLE);
    EXPECT_EQ(LoadWordTables(nullptr, table("bad2.tab", "1 300 0\n").c_str(), nullptr), ENGINE_STOP_TABLE);
    // Zero bytes are no text: a zeroed table, short or longer than a line's buffer, and a rule
    // with a zero byte inside are refused, not read as empty lines (the identity).
    const struct
    {
        const char* name;
        // Built with explicit lengths, since a plain C string would end at its first zero byte: 11
        // bytes of rule, three zeros and an LF make 15.
        std::string text;
    } zeroed[] = {{"zero8.tab", std::string(8, '\0')},
                  {"zero300.tab", std::string(300, '\0')},
                  {"zeroline.tab", std::string("'a' 26 'A'\n\0\0\0\n", 15)},
                  {"zerorule.tab", std::string("'a'\0 26 'A'\n", 12)}};
    for (const auto& z : zeroed) {
        EXPECT_EQ(LoadWordTables(table(z.name, z.text).c_str(), nullptr, nullptr), ENGINE_KEY_TABLE)
            << z.name;
        // The error text is the path of the refused file; calling table again rewrites the same
        // text and gives that path.
        EXPECT_EQ(std::string(engineErrorText), table(z.name, z.text)) << z.name;
    }
}

TEST_F(TablesTest, StopWordsMatchWholeTranslatedWords)
{
    // Mixes CRLF, LF, an empty line and both cases. With the upper-casing stop table, "le" finds
    // "LE" and the listed "de" is found too, so both the list and the word asked for go through
    // the table.
    std::string path = windowsPath(dir.write("stop.txt", "LE\r\nLA\r\n\r\nde\n"));
    std::string upper = table("up.tab", "'a' 26 'A'\n");
    ASSERT_EQ(LoadWordTables(nullptr, upper.c_str(), path.c_str()), 0);
    EXPECT_EQ(stopwordsOff, 0);
    for (const char* w : {"le", "LA", "la", "de"})
        EXPECT_EQ(IsStopwordDefault(w), 1) << w;
    // Prefixes and extensions of listed words must miss, and the file's empty line must not make
    // the empty word a stop word.
    for (const char* w : {"l", "les", "d", ""})
        EXPECT_EQ(IsStopwordDefault(w), 0) << w;
    FreeStopwords();
    EXPECT_EQ(IsStopwordDefault("le"), 0);
    // A file past the list's 16-bit size is refused, not overrun.
    std::string big(kStopwordFileLimit + 10, 'a');
    // An LF at 10, 21, 32 and so on cuts the text into ten-letter words, so only the total size
    // can be the reason for refusal.
    for (size_t i = 10; i < big.size(); i += 11)
        big[i] = '\n';
    EXPECT_EQ(LoadWordTables(nullptr, nullptr, windowsPath(dir.write("big.txt", big)).c_str()),
              ENGINE_STOPWORDS);
    EXPECT_EQ(stopwordsOff, 1);
    // Exactly the limit still loads, so the bound is inclusive. The words use 'b' so that a hit
    // can't come from the list before.
    std::string fits(kStopwordFileLimit, 'b');
    for (size_t i = 10; i < fits.size(); i += 11)
        fits[i] = '\n';
    EXPECT_EQ(LoadWordTables(nullptr, nullptr, windowsPath(dir.write("fits.txt", fits)).c_str()), 0);
    EXPECT_EQ(IsStopwordDefault("bbbbbbbbbb"), 1);
}

// Stop words follow the session's file: none, a missing one, then one that loads.
TEST_F(TablesTest, StopWordsFollowTheSessionsFile)
{
    ASSERT_EQ(LoadWordTables(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(stopwordsOff, 1);
    const std::string missing = windowsPath(dir.file("absent.stp"));
    EXPECT_EQ(LoadWordTables(nullptr, nullptr, missing.c_str()), ENGINE_STOPWORDS);
    EXPECT_EQ(stopwordsOff, 1);
    EXPECT_EQ(std::string(engineErrorText), missing);
    // The direct call has its own codes: 105 for the missing file, which LoadWordTables reports as
    // ENGINE_STOPWORDS, and 1 for the present file below, where LoadWordTables gives 0.
    EXPECT_EQ(LoadStopwords(missing.c_str(), stopCharTable), 105);
    const std::string present = windowsPath(dir.write("stop.stp", "le\nla\n"));
    ASSERT_EQ(LoadWordTables(nullptr, nullptr, present.c_str()), 0);
    EXPECT_EQ(stopwordsOff, 0);
    EXPECT_EQ(IsStopwordDefault("la"), 1);
    EXPECT_EQ(LoadStopwords(present.c_str(), stopCharTable), 1);
    // A missing table file is no error: the identity, the key table current again.
    setKeyTable(nullptr);
    ASSERT_EQ(LoadWordTables(windowsPath(dir.file("absent.tab")).c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(keyCharTable[uint8_t('a')], 'a');
    EXPECT_EQ(currentKeyTable, keyCharTable);
}

TEST_F(TablesTest, LinesAreReadUpToTheirEnds)
{
    struct Case
    {
        std::string text;
        int32_t size;
        // A positive answer counts the line end: "ab\n" gives 3, "ab\r\n" gives 4. Zero means
        // bytes were read without reaching an end, as for a last line "cd"; -1 means nothing is
        // left. With size 5, "abcdefgh\n" comes as four bytes, four bytes, then the LF alone: 0,
        // 0, 1.
        std::vector<int32_t> lengths; // the answers in turn
        uint8_t flags;                // the flags at the end
    };
    const Case cases[] = {
        {"ab\ncd\n", 80, {3, 3, -1}, 0},
        {"ab\r\ncd", 80, {4, 0, -1}, 0},
        {"ab\rcd\ref\r", 80, {3, 3, 3, -1}, 8},
        {"abcdefgh\n", 5, {0, 0, 1, -1}, 0}, // a line longer than the buffer comes in pieces
    };
    for (const Case& c : cases) {
        std::string path = windowsPath(dir.write("lines", c.text));
        HFILE f = _lopen(path.c_str(), OF_READ);
        ASSERT_NE(f, HFILE_ERROR);
        // The reads below expect the first line, so fileLength must leave the position at the
        // start.
        EXPECT_EQ(fileLength(f), int32_t(c.text.size()));
        uint8_t flags = 0;
        char buffer[80];
        for (int32_t want : c.lengths)
            EXPECT_EQ(readFileLine(buffer, c.size, f, &flags), want) << c.text;
        EXPECT_EQ(flags, c.flags);
        _lclose(f);
    }
}

// Adds a thesaurus written from entries and opened for the test. Its TearDown closes the base
// first, while the directory still exists, then lets the parent reset the tables.
class ThesaurusTest : public TablesTest
{
protected:
    Thesaurus t{};
    void open(const std::vector<vqindex::ThesaurusEntry>& entries)
    {
        std::string path = dir.file("thes");
        vqindex::BaseInfo info;
        ASSERT_EQ(vqindex::writeThesaurus(path, entries, &info), "");
        // The width is a global setting, not an argument of open, so the writer's value has to be
        // set before the keys are looked up.
        ThesaurusSetKeyWidth(int32_t(info.widthArgument));
        ThesaurusInit(&t, windowsPath(path).c_str(), "");
        ASSERT_EQ(ThesaurusOpen(&t, 1), 0);
    }
    void TearDown() override
    {
        // A dctFile of -1 marks a closed base, so a test that closed it itself is not closed
        // twice.
        if (t.dctFile != -1)
            ThesaurusClose(&t);
        TablesTest::TearDown();
    }
};

TEST_F(ThesaurusTest, RelationsYieldTheirTermsInOrder)
{
    LoadWordTables(nullptr, nullptr, nullptr);
    char out[140];
    open({{"arbre", 3, {"chene", "hetre", "pin"}}, {"arbre", 1, {"bouleau"}}, {"fleur", 2, {"plante"}}});
    EXPECT_EQ(ThesaurusNext(&t, out), THES_NOT_STARTED);
    ASSERT_EQ(ThesaurusFirst(&t, 3, "arbre", out, 1), 0);
    EXPECT_STREQ(out, "chene");
    ASSERT_EQ(ThesaurusNext(&t, out), 0);
    EXPECT_STREQ(out, "hetre");
    ASSERT_EQ(ThesaurusNext(&t, out), 0);
    EXPECT_STREQ(out, "pin");
    EXPECT_EQ(ThesaurusNext(&t, out), THES_NO_MORE);
    // The headword exists but has no relation 2, which differs from 6 and 0, numbers refused as
    // relations whatever the word.
    EXPECT_EQ(ThesaurusFirst(&t, 2, "arbre", out, 1), THES_NO_KEY);
    EXPECT_EQ(ThesaurusFirst(&t, 6, "arbre", out, 1), THES_BAD_RELATION);
    // The error text holds the relation number as a single raw byte, not as digits.
    EXPECT_STREQ(engineErrorText, "\x06");
    EXPECT_EQ(ThesaurusFirst(&t, 0, "arbre", out, 1), THES_BAD_RELATION);
    // Listing headwords from the first key up to the first relation key.
    ASSERT_EQ(ThesaurusFirst(&t, 255, nullptr, out, 1), 0);
    EXPECT_STREQ(out, "arbre");
    ASSERT_EQ(ThesaurusNext(&t, out), 0);
    EXPECT_STREQ(out, "fleur");
    EXPECT_EQ(ThesaurusNext(&t, out), THES_NOT_HEADWORD);
    // "chene" occurs only as a term of "arbre", so it can't start a headword listing.
    EXPECT_EQ(ThesaurusFirst(&t, 255, "chene", out, 1), THES_NO_HEADWORD);
    EXPECT_EQ(ThesaurusOpen(&t, 1), THES_ALREADY_OPEN);
    EXPECT_EQ(ThesaurusClose(&t), 0);
    EXPECT_EQ(ThesaurusClose(&t), THES_NOT_OPEN);
}

TEST_F(ThesaurusTest, LongLinesAreCutAndTerminated)
{
    // One byte under the 128-byte cut, so the term must come back whole.
    std::string longTerm(127, 'x');
    open({{"mot", 3, {longTerm}}});
    // A line of 129 bytes or more without its LF in reach is cut at 128 bytes.
    std::string dct = "\n" + std::string(300, 'y') + "\n";
    std::string path = windowsPath(dir.write("long.dct", dct));
    HFILE f = _lopen(path.c_str(), OF_READ);
    char out[160];
    // Filling with 'Z' exposes a missing terminator: strlen would then run past 128.
    std::memset(out, 'Z', sizeof out);
    ASSERT_EQ(ThesaurusReadLine(out, 1, f), 0);
    EXPECT_EQ(std::strlen(out), 128u);
    EXPECT_EQ(ThesaurusReadLine(out, -5, f), 106);
    _lclose(f);
    char term[140];
    ASSERT_EQ(ThesaurusFirst(&t, 3, "mot", term, 1), 0);
    EXPECT_EQ(std::string(term), longTerm);
    // A thesaurus whose index base is missing is refused.
    Thesaurus other;
    std::string half = dir.write("half.dct", "\n");
    ThesaurusInit(&other, windowsPath(dir.file("half")).c_str(), "");
    EXPECT_EQ(ThesaurusOpen(&other, 1), 105);
    // The terms file exists here and only the index is missing; the failed open must not leave
    // dctFile set.
    EXPECT_EQ(other.dctFile, -1);
}

// A base named with its index extension has its terms file beside it, that extension
// replaced by ".dct".
TEST_F(ThesaurusTest, TheTermsFileReplacesTheBaseExtension)
{
    const std::string path = dir.file("forms");
    vqindex::BaseInfo info;
    ASSERT_EQ(vqindex::writeThesaurus(path, {{"arbre", 3, {"chene"}}}, &info), "");
    // Only the index is renamed, so opening forms.abp has to find forms.dct, not forms.abp.dct.
    std::filesystem::rename(path, path + ".abp");
    ThesaurusSetKeyWidth(int32_t(info.widthArgument));
    ThesaurusInit(&t, windowsPath(path + ".abp").c_str(), "");
    ASSERT_EQ(ThesaurusOpen(&t, 1), 0) << engineErrorText;
    char out[140];
    ASSERT_EQ(ThesaurusFirst(&t, 3, "arbre", out, 1), 0);
    EXPECT_STREQ(out, "chene");
    // Without it the error names the file looked for.
    Thesaurus other;
    ThesaurusInit(&other, windowsPath(dir.file("none.abp")).c_str(), "");
    EXPECT_EQ(ThesaurusOpen(&other, 1), 105);
    EXPECT_EQ(std::string(engineErrorText), windowsPath(dir.file("none")) + ".dct");
}

TEST(ThesaurusWidth, KeyWidthFromCounts)
{
    struct Case
    {
        int32_t n;
        int32_t docBits;
    };
    // The expected width is the bits needed for n plus one: 255 takes 8 bits and gives 9, while
    // 65536 and 131071 both take 17 and give 18.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{255, 9}, Case{65536, 18}, Case{131071, 18}}) {
        ThesaurusSetKeyWidth(c.n);
        Thesaurus t;
        ThesaurusInit(&t, "none", "");
        char out[140];
        ThesaurusFirst(&t, 3, "x", out, 1); // sets the base's width, then finds no key
        EXPECT_EQ(t.index.docBits, c.docBits) << c.n;
    }
    // The setting outlives this test; tests that open a base set their own width first.
    ThesaurusSetKeyWidth(131071);
}

} // namespace
