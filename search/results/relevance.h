// Whole-word relevance of a result-list entry against the words of a query: a class from 1
// (best) to 7 (no useful match) by the labelled field in which a word occurs.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ATextFilter;

// The four field labels, in the order RM, PC, RG, IT; installed by the application object
// (empty labels by default, which rank every entry 7).
extern void (*gRelevanceLabels)(AString labels[4]);
// The document base's own character filter applied to an entry in place; identity by
// default.
extern void (*gRelevanceBaseFilter)(std::string& text);
// Applies a relevance filter to a text in place; installed by the document layer, which
// owns ATextFilter.
extern void (*gRelevanceFilterInPlace)(const ATextFilter* filter, std::string& text);
// Whether the two filters above, with this relevance filter, go byte by byte: what they make
// of a byte, and whether the text ends there, does not depend on the bytes around it. A long
// list then filters each byte value once, not each entry. False by default.
extern bool (*gRelevanceFiltersBytewise)(const ATextFilter* filter);

int32_t rankEntryMatch(const char* query, const AString& entry, const ATextFilter* filter);

// rankEntryMatch for many entries of one query: the query's words and the labels, filtered,
// are made once.
class AEntryRanker
{
public:
    AEntryRanker(const char* query, const ATextFilter* filter);
    int32_t rank(const AString& entry) const;
    // The entry's text ends at its first NUL, as a stored text does.
    int32_t rank(std::string_view entry) const;

    // Past this many entries a ranker whose filters go byte by byte filters through a table:
    // making it runs the filters twice for each byte value.
    static constexpr int32_t kEntriesBeforeTable = 256;

private:
    // What the filters make of one byte: at most two bytes, whether one of them may begin a
    // label, and whether the text ends there. Four bytes, read at one index.
    enum : uint8_t { kBeginsLabel = 1, kEndsText = 2 };
    struct AFilteredByte
    {
        char bytes[2];
        uint8_t size;
        uint8_t marks;
    };
    bool makeByteTable() const;
    int32_t cutAtLabels(const char* text, int32_t* offsets) const;

    const ATextFilter* fFilter;
    // An empty label would stop the label scan from advancing: such labels rank nothing.
    bool fRanksNothing = false;
    std::vector<std::string> fWords; // the query's words, without the empty ones
    std::string fRm, fPc, fRg, fIt;
    std::vector<std::string> fLabelWords; // the labels as the offsets' walk cuts them
    // The RG label's own cut, when no label could run from its end into an entry: a text
    // with no byte that begins a label cuts as the label alone does.
    bool fRgCutsAlone = false;
    std::vector<int32_t> fRgCut;
    // Kept from one entry to the next: a list ranks thousands of entries in a row.
    mutable std::string fEntry, fText, fField;
    mutable int32_t fUntilTable = -1; // entries left before the table is made; -1: never
    mutable bool fHasTable = false;
    mutable AFilteredByte fTable[256] = {};
};
// 0 when the word equals the text; else the position of its first whole-word occurrence
// (at the start or after a separator, at the end or before one); else -1.
int32_t findWholeWord(const char* word, const char* text, const char* separators);
bool isWordInside(const char* word, const char* text, char opening, char closing, const char* separators);
