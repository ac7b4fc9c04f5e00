#include "search/results/relevance.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

namespace {

void testLabels(AString labels[4])
{
    labels[0] = "<RM>";
    labels[1] = "<PC>";
    labels[2] = "<RG>";
    labels[3] = "<IT>";
}

void emptyItLabel(AString labels[4])
{
    testLabels(labels);
    labels[3] = "";
}

// Stands for a relevance filter: folds A-Z to lower case.
void lowerFilter(const ATextFilter*, std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
}

// Labels of which one runs on from the RG label into an entry that begins "ch".
void runOnLabels(AString labels[4])
{
    labels[0] = "/rgch";
    labels[1] = "<pc>";
    labels[2] = "/rg";
    labels[3] = "<it>";
}

// Stands for the base's filter: the ligatures spelt as two letters, the soft hyphen dropped,
// the text ended at 0x01.
int baseFilterCalls = 0;
void baseFilter(std::string& text)
{
    ++baseFilterCalls;
    std::string out;
    for (const char c : text) {
        if (c == '\x01')
            break;
        if (c == '\xe6')
            out += "ae";
        else if (c == '\x8c')
            out += "OE";
        else if (c != '\xad')
            out += c;
    }
    text = out;
}

// lowerFilter with accents folded, and 0x02 made a NUL.
void foldFilter(const ATextFilter* filter, std::string& text)
{
    lowerFilter(filter, text);
    for (char& c : text)
        if (c == '\xe9' || c == '\xc9')
            c = 'e';
        else if (c == '\x02')
            c = '\0';
}

bool bytewise(const ATextFilter*)
{
    return true;
}

class Relevance : public ::testing::Test
{
protected:
    void SetUp() override { gRelevanceLabels = testLabels; }
    void TearDown() override
    {
        gRelevanceLabels = savedLabels;
        gRelevanceFilterInPlace = savedFilter;
        gRelevanceBaseFilter = savedBaseFilter;
        gRelevanceFiltersBytewise = savedBytewise;
    }
    void (*savedLabels)(AString*) = gRelevanceLabels;
    void (*savedFilter)(const ATextFilter*, std::string&) = gRelevanceFilterInPlace;
    void (*savedBaseFilter)(std::string&) = gRelevanceBaseFilter;
    bool (*savedBytewise)(const ATextFilter*) = gRelevanceFiltersBytewise;
};

} // namespace

TEST_F(Relevance, Classes)
{
    struct Case
    {
        const char* query;
        const char* entry;
        int32_t expected;
    };
    const Case cases[] = {
        {"chat", "chat sauvage", 1},
        {"sauvage", "chat sauvage", 2},
        {"chat", "mammif\xe8re<RM>(chat) sauvage", 3},
        {"chat", "mammif\xe8re<RM>chat sauvage", 5},
        {"chat", "chatte", 7},
        {"chat",
         "le\xa0"
         "chat\xa0noir",
         2},
        {"chien chat", "x<RM>(chat)<PC>chien", 3},
        {"chat", "x<PC>chien [chat]", 6},
        {"chat", "x<PC>chien chat", 4},
        {"chat", "x<IT>chat", 7},
        {"Chat", "chat", 7},
        {"b", "x<RM>a (b) c (d)", 3},
        {"d", "x<RM>a (b) c (d)", 5},
        {"", "chat", 7},
        {" chat ", "chat", 1},
        // A word found only in a label, or only across one, is in no field.
        {"RM", "x<RM>y", 7},
        {"xy", "x<RM>y", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankEntryMatch(c.query, AString(c.entry), nullptr), c.expected)
            << c.query << " in " << c.entry;

    // One ranker per query ranks every entry of the table, walked both ways, as a fresh
    // ranking of each entry does; its own entries get their class.
    for (const bool filtered : {false, true}) {
        if (filtered)
            gRelevanceFilterInPlace = lowerFilter;
        int dummy = 0;
        const auto* filter = filtered ? reinterpret_cast<const ATextFilter*>(&dummy) : nullptr;
        for (const Case& q : cases) {
            const AEntryRanker ranker(q.query, filter);
            for (const bool backwards : {false, true})
                for (size_t k = 0; k < std::size(cases); ++k) {
                    const Case& e = cases[backwards ? std::size(cases) - 1 - k : k];
                    const int32_t rank = ranker.rank(AString(e.entry));
                    EXPECT_EQ(rank, rankEntryMatch(q.query, AString(e.entry), filter))
                        << q.query << " in " << e.entry << (filtered ? ", filtered" : "");
                    if (!filtered && std::string(e.query) == q.query)
                        EXPECT_EQ(rank, e.expected) << q.query << " in " << e.entry;
                }
        }
    }
}

TEST_F(Relevance, FilterAppliesToEntryAndLabels)
{
    gRelevanceFilterInPlace = lowerFilter;
    int dummy = 0;
    const auto* filter = reinterpret_cast<const ATextFilter*>(&dummy);
    EXPECT_EQ(rankEntryMatch("chat", AString("CHAT"), filter), 1);
    // The labels fold too, so "<rm>" in the folded entry still cuts the fields.
    EXPECT_EQ(rankEntryMatch("chat", AString("X<RM>(Chat)"), filter), 3);
    const AEntryRanker ranker("chat", filter);
    EXPECT_EQ(ranker.rank(AString("X<RM>(Chat)")), 3);
    EXPECT_EQ(ranker.rank(AString("CHAT")), 1);
}

// Past the entries it ranks through the filters, a ranker whose filters go byte by byte
// ranks through its table of bytes: each entry as a ranker of its own ranks it, whatever
// the filters make of its bytes and wherever its labels and separators stand.
TEST_F(Relevance, ByteTableRanksAsTheFiltersDo)
{
    using namespace std::string_view_literals;
    gRelevanceBaseFilter = baseFilter;
    gRelevanceFilterInPlace = foldFilter;
    gRelevanceFiltersBytewise = bytewise;
    int dummy = 0;
    const auto* filter = reinterpret_cast<const ATextFilter*>(&dummy);
    const std::string_view entries[] = {
        "chat sauvage"sv,
        "CHAT"sv,
        "x<RM>(Chat)"sv,
        "mammif\xe8re<RM>chat sauvage"sv,
        "x<PC>chien [chat]"sv,
        "x<PC>chien chat"sv,
        "x<IT>chat"sv,
        "<RM>chat"sv,
        "chat<RM>"sv,
        "x<RM>"sv,
        "<RG>chat"sv,
        "le\xa0"
        "chat\xa0noir"sv,
        ",chat."sv,
        "\xe6on chat"sv,
        "\x8cuvre chat"sv,
        "ch\xad"
        "at"sv,
        "chat\x01 noir"sv,
        "chien\x02 chat"sv,
        "chien\0chat"sv,
        "\0chat"sv,
        "\xc9t\xe9 chat"sv,
        "x<RM>\xe9t\xe9 (chat)"sv,
        ""sv,
    };
    const char* queries[] = {"chat", "sauvage", "chien chat", "aeon", "noir", "oeuvre", "ete", "rm"};
    for (void (*labels)(AString*) : {testLabels, runOnLabels}) {
        gRelevanceLabels = labels;
        for (const char* query : queries) {
            const AEntryRanker ranker(query, filter);
            for (int32_t ranked = 0; ranked < 2 * AEntryRanker::kEntriesBeforeTable;)
                for (const std::string_view entry : entries) {
                    EXPECT_EQ(ranker.rank(entry), AEntryRanker(query, filter).rank(entry))
                        << query << " in " << entry << " after " << ranked;
                    ++ranked;
                }
            // The filters themselves are no longer run.
            const int calls = baseFilterCalls;
            for (const std::string_view entry : entries)
                ranker.rank(entry);
            EXPECT_EQ(baseFilterCalls, calls) << query;
        }
    }
}

TEST_F(Relevance, EmptyLabelIsRefusedNotLooped)
{
    gRelevanceLabels = emptyItLabel;
    EXPECT_EQ(rankEntryMatch("chat", AString("chat"), nullptr), 7);
    EXPECT_EQ(AEntryRanker("chat", nullptr).rank(AString("chat")), 7);
}

TEST(WholeWord, Positions)
{
    const char* seps = " ,";
    EXPECT_EQ(findWholeWord("chat", "chat", seps), 0);
    EXPECT_EQ(findWholeWord("chat", "un chat", seps), 3);
    EXPECT_EQ(findWholeWord("chat", "chatte,chat", seps), 7);
    EXPECT_EQ(findWholeWord("chat", "achat", seps), -1);
    EXPECT_EQ(findWholeWord("aa", "aaa aa", seps), 4);               // overlapping occurrences examined
    EXPECT_FALSE(isWordInside("chat", "chat (x)", '(', ')', " ()")); // at 0: never inside
    EXPECT_TRUE(isWordInside("chat", "(chat)", '(', ')', "()"));
    EXPECT_TRUE(isWordInside("chat", "x (chat)", '(', ')', " ()"));
    EXPECT_FALSE(isWordInside("chat", "x chat ()", '(', ')', " ()"));
}
