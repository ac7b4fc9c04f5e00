// Points and half-open rectangles of 32-bit coordinates: a rectangle covers h from left up
// to but not including right, and v from top up to but not including bottom. Scaling goes
// through the platform's rounding multiply-divide, so that a ratio keeps full precision.
#pragma once

#include <cstdint>

struct ARect;

struct APoint
{
    constexpr APoint() : h(0), v(0) {}
    constexpr APoint(int32_t h_, int32_t v_) : h(h_), v(v_) {}

    void copyTo(APoint& other) const { other = *this; }
    bool isValid() const { return true; }
    // Clamps into the rectangle, both ends included.
    void pin(const ARect& r);
    APoint pinned(const ARect& r) const;
    // 1 left of the rectangle, 2 at or right of its right edge, plus 4 above, 8 at or below
    // its bottom; 0 inside.
    int16_t outcode(const ARect& r) const;
    // Each axis times numerator / denominator (that axis's values), rounded; an axis whose
    // two values are equal is left alone.
    void scale(const APoint& numerator, const APoint& denominator);
    APoint scaled(const APoint& numerator, const APoint& denominator) const;

    int32_t h; // grows to the right
    int32_t v; // grows downward
};

constexpr APoint operator+(const APoint& a, const APoint& b)
{
    return APoint(a.h + b.h, a.v + b.v);
}
constexpr APoint operator-(const APoint& a, const APoint& b)
{
    return APoint(a.h - b.h, a.v - b.v);
}
constexpr APoint pointDifference(const APoint& a, const APoint& b)
{
    return a - b;
}
constexpr bool operator==(const APoint& a, const APoint& b)
{
    return a.h == b.h && a.v == b.v;
}

struct ARect
{
    constexpr ARect() : left(0), top(0), right(0), bottom(0) {}
    constexpr ARect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr ARect(const APoint& topLeft, const APoint& botRight)
        : left(topLeft.h), top(topLeft.v), right(botRight.h), bottom(botRight.v)
    {
    }

    constexpr APoint topLeft() const { return APoint(left, top); }
    constexpr APoint botRight() const { return APoint(right, bottom); }
    void copyTo(ARect& other) const { other = *this; }
    bool isValid() const { return topLeft().isValid() && botRight().isValid(); }

    // The common part; all four 0 when there is none (a zero width or height stays).
    void intersect(const ARect& r);
    // The smallest rectangle holding both; an empty rectangle's corners count.
    void unite(const ARect& r);
    // Each edge moves by the difference of the same edges of `to` and `from`.
    void mapFromTo(const ARect& from, const ARect& to);
    // Moves the rectangle inside the container, keeping its size where it fits.
    void moveInside(const ARect& container);
    void scale(const APoint& numerator, const APoint& denominator);
    ARect scaled(const APoint& numerator, const APoint& denominator) const;
    void offsetBy(const APoint& delta);

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

constexpr bool operator==(const ARect& a, const ARect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline constexpr APoint kZeroPoint{0, 0};
inline constexpr ARect kEmptyRect{0, 0, 0, 0};
// The widest rectangle the 16-bit drawing coordinates hold.
inline constexpr ARect kWidestRect{-32768, -32768, 32767, 32767};
