// The highlight set of a document model: where the words of a query occur in its text,
// found while the model parses its segments and, on demand, by parsing no more of the
// text than the gap up to the next hit. Also the key ranges a search shows highlighted.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/core/bref.h"
#include "framework/commands/fnotify.h"
#include "framework/components/fsorted.h"

class ADocModelBase;
class ASegment;
class AWordHilite;

// Sorted (start, end) pairs of source keys to show highlighted.
class ARangeHilite : public ARefCounted
{
public:
    ARangeHilite() = default;
    // Keeps the pairs sorted by start; an inverted pair is ignored.
    void addRange(int32_t start, int32_t end);

    std::vector<ARange> fRanges;
};

// The hits found so far and the parts of the text parsed for them, both in keys of the
// outermost model; -1 stands for none.
class AHitList
{
public:
    int32_t positionAfter(int32_t p) const;
    int32_t positionBefore(int32_t p) const;
    int32_t scannedIndexAtOrBefore(int32_t p) const;
    int32_t scannedLowerBound(int32_t p) const;
    ARange scannedRangeAt(int32_t p) const;
    bool scanForward(ADocModelBase* model, int32_t from, int32_t to);
    bool scanBackward(ADocModelBase* model, int32_t from, int32_t to);
    int32_t nextHit(ADocModelBase* model, int32_t p);
    int32_t previousHit(ADocModelBase* model, int32_t p);
    void findAll(ADocModelBase* model);
    int32_t count() const { return fPositions.count(); }
    bool contains(int32_t p) const;
    bool empty() const { return fPositions.count() == 0; }

    void addPosition(int32_t p);
    void addScanned(const ARange& range) { fScanned.add(range); }
    void forgetRange(const ARange& range);
    void clear();

    ASortedArray<int32_t> fPositions;
    ASortedArray<> fScanned;
};

class AHiliteSet : public ANotifier, public AListener
{
public:
    explicit AHiliteSet(AWordHilite* wordHilite = nullptr);
    AHiliteSet(const AHiliteSet& other);
    ~AHiliteSet() override;
    AHiliteSet& operator=(const AHiliteSet&) = delete;

    // A set on the same highlighters, with the hits found so far: its model's copy holds
    // the same text.
    virtual AHiliteSet* clone() const;
    // The word highlighter's queries changed: every hit is forgotten.
    void update(ANotifier* source, int32_t code, intptr_t argument) override;

    int32_t hitAfter(ADocModelBase* model, int32_t position);
    int32_t hitBefore(ADocModelBase* model, int32_t position);
    int32_t firstHit(ADocModelBase* model) { return hitAfter(model, -1); }
    int32_t lastHit(ADocModelBase* model) { return hitBefore(model, -1); }
    void findAllHits(ADocModelBase* model);
    // The hits known so far: final after findAllHits.
    int32_t hitCount() const;

    // What the model reports while it parses and when its text changes.
    void addHit(ASegment* segment, int32_t index);
    void markScanned(ASegment* segment);
    void forgetRange(const ARange& range);

    void setRangeHilite(ARangeHilite* ranges);
    // The key of a model's key in its outermost model.
    static int32_t outermostKey(ADocModelBase* model, int32_t key);

    AWordHilite* fWordHilite = nullptr;
    AHitList fHits;
    ARangeHilite* fRangeHilite = nullptr;
};

// The hits of the last few texts found whole, by the caller's name for a text and the
// words of the set: a text shown again with the same words (a step back or forward) takes
// them instead of being parsed whole again.
class AHitMemo
{
public:
    // The set's hits: the memo's when it holds this name and these words for a text of this
    // length, else found whole and kept. Returns the number of hits.
    int32_t findAllHits(AHiliteSet* set, ADocModelBase* model, const std::string& name);
    void clear() { fEntries.clear(); }
    int32_t reused() const { return fReused; }

    static constexpr size_t kKept = 4;

private:
    struct Entry
    {
        std::string key;
        int32_t length = 0;
        AHitList hits;
    };
    std::deque<Entry> fEntries; // the latest first
    int32_t fReused = 0;
};
