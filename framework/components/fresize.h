// Resize frames: a component's frame given as four coordinates, each a pixel value or a
// rule tying the edge to the parent, the child laid out before, a sibling, or the
// parent's still free area. A container resolves its children in child order through
// one AResizeContext per layout pass.
#pragma once

#include <cstdint>

#include "base/containers/clongdic.h"
#include "base/core/bgeom.h"

class ADisplayComponent;
class AResizeContext;
class ATemplateStream;

// No frame lies further out than 2^26 pixels: a damaged template may ask for anything, and
// the placement code adds and subtracts coordinates.
constexpr int32_t kFarthestPixel = 1 << 26;
// The frame with every edge held within kFarthestPixel of the origin, except the system's
// default position (a low edge of INT32_MIN with a size that fits), which windows keep.
ARect boundedFrame(const ARect& frame);

class AResizeCoord
{
public:
    AResizeCoord() = default;
    AResizeCoord(int32_t value, uint16_t kind, int16_t referenceId)
        : fValue(value), fKind(kind), fRefId(referenceId)
    {
    }

    void readFrom(ATemplateStream& stream);

    uint16_t inset() const { return fKind & 0x000F; }
    uint16_t anchorClass() const { return fKind & 0x00F0; }
    bool isPlain() const { return anchorClass() == 0x00 || anchorClass() == 0x10; }
    // 0 for a plain coordinate; anchors 0 and 0x4000 report 0x4000 with a reference id,
    // else 0x1000.
    uint16_t getAnchor() const;
    // Pixels for side s (0 left, 1 top, 2 right, 3 bottom) against the reference edges a
    // (the reference's edge at s) and b (at s xor 2), o being the resolved opposite one.
    int32_t resolve(int32_t a, int32_t b, int side, int32_t opposite) const;
    // The size between this (low) coordinate and high, or -1 when it depends on the
    // reference.
    int32_t getExtent(const AResizeCoord& high, int lowSide) const;

    bool operator==(const AResizeCoord& o) const = default;

    int32_t fValue = 0;
    uint16_t fKind = 0;
    int16_t fRefId = 0;
};

class AResizeRect
{
public:
    AResizeRect() = default;
    AResizeRect(const AResizeCoord& left, const AResizeCoord& top, const AResizeCoord& right,
                const AResizeCoord& bottom);
    explicit AResizeRect(const ARect& pixels);

    void readFrom(ATemplateStream& stream);
    bool isPlain() const;
    // The pixel rectangle of a plain rectangle.
    ARect toRect() const;
    int32_t getWidth() const;
    int32_t getHeight() const;
    // Before the parent lays the component out: the pixel rectangle of a plain
    // rectangle, else a placeholder ending at (-500, -500).
    ARect getInitialFrame() const;

    AResizeCoord& operator[](int side) { return fCoords[side]; }
    const AResizeCoord& operator[](int side) const { return fCoords[side]; }
    bool operator==(const AResizeRect& o) const = default;

    AResizeCoord fCoords[4];
};

extern const AResizeRect gZeroFrame;
extern const AResizeRect gFillFrame;

// The rule-based frame that a component keeps.
class AResizeRecord
{
public:
    AResizeRecord(ADisplayComponent* owner, const AResizeRect& rect);
    virtual ~AResizeRecord();

    virtual void resolve(ARect& out, AResizeContext* context);
    virtual void getInitialFrame(ARect& out);

    void setRect(const AResizeRect& rect) { fRect = rect; }
    const AResizeRect& getRect() const { return fRect; }
    ADisplayComponent* getOwner() const { return fOwner; }

private:
    ADisplayComponent* fOwner;
    AResizeRect fRect;
};

// One layout pass over the children of one component. Rectangles are held as four
// edges indexed like the coordinates; the parent reference and the free area keep
// their opposite sides exchanged.
class AResizeContext
{
public:
    using Edges = int32_t[4];

    AResizeContext();
    virtual ~AResizeContext();

    AResizeContext(const AResizeContext&) = delete;
    AResizeContext& operator=(const AResizeContext&) = delete;

    virtual ARect& resolveRecord(ARect& out, AResizeRecord* record);
    virtual ARect& resolveRect(ARect& out, const AResizeRect& rect);
    virtual void setComponent(ADisplayComponent* component);
    virtual ARect& resolveChild(ARect& out, ADisplayComponent* child);
    virtual void clearComponent();
    virtual ARect& getBoundsIn(ARect& out, ADisplayComponent* component);
    virtual ARect& getContextBounds(ARect& out);
    virtual ARect& getSiblingBounds(ARect& out, const AResizeCoord& coord, ADisplayComponent* sibling);
    virtual void getReference(Edges& out, const AResizeCoord& coord);
    virtual ADisplayComponent* findSibling(int16_t id);

    ADisplayComponent* getComponent() const { return fComponent; }

private:
    int32_t resolveCoord(const AResizeCoord& coord, int side, int32_t opposite);

    Edges fParentRef = {0, 0, 0, 0};
    Edges fFree = {0, 0, 0, 0};
    Edges fPrevious = {0, 0, 0, 0};
    Edges fWorkingFree = {0, 0, 0, 0};
    ADisplayComponent* fComponent = nullptr;
};

// Binds a context to a component for one pass, then unbinds and deletes it.
class AResizeContextScope
{
public:
    AResizeContextScope(AResizeContext* context, ADisplayComponent* component);
    ~AResizeContextScope();

    AResizeContextScope(const AResizeContextScope&) = delete;
    AResizeContextScope& operator=(const AResizeContextScope&) = delete;

    AResizeContext* context() const { return fContext; }

private:
    AResizeContext* fContext;
};

// The components that wait for a layout; each queued subtree is placed once.
class ARelayoutQueue
{
public:
    ARelayoutQueue();
    virtual ~ARelayoutQueue();

    void add(ADisplayComponent* component);
    void remove(ADisplayComponent* component);
    void relayoutNow(ADisplayComponent* component);
    void processAll();
    static ADisplayComponent* findLayoutRoot(ADisplayComponent* component);
    bool contains(ADisplayComponent* component);

private:
    ALongMap fQueue;
};
