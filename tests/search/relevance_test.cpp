/*
 * Checks the class from 1 to 7 that an index entry gets for a query, a lower number being a better
 * match. The labels that cut an entry into fields and the text filter are global function
 * pointers, which the fixture replaces and puts back. The same table is ranked by the one-shot
 * rankEntryMatch and by a reusable AEntryRanker, which must agree. The last test covers the
 * whole-word search by itself.
 */
#include "search/relevance.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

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
    // Bytes above 127, such as the \xe8 in the table, are left as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
}

class Relevance : public ::testing::Test
{
protected:
    void SetUp() override { gRelevanceLabels = testLabels; }
    void TearDown() override
    {
        gRelevanceLabels = savedLabels;
        gRelevanceFilterInPlace = savedFilter;
    }
    // Both pointers are saved while the fixture is constructed, which is before SetUp replaces the
    // labels.
    void (*savedLabels)(AString*) = gRelevanceLabels;
    void (*savedFilter)(const ATextFilter*, std::string&) = gRelevanceFilterInPlace;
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
    // A word that begins the first field gives 1 and one further on gives 2. In <RM> it gives 3
    // inside the first parentheses and 5 elsewhere, even in a second pair; in <PC> it gives 4, or
    // 6 inside square brackets. The rest is 7, including a word in <IT>. The byte \xa0 separates
    // words as a space does.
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
        // lowerFilter does not look at its filter argument, so the address of any object serves as
        // a non-null filter.
        int dummy = 0;
        const auto* filter = filtered ? reinterpret_cast<const ATextFilter*>(&dummy) : nullptr;
        for (const Case& q : cases) {
            // The ranker is kept for the whole table, in both directions, so anything one entry
            // left behind in it would show up in the rank of another.
            const AEntryRanker ranker(q.query, filter);
            for (const bool backwards : {false, true})
                for (size_t k = 0; k < std::size(cases); ++k) {
                    const Case& e = cases[backwards ? std::size(cases) - 1 - k : k];
                    const int32_t rank = ranker.rank(AString(e.entry));
                    EXPECT_EQ(rank, rankEntryMatch(q.query, AString(e.entry), filter))
                        << q.query << " in " << e.entry << (filtered ? ", filtered" : "");
                    // The expected classes were set for unfiltered text; folding can change them.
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

TEST_F(Relevance, EmptyLabelIsRefusedNotLooped)
{
    // An empty string is found at every position, so it cannot cut an entry into fields. The
    // answer is 7, although "chat" in "chat" is class 1 with the full labels.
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
    // The occurrences at 0 and 1 each touch another "a", so the first whole word is at 4.
    EXPECT_EQ(findWholeWord("aa", "aaa aa", seps), 4);               // overlapping occurrences examined
    EXPECT_FALSE(isWordInside("chat", "chat (x)", '(', ')', " ()")); // at 0: never inside
    // The parentheses have to be among the separators too, or "chat" would not count as a whole
    // word between them.
    EXPECT_TRUE(isWordInside("chat", "(chat)", '(', ')', "()"));
    EXPECT_TRUE(isWordInside("chat", "x (chat)", '(', ')', " ()"));
    EXPECT_FALSE(isWordInside("chat", "x chat ()", '(', ')', " ()"));
}
