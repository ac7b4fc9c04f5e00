// What the document model and the fragment parser need of the text layout's highlighting
// and notes: the search-hit set with its range and word highlighters, and the reader's
// annotation list. Both are notifiers the model listens to.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "base/bref.h"
#include "base/bstring.h"
#include "framework/fnotify.h"
#include "framework/fsorted.h"

// Sorted (start, end) pairs of source keys to show highlighted.
class ARangeHilite : public ARefCounted
{
public:
    ARangeHilite() = default;
    // Keeps the pairs sorted by start; an inverted pair is ignored.
    void addRange(int32_t start, int32_t end);

    std::vector<ARange> fRanges;
};

struct CharFilter;

// Matches query expressions against words; the fragment parser's word scan uses it.
class AWordHilite : public ARefCounted
{
public:
    // True when the buffer (words joined by single spaces) is a whole query expression;
    // partial, when given, tells whether it begins a longer one.
    virtual int16_t match(const char* buffer, int32_t length, int16_t* partial) = 0;
    virtual int16_t canStart(int32_t folded) = 0;

    // The folding of one-byte characters (null: none) and the characters that end words;
    // with a character filter (not owned), two-byte characters fold through its tables.
    const int16_t* fFoldTable = nullptr;
    CharFilter* fFilter = nullptr;
    AString fSeparators = " ";
};

// The search hits of a text: where hits were found and which ranges were scanned.
class AHiliteSet : public ANotifier
{
public:
    AHiliteSet() = default;
    ~AHiliteSet() override;

    AHiliteSet* clone() const;
    // Forgets the hits of a range of top-level keys and marks it as not scanned.
    void forget(const ARange& range);
    void recordHit(int32_t key);
    void recordScanned(const ARange& range);
    void setRangeHilite(ARangeHilite* ranges);

    std::set<int32_t> fHits;
    ASortedArray<> fScanned;
    ARangeHilite* fRangeHilite = nullptr;
    AWordHilite* fWordHilite = nullptr;
};

// The reader's notes: (position, text) entries; the text of an entry may hold several
// note numbers joined by the separator character.
class AAnnotationList : public ARefCounted, public ANotifier
{
public:
    AAnnotationList();

    struct Entry
    {
        int32_t position;
        AString text;
    };

    void add(int32_t position, const char* text);
    // A new list (one reference, the receiver's) of the entries inside the range, with
    // positions made relative to its start; null when none lies in it.
    AAnnotationList* subList(const ARange& range) const;
    int16_t isEmpty() const;
    int16_t findFirstInRange(const ARange& range);
    void currentText(AString& out) const;
    void advance();
    int32_t currentPosition() const;
    void separators(AString& out) const { out = fSeparators; }
    void addNote(int32_t position, int32_t number);
    void removeNote(int32_t position, int32_t number);

    std::vector<Entry> fEntries; // sorted by position
    int32_t fCurrent = -1;
    AString fSeparators;
};
