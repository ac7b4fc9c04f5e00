// Split strings, and text helpers on NUL-terminated 8-bit texts: cutting at separators, replacing, trimming,
// file-name extensions (with the ISO 9660 version suffix ";1"), common prefixes, list
// lookup and the system's simple wildcard comparison.
#pragma once

#include "base/core/bref.h"
#include "base/strings/bstring.h"

#include <cstddef>
#include <cstdint>

// Comparison ignoring the case of the letters A to Z (other bytes compare as they are).
int strcmpi(const char* a, const char* b);

// Cuts the buffer in place at every run of separators. The first `capacity` - 1 words go to
// `words`, followed by a null; the count of words recorded is returned. A leading separator
// gives an empty first word, a trailing one an empty last word.
int32_t splitWords(char* buffer, const char* separators, char** words, int32_t capacity);

// Walks the text and records where listed words (cut from `wordList` in place at the
// separators; at most 49 of them, empty words never match) start and end: a run of listed
// words that follow one another gives its start, then the end of each word. At most
// `offsetCapacity` - 1 offsets are recorded, then -1; answers the number recorded.
int32_t matchWordOffsets(const char* text, char* wordList, int32_t* offsets, int32_t offsetCapacity,
                         const char* separators);
// The same walk over words already cut, for a caller that walks many texts with one list.
int32_t matchWordOffsets(const char* text, const char* const* words, int32_t wordCount, int32_t* offsets,
                         int32_t offsetCapacity);

// Every occurrence of the character becomes the replacement; answers the text.
char* replaceCharInPlace(char* text, char character, char replacement);
// Every occurrence of the pattern becomes the replacement, which may not be longer than
// the pattern; answers the number of replacements (0 when an argument is null or empty).
int32_t replaceTextInPlace(char* text, const char* pattern, const char* replacement);
void removeCharsInPlace(char* text, const char* set);
void trimCharsInPlace(char* text, const char* set);

// Sets or appends the extension of the file name held in a buffer of `bufferSize` bytes (a
// leading "." of the extension is skipped). With `append` not 0, "." and the extension are
// appended whatever the name holds; otherwise an existing extension is replaced (an empty
// one removes it with its dot) and a ";1" suffix is kept. Answers false, leaving the name
// as it was, when the result would not fit the buffer.
bool setFileExtension(char* name, const char* extension, int16_t append, size_t bufferSize);

// Copies the longest common prefix of a and b to the output; answers its length.
int32_t commonPrefix(const char* a, const char* b, char* output);
// Copies what follows the longest common prefix of a and b in a.
void copyAfterCommonPrefix(char* output, const char* a, const char* b);
// Index of the first entry of a null-terminated list equal to the text ignoring case; -1.
int32_t indexInList(const char* const* list, const char* text);

// The digits the text begins with, as a number: 0 when it begins with none (a sign or a
// blank is no digit); digits past the largest 32-bit value are not read.
int32_t leadingDigits(const char* text);

// A decimal number as the run-time's atol of a 32-bit long reads it: leading blanks, a sign,
// digits, 0 without digits. A number past the 32-bit range is held at the range's end, never
// wrapped onto a small one; inRange, when given, is then set false (else left alone).
int32_t atol32(const char* text, bool* inRange = nullptr);
// A decimal number as the run-time's atof reads it in the "C" locale (leading blanks, a sign,
// digits with a point, an exponent; 0 without digits), and as "%f" prints it there: the
// numbers the reader keeps mean the same whatever decimal sign the user's locale gives.
double atofC(const char* text);
void printFixedC(double value, char* output, size_t size);
// Outside text as one line of the log: control bytes become "\n", "\r", "\t" or "\xHH" and a
// backslash "\\", so that what a page gives can never start a line of the reader's own.
AString logLineText(const char* text);
// The part of the pattern before its first "?" (else its first "*"): copied to the output,
// its length in `position`, answer 1; without either, the whole pattern, 0 and 0.
int16_t wildcardPrefix(const char* pattern, char* output, int32_t* position);
// strncmp over n characters when n is not 0, else strcmp.
int compareStrings(const char* a, const char* b, int32_t n);
// The system's wildcard comparison: "*" matches the rest, "?" any one character. Before a
// "?", a pattern character below the text's gives 0 and one above gives -1; after a "?",
// any difference gives 0. 1 for a match.
int16_t wildcardCompare(const char* pattern, const char* text);
// A copy of the text in a new block of the program heap; null for a null text or when
// memory runs out. File and line name the caller.
char* dupString(const char* text, const char* file, int32_t line);

// A text cut into items at every character of a separator set, the items handed out as
// NUL-terminated strings inside a private copy of the text. Tagged text can first be
// turned into plain text. Built once; the only later change is the removal of an item.
class ASplitString : public ARefCounted
{
public:
    ASplitString(const char* text, char separator, int16_t filterTagged = 0, const char* lineEnd = "\n");
    ASplitString(const char* text, const char* separators, int16_t filterTagged = 0,
                 const char* lineEnd = "\n");
    // A text of more items than 16 bits count, read through wideCount and wideItem only:
    // the lists' text feeders count their lines in 32 bits.
    struct Wide
    {
    };
    ASplitString(const char* text, const char* separators, Wide, const char* lineEnd = "\n");
    ~ASplitString() override;

    int16_t count() const { return fCount; }
    int32_t wideCount() const { return fWideCount; }
    const char* wideItem(int32_t i) const;
    // The item's text; the empty text for an index out of range.
    const char* item(int16_t i) const;
    uint32_t itemLength(int16_t i) const;
    void remove(int16_t i);
    // The items with the separator between two of them.
    AString join(const char* separator) const;
    // The items listed by index ("3,5,8"), in the order listed, with the separator between.
    AString joinItems(const char* separator, const char* indexList) const;

    int16_t fCount;
    int32_t fWideCount = 0;
    bool fWideSplit = false;
    AString fCopy;
    char** fItems;
    AString fSeparators;
    int16_t fFilterTagged;
    AString fLineEnd;

private:
    void setText(const char* text);
    void split();
};

// The system's tagged text as plain text: "/!" digits "!/" marks are dropped, "/$" gives
// the line end, "/" and another character is a code and is dropped (a "/" right after a
// backslash stays).
AString taggedTextToPlain(const char* text, const char* lineEnd);

// Whether a reply is an HTML page (a portal's, a proxy's or a server's own error page)
// rather than a service's text: it opens, blanks aside, with a doctype or an html tag.
bool isHtmlPage(const char* reply);
