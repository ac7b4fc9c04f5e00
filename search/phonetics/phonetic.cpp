/*
 * Turns a word into phonetic strings in two table-driven passes. The word is lower-cased and its
 * spelling rewritten by context rules; the result is then read with sound rules, where one
 * position can have several readings. Expansion forks a candidate for each further reading,
 * scoring penalises unlikely ones, and the lightest join the word's exception transcriptions. Both
 * passes find their rules through an index on the first byte and try them in table order.
 */
#include "search/phonetics/phonetic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Longer words are refused: the expansion recurses once per reading step.
constexpr size_t kMaxWordLength = 255;
constexpr int32_t kMaxCandidates = 5000;
// Far above the step weight of 1 and the 100 for an unread character, so a penalised reading is in
// practice chosen only when the others are penalised too.
constexpr float kPenalty = 100000.0f;

const char kClassA[] = "a\xe0\xe1\xe2\xe3\xe4\xe5\xe6";
const char kClassE[] = "e\xe8\xe9\xea\xeb";
const char kClassI[] = "i\xec\xed\xee\xef";
const char kClassO[] = "o\xf0\xf2\xf3\xf4\xf5\xf6";
const char kClassU[] = "u\xf9\xfa\xfb\xfc";
const char kClassV[] =
    "aeiouy\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe8\xe9\xea\xeb\xec\xed\xee\xef\xf0\xf2\xf3\xf4\xf5"
    "\xf6\xf9\xfa\xfb\xfc\xfd\xff\xfe\xf8@";
// The literal is split because a hex escape swallows all hex digits that follow: unsplit, the 'd'
// and 'f' would become part of "\xe7".
const char kClassC[] = "bc\xe7"
                       "dfghjklmnpqrstvwxz\xdf\xf1Z\xa3SN";

bool inSet(const char* set, char c)
{
    return c != 0 && std::strchr(set, c) != nullptr;
}

// A class letter of a context, or 0.
const char* classOf(char c)
{
    switch (c) {
    case 'V':
        return kClassV;
    case 'C':
        return kClassC;
    case 'A':
        return kClassA;
    case 'E':
        return kClassE;
    case 'I':
        return kClassI;
    case 'O':
        return kClassO;
    case 'U':
        return kClassU;
    default:
        return nullptr;
    }
}

// Works on byte values, whatever the C locale. 0xC9 becomes 0xE9, 0xDD a plain 'y'; 0xD0, 0xD7 and
// 0xDE stay unchanged.
unsigned char lowerByte(unsigned char b)
{
    if (b >= 'A' && b <= 'Z')
        return static_cast<unsigned char>(b + 32);
    if (b == 0x8C)
        return 0x9C;
    if ((b >= 0xC0 && b <= 0xCF) || (b >= 0xD1 && b <= 0xD6) || (b >= 0xD8 && b <= 0xDC))
        return static_cast<unsigned char>(b + 0x20);
    if (b == 0xDD)
        return 'y';
    return b;
}

char* dupString(const char* text, size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* dupString(const char* text)
{
    return dupString(text, std::strlen(text));
}

// Rules are grouped by the first byte of their pattern: the start and end of each group.
struct GroupIndex
{
    int16_t start[256];
    int16_t end[256];
};

// Walks backwards: the first hit on a byte fixes its group's end, later hits lower the start.
// Rules 3, 4 and 5 with one first byte give start 3, end 6; a byte without rules keeps 0 and 0, an
// empty loop. Rule numbers must fit int16_t.
template <typename Rule> GroupIndex buildIndex(const Rule* rules, int32_t count)
{
    GroupIndex index{};
    for (int i = 0; i < 256; ++i)
        index.start[i] = index.end[i] = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        unsigned char b = static_cast<unsigned char>(rules[i].pattern[0]);
        if (index.end[b] == 0)
            index.end[b] = static_cast<int16_t>(i + 1);
        index.start[b] = static_cast<int16_t>(i);
    }
    return index;
}

const GroupIndex& orthoIndex()
{
    static const GroupIndex index = buildIndex(kPhonOrthoRules, kPhonOrthoRuleCount);
    return index;
}

const GroupIndex& soundIndex()
{
    static const GroupIndex index = buildIndex(kPhonSoundRules, kPhonSoundRuleCount);
    return index;
}

// Reads a right context or a sound pattern from its first character: "." matches always;
// letters of `classes` match a byte of their class; "$" matches "$", "-" or " "; any other
// character matches itself; the end of the text fails.
bool matchForward(const char* text, const char* pattern, const char* classes)
{
    if (std::strcmp(pattern, ".") == 0)
        return true;
    for (const char* c = pattern; *c; ++c, ++text) {
        char byte = *text;
        // The text must outlast the pattern: even "$" fails at the terminator, which is why
        // phonetize appends a real '$' to the word.
        if (!byte)
            return false;
        if (std::strchr(classes, *c)) {
            if (!inSet(classOf(*c), byte))
                return false;
        } else if (*c == '$') {
            if (byte != '$' && byte != '-' && byte != ' ')
                return false;
        } else if (byte != *c) {
            return false;
        }
    }
    return true;
}

// A null *text counts as empty. When realloc fails, the old string is untouched and keeps its
// owner.
bool appendText(char** text, const char* tail)
{
    size_t have = *text ? std::strlen(*text) : 0;
    size_t add = std::strlen(tail);
    char* grown = static_cast<char*>(std::realloc(*text, have + add + 1));
    if (!grown)
        return false;
    std::memcpy(grown + have, tail, add + 1);
    *text = grown;
    return true;
}

} // namespace

PhonStringList* newStringList(int32_t capacity)
{
    auto* list = static_cast<PhonStringList*>(std::calloc(1, sizeof(PhonStringList)));
    if (!list)
        return nullptr;
    list->capacity = std::max(capacity, 100);
    list->items = static_cast<char**>(std::calloc(static_cast<size_t>(list->capacity), sizeof(char*)));
    if (!list->items) {
        std::free(list);
        return nullptr;
    }
    return list;
}

// Takes ownership of `text`, which must come from malloc. A null text is ignored, so dupString
// results can be passed straight in; if the list cannot grow, the text is freed and dropped
// silently.
void addToStringList(PhonStringList* list, char* text)
{
    if (!list || !text)
        return;
    if (list->count == list->capacity) {
        int32_t capacity = list->capacity * 2;
        auto* items =
            static_cast<char**>(std::realloc(list->items, static_cast<size_t>(capacity) * sizeof(char*)));
        if (!items) {
            std::free(text);
            return;
        }
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = text;
}

void freeStringList(PhonStringList* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->count; ++i)
        std::free(list->items[i]);
    std::free(list->items);
    std::free(list);
}

// Binary search: the exception table must be sorted by unsigned byte value, with accented letters
// after 'z', or entries may not be found.
const char* findException(const char* word)
{
    if (!word)
        return nullptr;
    int32_t low = 0;
    int32_t high = kPhonExceptionCount - 1;
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        int c = std::strcmp(word, kPhonExceptions[mid].word); // compares unsigned bytes
        if (c == 0)
            return kPhonExceptions[mid].transcriptions;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

// Splits the entry at '/' and drops empty pieces, so "a//b" gives two strings. Null means no
// exception or no memory.
PhonStringList* exceptionTranscriptions(const char* word)
{
    const char* text = findException(word);
    if (!text)
        return nullptr;
    PhonStringList* list = newStringList(100);
    if (!list)
        return nullptr;
    const char* p = text;
    while (*p) {
        const char* slash = std::strchr(p, '/');
        size_t n = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
        if (n)
            addToStringList(list, dupString(p, n));
        p += n;
        if (*p == '/')
            ++p;
    }
    return list;
}

// Answers the length only if everything before the position is exactly one listed prefix: position
// 2 in "refaire" gives 2, position 3 gives 0.
int32_t prefixLength(const char* before, int32_t position)
{
    static const char* const kPrefixes[] = {"re", "r\xe9", "co", "in", "pre", "pr\xe9", "anti", "auto"};
    if (!before)
        return 0;
    for (const char* prefix : kPrefixes) {
        size_t n = std::strlen(prefix);
        if (static_cast<size_t>(position) == n && std::strncmp(before, prefix, n) == 0)
            return position;
    }
    return 0;
}

bool matchLeftContext(const char* before, int32_t beforeLength, const char* context)
{
    if (std::strcmp(context, ".") == 0)
        return true;
    int32_t b = beforeLength; // bytes left, read backwards
    for (int32_t k = static_cast<int32_t>(std::strlen(context)) - 1; k >= 0; --k) {
        char c = context[k];
        // A '^' holds at the start of the word, or consumes one '-' or space. Failing both, the
        // prefix test decides the whole match, so the position after "re" counts as a word start.
        if (c == '^') {
            if (b == 0)
                continue;
            if (before[b - 1] == '-' || before[b - 1] == ' ') {
                --b;
                continue;
            }
            return prefixLength(before, beforeLength) != 0;
        }
        if (b == 0)
            return false;
        char byte = before[--b];
        const char* cls = classOf(c);
        if (cls ? !inSet(cls, byte) : byte != c)
            return false;
    }
    return true;
}

namespace {

// The length of a text before the position given as a C string; null is the word's start.
int32_t lengthBefore(const char* before, int32_t beforeLength)
{
    if (!before)
        return 0;
    return beforeLength < 0 ? static_cast<int32_t>(std::strlen(before)) : beforeLength;
}

} // namespace

bool matchLeftContext(const char* before, const char* context)
{
    return matchLeftContext(before ? before : "", lengthBefore(before, -1), context);
}

bool matchRightContext(const char* after, const char* context)
{
    return matchForward(after, context, "VCAEIOU");
}

// Answers the bytes consumed, 0 for no match. Reading at text + n is valid because the comparison
// proved n bytes present.
int32_t matchOrthoRule(const char* text, const char* before, int32_t beforeLength, const char* pattern,
                       const char* left, const char* right)
{
    size_t n = std::strlen(pattern);
    if (std::strncmp(text, pattern, n) != 0)
        return 0;
    if (!matchLeftContext(before, beforeLength, left) || !matchRightContext(text + n, right))
        return 0;
    return static_cast<int32_t>(n);
}

int32_t matchOrthoRule(const char* text, const char* before, const char* pattern, const char* left,
                       const char* right)
{
    return matchOrthoRule(text, before ? before : "", lengthBefore(before, -1), pattern, left, right);
}

PhonAlternative* orthoRuleAt(const char* text, const char* before, int32_t beforeLength)
{
    if (!text || !*text)
        return nullptr;
    beforeLength = lengthBefore(before, beforeLength);
    if (!before)
        before = "";
    const GroupIndex& index = orthoIndex();
    unsigned char b = static_cast<unsigned char>(*text);
    for (int32_t i = index.start[b]; i < index.end[b]; ++i) {
        const PhonOrthoRule& rule = kPhonOrthoRules[i];
        if (matchOrthoRule(text, before, beforeLength, rule.pattern, rule.left, rule.right)) {
            auto* alternative = static_cast<PhonAlternative*>(std::calloc(1, sizeof(PhonAlternative)));
            if (!alternative)
                return nullptr;
            alternative->consumed = dupString(rule.pattern);
            alternative->replacement = dupString(rule.replacement);
            if (!alternative->consumed || !alternative->replacement) {
                freeAlternative(alternative);
                return nullptr;
            }
            return alternative;
        }
    }
    return nullptr;
}

void freeAlternative(PhonAlternative* alternative)
{
    if (!alternative)
        return;
    std::free(alternative->consumed);
    std::free(alternative->replacement);
    std::free(alternative);
}

// Single pass from left to right: the first matching rule replaces its pattern and reading resumes
// after it, so replacements are not rewritten again. A short pattern placed before a longer one
// hides it where both match.
char* rewriteOrthography(const char* word)
{
    if (!word)
        return nullptr;
    std::string out;
    out.reserve(std::strlen(word) * 2 + 1);
    int32_t length = static_cast<int32_t>(std::strlen(word));
    int32_t position = 0;
    while (position < length) {
        // The left context always sees the input, never the rewritten output.
        const GroupIndex& index = orthoIndex();
        unsigned char b = static_cast<unsigned char>(word[position]);
        bool applied = false;
        for (int32_t i = index.start[b]; i < index.end[b]; ++i) {
            const PhonOrthoRule& rule = kPhonOrthoRules[i];
            int32_t n = matchOrthoRule(word + position, word, position, rule.pattern, rule.left, rule.right);
            if (n) {
                out += rule.replacement;
                position += n;
                applied = true;
                break;
            }
        }
        if (!applied)
            out += word[position++];
    }
    return dupString(out.c_str(), out.size());
}

bool matchSoundPattern(const char* text, const char* pattern)
{
    return matchForward(text, pattern, "VC");
}

// Collects the readings possible at the start of the text. Rules add up until one with `stop` set
// has matched. Null covers no reading, more than 100 readings and no memory. The index uses the
// literal first byte, so a class letter in a pattern works only from the second character on.
PhonAlternativeList* soundAlternatives(const char* text)
{
    if (!text || !*text)
        return nullptr;
    auto* list = static_cast<PhonAlternativeList*>(std::calloc(1, sizeof(PhonAlternativeList)));
    if (!list)
        return nullptr;
    auto add = [&](const char* consumed, size_t consumedLength, const char* replacement) {
        if (list->count >= 100)
            return false;
        PhonAlternative& a = list->items[list->count];
        a.consumed = dupString(consumed, consumedLength);
        a.replacement = dupString(replacement);
        if (!a.consumed || !a.replacement)
            return false;
        ++list->count;
        return true;
    };
    // These marks are read without a sound. '^' is not among them and needs a sound rule of its
    // own, or the expansion ends in "?" at once.
    if (std::strchr(" $'-_", *text)) {
        if (!add(text, 1, "")) {
            freeAlternativeList(list);
            return nullptr;
        }
        return list;
    }
    const GroupIndex& index = soundIndex();
    unsigned char b = static_cast<unsigned char>(*text);
    for (int32_t i = index.start[b]; i < index.end[b]; ++i) {
        const PhonSoundRule& rule = kPhonSoundRules[i];
        if (!matchSoundPattern(text, rule.pattern))
            continue;
        // `consume` may be shorter than the pattern, leaving the rest as lookahead. It must be at
        // least 1, since expandCandidates advances by it and would otherwise recurse without end.
        for (int k = 0; k < rule.altCount; ++k)
            if (!add(text, rule.consume, rule.alts[k])) {
                freeAlternativeList(list);
                return nullptr;
            }
        if (rule.stop)
            break;
    }
    if (list->count == 0) {
        freeAlternativeList(list);
        return nullptr;
    }
    return list;
}

void freeAlternativeList(PhonAlternativeList* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->count; ++i) {
        std::free(list->items[i].consumed);
        std::free(list->items[i].replacement);
    }
    std::free(list);
}

// A fresh list already holds candidate 0, with null text and weight 0, because `last` is the index
// of the last entry and not a count. Phonetize starts expanding from that entry.
PhonCandidateList* newCandidateList()
{
    auto* list = static_cast<PhonCandidateList*>(std::calloc(1, sizeof(PhonCandidateList)));
    if (!list)
        return nullptr;
    list->capacity = 100;
    list->items = static_cast<PhonCandidate*>(std::calloc(100, sizeof(PhonCandidate)));
    if (!list->items) {
        std::free(list);
        return nullptr;
    }
    return list;
}

void freeCandidateList(PhonCandidateList* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i <= list->last; ++i)
        std::free(list->items[i].text);
    std::free(list->items);
    std::free(list);
}

namespace {

bool addCandidate(PhonCandidateList* list, const char* text, float weight)
{
    int32_t next = list->last + 1;
    if (next >= list->capacity) {
        int32_t capacity = list->capacity + 100;
        auto* items = static_cast<PhonCandidate*>(
            std::realloc(list->items, static_cast<size_t>(capacity) * sizeof(PhonCandidate)));
        if (!items)
            return false;
        // realloc leaves the added entries unset, and the old capacity marks where they begin.
        std::memset(items + list->capacity, 0, 100 * sizeof(PhonCandidate));
        list->items = items;
        list->capacity = capacity;
    }
    list->items[next].text = dupString(text);
    if (!list->items[next].text)
        return false;
    list->items[next].weight = weight;
    list->last = next;
    return true;
}

} // namespace

// Reads the text depth first, one reading step per call, appending to candidate `index`. Each step
// adds 1 and the end of the text another 1, so three steps weigh 4 and readings with fewer, longer
// steps win. After null the list is incomplete but still the caller's to free.
PhonCandidateList* expandCandidates(const char* text, PhonCandidateList* list, int32_t index)
{
    // Only a candidate of the list can be expanded.
    if (!list || !text || index < 0 || index > list->last)
        return nullptr;
    if (!*text) {
        list->items[index].weight += 1.0f;
        return list;
    }
    PhonAlternativeList* alternatives = soundAlternatives(text);
    if (!alternatives) {
        // Without a reading, "?" closes the candidate and the rest of the text is not read.
        if (!appendText(&list->items[index].text, "?"))
            return nullptr;
        list->items[index].weight += 100.0f;
        return list;
    }
    // Copied before the first alternative is appended, because the recursion extends that same
    // text to the word's end. With "p" read so far and alternatives "a" and "b", one candidate
    // becomes "pa..." and a new one starts again from "p" to take "b".
    std::string rememberedText;
    float rememberedWeight = 0;
    if (alternatives->count >= 2) {
        if (list->items[index].text)
            rememberedText = list->items[index].text;
        rememberedWeight = list->items[index].weight;
    }
    // Candidates are addressed by index: a deeper call can grow the list and realloc can move the
    // items, so a pointer kept across the recursion would dangle.
    int32_t k = index;
    for (int32_t i = 0; i < alternatives->count; ++i) {
        const PhonAlternative& a = alternatives->items[i];
        if (!appendText(&list->items[k].text, a.replacement)) {
            freeAlternativeList(alternatives);
            return nullptr;
        }
        list->items[k].weight += 1.0f;
        if (!expandCandidates(text + std::strlen(a.consumed), list, k)) {
            freeAlternativeList(alternatives);
            return nullptr;
        }
        if (i + 1 < alternatives->count) {
            if (list->last + 1 >= kMaxCandidates ||
                !addCandidate(list, rememberedText.c_str(), rememberedWeight)) {
                freeAlternativeList(alternatives);
                return nullptr;
            }
            k = list->last;
        }
    }
    freeAlternativeList(alternatives);
    return list;
}

void scoreCandidates(PhonCandidateList* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i <= list->last; ++i) {
        PhonCandidate& candidate = list->items[i];
        char* t = candidate.text;
        char previous = 0;
        int32_t run = 0, repeat = 0, silent = 0;
        size_t out = 0;
        if (t) {
            for (size_t j = 0; t[j]; ++j) {
                char c = t[j];
                // A single dot costs nothing, each further one in a row a penalty. `previous` and
                // `run` are left alone, so "t.t" shrinks to "t" like "tt".
                if (c == '.') {
                    if (++silent > 1)
                        candidate.weight += kPenalty;
                    continue;
                }
                silent = 0;
                if (inSet(kClassC, c)) {
                    if (c != previous) {
                        ++run;
                        t[out++] = c;
                    }
                    // The third consonant in a run costs a penalty: "krs" pays at the 's'. 'w',
                    // 'j' and a 't' or 'k' after 's' pay nothing but still lengthen the run.
                    bool exempt = c == 'w' || c == 'j' || ((c == 't' || c == 'k') && previous == 's');
                    if (run > 2 && !exempt)
                        candidate.weight += kPenalty;
                    previous = c;
                } else {
                    // A repeated vowel is written once unless '~' follows it: "aa" becomes "a",
                    // while "aa~" stays as it is.
                    if (c == previous && t[j + 1] != '~')
                        ++repeat;
                    else
                        repeat = 0;
                    if (repeat == 0)
                        t[out++] = c;
                    run = 0;
                    previous = c;
                }
            }
            t[out] = 0;
        }
        if (out == 0)
            candidate.weight += kPenalty;
        // The two agree only when no vowel or other symbol was written, so this penalises texts of
        // consonants alone, and an empty text a second time.
        if (static_cast<int32_t>(out) == run)
            candidate.weight += kPenalty;
    }
}

// Sorts the candidate list in place and copies the texts, so the list can be freed afterwards.
// Candidates tied at the lowest weight are all kept, in expansion order.
PhonStringList* selectBest(PhonCandidateList* list)
{
    PhonStringList* result = newStringList(100);
    if (!list || !result)
        return result;
    PhonCandidate* begin = list->items;
    PhonCandidate* end = list->items + list->last + 1;
    std::stable_sort(begin, end,
                     [](const PhonCandidate& a, const PhonCandidate& b) { return a.weight < b.weight; });
    float best = begin->weight;
    for (PhonCandidate* c = begin; c != end && c->weight == best; ++c)
        if (c->text && *c->text)
            addToStringList(result, dupString(c->text));
    return result;
}

// Folds finer symbols into coarser ones: 'E' becomes 'e', '9' and '@' both become '2'. It has to
// follow scoring, since 'r' is in the consonant set and 'R' is not.
void normalizeSymbols(char** string)
{
    if (!string || !*string)
        return;
    char* copy = dupString(*string);
    if (!copy)
        return;
    static const char kFrom[] = "OE9R@";
    static const char kTo[] = "oe2r2";
    for (int k = 0; k < 5; ++k)
        for (char* p = copy; *p; ++p)
            if (*p == kFrom[k])
                *p = kTo[k];
    std::free(*string);
    *string = copy;
}

// Keeps the first occurrence, so exception transcriptions stay ahead of rule readings.
PhonStringList* uniqueStrings(const PhonStringList* list)
{
    PhonStringList* result = newStringList(list ? list->count : 100);
    if (!list || !result)
        return result;
    for (int32_t i = 0; i < list->count; ++i) {
        bool seen = false;
        for (int32_t j = 0; j < result->count && !seen; ++j)
            seen = std::strcmp(result->items[j], list->items[i]) == 0;
        if (!seen)
            addToStringList(result, dupString(list->items[i]));
    }
    return result;
}

// Answers 0 with a list the caller releases by freeStringList, or 1 on failure. Success can still
// carry an empty list when the best reading has no text.
int32_t phonetize(const char* word, PhonStringList** result)
{
    if (!result)
        return 1;
    *result = nullptr;
    if (!word || !*word)
        return 1;
    size_t length = std::strlen(word);
    if (length > kMaxWordLength)
        return 1;
    std::string working(length, 0);
    for (size_t i = 0; i < length; ++i)
        working[i] = static_cast<char>(lowerByte(static_cast<unsigned char>(word[i])));
    PhonStringList* exceptions = exceptionTranscriptions(working.c_str());
    working += '$';
    char* rewritten = rewriteOrthography(working.c_str());
    if (!rewritten) {
        freeStringList(exceptions);
        return 1;
    }
    // '^' is added only now: orthographic contexts know the word's start by position 0, whereas
    // sound patterns need a character for it.
    std::string second = "^";
    second += rewritten;
    std::free(rewritten);
    // The orthographic rules still see 0x9C; the sound classes know only '@'.
    std::replace(second.begin(), second.end(), '\x9c', '@');

    PhonCandidateList* candidates = newCandidateList();
    if (!candidates || !expandCandidates(second.c_str(), candidates, 0)) {
        freeCandidateList(candidates);
        freeStringList(exceptions);
        return 1;
    }
    scoreCandidates(candidates);
    PhonStringList* chosen = selectBest(candidates);
    freeCandidateList(candidates);
    if (!chosen) {
        freeStringList(exceptions);
        return 1;
    }
    // The exception list itself becomes the result list, so rule readings are added after the
    // exceptions and do not replace them.
    PhonStringList* all = exceptions ? exceptions : newStringList(100);
    if (!all) {
        freeStringList(chosen);
        return 1;
    }
    for (int32_t i = 0; i < chosen->count; ++i) {
        addToStringList(all, chosen->items[i]);
        // The string now belongs to `all`; clearing slot and count lets freeStringList release
        // only the shell of `chosen`.
        chosen->items[i] = nullptr;
    }
    chosen->count = 0;
    freeStringList(chosen);
    // Folding can make two strings equal, "pE" and "pe" for instance, so duplicates are removed
    // only afterwards.
    for (int32_t i = 0; i < all->count; ++i)
        normalizeSymbols(&all->items[i]);
    *result = uniqueStrings(all);
    freeStringList(all);
    return *result ? 0 : 1;
}
