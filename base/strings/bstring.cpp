/*
 * Keeps texts in counted records that several AString handles share until one of them changes its
 * text. A changing method calls unshare first, which gives the handle a record of its own, and
 * then edits through _AString::replace, where bounds, growth and overlapping sources are handled.
 * Methods that return a changed text work on a TextCopy or a fresh record and leave their own
 * handle as it was. Bad intervals end in throwStringError, which reports the error before it
 * throws it.
 */
#include "base/strings/bstring.h"

#include "base/core/bfixed.h"
#include "base/strings/bstrutil.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

AFixedAllocator* _AString::sPool = nullptr;
int16_t AStringError::sActive = 0;

namespace {

// Static, so the error passed to raiseError outlives the one raise() was called on.
AStringError gRaisedStringError;

// The largest value of an int16_t; share() makes a copy instead of counting past it.
constexpr int16_t kMaxShares = 32767;

// Adds the byte for the closing zero, in size_t so that the sum is not done in 32 bits where
// size_t is wider.
char* newBuffer(uint32_t n, int32_t line)
{
    return checkAlloc(new ("bstring", line) char[static_cast<size_t>(n) + 1], "bstring", line);
}

bool pointsInto(const char* p, const char* start, const char* last)
{
    // std::less_equal orders pointers into unrelated arrays too, where a plain <= has no specified
    // result. The last address counts as inside.
    std::less_equal<const char*> le;
    return le(start, p) && le(p, last);
}

// A private heap copy of a text, for the text operations that edit in place.
struct TextCopy
{
    TextCopy(const AString& s, size_t extra, int32_t line)
        : bytes(checkAlloc(new ("bstring", line) char[s.length() + extra + 1], "bstring", line)),
          size(s.length() + extra + 1)
    {
        std::memcpy(bytes, s.text(), s.length() + 1);
    }
    // The text may be a password: its copy goes zeroed.
    ~TextCopy()
    {
        // Volatile keeps the compiler from dropping these writes as useless just before the
        // delete.
        volatile char* p = bytes;
        for (size_t i = 0; i < size; ++i)
            p[i] = 0;
        delete[] bytes;
    }
    // A copied TextCopy would free the same bytes twice.
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;
    char* bytes;
    size_t size;
};

} // namespace

// Records

_AString::_AString(const char* bytes, uint32_t n)
    : fLength(0), fCapacity(n), fShareCount(0), fText(newBuffer(n, 83))
{
    // With bytes, the record starts empty at capacity n and replace fills it without growing. With
    // null, it has length n but unset contents, which the caller must write, as replaceChars does.
    if (bytes) {
        replace(0, 0, bytes, 0, n);
    } else {
        fLength = n;
        fText[n] = 0;
    }
}

_AString::_AString(const char* text)
    : _AString(text ? text : "", static_cast<uint32_t>(text ? std::strlen(text) : 0))
{
}

_AString::_AString(const _AString& other) : _AString(other.fText, other.fLength) {}

_AString::~_AString()
{
    delete[] fText;
}

// Only ever grows. The text moves to a new buffer, so pointers into the old one end here.
void _AString::reserve(uint32_t n)
{
    if (fCapacity >= n)
        return;
    char* grown = newBuffer(n, 110);
    std::memcpy(grown, fText, fCapacity);
    delete[] fText;
    fText = grown;
    fCapacity = n;
    fText[n] = 0;
}

// Puts source[from, to) in place of [pos, end); insert, erase, append and assign all come down to
// this. With "abcdef", pos 2, end 4 and "XYZ", the new length is 6 - 2 + 3 = 7, the tail "ef"
// moves to offset 5 and the result is "abXYZef".
void _AString::replace(uint32_t pos, uint32_t end, const char* source, uint32_t from, uint32_t to)
{
    if (end > fLength || pos > end || from > to) {
        formatErrorMessage("Bad interval");
        throwStringError(AStringError("bstring", 132));
    }
    uint32_t n = to - from;
    uint32_t removed = end - pos;
    uint32_t newLength = fLength - removed + n;
    uint32_t tail = fLength - end;
    char* copy = nullptr;
    // A source inside this very text would be freed by reserve or shifted by the memmove, so its
    // bytes are set aside first.
    if (n > 0 && pointsInto(source, fText, fText + fLength)) {
        copy = checkAlloc(new ("bstring", 139) char[n], "bstring", 139);
        std::memcpy(copy, source + from, n);
    }
    // Doubling: exact growth made a text built piece by piece cost the square of its length.
    if (newLength > fCapacity) {
        // A full record of capacity 10 would grow to 21, which is raised to 31; the next step is
        // 63. If the text needs more than that, or doubling leaves the 32-bit range, the exact
        // length is taken.
        uint64_t grown = 2 * static_cast<uint64_t>(fCapacity) + 1;
        if (grown < 31)
            grown = 31;
        if (grown < newLength || grown > UINT32_MAX - 1u)
            grown = newLength;
        reserve(static_cast<uint32_t>(grown));
    }
    fLength = newLength;
    // The tail moves before the new bytes go in, since they may land on it; memmove allows for the
    // overlap of its old and new place.
    if (tail > 0)
        std::memmove(fText + pos + n, fText + end, tail);
    if (n > 0)
        std::memcpy(fText + pos, copy ? copy : source + from, n);
    fText[newLength] = 0;
    delete[] copy;
}

void* _AString::operator new(size_t size)
{
    // Only the record comes from the shared pool; its text is a separate array from newBuffer.
    return poolAllocate(sPool, size, 200, "bstring", 65);
}

void _AString::operator delete(void* block)
{
    poolFree(sPool, block);
}

int32_t _AString::liveCount()
{
    return poolLiveCount(sPool);
}

// Handles

namespace {

_AString* newRecord(const char* bytes, uint32_t n, int32_t line)
{
    _AString* r = checkAlloc(new _AString(bytes, n), "bstring", line);
    r->fShareCount = 1;
    return r;
}

// Gives up one handle's share; the last one deletes the record and its text.
void releaseRecord(_AString* r)
{
    if (--r->fShareCount <= 0)
        delete r;
}

// Another handle on the record; a record shared as often as its count can tell gives
// the new handle a copy of its own.
_AString* share(_AString* r)
{
    if (r->fShareCount >= kMaxShares)
        return newRecord(r->fText, r->fLength, 212);
    ++r->fShareCount;
    return r;
}

} // namespace

AString::AString(const char* text)
    : fRecord(newRecord(text ? text : "", static_cast<uint32_t>(text ? std::strlen(text) : 0), 187))
{
}

AString::AString(const char* bytes, uint32_t n) : fRecord(newRecord(bytes, n, 194)) {}

// Copies the bytes between the two ends, so the new text does not depend on the string the
// interval refers to.
AString::AString(const AStringInterval& interval)
    : fRecord(newRecord(interval.fString->text() + interval.fStart, interval.fEnd - interval.fStart, 201))
{
}

AString::AString(long value, const char* format) : fRecord(nullptr)
{
    // The value goes in as the type its conversion reads: long for an "l" modifier, int
    // otherwise.
    bool isLong = false;
    // Scans from the first percent sign to its conversion letter, stepping over flags, width and
    // "l": "%5ld" passes a long, "%5d" an int. A wrong type would be undefined behaviour in
    // snprintf.
    if (const char* percent = std::strchr(format, '%'))
        for (const char* p = percent + 1; (*p && !std::isalpha(static_cast<unsigned char>(*p))) || *p == 'l';
             ++p)
            if (*p == 'l')
                isLong = true;
    char buffer[48];
    int n = isLong ? std::snprintf(buffer, sizeof buffer, format, value)
                   : std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
    // A failed conversion gives an empty text; output longer than 47 characters is cut by
    // snprintf.
    if (n < 0)
        buffer[0] = 0;
    fRecord = newRecord(buffer, static_cast<uint32_t>(std::strlen(buffer)), 212);
}

AString::AString(const AString& other) : fRecord(share(other.fRecord)) {}

AString::~AString()
{
    releaseRecord(fRecord);
}

void AString::assign(const AString& other)
{
    if (fRecord == other.fRecord)
        return;
    // The new record is taken before the old one is released, so fRecord refers to a live record
    // throughout.
    _AString* r = share(other.fRecord);
    releaseRecord(fRecord);
    fRecord = r;
}

void AString::assign(const char* text)
{
    assign(text ? text : "", static_cast<uint32_t>(text ? std::strlen(text) : 0));
}

void AString::assign(const char* bytes, uint32_t n)
{
    // The old text is about to be replaced whole, so a shared record is left without copying it.
    // Its other handles keep it alive should bytes point into it.
    unshare(0);
    fRecord->replace(0, fRecord->fLength, bytes, 0, n);
}

// Makes this handle the only one on its record; with keepText 0 a shared handle gets an empty
// record instead of a copy. An unshared record keeps its text either way.
void AString::unshare(int16_t keepText)
{
    if (fRecord->fShareCount < 2)
        return;
    _AString* r = keepText ? newRecord(fRecord->fText, fRecord->fLength, 229) : newRecord("", 0, 231);
    --fRecord->fShareCount;
    fRecord = r;
}

void AString::reserve(uint32_t n)
{
    unshare(1);
    fRecord->reserve(n);
}

// Zeroes the whole capacity, not just the current length, since a longer earlier text may have
// left bytes behind. A shared record is not touched, as other handles still use it; this handle
// moves to an empty one.
void AString::wipe()
{
    if (fRecord->fShareCount < 2) {
        volatile char* p = fRecord->fText;
        for (uint32_t i = 0; i < fRecord->fCapacity; ++i)
            p[i] = 0;
        fRecord->fLength = 0;
        return;
    }
    unshare(0);
}

void AString::append(const char* text)
{
    if (text)
        append(text, static_cast<uint32_t>(std::strlen(text)));
}

void AString::appendGrowing(const char* bytes, uint32_t n)
{
    // The other handles keep the record alive, so a source inside it stays valid.
    unshare(1);
    fRecord->replace(fRecord->fLength, fRecord->fLength, bytes, 0, n);
}

void AString::append(const AString& other)
{
    // Length and address are read first, so a text appended to itself adds the length it had
    // before the call.
    uint32_t n = other.length();
    const char* bytes = other.text();
    append(bytes, n);
}

void AString::insert(uint32_t position, const char* text)
{
    insert(position, text ? text : "", static_cast<uint32_t>(text ? std::strlen(text) : 0));
}

// A position beyond the length makes replace throw; the length itself is allowed and appends.
void AString::insert(uint32_t position, const char* bytes, uint32_t n)
{
    unshare(1);
    fRecord->replace(position, position, bytes, 0, n);
}

void AString::erase(uint32_t start, uint32_t end)
{
    unshare(1);
    fRecord->replace(start, end, "", 0, 0);
}

// Comparison and concatenation

bool operator==(const AString& a, const AString& b)
{
    // Compares byte by byte, with case, up to the first zero byte; anything stored after such a
    // byte does not count.
    return std::strcmp(a.text(), b.text()) == 0;
}
bool operator==(const AString& a, const char* b)
{
    return std::strcmp(a.text(), b ? b : "") == 0;
}
bool operator!=(const AString& a, const AString& b)
{
    return !(a == b);
}
bool operator!=(const AString& a, const char* b)
{
    return !(a == b);
}
bool operator<(const AString& a, const AString& b)
{
    return std::strcmp(a.text(), b.text()) < 0;
}
bool operator<(const AString& a, const char* b)
{
    return std::strcmp(a.text(), b ? b : "") < 0;
}

AString operator+(const AString& a, const AString& b)
{
    AString r(a);
    // r begins as another handle on a's record, so it needs its own before it grows.
    r.unshare(1);
    r.append(b);
    return r;
}

AString operator+(const AString& a, const char* b)
{
    AString r(a);
    r.unshare(1);
    r.append(b);
    return r;
}

AString operator+(const char* a, const AString& b)
{
    AString r(a);
    // The record built from a plain text has one handle, so this call changes nothing here.
    r.unshare(1);
    r.append(b);
    return r;
}

// Text operations

int32_t AString::toLong() const
{
    return atol32(text());
}

AString AString::withExtension(const char* extension, int16_t append) const
{
    // Room for the extension, its dot and a ";1" that may move after it.
    size_t room = std::strlen(extension) + 4;
    TextCopy copy(*this, room, 282);
    setFileExtension(copy.bytes, extension, append, length() + room + 1);
    return AString(copy.bytes);
}

AString AString::removeChars(const char* set) const
{
    TextCopy copy(*this, 0, 292);
    removeCharsInPlace(copy.bytes, set);
    return AString(copy.bytes);
}

AString AString::trim(const char* set) const
{
    TextCopy copy(*this, 0, 312);
    trimCharsInPlace(copy.bytes, set);
    return AString(copy.bytes);
}

// An empty text counts as digits and gives 1.
int16_t AString::isDigits() const
{
    for (uint32_t i = 0; i < length(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text()[i])))
            return 0;
    return 1;
}

AString AString::replaceChars(const char* set, char replacement, int16_t collapse) const
{
    // Each character yields at most one, so the source length is always room enough. The true
    // length is set at the end.
    AString result(nullptr, length());
    char* out = result.fRecord->fText;
    const char* p = text();
    const char* end = p + length();
    while (p < end) {
        char c = *p++;
        // strchr also finds the set's closing zero, so a zero byte in the text must be tested
        // separately to be kept.
        if (!std::strchr(set, c) || c == 0) {
            *out++ = c;
            continue;
        }
        if (replacement == 0)
            continue;
        *out++ = replacement;
        // A run from the set becomes one replacement: with the set "," and ';', "a,,b" gives
        // "a;b". A replacement of 0 drops the characters instead.
        if (collapse)
            while (p < end && *p && std::strchr(set, *p))
                ++p;
    }
    *out = 0;
    result.fRecord->fLength = static_cast<uint32_t>(out - result.fRecord->fText);
    return result;
}

AString AString::replaceChar(char character, char replacement) const
{
    char set[2] = {character, 0};
    return replaceChars(set, replacement, 0);
}

AString AString::replaceCharsByText(const char* set, const char* replacement, int16_t collapse) const
{
    size_t replacementLength = replacement ? std::strlen(replacement) : 0;
    uint32_t count = 0;
    // Counting first gives a buffer that cannot overflow: "a&b" with "and" for "&" reserves 3 + 3
    // = 6 and uses 5. Collapsing runs only shortens the result.
    for (uint32_t i = 0; i < length(); ++i)
        if (text()[i] && std::strchr(set, text()[i]))
            ++count;
    AString result(nullptr, static_cast<uint32_t>(length() + count * replacementLength));
    char* out = result.fRecord->fText;
    const char* p = text();
    const char* end = p + length();
    while (p < end) {
        char c = *p++;
        if (!c || !std::strchr(set, c)) {
            *out++ = c;
            continue;
        }
        std::memcpy(out, replacement ? replacement : "", replacementLength);
        out += replacementLength;
        if (collapse)
            while (p < end && *p && std::strchr(set, *p))
                ++p;
    }
    *out = 0;
    result.fRecord->fLength = static_cast<uint32_t>(out - result.fRecord->fText);
    return result;
}

AString AString::toUpper() const
{
    TextCopy copy(*this, 0, 430);
    for (char* p = copy.bytes; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return AString(copy.bytes);
}

// The string error

void AStringError::raise() const
{
    gRaisedStringError.fFile = fFile;
    gRaisedStringError.fLine = fLine;
    raiseError(gRaisedStringError);
}

void AStringError::setActive()
{
    sActive = 1;
    AError::setActive();
}

void AStringError::clearActive()
{
    sActive = 0;
    AError::clearActive();
}

void throwStringError(const AStringError& error)
{
    // A value already set is kept; otherwise the error takes it now, before it is reported and
    // thrown.
    if (error.fRaise == 0)
        error.fRaise = takeMessageForRaise();
    reportError(error);
    throw error;
}
