#ifndef FWRECT_H
#define FWRECT_H

#include "FWPoint.h"

#include <cstdint>

class FWStream;

// A rectangle in framework units, stored top, left, bottom, right but constructed and set
// from (left, top, right, bottom). The left and top edges belong to the rectangle, the
// right and bottom edges do not; containment tests are strict on all four.
class FWRect {
public:
    // How FitTo places this rectangle against its target.
    enum FitMode : int {
        kFitInside = 0,       // keep the aspect, fit inside the target, centred
        kFitGrowToAspect = 1, // take the target's aspect around this rectangle's centre
        kFitInsideTopLeft = 2 // as kFitInside, then moved to the target's top-left corner
    };

    FWRect() : top(0), left(0), bottom(0), right(0) {}
    FWRect(int16_t l, int16_t t, int16_t r, int16_t b) : top(t), left(l), bottom(b), right(r) {}

    void Set(int16_t l, int16_t t, int16_t r, int16_t b) { top = t; left = l; bottom = b; right = r; }

    int16_t Width() const { return static_cast<int16_t>(right - left); }
    int16_t Height() const { return static_cast<int16_t>(bottom - top); }
    bool IsEmpty() const { return left >= right || top >= bottom; }
    FWPoint TopLeft() const { return FWPoint(left, top); }
    FWPoint BottomRight() const { return FWPoint(right, bottom); }
    FWPoint Center() const;
    bool SameSize(const FWRect& other) const;
    bool AreaLess(const FWRect& other) const;

    bool operator==(const FWRect& other) const;
    bool operator!=(const FWRect& other) const { return !(*this == other); }

    void Offset(int16_t dh, int16_t dv);
    void MoveTo(int16_t h, int16_t v);
    void ZeroOrigin();
    void Inset(int16_t dh, int16_t dv);
    void Outset(int16_t n);
    void Scale(float f);
    void Normalize();
    void CenterIn(const FWRect& other);
    void UnionWith(const FWRect& other);
    void FitTo(const FWRect& target, int mode);

    bool Contains(const FWPoint& point) const;
    bool Contains(int32_t h, int32_t v) const;
    bool Contains(float h, float v) const;
    bool ContainsRect(const FWRect& other) const;
    // Like Contains, but a degenerate rectangle (a line or a point) is hit within 3 units.
    bool HitTest(const FWPoint& point) const;
    // The overlap goes to output when given; all zeros when the two do not overlap.
    bool Intersect(const FWRect& other, FWRect* output = nullptr) const;
    bool Intersects(const FWRect& other) const { return Intersect(other, nullptr); }
    // The bounding rectangle of both, without looking at emptiness.
    void Union(const FWRect& other, FWRect& output) const;

    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// The stream form: four 16-bit values top, left, bottom, right in the stream's order.
void FWReadRect(FWStream& stream, FWRect& rect);
void FWWriteRect(FWStream& stream, const FWRect& rect);

// Maps source, a rectangle inside the frame from, into the frame to, keeping the result
// inside to; FWUnmapRect takes a rectangle inside to back into from.
void FWMapRect(const FWRect& from, const FWRect& to, const FWRect& source, FWRect& output);
void FWUnmapRect(const FWRect& from, const FWRect& to, const FWRect& source, FWRect& output);

#endif
