// Text helpers on NUL-terminated 8-bit texts: cutting at separators, replacing, trimming,
// file-name extensions (with the ISO 9660 version suffix ";1"), common prefixes, list
// lookup and the system's simple wildcard comparison.
#pragma once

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
