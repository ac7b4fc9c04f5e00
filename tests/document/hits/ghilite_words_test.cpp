/*
 * Gives queries to a word highlighter and checks its answers for a piece of text: a full match, or
 * a partial one that more words could complete. Query text is split at line ends into queries,
 * each kept as a group of word sets, and matchWord holds the text against them. The tests look at
 * the groups as well as the answers, since an odd query can leave a group with fewer sets than its
 * text suggests. The rest covers the notification sent on each change, the filter table, and a
 * query list built by the search engine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/text/textfilter.h"
#include "doc_support.h"
#include "document/hits/ghilite_words.h"
#include "framework/commands/fnotify.h"
#include "search/queries/oper.h"

using namespace doctest;

namespace {

struct Answer
{
    int16_t match;
    int16_t partial;
};

Answer ask(AWordHilite& words, const char* text)
{
    // Starts at -1, which no case expects, so a matchWord that left partial unwritten would show
    // up.
    int16_t partial = -1;
    const int16_t match = words.matchWord(text, static_cast<uint32_t>(std::strlen(text)), &partial);
    return Answer{match, partial};
}

TEST(WordHilite, WordListsPhrasesAndExpressions)
{
    // The number after <EXPR> is how far on the next part may stand, in words: with 3, "tigre" may
    // be the third word after "lion" but not the fourth. With three parts the distance runs from
    // the part found before: in "a c x b", b is three words from a but two from c, which fits 2,
    // and one more x breaks it.
    struct Case
    {
        const char* query;
        const char* text;
        int16_t match;
        // 1 when whole words are still to come, as with "new" for "new york". A word cut short,
        // such as "lio" for "lion", is not partial.
        int16_t partial;
    } cases[] = {
        {"lion", "lion", 1, 0},
        {"lion", "lions", 0, 0},
        {"lion", "lio", 0, 0},
        {"lion*", "lion", 1, 0},
        {"lion*", "lionne", 1, 0},
        {"lion*", "lio", 0, 0},
        {"lion,tigre", "lion", 1, 0},
        {"lion,tigre", "tigre", 1, 0},
        {"lion,tigre", "ours", 0, 0},
        // The wildcard flag is the last word's: "tigre" clears it for the whole set.
        {"lio*,tigre", "lion", 0, 0},
        {"lio*,tigre", "lio", 1, 0},
        {"new york", "new", 0, 1},
        {"new york", "new york", 1, 0},
        {"new york", "new yorker", 0, 0},
        {"lion <EXPR>3 tigre", "lion and a tigre", 1, 0},
        {"lion <EXPR>3 tigre", "lion and a big tigre", 0, 0},
        {"lion <EXPR>3 tigre", "lion and", 0, 1},
        {"lion <EXPR>3 tigre", "tigre and lion", 0, 0},
        {"lion <EXPR>1 tigre", "lion tigre", 1, 0},
        {"lion <EXPR>1 tigre", "lion a tigre", 0, 0},
        // Three parts, any order after the first word.
        {"a <EXPR>2 b <EXPR>2 c", "a c x b", 1, 0},
        {"a <EXPR>2 b <EXPR>2 c", "a c x x b", 0, 0},
    };
    for (const Case& c : cases) {
        AWordHilite words(c.query, " ", ATextFilter());
        const Answer a = ask(words, c.text);
        EXPECT_EQ(a.match, c.match) << c.query << " / " << c.text;
        EXPECT_EQ(a.partial, c.partial) << c.query << " / " << c.text;
    }
}

TEST(WordHilite, QueriesByLineAndTheGroupsTheyMake)
{
    AWordHilite words("lion\ntigre", " ", ATextFilter());
    EXPECT_EQ(words.queryCount(), 2);
    EXPECT_EQ(ask(words, "tigre").match, 1);
    EXPECT_EQ(ask(words, "lion").match, 1);
    EXPECT_TRUE(words.mayStartWith('t'));
    EXPECT_FALSE(words.mayStartWith('x'));

    // "\r\n" leaves an empty query between its characters: it matches nothing and
    // does not stop the others.
    words.setText("ours\r\nloup");
    EXPECT_EQ(words.queryCount(), 3);
    EXPECT_EQ(words.fGroups[1]->fSetCount, 0u);
    EXPECT_EQ(ask(words, "loup").match, 1);
    EXPECT_EQ(ask(words, "lion").match, 0);
    // The line end that closes the text opens no query after it.
    const struct
    {
        const char* text;
        int32_t queries;
    } lines[] = {{"lion\ntigre\n", 2}, {"ours\r\n", 2}, {"\n", 1}, {"lion\n\n", 2}};
    // "ours\r\n" makes two queries, "ours" and the empty one between the two characters. A lone
    // "\n" closes one empty query, and in "lion\n\n" the second line end closes another.
    for (const auto& c : lines) {
        words.setText(c.text);
        EXPECT_EQ(words.queryCount(), c.queries) << c.text;
    }
    // More lines than a 16-bit count holds are all queries.
    std::string many;
    for (int i = 0; i < 40000; ++i)
        many += "ours\n";
    words.setText(many.c_str());
    EXPECT_EQ(words.queryCount(), 40000);

    AWordHilite phrases("new york", " ", ATextFilter());
    const AQueryGroup& phrase = *phrases.fGroups[0];
    EXPECT_EQ(phrase.fPhrase, 1);
    EXPECT_EQ(phrase.fExpression, 0);
    // The marker splits before the comma does, so the three sets are "lion", then "tigre" or
    // "ours", then "loup". The group keeps the larger of the distances 3 and 5, and each set keeps
    // the distance written in front of it. The blanks do not make it a phrase as well.
    AWordHilite expression("lion <EXPR>3 tigre,ours <EXPR>5 loup", " ", ATextFilter());
    const AQueryGroup& e = *expression.fGroups[0];
    EXPECT_EQ(e.fExpression, 1);
    EXPECT_EQ(e.fPhrase, 0);
    EXPECT_EQ(e.fSetCount, 3u);
    EXPECT_EQ(e.fMaxDistance, 5u);
    EXPECT_TRUE(e.fWordSets[1]->holds("tigre"));
    EXPECT_TRUE(e.fWordSets[1]->holds("ours"));
    EXPECT_EQ(e.fWordSets[2]->fDistance, 5);
}

TEST(WordHilite, NoQueryMatchesNothing)
{
    // With two arguments the string is the separators, not a query, so this highlighter starts
    // with no queries.
    AWordHilite words(" ", ATextFilter());
    EXPECT_EQ(words.queryCount(), 0);
    for (int c = 0; c < 256; ++c)
        ASSERT_FALSE(words.mayStartWith(c)) << c;
    EXPECT_EQ(ask(words, "lion").match, 0);
    // A null list is accepted and means no queries.
    words.setQueries(nullptr);
    EXPECT_EQ(ask(words, "lion").match, 0);
}

// Queries that begin with the marker, or whose part has no blank after its distance,
// make fewer word sets than parts; they are matched with the sets they have.
TEST(WordHilite, ExpressionsWithMissingPartsMatchWithoutFault)
{
    const char* queries[] = {"<EXPR>3 tigre",
                             "<EXPR>",
                             "<EXPR><EXPR>2 a",
                             "lion <EXPR>3",
                             "lion <EXPR>",
                             "<EXPR>3 tigre <EXPR>2 ours",
                             "lion <EXPR><EXPR>3 tigre"};
    for (const char* q : queries) {
        AWordHilite words(q, " ", ATextFilter());
        // The empty text is asked with length 0, and its text[0] below is the terminator, so
        // mayStartWith also gets a zero byte.
        for (const char* text : {"tigre", "lion tigre", "3 tigre", "lion", "tigre a ours", "", "<EXPR>"}) {
            const Answer a = ask(words, text);
            // Only that an answer comes back is checked here, not which one; the result of
            // mayStartWith is ignored for the same reason.
            EXPECT_GE(a.match, 0) << q << " / " << text;
            words.mayStartWith(text[0]);
        }
        const AQueryGroup& g = *words.fGroups[0];
        // Each set below fSetCount must exist, because the count is what tells how many entries of
        // fWordSets can be followed. A part that made no set must therefore not be counted.
        for (uint32_t i = 0; i < g.fSetCount; ++i)
            ASSERT_NE(g.fWordSets[i], nullptr) << q;
    }
    // The set that was made still works with the others, and with other queries.
    const char* list[] = {"<EXPR>3 tigre", "ours", nullptr};
    AWordHilite words(" ", ATextFilter());
    words.setQueries(list);
    EXPECT_EQ(ask(words, "ours").match, 1);
    EXPECT_EQ(ask(words, "lion tigre").match, 0);
    // The last part has a distance but no word, so it adds no set and asks for nothing. "lion x
    // tigre" then matches on the first two, with "tigre" as the second word after "lion".
    AWordHilite expression("lion <EXPR>2 tigre <EXPR>3", " ", ATextFilter());
    EXPECT_EQ(expression.fGroups[0]->fSetCount, 2u);
    EXPECT_EQ(ask(expression, "lion x tigre").match, 1);
}

// A distant expression keeps asking for more words, up to its word limit.
TEST(WordHilite, ExpressionsStopGrowingAtTheirWordLimit)
{
    // The distance is far above the length of the texts below, so the word limit is what stops the
    // growth, not the distance.
    AWordHilite words("a <EXPR>100000 b", " ", ATextFilter());
    std::string text = "a";
    for (int i = 0; i < 254; ++i)
        text += " x"; // 255 words: the text may still go on
    EXPECT_EQ(ask(words, text.c_str()).partial, 1);
    // The 256th word reaches the limit: the text is neither a match nor worth extending, so a
    // caller adding words can stop.
    text += " x";
    EXPECT_EQ(ask(words, text.c_str()).match, 0);
    EXPECT_EQ(ask(words, text.c_str()).partial, 0);
}

TEST(WordHilite, EveryChangeOfQueriesNotifiesOnce)
{
    AWordHilite words(" ", ATextFilter());
    TListener listener;
    listener.listenTo(&words);
    // Three queries set in one call still make a single notification, as do the list and the
    // clearing after it.
    words.setText("lion\ntigre\nours");
    const char* list[] = {"a", "b", nullptr};
    words.setQueries(list);
    words.clear();
    EXPECT_EQ(listener.codes(), (std::vector<int32_t>{201, 201, 201}));
    EXPECT_EQ(listener.arguments(), (std::vector<intptr_t>{0, 0, 0}));
    listener.stopListening(&words);
}

TEST(WordHilite, TheFilterTableComesFromTheFilter)
{
    unsigned char table[256];
    // Folds capitals by adding 32, so 'L' (76) becomes 'l' (108); other bytes map to themselves.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    ATextFilter filter;
    filter.buildFromTable(table);
    AWordHilite words("lion", " -", filter);
    ASSERT_NE(words.fFilterTable, nullptr);
    EXPECT_EQ(words.fFilterTable[uint8_t('L')], 'l');
    EXPECT_STREQ(words.fSeparators, " -");
    AString folded;
    // The text is folded here before the highlighter is asked, so that "LION" is compared as
    // "lion".
    words.textFilter().filterText(folded, "LION", -1);
    EXPECT_EQ(ask(words, folded.text()).match, 1);
    // A filter without a table leaves the pointer null, so it has to be checked before it is
    // indexed.
    AWordHilite plain("lion", " ", ATextFilter());
    EXPECT_EQ(plain.fFilterTable, nullptr);
}

// The engine's highlight words of a proximity query are the highlighter's queries.
TEST(WordHilite, TheEnginesHighlightWordsAreItsQueries)
{
    highlightOff = 0;
    // The queues are global, so words left by an earlier user would end up among the queries
    // counted below.
    FreeEnteredQueue();
    FreeHighlightQueue();
    ASSERT_EQ(NewEnteredQueue(400), 0);
    // The two integers serve only through their addresses, which tell the engine which query item
    // a word belongs to.
    int a = 0, b = 0;
    currentItem = &a;
    EnterWord("chien", 4, 0);
    currentItem = &b;
    EnterWord("loup", 4, 0);
    AnnotateProximity(&a, 3, "loup");
    // Takes out "loup" as a word of its own, which leaves it only in the proximity with "chien".
    // "renard" is entered under the same item, so it has to come after this call to stay in.
    RemoveItemWords(&b);
    EnterWord("renard", 4, 0);
    currentItem = nullptr;
    ASSERT_EQ(BuildHighlightWords(1), 0);
    AWordHilite words(" ", ATextFilter());
    words.setQueries(HighLightQueueWord);
    EXPECT_EQ(words.queryCount(), 2);
    // "loup" is the third word after "chien", just within the distance of 3 given above.
    EXPECT_EQ(ask(words, "chien et le loup").match, 1);
    EXPECT_EQ(ask(words, "chien et").partial, 1);
    EXPECT_EQ(ask(words, "renard").match, 1);
    EXPECT_EQ(ask(words, "loup").match, 0);
    FreeEnteredQueue();
    FreeHighlightQueue();
}

} // namespace
