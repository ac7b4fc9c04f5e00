#include "search/engine/engine.h"
#include "search/engine/thes.h"
#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/results/lo.h"

#include "search_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vqtest;

namespace {

class WordsTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;
    void SetUp() override
    {
        highlightOff = 0;
        // A session of another test may have set its own separators.
        std::strcpy(highlightSeparators, "' -");
        FreeEnteredQueue();
        ASSERT_EQ(NewEnteredQueue(400), 0);
        LoadWordTables(nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        FreeEnteredQueue();
        ForgetKeptWords(nullptr);
        FreeHighlightQueue();
        FreeStopwords();
        LoadWordTables(nullptr, nullptr, nullptr);
        currentItem = nullptr;
    }
    std::vector<std::string> entered() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < enteredCount; ++i)
            out.push_back(std::string(1, char('0' + EnteredQueueWord[i].kind)) + EnteredQueueWord[i].text);
        return out;
    }
    std::vector<std::string> highlights() const
    {
        return std::vector<std::string>(HighLightQueueWord, HighLightQueueWord + highlightCount);
    }
};

TEST_F(WordsTest, EnteredWordsStaySortedAndUnique)
{
    EXPECT_EQ(EnterWord("pomme", 4, 0), 0);
    EXPECT_EQ(EnterWord("abricot", 6, 0), 0);
    EXPECT_EQ(EnterWord("pomme", 6, 0), 0);
    EXPECT_EQ(EnterWord("abricot", 4, 0), 0);
    EXPECT_EQ(EnterWord("Xcerise", 4, 1), 0); // the key's prefix character is dropped
    EXPECT_EQ(entered(), (std::vector<std::string>{"6abricot", "4cerise", "6pomme"}));
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(EnterWord(("w" + std::to_string(1000 + i)).c_str(), 4, 0), 0);
    EXPECT_EQ(enteredCount, 401); // a full queue drops further words
}

TEST_F(WordsTest, OperatorsRewriteTheirOperandsWords)
{
    int a = 0, b = 0, op = 0;
    currentItem = &a;
    EnterWord("alpha", 4, 0);
    currentItem = &b;
    EnterWord("beta", 4, 0);
    AnnotateProximity(&a, 2, "beta");
    AnnotateProximity(&b, -2, "");
    RelinkItemWords(&a, &op);
    EXPECT_EQ(entered(), (std::vector<std::string>{"4alpha <EXPR>2 beta", "4\xFE"}));
    RemoveItemWords(&b);
    EXPECT_EQ(entered(), (std::vector<std::string>{"4alpha <EXPR>2 beta"}));
    RemoveItemWords(&op);
    EXPECT_TRUE(entered().empty());
}

TEST_F(WordsTest, HighlightWordsAreCutAndFiltered)
{
    std::string stop = windowsPath(dir.write("stop.txt", "de\nles\n"));
    ASSERT_EQ(LoadWordTables(nullptr, nullptr, stop.c_str()), 0);
    struct Case
    {
        const char* text;
        int32_t mode;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"pomme de terre", 0, {"pomme", "terre"}},
        {"pomme de terre", 1, {"pomme de terre"}},
        {"les pommes", 0, {"les", "pommes"}}, // a stop word of 3 characters among others stays
        {"les", 0, {}},
        {"les", 1, {}}, // whole, but still a stop word
        {"pommes", 1, {"pommes"}},
        {"l'eau-de-vie", 0, {"eau", "vie", "l"}},
    };
    for (const Case& c : cases) {
        FreeHighlightQueue();
        ASSERT_EQ(NewHighlightQueue(400), 0);
        ASSERT_EQ(AddHighlightWord(c.text, c.mode), 0);
        auto want = c.words;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(highlights(), want) << c.text;
    }
}

// Kinds 4 and 5 are found words and 6 widened ones; other kinds are kept but never shown.
TEST_F(WordsTest, HighlightWordsComeFromTheFoundWords)
{
    // The thesaurus gives narrower terms to a widened word, and would to the chain too.
    vqindex::BaseInfo info;
    ASSERT_EQ(vqindex::writeThesaurus(dir.file("thes"),
                                      {{"a <EXPR>3 b", 1, {"jamais"}}, {"arbre", 1, {"chene"}}}, &info),
              "");
    ThesaurusSetKeyWidth(int32_t(info.widthArgument));
    ASSERT_EQ(EngineOpenThesaurus(windowsPath(dir.file("thes")).c_str()), 0);
    EnterWord("chat", 4, 0);
    EnterWord("souris", 5, 0);
    EnterWord("arbre", 6, 0);
    EnterWord("a <EXPR>3 b", 6, 0); // a chain brings no narrower terms
    EnterWord("autre", 7, 0);
    ASSERT_EQ(BuildHighlightWords(1), 0);
    ThesaurusClose(&engineThesaurus);
    EXPECT_EQ(highlights(), (std::vector<std::string>{"a <EXPR>3 b", "arbre", "chat", "chene", "souris"}));
    FreeHighlightQueue();
    FreeEnteredQueue();
    EXPECT_EQ(BuildHighlightWords(1), ENGINE_NO_MEMORY);
    EXPECT_STREQ(engineErrorText, "EnteredQueueWord");
}

TEST_F(WordsTest, QsvFilesKeepTheWordsOfAResult)
{
    EnterWord("chat", 4, 0);
    EnterWord("chien <EXPR>3 loup", 6, 0);
    std::string longWord(1500, 'q');
    EnterWord(longWord.c_str(), 4, 0);
    auto before = entered();
    std::string name = windowsPath(dir.file("JQ1.res"));
    ASSERT_EQ(writeQsv(name.c_str()), 0);
    EXPECT_EQ(EnteredQueueWord, nullptr); // written words are freed
    ASSERT_EQ(readQsv(name.c_str()), 0);
    before[2] = "4" + std::string(999, 'q'); // a text keeps 999 characters
    EXPECT_EQ(entered(), before);
    // A damaged file: a text without its LF at the end of the file.
    FreeEnteredQueue();
    dir.write("JQ2.qsv", std::string("\x04sans fin", 9));
    ASSERT_EQ(readQsv(windowsPath(dir.file("JQ2.res")).c_str()), 0);
    EXPECT_EQ(entered(), (std::vector<std::string>{"4sans fin"}));
    FreeEnteredQueue();
    EXPECT_EQ(readQsv(windowsPath(dir.file("none.res")).c_str()), 0);
}

// The words of the result saved last are taken back without its file at its first read:
// the same words, entered by the item reading them, as its file gives at a later read; a
// result deleted since gives none, and a result saved after it keeps its own.
TEST_F(WordsTest, TheResultSavedLastGivesBackTheWordsItsFileHolds)
{
    const std::string first = windowsPath(dir.file("JQ1.res")), second = windowsPath(dir.file("JQ2.res")),
                      third = windowsPath(dir.file("JQ3.res"));
    EnterWord("souris", 5, 0);
    EnterWord("chat", 4, 0);
    EnterWord("chien <EXPR>3 loup", 6, 0);
    const std::vector<std::string> words = entered();
    ASSERT_EQ(writeQsv(first.c_str()), 0);
    EXPECT_EQ(EnteredQueueWord, nullptr);
    EXPECT_EQ(TempDir::read(dir.file("JQ1.qsv")), std::string("\x04"
                                                              "chat\n\x06"
                                                              "chien <EXPR>3 loup\n\x05"
                                                              "souris\n"));
    const int reader = 0;
    currentItem = &reader;
    for (const char* read : {"kept", "from the file"}) {
        SCOPED_TRACE(read);
        FreeEnteredQueue();
        ASSERT_EQ(readQsv(first.c_str()), 0);
        EXPECT_EQ(entered(), words);
        for (int32_t i = 0; i < enteredCount; ++i)
            EXPECT_EQ(EnteredQueueWord[i].owner, &reader);
    }

    FreeEnteredQueue();
    ASSERT_EQ(NewEnteredQueue(400), 0);
    EnterWord("girafe", 4, 0);
    ASSERT_EQ(writeQsv(second.c_str()), 0);
    DeleteResult(second.c_str());
    ASSERT_EQ(readQsv(second.c_str()), 0);
    EXPECT_TRUE(entered().empty()) << "a deleted result has no words";

    FreeEnteredQueue();
    ASSERT_EQ(NewEnteredQueue(400), 0);
    EnterWord("loup", 4, 0);
    ASSERT_EQ(writeQsv(third.c_str()), 0);
    FreeEnteredQueue();
    ASSERT_EQ(readQsv(first.c_str()), 0);
    EXPECT_EQ(entered(), words) << "the first result, from its file";
    FreeEnteredQueue();
    ASSERT_EQ(readQsv(third.c_str()), 0);
    EXPECT_EQ(entered(), std::vector<std::string>{"4loup"});
}

} // namespace
