/*
 * Decides whether text matches one of a list of highlight queries. Each query becomes an
 * AQueryGroup holding AWordSets, and AWordHilite keeps the groups in a null-terminated array.
 * setText, setQueries and clear refill fQueries and then call buildGroups, which rebuilds the
 * groups because they point into that buffer. matchWord asks the groups in turn: plain queries and
 * phrases go to AWordSet::match, expressions to matchExpression, which splits the text and lets
 * matchWords mark the parts it meets. Those marks live in the sets, so two matches on one group
 * must not overlap.
 */
#include "document/hits/ghilite_words.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

namespace {

const char kMarker[] = "<EXPR>";
// sizeof counts the closing NUL, so 7 - 1 leaves the 6 characters to step over.
constexpr size_t kMarkerLength = sizeof kMarker - 1;
// An expression is tried over at most this many words of text.
constexpr int32_t kMaxExpressionWords = 256;

std::string trimmedBlanks(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

} // namespace

// ----------------------------------------------------------------------- AWordSet

AWordSet::AWordSet(const char* part, const char* separator, int32_t distance) : fDistance(distance)
{
    const std::string text(part ? part : "");
    size_t from = 0;
    for (;;) {
        const size_t cut = text.find_first_of(separator, from);
        const std::string item = text.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
        int32_t length = static_cast<int32_t>(item.size());
        // The star stays in the key but is left out of the length: "dog*" is stored with length 3,
        // so match compares just "dog" and accepts "dogma".
        if (!item.empty() && item.back() == '*') {
            --length;
            fWildcard = 1;
        } else {
            fWildcard = 0;
        }
        addWord(trimmedBlanks(item).c_str(), length);
        // The item after the last separator is added before the loop ends, even when it is empty;
        // an empty part thus still gives the set one empty word.
        if (cut == std::string::npos)
            break;
        from = cut + 1;
    }
}

void AWordSet::addWord(const char* key, int32_t length)
{
    fFirstLetters += *key ? *key : '\xFF';
    fWords.emplace(key, length); // a word already there keeps its first length
}

// Compares as many characters as the shorter of text and stored word has. Keys come in sorted
// order, so "New" is tried before "New York" and a complete match wins over a partial one. def
// lets the caller carry an earlier result through a set that does not match.
int16_t AWordSet::match(int16_t def, const char* text, uint32_t length, int16_t phrase,
                        int16_t* partial) const
{
    for (const auto& [key, storedLength] : fWords) {
        const uint32_t stored = storedLength < 0 ? 0 : static_cast<uint32_t>(storedLength);
        const uint32_t n = length < stored ? length : stored;
        if (std::strncmp(key.c_str(), text, n) != 0)
            continue;
        // The text is shorter than the word. For the phrase "New York", the text "New" has length
        // 3 and key[3] is a blank, so it is a partial match; "Ne" stops inside a word and is not.
        if (stored > length) {
            // A stored length may count blanks the key lost: look only inside the key.
            if (phrase && length < key.size() && key[length] == ' ') {
                if (partial)
                    *partial = 1;
                return def;
            }
            continue;
        }
        // Here the stored characters all agree. Without a wildcard the lengths must agree too:
        // "cat" takes "cat" but not "cats".
        if (fWildcard || stored == length)
            return 1;
    }
    return def;
}

// ----------------------------------------------------------------------- AQueryGroup

AQueryGroup::AQueryGroup(const char* query) : fQuery(query)
{
    // Null or empty text leaves fSetCount at 0 and fWordSets null. fQuery is kept as a bare
    // pointer, so the caller's buffer must outlive the group.
    if (!query || !*query)
        return;
    const std::string text(query);
    uint32_t markers = 0;
    // For "cat<EXPR>5 dog" this counts one marker. The parts become "cat" and "5 dog", and the
    // sets hold "cat" with distance 0 and "dog" with distance 5, which makes fMaxDistance 5.
    for (size_t at = text.find(kMarker); at != std::string::npos; at = text.find(kMarker, at + kMarkerLength))
        ++markers;
    const uint32_t wanted = markers + 1;
    if (markers > 0)
        fExpression = 1;
    else
        fPhrase = text.find(' ') != std::string::npos ? 1 : 0;

    // The parts between markers; leading and repeated markers give no part.
    std::vector<std::string> parts;
    size_t from = 0;
    while (from < text.size() && parts.size() < wanted) {
        const size_t at = text.find(kMarker, from);
        if (at == from) {
            from += kMarkerLength;
            continue;
        }
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            break;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + kMarkerLength;
    }

    // A part after a marker is its distance, a blank and its words. A query that starts
    // with a marker, or a part without a blank, makes fewer sets than parts: the group
    // keeps only the sets it made, so that every reader finds a set at each index.
    std::vector<AWordSet*> sets;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            sets.push_back(checkAlloc(new AWordSet(parts[0].c_str(), ",", 0), "ghilite", 206));
        } else {
            const size_t blank = parts[i].find(' ');
            if (blank == std::string::npos)
                continue;
            const int32_t distance = atol32(parts[i].c_str());
            sets.push_back(
                checkAlloc(new AWordSet(parts[i].c_str() + blank + 1, ",", distance), "ghilite", 209));
        }
    }
    if (sets.empty())
        return;
    fSetCount = static_cast<uint32_t>(sets.size());
    fWordSets = checkAlloc(new AWordSet*[fSetCount + 1], "ghilite", 192);
    for (uint32_t i = 0; i < fSetCount; ++i) {
        fWordSets[i] = sets[i];
        // The sign is tested first because a negative distance cast to unsigned would become a
        // huge maximum.
        if (sets[i]->fDistance > 0 && static_cast<uint32_t>(sets[i]->fDistance) > fMaxDistance)
            fMaxDistance = static_cast<uint32_t>(sets[i]->fDistance);
    }
    fWordSets[fSetCount] = nullptr;
}

AQueryGroup::~AQueryGroup()
{
    if (!fWordSets)
        return;
    for (uint32_t i = 0; i < fSetCount; ++i)
        delete fWordSets[i];
    delete[] fWordSets;
}

// The cast brings c to the same char type as the stored letters; where char is signed, 200 would
// otherwise not equal the stored -56. Sets of later parts count as well as the first.
int16_t AQueryGroup::mayStartWith(int32_t c) const
{
    for (uint32_t i = 0; i < fSetCount; ++i)
        if (fWordSets[i]->fFirstLetters.find(static_cast<char>(c)) != std::string::npos)
            return 1;
    return 0;
}

void AQueryGroup::clearMatched()
{
    for (uint32_t i = 0; i < fSetCount; ++i)
        fWordSets[i]->fMatched = 0;
}

// Answers 1 for a group without sets, so matchWords turns such a group away before it asks.
int16_t AQueryGroup::allMatched() const
{
    for (uint32_t i = 0; i < fSetCount; ++i)
        if (!fWordSets[i]->fMatched)
            return 0;
    return 1;
}

// Marks at most one set for each word of text. With "cat<EXPR>5 cat" the first "cat" takes the
// first set and a second "cat" is needed for the other. The word must equal a whole key.
AWordSet* AQueryGroup::markSetContaining(const char* word)
{
    for (uint32_t i = 0; i < fSetCount; ++i) {
        AWordSet* set = fWordSets[i];
        if (!set->fMatched && set->holds(word)) {
            set->fMatched = 1;
            return set;
        }
    }
    return nullptr;
}

// Walks the words, marking sets in whatever order their words turn up. maxDistance must be above
// 0, since the countdown would wrap round from 0; matchExpression sees to that.
int16_t AQueryGroup::matchWords(const char* const* words, int32_t n, int16_t* partial, uint32_t maxDistance)
{
    *partial = 0;
    if (fSetCount == 0 || n < 1)
        return 0;
    clearMatched();
    uint32_t budget = maxDistance;
    for (int32_t i = 0;; ++i) {
        if (i == n) {
            // The text ended before every part was found; a text cut at the word limit
            // can grow no further.
            *partial = n < kMaxExpressionWords ? 1 : 0;
            return 0;
        }
        // Each hit restores the full budget. With maxDistance 5, four other words may stand
        // between two hits, and the fifth ends the search.
        if (markSetContaining(words[i])) {
            if (allMatched())
                return 1;
            budget = maxDistance;
            continue;
        }
        // The match has to begin at the first word, otherwise the highlight would start before the
        // expression does.
        if (i == 0)
            return 0;
        if (--budget == 0)
            return 0;
    }
}

int16_t AQueryGroup::matchExpression(const char* text, uint32_t length, int16_t* partial)
{
    *partial = 0;
    if (fSetCount == 0 || fMaxDistance == 0 || !text || length == 0 || !*text)
        return 0;
    // A private copy, because the words are cut apart by writing NULs over blanks. The pointers in
    // words lead into it, so it must neither change size nor go away before matchWords returns.
    std::string copy(text, length);
    std::vector<const char*> words;
    char* p = copy.data();
    char* end = p + copy.size();
    while (p < end && static_cast<int32_t>(words.size()) < kMaxExpressionWords) {
        while (p < end && *p == ' ')
            ++p;
        if (p == end)
            break;
        words.push_back(p);
        while (p < end && *p != ' ')
            ++p;
        if (p < end)
            *p++ = 0;
    }
    // Text made of blanks gives a count of 0, which matchWords rejects before it reads the array.
    return matchWords(words.data(), static_cast<int32_t>(words.size()), partial, fMaxDistance);
}

// ----------------------------------------------------------------------- AWordHilite

AWordHilite::AWordHilite(const char* separators, const ATextFilter& filter)
    : fFilter(filter), fSeparatorText(separators ? separators : "")
{
    clear();
}

AWordHilite::AWordHilite(const char* text, const char* separators, const ATextFilter& filter)
    : fFilter(filter), fSeparatorText(separators ? separators : "")
{
    if (!text)
        assertFailed("ghilite", 302);
    setText(text);
}

AWordHilite::~AWordHilite()
{
    deleteGroups();
}

void AWordHilite::setText(const char* text)
{
    // The count goes back to 0 along with the buffer, since buildGroups adds the number of new
    // queries to it. Null or empty text leaves no queries but still rebuilds and notifies.
    AChangeBatch batch(this);
    fQueries.clear();
    fQueryCount = 0;
    int32_t added = 0;
    if (text && *text) {
        // One query a line; "\r\n" leaves an empty query between its two characters, and
        // the line end that closes the text none after it.
        const ASplitString lines(text, "\n\r", ASplitString::Wide{});
        for (; added < lines.wideCount(); ++added)
            addQuery(lines.wideItem(added));
    }
    buildGroups(added);
}

void AWordHilite::setQueries(const char* const* list)
{
    AChangeBatch batch(this);
    fQueries.clear();
    fQueryCount = 0;
    int32_t added = 0;
    for (; list && *list; ++list, ++added)
        addQuery(*list);
    buildGroups(added);
}

void AWordHilite::clear()
{
    fQueries.clear();
    fQueryCount = 0;
    buildGroups(0);
}

// Appending may move the buffer and leave the fQuery pointers of existing groups stale, so
// buildGroups has to follow before these are read.
void AWordHilite::addQuery(const char* query)
{
    fQueries += query;
    fQueries += '\0';
}

void AWordHilite::deleteGroups()
{
    if (!fGroups)
        return;
    // Runs to the null entry instead of using fQueryCount, which already counts the new queries
    // when buildGroups calls this.
    for (AQueryGroup** g = fGroups; *g; ++g)
        delete *g;
    delete[] fGroups;
    fGroups = nullptr;
}

void AWordHilite::buildGroups(int32_t added)
{
    fQueryCount += added;
    fSeparators = fSeparatorText.text();
    fFilterTable = fFilter.table();
    deleteGroups();
    // The entries start as null, so the array is properly terminated even while it is being
    // filled. One extra entry holds the final null.
    fGroups = checkAlloc(new AQueryGroup*[static_cast<size_t>(fQueryCount) + 1](), "ghilite", 693);
    const char* q = fQueries.data();
    for (int32_t i = 0; i < fQueryCount; ++i) {
        fGroups[i] = checkAlloc(new AQueryGroup(q), "ghilite", 723);
        // Steps over the query and its NUL. An empty query takes one character and still gets a
        // group, so group and query indexes stay equal.
        q += std::strlen(q) + 1;
    }
    fGroups[fQueryCount] = nullptr;
    notify(201, 0);
}

int16_t AWordHilite::matchWord(const char* text, uint32_t length, int16_t* partial)
{
    int16_t result = 0;
    int16_t part = 0;
    for (AQueryGroup** g = fGroups; g && *g; ++g) {
        AQueryGroup* group = *g;
        if (group->fSetCount == 0)
            continue; // an empty query matches nothing
        AWordSet* first = group->fWordSets[0];
        // An expression gets the whole text, as its parts may lie several words on, and is tried
        // when the text starts with a letter of its first set.
        if (group->fExpression && length > 0 && first->fFirstLetters.find(text[0]) != std::string::npos) {
            int16_t p = 0;
            if (group->matchExpression(text, length, &p)) {
                result = 1;
                part = p;
                break;
            }
            if (p)
                part = p;
        } else {
            result = first->match(result, text, length, group->fPhrase, &part);
        }
        // A complete phrase match does not end the search if the caller asked for partial and none
        // was found yet: a later query may be a longer phrase that begins with the same words. The
        // result 1 is kept meanwhile, as it is passed on as def.
        if (result == 1 && !(part == 0 && partial && group->fPhrase))
            break;
    }
    if (partial)
        *partial = part;
    return result;
}

// Needs no word boundary or length, so it can rule out a position before matchWord does the full
// comparison.
int16_t AWordHilite::mayStartWith(int32_t c)
{
    for (AQueryGroup** g = fGroups; g && *g; ++g)
        if ((*g)->mayStartWith(c))
            return 1;
    return 0;
}
