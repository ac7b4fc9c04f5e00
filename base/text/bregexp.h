// One compiled regular expression (see regexp.h) for the rest of the system: matching,
// replacement of the first or of every match, and the groups of the last match.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>

struct RegExp;

class ARegExp
{
public:
    explicit ARegExp(const char* pattern);
    virtual ~ARegExp();
    ARegExp(const ARegExp&) = delete;
    ARegExp& operator=(const ARegExp&) = delete;

    // Offsets from the text's first byte; either out-pointer may be null.
    bool match(const char* text, int32_t* start, int32_t* end);
    // The text with its first match replaced; a copy of the text when nothing matches.
    AString replaceFirst(const char* text, const char* replacement);
    // The text with every match replaced, left to right, each search resuming after the
    // previous match. After an empty match the next byte is kept and the search moves on by
    // one, so that an expression matching empty text still reaches the end.
    AString replaceAll(const char* text, const char* replacement);
    // As replaceAll, inserting for each match the template expanded against that match.
    AString replaceAllFormatted(const char* text, const char* templ);
    // The template against the last match: "$" + digit is that group, "$$" one "$".
    static AString expandGroups(const char* templ);
    // Group n of the last match; empty when there is no such group.
    static AString group(int32_t n);

    RegExp* fRegExp;

private:
    template <class Insert> AString replaceEach(const char* text, Insert insert);
};
