// Character filters as values: a handle on a shared compiled filter of the search
// engine. Copies share the filter; the last holder frees it.
#pragma once

struct CharFilter;

class ATextFilter
{
public:
    // Holds the filter (null gives the empty filter) and adds a reference to it.
    explicit ATextFilter(CharFilter* filter = nullptr);
    ATextFilter(const ATextFilter& other);
    ATextFilter& operator=(const ATextFilter& other);
    virtual ~ATextFilter();

    // The compiled filter held, or null.
    CharFilter* compiledFilter() const { return fFilter; }

private:
    CharFilter* fFilter;
};

// The empty filter, passed where no filter applies.
extern const ATextFilter gNoTextFilter;
