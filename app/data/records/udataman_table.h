// Texts of the search-form fields under their field numbers, with a line-based written
// form; shared by reference count. Index views: a current position over a sequence of
// numbers, stepped with or without wrapping.
#pragma once

#include "base/containers/clongdic.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"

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

// A current position over a sequence of numbers.
class ADataView : public ARefCounted
{
public:
    ADataView() = default;
    ADataView(const ADataView&) = delete;
    ADataView& operator=(const ADataView&) = delete;

    virtual int32_t count() = 0;
    virtual int32_t valueAt(int32_t index) = 0;
    // The next value (wrapping to the first when asked), or -1 with the position kept.
    virtual int32_t next(int16_t wrap);
    virtual int32_t previous(int16_t wrap);
    virtual void takeValue(int32_t) {}
    virtual int32_t hookValue() { return 0; }
    virtual void setCurrent(int32_t index);
    virtual int16_t hasNext(int16_t wrap);
    virtual int16_t hasPrevious(int16_t wrap);
    virtual void currentChanged() {}

    int32_t getCurrent() const { return fCurrent; }
    int32_t currentValue() { return valueAt(fCurrent); }

    int32_t fCurrent = 0;
};

// The numbers start, start + 1, ... end - 1.
class ARangeDataView : public ADataView
{
public:
    struct Range
    {
        int32_t start;
        int32_t end;
    };
    explicit ARangeDataView(const Range& range) : fStart(range.start), fEnd(range.end) {}

    int32_t count() override { return fEnd - fStart; }
    int32_t valueAt(int32_t index) override { return fStart + index; }

    int32_t fStart;
    int32_t fEnd;
};

// The numbers of a text "3:5,7" (either separator), under their indexes.
class AListDataView : public ADataView
{
public:
    // A null text gives an empty list, an empty one the single value 0.
    explicit AListDataView(const char* text);

    int32_t count() override { return fValues.count(); }
    // An index without a value is an assertion failure.
    int32_t valueAt(int32_t index) override;
    virtual void copyValues(ALongMap& out);
    void append(int32_t value);

    ALongMap fValues;
};

// Releases the string the holder points at and clears the holder first; nothing for a
// null holder or pointer.
void deleteStringAndClear(AString** holder);
