// The engine's query text: builders that write it in its one canonical form, and the
// parser that reads it once and pushes a postfix question onto the question stack.
#pragma once

#include <cstdint>

enum : int32_t {
    QK_AND = 1,
    QK_OR = 2,
    QK_EXCEPT = 3,
    QK_WORD = 4,
    QK_PATTERN = 5,
    QK_RELATED = 6,
    QK_LIST = 7
};

enum : int32_t {
    QUEST_NO_MEMORY = 110,
    QUEST_APPEND_MEMORY = 111,
    QUEST_BAD_UNIT = 603,
    QUEST_EMPTY = 650,
    QUEST_UNCLOSED = 651,
    QUEST_TRAILING_OPERATOR = 652,
    QUEST_CHAIN = 654,
    QUEST_NO_TEXT_OPERATOR = 655,
    QUEST_NO_TEXT_OPERAND = 656,
    QUEST_PATTERN_RELATION = 657
};

struct QuestNode
{
    int32_t kind;
    int32_t source;
    int32_t field;
    char text[136];
    int32_t mark;
    int32_t relation;
    int32_t depth;
    uint8_t unit;
};

using QuestCallback = int16_t (*)(char* text);

extern char* myquest;

int32_t QuestCreate();
int32_t QuestFree();
int32_t QuestAppend(int32_t length, const char* text);
int32_t QuestAddTerm(char* word, int32_t field, uint8_t flags, const char* relation);
int32_t QuestAddOperator(const char* word, uint8_t unit, int32_t distance);
int32_t QuestOpenParen();
int32_t QuestCloseParen();
int32_t QuestParse(const char* fieldsA, const char* fieldsB);
void QuestSetCallbacks(QuestCallback onOperator, QuestCallback onOperand);
// Parses the query text through the callbacks in place, without the field sets.
int32_t QuestParseInstalled();
int16_t QuestPushOperator(char* text);
int16_t QuestPushOperand(char* text);
int32_t QuestCapacity();
void QuestBlankNode(QuestNode* node);
