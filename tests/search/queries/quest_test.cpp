#include "search/queries/quest.h"

#include "search/engine/engine.h"
#include "search/filters/stopword.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gEmitted;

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
    char what; // 'w' word, 'o' operator, '(' , ')'
    const char* text;
    uint8_t unit = 0;
    int32_t distance = 0;
};

class QuestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stopwordsOff = 1;
        setKeyTable(nullptr);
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
    EXPECT_EQ(QuestFree(), QUEST_NO_MEMORY);
    EXPECT_STREQ(engineErrorText, "myquest is null");
    ASSERT_EQ(QuestCreate(), 0);
    EXPECT_EQ(QuestCreate(), QUEST_NO_MEMORY);
    EXPECT_STREQ(engineErrorText, "myquest not null");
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
    upper[uint8_t('\'')] = 0xFF;
    setKeyTable(upper);
    ASSERT_EQ(QuestCreate(), 0);
    char w1[16] = "l'eau";
    ASSERT_EQ(QuestAddTerm(w1, 2, 1, "TG"), 0);
    ASSERT_EQ(QuestAddOperator("OR", 2, 4), 0);
    char w2[16] = "liste";
    ASSERT_EQ(QuestAddTerm(w2, 0, 0, "#"), 0);
    EXPECT_STREQ(myquest, " (2,0=LEAUR/TG2)  ORS/S4  (#liste) ");
    QuestFree();
    setKeyTable(nullptr);
}
