// The system's one string type. An AString is a handle of one pointer to a shared,
// reference-counted record that owns a NUL-terminated 8-bit buffer: copying a handle
// shares the record, and every write first makes the record private to the writing handle.
// All edits go through one primitive, _AString::replace. Records come from a pool.
#pragma once

#include "base/errors/berror.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class AString;

// A range [fStart, fEnd) of a string.
struct AStringInterval
{
    const AString* fString;
    uint32_t fStart;
    uint32_t fEnd;
};

class _AString
{
public:
    // A buffer of exactly n + 1 bytes holding the n bytes (n unset bytes for null bytes).
    _AString(const char* bytes, uint32_t n);
    // A copy of the NUL-terminated text (null: the empty string).
    explicit _AString(const char* text);
    // A copy of another record's text.
    explicit _AString(const _AString& other);
    _AString& operator=(const _AString&) = delete;
    ~_AString();

    // Grows the buffer to hold exactly n bytes (never shrinks).
    void reserve(uint32_t n);
    // The bytes [pos, end) of the text become the bytes [from, to) of the source, which may
    // lie in this very buffer. A bad range raises "Bad interval" and changes nothing.
    void replace(uint32_t pos, uint32_t end, const char* source, uint32_t from, uint32_t to);

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static int32_t liveCount();

    uint32_t fLength;
    uint32_t fCapacity;
    int16_t fShareCount;
    char* fText;

    static AFixedAllocator* sPool;
};

class AString
{
public:
    AString(const char* text = nullptr);
    AString(const char* bytes, uint32_t n);
    AString(const AStringInterval& interval);
    // The value formatted with a printf format holding one conversion ("%ld", "%02d", "%c").
    AString(long value, const char* format);
    AString(const AString& other);
    ~AString();

    AString& operator=(const AString& other)
    {
        assign(other);
        return *this;
    }
    AString& operator=(const char* text)
    {
        assign(text);
        return *this;
    }

    // Shares the other's record.
    void assign(const AString& other);
    void assign(const char* text);
    void assign(const char* bytes, uint32_t n);
    // Makes the record private: a copy of the text when keepText is 1, the empty string
    // when 0. A record of this handle alone stays as it is.
    void unshare(int16_t keepText);
    // Room for n bytes in a record of this handle alone, the text kept: a buffer that takes
    // texts of varying lengths in turn grows once.
    void reserve(uint32_t n);
    // Empties the string. The bytes of a record held by this handle alone are zeroed first,
    // so that a secret does not stay in freed memory; a shared record is only let go.
    void wipe();

    const char* text() const { return fRecord->fText; }
    uint32_t length() const { return fRecord->fLength; }

    void append(const char* text);
    // A private record with room takes the bytes in place: the common case of a text built
    // piece by piece, kept out of line-call overhead.
    void append(const char* bytes, uint32_t n)
    {
        _AString* r = fRecord;
        if (r->fShareCount < 2 && n <= r->fCapacity - r->fLength) {
            std::memmove(r->fText + r->fLength, bytes, n);
            r->fLength += n;
            r->fText[r->fLength] = 0;
            return;
        }
        appendGrowing(bytes, n);
    }
    void append(const AString& other);
    AString& operator+=(const char* text)
    {
        append(text);
        return *this;
    }
    AString& operator+=(const AString& other)
    {
        append(other);
        return *this;
    }
    void insert(uint32_t position, const char* text);
    void insert(uint32_t position, const char* bytes, uint32_t n);
    void erase(uint32_t start, uint32_t end);

    AStringInterval interval(uint32_t start, uint32_t count) const { return {this, start, start + count}; }

    int32_t toLong() const;
    AString withExtension(const char* extension, int16_t append) const;
    AString removeChars(const char* set) const;
    AString trim(const char* set) const;
    int16_t isDigits() const;
    // Bytes of the set become the replacement (dropped when it is 0); with collapse, a run
    // of them gives one replacement.
    AString replaceChars(const char* set, char replacement, int16_t collapse) const;
    AString replaceChar(char character, char replacement) const;
    AString replaceCharsByText(const char* set, const char* replacement, int16_t collapse) const;
    AString toUpper() const;

    _AString* fRecord;

private:
    void appendGrowing(const char* bytes, uint32_t n);
};

bool operator==(const AString& a, const AString& b);
bool operator==(const AString& a, const char* b);
bool operator!=(const AString& a, const AString& b);
bool operator!=(const AString& a, const char* b);
bool operator<(const AString& a, const AString& b);
bool operator<(const AString& a, const char* b);

AString operator+(const AString& a, const AString& b);
AString operator+(const AString& a, const char* b);
AString operator+(const char* a, const AString& b);

class AStringError : public AError
{
public:
    constexpr AStringError() = default;
    constexpr AStringError(const char* file, int32_t line) : AError(file, line) {}
    [[noreturn]] void raise() const override;
    const char* className() const override { return "AStringError"; }
    void setActive() override;
    void clearActive() override;
    static int16_t sActive;
};

[[noreturn]] void throwStringError(const AStringError& error);
