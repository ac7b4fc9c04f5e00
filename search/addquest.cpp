#include "search/addquest.h"

#include "search/engine.h"
#include "search/oper.h"
#include "search/quest.h"
#include "search/stopword.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxTermLength = 127;
constexpr int kMaxChainWords = 30;

struct Item
{
    bool isOperator = false;
    std::string text;
    int32_t distance = 0;
    int32_t unit = 0;
    uint32_t openCount = 0;
    uint32_t closeCount = 0;
    uint8_t flags = 0;
};

// Words of a list: the first character separates them.
std::vector<std::string> listWords(const char* list)
{
    std::vector<std::string> words;
    if (!list || !*list)
        return words;
    char sep = list[0];
    std::string current;
    for (const char* p = list + 1; *p; ++p) {
        if (*p == sep) {
            words.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (words.size() > 3)
        words.resize(3);
    return words;
}

void parseProximity(const char* text, int32_t* unit, int32_t* distance)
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

struct Builder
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
    std::vector<Item> items;
    bool lastWasOperator = false, wordSeen = false;
    int32_t state = 0;
    uint32_t pendingOpen = 0;
    int32_t depth = 0;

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
        static const int32_t kUnits[] = {1, 8, 4};
        for (size_t i = 0; i < proximities.size(); ++i) {
            const std::string& w = proximities[i];
            if (w.empty() || token.size() < w.size() || strncasecmp(token.c_str(), w.c_str(), w.size()) != 0)
                continue;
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

    void implicitOperator()
    {
        if (!wordSeen || lastWasOperator)
            return;
        Item op;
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
        Item w;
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
        if (state != 1 && state != 2) {
            setEngineError("");
            return AQ_MISPLACED_OPERATOR;
        }
        Item op;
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
        Item op;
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

int32_t Builder::lookupPhrase(const std::string& phrase, bool* found)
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

int32_t Builder::chain(const std::string& phrase, std::string* out)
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

int32_t Builder::scan(const std::string& text, uint8_t mode)
{
    std::string token;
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
            Item& last = items.back();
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
            Builder inner = *this;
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

int32_t Builder::emit()
{
    for (const Item& item : items) {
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
        if (static_cast<int32_t>(std::strlen(mapped.c_str())) < minWordLength)
            word = "()";
        if (word.size() > kMaxTermLength)
            word.resize(kMaxTermLength);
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

const char* AddQuestOperatorText(int32_t index)
{
    static const char* const kTexts[] = {"AND", "OR", "EX"};
    return index >= 0 && index < 3 ? kTexts[index] : "AND";
}

int32_t AddQuestWords(char* text, int16_t field, uint8_t defaultOperator, uint8_t exactPrefix,
                      uint8_t otherPrefix, const char* separators, const char* operatorWords,
                      const char* proximityWords, QueryDictionary* dictionary, uint8_t phraseFallback,
                      uint8_t mode, int32_t minWordLength, const char* defaultProximity)
{
    if (!text)
        return AQ_NO_WORD;
    Builder b;
    b.defaultOperator = AddQuestOperatorText(defaultOperator);
    parseProximity(defaultProximity, &b.defaultUnit, &b.defaultDistance);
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
