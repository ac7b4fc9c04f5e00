// The word highlighter: the queries whose occurrences an article shows highlighted
// (word lists, phrases and the engine's proximity expressions), asked word by word by the
// fragment parser while it parses a segment.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "base/text/textfilter.h"
#include "framework/commands/fnotify.h"

// The alternative words of one part of a query.
class AWordSet
{
public:
    AWordSet(const char* part, const char* separator, int32_t distance);
    virtual ~AWordSet() = default;

    void addWord(const char* key, int32_t length);
    // 1 when the first length characters of text are one of the words; partial (not
    // null) gets 1 when they begin a longer word of a phrase. def is answered otherwise.
    int16_t match(int16_t def, const char* text, uint32_t length, int16_t phrase, int16_t* partial) const;
    bool holds(const char* word) const { return fWords.count(word) != 0; }

    int32_t fDistance;
    std::string fFirstLetters; // 0xFF for an empty word
    int16_t fWildcard = 0;     // the last word added ended with "*"
    std::map<std::string, int32_t> fWords;
    int16_t fMatched = 0;
};

// One query: its parts' word sets and its kind.
class AQueryGroup
{
public:
    explicit AQueryGroup(const char* query);
    virtual ~AQueryGroup();
    AQueryGroup(const AQueryGroup&) = delete;
    AQueryGroup& operator=(const AQueryGroup&) = delete;

    int16_t mayStartWith(int32_t c) const;
    void clearMatched();
    int16_t allMatched() const;
    AWordSet* markSetContaining(const char* word);
    int16_t matchWords(const char* const* words, int32_t n, int16_t* partial, uint32_t maxDistance);
    // The expression's words from the start of text: 1 when every part occurs in reach.
    int16_t matchExpression(const char* text, uint32_t length, int16_t* partial);

    AWordSet** fWordSets = nullptr; // fSetCount sets, then null; null for an empty query
    uint32_t fSetCount = 0;
    const char* fQuery = nullptr;
    int16_t fPhrase = 0;
    int16_t fExpression = 0;
    uint32_t fMaxDistance = 0;
};

class AWordHilite : public ARefCounted, public ANotifier
{
public:
    AWordHilite(const char* separators, const ATextFilter& filter);
    AWordHilite(const char* text, const char* separators, const ATextFilter& filter);
    ~AWordHilite() override;
    AWordHilite(const AWordHilite&) = delete;
    AWordHilite& operator=(const AWordHilite&) = delete;

    // One query a line.
    void setText(const char* text);
    // A null-terminated list of queries, such as the engine's highlight words.
    void setQueries(const char* const* list);
    void clear();
    ATextFilter textFilter() const { return fFilter; }
    int32_t queryCount() const { return fQueryCount; }

    // 1 when the first length characters of text match a query; partial (may be null)
    // gets 1 when they begin a longer phrase or expression match.
    virtual int16_t matchWord(const char* text, uint32_t length, int16_t* partial);
    // 1 when c is the first character of a word of some query.
    virtual int16_t mayStartWith(int32_t c);

    ATextFilter fFilter;
    const char* fSeparators = "";
    const int16_t* fFilterTable = nullptr; // 256 entries, null without a filter
    AString fSeparatorText;
    std::string fQueries; // each query followed by a NUL
    AQueryGroup** fGroups = nullptr;
    int32_t fQueryCount = 0;

private:
    void addQuery(const char* query);
    void buildGroups(int32_t added);
    void deleteGroups();
};
