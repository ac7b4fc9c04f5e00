/*
 * Checks how a question is built as text, parsed into postfix order and pushed on the question
 * stack. The builders append terms, operators and parentheses to the global myquest, which
 * QuestCreate allocates and QuestFree releases; the parser then hands each operand and operator
 * text to a callback. QuestTest installs callbacks that record those texts in gEmitted, while
 * QuestNodeTest uses the ones that push nodes and reads the nodes back. QuestCreate must come
 * before any builder, and a second call fails until QuestFree has run.
 */
#include "search/queries/quest.h"

#include "search/engine/engine.h"
#include "search/filters/stopword.h"

#include "search_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vqtest;

namespace {

// Filled by the two callbacks below, in the order the parser calls them; run() clears it first, so
// it holds the output of one parse.
std::vector<std::string> gEmitted;

// Marks its text with "op:" so operators and operands can share one list, then empties the buffer
// as the pushing callbacks do with a text they have taken.
int16_t captureOperator(char* text)
{
    gEmitted.push_back(std::string("op:") + text);
    text[0] = 0;
    return 0;
}

int16_t captureOperand(char* text)
{
    gEmitted.push_back(text);
    text[0] = 0;
    return 0;
}

// Parses a text written by a script of builder calls and returns what was emitted.
struct Step
{
    // run() also takes 'e', an empty operand, which it enters as the term "()".
    char what; // 'w' word, 'o' operator, '(' , ')'
    const char* text;
    // The unit and distance are read for 'o' steps only; left at 0, they give a plain operator
    // such as "AND".
    uint8_t unit = 0;
    int32_t distance = 0;
};

class QuestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With stop words off and no key table, the words reach the callbacks exactly as the steps
        // spell them.
        stopwordsOff = 1;
        setKeyTable(nullptr);
        // A question left by an earlier test would make QuestCreate refuse with QUEST_NO_MEMORY.
        if (myquest)
            QuestFree();
    }
    void TearDown() override
    {
        if (myquest)
            QuestFree();
    }

    std::vector<std::string> run(const std::vector<Step>& steps, int32_t* code)
    {
        gEmitted.clear();
        EXPECT_EQ(QuestCreate(), 0);
        for (const Step& s : steps) {
            if (s.what == 'w') {
                // The term goes in through a writable copy, so a step's word must fit in 139
                // characters.
                char word[140];
                std::strcpy(word, s.text);
                EXPECT_EQ(QuestAddTerm(word, 1, 0, nullptr), 0);
            } else if (s.what == 'o') {
                EXPECT_EQ(QuestAddOperator(s.text, s.unit, s.distance), 0);
            } else if (s.what == '(') {
                QuestOpenParen();
            } else if (s.what == ')') {
                QuestCloseParen();
            } else if (s.what == 'e') {
                char word[8] = "()";
                QuestAddTerm(word, 1, 0, nullptr);
            }
        }
        // The callbacks have to be in place before QuestParseInstalled, which takes none as
        // arguments.
        QuestSetCallbacks(captureOperator, captureOperand);
        *code = QuestParseInstalled();
        QuestFree();
        return gEmitted;
    }
};

} // namespace

TEST_F(QuestTest, PostfixOrderOfTheCanonicalForms)
{
    const Step a{'w', "a"}, b{'w', "b"}, c{'w', "c"}, AND{'o', "AND"}, OR{'o', "OR"}, E{'e', ""};
    const Step open{'(', ""}, close{')', ""};
    struct Case
    {
        std::vector<Step> steps;
        std::vector<std::string> emitted;
        int32_t code;
    };
    // An empty operand takes its operator away with it: in a AND () OR c the AND disappears and a,
    // c, OR remain. Parentheses change the order, so a AND (b OR c) emits OR before AND, while a
    // AND b OR c emits AND first. A question with no operand left gives QUEST_EMPTY and calls
    // neither callback. Unit 1 with distance 3 is spelt as the suffix S/W3.
    const Case cases[] = {
        {{a, AND, b, OR, c}, {"1,1=a", "1,1=b", "op:AND", "1,1=c", "op:OR"}, 0},
        {{a, AND, open, b, OR, c, close}, {"1,1=a", "1,1=b", "1,1=c", "op:OR", "op:AND"}, 0},
        {{E, AND, b}, {"1,1=b"}, 0},
        {{a, AND, E}, {"1,1=a"}, 0},
        {{a, AND, E, OR, c}, {"1,1=a", "1,1=c", "op:OR"}, 0},
        {{E, AND, open, b, OR, c, close}, {"1,1=b", "1,1=c", "op:OR"}, 0},
        {{a, AND}, {"1,1=a"}, 0},
        {{E}, {}, QUEST_EMPTY},
        {{}, {}, QUEST_EMPTY},
        {{a, {'o', "AND", 1, 3}, b}, {"1,1=a", "1,1=b", "op:ANDS/W3"}, 0},
    };
    for (const Case& k : cases) {
        int32_t code = -1;
        auto got = run(k.steps, &code);
        EXPECT_EQ(code, k.code);
        EXPECT_EQ(got, k.emitted);
    }
}

TEST_F(QuestTest, BuildersRefuseWithoutText)
{
    char word[8] = "a";
    EXPECT_EQ(QuestAddTerm(word, 1, 0, nullptr), QUEST_NO_TEXT_OPERAND);
    EXPECT_EQ(QuestAddOperator("AND", 0, 0), QUEST_NO_TEXT_OPERATOR);
    // Freeing nothing and creating twice return the same code, so the error text is what tells the
    // two cases apart.
    EXPECT_EQ(QuestFree(), QUEST_NO_MEMORY);
    EXPECT_STREQ(engineErrorText, "myquest is null");
    ASSERT_EQ(QuestCreate(), 0);
    EXPECT_EQ(QuestCreate(), QUEST_NO_MEMORY);
    EXPECT_STREQ(engineErrorText, "myquest not null");
    // The units are 1 for W, 2 for S and 4 for P; 3 is none of them.
    EXPECT_EQ(QuestAddOperator("AND", 3, 1), QUEST_BAD_UNIT);
    std::string big(150, 'x');
    EXPECT_EQ(QuestAppend(150, big.c_str()), 0);
    EXPECT_EQ(QuestCapacity(), 251);
}

TEST_F(QuestTest, TermsTranslateAndDropStopWords)
{
    unsigned char upper[256];
    identityTable(upper);
    for (int ch = 'a'; ch <= 'z'; ++ch)
        upper[ch] = static_cast<unsigned char>(ch - 32);
    // A character mapped to 0xFF is left out of the word, so "l'eau" becomes LEAU, and the R that
    // follows it in the expected text already belongs to the relation R/TG2.
    upper[uint8_t('\'')] = 0xFF;
    setKeyTable(upper);
    ASSERT_EQ(QuestCreate(), 0);
    char w1[16] = "l'eau";
    ASSERT_EQ(QuestAddTerm(w1, 2, 1, "TG"), 0);
    ASSERT_EQ(QuestAddOperator("OR", 2, 4), 0);
    char w2[16] = "liste";
    ASSERT_EQ(QuestAddTerm(w2, 0, 0, "#"), 0);
    // The "#" term is written without a field prefix and keeps its lower case, so the key table is
    // not applied to it. The third argument of QuestAddTerm comes out inverted after the comma: 1
    // is written as 2,0 here, and 0 as 1,1 in the tests above.
    EXPECT_STREQ(myquest, " (2,0=LEAUR/TG2)  ORS/S4  (#liste) ");
    QuestFree();
    // TearDown leaves the key table alone and QuestNodeTest does not reset it, so it is removed
    // here before later tests build terms.
    setKeyTable(nullptr);
}

namespace {

// The nodes the parser's two callbacks push, read back from the question stack. Criterion
// 1 searches list 0 for its exact form and list 1 for its other form; both hold the one
// index, which keeps words, sentences and paragraphs.
class QuestNodeTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;
    MirIndex indexes[1] = {};
    // The 0xFF entry closes each list, as the null closes lists and the -1 closes pairs.
    MirIndexRef list0[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef list1[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[3] = {list0, list1, nullptr};
    int8_t pairs[3] = {0, 1, -1};

    void SetUp() override
    {
        // 7 is 1 + 2 + 4, the word, sentence and paragraph units together, so proximity operators
        // of each unit can be tried on this index.
        indexes[0].positionLevels = 7;
        ASSERT_EQ(QStackInit(indexes, 1, pairs, lists, nullptr, 100), 0);
    }
    void TearDown() override { QStackEnd(); }

    // Pushes the operand text; the code, and the node when one was pushed.
    int32_t operand(const std::string& text, const QStackItem** node, std::string* left = nullptr)
    {
        // Starting from an empty stack makes a count of 1 mean that this call pushed the node. The
        // node belongs to the stack, so it is to be read before the next clear.
        QStackClear();
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        int32_t code = QuestPushOperand(buffer);
        if (left)
            *left = buffer;
        *node = QStackCount() == 1 ? QStackItemAt(0) : nullptr;
        return code;
    }
};

} // namespace

TEST_F(QuestNodeTest, OperandTextsMakeTheirNodes)
{
    std::string list = windowsPath(dir.write("JQ1234", std::string(320, '\0')));
    struct Case
    {
        std::string text;
        int32_t kind, field;
        const char* word;
        int32_t relation, depth;
    };
    // The field is the criterion number, with 0x80 added when the digit after the comma is 1:
    // "1,1=chat" gives 0x81 and "1,0=chat" gives 1. A "!" ends the word and becomes "*", so ch!at
    // is searched as ch*. The relation letters give TS 1, TG 2, SYN 3, UT 4 and TA 5 in either
    // case, and a depth that is absent or 0 becomes 1. On the patterns ch?t and chat* the relation
    // is dropped without an error.
    const Case cases[] = {
        {"1,1=chat", QK_WORD, 0x81, "chat", -1, 1},
        {" 1,0=chat ", QK_WORD, 1, "chat", -1, 1},
        {"1,1=chat*", QK_PATTERN, 1, "chat*", -1, 1}, // a pattern never takes 0x80
        {"1,0=ch!at", QK_PATTERN, 1, "ch*", -1, 1},
        {"1,1=ch?t", QK_PATTERN, 1, "ch?t", -1, 1},
        {"1,0=ch?tR/TG2", QK_PATTERN, 1, "ch?t", -1, 1},
        {"1,0=chatR/TG2", QK_RELATED, 1, "chat", 2, 2},
        {"1,1=chatR/syn", QK_RELATED, 0x81, "chat", 3, 1},
        {"1,0=chatR/TS0", QK_RELATED, 1, "chat", 1, 1},
        {"1,0=chatR/UT4", QK_RELATED, 1, "chat", 4, 4},
        {"1,0=chatR/ta", QK_RELATED, 1, "chat", 5, 1},
        {"1,0=chatR/XY3", QK_RELATED, 1, "chat", -1, 1}, // unknown letters: no depth either
        {"1,0=chat*R/TG2", QK_PATTERN, 1, "chat*", -1, 1},
        {"#" + list, QK_LIST, 0, list.c_str(), -1, 1},
        {"@", QK_LIST, 0, "@", -1, 1},
    };
    for (const Case& c : cases) {
        const QStackItem* n = nullptr;
        std::string left;
        ASSERT_EQ(operand(c.text, &n, &left), 0) << c.text;
        ASSERT_NE(n, nullptr) << c.text;
        EXPECT_EQ(n->kind, c.kind) << c.text;
        EXPECT_EQ(n->field, c.field) << c.text;
        EXPECT_STREQ(n->text, c.word) << c.text;
        EXPECT_EQ(n->relation, c.relation) << c.text;
        EXPECT_EQ(n->depth, c.depth) << c.text;
        EXPECT_EQ(n->source, 1) << c.text;
        EXPECT_EQ(n->mark, 1) << c.text;
        EXPECT_EQ(n->unit, 0) << c.text;
        EXPECT_EQ(left, "") << c.text; // the callback empties what it took
    }
    // A relation after a pattern character that does not end the word: no node, and the
    // word after its one-digit field prefix up to the relation in the error text.
    const QStackItem* n = nullptr;
    EXPECT_EQ(operand("1,0=chat*xR/TG2", &n), QUEST_PATTERN_RELATION);
    EXPECT_EQ(n, nullptr);
    EXPECT_STREQ(engineErrorText, "chat*x");
}

TEST_F(QuestNodeTest, OperatorTextsMakeTheirNodes)
{
    struct Case
    {
        const char* text;
        int32_t code, kind;
        uint8_t unit;
        int32_t depth;
    };
    // An operator with a proximity suffix becomes QK_AND whatever its name: ORS/P2 gives QK_AND
    // with unit 4 and depth 2, and EXs/s1 gives unit 2 and depth 1.
    const Case cases[] = {
        {"AND", 0, QK_AND, 0, 1},       {"and", 0, QK_AND, 0, 1},
        {"ANDS/W3", 0, QK_AND, 1, 3},   {"ORS/P2", 0, QK_AND, 4, 2},
        {"EXs/s1", 0, QK_AND, 2, 1},    {"OR", 0, QK_OR, 0, 1},
        {"EXCEPT", 0, QK_EXCEPT, 0, 1}, {"EX", 0, QK_EXCEPT, 0, 1},
        {"SAUF", 0, QK_EXCEPT, 0, 1},   {"ANDS/X3", QUEST_BAD_UNIT, 0, 0, 0},
        {"NEAR", QS_BAD_KIND, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QStackClear();
        // Two operands go in first, so an accepted operator lands at index 2 and a refused one
        // leaves the count at 2. Each word is copied from its literal because the push empties the
        // buffer.
        for (const char* w : {"1,0=chat", "1,0=chien"}) {
            char word[16];
            std::snprintf(word, sizeof word, "%s", w);
            ASSERT_EQ(QuestPushOperand(word), 0);
        }
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(QuestPushOperator(text), c.code) << c.text;
        if (c.code) {
            EXPECT_EQ(QStackCount(), 2) << c.text;
            if (c.code == QUEST_BAD_UNIT)
                EXPECT_STREQ(text, c.text); // refused before the push: the text is left
            continue;
        }
        ASSERT_EQ(QStackCount(), 3) << c.text;
        const QStackItem* n = QStackItemAt(2);
        EXPECT_EQ(n->kind, c.kind) << c.text;
        EXPECT_EQ(n->unit, c.unit) << c.text;
        EXPECT_EQ(n->depth, c.depth) << c.text;
        EXPECT_EQ(n->source, -1) << c.text;
        EXPECT_EQ(n->field, -1) << c.text;
        EXPECT_EQ(n->mark, 2) << c.text;
        EXPECT_EQ(n->relation, -1) << c.text;
        EXPECT_STREQ(text, "") << c.text;
    }
}

// Builders, parser and nodes together: the text the builders write reaches the stack as the
// postfix question its operators and parentheses say.
TEST_F(QuestNodeTest, ParsedTextPushesPostfixNodes)
{
    ASSERT_EQ(QuestParse(nullptr, nullptr), QUEST_NO_MEMORY);
    EXPECT_STREQ(engineErrorText, "myquest null");
    QStackClear();
    ASSERT_EQ(QuestCreate(), 0);
    char a[8] = "a", b[8] = "b*", c[8] = "c";
    ASSERT_EQ(QuestAddTerm(a, 1, 1, nullptr), 0);
    ASSERT_EQ(QuestAddOperator("OR", 1, 3), 0);
    ASSERT_EQ(QuestOpenParen(), 0);
    ASSERT_EQ(QuestAddTerm(b, 1, 0, nullptr), 0);
    ASSERT_EQ(QuestAddOperator("EX", 0, 0), 0);
    ASSERT_EQ(QuestAddTerm(c, 1, 0, "TG"), 0);
    ASSERT_EQ(QuestCloseParen(), 0);
    // With null callbacks the parser uses the ones that push on the stack, so the result is read
    // from there.
    EXPECT_EQ(QuestParse(nullptr, nullptr), 0);
    QuestFree();
    struct Want
    {
        int32_t kind, field;
        const char* text;
        uint8_t unit;
        int32_t depth, relation;
    };
    // The text is a OR(W3) (b* EX c), so EXCEPT comes before the outer operator, and the OR
    // arrives as QK_AND because it has a unit. Both b* and c are entered with 0 as third argument,
    // yet only c gets 0x81, since a pattern does not take the 0x80.
    const Want want[] = {
        {QK_WORD, 1, "a", 0, 1, -1},   {QK_PATTERN, 1, "b*", 0, 1, -1}, {QK_RELATED, 0x81, "c", 0, 1, 2},
        {QK_EXCEPT, -1, "", 0, 1, -1}, {QK_AND, -1, "", 1, 3, -1},
    };
    ASSERT_EQ(QStackCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const QStackItem* n = QStackItemAt(i);
        EXPECT_EQ(n->kind, want[i].kind) << i;
        EXPECT_EQ(n->field, want[i].field) << i;
        EXPECT_STREQ(n->text, want[i].text) << i;
        EXPECT_EQ(n->unit, want[i].unit) << i;
        EXPECT_EQ(n->depth, want[i].depth) << i;
        EXPECT_EQ(n->relation, want[i].relation) << i;
    }
}
