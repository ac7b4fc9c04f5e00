#include "document/gtext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void ARangeHilite::addRange(int32_t start, int32_t end)
{
    if (end < start)
        return;
    auto it = std::upper_bound(fRanges.begin(), fRanges.end(), start,
                               [](int32_t s, const ARange& r) { return s < r.start; });
    fRanges.insert(it, ARange{start, end});
}

AHiliteSet::~AHiliteSet()
{
    ARefCounted::release(fRangeHilite);
    ARefCounted::release(fWordHilite);
}

AHiliteSet* AHiliteSet::clone() const
{
    auto* copy = new AHiliteSet;
    copy->fHits = fHits;
    copy->fScanned = fScanned;
    copy->setRangeHilite(fRangeHilite);
    copy->fWordHilite = fWordHilite;
    ARefCounted::addRef(copy->fWordHilite);
    return copy;
}

void AHiliteSet::forget(const ARange& range)
{
    fHits.erase(fHits.lower_bound(range.start), fHits.lower_bound(range.end));
    fScanned.remove(range);
}

void AHiliteSet::recordHit(int32_t key)
{
    fHits.insert(key);
}

void AHiliteSet::recordScanned(const ARange& range)
{
    fScanned.add(range);
}

void AHiliteSet::setRangeHilite(ARangeHilite* ranges)
{
    ARefCounted::addRef(ranges);
    ARefCounted::release(fRangeHilite);
    fRangeHilite = ranges;
}
