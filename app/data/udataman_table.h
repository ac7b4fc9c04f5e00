// Texts of the search-form fields under their field numbers, with a line-based written
// form; shared by reference count.
#pragma once

#include "base/bref.h"
#include "base/bstring.h"
#include "base/clongdic.h"

#include <cstdint>

class AFile;

class ALongStringTable : public ARefCounted
{
public:
    ALongStringTable() = default;
    ALongStringTable(const ALongStringTable&) = delete;
    ALongStringTable& operator=(const ALongStringTable&) = delete;
    ~ALongStringTable() override;

    void set(int16_t field, const char* text);
    // The field's text, or the empty text; adds no entry.
    AString get(int16_t field) const;
    // The count, a key and a text line per entry in ascending key order, then the carried
    // number.
    void writeTo(AFile& file);
    // Entries read join those held; a key read again replaces its text.
    void readFrom(AFile& file);

    // The key of field f is f × 65536.
    static int32_t keyOf(int16_t field) { return static_cast<int32_t>(static_cast<uint32_t>(field) << 16); }

    ALongMap fEntries;
    int16_t fCarried = 0;
};
