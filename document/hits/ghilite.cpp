/*
 * Finds the hits of a query lazily and remembers which stretches of text have been parsed for
 * them. AHitList keeps two sorted records in step, hit positions and scanned ranges, and a search
 * parses just the gaps between ranges until a new hit turns up. Parsing a segment makes the model
 * report back through addHit and markScanned, which is how the records grow during a scan.
 * AHiliteSet ties a list to its word highlighter and converts keys to those of the outermost
 * model, and AHitMemo carries complete results from one set to another.
 */
#include "document/hits/ghilite.h"

#include <algorithm>

#include "base/errors/berror.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"

void ARangeHilite::addRange(int32_t start, int32_t end)
{
    if (end < start)
        return;
    // A pair goes after those with the same start. Overlapping, equal and empty pairs are all
    // kept, as nothing is merged.
    auto it = std::upper_bound(fRanges.begin(), fRanges.end(), start,
                               [](int32_t s, const ARange& r) { return s < r.start; });
    fRanges.insert(it, ARange{start, end});
}

// ----------------------------------------------------------------------- AHitList

bool AHitList::contains(int32_t p) const
{
    const int32_t i = fPositions.lowerBoundInt(p);
    return i < fPositions.count() && fPositions[i] == p;
}

// The nearest known hit strictly after p, or the first one for a negative p. With hits 4 and 9, p
// = 4 gives 9 and p = 9 gives -1.
int32_t AHitList::positionAfter(int32_t p) const
{
    if (fPositions.count() == 0)
        return -1;
    if (p < 0)
        return fPositions[0];
    // INT32_MAX is taken apart because p + 1 would overflow.
    const int32_t i = p == INT32_MAX ? fPositions.count() : fPositions.lowerBoundInt(p + 1);
    return i < fPositions.count() ? fPositions[i] : -1;
}

// The mirror of positionAfter: strictly before p, and a negative p asks for the last known hit.
int32_t AHitList::positionBefore(int32_t p) const
{
    if (fPositions.count() == 0)
        return -1;
    if (p < 0)
        return fPositions[fPositions.count() - 1];
    const int32_t i = fPositions.lowerBoundInt(p);
    return i > 0 ? fPositions[i - 1] : -1;
}

int32_t AHitList::scannedLowerBound(int32_t p) const
{
    return fScanned.findRangeAt(p);
}

// The index of the range holding p, else of the last one before it, or -1. With ranges 0..10 and
// 20..30 (ends exclusive), 5 and 15 both give 0, and 40 gives 1.
int32_t AHitList::scannedIndexAtOrBefore(int32_t p) const
{
    const int32_t n = fScanned.count();
    int32_t i = fScanned.findRangeAt(p);
    if (i == n)
        return n - 1;
    if (fScanned[i].start <= p && p <= fScanned[i].end - 1)
        return i;
    return i - 1;
}

// Precondition: p lies in a scanned range. The searches call this with known hits, so a hit must
// be reported together with the range it was found in.
ARange AHitList::scannedRangeAt(int32_t p) const
{
    const int32_t i = fScanned.findRangeAt(p);
    if (i >= fScanned.count())
        assertFailed("ghilite", 1394);
    const ARange r = fScanned[i];
    if (!(r.start <= p && p <= r.end - 1))
        assertFailed("ghilite", 1396);
    return r;
}

// Parses the unscanned gaps from one key towards another and stops after the first segment that
// adds a hit; answers whether one was added. With 0..10 and 20..30 scanned, a scan from 5 to 50
// parses the gap 10..20 first, then goes on from 30.
bool AHitList::scanForward(ADocModelBase* model, int32_t from, int32_t to)
{
    const int32_t startCount = count();
    while (from < to && count() == startCount) {
        const int32_t d = scannedIndexAtOrBefore(from);
        const int32_t gapStart = d == -1 ? 0 : fScanned[d].end;
        ASegmentRef seg(model->segmentAt(gapStart, true));
        int32_t gapEnd;
        // The gap's end and the next starting point are read before parsing, since fragment() can
        // change fScanned and shift its indices.
        if (d + 1 < fScanned.count()) {
            gapEnd = fScanned[d + 1].start;
            from = fScanned[d + 1].end;
        } else {
            gapEnd = to;
            from = to;
        }
        while (seg.get()) {
            seg->fragment();
            ASegment* next = nullptr;
            const int32_t end = AHiliteSet::outermostKey(model, seg->fEnd);
            // A changed count is the sign of a new hit, which works because addPosition ignores a
            // position it already holds.
            if (count() == startCount && end < gapEnd) {
                next = model->nextSegment(seg.get());
                if (next && next->fStart <= seg->fStart)
                    next = nullptr; // a model that does not move on ends the walk
            }
            seg.reset(next);
        }
    }
    return startCount < count();
}

// The mirror of scanForward: starts at the segment holding the last key of the gap below from and
// walks down. With 0..10 and 20..30 scanned, a scan from 25 begins at key 19 and stops once a
// segment starts at 10 or lower.
bool AHitList::scanBackward(ADocModelBase* model, int32_t from, int32_t to)
{
    const int32_t startCount = count();
    while (from > to && count() == startCount) {
        const int32_t c = scannedLowerBound(from);
        const int32_t e = c == fScanned.count() ? model->sourceLength() : fScanned[c].start;
        // A gap ending at key 0, as in an empty text, has no segment to parse.
        ASegmentRef seg(e > 0 ? model->segmentAt(e - 1, true) : nullptr);
        int32_t f;
        if (c - 1 >= 0) {
            f = fScanned[c - 1].end;
            from = fScanned[c - 1].start;
        } else {
            f = to;
            from = to;
        }
        while (seg.get()) {
            seg->fragment();
            ASegment* next = nullptr;
            const int32_t first = AHiliteSet::outermostKey(model, seg->fStart);
            if (count() == startCount && first > f) {
                next = model->previousSegment(seg.get());
                if (next && next->fStart >= seg->fStart)
                    next = nullptr;
            }
            seg.reset(next);
        }
    }
    return startCount < count();
}

// A known hit h is the answer only if everything between the start and h has been scanned.
// Otherwise the gaps up to h's range are parsed, and h stands if they hold nothing nearer. With
// 0..10 and 40..50 scanned and a hit at 42, a search from 4 parses 10..40 before it settles on 42.
int32_t AHitList::nextHit(ADocModelBase* model, int32_t p)
{
    const int32_t q = p < 0 ? 0 : p;
    int32_t h = positionAfter(p);
    int32_t limit;
    if (h == -1) {
        limit = model->sourceLength();
    } else {
        const ARange r = scannedRangeAt(h);
        limit = r.start;
        if (r.start <= q && q <= r.end - 1)
            return h; // parsed from q to h: no nearer hit
    }
    for (;;) {
        if (!scanForward(model, q, limit))
            return h;
        // The scan may have added a hit at or before p, from the segment p lies in. The answer is
        // then unchanged and the scan resumes.
        const int32_t h2 = positionAfter(p);
        if (h2 != h) {
            if (h2 == -1)
                assertFailed("ghilite", 1516);
            const ARange r = scannedRangeAt(h2);
            if (!(r.start <= q && q <= r.end - 1))
                assertFailed("ghilite", 1518);
            return h2;
        }
    }
}

int32_t AHitList::previousHit(ADocModelBase* model, int32_t p)
{
    int32_t b = p < 0 ? model->sourceLength() - 1 : p;
    const int32_t h = positionBefore(p);
    // The empty range stands for no known hit: it holds no key, so the scan runs down to 0.
    ARange r{0, 0};
    if (h != -1)
        r = scannedRangeAt(h);
    if (b < 0)
        b = 0;
    if (r.start <= b && b <= r.end - 1)
        return h;
    // From the end, the text's last byte is one to scan too: the scan takes what lies below
    // where it starts.
    const int32_t from = p < 0 ? b + 1 : b;
    for (;;) {
        if (!scanBackward(model, from, r.end))
            return h;
        const int32_t h2 = positionBefore(p);
        if (h2 != h) {
            if (h2 == -1)
                assertFailed("ghilite", 1624);
            const ARange r2 = scannedRangeAt(h2);
            if (!(r2.start <= b && b <= r2.end - 1))
                assertFailed("ghilite", 1626);
            return h2;
        }
    }
}

// Each hit is the start of the search for the next. The last search, which finds none, has scanned
// to the end of the text.
void AHitList::findAll(ADocModelBase* model)
{
    for (int32_t h = nextHit(model, -1); h != -1; h = nextHit(model, h)) {
    }
}

void AHitList::addPosition(int32_t p)
{
    const int32_t i = fPositions.lowerBoundInt(p);
    if (i < fPositions.count() && fPositions[i] == p)
        return; // stored already
    fPositions.insertAt(i, p);
}

// Hits and scanned range go together, so that the next search parses the stretch again. The
// range's end is exclusive.
void AHitList::forgetRange(const ARange& range)
{
    const int32_t first = fPositions.lowerBoundInt(range.start);
    int32_t last = first;
    while (last < fPositions.count() && fPositions[last] < range.end)
        ++last;
    fPositions.removeRange(first, last);
    fScanned.remove(range);
}

void AHitList::clear()
{
    fPositions.clear();
    fScanned.clear();
}

// ----------------------------------------------------------------------- AHiliteSet

AHiliteSet::AHiliteSet(AWordHilite* wordHilite) : fWordHilite(wordHilite)
{
    ARefCounted::addRef(fWordHilite);
    listenTo(fWordHilite);
}

AHiliteSet::AHiliteSet(const AHiliteSet& other) : ANotifier(), AListener(), fWordHilite(other.fWordHilite)
{
    // The hits are the other model's: the copy finds its own as its model parses.
    ARefCounted::addRef(fWordHilite);
    listenTo(fWordHilite);
    setRangeHilite(other.fRangeHilite);
}

AHiliteSet::~AHiliteSet()
{
    // Listening ends before the reference is given up, since the release may destroy the
    // highlighter.
    stopListening(fWordHilite);
    ARefCounted::release(fWordHilite);
    ARefCounted::release(fRangeHilite);
}

AHiliteSet* AHiliteSet::clone() const
{
    return checkAlloc(new AHiliteSet(*this), "ghilite", 1716);
}

void AHiliteSet::update(ANotifier*, int32_t code, intptr_t)
{
    // Scanned ranges go as well as hits, so the text is parsed anew for the changed queries; then
    // the set's own listeners are told.
    fHits.clear();
    notify(code, 0);
}

int32_t AHiliteSet::hitAfter(ADocModelBase* model, int32_t position)
{
    return fWordHilite && model ? fHits.nextHit(model, position) : -1;
}

int32_t AHiliteSet::hitBefore(ADocModelBase* model, int32_t position)
{
    return fWordHilite && model ? fHits.previousHit(model, position) : -1;
}

void AHiliteSet::findAllHits(ADocModelBase* model)
{
    if (fWordHilite && model)
        fHits.findAll(model);
}

int32_t AHiliteSet::hitCount() const
{
    return fWordHilite ? fHits.count() : 0;
}

// Climbs one parent at a time, from key to position, to the parent's position, to the parent's
// key. Hits from nested models thus share one order with the outer text.
int32_t AHiliteSet::outermostKey(ADocModelBase* model, int32_t key)
{
    for (ADocModelBase* m = model; m && m->parentModel(); m = m->parentModel())
        key = m->parentModel()->positionToKey(m->toParent(m->keyToPosition(key)));
    return key;
}

void AHiliteSet::addHit(ASegment* segment, int32_t index)
{
    if (!fWordHilite)
        return;
    if (!segment)
        assertFailed("ghilite", 1790);
    fHits.addPosition(outermostKey(segment->fModel, segment->sourceOffset(index)));
}

// Segments without hits have to be marked too, or later searches would parse them again.
void AHiliteSet::markScanned(ASegment* segment)
{
    if (!fWordHilite || !segment)
        return;
    fHits.addScanned(
        ARange{outermostKey(segment->fModel, segment->fStart), outermostKey(segment->fModel, segment->fEnd)});
}

void AHiliteSet::forgetRange(const ARange& range)
{
    fHits.forgetRange(range);
}

void AHiliteSet::setRangeHilite(ARangeHilite* ranges)
{
    // The new reference is taken first, so that setting the same object again cannot free it.
    ARefCounted::addRef(ranges);
    ARefCounted::release(fRangeHilite);
    fRangeHilite = ranges;
}

// ----------------------------------------------------------------------- AHitMemo

int32_t AHitMemo::findAllHits(AHiliteSet* set, ADocModelBase* model, const std::string& name)
{
    if (!set || !model || !set->fWordHilite)
        return 0;
    const AWordHilite* words = set->fWordHilite;
    // The words and how they are cut decide the hits as much as the text does.
    std::string key = name;
    // The zero bytes keep the parts apart: "ab" with "c" must not match "a" with "bc". The filter
    // table counts by its address, not its contents.
    key += '\0';
    key += words->fQueries;
    key += '\0';
    key += words->fSeparatorText.text();
    key += '\0';
    key += std::to_string(reinterpret_cast<uintptr_t>(words->fFilterTable));
    const int32_t length = model->sourceLength();
    for (auto it = fEntries.begin(); it != fEntries.end(); ++it) {
        if (it->key != key || it->length != length)
            continue;
        // Hits the set met already while the text was laid out are among the kept ones.
        for (int32_t i = 0; i < it->hits.fPositions.count(); ++i)
            set->fHits.addPosition(it->hits.fPositions[i]);
        for (const ARange& r : it->hits.fScanned)
            set->fHits.addScanned(r);
        // The entry is moved out before erase invalidates the iterator, then put in front, so that
        // the entry dropped at the limit is the one unused longest.
        Entry hit = std::move(*it);
        fEntries.erase(it);
        fEntries.push_front(std::move(hit));
        ++fReused;
        return set->hitCount();
    }
    set->findAllHits(model);
    fEntries.push_front(Entry{std::move(key), length, set->fHits});
    if (fEntries.size() > kKept)
        fEntries.pop_back();
    return set->hitCount();
}
