// The query text and its parser. The text is written only by the builders below, in one
// canonical form; the parser reads it once, left to right, cutting it in place, and hands
// the question stack one node per operand and operator in postfix order.
#include "search/queries/quest.h"

#include "search/engine/engine.h"
#include "search/filters/stopword.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// One text at a time, owned here from QuestCreate to QuestFree. Appending may move the block, so
// pointers into it do not outlast the next append.
char* myquest = nullptr;

namespace {

int32_t gCapacity = 0;
// Length without the terminator; it stays below gCapacity so that the terminator fits.
int32_t gUsed = 0;
QuestCallback gOnOperator = QuestPushOperator;
QuestCallback gOnOperand = QuestPushOperand;

int32_t append(const char* text)
{
    return QuestAppend(int32_t(std::strlen(text)), text);
}

// Works in place: the end is cut with terminators and the returned pointer may lie inside t.
char* trim(char* t)
{
    while (*t == ' ')
        ++t;
    size_t n = std::strlen(t);
    while (n && t[n - 1] == ' ')
        t[--n] = 0;
    return t;
}

// The position just after the group that the "(" at t[0] opens; null when it never closes.
char* groupEnd(char* t)
{
    int32_t depth = 0;
    for (char* p = t; *p; ++p) {
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth == 0)
            return p + 1;
    }
    return nullptr;
}

// Trims and removes parentheses around the whole text; sets *unwrapped when it did.
char* stripParens(char* t, bool* unwrapped)
{
    t = trim(t);
    *unwrapped = false;
    // Removes a pair only when the group opened first closes at the very end: "((x))" becomes "x",
    // while "(a) AND (b)" is left as it is.
    while (t[0] == '(') {
        char* end = groupEnd(t);
        if (!end || *end)
            break;
        end[-1] = 0;
        t = trim(t + 1);
        *unwrapped = true;
    }
    return t;
}

// The pieces point into the text being parsed, which split cuts with terminators. The code is 0,
// QUEST_CHAIN when more than one group follows the operator, or an error.
struct Split
{
    char* first = nullptr;
    char* op = nullptr;
    char* rest = nullptr;
    int32_t code = 0;
};

// Stands for "no operator" or "no rest", so that op and rest are not null. Must stay empty, as
// parseGroup passes it around as a shared value.
char gEmpty[1] = {0};

// Cuts a text into first operand, operator and rest. "(a) AND (b)" gives "a", "AND", "b" and code
// 0; in "(a) AND (b) OR (c)" the rest is "(b) OR (c)", which has no outer parentheses to remove,
// hence QUEST_CHAIN.
Split split(char* t)
{
    Split s;
    s.op = s.rest = gEmpty;
    if (!*t) {
        // first is still null here and in the QUEST_UNCLOSED cases, so the code must be checked
        // before first is used.
        s.code = QUEST_EMPTY;
        return s;
    }
    if (!std::strchr(t, '(') && !std::strchr(t, ')')) {
        s.first = t;
        return s;
    }
    if (t[0] != '(') {
        s.code = QUEST_UNCLOSED; // not canonical: refused
        return s;
    }
    char* end = groupEnd(t);
    if (!end) {
        s.code = QUEST_UNCLOSED;
        return s;
    }
    bool unwrapped;
    if (!*end) {
        s.first = stripParens(t, &unwrapped);
        return s;
    }
    if (*end != ' ') {
        s.code = QUEST_UNCLOSED; // groups and operators are parted by spaces
        return s;
    }
    *end = 0;
    char* p = end + 1;
    s.first = stripParens(t, &unwrapped);
    // The builders put spaces on both sides of terms and operators, so several may meet here.
    while (*p == ' ')
        ++p;
    char* space = std::strchr(p, ' ');
    if (!space) {
        s.code = QUEST_TRAILING_OPERATOR;
        return s;
    }
    *space = 0;
    s.op = p;
    s.rest = stripParens(space + 1, &unwrapped);
    s.code = unwrapped ? 0 : QUEST_CHAIN;
    return s;
}

// The push callbacks of this file blank the operator's text once it is pushed, so the same
// operator handed in again is not pushed twice.
int32_t emit(char* op)
{
    if (!op || !*op)
        return 0;
    return gOnOperator(op);
}

bool hasParen(const char* t)
{
    return std::strchr(t, '(') || std::strchr(t, ')');
}

// Emits operands and operators in postfix order. pending is the operator that joins this text's
// first operand to what is already on the stack. Chains group to the left: "(a) AND (b) OR (c)"
// emits a, then recurses with AND pending, giving a b AND c OR.
int32_t parseGroup(char* pending, char* text, int32_t depth)
{
    // Bounds the recursion. Chained operands use up a level too, not just nested groups.
    if (depth > 200)
        return QUEST_UNCLOSED;
    bool unwrapped;
    text = stripParens(text, &unwrapped);
    if (!*text || *text == '\n' || *text == '\r')
        return QUEST_EMPTY;
    Split s = split(text);
    if (s.code == QUEST_EMPTY || s.code == QUEST_UNCLOSED)
        return s.code;
    char* op = s.op;
    int32_t left = QUEST_EMPTY;
    if (hasParen(s.first)) {
        left = parseGroup(gEmpty, s.first, depth + 1);
        if (left == 0)
            if (int32_t c = emit(pending))
                return c;
    } else if (*s.first) {
        left = gOnOperand(s.first);
        if (left)
            return left;
        if (int32_t c = emit(pending))
            return c;
    } else if (!*pending) {
        // "() AND (b)" comes out as b alone: nothing stands before the operator, so it is dropped.
        op = gEmpty; // the operator after an empty group goes with it
    } else {
        // In "(a) AND () OR (c)" the AND goes with the empty group and the result is a c OR.
        pending = op; // the operator after the empty group replaces the one before it
    }
    int32_t right = QUEST_EMPTY;
    if (*s.rest) {
        if (!hasParen(s.rest)) {
            right = gOnOperand(s.rest);
            if (right)
                return right;
            // After an empty first operand, the operator that may still be due is in pending, not
            // in op.
            if (int32_t c = emit(left == 0 ? op : pending))
                return c;
        } else if (s.code == 0) {
            // The rest is one parenthesised group, so it is completed before the operator is
            // emitted: "(a) AND ((b) OR (c))" gives a b c OR AND. If the group is empty the
            // operator is dropped.
            right = parseGroup(gEmpty, s.rest, depth + 1);
            if (right == 0 && (left == 0 || left == QUEST_EMPTY))
                if (int32_t c = emit(op))
                    return c;
        } else {
            // Here the operator travels down and is emitted right after the next operand, which
            // makes the chain group to the left.
            right = parseGroup(left == 0 ? op : pending, s.rest, depth + 1);
        }
    }
    // One filled side is enough for the group to count as filled. When both are empty the caller
    // learns it and emits no operator for the group.
    return left && right ? left : 0;
}

// Matches the letters as a prefix in either case and reports their length, so that the caller can
// read the number behind them: "syn2" gives 3 with *used 3. Unknown letters give -1 and *used 0.
int32_t relationCode(const char* t, int32_t* used)
{
    static const struct
    {
        const char* letters;
        int32_t code;
    } table[] = {{"TS", 1}, {"TG", 2}, {"SYN", 3}, {"UT", 4}, {"TA", 5}};
    for (auto& r : table) {
        size_t n = std::strlen(r.letters);
        if (strncasecmp(t, r.letters, n) == 0) {
            *used = int32_t(n);
            return r.code;
        }
    }
    *used = 0;
    return -1;
}

} // namespace

// The memset must come first, since the fields set after it are not zero by default. kind stays -1
// until a parser callback recognises the text.
void QuestBlankNode(QuestNode* n)
{
    std::memset(n, 0, sizeof *n);
    n->kind = n->source = n->field = -1;
    n->mark = 2;
    n->relation = -1;
    n->depth = 1;
    n->unit = 0;
}

int32_t QuestCreate()
{
    // An existing text is not replaced; QuestFree has to come first.
    if (myquest) {
        setEngineError("myquest not null");
        return QUEST_NO_MEMORY;
    }
    myquest = static_cast<char*>(std::calloc(1, 100));
    if (!myquest) {
        setEngineError("myquest");
        return QUEST_NO_MEMORY;
    }
    gCapacity = 100;
    gUsed = 0;
    return 0;
}

int32_t QuestFree()
{
    if (!myquest) {
        setEngineError("myquest is null");
        return QUEST_NO_MEMORY;
    }
    std::free(myquest);
    myquest = nullptr;
    gCapacity = gUsed = 0;
    return 0;
}

int32_t QuestCapacity()
{
    return gCapacity;
}

int32_t QuestAppend(int32_t length, const char* text)
{
    if (!myquest || length < 0)
        return QUEST_APPEND_MEMORY;
    // The >= keeps a byte for the terminator. With 95 of 100 used, 10 more characters grow the
    // block to 200; 250 more would grow it by 251.
    if (gUsed + length >= gCapacity) {
        int32_t grown = gCapacity + (length <= 100 ? 100 : length + 1);
        char* block = static_cast<char*>(std::realloc(myquest, size_t(grown)));
        if (!block) {
            // A failed growth gives up the whole text, so the builder calls that follow fail too
            // instead of extending a truncated query. text must not point into myquest, which
            // realloc may move.
            std::free(myquest);
            myquest = nullptr;
            gCapacity = gUsed = 0;
            return QUEST_APPEND_MEMORY;
        }
        myquest = block;
        gCapacity = grown;
    }
    std::memcpy(myquest + gUsed, text, size_t(length));
    gUsed += length;
    myquest[gUsed] = 0;
    return 0;
}

// Appends one operand, for example " (3,1=chat) " for field 3 with the low seven flag bits clear.
// word is translated in place, so it must be writable.
int32_t QuestAddTerm(char* word, int32_t field, uint8_t flags, const char* relation)
{
    if (!myquest) {
        setEngineError("");
        return QUEST_NO_TEXT_OPERAND;
    }
    char fieldText[16];
    std::snprintf(fieldText, sizeof fieldText, "%d", field);
    // The digit is the reverse of the flags: "1" when the low seven bits are clear.
    // QuestPushOperand turns that "1" back into bit 0x80 of the field.
    const char* digit = (flags & 0x7F) ? "0" : "1";
    if (!relation)
        relation = "";
    // List operands carry no field and skip both the key table and the stop word test.
    if (std::strcmp(relation, "#") == 0) {
        int32_t c = append(" (");
        if (!c)
            c = append("#");
        if (!c)
            c = append(word);
        if (!c)
            c = append(") ");
        return c;
    }
    if (std::strcmp(relation, "@") == 0) {
        int32_t c = append(" (");
        if (!c)
            c = append("@");
        if (!c)
            c = append(") ");
        return c;
    }
    if (std::strcmp(word, "()") == 0)
        return append("()");
    translateInPlace(word, currentKeyTable);
    // A stop word becomes an empty group, which lets the parser drop it together with one
    // neighbouring operator. Bit 0x80 means the word starts with an extra character that the test
    // must pass over.
    if (!stopwordsOff && IsStopword((flags & 0x80) && *word ? word + 1 : word, stopCharTable))
        return append("()");
    const char* parts[] = {" (", fieldText, ",", digit, "=", word};
    for (const char* p : parts)
        if (int32_t c = append(p))
            return c;
    if (*relation)
        for (const char* p : {"R/", relation, static_cast<const char*>(fieldText)})
            if (int32_t c = append(p))
                return c;
    return append(") ");
}

// A proximity unit is glued to the operator: AND with unit 1 and distance 5 gives " ANDS/W5 ".
// There must be no space inside, because split ends the operator at the first one.
int32_t QuestAddOperator(const char* word, uint8_t unit, int32_t distance)
{
    if (!myquest) {
        setEngineError("");
        return QUEST_NO_TEXT_OPERATOR;
    }
    char text[96];
    int n = std::snprintf(text, sizeof text, " %.60s", word);
    if (unit) {
        char letter;
        switch (unit) {
        case 1:
            letter = 'W';
            break;
        case 2:
            letter = 'S';
            break;
        case 4:
            letter = 'P';
            break;
        case 8:
            letter = 'F';
            break;
        default:
            // Returns before anything is appended, so the text stays as it was.
            return QUEST_BAD_UNIT;
        }
        n += std::snprintf(text + n, sizeof text - size_t(n), "S/%c%d", letter, distance);
    }
    std::snprintf(text + n, sizeof text - size_t(n), " ");
    return append(text);
}

int32_t QuestOpenParen()
{
    if (!myquest) {
        setEngineError("");
        return QUEST_NO_MEMORY;
    }
    return append("(");
}

int32_t QuestCloseParen()
{
    if (!myquest) {
        setEngineError("");
        return QUEST_NO_MEMORY;
    }
    return append(")");
}

// Takes effect for QuestParseInstalled; QuestParse puts the standard pair back.
void QuestSetCallbacks(QuestCallback onOperator, QuestCallback onOperand)
{
    gOnOperator = onOperator;
    gOnOperand = onOperand;
}

int32_t QuestParse(const char* fieldsA, const char* fieldsB)
{
    if (!myquest) {
        setEngineError("myquest null");
        return QUEST_NO_MEMORY;
    }
    SetFieldSets(fieldsA, fieldsB);
    QuestSetCallbacks(QuestPushOperator, QuestPushOperand);
    // Parsing cuts the text in place, so a text can be parsed once; build it anew for another run.
    return parseGroup(gEmpty, myquest, 0);
}

int16_t QuestPushOperator(char* text)
{
    QuestNode node;
    QuestBlankNode(&node);
    char up[128];
    size_t n = 0;
    for (; text[n] && n < sizeof up - 1; ++n)
        up[n] = char(std::toupper(static_cast<unsigned char>(text[n])));
    up[n] = 0;
    // Tested before the plain names, since a proximity operator also begins with one: "ANDS/P2"
    // becomes an AND with unit 4 and depth 2.
    if (const char* s = std::strstr(up, "S/")) {
        switch (s[2]) {
        case 'F':
            node.unit = 8;
            break;
        case 'P':
            node.unit = 4;
            break;
        case 'S':
            node.unit = 2;
            break;
        case 'W':
            node.unit = 1;
            break;
        default:
            return QUEST_BAD_UNIT;
        }
        node.depth = std::atoi(s + 3);
        node.kind = QK_AND;
    } else if (std::strncmp(up, "AND", 3) == 0) {
        node.kind = QK_AND;
    } else if (std::strncmp(up, "OR", 2) == 0) {
        node.kind = QK_OR;
    } else if (std::strncmp(up, "EXCEPT", 6) == 0 || std::strncmp(up, "EX", 2) == 0 ||
               std::strncmp(up, "SAUF", 4) == 0) {
        node.kind = QK_EXCEPT;
    }
    int32_t code = QStackPush(&node);
    // Marks the operator as used for emit.
    text[0] = 0;
    return int16_t(code);
}

int16_t QuestPushOperand(char* text)
{
    QuestNode node;
    QuestBlankNode(&node);
    node.kind = QK_WORD;
    node.source = 1;
    node.mark = 1;
    char buffer[128];
    // Works on a copy cut to 127 characters, as the steps below write terminators into it.
    std::strncpy(buffer, text, 127);
    buffer[127] = 0;
    char* copy = trim(buffer);
    char* star = std::strpbrk(copy, "*!");
    if (star) {
        char* rel = std::strstr(star, "R/");
        // A relation straight after the wildcard is cut off with the rest of the pattern; one
        // further on is refused.
        if (rel && rel != star + 1) {
            if (char* cut = std::strstr(text, "R/"))
                *cut = 0;
            // Skips the "0,1=" in front of a word with a one-digit field, so the message shows the
            // word alone.
            setEngineError(std::strlen(text) > 4 ? text + 4 : "");
            return QUEST_PATTERN_RELATION;
        }
        node.kind = QK_PATTERN;
        // What follows the first wildcard is discarded: "ch!t" becomes "ch*". Patterns with just
        // "?" keep their full length.
        star[0] = '*';
        star[1] = 0;
    } else if (char* q = std::strchr(copy, '?')) {
        if (char* rel = std::strstr(q, "R/"))
            *rel = 0;
        node.kind = QK_PATTERN;
    } else if (char* rel = std::strstr(copy, "R/")) {
        node.kind = QK_RELATED;
        int32_t used = 0;
        node.relation = relationCode(rel + 2, &used);
        // The digits behind the letters are the depth: "R/SYN2" gives relation 3, depth 2. A
        // missing number reads as 0 and becomes 1.
        node.depth = std::atoi(rel + 2 + used);
        if (node.depth == 0)
            node.depth = 1;
        *rel = 0;
    }
    if (char* eq = std::strchr(copy, '=')) {
        char* comma = std::strchr(copy, ',');
        if (!comma || comma > eq)
            return QUEST_UNCLOSED; // not the canonical form: nothing is pushed
        node.field = std::atoi(copy) & 0x7F;
        // "3,1=chat" gives field 0x83 and "3,0=chat" gives 3. Patterns do not get the bit.
        if (comma[1] == '1' && node.kind != QK_PATTERN)
            node.field |= 0x80;
        copy = eq + 1;
    } else {
        // No "=" means a list operand or a bare word; both use field 0.
        node.field = 0;
        if (char* hash = std::strchr(copy, '#')) {
            node.kind = QK_LIST;
            copy = hash + 1;
        } else if (std::strchr(copy, '@')) {
            node.kind = QK_LIST;
        }
    }
    if (std::strchr(copy, '@'))
        std::strcpy(node.text, "@");
    else
        std::snprintf(node.text, sizeof node.text, "%s", copy);
    int32_t code = QStackPush(&node);
    text[0] = 0;
    return int16_t(code);
}

// Keeps the callbacks set last and leaves the field sets alone, unlike QuestParse. It cuts the
// text in the same way.
int32_t QuestParseInstalled()
{
    return myquest ? parseGroup(gEmpty, myquest, 0) : QUEST_NO_MEMORY;
}
