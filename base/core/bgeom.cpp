#include "base/core/bgeom.h"

#include "platform/gdi/gdi.h"

#include <algorithm>

void APoint::pin(const ARect& r)
{
    if (h < r.left)
        h = r.left;
    else if (h > r.right)
        h = r.right;
    if (v < r.top)
        v = r.top;
    else if (v > r.bottom)
        v = r.bottom;
}

APoint APoint::pinned(const ARect& r) const
{
    APoint p = *this;
    p.pin(r);
    return p;
}

int16_t APoint::outcode(const ARect& r) const
{
    int16_t code = 0;
    if (h < r.left)
        code |= 1;
    else if (h >= r.right)
        code |= 2;
    if (v < r.top)
        code |= 4;
    else if (v >= r.bottom)
        code |= 8;
    return code;
}

void APoint::scale(const APoint& numerator, const APoint& denominator)
{
    if (numerator.h != denominator.h)
        h = MulDiv(h, numerator.h, denominator.h);
    if (numerator.v != denominator.v)
        v = MulDiv(v, numerator.v, denominator.v);
}

APoint APoint::scaled(const APoint& numerator, const APoint& denominator) const
{
    APoint p = *this;
    p.scale(numerator, denominator);
    return p;
}

void ARect::intersect(const ARect& r)
{
    left = std::max(left, r.left);
    top = std::max(top, r.top);
    right = std::min(right, r.right);
    bottom = std::min(bottom, r.bottom);
    if (right < left || bottom < top)
        *this = kEmptyRect;
}

void ARect::unite(const ARect& r)
{
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

void ARect::mapFromTo(const ARect& from, const ARect& to)
{
    left += to.left - from.left;
    top += to.top - from.top;
    right += to.right - from.right;
    bottom += to.bottom - from.bottom;
}

void ARect::moveInside(const ARect& c)
{
    if (left >= c.left && top >= c.top && right <= c.right && bottom <= c.bottom)
        return;
    int32_t w = right - left;
    if (c.right - c.left < w) {
        left = c.left;
        right = c.right;
    } else if (c.left >= left) {
        left = c.left;
        right = c.left + w;
    } else if (right >= c.right) {
        right = c.right;
        left = c.right - w;
    }
    int32_t h = bottom - top;
    if (c.bottom - c.top < h) {
        top = c.top;
        bottom = c.bottom;
    } else if (c.top >= top) {
        top = c.top;
        bottom = c.top + h;
    } else if (bottom >= c.bottom) {
        bottom = c.bottom;
        top = c.bottom - h;
    }
}

void ARect::scale(const APoint& numerator, const APoint& denominator)
{
    APoint a = topLeft().scaled(numerator, denominator);
    APoint b = botRight().scaled(numerator, denominator);
    *this = ARect(a, b);
}

ARect ARect::scaled(const APoint& numerator, const APoint& denominator) const
{
    ARect r = *this;
    r.scale(numerator, denominator);
    return r;
}

void ARect::offsetBy(const APoint& delta)
{
    left += delta.h;
    top += delta.v;
    right += delta.h;
    bottom += delta.v;
}
