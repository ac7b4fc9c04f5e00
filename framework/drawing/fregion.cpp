/*
 * Implements copy-on-write regions on top of recycled system region handles. A body's area is
 * stored relative to its holder's origin, so ARegion translates every point or rectangle by the
 * origin before it asks the body. A holder about to change a shared body first takes a private
 * copy, or a new empty body where the old area would be overwritten anyway. Set operations bring
 * both sides to one origin and then put the result in a new body. Windows and devices know nothing
 * of the origin, so calls that hand an area to them run under an ARegionShift, which moves the
 * origin into the body.
 */
#include "framework/drawing/fregion.h"

#include "base/core/bfixed.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"

namespace {

const char kFregionUnit[] = "fregion";

// Bodies come from one pool, made with the first body and destroyed with the last.
AFixedAllocator* gBodyPool = nullptr;

// The system regions of bodies gone, kept for the next bodies: a row drawn made and dropped
// several regions, each a system object entered in the handle table and taken out again.
// The handles never leave the bodies, so that none is used once given back.
constexpr int kSpareRegions = 64;
HRGN gSpareRegions[kSpareRegions];
// Slots 0 to gSpareCount - 1 hold handles; the last one given back is the first one taken.
int gSpareCount = 0;

HRGN takeRegion(int left, int top, int right, int bottom)
{
    if (gSpareCount == 0)
        return CreateRectRgn(left, top, right, bottom);
    HRGN region = gSpareRegions[--gSpareCount];
    // A spare still has the area of its former body, so it must be set anew, even for an empty
    // region.
    SetRectRgn(region, left, top, right, bottom);
    return region;
}

void giveBack(HRGN region)
{
    // A null handle must stay out of the store, or takeRegion would hand it out as a region. Once
    // 64 are kept, further handles go back to the system.
    if (region && gSpareCount < kSpareRegions)
        gSpareRegions[gSpareCount++] = region;
    else
        DeleteObject(region);
}

// The kind must be non-zero with its lowest bit clear: 2 passes, 1 and 3 do not. A null context
// fails as well.
bool isDrawingContext(const AGraphicContext* context)
{
    return context && context->getKind() != 0 && !(context->getKind() & 0x0001);
}

} // namespace

// ---------------------------------------------------------------------------
// _ARegion

void* _ARegion::operator new(size_t size)
{
    return poolAllocate(gBodyPool, size, 200, kFregionUnit, 40);
}

void _ARegion::operator delete(void* block)
{
    poolFree(gBodyPool, block);
}

int32_t _ARegion::liveCount()
{
    return poolLiveCount(gBodyPool);
}

// A new body starts with a share count of 0; the holder's setBody raises it to 1.
_ARegion::_ARegion() : fHandle(takeRegion(0, 0, 0, 0)) {}

// The source is copied, so the caller still owns its handle and may delete it afterwards.
_ARegion::_ARegion(HRGN source) : fHandle(takeRegion(0, 0, 0, 0))
{
    CombineRgn(fHandle, source, source, RGN_COPY);
}

_ARegion::_ARegion(const ARect& r) : fHandle(takeRegion(r.left, r.top, r.right, r.bottom)) {}

_ARegion::~_ARegion()
{
    giveBack(fHandle);
}

void _ARegion::offset(const APoint& d)
{
    OffsetRgn(fHandle, d.h, d.v);
}

void _ARegion::setRect(const ARect& r)
{
    SetRectRgn(fHandle, r.left, r.top, r.right, r.bottom);
}

// Leaves both operands unchanged, so either may be a shared body. The areas are combined as they
// stand, so the caller must first have given them the same origin. The result has no share yet and
// belongs to the caller.
_ARegion* _ARegion::combine(const _ARegion& other, int mode) const
{
    _ARegion* result = checkAlloc(new _ARegion(), kFregionUnit, 72);
    CombineRgn(result->fHandle, fHandle, other.fHandle, mode);
    return result;
}

_ARegion* _ARegion::intersect(const _ARegion& other) const
{
    return combine(other, RGN_AND);
}
_ARegion* _ARegion::unite(const _ARegion& other) const
{
    return combine(other, RGN_OR);
}
_ARegion* _ARegion::exclusiveOr(const _ARegion& other) const
{
    return combine(other, RGN_XOR);
}
_ARegion* _ARegion::difference(const _ARegion& other) const
{
    return combine(other, RGN_DIFF);
}

bool _ARegion::isEmpty() const
{
    RECT box;
    if (GetRgnBox(fHandle, &box) == NULLREGION)
        return true;
    return box.left == box.right || box.top == box.bottom;
}

bool _ARegion::contains(const APoint& p) const
{
    return !isEmpty() && PtInRegion(fHandle, p.h, p.v);
}

// A rectangle without width or height, such as (5, 5, 5, 9), meets nothing and is turned away
// before the system is asked.
bool _ARegion::meets(const ARect& r) const
{
    const RECT box{r.left, r.top, r.right, r.bottom};
    return r.left < r.right && r.top < r.bottom && RectInRegion(fHandle, &box);
}

ARect _ARegion::getBounds() const
{
    RECT box{0, 0, 0, 0};
    GetRgnBox(fHandle, &box);
    return ARect(box.left, box.top, box.right, box.bottom);
}

void _ARegion::getUpdateRgn(HWND window)
{
    // FALSE asks without erasing the background; the window's update region stays pending.
    GetUpdateRgn(window, fHandle, FALSE);
}

// Gives 1 if the device has a clip region, 0 if it has none and -1 on failure; the area counts as
// the clip just for 1.
int _ARegion::getClipRgn(HDC device)
{
    return GetClipRgn(device, fHandle);
}

void _ARegion::selectClip(HDC device) const
{
    // The device takes a copy, so the body may change or go away while the clip stays in force.
    SelectClipRgn(device, fHandle);
}

void _ARegion::validate(HWND window) const
{
    fwCheck(window != nullptr && IsWindow(window), kFregionUnit, 120);
    ValidateRgn(window, fHandle);
}

void _ARegion::invalidate(HWND window) const
{
    fwCheck(window != nullptr && IsWindow(window), kFregionUnit, 126);
    InvalidateRgn(window, fHandle, TRUE);
}

void _ARegion::frame(AGraphicContext* context) const
{
    fwCheck(isDrawingContext(context), kFregionUnit, 416);
    FrameRgn(context->getOutputDevice(), fHandle, gApp->getSolidBrush(context->getStoredForeground()), 1, 1);
}

void _ARegion::fill(AGraphicContext* context, HBRUSH brush) const
{
    fwCheck(isDrawingContext(context), kFregionUnit, 427);
    FillRgn(context->getOutputDevice(), fHandle, brush);
}

void _ARegion::fill(AGraphicContext* context) const
{
    fwCheck(isDrawingContext(context), kFregionUnit, 427);
    fill(context, gApp->getSolidBrush(context->getStoredForeground()));
}

// ---------------------------------------------------------------------------
// ARegion

ARegion::ARegion() : fBody(nullptr), fOrigin(0, 0)
{
    setBody(checkAlloc(new _ARegion(), kFregionUnit, 150));
}

// The rectangle (10, 20, 30, 50) becomes the origin (10, 20) and the body (0, 0, 20, 30).
ARegion::ARegion(const ARect& r) : fBody(nullptr), fOrigin(r.left, r.top)
{
    setBody(checkAlloc(new _ARegion(ARect(0, 0, r.right - r.left, r.bottom - r.top)), kFregionUnit, 155));
}

ARegion::ARegion(const APoint& origin, HRGN source) : fBody(nullptr), fOrigin(origin)
{
    setBody(checkAlloc(new _ARegion(source), kFregionUnit, 160));
}

ARegion::ARegion(const ARegion& other) : fBody(other.fBody), fOrigin(other.fOrigin)
{
    ++fBody->fShareCount;
}

ARegion::~ARegion()
{
    setBody(nullptr);
}

ARegion& ARegion::operator=(const ARegion& other)
{
    // With the same body on both sides, as in self-assignment, the share count needs no change.
    if (fBody != other.fBody)
        setBody(other.fBody);
    fOrigin = other.fOrigin;
    return *this;
}

void ARegion::setBody(_ARegion* body)
{
    // Take the new share first, so that a body held by both is never freed here.
    if (body)
        ++body->fShareCount;
    // The last holder deletes the body, whose handle then goes to the spares.
    if (fBody && --fBody->fShareCount <= 0)
        delete fBody;
    fBody = body;
}

void ARegion::makePrivate()
{
    if (fBody->fShareCount > 1)
        setBody(checkAlloc(new _ARegion(fBody->handle()), kFregionUnit, 186));
}

ARegion& ARegion::setRect(const ARect& r)
{
    // The old area is about to be replaced, so a shared body is left to its other holders without
    // copying it.
    if (fBody->fShareCount > 1)
        setBody(checkAlloc(new _ARegion(), kFregionUnit, 192));
    fOrigin = APoint(r.left, r.top);
    fBody->setRect(ARect(0, 0, r.right - r.left, r.bottom - r.top));
    return *this;
}

// Changes how the region is expressed, not where it lies. Going from origin (10, 20) to (0, 0)
// shifts the body by (10, 20).
void ARegion::moveOriginTo(const APoint& p)
{
    APoint d(fOrigin.h - p.h, fOrigin.v - p.v);
    if (d.h == 0 && d.v == 0)
        return;
    // Must come before the offset, which would otherwise move the area of the other holders too.
    makePrivate();
    fOrigin = p;
    fBody->offset(d);
}

void ARegion::combineWith(const ARegion& other, _ARegion* (_ARegion::*op)(const _ARegion&) const)
{
    // This region adapts to the other one, which is const; with equal origins nothing is moved or
    // copied.
    moveOriginTo(other.fOrigin);
    setBody((fBody->*op)(*other.fBody));
}

ARegion& ARegion::intersectWith(const ARegion& other)
{
    combineWith(other, &_ARegion::intersect);
    return *this;
}

ARegion& ARegion::uniteWith(const ARegion& other)
{
    combineWith(other, &_ARegion::unite);
    return *this;
}

ARegion& ARegion::xorWith(const ARegion& other)
{
    combineWith(other, &_ARegion::exclusiveOr);
    return *this;
}

ARegion& ARegion::subtract(const ARegion& other)
{
    combineWith(other, &_ARegion::difference);
    return *this;
}

ARegion& ARegion::operator+=(const APoint& d)
{
    fOrigin = APoint(fOrigin.h + d.h, fOrigin.v + d.v);
    return *this;
}

ARegion& ARegion::operator-=(const APoint& d)
{
    fOrigin = APoint(fOrigin.h - d.h, fOrigin.v - d.v);
    return *this;
}

bool ARegion::isEmpty() const
{
    return fBody->isEmpty();
}

bool ARegion::contains(const APoint& p) const
{
    return fBody->contains(APoint(p.h - fOrigin.h, p.v - fOrigin.v));
}

bool ARegion::meets(const ARect& r) const
{
    return fBody->meets(
        ARect(r.left - fOrigin.h, r.top - fOrigin.v, r.right - fOrigin.h, r.bottom - fOrigin.v));
}

// An empty region gives an empty rectangle at its origin, not at (0, 0).
ARect ARegion::getBounds() const
{
    ARect b = fBody->getBounds();
    return ARect(b.left + fOrigin.h, b.top + fOrigin.v, b.right + fOrigin.h, b.bottom + fOrigin.v);
}

void ARegion::getUpdateRegion(const APoint& offset, HWND window)
{
    if (fBody->fShareCount > 1)
        setBody(checkAlloc(new _ARegion(), kFregionUnit, 262));
    // The system fills the body in client coordinates. With an offset of (30, 40) the origin is
    // (-30, -40), so the client point (35, 50) reads as the caller's (5, 10).
    fOrigin = APoint(-offset.h, -offset.v);
    fBody->getUpdateRgn(window);
}

int ARegion::getClipRegion(const APoint& offset, HDC device)
{
    if (fBody->fShareCount > 1)
        setBody(checkAlloc(new _ARegion(), kFregionUnit, 270));
    fOrigin = APoint(-offset.h, -offset.v);
    return fBody->getClipRgn(device);
}

void ARegion::selectClip(const APoint& offset, HDC device)
{
    ARegionShift shift(*this, offset);
    fBody->selectClip(device);
}

void ARegion::validate(const APoint& offset, HWND window)
{
    ARegionShift shift(*this, offset);
    fBody->validate(window);
}

void ARegion::invalidate(const APoint& offset, HWND window)
{
    ARegionShift shift(*this, offset);
    fBody->invalidate(window);
}

void ARegion::frame(AGraphicContext* context)
{
    fwCheck(isDrawingContext(context), kFregionUnit, 416);
    ARegionShift shift(*this, context->getOwner()->getWindowOffset());
    fBody->frame(context);
}

void ARegion::fill(AGraphicContext* context)
{
    fwCheck(isDrawingContext(context), kFregionUnit, 427);
    ARegionShift shift(*this, context->getOwner()->getWindowOffset());
    fBody->fill(context);
}

// A region with origin (5, 5) and offset (30, 40) first gets the origin (35, 45); moving that to
// (0, 0) shifts the body by (35, 45), and its handle can then be passed to the system.
ARegionShift::ARegionShift(ARegion& region, const APoint& offset) : fRegion(region), fOffset(offset)
{
    fRegion += offset;
    fRegion.moveOriginTo(APoint(0, 0));
}

// The body keeps its window coordinates and the origin becomes minus the offset, so the region
// covers its former area although both parts may differ from before.
ARegionShift::~ARegionShift()
{
    fRegion -= fOffset;
}
