/*
 * Keeps a sorted entry array that is resized by exactly one slot for each key added or removed.
 * Insertion, removal and lookup all go through the one comparison chosen at creation, so it must
 * not change while entries exist. Adding and removing first look the key up, which keeps keys
 * unique under that comparison. Both may move the array, so entry pointers obtained earlier must
 * not be used afterwards.
 */
#include "base/containers/assoc.h"

#include "base/containers/cbinary.h"
#include "base/containers/cdict.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>

Assoc* NewAssoc(const AssocPair* pairs, int16_t caseSensitive)
{
    auto* table = static_cast<Assoc*>(memAlloc(sizeof(Assoc)));
    if (!table)
        return nullptr;
    table->fEntries = nullptr;
    table->fCount = 0;
    table->fCompare = caseSensitive ? compareEntryKeys : compareEntryKeysIgnoringCase;
    // If a key occurs twice in the pairs, the later value wins, because adding replaces it.
    for (const AssocPair* p = pairs; p && p->key; ++p)
        AddAssoc(table, p->key, p->value);
    return table;
}

void FreeAssoc(Assoc* table)
{
    if (!table)
        return;
    for (int32_t i = 0; i < table->fCount; ++i)
        freeEntryKey(&table->fEntries[i]);
    memFree(table->fEntries);
    memFree(table);
}

int16_t AddAssoc(Assoc* table, const char* key, void* value)
{
    if (!table || !key)
        return 0;
    if (AssocEntry* e = FindAssoc(table, key)) {
        e->fValue = value;
        return 2;
    }
    // Room comes first, while the count still describes the filled slots: with 3 entries the array
    // grows to 4 slots, the insertion is told 3, and only then does the count become 4.
    size_t bytes = (static_cast<size_t>(table->fCount) + 1) * sizeof(AssocEntry);
    table->fEntries = checkAlloc(static_cast<AssocEntry*>(memRealloc(table->fEntries, bytes)), "assoc", 76);
    char* copy = checkAlloc(dupString(key, "assoc", 77), "assoc", 78);
    AssocEntry entry{copy, value};
    binsert(&entry, table->fEntries, static_cast<uint32_t>(table->fCount), sizeof(AssocEntry),
            table->fCompare);
    ++table->fCount;
    return 1;
}

int16_t RemoveAssoc(Assoc* table, const char* key)
{
    if (!table || !key)
        return 0;
    AssocEntry* e = FindAssoc(table, key);
    if (!e)
        return 2;
    // The search below uses the entry's own key text, freed only once the entry is gone,
    // so a caller may pass that very text as its key.
    char* text = e->fKey;
    // The last entry is handled apart so that the array is never resized to zero bytes and an
    // empty table holds null.
    if (table->fCount == 1) {
        memFree(text);
        memFree(table->fEntries);
        table->fEntries = nullptr;
        table->fCount = 0;
        return 1;
    }
    AssocEntry probe{text, nullptr};
    bremove(&probe, table->fEntries, static_cast<uint32_t>(table->fCount), sizeof(AssocEntry),
            table->fCompare);
    memFree(text);
    --table->fCount;
    size_t bytes = static_cast<size_t>(table->fCount) * sizeof(AssocEntry);
    table->fEntries = checkAlloc(static_cast<AssocEntry*>(memRealloc(table->fEntries, bytes)), "assoc", 113);
    return 1;
}

AssocEntry* FindAssoc(Assoc* table, const char* key)
{
    if (!table || !key || table->fCount == 0)
        return nullptr;
    // The probe only carries the key for the comparison, so the cast never leads to a write here.
    AssocEntry probe{const_cast<char*>(key), nullptr};
    return static_cast<AssocEntry*>(std::bsearch(&probe, table->fEntries, static_cast<size_t>(table->fCount),
                                                 sizeof(AssocEntry), table->fCompare));
}

void ForEachAssoc(Assoc* table, void (*fn)(AssocEntry*, void*), void* userData)
{
    if (!table)
        return;
    // The callback may replace a value, but changing a key would break the order that searches
    // rely on.
    for (int32_t i = 0; i < table->fCount; ++i)
        fn(&table->fEntries[i], userData);
}

intptr_t FirstAssocResult(Assoc* table, intptr_t (*fn)(AssocEntry*, void*), void* userData)
{
    if (!table)
        return 0;
    for (int32_t i = 0; i < table->fCount; ++i)
        if (intptr_t r = fn(&table->fEntries[i], userData))
            return r;
    return 0;
}

AssocEntry* FindFirstAssoc(Assoc* table, intptr_t (*fn)(AssocEntry*, void*), void* userData)
{
    if (!table)
        return nullptr;
    for (int32_t i = 0; i < table->fCount; ++i)
        if (fn(&table->fEntries[i], userData))
            return &table->fEntries[i];
    return nullptr;
}
