// Data runs: the measured and placed pieces a laid-out line is made of (characters in one
// font, a tab, a blank, a picture, an ellipsis, a table), the record that tells a run
// which renderer and graphic context it works for, the context runs draw into, and the
// interface of a run that carries a nested renderer.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "base/core/bref.h"
#include "framework/drawing/fregion.h"

class AFragment;
class ASegment;
class ARenderer;
class AGraphicContext;
class ALineBuilder;
class ALineHit;
class ADocPosition;
struct ALocatedPoint;
struct AFontMetrics;

// Retains or releases a segment that may be absent.
enum ASegmentHold { kRetain, kRelease };
void holdSegment(ASegment* segment, ASegmentHold hold);

// The box of a run: its size, how far its baseline lies below its top, its left edge on
// the line and its baseline's offset from the line's (always 0 here).
struct ARunMetrics
{
    ARunMetrics() = default;
    ARunMetrics(const APoint& size, int32_t left, int32_t ascentValue)
        : width(size.h), height(size.v), ascent(ascentValue), x(left)
    {
    }
    // A text box as the font measures it: the ascent counts the external leading.
    ARunMetrics(const AFontMetrics& font, int32_t textWidth, int32_t textHeight, int32_t left);

    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The renderer whose text runs show and what the current graphic context draws for.
struct ARunContext
{
    explicit ARunContext(ARenderer* owner);

    ARenderer* fOwner;
    AGraphicContext* fContext;
    int16_t fPrinting;
    int16_t fScaled;
};

class ADataRun;

// What a drawing pass hands its runs: the line being drawn (its baseline origin, segment,
// ascent and descent) and how selected text is shown.
struct ARunDrawContext : public ARunContext
{
    ARunDrawContext(ARenderer* owner, const ARect& update);
    virtual ~ARunDrawContext();
    ARunDrawContext(const ARunDrawContext&) = delete;
    ARunDrawContext& operator=(const ARunDrawContext&) = delete;

    void setLine(const APoint& origin, ASegment* segment, int32_t ascent, int32_t descent);
    // The model's selection clipped to a run of that many characters, relative to its
    // first one; the end may lie before the start when the selection misses the run.
    ARange selectedSpan(const ADataRun& run, int32_t length) const;
    const APoint& origin() const { return fOrigin; }
    int32_t ascent() const { return fAscent; }
    int32_t descent() const { return fDescent; }

    ARect fUpdateRect;
    APoint fOrigin;
    ASegment* fSegment = nullptr; // retained
    int32_t fAscent = 0;
    int32_t fDescent = 0;
    uint32_t fSelectionTextColor = 0xFF000000;
    int32_t fSelectionStart = 0;
    int32_t fSelectionEnd = 0;
    int16_t fDrawSelection = 0;
    int16_t fMarkHighlighted = 0;
    int16_t fPressing = 0;
};

// A nested renderer a run carries (a table): it is moved with its line and answers for
// the text inside it.
class AEmbeddedObject
{
public:
    virtual ~AEmbeddedObject() = default;
    virtual void caretRectAt(ARect& out, const ARect& frame, const ADocPosition& position) = 0;
    virtual void hitAt(ALineHit& out, const APoint& point) = 0;
    virtual void getRangeRegion(ARegion& out, const ARect& frame, const ADocPosition& start,
                                const ADocPosition& end, int16_t flag) = 0;
    virtual void placeAt(const APoint& origin, ARunContext& context) = 0;
};

// One run of a line. A run owns the runs after it on its line.
class ADataRun
{
public:
    explicit ADataRun(const ARange& indexes);
    // Takes the characters from first + offset on into a new run linked after the source.
    ADataRun(ADataRun& source, int16_t offset);
    virtual ~ADataRun();
    ADataRun(const ADataRun&) = delete;
    ADataRun& operator=(const ADataRun&) = delete;

    virtual AFragment* fragment() = 0;
    virtual void measure(ALineBuilder& builder) = 0;
    virtual void draw(ARunDrawContext& context) = 0;
    virtual void drawBackground(ARunDrawContext& context);
    virtual int16_t hasBackground() { return (fBackColor & 0x80000000u) == 0; }
    virtual int16_t mouseDown(ALineHit&, const ALocatedPoint&) { return 0; }
    virtual int16_t click(ALineHit&, const APoint&, int16_t) { return 0; }
    virtual int16_t mouseOver(ALineHit&, const ALocatedPoint&) { return 0; }
    virtual int16_t pointerEnter() { return 0; }
    virtual int16_t pointerLeave() { return 0; }
    virtual void place(ALineBuilder& builder);
    virtual void runAdded(ALineBuilder&, ADataRun*) {}
    virtual int16_t breakAt(int32_t) { return 0; }
    virtual int16_t forceBreakAt(int32_t) { return 0; }
    virtual int16_t canBreak() { return 0; }
    virtual int32_t stretchCount() { return 0; }
    virtual void setStretch(int32_t) {}
    virtual int32_t indexAtX(int32_t offset, int16_t* leading);
    virtual int32_t xOfIndex(int32_t index);
    virtual int16_t getHitKind(int32_t) { return 0; }
    virtual AEmbeddedObject* embeddedObject() { return nullptr; }

    void setNext(ADataRun* run) { fNext = run; }
    ADataRun* detachNext()
    {
        ADataRun* next = fNext;
        fNext = nullptr;
        return next;
    }
    ADataRun* next() const { return fNext; }
    int32_t x() const { return fMetrics.x; }
    int32_t width() const { return fMetrics.width; }
    int32_t right() const { return fMetrics.x + fMetrics.width; }

    int32_t fFirstIndex;
    int32_t fEndIndex;
    int16_t fSubstituteText = 0;
    ADataRun* fNext = nullptr;
    ARunMetrics fMetrics;
    uint32_t fBackColor = 0xFF000000;
};
