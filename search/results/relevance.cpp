/*
 * Ranks a list entry against a query by the labelled field where a whole query word stands. The
 * constructor prepares query words and labels once; rank then filters an entry, cuts it at the
 * labels and keeps the best class among the fields. The RG label heads each text, so an entry's
 * opening counts as an RG field. Filters declared bytewise are replaced by a table after enough
 * entries. rank is const but writes to mutable buffers and a counter, so two threads must not
 * share a ranker.
 */
#include "search/results/relevance.h"

#include "base/strings/bstrutil.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Brackets and hyphen end a word but are left out of kTrimmed: a field "(noir)" must keep its
// parentheses, or isWordInside would find no opening mark before the word.
const char kWordSeparators[] = " \xa0.;,:'![]()-";
const char kTrimmed[] = " \xa0.;,:'!";
constexpr int32_t kMaxQueryWords = 100;
constexpr int32_t kMaxOffsets = 512;

void noLabels(AString labels[4])
{
    for (int i = 0; i < 4; ++i)
        labels[i] = "";
}

void noBaseFilter(std::string&) {}

void noRelevanceFilter(const ATextFilter*, std::string&) {}

// False leaves fUntilTable at -1, so no table is built until another function is installed.
bool noBytewiseFilters(const ATextFilter*)
{
    return false;
}

// What follows a NUL is no part of a text.
void endAtNul(std::string& text)
{
    text.resize(std::strlen(text.c_str()));
}

// strchr also matches the terminating zero of the separators, so without the test for 0 a NUL
// would count as a separator.
bool isSeparator(char c, const char* separators)
{
    return c != 0 && std::strchr(separators, c) != nullptr;
}

bool beginsWith(std::string_view text, const std::string& prefix)
{
    return text.starts_with(prefix);
}

// An entry as the filters leave it: its text up to a NUL through the base's filter, then the
// relevance filter, up to a NUL again.
void filterEntry(std::string& out, std::string_view entry, const ATextFilter* filter)
{
    out.assign(entry.substr(0, entry.find('\0')));
    gRelevanceBaseFilter(out);
    if (filter)
        gRelevanceFilterInPlace(filter, out);
    endAtNul(out);
}

// The result is a view into the given text and must not outlive it. A text of nothing but
// separators gives an empty view.
std::string_view trimmed(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && isSeparator(text[b], kTrimmed))
        ++b;
    while (e > b && isSeparator(text[e - 1], kTrimmed))
        --e;
    return text.substr(b, e - b);
}

} // namespace

void (*gRelevanceLabels)(AString labels[4]) = noLabels;
void (*gRelevanceBaseFilter)(std::string& text) = noBaseFilter;
void (*gRelevanceFilterInPlace)(const ATextFilter* filter, std::string& text) = noRelevanceFilter;
bool (*gRelevanceFiltersBytewise)(const ATextFilter* filter) = noBytewiseFilters;

// A null word or text gives -1. An empty word gives 0 against an empty text and -1 against a
// longer one.
int32_t findWholeWord(const char* word, const char* text, const char* separators)
{
    if (!word || !text)
        return -1;
    if (std::strcmp(word, text) == 0)
        return 0;
    size_t n = std::strlen(word);
    if (n == 0)
        return -1;
    // Searching on from p + 1 also finds an occurrence that overlaps a refused one. For "art" in
    // "part, art", position 1 is refused because of the p before it, and 6 is returned.
    for (const char* p = std::strstr(text, word); p; p = std::strstr(p + 1, word)) {
        bool startOk = p == text || isSeparator(p[-1], separators);
        bool endOk = p[n] == 0 || isSeparator(p[n], separators);
        if (startOk && endOk)
            return static_cast<int32_t>(p - text);
    }
    return -1;
}

bool isWordInside(const char* word, const char* text, char opening, char closing, const char* separators)
{
    int32_t a = findWholeWord(word, text, separators);
    // -1 means no whole word, and at position 0 there is no room for an opening mark before it.
    if (a < 1)
        return false;
    auto find = [&](char c, int32_t from) -> int32_t {
        const char* p = std::strchr(text + from, c);
        return p ? static_cast<int32_t>(p - text) : -1;
    };
    int32_t length = static_cast<int32_t>(std::strlen(text));
    int32_t scan = 0;
    int32_t o = find(opening, 0);
    int32_t c = find(closing, 0);
    while (o >= 0 && c >= 0 && scan < length) {
        if (o < a && a < c)
            return true;
        scan = o + 1;
        o = find(opening, scan);
        c = find(closing, scan);
    }
    return false;
}

// Builds a ranker for one entry, so the labels are fetched and filtered on each call and the byte
// table is never reached. For a list, keep one AEntryRanker.
int32_t rankEntryMatch(const char* query, const AString& entry, const ATextFilter* filter)
{
    return AEntryRanker(query, filter).rank(entry);
}

AEntryRanker::AEntryRanker(const char* query, const ATextFilter* filter) : fFilter(filter)
{
    AString given[4];
    gRelevanceLabels(given);
    std::string labels[4];
    for (int i = 0; i < 4; ++i)
        labels[i] = given[i].text();
    for (const std::string& label : labels)
        if (label.empty())
            fRanksNothing = true;
    // The filter may empty a label that had text, hence the second test. Labels go through the
    // relevance filter alone, entries through the base filter first.
    if (filter && !fRanksNothing) {
        for (std::string& label : labels)
            gRelevanceFilterInPlace(filter, label);
        for (const std::string& label : labels)
            if (label.empty())
                fRanksNothing = true;
    }
    if (fRanksNothing)
        return;
    for (std::string& label : labels)
        endAtNul(label);

    // The query goes through no filter here: its words match only if they already have the form
    // the filters give to entries.
    std::string queryCopy = query ? query : "";
    char* words[kMaxQueryWords + 1];
    const int32_t wordCount = splitWords(queryCopy.data(), kWordSeparators, words, kMaxQueryWords + 1);
    for (int32_t w = 0; w < wordCount; ++w)
        if (*words[w]) // an empty word would be found in every field
            fWords.emplace_back(words[w]);

    fRm = labels[0];
    fPc = labels[1];
    fRg = labels[2];
    fIt = labels[3];
    // A label that itself holds a bar is cut into several label words, while fRm to fIt keep it
    // whole.
    std::string labelList = fRm + "|" + fPc + "|" + fRg + "|" + fIt;
    char* cut[50];
    const int32_t cutCount = splitWords(labelList.data(), "|", cut, 50);
    for (int32_t i = 0; i < cutCount; ++i)
        fLabelWords.emplace_back(cut[i]);
    fText = fRg; // the head of every entry's text

    // A label that the RG label's end begins could run on into the entry.
    fRgCutsAlone = true;
    // Tries each tail of the RG label. With "ab:" and a label ":cd", the tail ":" begins the
    // longer label, so an entry starting with "cd" would complete it and the stored cut would not
    // hold.
    for (size_t p = 0; p < fRg.size(); ++p)
        for (const std::string& word : fLabelWords)
            if (word.size() > fRg.size() - p && word.starts_with(std::string_view(fRg).substr(p)))
                fRgCutsAlone = false;
    int32_t offsets[kMaxOffsets];
    fRgCut.assign(offsets, offsets + cutAtLabels(fRg.c_str(), offsets));
    if (gRelevanceFiltersBytewise(filter))
        fUntilTable = kEntriesBeforeTable;
}

// Each byte alone, then before a byte that gives something: where that one's bytes are
// missing, the first ended the text. Without such a byte every text comes out empty.
bool AEntryRanker::makeByteTable() const
{
    std::string alone[256], pair;
    int witness = 0;
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        filterEntry(alone[b], std::string_view(&c, 1), fFilter);
        if (alone[b].size() > sizeof fTable[b].bytes)
            return false;
        if (!witness && !alone[b].empty())
            witness = b;
    }
    bool begins[256] = {};
    for (const std::string& word : fLabelWords)
        if (!word.empty())
            begins[static_cast<unsigned char>(word[0])] = true;
    fTable[0].marks = kEndsText; // as a stored text does
    for (int b = 1; b < 256; ++b) {
        AFilteredByte& t = fTable[b];
        t.size = static_cast<uint8_t>(alone[b].size());
        alone[b].copy(t.bytes, t.size);
        for (const char c : alone[b])
            if (begins[static_cast<unsigned char>(c)])
                t.marks |= kBeginsLabel;
        // A dropped byte and one turned into NUL both come out empty alone. Before the witness
        // they differ: the dropped one leaves the witness's bytes, the NUL leaves nothing and is
        // marked kEndsText.
        if (witness) {
            const char two[2] = {static_cast<char>(b), static_cast<char>(witness)};
            filterEntry(pair, std::string_view(two, 2), fFilter);
            if (pair != alone[b] + alone[witness])
                t.marks |= kEndsText;
        }
    }
    return true;
}

// offsets must have room for kMaxOffsets values.
int32_t AEntryRanker::cutAtLabels(const char* text, int32_t* offsets) const
{
    const char* labelWords[50];
    const auto labelCount = static_cast<int32_t>(fLabelWords.size());
    for (int32_t i = 0; i < labelCount; ++i)
        labelWords[i] = fLabelWords[static_cast<size_t>(i)].c_str();
    return matchWordOffsets(text, labelWords, labelCount, offsets, kMaxOffsets);
}

int32_t AEntryRanker::rank(const AString& entry) const
{
    return rank(std::string_view(entry.text()));
}

int32_t AEntryRanker::rank(std::string_view entry) const
{
    if (fRanksNothing)
        return 7;
    // Starting from 256, the 257th call finds 0 and makes the table. The counter then stays at -1,
    // so a failed attempt is not repeated.
    if (fUntilTable >= 0 && fUntilTable-- == 0)
        fHasTable = makeByteTable();
    // Drops the previous entry but keeps the RG label at the head.
    fText.resize(fRg.size());
    bool mayHoldLabel = true;
    if (fHasTable) {
        // Room for every byte made two, cut to what was written.
        const size_t head = fText.size();
        fText.resize(head + 2 * entry.size());
        char* const begin = fText.data();
        char* o = begin + head;
        uint8_t marks = 0;
        for (const char c : entry) {
            const AFilteredByte& t = fTable[static_cast<unsigned char>(c)];
            // Copies both bytes whatever the size, and the step by t.size lets the next copy
            // overwrite the surplus.
            std::memcpy(o, t.bytes, sizeof t.bytes);
            o += t.size;
            marks |= t.marks;
            if (t.marks & kEndsText)
                break;
        }
        fText.resize(static_cast<size_t>(o - begin));
        mayHoldLabel = marks & kBeginsLabel;
    } else {
        filterEntry(fEntry, entry, fFilter);
        fText.append(fEntry);
    }
    const std::string_view text(fText);

    // A word found nowhere in the text is in none of its fields.
    bool anyWord = false;
    for (const std::string& word : fWords)
        anyWord = anyWord || text.find(word) != std::string_view::npos;
    if (!anyWord)
        return 7;

    int32_t offsets[kMaxOffsets];
    int32_t n = static_cast<int32_t>(fRgCut.size());
    if (fRgCutsAlone && !mayHoldLabel)
        std::copy(fRgCut.begin(), fRgCut.end(), offsets);
    else
        n = cutAtLabels(fText.c_str(), offsets);

    int32_t best = 1;
    for (const std::string& w : fWords) {
        const char* word = w.c_str();
        // The step is one offset, not two, so a field's text also takes its turn as label;
        // beginning with no known label, it is skipped.
        for (int32_t i = 0; n > 1 && i <= n - 2; ++i) {
            const std::string_view label = text.substr(offsets[i], offsets[i + 1] - offsets[i]);
            size_t fieldEnd = i + 2 < n ? offsets[i + 2] : text.size();
            const std::string_view fieldText =
                trimmed(text.substr(offsets[i + 1], fieldEnd - offsets[i + 1]));
            // The word searches below want the field's end marked: the text's end is, else the
            // field gets a copy of its own.
            const char* field = fieldText.data();
            if (field + fieldText.size() != text.data() + text.size()) {
                fField.assign(fieldText);
                field = fField.c_str();
            }
            if (findWholeWord(word, field, kWordSeparators) < 0)
                continue;
            // Higher is better here, and the return turns it round: a field starting with the word
            // gives 7 and ranks 1, a word in RM's parentheses gives 5 and ranks 3.
            int32_t cls;
            if (beginsWith(label, fRg))
                cls = fieldText.starts_with(w) ? 7 : 6;
            else if (beginsWith(label, fRm))
                cls = isWordInside(word, field, '(', ')', kWordSeparators) ? 5 : 3;
            else if (beginsWith(label, fPc))
                cls = isWordInside(word, field, '[', ']', kWordSeparators) ? 2 : 4;
            else if (beginsWith(label, fIt))
                cls = 1;
            else
                continue;
            // An IT label that begins with another label was caught by an earlier branch: with PC
            // "P" and IT "PI", "PI" got a PC class, put back to 1 here.
            if (beginsWith(label, fIt))
                cls = 1;
            // This leaves the inner loop alone; the remaining words cannot lower a best of 7.
            if (cls == 7) {
                best = 7;
                break;
            }
            if (cls > best)
                best = cls;
        }
    }
    return 8 - best;
}
