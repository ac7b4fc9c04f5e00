/*
 * Looks up text keys by bisecting an array of entries, using the one comparison chosen at
 * construction for both searching and inserting. set searches first, so binsert only receives keys
 * that are not there yet. The dictionary owns its key copies; values stay the caller's unless
 * freeValues is called.
 */
#include "base/containers/cdict.h"

#include "base/containers/cbinary.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <cstdlib>
#include <cstring>

int compareEntryKeys(const void* a, const void* b)
{
    // An entry's address is also the address of its key pointer, which is why fKey has to stay the
    // first member.
    return std::strcmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

int compareEntryKeysIgnoringCase(const void* a, const void* b)
{
    return strcmpi(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

void freeEntryKey(void* entry)
{
    auto* key = static_cast<char**>(entry);
    memFree(*key);
    *key = nullptr;
}

void freeEntryValue(void* entry)
{
    auto* e = static_cast<ASortedDictEntry*>(entry);
    memFree(e->fValue);
    e->fValue = nullptr;
}

ASortedDict::ASortedDict(const ASortedDictPair* pairs, int16_t caseSensitive)
    : fEntries(nullptr), fCount(0), fCompare(caseSensitive ? compareEntryKeys : compareEntryKeysIgnoringCase)
{
    for (const ASortedDictPair* p = pairs; p && p->key; ++p)
        set(p->key, p->value);
}

// Frees the keys and the array but no values; call freeValues beforehand if the dictionary was
// their last holder.
ASortedDict::~ASortedDict()
{
    for (int32_t i = 0; i < fCount; ++i)
        freeEntryKey(&fEntries[i]);
    memFree(fEntries);
}

int16_t ASortedDict::set(const char* key, void* value)
{
    // The old value is overwritten, not freed, and the stored key keeps its spelling: without
    // case, setting "ABC" over "abc" leaves "abc".
    if (ASortedDictEntry* e = findEntry(key)) {
        e->fValue = value;
        return 2;
    }
    char* copy = dupString(key, "cdict", 72);
    auto* grown = copy ? static_cast<ASortedDictEntry*>(memRealloc(
                             fEntries, (static_cast<size_t>(fCount) + 1) * sizeof(ASortedDictEntry)))
                       : nullptr;
    if (!grown) {
        memFree(copy);
        formatErrorMessage("%s", "");
        throwMemError(AMemError("cdict", 78));
    }
    // The array may have moved, so entry pointers obtained from findEntry before an insertion must
    // not be used after it.
    fEntries = grown;
    ASortedDictEntry entry{copy, value};
    binsert(&entry, fEntries, static_cast<uint32_t>(fCount), sizeof(ASortedDictEntry), fCompare);
    ++fCount;
    return 1;
}

ASortedDictEntry* ASortedDict::findEntry(const char* key) const
{
    if (fCount == 0)
        return nullptr;
    // Only the key of the probe is read by the comparisons, so the cast never leads to a write.
    ASortedDictEntry probe{const_cast<char*>(key), nullptr};
    return static_cast<ASortedDictEntry*>(
        std::bsearch(&probe, fEntries, static_cast<size_t>(fCount), sizeof(ASortedDictEntry), fCompare));
}

void* ASortedDict::get(const char* key) const
{
    ASortedDictEntry* e = findEntry(key);
    return e ? e->fValue : nullptr;
}

void ASortedDict::forEach(void (*fn)(ASortedDictEntry*, void*), void* argument)
{
    for (int32_t i = 0; i < fCount; ++i)
        fn(&fEntries[i], argument);
}

void ASortedDict::freeValues()
{
    for (int32_t i = 0; i < fCount; ++i)
        freeEntryValue(&fEntries[i]);
}
