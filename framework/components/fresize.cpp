#include "framework/components/fresize.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "framework/application/fcheck.h"
#include "framework/components/fcompo.h"
#include "framework/drawing/fdisplay.h"

namespace {

const char kFresizeUnit[] = "fresize";

void toEdges(const ARect& r, AResizeContext::Edges& e)
{
    e[0] = r.left;
    e[1] = r.top;
    e[2] = r.right;
    e[3] = r.bottom;
}

void exchangedEdges(const ARect& r, AResizeContext::Edges& e)
{
    e[0] = r.right;
    e[1] = r.bottom;
    e[2] = r.left;
    e[3] = r.top;
}

void setEdge(ARect& r, int side, int32_t v)
{
    switch (side) {
    case 0:
        r.left = v;
        break;
    case 1:
        r.top = v;
        break;
    case 2:
        r.right = v;
        break;
    default:
        r.bottom = v;
        break;
    }
}

// Frame arithmetic wraps at 32 bits as the coordinates of the window system do; a
// template's values near the limits must not make it undefined.
int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t keyOf(const ADisplayComponent* c)
{
    return c->mapKey();
}

} // namespace

// ---------------------------------------------------------------------------
// Coordinates

void AResizeCoord::readFrom(ATemplateStream& stream)
{
    fValue = stream.readLong();
    fKind = stream.readUShort();
    fRefId = stream.readShort();
}

uint16_t AResizeCoord::getAnchor() const
{
    if (isPlain())
        return 0;
    uint16_t anchor = fKind & 0xF000;
    if (anchor == 0 || anchor == 0x4000)
        return fRefId != 0 ? 0x4000 : 0x1000;
    return anchor;
}

int32_t AResizeCoord::resolve(int32_t a, int32_t b, int side, int32_t opposite) const
{
    int32_t n = inset();
    if (side == 2 || side == 3)
        n = -n;
    int32_t base = fValue;
    if (fKind & 0x0100) {
        // The product is a 32-bit integer; the division truncates toward zero.
        uint32_t span = static_cast<uint32_t>(std::abs(static_cast<int64_t>(a) - b));
        int32_t product = static_cast<int32_t>(static_cast<uint32_t>(fValue) * span);
        base = static_cast<int32_t>(product / 1000.0);
    }
    int32_t result;
    switch (anchorClass()) {
    case 0x00:
        result = base;
        break;
    case 0x10:
        result = wrapAdd(base, opposite);
        break;
    case 0x20:
        result = wrapAdd(wrapAdd(base, a), n);
        break;
    case 0x30:
        result = wrapSub(wrapAdd(base, b), n);
        break;
    case 0x40:
        result = wrapAdd(base, static_cast<int32_t>((static_cast<int64_t>(a) + b) >> 1));
        break;
    default:
        result = base;
        break;
    }
    if (fKind & 0x0400)
        result = std::clamp(result, std::min(a, b), std::max(a, b));
    return result;
}

int32_t AResizeCoord::getExtent(const AResizeCoord& high, int lowSide) const
{
    if (getAnchor() != high.getAnchor())
        return -1;
    if (getAnchor() == 0x4000 && fRefId != high.fRefId)
        return -1;
    int32_t l = resolve(0, 0, lowSide, 0);
    int32_t h = high.resolve(0, 0, lowSide + 2, 0);
    uint16_t lc = anchorClass(), hc = high.anchorClass();
    if ((lc == 0x00 && hc == 0x00) || (lc == 0x20 && hc == 0x30) || (lc == 0x30 && hc == 0x20) ||
        (lc == 0x40 && hc == 0x40))
        return wrapSub(h, l);
    if (lc == 0x00 && hc == 0x10)
        return h;
    if (lc == 0x10 && hc == 0x00)
        return wrapSub(0, l);
    return -1;
}

// ---------------------------------------------------------------------------
// Rectangles

AResizeRect::AResizeRect(const AResizeCoord& left, const AResizeCoord& top, const AResizeCoord& right,
                         const AResizeCoord& bottom)
    : fCoords{left, top, right, bottom}
{
}

AResizeRect::AResizeRect(const ARect& pixels)
    : fCoords{AResizeCoord(pixels.left, 0, 0), AResizeCoord(pixels.top, 0, 0),
              AResizeCoord(pixels.right, 0, 0), AResizeCoord(pixels.bottom, 0, 0)}
{
}

void AResizeRect::readFrom(ATemplateStream& stream)
{
    for (AResizeCoord& c : fCoords)
        c.readFrom(stream);
}

bool AResizeRect::isPlain() const
{
    return std::all_of(std::begin(fCoords), std::end(fCoords),
                       [](const AResizeCoord& c) { return c.isPlain(); });
}

ARect boundedFrame(const ARect& frame)
{
    auto bound = [](int32_t v) { return std::clamp(v, -kFarthestPixel, kFarthestPixel); };
    // A window at the system's default position keeps its marker and its size.
    auto atDefault = [](int32_t low, int32_t high) {
        const int64_t size = static_cast<int64_t>(high) - low;
        return low == INT32_MIN && size >= 0 && size <= kFarthestPixel;
    };
    ARect out(bound(frame.left), bound(frame.top), bound(frame.right), bound(frame.bottom));
    if (atDefault(frame.left, frame.right)) {
        out.left = frame.left;
        out.right = frame.right;
    }
    if (atDefault(frame.top, frame.bottom)) {
        out.top = frame.top;
        out.bottom = frame.bottom;
    }
    return out;
}

ARect AResizeRect::toRect() const
{
    fwCheck(isPlain(), kFresizeUnit, 207);
    AResizeContext empty;
    ARect out;
    return empty.resolveRect(out, *this);
}

int32_t AResizeRect::getWidth() const
{
    return fCoords[0].getExtent(fCoords[2], 0);
}

int32_t AResizeRect::getHeight() const
{
    return fCoords[1].getExtent(fCoords[3], 1);
}

ARect AResizeRect::getInitialFrame() const
{
    if (isPlain())
        return toRect();
    int32_t w = getWidth(), h = getHeight();
    if (w == -1)
        w = 500;
    if (h == -1)
        h = 500;
    return ARect(wrapSub(-500, w), wrapSub(-500, h), -500, -500);
}

const AResizeRect gZeroFrame(ARect(0, 0, 0, 0));
const AResizeRect gFillFrame(AResizeCoord(0, 0x3030, 0), AResizeCoord(0, 0x3030, 0),
                             AResizeCoord(0, 0x3030, 0), AResizeCoord(0, 0x3030, 0));

// ---------------------------------------------------------------------------
// Records

AResizeRecord::AResizeRecord(ADisplayComponent* owner, const AResizeRect& rect) : fOwner(owner), fRect(rect)
{
}

AResizeRecord::~AResizeRecord() = default;

void AResizeRecord::resolve(ARect& out, AResizeContext* context)
{
    fwCheck(context != nullptr, kFresizeUnit, 268);
    context->resolveRecord(out, this);
}

void AResizeRecord::getInitialFrame(ARect& out)
{
    out = fRect.getInitialFrame();
}

// ---------------------------------------------------------------------------
// Context

AResizeContext::AResizeContext() = default;

AResizeContext::~AResizeContext() = default;

ARect& AResizeContext::resolveRecord(ARect& out, AResizeRecord* record)
{
    return resolveRect(out, record->getRect());
}

int32_t AResizeContext::resolveCoord(const AResizeCoord& coord, int side, int32_t opposite)
{
    Edges reference;
    getReference(reference, coord);
    int32_t value = coord.resolve(reference[side], reference[side ^ 2], side, opposite);
    if (coord.fKind & 0x0200)
        fWorkingFree[side] = value;
    return value;
}

ARect& AResizeContext::resolveRect(ARect& out, const AResizeRect& rect)
{
    out = ARect(0, 0, 0, 0);
    for (int low : {0, 1}) {
        int high = low + 2;
        int32_t lowValue, highValue;
        if (rect[low].anchorClass() == 0x10) {
            highValue = resolveCoord(rect[high], high, 0);
            lowValue = resolveCoord(rect[low], low, highValue);
        } else {
            lowValue = resolveCoord(rect[low], low, 0);
            highValue = resolveCoord(rect[high], high, lowValue);
        }
        setEdge(out, low, lowValue);
        setEdge(out, high, highValue);
    }
    return out;
}

void AResizeContext::setComponent(ADisplayComponent* component)
{
    fwCheck(component != nullptr, kFresizeUnit, 356);
    fComponent = component;
    ARect bounds;
    getContextBounds(bounds);
    exchangedEdges(bounds, fParentRef);
    exchangedEdges(bounds, fFree);
    toEdges(bounds, fPrevious);
}

void AResizeContext::clearComponent()
{
    fComponent = nullptr;
}

ARect& AResizeContext::resolveChild(ARect& out, ADisplayComponent* child)
{
    fwCheck(child != nullptr, kFresizeUnit, 366);
    std::copy(std::begin(fFree), std::end(fFree), std::begin(fWorkingFree));
    if (AResizeRecord* record = child->getResizeRecord()) {
        record->resolve(out, this);
        toEdges(out, fPrevious);
        std::copy(std::begin(fWorkingFree), std::end(fWorkingFree), std::begin(fFree));
    } else {
        out = child->getFrame();
        toEdges(out, fPrevious);
    }
    return out;
}

ARect& AResizeContext::getBoundsIn(ARect& out, ADisplayComponent* component)
{
    fwCheck(component != nullptr, kFresizeUnit, 383);
    out = component->getLocalBounds();
    if (component != fComponent && fComponent) {
        APoint from = component->getWindowOffset();
        APoint to = fComponent->getWindowOffset();
        out.left += from.h - to.h;
        out.right += from.h - to.h;
        out.top += from.v - to.v;
        out.bottom += from.v - to.v;
    }
    return out;
}

ARect& AResizeContext::getContextBounds(ARect& out)
{
    return getBoundsIn(out, fComponent);
}

ARect& AResizeContext::getSiblingBounds(ARect& out, const AResizeCoord&, ADisplayComponent* sibling)
{
    return getBoundsIn(out, sibling);
}

void AResizeContext::getReference(Edges& out, const AResizeCoord& coord)
{
    const Edges* source = &fParentRef;
    switch (coord.getAnchor()) {
    case 0x3000:
        source = &fFree;
        break;
    case 0x2000:
        source = &fPrevious;
        break;
    case 0x4000:
        if (ADisplayComponent* sibling = findSibling(coord.fRefId)) {
            ARect bounds;
            getSiblingBounds(bounds, coord, sibling);
            toEdges(bounds, out);
            return;
        }
        break;
    default:
        break;
    }
    std::copy(std::begin(*source), std::end(*source), std::begin(out));
}

ADisplayComponent* AResizeContext::findSibling(int16_t id)
{
    if (!fComponent)
        return nullptr;
    return objectCast<ADisplayComponent>(fComponent->findChildById(id, false));
}

AResizeContextScope::AResizeContextScope(AResizeContext* context, ADisplayComponent* component)
    : fContext(context)
{
    fwCheck(context != nullptr, kFresizeUnit, 465);
    fContext->setComponent(component);
}

AResizeContextScope::~AResizeContextScope()
{
    fContext->clearComponent();
    delete fContext;
}

// ---------------------------------------------------------------------------
// Relayout queue

ARelayoutQueue::ARelayoutQueue() : fQueue(nullptr) {}

ARelayoutQueue::~ARelayoutQueue() = default;

bool ARelayoutQueue::contains(ADisplayComponent* component)
{
    return fQueue.seek(keyOf(component)) != 0;
}

void ARelayoutQueue::add(ADisplayComponent* component)
{
    if (!contains(component))
        fQueue[keyOf(component)] = nullptr;
    component->setInRelayoutQueueFlag(true);
}

void ARelayoutQueue::remove(ADisplayComponent* component)
{
    component->setInRelayoutQueueFlag(false);
    if (contains(component))
        fQueue.remove(keyOf(component));
}

ADisplayComponent* ARelayoutQueue::findLayoutRoot(ADisplayComponent* component)
{
    const uint16_t placed = ADisplayComponent::kFramePlaced | ADisplayComponent::kChildrenPlaced;
    ADisplayComponent* last = nullptr;
    for (ADisplayComponent* c = component; c; c = c->getDisplayParent()) {
        if ((c->getDisplayFlags() & placed) == placed)
            return last;
        last = c;
    }
    return last;
}

void ARelayoutQueue::relayoutNow(ADisplayComponent* component)
{
    if (ADisplayComponent* root = findLayoutRoot(component))
        root->placeFrame();
    remove(component);
}

void ARelayoutQueue::processAll()
{
    ALongMap roots(nullptr);
    while (fQueue.count() > 0) {
        ADisplayComponent* component =
            objectCast<ADisplayComponent>(AComponent::fromMapKey(fQueue.key(fQueue.first())));
        fwCheck(component != nullptr, kFresizeUnit, 508);
        if (ADisplayComponent* root = findLayoutRoot(component))
            roots[keyOf(root)] = nullptr;
        remove(component);
    }
    std::vector<ADisplayComponent*> order;
    for (Pix p = roots.first(); p; roots.next(p))
        order.push_back(objectCast<ADisplayComponent>(AComponent::fromMapKey(roots.key(p))));
    for (ADisplayComponent* root : order) {
        fwCheck(root != nullptr, kFresizeUnit, 537);
        root->placeFrame();
    }
}
