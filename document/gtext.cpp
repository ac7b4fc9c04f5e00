/*
 * Keeps the reader's notes as entries sorted by position, where one entry's text can hold several
 * note numbers. add places new entries, while addNote and removeNote edit the numbers inside an
 * entry and create or erase it as needed. Reading goes through one cursor shared by all callers:
 * findFirstInRange sets it, and advance moves it. Adding an entry or removing a note resets the
 * cursor, so a reader must search again afterwards.
 */
#include "document/gtext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ----------------------------------------------------------------------- annotations

AAnnotationList::AAnnotationList() : fSeparators(",") {}

void AAnnotationList::add(int32_t position, const char* text)
{
    // upper_bound puts a new entry behind those at the same position, so equal positions stay in
    // order of arrival.
    auto it = std::upper_bound(fEntries.begin(), fEntries.end(), position,
                               [](int32_t p, const Entry& e) { return p < e.position; });
    fEntries.insert(it, Entry{position, AString(text)});
    fCurrent = -1;
    notify(2);
}

AAnnotationList* AAnnotationList::subList(const ARange& range) const
{
    AAnnotationList* out = nullptr;
    for (const Entry& e : fEntries) {
        if (e.position < range.start || e.position >= range.end)
            continue;
        // The list is made on the first match, which is why a range without entries answers null.
        if (!out) {
            out = new AAnnotationList;
            out->fSeparators = fSeparators;
            ARefCounted::addRef(out);
        }
        // The source is already sorted, so appending keeps the order. For a range of 100 to 200,
        // an entry at 130 is stored at 30.
        out->fEntries.push_back(Entry{e.position - range.start, e.text});
    }
    return out;
}

// Entries whose text is empty do not count as content.
int16_t AAnnotationList::isEmpty() const
{
    for (const Entry& e : fEntries)
        if (e.text.length() > 0)
            return 0;
    return 1;
}

int16_t AAnnotationList::findFirstInRange(const ARange& range)
{
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fEntries[i].position >= range.start && fEntries[i].position < range.end) {
            fCurrent = static_cast<int32_t>(i);
            return 1;
        }
    }
    fCurrent = -1;
    return 0;
}

void AAnnotationList::currentText(AString& out) const
{
    out = fCurrent >= 0 && fCurrent < static_cast<int32_t>(fEntries.size()) ? fEntries[fCurrent].text
                                                                            : AString("");
}

// The cursor moves through the whole list, not just the range last searched, so a caller must
// check currentPosition against its range. Past the last entry it becomes -1.
void AAnnotationList::advance()
{
    if (fCurrent >= 0 && ++fCurrent >= static_cast<int32_t>(fEntries.size()))
        fCurrent = -1;
}

int32_t AAnnotationList::currentPosition() const
{
    return fCurrent >= 0 && fCurrent < static_cast<int32_t>(fEntries.size()) ? fEntries[fCurrent].position
                                                                             : -1;
}

void AAnnotationList::addNote(int32_t position, int32_t number)
{
    const AString n(static_cast<long>(number), "%ld");
    for (Entry& e : fEntries) {
        if (e.position == position) {
            // Adding 7 to "3" gives "3,7" with the default separator; an empty text takes the
            // number alone.
            if (e.text.length() > 0)
                e.text.append(fSeparators.text(), 1);
            e.text += n;
            notify(2);
            return;
        }
    }
    add(position, n.text());
}

void AAnnotationList::removeNote(int32_t position, int32_t number)
{
    for (size_t i = 0; i < fEntries.size(); ++i) {
        Entry& e = fEntries[i];
        if (e.position != position)
            continue;
        // The text is rebuilt from the pieces that stay: removing 7 from "3,7,12" leaves "3,12".
        // Numbers are compared whole, so 12 survives the removal of 1 or 2. Empty pieces are
        // dropped.
        AString kept("");
        const char* p = e.text.text();
        while (*p) {
            const size_t n = std::strcspn(p, fSeparators.text());
            if (std::atoi(AString(p, static_cast<uint32_t>(n)).text()) != number && n > 0) {
                if (kept.length() > 0)
                    kept.append(fSeparators.text(), 1);
                kept.append(p, static_cast<uint32_t>(n));
            }
            p += n;
            // Steps over the separator but not over the terminator, which must still end the loop.
            if (*p)
                ++p;
        }
        // An entry left without numbers is erased, so a later addNote at this position inserts a
        // new one.
        if (kept.length() == 0)
            fEntries.erase(fEntries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            e.text = kept;
        fCurrent = -1;
        notify(2);
        return;
    }
}
