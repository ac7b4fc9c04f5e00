// Regions: a value over a shared system region plus an origin. Copying shares the
// region body, moving only moves the origin, and a shared body is copied only when a
// holder is about to change it.
#pragma once

#include <cstdint>

#include "base/core/bgeom.h"
#include "platform/win32/win32.h"

class AFixedAllocator;
class AGraphicContext;

// The shared body: a system region in coordinates relative to its holders' origin.
class _ARegion
{
public:
    _ARegion();                        // empty
    explicit _ARegion(HRGN source);    // a private copy of the handle's area
    explicit _ARegion(const ARect& r); // the rectangle
    ~_ARegion();

    _ARegion(const _ARegion&) = delete;
    _ARegion& operator=(const _ARegion&) = delete;

    void offset(const APoint& d);
    void setRect(const ARect& r);
    _ARegion* intersect(const _ARegion& other) const;
    _ARegion* unite(const _ARegion& other) const;
    _ARegion* exclusiveOr(const _ARegion& other) const;
    _ARegion* difference(const _ARegion& other) const;
    bool isEmpty() const;
    bool contains(const APoint& p) const;
    bool meets(const ARect& r) const; // some of the rectangle lies in the region
    ARect getBounds() const;
    void getUpdateRgn(HWND window);
    int getClipRgn(HDC device);
    void selectClip(HDC device) const;
    void validate(HWND window) const;
    void invalidate(HWND window) const;
    void frame(AGraphicContext* context) const;
    void fill(AGraphicContext* context, HBRUSH brush) const;
    void fill(AGraphicContext* context) const;

    HRGN handle() const { return fHandle; }

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static int32_t liveCount();

    int16_t fShareCount = 0;

private:
    _ARegion* combine(const _ARegion& other, int mode) const;

    HRGN fHandle;
};

class ARegion
{
public:
    ARegion();
    explicit ARegion(const ARect& r);
    ARegion(const APoint& origin, HRGN source);
    ARegion(const ARegion& other);
    ~ARegion();
    ARegion& operator=(const ARegion& other);

    ARegion& setRect(const ARect& r);
    ARegion& intersectWith(const ARegion& other);
    ARegion& uniteWith(const ARegion& other);
    ARegion& xorWith(const ARegion& other);
    ARegion& subtract(const ARegion& other);
    ARegion& operator+=(const APoint& d);
    ARegion& operator-=(const APoint& d);
    void moveOriginTo(const APoint& p);

    bool isEmpty() const;
    bool contains(const APoint& p) const;
    bool meets(const ARect& r) const;
    ARect getBounds() const;
    const _ARegion* body() const { return fBody; }
    const APoint& origin() const { return fOrigin; }

    // Device operations; the offset is where the caller's coordinate origin lies in the
    // window's client (or the device's) coordinates.
    void getUpdateRegion(const APoint& offset, HWND window);
    int getClipRegion(const APoint& offset, HDC device);
    void selectClip(const APoint& offset, HDC device);
    void validate(const APoint& offset, HWND window);
    void invalidate(const APoint& offset, HWND window);
    void frame(AGraphicContext* context);
    void fill(AGraphicContext* context);

private:
    friend class ARegionShift;
    void setBody(_ARegion* body);
    void makePrivate();
    void combineWith(const ARegion& other, _ARegion* (_ARegion::*op)(const _ARegion&) const);

    _ARegion* fBody;
    APoint fOrigin;
};

// While it lives, the region is expressed in absolute coordinates after a move by the
// offset (origin (0, 0)); when it ends, the origin moves back.
class ARegionShift
{
public:
    ARegionShift(ARegion& region, const APoint& offset);
    ~ARegionShift();

    ARegionShift(const ARegionShift&) = delete;
    ARegionShift& operator=(const ARegionShift&) = delete;

private:
    ARegion& fRegion;
    APoint fOffset;
};
