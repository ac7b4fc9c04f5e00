// Character filters as values: a handle on a shared compiled filter of the search
// engine. Copies share the filter; the last holder frees it. The file layer and the
// streams filter what they read through them.
#pragma once

#include <cstdint>
#include <string>

struct CharFilter;
struct JQF_FileSpec;
class AString;

class ATextFilter
{
public:
    // Holds the filter (null gives the empty filter) and adds a reference to it.
    explicit ATextFilter(CharFilter* filter = nullptr);
    // Starts empty and loads the compiled filter file of the spec.
    explicit ATextFilter(const JQF_FileSpec& spec);
    ATextFilter(const ATextFilter& other);
    ATextFilter& operator=(const ATextFilter& other);
    virtual ~ATextFilter();

    // The compiled filter held, or null.
    CharFilter* compiledFilter() const { return fFilter; }

    // A spec without a folder keeps the current filter; otherwise the filter read from
    // the file replaces it (empty when it cannot be read).
    void load(const JQF_FileSpec& spec);
    // A new filter that maps every byte b to table[b].
    void buildFromTable(const unsigned char* table);
    // The main table of 256 entries, or null without a filter.
    int16_t* table() const;
    // Filters the NUL-terminated text in place; its new length.
    int32_t filterBuffer(char* text) const;
    // Filters the string's own copy of its text; its new length.
    int32_t filterInPlace(AString& text) const;
    int32_t filterInPlace(std::string& text) const;
    // The filtered (or, without a filter, copied) first length bytes; a negative length
    // takes the whole text.
    void filterText(AString& out, const char* text, int32_t length) const;
    bool isSpecial() const { return false; }

private:
    CharFilter* fFilter;
};

// The empty filter, passed where no filter applies.
extern const ATextFilter gNoTextFilter;

// Reads a compiled filter file (one reference), or null; installed by the search engine.
extern CharFilter* (*gCompiledFilterLoader)(const JQF_FileSpec* spec);
