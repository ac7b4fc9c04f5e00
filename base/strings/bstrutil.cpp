#include "base/strings/bstrutil.h"

#include <algorithm>

#include "base/errors/berror.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <cstring>
#include <string>
#include <strings.h>

int strcmpi(const char* a, const char* b)
{
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; ++a, ++b) {
        int ca = lower(static_cast<unsigned char>(*a));
        int cb = lower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

namespace {

bool isSeparator(char c, const char* separators)
{
    return c != 0 && std::strchr(separators, c) != nullptr;
}

} // namespace

int32_t splitWords(char* buffer, const char* separators, char** words, int32_t capacity)
{
    if (capacity < 1)
        return 0;
    int32_t recorded = 0;
    auto record = [&](char* word) {
        if (recorded < capacity - 1)
            words[recorded++] = word;
    };
    char* start = buffer;
    char* p = buffer;
    for (;;) {
        if (*p == 0) {
            record(start);
            break;
        }
        if (isSeparator(*p, separators)) {
            *p++ = 0;
            record(start);
            while (isSeparator(*p, separators))
                ++p;
            start = p;
            continue;
        }
        ++p;
    }
    words[recorded] = nullptr;
    return recorded;
}

int32_t matchWordOffsets(const char* text, char* wordList, int32_t* offsets, int32_t offsetCapacity,
                         const char* separators)
{
    if (offsetCapacity < 1)
        return 0;
    char* words[50];
    const int32_t wordCount = splitWords(wordList, separators, words, 50);
    return matchWordOffsets(text, words, wordCount, offsets, offsetCapacity);
}

int32_t matchWordOffsets(const char* text, const char* const* words, int32_t wordCount, int32_t* offsets,
                         int32_t offsetCapacity)
{
    if (offsetCapacity < 1)
        return 0;
    size_t lengths[50];
    wordCount = std::min(wordCount, 50);
    // The characters a word begins with: most of a text begins none and is passed by one
    // search for the next that does.
    bool starts[256] = {};
    char firsts[51];
    int32_t firstCount = 0;
    for (int32_t i = 0; i < wordCount; ++i) {
        lengths[i] = std::strlen(words[i]);
        const auto c = static_cast<unsigned char>(words[i][0]);
        if (c && !starts[c])
            firsts[firstCount++] = static_cast<char>(c);
        starts[c] = true;
    }
    firsts[firstCount] = 0;
    int32_t recorded = 0;
    auto record = [&](int32_t position) {
        if (recorded > 0 && offsets[recorded - 1] == position)
            return;
        if (recorded < offsetCapacity - 1)
            offsets[recorded++] = position;
    };
    const char* t = firstCount > 0 ? std::strpbrk(text, firsts) : nullptr;
    while (t && recorded < offsetCapacity - 1) {
        bool matched = false;
        for (int32_t i = 0; i < wordCount; ++i) {
            const size_t len = lengths[i];
            if (len && *t == words[i][0] && std::strncmp(t, words[i], len) == 0) {
                record(static_cast<int32_t>(t - text));
                t += len;
                record(static_cast<int32_t>(t - text));
                matched = true;
                break;
            }
        }
        t = std::strpbrk(matched ? t : t + 1, firsts);
    }
    offsets[recorded] = -1;
    return recorded;
}

char* replaceCharInPlace(char* text, char character, char replacement)
{
    if (!text)
        return text;
    for (char* p = text; *p; ++p)
        if (*p == character)
            *p = replacement;
    return text;
}

int32_t replaceTextInPlace(char* text, const char* pattern, const char* replacement)
{
    if (!text || !pattern || !replacement)
        return 0;
    size_t patternLength = std::strlen(pattern);
    size_t replacementLength = std::strlen(replacement);
    // An empty pattern would be found forever.
    if (patternLength == 0 || replacementLength > patternLength)
        return 0;
    int32_t count = 0;
    for (char* p = text; (p = std::strstr(p, pattern)) != nullptr; p += replacementLength) {
        std::memcpy(p, replacement, replacementLength);
        std::memmove(p + replacementLength, p + patternLength, std::strlen(p + patternLength) + 1);
        ++count;
    }
    return count;
}

void removeCharsInPlace(char* text, const char* set)
{
    if (!text)
        return;
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (!std::strchr(set, *p))
            *out++ = *p;
    *out = 0;
}

void trimCharsInPlace(char* text, const char* set)
{
    if (!text)
        return;
    size_t len = std::strlen(text);
    size_t start = 0;
    while (start < len && std::strchr(set, text[start]))
        ++start;
    size_t end = len;
    while (end > start && std::strchr(set, text[end - 1]))
        --end;
    std::memmove(text, text + start, end - start);
    text[end - start] = 0;
}

bool setFileExtension(char* name, const char* extension, int16_t append, size_t bufferSize)
{
    if (*extension == '.')
        ++extension;
    // Room for the longest result at once: a search names its files' forms this way, and
    // every block of the program heap is a free-list walk and a zero fill.
    std::string result;
    result.reserve(std::strlen(name) + std::strlen(extension) + 3);
    result = name;
    if (append) {
        result += '.';
        result += extension;
    } else {
        if (result.empty())
            return true;
        bool versioned = result.size() >= 2 && result.compare(result.size() - 2, 2, ";1") == 0;
        size_t mark = result.find_last_of(":\\/.");
        if (mark != std::string::npos && result[mark] == '.') {
            result.erase(*extension ? mark + 1 : mark);
            result += extension;
        } else {
            result += '.';
            result += extension;
        }
        if (versioned && !(result.size() >= 2 && result.compare(result.size() - 2, 2, ";1") == 0))
            result += ";1";
    }
    if (result.size() + 1 > bufferSize)
        return false;
    std::memcpy(name, result.c_str(), result.size() + 1);
    return true;
}

int32_t commonPrefix(const char* a, const char* b, char* output)
{
    int32_t n = 0;
    while (a[n] && a[n] == b[n]) {
        output[n] = a[n];
        ++n;
    }
    output[n] = 0;
    return n;
}

void copyAfterCommonPrefix(char* output, const char* a, const char* b)
{
    size_t n = 0;
    while (a[n] && a[n] == b[n])
        ++n;
    std::memmove(output, a + n, std::strlen(a + n) + 1);
}

int32_t indexInList(const char* const* list, const char* text)
{
    for (int32_t i = 0; list[i]; ++i)
        if (strcmpi(list[i], text) == 0)
            return i;
    return -1;
}

int16_t wildcardPrefix(const char* pattern, char* output, int32_t* position)
{
    const char* mark = std::strchr(pattern, '?');
    if (!mark)
        mark = std::strchr(pattern, '*');
    if (!mark) {
        std::strcpy(output, pattern);
        *position = 0;
        return 0;
    }
    auto n = static_cast<size_t>(mark - pattern);
    std::memcpy(output, pattern, n);
    output[n] = 0;
    *position = static_cast<int32_t>(n);
    return 1;
}

int compareStrings(const char* a, const char* b, int32_t n)
{
    return n ? std::strncmp(a, b, static_cast<size_t>(n)) : std::strcmp(a, b);
}

int16_t wildcardCompare(const char* pattern, const char* text)
{
    bool exact = false; // after a "?", any difference is a plain mismatch
    for (;; ++pattern, ++text) {
        auto p = static_cast<signed char>(*pattern);
        auto t = static_cast<signed char>(*text);
        if (p == '*')
            return 1;
        if (p == 0)
            return t == 0 ? 1 : 0;
        if (t == 0)
            return 0;
        if (p == '?') {
            exact = true;
            continue;
        }
        if (p != t) {
            if (exact)
                return 0;
            return p < t ? 0 : -1;
        }
    }
}

char* dupString(const char* text, const char*, int32_t)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(memAlloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

// Split strings

ASplitString::ASplitString(const char* text, char separator, int16_t filterTagged, const char* lineEnd)
    : fCount(0), fItems(nullptr), fSeparators(&separator, 1), fFilterTagged(filterTagged), fLineEnd(lineEnd)
{
    if (!text)
        assertFailed("bstrutil", 33);
    setText(text);
    split();
}

ASplitString::ASplitString(const char* text, const char* separators, int16_t filterTagged,
                           const char* lineEnd)
    : fCount(0), fItems(nullptr), fSeparators(separators), fFilterTagged(filterTagged), fLineEnd(lineEnd)
{
    if (!text)
        assertFailed("bstrutil", 46);
    setText(text);
    split();
}

ASplitString::~ASplitString()
{
    delete[] fItems;
}

ASplitString::ASplitString(const char* text, const char* separators, Wide, const char* lineEnd)
    : fCount(0), fWideSplit(true), fItems(nullptr), fSeparators(separators), fFilterTagged(0),
      fLineEnd(lineEnd)
{
    if (!text)
        assertFailed("bstrutil", 46);
    setText(text);
    split();
}

void ASplitString::setText(const char* text)
{
    if (fFilterTagged)
        fCopy = taggedTextToPlain(text, fLineEnd.text());
    else
        fCopy = text;
    fCopy.unshare(1);
}

void ASplitString::split()
{
    const char* separators = fSeparators.text();
    char* buffer = fCopy.fRecord->fText;
    int32_t count = 1;
    for (const char* p = std::strpbrk(buffer, separators); p; p = std::strpbrk(p + 1, separators))
        ++count;
    // The count is 16-bit: a text cut into more items is refused rather than cut short,
    // unless it is read through the 32-bit count.
    if (count > INT16_MAX && !fWideSplit)
        assertFailed("bstrutil", 165);
    if (fItems)
        assertFailed("bstrutil", 166);
    fItems = checkAlloc(new ("bstrutil", 167) char*[static_cast<size_t>(count) + 1], "bstrutil", 167);
    int32_t n = 0;
    char* start = buffer;
    for (char* p = std::strpbrk(buffer, separators); p; p = std::strpbrk(p + 1, separators)) {
        *p = 0;
        fItems[n++] = start;
        start = p + 1;
    }
    fItems[n++] = start;
    fItems[n] = nullptr;
    if (*start == 0 && separators[0] == '\n')
        --n;
    fWideCount = n;
    fCount = static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n);
}

const char* ASplitString::wideItem(int32_t i) const
{
    return i >= 0 && i < fWideCount ? fItems[i] : "";
}

const char* ASplitString::item(int16_t i) const
{
    return i >= 0 && i < fCount ? fItems[i] : "";
}

uint32_t ASplitString::itemLength(int16_t i) const
{
    return static_cast<uint32_t>(std::strlen(item(i)));
}

void ASplitString::remove(int16_t i)
{
    if (i < 0 || i >= fCount)
        assertFailed("bstrutil", 189);
    char** items = checkAlloc(new ("bstrutil", 190) char*[static_cast<size_t>(fCount)], "bstrutil", 190);
    int16_t n = 0;
    for (int16_t k = 0; k < fCount; ++k)
        if (k != i)
            items[n++] = fItems[k];
    items[n] = nullptr;
    delete[] fItems;
    fItems = items;
    --fCount;
}

AString ASplitString::join(const char* separator) const
{
    AString result;
    for (int16_t i = 0; i < fCount; ++i) {
        if (i > 0)
            result.append(separator);
        result.append(fItems[i]);
    }
    return result;
}

AString ASplitString::joinItems(const char* separator, const char* indexList) const
{
    AString result;
    bool first = true;
    for (const char* p = indexList;; ++p) {
        if (!first)
            result.append(separator);
        first = false;
        // An index outside the items gives the empty text.
        result.append(item(static_cast<int16_t>(std::atol(p))));
        p = std::strchr(p, ',');
        if (!p)
            break;
    }
    return result;
}

AString taggedTextToPlain(const char* text, const char* lineEnd)
{
    AString result;
    size_t n = std::strlen(text);
    size_t runStart = 0;
    auto flush = [&](size_t upTo) {
        if (upTo > runStart)
            result.append(text + runStart, static_cast<uint32_t>(upTo - runStart));
    };
    size_t i = 0;
    while (i < n) {
        if (text[i] != '/' || i + 1 == n) {
            ++i;
            continue;
        }
        char next = text[i + 1];
        if (next == '!') {
            flush(i);
            size_t k = i + 2;
            while (k < n && std::isdigit(static_cast<unsigned char>(text[k])))
                ++k;
            if (k + 1 < n && text[k] == '!' && text[k + 1] == '/')
                k += 2;
            i = runStart = k;
        } else if (next == '$') {
            flush(i);
            result.append(lineEnd);
            i = runStart = i + 2;
        } else if (i > 0 && text[i - 1] == '\\') {
            ++i; // a protected "/" stays; the walk goes on with the next character
        } else {
            flush(i);
            i = runStart = i + 2;
        }
    }
    flush(n);
    return result;
}

int32_t atol32(const char* text, bool* inRange)
{
    errno = 0;
    const long long value = std::strtoll(text ? text : "", nullptr, 10);
    if (errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX)
        return static_cast<int32_t>(value);
    if (inRange)
        *inRange = false;
    return value < 0 ? INT32_MIN : INT32_MAX;
}

double atofC(const char* text)
{
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // from_chars takes no plus sign, which atof does.
    if (*text == '+' && text[1] != '-')
        ++text;
    double value = 0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
    if (r.ec != std::errc::result_out_of_range)
        return r.ec == std::errc() ? value : 0;
    // Out of range, as atof answers it: a negative exponent underflows to 0, else the number
    // overflows to the largest value there is.
    const bool negative = *text == '-';
    const char* exponent = std::find_if(text, r.ptr, [](char c) { return c == 'e' || c == 'E'; });
    const bool underflow = exponent != r.ptr && exponent[1] == '-';
    const double magnitude = underflow ? 0.0 : HUGE_VAL;
    return negative ? -magnitude : magnitude;
}

void printFixedC(double value, char* output, size_t size)
{
    if (!output || size == 0)
        return;
    // Wide enough for the largest double's whole digits and six decimals.
    char text[400];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    const size_t n = r.ec == std::errc() ? static_cast<size_t>(r.ptr - text) : 0;
    const size_t kept = std::min(n, size - 1);
    std::memcpy(output, text, kept);
    output[kept] = '\0';
}

AString logLineText(const char* text)
{
    AString out;
    if (!text)
        return out;
    static const char kHex[] = "0123456789ABCDEF";
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        char escaped[4] = {'\\', 0, 0, 0};
        switch (c) {
        case '\n':
            escaped[1] = 'n';
            break;
        case '\r':
            escaped[1] = 'r';
            break;
        case '\t':
            escaped[1] = 't';
            break;
        case '\\':
            escaped[1] = '\\';
            break;
        default:
            if (c >= 0x20 && c != 0x7F) {
                out.append(p, 1);
                continue;
            }
            escaped[1] = 'x';
            escaped[2] = kHex[c >> 4];
            escaped[3] = kHex[c & 0xF];
            out.append(escaped, 4);
            continue;
        }
        out.append(escaped, 2);
    }
    return out;
}

int32_t leadingDigits(const char* text)
{
    int32_t number = 0;
    for (; text && std::isdigit(static_cast<unsigned char>(*text)) && number <= (INT32_MAX - 9) / 10; ++text)
        number = number * 10 + (*text - '0');
    return number;
}

bool isHtmlPage(const char* reply)
{
    if (!reply)
        return false;
    while (*reply == ' ' || *reply == '\t' || *reply == '\r' || *reply == '\n')
        ++reply;
    return strncasecmp(reply, "<!doctype html", 14) == 0 || strncasecmp(reply, "<html", 5) == 0;
}
