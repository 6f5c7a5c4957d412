/*
 * Does the geometry of 16-bit rectangles: moving, resizing, fitting, hit testing, combining,
 * streaming and mapping between frames. Simple moves are computed as integers and narrowed by
 * Edge, while scaling, fitting and mapping go through double and are clamped to the 16-bit range.
 * Edges may be inverted or equal after some of these operations; Normalize puts them back in
 * order, and IsEmpty tells whether there is any area.
 */
#include "FWRect.h"

#include "FWStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Narrows without clamping, so callers rely on the sum fitting in 16 bits.
int16_t Edge(int32_t value)
{
    return static_cast<int16_t>(value);
}

// Converts a computed coordinate to an edge. Degenerate rectangles can produce infinite or
// undefined ratios; those must not reach the float-to-integer conversion, whose result is
// undefined outside the 16-bit range.
int16_t ClampToEdge(double value)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 32767.0)
        return 32767;
    if (value <= -32768.0)
        return -32768;
    return static_cast<int16_t>(value);
}

// Halves go towards the larger value: 2.5 gives 3 and -2.5 gives -2.
int16_t RoundToEdge(double value)
{
    return ClampToEdge(std::floor(value + 0.5));
}

} // namespace

FWPoint FWRect::Center() const
{
    return FWPoint(Edge(left + Width() / 2), Edge(top + Height() / 2));
}

bool FWRect::SameSize(const FWRect& other) const
{
    return Width() == other.Width() && Height() == other.Height();
}

bool FWRect::AreaLess(const FWRect& other) const
{
    return static_cast<double>(Width()) * Height() <
           static_cast<double>(other.Width()) * other.Height();
}

bool FWRect::operator==(const FWRect& other) const
{
    return top == other.top && left == other.left && bottom == other.bottom &&
           right == other.right;
}

void FWRect::Offset(int16_t dh, int16_t dv)
{
    left = Edge(left + dh);
    right = Edge(right + dh);
    top = Edge(top + dv);
    bottom = Edge(bottom + dv);
}

void FWRect::MoveTo(int16_t h, int16_t v)
{
    Offset(Edge(h - left), Edge(v - top));
}

void FWRect::ZeroOrigin()
{
    // The size must be taken before left and top are cleared, since Width and Height read them.
    right = Width();
    bottom = Height();
    left = 0;
    top = 0;
}

void FWRect::Inset(int16_t dh, int16_t dv)
{
    // Positive amounts shrink and negative ones grow the rectangle. Nothing stops the edges from
    // crossing: 0..4 inset by 3 becomes 3..1, which IsEmpty reports as empty.
    left = Edge(left + dh);
    right = Edge(right - dh);
    top = Edge(top + dv);
    bottom = Edge(bottom - dv);
}

void FWRect::Outset(int16_t n)
{
    Inset(Edge(-n), Edge(-n));
}

void FWRect::Scale(float f)
{
    // The position scales along with the size, and fractions are cut towards zero: 15 times 0.5
    // gives 7, and -15 gives -7.
    top = ClampToEdge(static_cast<double>(top) * f);
    left = ClampToEdge(static_cast<double>(left) * f);
    bottom = ClampToEdge(static_cast<double>(bottom) * f);
    right = ClampToEdge(static_cast<double>(right) * f);
}

void FWRect::Normalize()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void FWRect::CenterIn(const FWRect& other)
{
    MoveTo(Edge(other.left + (other.Width() - Width()) / 2),
           Edge(other.top + (other.Height() - Height()) / 2));
}

void FWRect::UnionWith(const FWRect& other)
{
    // Empty rectangles are kept out of the bounding box, because their coordinates would otherwise
    // stretch it towards a place that covers nothing.
    if (IsEmpty()) {
        *this = other;
        return;
    }
    if (other.IsEmpty())
        return;
    Union(other, *this);
}

// Compares the two aspects to decide which side limits the fit. A 100 by 50 rectangle in a 200 by
// 200 target at the origin is not narrower, so it takes the full width, gets height 50 * 200 / 100
// = 100 and spans v from 50 to 150. Zero sides yield infinities or NaN here, which RoundToEdge
// turns into valid edges.
void FWRect::FitTo(const FWRect& target, int mode)
{
    const double w = Width();
    const double h = Height();
    const double tw = target.Width();
    const double th = target.Height();
    const bool narrower = w / h < tw / th;

    switch (mode) {
    case kFitInside:
    case kFitInsideTopLeft:
        if (narrower) {
            const double width = w * th / h;
            const double l = target.left + (tw - width) / 2;
            left = RoundToEdge(l);
            right = RoundToEdge(l + width);
            top = target.top;
            bottom = target.bottom;
        } else {
            const double height = h * tw / w;
            const double t = target.top + (th - height) / 2;
            top = RoundToEdge(t);
            bottom = RoundToEdge(t + height);
            left = target.left;
            right = target.right;
        }
        if (mode == kFitInsideTopLeft)
            MoveTo(target.left, target.top);
        break;
    // One side stays and the other grows until the aspect matches: 100 by 50 with a square target
    // becomes 100 by 100 around the same centre.
    case kFitGrowToAspect:
        if (narrower) {
            const double width = tw * h / th;
            const double centre = left + w / 2;
            left = RoundToEdge(centre - width / 2);
            right = RoundToEdge(centre + width / 2);
        } else {
            const double height = th * w / tw;
            const double centre = top + h / 2;
            top = RoundToEdge(centre - height / 2);
            bottom = RoundToEdge(centre + height / 2);
        }
        break;
    // An unknown mode gives the zero rectangle.
    default:
        *this = FWRect();
        break;
    }
}

bool FWRect::Contains(const FWPoint& point) const
{
    return left < point.h && point.h < right && top < point.v && point.v < bottom;
}

bool FWRect::Contains(int32_t h, int32_t v) const
{
    return left < h && h < right && top < v && v < bottom;
}

bool FWRect::Contains(float h, float v) const
{
    return left < h && h < right && top < v && v < bottom;
}

bool FWRect::ContainsRect(const FWRect& other) const
{
    // Two opposite corners are enough for a normalized rectangle. As the tests are strict, a
    // rectangle does not contain itself or one that touches its edges.
    return Contains(other.TopLeft()) && Contains(other.BottomRight());
}

bool FWRect::HitTest(const FWPoint& point) const
{
    const int32_t h = point.h;
    const int32_t v = point.v;
    // The order matters: rectangles with two real sides go first, then points, then horizontal
    // lines, which leaves vertical lines for the last return. Lines get the 3-unit tolerance
    // across their length, not beyond their ends.
    if (top != bottom && left != right)
        return Contains(point);
    if (top == bottom && left == right)
        return std::abs(h - left) <= 3 && std::abs(v - top) <= 3;
    if (top == bottom)
        return left <= h && h <= right && std::abs(v - top) <= 3;
    return top <= v && v <= bottom && std::abs(h - left) <= 3;
}

bool FWRect::Intersect(const FWRect& other, FWRect* output) const
{
    // Built in a local, so output may be one of the two inputs. The emptiness test rejects a line
    // lying inside the other rectangle, which would pass the four comparisons; rectangles that
    // merely share an edge fail those.
    FWRect overlap(std::max(left, other.left), std::max(top, other.top),
                   std::min(right, other.right), std::min(bottom, other.bottom));
    const bool hit = left < other.right && top < other.bottom && other.left < right &&
                     other.top < bottom && !overlap.IsEmpty();
    if (output)
        *output = hit ? overlap : FWRect();
    return hit;
}

void FWRect::Union(const FWRect& other, FWRect& output) const
{
    // The four values are computed before Set stores them, so output may be this rectangle, as in
    // UnionWith.
    output.Set(std::min(left, other.left), std::min(top, other.top),
               std::max(right, other.right), std::max(bottom, other.bottom));
}

void FWReadRect(FWStream& stream, FWRect& rect)
{
    rect.top = stream.ReadShort();
    rect.left = stream.ReadShort();
    rect.bottom = stream.ReadShort();
    rect.right = stream.ReadShort();
}

void FWWriteRect(FWStream& stream, const FWRect& rect)
{
    stream.WriteShort(rect.top);
    stream.WriteShort(rect.left);
    stream.WriteShort(rect.bottom);
    stream.WriteShort(rect.right);
}

namespace {

// Scaled by this factor, from covers to entirely; the mapped edges are kept inside to.
double MapScale(const FWRect& from, const FWRect& to)
{
    const double fw = from.Width();
    const double fh = from.Height();
    const double tw = to.Width();
    const double th = to.Height();
    // Picks the larger of the two ratios: from 100 by 100 to 200 by 50 gives 2, not 0.5.
    return tw / th >= fw / fh ? tw / fw : th / fh;
}

} // namespace

void FWMapRect(const FWRect& from, const FWRect& to, const FWRect& source, FWRect& output)
{
    // Left and top are measured from the near edges, right and bottom from the far ones, so
    // margins scale rather than the size. With the frames 0..100 by 0..100 and 0..200 by 0..50, r
    // is 2 and the source (10, 10, 90, 90) becomes (20, 20, 180, 30).
    const double r = MapScale(from, to);
    FWRect result;
    result.left = std::max(to.left, RoundToEdge(to.left + (source.left - from.left) * r));
    result.top = std::max(to.top, RoundToEdge(to.top + (source.top - from.top) * r));
    result.right = std::min(to.right, RoundToEdge(to.right - (from.right - source.right) * r));
    result.bottom =
        std::min(to.bottom, RoundToEdge(to.bottom - (from.bottom - source.bottom) * r));
    output = result;
}

void FWUnmapRect(const FWRect& from, const FWRect& to, const FWRect& source, FWRect& output)
{
    // Uses the same factor as FWMapRect and divides by it: (20, 20, 180, 30) in that example
    // returns to (10, 10, 90, 90). The result is not clamped to from.
    const double r = MapScale(from, to);
    FWRect result;
    result.left = RoundToEdge(from.left + (source.left - to.left) / r);
    result.top = RoundToEdge(from.top + (source.top - to.top) / r);
    result.right = RoundToEdge(from.right - (to.right - source.right) / r);
    result.bottom = RoundToEdge(from.bottom - (to.bottom - source.bottom) / r);
    output = result;
}
