// Lists kept as an array of 32-bit document numbers in memory, in the order given.
#pragma once

#include "app/lists/lo_base.h"

#include <cstdint>

class ALoArray : public ALo
{
public:
    // Capacity the source's count; with withMembers, the source's entries and words.
    ALoArray(ALo& source, int16_t withMembers);
    // A stored list's text: "count:maximum:n,n,...", capacity count.
    explicit ALoArray(const char* text);
    ~ALoArray() override;

    int32_t first() override;
    int32_t next() override;
    int32_t previous() override;
    int32_t last() override;
    bool seekMember(int32_t n) override;
    void readBody(AFile* file) override;
    void writeBody(AFile* file, int16_t asCopy) override;
    // Refuses, with the lists' assertion, an entry beyond the capacity.
    void add(int32_t document, int32_t weight, int32_t secondValue) override;
    void reset() override;

    // Replaces the array by one of n slots; memory that cannot be had raises the memory
    // error.
    void allocate(int32_t n);

    int32_t* fEntries;
    int32_t fEntriesSize;

private:
    // The constructors build on it, so that a failure in their bodies frees the array.
    ALoArray();
    int32_t atCursor() const { return fCurrent == -1 ? -1 : loAdd(fCurrent, fBase); }
};
