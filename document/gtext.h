// What the document model and the fragment parser need of the text layout's highlighting
// and notes: the search-hit set with its range and word highlighters (ghilite), and the
// reader's annotation list. Both are notifiers the model listens to.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "base/bref.h"
#include "base/bstring.h"
#include "document/ghilite.h"
#include "document/ghilite_words.h"
#include "framework/fnotify.h"
#include "framework/fsorted.h"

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
