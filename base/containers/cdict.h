// A small dictionary from text keys to pointer-sized values, kept as an array sorted by
// key and searched by bisection; keys compare with or without case.
#pragma once

#include <cstdint>

// Entries of the sorted tables begin with a pointer to their own copy of the key.
struct ASortedDictEntry
{
    char* fKey;
    void* fValue;
};

struct ASortedDictPair
{
    const char* key;
    void* value;
};

// Callbacks for tables whose entries begin with a pointer to a text key.
int compareEntryKeys(const void* a, const void* b);             // strcmp of the keys
int compareEntryKeysIgnoringCase(const void* a, const void* b); // strcmpi of the keys
void freeEntryKey(void* entry);                                 // frees the key, clears it
void freeEntryValue(void* entry);                               // frees a dictionary value

class ASortedDict
{
public:
    // An empty dictionary, then each pair of the array (ended by a null key; the array
    // may be null).
    explicit ASortedDict(const ASortedDictPair* pairs = nullptr, int16_t caseSensitive = 1);
    virtual ~ASortedDict();
    ASortedDict(const ASortedDict&) = delete;
    ASortedDict& operator=(const ASortedDict&) = delete;

    // 2 when the key was there (its value replaced), 1 when a new entry was inserted.
    int16_t set(const char* key, void* value);
    ASortedDictEntry* findEntry(const char* key) const;
    void* get(const char* key) const; // null when absent
    // Calls fn with each entry in key order.
    void forEach(void (*fn)(ASortedDictEntry* entry, void* argument), void* argument);
    // Frees every value as a block of the program heap and clears it.
    void freeValues();

    ASortedDictEntry* fEntries;
    int32_t fCount;
    int (*fCompare)(const void*, const void*);
};
