/*
 * Keeps the reference count of a shared filter in step with the handles on it: construction and
 * copying retain, destruction releases.
 */
#include "base/textfilter.h"

#include "base/charfilter.h"

const ATextFilter gNoTextFilter;

ATextFilter::ATextFilter(CharFilter* filter) : fFilter(filter)
{
    if (fFilter)
        retainFilter(fFilter);
}

ATextFilter::ATextFilter(const ATextFilter& other) : fFilter(other.fFilter)
{
    if (fFilter)
        retainFilter(fFilter);
}

ATextFilter& ATextFilter::operator=(const ATextFilter& other)
{
    // Handles already sharing one filter skip the exchange, since its count would not change.
    if (this != &other && fFilter != other.fFilter) {
        if (other.fFilter)
            retainFilter(other.fFilter);
        if (fFilter)
            releaseFilter(fFilter);
        fFilter = other.fFilter;
    }
    return *this;
}

ATextFilter::~ATextFilter()
{
    if (fFilter)
        releaseFilter(fFilter);
}
