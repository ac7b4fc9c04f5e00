/*
 * Supplies header labels and group indexes for grouped trees. One index reads a row's group
 * straight from its line. The other is filled in its constructor: it walks a list or feeder, asks
 * the source for the group numbers of an entry, and inserts packed pairs into a sorted array.
 * pairAt later unpacks them, so the shift and mask used there must match the packing.
 */
#include "panes/lists/trees/grouptrees.h"

#include "app/data/rows/appclassVQ_groups.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kGrouptreesUnit[] = "grouptrees";
// The style prefix of the display markup: slash and double quotation mark.
const char kStylePrefix[] = "/\"";

AString number(long value)
{
    return AString(value, "%ld");
}

bool outOfWord(int16_t shift)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined in C++, so such
    // shifts yield 0 instead.
    return shift < 0 || shift >= 32;
}

uint32_t shifted(uint32_t group, int16_t shift)
{
    return outOfWord(shift) ? 0u : group << shift;
}

} // namespace

// ---------------------------------------------------------------- AStyledTreeLabels

AString AStyledTreeLabels::label(int32_t key, int16_t flags)
{
    // With style 1, colour 13 and no bold the label "Alpha" becomes /"1/@X//@C13/Alpha; the flags
    // change the colour alone, and the base label is asked with 0.
    AString out(kStylePrefix);
    out += number(fStyleNumber);
    out += "/@X/";
    if (flags) {
        out += "/@C9/";
    } else {
        out += "/@C";
        out += number(fColour);
        out += "/";
    }
    if (fBold)
        out += "/B";
    out += ATreeLabels::label(key, 0);
    return out;
}

// ---------------------------------------------------------------- ALineKeyGroupList

void ALineKeyGroupList::pairAt(int32_t index, int32_t& groupKey, int32_t& row)
{
    AString line("");
    fSource->lineText(line, index, 0);
    const ASplitString fields(line.text(), "\t", 0);
    groupKey = atol32(fields.item(2));
    row = index;
}

// ---------------------------------------------------------------- AMultiGroupList

AMultiGroupList::AMultiGroupList(ALo* list, AThemeListSource* source, uint32_t rowMask, int16_t keyShift)
    : fList(list), fSource(source), fRowMask(rowMask), fKeyShift(keyShift)
{
    buildFromList();
}

AMultiGroupList::AMultiGroupList(AFeeder* feeder, AThemeListSource* source, uint32_t rowMask,
                                 int16_t keyShift)
    : fFeeder(feeder), fSource(source), fRowMask(rowMask), fKeyShift(keyShift)
{
    buildFromFeeder();
}

AMultiGroupList::~AMultiGroupList()
{
    fPairs.clear();
}

void AMultiGroupList::buildFromList()
{
    if (!fList)
        return;
    fList->ensureOpen();
    // The index also advances for entries without groups, so it remains the position in the list.
    int32_t index = 0;
    for (int32_t document = fList->first(); document != -1; document = fList->next())
        addEntry(index++, document);
    fList->ensureClosed();
}

void AMultiGroupList::buildFromFeeder()
{
    if (!fFeeder)
        return;
    // The count is asked again before each row: a feeder may still be growing.
    for (int32_t i = 0; i < fFeeder->count(); ++i) {
        // The pair stores the display position i; the mapped record serves just to fetch the line.
        const int32_t record = fFeeder->mapRow(i);
        AString raw("");
        fFeeder->rawLine(raw, record, -1, 0);
        addEntry(i, atol32(raw.text() ? raw.text() : ""));
    }
}

void AMultiGroupList::addEntry(int32_t index, int32_t key)
{
    if (!fSource)
        assertFailed(kGrouptreesUnit, 95);
    AString text("");
    fSource->getText(text, key);
    // An entry whose source text is empty appears under no group.
    if (!text.text() || !*text.text())
        return;
    const ASplitString groups(text.text(), ',', 0);
    for (int16_t g = 0; g < groups.count(); ++g) {
        // Group 3 with a shift of 16 and index 5 packs to 196608 + 5 = 196613. The index must stay
        // below 65536 in that case, or its bits would run into the group. A piece without a
        // leading number counts as group 0.
        const uint32_t group = static_cast<uint32_t>(std::atol(groups.item(g)));
        // Bits of the group above 32 minus the shift are lost, as the pair has no room.
        const uint32_t value = shifted(group, fKeyShift) | static_cast<uint32_t>(index);
        // The first stored pair not below the new one; pairs compare unsigned, so the
        // groups keep their numeric order whatever the top bit.
        int32_t low = 0, high = fPairs.fCount;
        while (low < high) {
            const int32_t mid = low + (high - low) / 2;
            if (static_cast<uint32_t>(fPairs.fStorage[mid]) < value)
                low = mid + 1;
            else
                high = mid;
        }
        // A group named twice for one entry, as in "3,3", is stored once.
        if (low < fPairs.fCount && static_cast<uint32_t>(fPairs.fStorage[low]) == value)
            continue;
        // Grows the storage by whole blocks, then opens the place.
        fPairs.append(static_cast<int32_t>(value));
        // The append has already raised the count, so the value's copy at the end is overwritten.
        // Putting 6 into 2, 5, 9 finds place 2, moves the 9 up by one and writes 6 before it. The
        // ranges can overlap, hence memmove.
        std::memmove(fPairs.fStorage + low + 1, fPairs.fStorage + low,
                     static_cast<size_t>(fPairs.fCount - 1 - low) * sizeof(int32_t));
        fPairs.fStorage[low] = static_cast<int32_t>(value);
    }
}

void AMultiGroupList::pairAt(int32_t index, int32_t& groupKey, int32_t& row)
{
    // Unsigned, so that the right shift fills with zeros. With shift 16 and mask 65535, 196613
    // comes apart into group 3 and row 5.
    const uint32_t value = static_cast<uint32_t>(fPairs.at(index));
    groupKey = static_cast<int32_t>(outOfWord(fKeyShift) ? 0u : value >> fKeyShift);
    row = static_cast<int32_t>(value & fRowMask);
}

int32_t AMultiGroupList::count()
{
    return fPairs.fCount;
}
