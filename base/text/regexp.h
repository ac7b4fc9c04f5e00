// Regular expressions of the line editor's language (the X/Open regexp.h language): ".",
// "*", "[...]" and "[^...]", "^" at the start, "$" at the end, groups "\(" "\)", back
// references "\1" to "\9", counts "\{m\}", "\{m,\}" and "\{m,n\}", "\n" for a line feed.
// A pattern compiles into a small byte program run by a backtracking matcher over
// NUL-terminated 8-bit text (leftmost start, greedy closures, the first success wins).
// One process-wide record keeps the last match and its groups.
#pragma once

#include <cstdint>

struct RegExp
{
    char* fPattern;      // private copy of the pattern
    uint8_t* fProgram;   // the byte program, trimmed to its length
    int32_t fGroupCount; // number of "\(" groups, 0 to 9
    int32_t fAnchored;   // the pattern began with "^"
    int32_t fOwned;      // made by compileRegExp: freeRegExp frees the record too
};

// Compiles a pattern; null only when memory runs out. A syntax error ends the program.
RegExp* compileRegExp(const char* pattern);
// The error number (11 to 50) compiling the pattern would end the program with; 0 when
// the pattern is sound.
int32_t checkRegExp(const char* pattern);
// Frees the expression (null is accepted) and answers null. When it made the last match,
// the last match is forgotten.
RegExp* freeRegExp(RegExp* expression);

// Runs the expression on the text from byte `offset`. On success the match's bounds, as
// offsets from the text's first byte, go through the out-pointers (each may be null), the
// match becomes the last match, and the answer is 1. 0 at once, touching nothing, for a
// null text or an offset at (or past) its end; any other failure forgets the last match.
// A run is bounded: one that passes some millions of steps gives up as a failure, with a
// trace line.
int execRegExp(const char* text, int32_t offset, RegExp* expression, int32_t* start, int32_t* end);
int matchRegExp(const char* text, RegExp* expression, int32_t* start, int32_t* end);
// Bounds of group n of the last match (0: the whole match), as offsets from gRegExpText;
// 0 when there is no last match or n is above its group count.
int regExpGroup(int32_t n, int32_t* start, int32_t* end);

extern RegExp* gRegExpLast;     // expression of the last successful match, or null
extern const char* gRegExpText; // text that match ran on
