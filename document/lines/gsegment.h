// Segments: one span of a model's text (a paragraph, a list row) with its markup text,
// its fragment chain made on first use, and the links of the model's idle ring. A
// segment that someone holds keeps its model alive; the model keeps released ones.
#pragma once

#include <cstdint>

#include "base/core/bref.h"
#include "base/strings/bstring.h"

class ADocModelBase;
class AFragment;
class AHiliteSet;
class AAnnotationList;

class ASegment : public ARefCounted
{
public:
    enum : uint16_t { kFragmentsMade = 0x0001, kSelectedItem = 0x0002 };

    ASegment(ADocModelBase* model, const ARange& range, const AString& text);
    ~ASegment() override;
    ASegment(const ASegment&) = delete;
    ASegment& operator=(const ASegment&) = delete;

    virtual AHiliteSet* hiliteSet();
    virtual void markHit(int32_t index);
    virtual void markScanned();
    virtual AAnnotationList* annotations();
    virtual int32_t start() const { return fStart; }
    virtual int32_t end() const { return fEnd; }
    virtual int32_t previousKey() const { return fStart - 1; }
    virtual int32_t indexToOffset(int32_t index) const { return index; }
    virtual int32_t offsetToIndex(int32_t offset) const { return offset; }
    virtual AString text(const ARange& range);
    virtual void attach();
    virtual void detach();

    static void retain(ASegment* segment);
    static void release(ASegment* segment);

    bool isInlineTag() const;
    bool hasTable() const;
    bool isIdle() const { return fIdlePrev != nullptr; }

    AFragment* fragment();
    AFragment* nextFragment(AFragment* fragment);
    AString sourceText(const ARange& range) const;
    ARange wordRange(AFragment* fragment, int32_t position);
    ARange pieceExtent(AFragment* fragment);
    AFragment* firstPiece(AFragment* fragment);
    // The last piece of the link a fragment belongs to; none outside a link.
    AFragment* lastPiece(AFragment* fragment);

    int32_t modelOffset(int32_t index) const { return fModelStart + indexToOffset(index); }
    ARange modelRange(const ARange& range) const;
    int32_t indexOfModelOffset(int32_t position) const { return offsetToIndex(position - fModelStart); }
    int32_t sourceOffset(int32_t index) const;
    int32_t indexOfSourceOffset(int32_t key) const;
    int32_t textLength() const { return static_cast<int32_t>(fText.length()); }

    void joinRing(ASegment* member);
    void leaveRing();
    void detachModel();
    void mapRange();

    ADocModelBase* fModel;
    AFragment* fFragment = nullptr;
    int32_t fStart;
    int32_t fEnd;
    int32_t fModelStart = 0;
    int32_t fModelEnd = 0;
    AString fText;
    uint16_t fFlags = 0;
    ASegment* fIdlePrev = nullptr;
    ASegment* fIdleNext = nullptr;
};

// A list row: every character stands for the row's first model position.
class ARowSegment : public ASegment
{
public:
    using ASegment::ASegment;
    int32_t indexToOffset(int32_t) const override { return 0; }
    int32_t offsetToIndex(int32_t) const override { return 0; }
    AString text(const ARange& range) override;
};

// A span of positions that carries its own text, for parsers whose positions are not
// character offsets of a reader (pixels along a timeline).
class ATextSegment : public ASegment
{
public:
    using ASegment::ASegment;
};

// Holds one segment reference for a scope (or until reset).
class ASegmentRef
{
public:
    explicit ASegmentRef(ASegment* segment = nullptr) { reset(segment); }
    ~ASegmentRef() { reset(nullptr); }
    ASegmentRef(const ASegmentRef&) = delete;
    ASegmentRef& operator=(const ASegmentRef&) = delete;

    void reset(ASegment* segment)
    {
        if (segment)
            ASegment::retain(segment);
        ASegment* old = fSegment;
        fSegment = segment;
        if (old)
            ASegment::release(old);
    }
    ASegment* get() const { return fSegment; }
    ASegment* operator->() const { return fSegment; }

private:
    ASegment* fSegment = nullptr;
};
