/*
 * Turns search text into the engine's query, by one scanner for words and another for dates. A
 * scanner cuts the text into tokens and gathers operators and terms in reading order; only when
 * the whole text has passed are they handed to the Quest calls. A state number records what came
 * last and decides what may follow. Dates become key ranges in temporary lists, whose paths are
 * remembered until AddQuestDeleteLists runs. A phrase dictionary is opened at its first use and
 * stays open until AddQuestCloseDictionary.
 */
#include "search/queries/addquest.h"

#include "base/files/jqfile.h"

#include "search/engine/engine.h"
#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/queries/quest.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxTermLength = 127;
constexpr int kMaxChainWords = 30;

// One operator or one term of the query. Brackets are not items of their own: a term counts those
// that open before it and those that close after it.
struct AddQuestItem
{
    bool isOperator = false;
    std::string text;
    int32_t distance = 0;
    int32_t unit = 0;
    uint32_t openCount = 0;
    uint32_t closeCount = 0;
    // For a word, 0x01 marks mode 0 and 0x80 a prefix byte at the front of the text; emit tests
    // the lower seven bits to choose the relation.
    uint8_t flags = 0;
};

// Words of a list: the first character separates them; at most `most` words are kept.
std::vector<std::string> listWords(const char* list, size_t most = 3)
{
    std::vector<std::string> words;
    if (!list || !*list)
        return words;
    char sep = list[0];
    std::string current;
    // A word is stored when its closing separator is met, so the last word needs one too:
    // "/AND/OR/EX/" gives three words. Empty words are kept because callers go by position: in
    // "/AND//EX/" the word EX still has index 2.
    for (const char* p = list + 1; *p; ++p) {
        if (*p == sep) {
            words.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (words.size() > most)
        words.resize(most);
    return words;
}

// Holds the settings of one query and the progress of its scan. DateBuilder reuses the fields but
// hides scan, classify and implicitOperator with its own. Nothing here is virtual, so addWord
// would call the implicitOperator below even on a DateBuilder.
struct AddQuestCtx
{
    std::string defaultOperator;
    int32_t defaultUnit = 0, defaultDistance = 0;
    const char* separators = "";
    std::vector<std::string> operators, proximities;
    const char* proximityList = nullptr;
    uint8_t exactPrefix = 0, otherPrefix = 0;
    int16_t field = 0;
    int32_t minWordLength = 0;
    uint8_t fallback = 0;
    QueryDictionary* dictionary = nullptr;
    std::vector<AddQuestItem> items;
    bool lastWasOperator = false, wordSeen = false;
    // What came last: 0 nothing yet, 1 a word or phrase, 2 a date part, 3 an operator, 4 a
    // comparison.
    int32_t state = 0;
    // Opening brackets read since the last term; the next term takes them over as its openCount.
    uint32_t pendingOpen = 0;
    int32_t depth = 0;
    // Dates: the comparison words, and what the current date has seen.
    std::vector<std::string> comparisons;
    bool yearSeen = false, monthSeen = false, daySeen = false, comparisonSeen = false;
    int32_t pendingKind = 0;

    // The test for NUL is needed because strchr also finds the terminator of the separator string.
    bool isSeparator(char c) const { return c && std::strchr(separators, c); }

    int32_t operatorIndex(const std::string& token) const
    {
        for (size_t i = 0; i < operators.size(); ++i)
            if (!operators[i].empty() && strcasecmp(token.c_str(), operators[i].c_str()) == 0)
                return static_cast<int32_t>(i);
        return -1;
    }

    // The unit and distance of a proximity word, or false.
    bool proximity(const std::string& token, int32_t* unit, int32_t* distance) const
    {
        // By position in the list, the same codes that AddQuestParseProximity gives for W, F and
        // P. listWords keeps at most three words here, so the index stays within this table.
        static const int32_t kUnits[] = {1, 8, 4};
        for (size_t i = 0; i < proximities.size(); ++i) {
            const std::string& w = proximities[i];
            if (w.empty() || token.size() < w.size() || strncasecmp(token.c_str(), w.c_str(), w.size()) != 0)
                continue;
            // Only up to four digits may follow the proximity word: with "W" listed, "W3" gives
            // distance 3, while "Water" is left to be an ordinary word. Without digits the
            // distance is 1 for unit 1 and 0 for the other units.
            std::string rest = token.substr(w.size());
            if (rest.size() > 4)
                return false;
            for (char c : rest)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return false;
            *unit = kUnits[i];
            *distance = rest.empty() ? (kUnits[i] == 1 ? 1 : 0) : std::atoi(rest.c_str());
            return true;
        }
        return false;
    }

    // Joins terms that the text merely sets side by side: "red car" becomes red, default operator,
    // car. Nothing is added before the first word or straight after an operator, so a repeated
    // call adds no second one.
    void implicitOperator()
    {
        if (!wordSeen || lastWasOperator)
            return;
        AddQuestItem op;
        op.isOperator = true;
        op.text = defaultOperator;
        op.unit = defaultUnit;
        op.distance = defaultDistance;
        items.push_back(op);
        state = 3;
        lastWasOperator = true;
    }

    void addWord(const std::string& token, uint8_t mode)
    {
        implicitOperator();
        AddQuestItem w;
        w.flags = mode == 0 ? 0x01 : 0;
        uint8_t prefix = mode == 0 ? exactPrefix : otherPrefix;
        if (prefix) {
            w.text += static_cast<char>(prefix);
            w.flags |= 0x80;
        }
        prefixFlag = prefix ? 1 : 0;
        w.text += token;
        w.openCount = pendingOpen;
        pendingOpen = 0;
        items.push_back(w);
        wordSeen = true;
        lastWasOperator = false;
        state = 1;
    }

    int32_t addOperator(int32_t index)
    {
        // An operator needs a term on its left, so one at the start or straight after another
        // operator is refused.
        if (state != 1 && state != 2) {
            setEngineError("");
            return AQ_MISPLACED_OPERATOR;
        }
        AddQuestItem op;
        op.isOperator = true;
        op.text = AddQuestOperatorText(index);
        items.push_back(op);
        state = 3;
        lastWasOperator = true;
        return 0;
    }

    int32_t addProximity(int32_t unit, int32_t distance)
    {
        if (state != 1) {
            setEngineError("");
            return AQ_MISPLACED_OPERATOR;
        }
        AddQuestItem op;
        op.isOperator = true;
        op.text = distance ? "AND" : defaultOperator;
        op.unit = unit;
        op.distance = distance;
        items.push_back(op);
        state = 3;
        lastWasOperator = true;
        return 0;
    }

    int32_t classify(const std::string& token, uint8_t mode)
    {
        int32_t unit, distance;
        if (proximity(token, &unit, &distance))
            return addProximity(unit, distance);
        int32_t op = operatorIndex(token);
        if (op >= 0)
            return addOperator(op);
        addWord(token, mode);
        return 0;
    }

    int32_t lookupPhrase(const std::string& phrase, bool* found);
    int32_t chain(const std::string& phrase, std::string* out);
    int32_t scan(const std::string& text, uint8_t mode);
    int32_t emit();
};

// Tells whether a phrase can be searched as one term. Text without a separator counts as found
// without touching the dictionary. No dictionary, the path "_FORCESECTOPROX_", or neither path nor
// base counts as not found, which sends the caller to its fallback. The flag has a meaning only
// when the return value is 0.
int32_t AddQuestCtx::lookupPhrase(const std::string& phrase, bool* found)
{
    *found = true;
    bool hasSeparator = false;
    for (char c : phrase)
        hasSeparator = hasSeparator || isSeparator(c);
    if (!hasSeparator)
        return 0;
    QueryDictionary* d = dictionary;
    if (!d || (d->path && std::strcmp(d->path, "_FORCESECTOPROX_") == 0) || (!d->path && !d->base)) {
        *found = false;
        return 0;
    }
    // Opened for the first phrase that needs it; isOpen spares later ones the work. With a base
    // but no path, nothing is opened here. If opening fails, the character table is freed and
    // nulled, so a later try loads it again.
    if (!d->isOpen) {
        if (d->charTableFile && *d->charTableFile && !d->charTable) {
            d->charTable = static_cast<unsigned char*>(std::malloc(256));
            if (!d->charTable)
                return 110;
            LoadCharTable(d->charTable, d->charTableFile);
        }
        if (d->path && AbpOpen(d->path, d->base, d->occurrencesWanted, d->positionsWanted) != 0) {
            std::free(d->charTable);
            d->charTable = nullptr;
            return 105;
        }
        d->isOpen = 1;
    }
    std::string key;
    for (char c : phrase) {
        auto b = static_cast<unsigned char>(c);
        unsigned char m = d->charTable ? d->charTable[b] : b;
        if (m == 0)
            break;
        if (m != 0xFF)
            key += static_cast<char>(m);
    }
    size_t b = key.find_first_not_of(' '), e = key.find_last_not_of(' ');
    key = b == std::string::npos ? "" : key.substr(b, e - b + 1);
    if (key.size() > 128)
        key.resize(127);
    if (d->prefix)
        key.insert(key.begin(), static_cast<char>(d->prefix));
    if (key.empty()) {
        *found = false;
        return 0;
    }
    AbpEntry entry{};
    std::snprintf(entry.key, sizeof entry.key, "%s", key.c_str());
    *found = AbpFind(&entry, d->base, 1) == 0;
    return 0;
}

// Rewrites a phrase as query text that sets its words at fixed distances. With "W" as the first
// proximity word and "of" and "the" as stopwords, "head of the house" becomes the quoted words
// head and house with W3 between them: two skipped words plus one. Words skipped before the first
// kept word or after the last leave no trace.
int32_t AddQuestCtx::chain(const std::string& phrase, std::string* out)
{
    std::string op = " " + (proximities.empty() ? std::string() : proximities[0]);
    std::vector<std::string> words;
    std::string current;
    for (char c : phrase) {
        if (isSeparator(c)) {
            if (!current.empty())
                words.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        words.push_back(current);
    if (words.empty())
        return AQ_NO_CHAIN;
    if (words.size() > kMaxChainWords)
        words.resize(kMaxChainWords);
    int32_t kept = 0, skipped = 0;
    for (const std::string& w : words) {
        std::string mapped(w.size() + 1, 0);
        translateCopy(mapped.data(), w.c_str(), stopCharTable);
        mapped.resize(std::strlen(mapped.c_str()));
        if (IsStopword(w.c_str(), stopCharTable) || static_cast<int32_t>(mapped.size()) < minWordLength) {
            ++skipped;
            continue;
        }
        if (kept)
            *out += op + std::to_string(skipped + 1) + " ";
        *out += "\"" + mapped + "\" ";
        skipped = 0;
        ++kept;
    }
    if (words.size() == 1 || kept == 0)
        return AQ_NO_CHAIN;
    return 0;
}

int32_t AddQuestCtx::scan(const std::string& text, uint8_t mode)
{
    std::string token;
    // Classifies the token gathered so far and empties it. A lone "*" is dropped. Just before a
    // closing bracket an operator or proximity word is refused, since its right-hand term would be
    // missing.
    auto flushToken = [&](bool beforeClose) -> int32_t {
        if (token.empty())
            return 0;
        std::string t = token;
        token.clear();
        if (t == "*")
            return 0;
        int32_t unit, distance;
        if (beforeClose && (proximity(t, &unit, &distance) || operatorIndex(t) >= 0)) {
            setEngineError("");
            return AQ_PARENTHESES;
        }
        return classify(t, mode);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '(') {
            ++depth;
            if (int32_t r = flushToken(false))
                return r;
            // The operator is added before the bracket is counted, so in "red (blue car)" it
            // stands outside the group; blue then finds an operator in place and adds no second
            // one.
            implicitOperator();
            ++pendingOpen;
        } else if (c == ')') {
            --depth;
            if (int32_t r = flushToken(true))
                return r;
            if (state != 1 || items.empty()) {
                setEngineError("");
                return AQ_PARENTHESES;
            }
            // A closing bracket belongs to the last term. If that term still holds an opening one,
            // the two cancel: "(red)" reaches emit without brackets, while in "(red car)" red
            // keeps the opening and car gets the closing one.
            AddQuestItem& last = items.back();
            if (last.openCount > 0)
                --last.openCount;
            else
                ++last.closeCount;
        } else if (c == '"') {
            if (int32_t r = flushToken(false))
                return r;
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                setEngineError("");
                return AQ_UNCLOSED_QUOTE;
            }
            std::string phrase = text.substr(i + 1, close - i - 1);
            i = close;
            if (phrase.find_first_of("()") != std::string::npos)
                return AQ_PAREN_IN_PHRASE;
            bool onlySeparators = true;
            for (char p : phrase)
                onlySeparators = onlySeparators && isSeparator(p);
            if (onlySeparators)
                continue;
            bool found;
            if (int32_t r = lookupPhrase(phrase, &found))
                return r;
            if (!found && !fallback)
                return ENGINE_NO_DOCUMENT;
            if (found) {
                addWord(phrase, 0);
                continue;
            }
            std::string chained;
            int32_t r = chain(phrase, &chained);
            if (r == AQ_NO_CHAIN) {
                addWord(phrase, 0);
                continue;
            }
            if (r)
                return r;
            size_t first = items.size();
            implicitOperator();
            if (items.size() > first)
                ++first; // the implicit operator is not part of the group
            // The chained text is scanned by a copy that has the same settings and dictionary but
            // no progress, so its state and bracket counts do not mix with the outer ones.
            AddQuestCtx inner = *this;
            inner.items.clear();
            inner.depth = 0;
            inner.pendingOpen = 0;
            inner.state = 0;
            inner.wordSeen = false;
            inner.lastWasOperator = false;
            if ((r = inner.scan(chained, 0)) != 0)
                return r;
            if (inner.items.empty())
                continue;
            // The chain gets its own pair of brackets, so the operators around it apply to it as a
            // whole. Brackets still pending outside open before its first word too.
            inner.items.front().openCount += 1 + pendingOpen;
            pendingOpen = 0;
            inner.items.back().closeCount += 1;
            items.insert(items.end(), inner.items.begin(), inner.items.end());
            wordSeen = true;
            lastWasOperator = false;
            state = 1;
        } else if (isSeparator(c)) {
            if (int32_t r = flushToken(false))
                return r;
        } else {
            token += c;
        }
    }
    // The last token has no separator after it to flush it. An operator or proximity word is
    // refused here, since no term can follow.
    if (!token.empty() && token != "*") {
        int32_t unit, distance;
        if (proximity(token, &unit, &distance) || operatorIndex(token) >= 0) {
            setEngineError(token.c_str());
            return AQ_MISPLACED_OPERATOR;
        }
        addWord(token, mode);
    }
    if (pendingOpen || depth != 0) {
        setEngineError("");
        return AQ_PARENTHESES;
    }
    return 0;
}

int32_t AddQuestCtx::emit()
{
    for (const AddQuestItem& item : items) {
        if (item.isOperator) {
            if (int32_t r =
                    QuestAddOperator(item.text.c_str(), static_cast<uint8_t>(item.unit), item.distance))
                return r;
            continue;
        }
        for (uint32_t k = 0; k < item.openCount; ++k)
            if (int32_t r = QuestOpenParen())
                return r;
        std::string mapped(item.text.size() + 1, 0);
        translateCopy(mapped.data(), item.text.c_str(), stopCharTable);
        std::string word = item.text;
        // A word too short after mapping is sent as "()" rather than left out, so the operators
        // beside it keep their term.
        if (static_cast<int32_t>(std::strlen(mapped.c_str())) < minWordLength)
            word = "()";
        if (word.size() > kMaxTermLength)
            word.resize(kMaxTermLength);
        // Trims from each end up to the first byte that is no separator; those between the words
        // of a quoted phrase stay.
        if (word != "()" && *separators) {
            size_t b = 0, e = word.size();
            while (b < e && isSeparator(word[b]))
                ++b;
            while (e > b && isSeparator(word[e - 1]))
                --e;
            word = word.substr(b, e - b);
        }
        char term[kMaxTermLength + 1];
        std::snprintf(term, sizeof term, "%s", word.c_str());
        const char* relation = (item.flags & 0x7F) == 0 ? "TG" : nullptr;
        if (int32_t r = QuestAddTerm(term, field, item.flags, relation))
            return r;
        for (uint32_t k = 0; k < item.closeCount; ++k)
            if (int32_t r = QuestCloseParen())
                return r;
    }
    return 0;
}

} // namespace

// Reads a letter and a number: "P2" gives unit 4 and distance 2, "w" gives unit 1 and distance 0.
// Null or empty text gives 0 for both; an unknown letter gives unit 0 with the number still read.
void AddQuestParseProximity(const char* text, int32_t* unit, int32_t* distance)
{
    *unit = 0;
    *distance = 0;
    if (!text || !*text)
        return;
    switch (std::toupper(static_cast<unsigned char>(text[0]))) {
    case 'W':
        *unit = 1;
        break;
    case 'S':
        *unit = 2;
        break;
    case 'P':
        *unit = 4;
        break;
    case 'F':
        *unit = 8;
        break;
    default:
        *unit = 0;
    }
    *distance = text[1] ? std::atoi(text + 1) : 0;
}

// Turns a position in the operator word list into the engine's operator. An index outside 0 to 2
// gives "AND", so the result is never null.
const char* AddQuestOperatorText(int32_t index)
{
    static const char* const kTexts[] = {"AND", "OR", "EX"};
    return index >= 0 && index < 3 ? kTexts[index] : "AND";
}

// Works in two passes: scan makes no Quest call, so text it refuses adds nothing to the query, and
// emit then sends the items. Null text, or text that leaves no item, such as a lone "*", answers
// AQ_NO_WORD.
int32_t AddQuestWords(char* text, int16_t field, uint8_t defaultOperator, uint8_t exactPrefix,
                      uint8_t otherPrefix, const char* separators, const char* operatorWords,
                      const char* proximityWords, QueryDictionary* dictionary, uint8_t phraseFallback,
                      uint8_t mode, int32_t minWordLength, const char* defaultProximity)
{
    if (!text)
        return AQ_NO_WORD;
    AddQuestCtx b;
    b.defaultOperator = AddQuestOperatorText(defaultOperator);
    AddQuestParseProximity(defaultProximity, &b.defaultUnit, &b.defaultDistance);
    b.separators = separators ? separators : "";
    b.operators = listWords(operatorWords);
    b.proximities = listWords(proximityWords);
    b.exactPrefix = exactPrefix;
    b.otherPrefix = otherPrefix;
    b.field = field;
    b.minWordLength = minWordLength;
    b.fallback = phraseFallback;
    b.dictionary = dictionary;
    if (int32_t r = b.scan(text, mode))
        return r;
    if (b.items.empty())
        return AQ_NO_WORD;
    return b.emit();
}

// Closes the base only if it was opened through a path; one given without a path is left open.
// Clearing isOpen and the table lets a later lookup open the dictionary anew.
void AddQuestCloseDictionary(QueryDictionary* dictionary)
{
    if (!dictionary)
        return;
    if (dictionary->isOpen && dictionary->path && dictionary->base)
        AbpClose(dictionary->base);
    dictionary->isOpen = 0;
    std::free(dictionary->charTable);
    dictionary->charTable = nullptr;
}

// ===================================================================== dates

namespace {

// Paths of the lists made by AddQuestDates, gathered over its calls until AddQuestDeleteLists.
std::vector<std::string> gDateLists; // newest last

// The date query's steps over the builder's context; a date item's flags hold its comparison
// kind.
struct DateBuilder : AddQuestCtx
{
    int32_t indexIn(const std::vector<std::string>& list, const std::string& token) const
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i].empty() && strcasecmp(token.c_str(), list[i].c_str()) == 0)
                return static_cast<int32_t>(i);
        return -1;
    }

    void clearDate() { yearSeen = monthSeen = daySeen = comparisonSeen = false; }

    // Unlike the base version, this adds the operator without looking at what came before, so its
    // callers test for state 2 first. It sets no unit or distance.
    void implicitOperator()
    {
        AddQuestItem op;
        op.isOperator = true;
        op.text = defaultOperator;
        items.push_back(op);
        state = 3;
        lastWasOperator = true;
    }

    // Begins a new date. After a finished one it first adds the default operator, so "1999 <2001"
    // gives two dates. Two comparisons with no date between them are refused. The kind waits in
    // pendingKind for the next year.
    int32_t comparison(int32_t kind)
    {
        if (state == 2) {
            implicitOperator();
            comparisonSeen = false;
        }
        if (comparisonSeen) {
            setEngineError("");
            return AQ_TWO_COMPARISONS;
        }
        pendingKind = kind;
        state = 4;
        comparisonSeen = true;
        yearSeen = monthSeen = daySeen = false;
        return 0;
    }

    int32_t dateToken(std::string token)
    {
        int32_t kind;
        // A comparison may be joined to its number. Two characters are tried before one, so that
        // with both "<" and "<=" listed, "<=1999" is not read as "<" followed by "=1999".
        if (token.size() > 2 && (kind = indexIn(comparisons, token.substr(0, 2))) >= 0) {
            if (int32_t r = comparison(kind))
                return r;
            token.erase(0, 2);
        } else if (token.size() > 1 && (kind = indexIn(comparisons, token.substr(0, 1))) >= 0) {
            if (int32_t r = comparison(kind))
                return r;
            token.erase(0, 1);
        }
        size_t n = token.size();
        bool digits = n > 0;
        for (char c : token)
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (n == 3 || n > 4 || !digits) {
            setEngineError(token.c_str());
            return AQ_BAD_NUMBER;
        }
        if (n == 4) {
            if (state == 2) {
                implicitOperator();
                clearDate();
            }
            if (yearSeen) {
                setEngineError(token.c_str());
                return AQ_SECOND_YEAR;
            }
            AddQuestItem d;
            if (exactPrefix)
                d.text += static_cast<char>(exactPrefix);
            d.text += token;
            d.flags = static_cast<uint8_t>(pendingKind);
            d.openCount = pendingOpen;
            pendingOpen = 0;
            items.push_back(d);
            yearSeen = true;
            monthSeen = daySeen = false;
        } else {
            int32_t v = std::atoi(token.c_str());
            if (!yearSeen || items.empty() || items.back().isOperator) {
                setEngineError(token.c_str());
                return AQ_NO_YEAR;
            }
            if (!monthSeen) {
                if (v < 1 || v > 12) {
                    setEngineError(token.c_str());
                    return AQ_BAD_MONTH;
                }
                monthSeen = true;
            } else {
                // Up to 31 days are accepted for any month, in line with the month ends that
                // dateRangeKeys uses.
                if (v < 1 || v > 31) {
                    setEngineError(token.c_str());
                    return AQ_BAD_DAY;
                }
                if (daySeen) { // a third number would lengthen the key: refused
                    setEngineError(token.c_str());
                    return AQ_BAD_NUMBER;
                }
                daySeen = true;
            }
            // Month and day are appended to the year's item as two digits each, so "1999 3 7"
            // grows from "1999" to "199903" and then "19990307". dateRangeKeys reads the parts by
            // these fixed positions.
            char two[8];
            std::snprintf(two, sizeof two, "%02d", v % 100);
            items.back().text += two;
        }
        lastWasOperator = false;
        pendingKind = 0;
        state = 2;
        return 0;
    }

    int32_t classify(const std::string& token)
    {
        int32_t op = indexIn(operators, token);
        if (op >= 0) {
            // An operator needs a date on its left. The date after it must begin with its own
            // year, because clearDate forgets the last one.
            if (state != 2) {
                setEngineError("");
                return AQ_MISPLACED_OPERATOR;
            }
            AddQuestItem o;
            o.isOperator = true;
            o.text = AddQuestOperatorText(op);
            items.push_back(o);
            state = 3;
            lastWasOperator = true;
            clearDate();
            pendingKind = 0;
            return 0;
        }
        int32_t kind = indexIn(comparisons, token);
        if (kind >= 0)
            return comparison(kind);
        return dateToken(token);
    }

    int32_t scan(const std::string& text)
    {
        std::string token;
        for (char c : text) {
            if (c == '(') {
                ++depth;
                if (!token.empty()) {
                    if (int32_t r = classify(token))
                        return r;
                    token.clear();
                }
                // A comparison applies to one date, so a bracket between the two is refused.
                if (state == 4) {
                    setEngineError("");
                    return AQ_PARENTHESES;
                }
                if (state == 2) {
                    implicitOperator();
                    clearDate();
                }
                ++pendingOpen;
            } else if (c == ')') {
                --depth;
                if (!token.empty()) {
                    if (indexIn(operators, token) >= 0 || indexIn(comparisons, token) >= 0) {
                        setEngineError("");
                        return AQ_PARENTHESES;
                    }
                    if (int32_t r = dateToken(token))
                        return r;
                    token.clear();
                }
                if (state != 2 || items.empty()) {
                    setEngineError("");
                    return AQ_PARENTHESES;
                }
                AddQuestItem& last = items.back();
                if (last.openCount > 0)
                    --last.openCount;
                else
                    ++last.closeCount;
            } else if (isSeparator(c)) {
                if (!token.empty()) {
                    if (int32_t r = classify(token))
                        return r;
                    token.clear();
                }
            } else {
                token += c;
            }
        }
        if (!token.empty()) {
            if (indexIn(operators, token) >= 0 || indexIn(comparisons, token) >= 0) {
                setEngineError(token.c_str());
                return AQ_MISPLACED_OPERATOR;
            }
            if (int32_t r = dateToken(token))
                return r;
        }
        if (pendingOpen || depth != 0) {
            setEngineError("");
            return AQ_PARENTHESES;
        }
        return 0;
    }
};

// Writes eight digits and a NUL. Clamping holds the parts to four, two and two digits; the byte
// order of the keys and the eight-byte copies in dateRangeKeys depend on that.
void writeDate(char* out, int32_t y, int32_t m, int32_t d)
{
    auto clamp = [](int32_t v, int32_t top) { return v < 0 ? 0 : v > top ? top : v; };
    std::snprintf(out, 16, "%04d%02d%02d", clamp(y, 9999), clamp(m, 99), clamp(d, 99));
}

} // namespace

// Turns a date of four, six or eight digits into the lowest and highest key of a range; low and
// high need nine bytes each. Kind 0 is the period itself, 1 before it, 2 up to its end, 3 after it
// and 4 from its start on. With kind 0, "199903" gives 19990301 to 19990331. A null date or
// another kind gives two empty strings.
void dateRangeKeys(const char* date, int32_t kind, int32_t lowestYear, int32_t highestYear, char* low,
                   char* high)
{
    low[0] = high[0] = 0;
    if (kind < 0 || kind > 4 || !date)
        return;
    auto part = [&](size_t from, size_t n) {
        std::string t(date);
        return t.size() >= from + n ? std::atoi(t.substr(from, n).c_str()) : 0;
    };
    int32_t y = part(0, 4), m = part(4, 2), d = part(6, 2);
    bool full = m != 0 && d != 0;
    char first[16], last[16], before[16], after[16], open[16], close[16];
    writeDate(first, y, m ? m : 1, d ? d : 1);
    writeDate(last, y, m ? m : 12, d ? d : 31);
    // Every month is taken to end on the 31st.
    if (d > 1)
        writeDate(before, y, m, d - 1);
    else if (m > 1)
        writeDate(before, y, m - 1, 31);
    else
        writeDate(before, y - 1, 12, 31);
    if (d < 31)
        writeDate(after, y, m, d + 1);
    else if (m < 12)
        writeDate(after, y, m + 1, 1);
    else
        writeDate(after, y + 1, 1, 1);
    // Month and day 00 sort before every real day. With years 1900 and 2050 the open ends are
    // 19000000 and 20510000, the second lying after the last day of 2050.
    writeDate(open, lowestYear, 0, 0);
    writeDate(close, highestYear + 1, 0, 0);
    char dayBeforeFirst[16], dayAfterLast[16];
    {
        // The period's neighbours: the day before its first day, the day after its last.
        int32_t fm = m ? m : 1, lm = m ? m : 12, ld = d ? d : 31;
        // For "199903" the neighbours are 19990231 and 19990401. The first is no calendar day, but
        // as a key it sorts after the real days of February and before 19990301.
        if (!full) {
            if (fm > 1)
                writeDate(dayBeforeFirst, y, fm - 1, 31);
            else
                writeDate(dayBeforeFirst, y - 1, 12, 31);
            if (d && d < 31)
                writeDate(dayAfterLast, y, lm, ld + 1);
            else if (lm < 12)
                writeDate(dayAfterLast, y, lm + 1, 1);
            else
                writeDate(dayAfterLast, y + 1, 1, 1);
        } else {
            std::memcpy(dayBeforeFirst, before, 16);
            std::memcpy(dayAfterLast, after, 16);
        }
    }
    const char *lo = nullptr, *hi = nullptr;
    switch (kind) {
    case 0:
        lo = full ? first : first;
        hi = full ? first : last;
        break;
    case 1:
        lo = open;
        hi = dayBeforeFirst;
        break;
    case 2:
        lo = open;
        hi = full ? first : last;
        break;
    case 3:
        lo = dayAfterLast;
        hi = close;
        break;
    default:
        lo = first;
        hi = close;
        break;
    }
    std::memcpy(low, lo, 8);
    std::memcpy(high, hi, 8);
    low[8] = high[8] = 0;
    // A date outside the year limits can reverse the bounds, as "before 1850" does with a lowest
    // year of 1900; the swap keeps low from exceeding high.
    if (std::strcmp(low, high) > 0) {
        char t[9];
        std::memcpy(t, low, 9);
        std::memcpy(low, high, 9);
        std::memcpy(high, t, 9);
    }
}

// Makes a key range of each date, a temporary list of each range, and a query term of each list
// made. lastList supplies the starting handle, or -1 is used when it is null, and it is written
// back only when the result is 0. The result is the code of the last date.
int32_t AddQuestDates(char* text, int16_t field, uint8_t defaultOperator, uint8_t exactPrefix,
                      uint8_t otherPrefix, const char* separators, int32_t lowestYear, int32_t highestYear,
                      int32_t* lastList, const char* temporaryFolder, const char* operatorWords,
                      const char* comparisonWords)
{
    (void)otherPrefix; // the scanner writes only the exact-form prefix, so only it is removed again
    if (!text)
        return AQ_NO_DATE;
    DateBuilder b;
    b.defaultOperator = AddQuestOperatorText(defaultOperator);
    b.separators = separators ? separators : "";
    b.operators = listWords(operatorWords);
    b.comparisons = listWords(comparisonWords, 5);
    b.exactPrefix = exactPrefix;
    if (int32_t r = b.scan(text))
        return r;
    if (b.items.empty())
        return AQ_NO_DATE;
    int32_t handle = lastList ? *lastList : -1;
    int32_t result = 0;
    size_t lastDate = b.items.size() - 1;
    for (size_t i = 0; i < b.items.size(); ++i) {
        const AddQuestItem& item = b.items[i];
        if (item.isOperator) {
            QuestAddOperator(item.text.c_str(), 0, 0);
            continue;
        }
        for (uint32_t k = 0; k < item.openCount; ++k)
            QuestOpenParen();
        // The prefix is no part of the date: it comes off before the digits are read by position
        // and goes back on the front of both keys.
        std::string date = item.text;
        if (exactPrefix && !date.empty())
            date.erase(0, 1);
        char low[10], high[10];
        dateRangeKeys(date.c_str(), item.flags, lowestYear, highestYear, low, high);
        std::string lowKey = low, highKey = high;
        if (exactPrefix) {
            lowKey.insert(lowKey.begin(), static_cast<char>(exactPrefix));
            highKey.insert(highKey.begin(), static_cast<char>(exactPrefix));
        }
        int32_t code;
        std::string path;
        {
            JQF_PathSpec folder{nullptr, 0}, out{nullptr, 0};
            if (temporaryFolder && JQF_MakePathSpec(temporaryFolder, &folder) == 0) {
                if (JQF_CreateTmpFileSpec("JQ", &folder, &out) == 0) {
                    // The path is copied before its spec is freed. Each spec is freed only if the
                    // call that fills it succeeded.
                    if (out.fPath)
                        path = out.fPath;
                    JQF_FreePathSpec(&out);
                }
                JQF_FreePathSpec(&folder);
            }
        }
        if (path.empty()) {
            code = 110;
        } else {
            // Recorded before the list is made, so that AddQuestDeleteLists also covers one whose
            // making fails.
            gDateLists.push_back(path);
            code = MakeHlo(field, path.c_str(), lowKey.c_str(), highKey.c_str(), &handle);
            std::vector<char> term(path.begin(), path.end());
            term.push_back(0);
            char empty[] = "@";
            // If MakeHlo fails, "@" is added as the term, so the operators and brackets around it
            // still have one to apply to. The code of MakeHlo then takes precedence over that of
            // the term.
            int32_t c =
                code == 0 ? QuestAddTerm(term.data(), -1, 0xFF, "#") : QuestAddTerm(empty, -1, 0xFF, "#");
            if (code == 0)
                code = c;
        }
        for (uint32_t k = 0; k < item.closeCount; ++k)
            QuestCloseParen();
        if (i == lastDate)
            result = code;
    }
    if (result == 0 && lastList)
        *lastList = handle;
    return result;
}

// Query terms name these lists by path, so this belongs after the queries that use them have run.
// A repeated call finds no paths and does nothing.
void AddQuestDeleteLists()
{
    for (const std::string& path : gDateLists)
        DeleteResult(path.c_str());
    gDateLists.clear();
}
