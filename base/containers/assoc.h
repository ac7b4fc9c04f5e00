// Association tables: text keys (the table's own copies) to pointer-sized values in an
// array sorted by key and searched by bisection; keys compare with or without case, as
// chosen when the table is made. The values are never freed by the table.
#pragma once

#include <cstdint>

struct AssocEntry
{
    char* fKey;
    void* fValue;
};

struct AssocPair
{
    const char* key;
    void* value;
};

struct Assoc
{
    AssocEntry* fEntries; // null while the table is empty
    int32_t fCount;
    int (*fCompare)(const void*, const void*);
};

// A new table with each pair of the array (ended by a null key; the array may be null);
// null when memory runs out.
Assoc* NewAssoc(const AssocPair* pairs, int16_t caseSensitive);
void FreeAssoc(Assoc* table);
// 1 added, 2 present (the value replaced, the stored key kept), 0 for a null table or key.
int16_t AddAssoc(Assoc* table, const char* key, void* value);
// 1 removed, 2 absent, 0 for a null table or key.
int16_t RemoveAssoc(Assoc* table, const char* key);
AssocEntry* FindAssoc(Assoc* table, const char* key);
void ForEachAssoc(Assoc* table, void (*fn)(AssocEntry* entry, void* userData), void* userData);
// The first non-zero answer of fn in key order; 0 when there is none.
intptr_t FirstAssocResult(Assoc* table, intptr_t (*fn)(AssocEntry* entry, void* userData), void* userData);
// The first entry for which fn answers non-zero; null when none.
AssocEntry* FindFirstAssoc(Assoc* table, intptr_t (*fn)(AssocEntry* entry, void* userData), void* userData);
