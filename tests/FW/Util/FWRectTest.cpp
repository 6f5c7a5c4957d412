// Points, rectangles, float rectangles and polygons.

#include "FWFloatRect.h"
#include "FWMemoryStream.h"
#include "FWPoint.h"
#include "FWPolygon.h"
#include "FWRect.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Rectangles print as (left, top, right, bottom), the order they are written in.
::testing::AssertionResult RectIs(const FWRect& rect, int l, int t, int r, int b)
{
    // Returning an AssertionResult lets a failed check print the actual edges. Other tests compare
    // with zeros just to use the message as a printed rectangle; an all-zero rectangle matches, so
    // its text is then empty.
    if (rect.left == l && rect.top == t && rect.right == r && rect.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect is (" << rect.left << ", " << rect.top << ", " << rect.right << ", "
           << rect.bottom << "), expected (" << l << ", " << t << ", " << r << ", " << b << ")";
}

} // namespace

// ---- FWPoint ------------------------------------------------------------------------

TEST(FWPointTest, StoresVerticalFirstAndTakesHorizontalFirst)
{
    // The memory order is v then h, while the constructor and Set take h first. The offsets are
    // fixed here because swapping the fields would compile without complaint.
    static_assert(sizeof(FWPoint) == 4, "two 16-bit coordinates");
    EXPECT_EQ(offsetof(FWPoint, v), 0u);
    EXPECT_EQ(offsetof(FWPoint, h), 2u);

    FWPoint origin;
    EXPECT_EQ(origin.h, 0);
    EXPECT_EQ(origin.v, 0);

    FWPoint p;
    p.Set(3, 7);
    EXPECT_EQ(p.h, 3);
    EXPECT_EQ(p.v, 7);
    p.Offset(-5, 2);
    EXPECT_EQ(p, FWPoint(-2, 9));
    EXPECT_NE(p, FWPoint(9, -2));
}

TEST(FWPointTest, PinKeepsThePointOnTheRectangleEdgesIncluded)
{
    // The edges count as reachable here, whereas FWRect::Contains is strict. A pinned point can
    // therefore lie on an edge and still not be contained, as (50, 50) does after moving to (10,
    // 10).
    const FWRect rect(0, 0, 10, 10);
    struct Case { int h, v, pinnedH, pinnedV; };
    const Case cases[] = {
        {50, 50, 10, 10},   // beyond right and bottom: ends on them, not inside
        {-5, 5, 0, 5},
        {5, -5, 5, 0},
        {5, 5, 5, 5},
        {10, 10, 10, 10},
        {-1, 11, 0, 10},
    };
    for (const Case& c : cases) {
        FWPoint p(static_cast<int16_t>(c.h), static_cast<int16_t>(c.v));
        p.Pin(rect);
        EXPECT_EQ(p, FWPoint(static_cast<int16_t>(c.pinnedH), static_cast<int16_t>(c.pinnedV)))
            << "pinning (" << c.h << ", " << c.v << ")";
    }
}

// ---- FWRect: construction and access ------------------------------------------------

TEST(FWRectTest, ConstructedLeftTopRightBottomStoredTopLeftBottomRight)
{
    // Arguments come as left, top, right, bottom but are stored as top, left, bottom, right. The
    // four different values below would reveal any swapped pair.
    static_assert(sizeof(FWRect) == 8, "four 16-bit edges");
    EXPECT_EQ(offsetof(FWRect, top), 0u);
    EXPECT_EQ(offsetof(FWRect, left), 2u);
    EXPECT_EQ(offsetof(FWRect, bottom), 4u);
    EXPECT_EQ(offsetof(FWRect, right), 6u);

    const FWRect r(10, 20, 30, 40);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.TopLeft(), FWPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), FWPoint(30, 40));

    FWRect s;
    EXPECT_TRUE(RectIs(s, 0, 0, 0, 0));
    s.Set(1, 2, 3, 4);
    EXPECT_TRUE(RectIs(s, 1, 2, 3, 4));
}

TEST(FWRectTest, EmptyWhenEitherExtentIsNotPositive)
{
    // Only the extents decide, not the position: a rectangle with negative coordinates has an area
    // as long as right exceeds left and bottom exceeds top.
    struct Case { FWRect rect; bool empty; };
    const Case cases[] = {
        {FWRect(), true},
        {FWRect(0, 0, 1, 1), false},
        {FWRect(0, 0, 0, 5), true},
        {FWRect(0, 0, 5, 0), true},
        {FWRect(5, 0, 0, 5), true},   // reversed edges
        {FWRect(0, 5, 5, 0), true},
        {FWRect(-3, -3, -1, -1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect.IsEmpty(), c.empty) << RectIs(c.rect, 0, 0, 0, 0).message();
}

TEST(FWRectTest, CenterTruncatesHalvesTowardZero)
{
    // The centre is the left or top edge plus half the extent: 10 + 21 / 2 = 20 and 20 + 21 / 2 =
    // 30 in integer division.
    EXPECT_EQ(FWRect(10, 20, 31, 41).Center(), FWPoint(20, 30));
    EXPECT_EQ(FWRect(-10, -10, 10, 10).Center(), FWPoint(0, 0));
    // A reversed rectangle has a negative width: -5 / 2 is -2, not -3.
    EXPECT_EQ(FWRect(10, 4, 5, 0).Center(), FWPoint(8, 2));
}

TEST(FWRectTest, SizeComparisons)
{
    // Width and height are compared separately, so 10 x 5 and 5 x 10 differ although their areas
    // are equal.
    EXPECT_TRUE(FWRect(0, 0, 10, 5).SameSize(FWRect(100, 100, 110, 105)));
    EXPECT_FALSE(FWRect(0, 0, 10, 5).SameSize(FWRect(0, 0, 5, 10)));

    // 300 x 300 against 200 x 400; the areas exceed the 16-bit range.
    const FWRect square(0, 0, 300, 300);
    const FWRect tall(0, 0, 200, 400);
    EXPECT_FALSE(square.AreaLess(tall));
    EXPECT_TRUE(tall.AreaLess(square));
    EXPECT_FALSE(square.AreaLess(square));
    // 181 x 181 = 32761 still fits 16 bits, while 32000 x 32000 = 1024000000 has 16 zero low bits.
    // A product cut to 16 bits would make the large area 0 and reverse the answer.
    EXPECT_TRUE(FWRect(0, 0, 181, 181).AreaLess(FWRect(0, 0, 32000, 32000)));
}

// ---- FWRect: changes in place -------------------------------------------------------

TEST(FWRectTest, MovingAndResizing)
{
    // Each step starts from the result of the one before, so the steps can't be reordered. Offset
    // adds to the edges, while MoveTo places the top-left corner and keeps the 20 x 20 size. Inset
    // moves opposite edges towards each other, and negative amounts undo it exactly.
    FWRect r(10, 20, 30, 40);
    r.Offset(5, -5);
    EXPECT_TRUE(RectIs(r, 15, 15, 35, 35));
    r.MoveTo(-1, 2);
    EXPECT_TRUE(RectIs(r, -1, 2, 19, 22));
    r.ZeroOrigin();
    EXPECT_TRUE(RectIs(r, 0, 0, 20, 20));
    r.Inset(2, 3);
    EXPECT_TRUE(RectIs(r, 2, 3, 18, 17));
    r.Inset(-2, -3);
    EXPECT_TRUE(RectIs(r, 0, 0, 20, 20));
    r.Outset(4);
    EXPECT_TRUE(RectIs(r, -4, -4, 24, 24));
}

TEST(FWRectTest, ScaleTruncatesEveryEdgeTowardZero)
{
    // The edges are scaled about the origin, so the rectangle moves as well as grows. Cutting them
    // separately also affects the size: the width 8 * 1.5 would be 12, but 7 - (-4) is 11.
    FWRect r(-3, 1, 5, 7);
    r.Scale(1.5f);
    EXPECT_TRUE(RectIs(r, -4, 1, 7, 10));   // -4.5, 1.5, 7.5, 10.5

    FWRect big(0, 0, 30000, 20000);
    big.Scale(4.0f);   // beyond the 16-bit range: pinned there, not wrapped
    EXPECT_TRUE(RectIs(big, 0, 0, 32767, 32767));
}

TEST(FWRectTest, NormalizeSwapsReversedEdges)
{
    // The second call shows that edges already in order are left alone, so normalizing twice is
    // harmless.
    FWRect r(30, 40, 10, 20);
    r.Normalize();
    EXPECT_TRUE(RectIs(r, 10, 20, 30, 40));
    r.Normalize();
    EXPECT_TRUE(RectIs(r, 10, 20, 30, 40));
}

TEST(FWRectTest, CenterInKeepsTheSize)
{
    // Half of the leftover space goes before the rectangle: 100 + (21 - 10) / 2 = 105 and 100 +
    // (10 - 4) / 2 = 103.
    FWRect r(0, 0, 10, 4);
    r.CenterIn(FWRect(100, 100, 121, 110));
    EXPECT_TRUE(RectIs(r, 105, 103, 115, 107));

    // A rectangle larger than its target has negative leftover space, (10 - 20) / 2 = -5, and
    // sticks out equally on both sides instead of being cut.
    FWRect larger(0, 0, 20, 20);
    larger.CenterIn(FWRect(0, 0, 10, 10));
    EXPECT_TRUE(RectIs(larger, -5, -5, 15, 15));
}

TEST(FWRectTest, UnionWithIgnoresEmptyRectangles)
{
    // The receiver is tested first: if it is empty, the other rectangle replaces it without being
    // examined. Only a receiver with an area skips an empty argument.
    FWRect empty;
    empty.UnionWith(FWRect(5, 5, 5, 10));   // copied although it is empty too
    EXPECT_TRUE(RectIs(empty, 5, 5, 5, 10));

    FWRect r(0, 0, 10, 10);
    r.UnionWith(FWRect(50, 50, 40, 60));    // empty other: nothing changes
    EXPECT_TRUE(RectIs(r, 0, 0, 10, 10));
    // The outermost edge is taken on each side: left from the argument, top and right from the
    // receiver, bottom from the argument.
    r.UnionWith(FWRect(-5, 2, 3, 20));
    EXPECT_TRUE(RectIs(r, -5, 0, 10, 20));
}

TEST(FWRectTest, UnionDoesNotLookAtEmptiness)
{
    // Plain minimum and maximum of the edges, unlike UnionWith. The default rectangle at (0, 0)
    // therefore pulls the left and top edges to 0 although it has no area.
    FWRect out;
    FWRect(10, 10, 20, 20).Union(FWRect(), out);
    EXPECT_TRUE(RectIs(out, 0, 0, 20, 20));
}

TEST(FWRectTest, FitToModes)
{
    // The inside modes scale by the smaller of the two ratios, so the whole rectangle fits: 50 x
    // 100 in a 200 x 100 target keeps scale 1 and starts at 10 + (200 - 50) / 2 = 85. Growing to
    // the aspect uses only the target's proportions, not its place or size: 100 x 50 for a square
    // target becomes 100 high around its own centre at 25, from -25 to 75.
    struct Case { FWRect source; FWRect target; int mode; FWRect expected; };
    const Case cases[] = {
        // Inside, a wide rectangle in a square: full width, centred vertically.
        {FWRect(0, 0, 100, 50), FWRect(0, 0, 200, 200), FWRect::kFitInside,
         FWRect(0, 50, 200, 150)},
        // Inside, a tall rectangle in a wide target: full height, centred horizontally.
        {FWRect(0, 0, 50, 100), FWRect(10, 10, 210, 110), FWRect::kFitInside,
         FWRect(85, 10, 135, 110)},
        // Rounding: height 6.67 at 1.67 gives 2 to 8.
        {FWRect(0, 0, 3, 2), FWRect(0, 0, 10, 10), FWRect::kFitInside, FWRect(0, 2, 10, 8)},
        // The same aspect fills the target.
        {FWRect(5, 5, 15, 10), FWRect(0, 0, 40, 20), FWRect::kFitInside, FWRect(0, 0, 40, 20)},
        // Grow to aspect around the own centre: wider than the target's aspect grows tall.
        {FWRect(0, 0, 100, 50), FWRect(0, 0, 10, 10), FWRect::kFitGrowToAspect,
         FWRect(0, -25, 100, 75)},
        // Narrower than the target's aspect grows wide.
        {FWRect(20, 0, 40, 100), FWRect(0, 0, 200, 100), FWRect::kFitGrowToAspect,
         FWRect(-70, 0, 130, 100)},
        // Inside, then to the target's top-left corner.
        {FWRect(0, 0, 50, 100), FWRect(10, 10, 210, 110), FWRect::kFitInsideTopLeft,
         FWRect(10, 10, 60, 110)},
        {FWRect(0, 0, 100, 50), FWRect(0, 0, 200, 200), FWRect::kFitInsideTopLeft,
         FWRect(0, 0, 200, 100)},
        // An unknown mode clears the rectangle.
        {FWRect(1, 2, 3, 4), FWRect(0, 0, 10, 10), 7, FWRect()},
    };
    for (const Case& c : cases) {
        // FitTo changes its object, so a copy is fitted and the source stays available for the
        // failure text.
        FWRect r = c.source;
        r.FitTo(c.target, c.mode);
        EXPECT_TRUE(RectIs(r, c.expected.left, c.expected.top, c.expected.right,
                           c.expected.bottom))
            << "mode " << c.mode << " source " << RectIs(c.source, 0, 0, 0, 0).message();
    }
}

TEST(FWRectTest, FitToOfADegenerateRectangleStaysEmpty)
{
    // Zero sizes make the aspect ratios undefined; the result must still be a rectangle
    // without area, not an arbitrary conversion of an undefined value.
    FWRect point(5, 5, 5, 5);
    point.FitTo(FWRect(0, 0, 100, 100), FWRect::kFitInside);
    EXPECT_TRUE(point.IsEmpty());

    // The empty target has an aspect of 0/0. Just the order of the horizontal edges is promised
    // here, not an exact result.
    FWRect r(0, 0, 10, 10);
    r.FitTo(FWRect(), FWRect::kFitGrowToAspect);
    EXPECT_GE(r.right, r.left);
}

// ---- FWRect: tests ------------------------------------------------------------------

TEST(FWRectTest, ContainsIsStrictOnAllFourEdges)
{
    // The points cover every edge, two corners and both neighbours of the edges, since the
    // interior runs from 11 to 29 and from 21 to 39 in whole units.
    const FWRect r(10, 20, 30, 40);
    struct Case { int h, v; bool inside; };
    const Case cases[] = {
        {10, 20, false}, {30, 25, false}, {15, 40, false}, {11, 21, true},
        {29, 39, true},  {10, 30, false}, {20, 20, false}, {9, 30, false},
        {31, 30, false}, {20, 41, false},
    };
    // The three overloads have to agree on whole coordinates. Beyond that the wide forms must not
    // convert to 16 bits first: 65536 + 20 would become 20 and land inside, and 10.5 cut to 10
    // would fall on the edge and be refused.
    for (const Case& c : cases) {
        const FWPoint p(static_cast<int16_t>(c.h), static_cast<int16_t>(c.v));
        EXPECT_EQ(r.Contains(p), c.inside) << "point (" << c.h << ", " << c.v << ")";
        EXPECT_EQ(r.Contains(int32_t(c.h), int32_t(c.v)), c.inside);
        EXPECT_EQ(r.Contains(float(c.h), float(c.v)), c.inside);
    }
    // Far outside the 16-bit range in the wide forms.
    EXPECT_FALSE(r.Contains(int32_t(65536 + 20), int32_t(30)));
    EXPECT_TRUE(r.Contains(10.5f, 20.5f));
    EXPECT_TRUE(r.Contains(29.9f, 39.9f));
    EXPECT_FALSE(r.Contains(30.0f, 39.9f));
}

TEST(FWRectTest, ContainsRectNeedsBothCornersStrictlyInside)
{
    // Because the test is strict, a rectangle does not contain itself, and sharing a single edge
    // is enough to fail.
    const FWRect r(0, 0, 100, 100);
    EXPECT_FALSE(r.ContainsRect(r));
    EXPECT_TRUE(r.ContainsRect(FWRect(1, 1, 99, 99)));
    EXPECT_FALSE(r.ContainsRect(FWRect(0, 1, 99, 99)));
    EXPECT_FALSE(r.ContainsRect(FWRect(1, 1, 100, 99)));
}

TEST(FWRectTest, HitTestReachesLinesAndPoints)
{
    // A rectangle with a zero extent can contain no point under the strict test, so lines and
    // points get a tolerance of their own. It applies across a line but not along it: from the end
    // at 30, a point 3 units below still hits while 31 on the line itself misses.
    struct Case { FWRect rect; int h, v; bool hit; };
    const Case cases[] = {
        // A horizontal line from (10, 20) to (30, 20): its ends included, 3 units around.
        {FWRect(10, 20, 30, 20), 30, 23, true},
        {FWRect(10, 20, 30, 20), 31, 20, false},
        {FWRect(10, 20, 30, 20), 20, 24, false},
        {FWRect(10, 20, 30, 20), 10, 17, true},
        // A vertical line.
        {FWRect(5, 0, 5, 10), 8, 10, true},
        {FWRect(5, 0, 5, 10), 9, 5, false},
        {FWRect(5, 0, 5, 10), 5, 11, false},
        {FWRect(5, 0, 5, 10), 2, 0, true},
        // A point: 3 units in both directions.
        {FWRect(5, 5, 5, 5), 8, 2, true},
        {FWRect(5, 5, 5, 5), 9, 5, false},
        {FWRect(5, 5, 5, 5), 5, 1, false},
        // A real rectangle: plain containment, so no edge is hit.
        {FWRect(10, 20, 30, 40), 10, 25, false},
        {FWRect(10, 20, 30, 40), 11, 25, true},
        {FWRect(10, 20, 30, 40), 8, 25, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.HitTest(FWPoint(static_cast<int16_t>(c.h), static_cast<int16_t>(c.v))),
                  c.hit)
            << "point (" << c.h << ", " << c.v << ") on " << RectIs(c.rect, 0, 0, 0, 0).message();
    }
}

TEST(FWRectTest, IntersectGivesTheOverlapOrZeros)
{
    // The output starts with other values so that leftovers would show. The overlap takes the
    // larger left and top and the smaller right and bottom: left 5, top 0, right 10, bottom 7.
    FWRect out(1, 2, 3, 4);
    EXPECT_TRUE(FWRect(0, 0, 10, 10).Intersect(FWRect(5, -5, 20, 7), &out));
    EXPECT_TRUE(RectIs(out, 5, 0, 10, 7));

    struct Case { FWRect a, b; };
    // Sharing an edge or a corner is no overlap, because the common part has no area. The same
    // reason rules out the zero-width rectangle although it lies inside.
    const Case apart[] = {
        {FWRect(0, 0, 10, 10), FWRect(10, 0, 20, 10)},   // touching at a vertical edge
        {FWRect(0, 0, 10, 10), FWRect(0, 10, 10, 20)},   // touching at a horizontal edge
        {FWRect(0, 0, 10, 10), FWRect(10, 10, 20, 20)},  // touching at a corner
        {FWRect(0, 0, 10, 10), FWRect(50, 50, 60, 60)},
        {FWRect(0, 0, 10, 10), FWRect(2, 2, 2, 8)},      // an empty one inside
    };
    for (const Case& c : apart) {
        FWRect zeroed(1, 2, 3, 4);
        // The output is cleared on failure too, so a caller that ignores the result gets an empty
        // rectangle, not stale edges.
        EXPECT_FALSE(c.a.Intersect(c.b, &zeroed)) << RectIs(c.b, 0, 0, 0, 0).message();
        EXPECT_TRUE(RectIs(zeroed, 0, 0, 0, 0));
        EXPECT_FALSE(c.a.Intersects(c.b));
        EXPECT_FALSE(c.b.Intersects(c.a));
    }
    EXPECT_TRUE(FWRect(0, 0, 10, 10).Intersects(FWRect(9, 9, 11, 11)));
    // The output pointer may be left out when just the answer matters.
    EXPECT_TRUE(FWRect(0, 0, 10, 10).Intersect(FWRect(2, 2, 4, 4)));
}

// ---- Stream form --------------------------------------------------------------------

TEST(FWRectTest, StreamFormIsTopLeftBottomRightIn16Bits)
{
    FWMemoryStream stream(FWStream::kReadWrite, FWStream::kBigEndian);
    // The bytes follow the memory order, high byte first: top 20 is 00 14, left 10 is 00 0A,
    // bottom -2 is FF FE in two's complement and right 30 is 00 1E. The bottom lies above the top
    // on purpose: reversed edges are stored as they are, not normalized.
    FWWriteRect(stream, FWRect(10, 20, 30, -2));
    ASSERT_EQ(stream.GetStreamSize(), 8);
    const unsigned char expected[8] = {0x00, 0x14, 0x00, 0x0A, 0xFF, 0xFE, 0x00, 0x1E};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stream.GetData()[i], expected[i]) << "byte " << i;

    // Writing left the position at 8, the end of the stream, so a read without this step would
    // fail.
    stream.SetPosition(0);
    FWRect back;
    FWReadRect(stream, back);
    EXPECT_TRUE(RectIs(back, 10, 20, 30, -2));
}

TEST(FWRectTest, ReadingATruncatedRectangleFails)
{
    // Six bytes hold three of the four edges, so the read runs out at the last one. The content of
    // r after the exception is not checked, so callers should not rely on it.
    const unsigned char bytes[6] = {0, 1, 0, 2, 0, 3};
    FWMemoryStream stream(FWStream::kReadOnly, FWStream::kBigEndian, bytes, sizeof bytes);
    FWRect r;
    EXPECT_THROW(FWReadRect(stream, r), FWReadFailedException);
}

// ---- Mapping between frames ---------------------------------------------------------

TEST(FWRectTest, MapRectScalesIntoTheOtherFrame)
{
    // The frames come first, then the rectangle: 100 units map onto 200, so 10 becomes 20 and 60
    // becomes 120. FWUnmapRect takes the frames in the same order and goes back from the second to
    // the first.
    FWRect out;
    FWMapRect(FWRect(0, 0, 100, 100), FWRect(0, 0, 200, 200), FWRect(10, 20, 50, 60), out);
    EXPECT_TRUE(RectIs(out, 20, 40, 100, 120));

    FWRect back;
    FWUnmapRect(FWRect(0, 0, 100, 100), FWRect(0, 0, 200, 200), out, back);
    EXPECT_TRUE(RectIs(back, 10, 20, 50, 60));

    // Offset frames.
    FWMapRect(FWRect(100, 100, 200, 200), FWRect(-50, 0, 50, 100), FWRect(110, 150, 190, 200),
              out);
    EXPECT_TRUE(RectIs(out, -40, 50, 40, 100));

    // Rounding with a scale of 10/3.
    FWMapRect(FWRect(0, 0, 3, 3), FWRect(0, 0, 10, 10), FWRect(1, 1, 2, 2), out);
    EXPECT_TRUE(RectIs(out, 3, 3, 7, 7));
}

TEST(FWRectTest, MapRectStaysInsideTheTargetAndUnmapDoesNotClamp)
{
    // A wider target: the scale follows the widths (2), and the result is clamped.
    FWRect out;
    // Left and top are measured from the frame's left and top, but right and bottom from its right
    // and bottom. The bottom edge 50 lies 50 above the frame's lower end, so it maps to 100 - 50 *
    // 2 = 0. The right edge lands at 200 + 10 * 2 = 220 and is clamped to 200, and the negative
    // edges are clamped to 0.
    FWMapRect(FWRect(0, 0, 100, 100), FWRect(0, 0, 200, 100), FWRect(-10, -10, 110, 50), out);
    EXPECT_TRUE(RectIs(out, 0, 0, 200, 0));

    // A taller target: the scale follows the heights (2).
    FWMapRect(FWRect(0, 0, 100, 100), FWRect(0, 0, 100, 200), FWRect(10, 10, 90, 90), out);
    // The right edge shows the same rule: 90 is 10 short of the frame, so it maps to 100 - 10 * 2
    // = 80 and not to 180.
    EXPECT_TRUE(RectIs(out, 20, 20, 80, 180));

    FWRect back;
    // The same frames would have limited a mapping to 0 and 200. Going back, -20 / 2 = -10 is
    // kept, so a rectangle that left the frame is not silently cut.
    FWUnmapRect(FWRect(0, 0, 100, 100), FWRect(0, 0, 200, 200), FWRect(-20, -20, 220, 220), back);
    EXPECT_TRUE(RectIs(back, -10, -10, 110, 110));
}

// An empty frame makes the scale 0 or infinite and some edges 0/0: an undefined edge
// becomes 0 and an infinite one the 16-bit limit; mapping still keeps inside the target.
TEST(FWRectTest, MappingWithDegenerateFramesDoesNotFail)
{
    FWRect out(1, 1, 1, 1);
    // The scale is 10 / 0, infinite. The left edge is 0 times infinity and becomes 0, while the
    // right edge lies beyond the empty frame, goes to infinity and is clamped to the target's 10.
    FWMapRect(FWRect(), FWRect(0, 0, 10, 10), FWRect(0, 0, 5, 5), out);
    EXPECT_TRUE(RectIs(out, 0, 0, 10, 10));
    // Reset so that values left by the first call can't pass for results of the second.
    out.Set(1, 1, 1, 1);
    // The scale is now 0 / 10 = 0 and unmapping divides by it. Without a clamp to the frame, the
    // far edges end at the 16-bit limit instead of 10.
    FWUnmapRect(FWRect(0, 0, 10, 10), FWRect(), FWRect(0, 0, 5, 5), out);
    EXPECT_TRUE(RectIs(out, 0, 0, 32767, 32767));
}

// ---- FWFloatRect --------------------------------------------------------------------

TEST(FWFloatRectTest, ConstructionAndSet)
{
    // Exact comparison of floats is fine here: small whole numbers and halves have exact binary
    // forms, so no rounding takes place.
    const FWFloatRect zero;
    EXPECT_EQ(zero.top, 0.0f);
    EXPECT_EQ(zero.left, 0.0f);
    EXPECT_EQ(zero.bottom, 0.0f);
    EXPECT_EQ(zero.right, 0.0f);

    const FWFloatRect fromRect(FWRect(10, 20, 30, 40));
    EXPECT_EQ(fromRect.left, 10.0f);
    EXPECT_EQ(fromRect.top, 20.0f);
    EXPECT_EQ(fromRect.right, 30.0f);
    EXPECT_EQ(fromRect.bottom, 40.0f);

    static_assert(sizeof(FWFloatRect) == 16, "four floats");
    // The floats are stored in the same order as the edges of FWRect, top first and right last.
    EXPECT_EQ(offsetof(FWFloatRect, top), 0u);
    EXPECT_EQ(offsetof(FWFloatRect, right), 12u);

    FWFloatRect r;
    r.Set(0.5f, 1.5f, 2.5f, 3.5f);
    EXPECT_EQ(r.left, 0.5f);
    EXPECT_EQ(r.top, 1.5f);
    EXPECT_EQ(r.right, 2.5f);
    EXPECT_EQ(r.bottom, 3.5f);
}

// ---- FWPolygon ----------------------------------------------------------------------

TEST(FWPolygonTest, PointsAreUniqueAndKeepTheirOrder)
{
    // The third point repeats the first and is dropped, so four inputs give three points. An
    // outline that passes through a vertex twice can't be stored as drawn.
    const FWPoint points[] = {FWPoint(0, 0), FWPoint(10, 0), FWPoint(0, 0), FWPoint(10, 10)};
    FWPolygon polygon(points, 4);
    ASSERT_EQ(polygon.Count(), 3);
    EXPECT_EQ(polygon.GetPoint(0), FWPoint(0, 0));
    EXPECT_EQ(polygon.GetPoint(1), FWPoint(10, 0));
    EXPECT_EQ(polygon.GetPoint(2), FWPoint(10, 10));

    polygon.AddPoint(FWPoint(10, 0));
    EXPECT_EQ(polygon.Count(), 3);
    polygon.AddPoint(FWPoint(0, 10));
    EXPECT_EQ(polygon.Count(), 4);
    EXPECT_TRUE(polygon.HasPoint(FWPoint(0, 10)));
    EXPECT_FALSE(polygon.HasPoint(FWPoint(5, 5)));

    // Removing closes the gap, so (10, 10) moves from index 2 to index 1. Indexes held across a
    // removal no longer name the same points, while removing an absent point changes nothing.
    polygon.RemovePoint(FWPoint(10, 0));
    EXPECT_EQ(polygon.Count(), 3);
    EXPECT_FALSE(polygon.HasPoint(FWPoint(10, 0)));
    EXPECT_EQ(polygon.GetPoint(1), FWPoint(10, 10));
    polygon.RemovePoint(FWPoint(77, 77));
    EXPECT_EQ(polygon.Count(), 3);

    const FWPoint gone[] = {FWPoint(0, 0), FWPoint(0, 10)};
    polygon.RemovePoint(gone, 2);
    ASSERT_EQ(polygon.Count(), 1);
    EXPECT_EQ(polygon.GetPoint(0), FWPoint(10, 10));

    // The array form applies the same uniqueness rule point by point: (10, 10) is already there,
    // so the count rises from 1 to 3.
    const FWPoint more[] = {FWPoint(1, 1), FWPoint(10, 10), FWPoint(2, 2)};
    polygon.AddPoint(more, 3);
    EXPECT_EQ(polygon.Count(), 3);

    // A null array gives an empty polygon whatever the count says.
    FWPolygon none(nullptr, 5);
    EXPECT_EQ(none.Count(), 0);
}

TEST(FWPolygonTest, ContainsFollowsTheEvenOddRule)
{
    // A point is inside if a ray from it crosses the outline an odd number of times. To the right
    // of (5, 2) in the cup lie the sides at x 6 and 10, two crossings, so it is outside. From (2,
    // 2) the sides at 4, 6 and 10 make three, so it is inside.
    struct Case { std::vector<FWPoint> shape; int h, v; bool inside; const char* what; };
    const std::vector<FWPoint> square = {FWPoint(0, 0), FWPoint(10, 0), FWPoint(10, 10),
                                         FWPoint(0, 10)};
    // A U shape open at the top: the notch between x 4 and 6 above y 5 is outside.
    const std::vector<FWPoint> cup = {FWPoint(0, 0),  FWPoint(4, 0),   FWPoint(4, 5),
                                      FWPoint(6, 5),  FWPoint(6, 0),   FWPoint(10, 0),
                                      FWPoint(10, 10), FWPoint(0, 10)};
    // A five-pointed star drawn in one stroke: its centre is crossed twice.
    const std::vector<FWPoint> star = {FWPoint(50, 0), FWPoint(79, 90), FWPoint(2, 35),
                                       FWPoint(98, 35), FWPoint(21, 90)};
    const std::vector<FWPoint> triangle = {FWPoint(0, 0), FWPoint(20, 0), FWPoint(0, 20)};
    // Coordinates near the ends of the 16-bit range: the crossing needs more than 32 bits.
    const std::vector<FWPoint> huge = {FWPoint(-32000, -32000), FWPoint(32000, 32000),
                                       FWPoint(-32000, 32000)};
    // The star's centre counts as outside for the same reason, unlike under a winding rule. In the
    // huge triangle the differences reach 64000, and 64000 * 64000 = 4096000000 does not fit a
    // signed 32-bit integer. The two points beside the diagonal would expose a wrong sign there.
    const Case cases[] = {
        {square, 5, 5, true, "square centre"},
        {square, 15, 5, false, "right of the square"},
        {square, -1, 5, false, "left of the square"},
        {square, 5, -1, false, "above the square"},
        {square, 5, 11, false, "below the square"},
        {cup, 5, 2, false, "in the notch"},
        {cup, 5, 8, true, "in the bottom of the cup"},
        {cup, 2, 2, true, "in the left arm"},
        {star, 50, 45, false, "star centre"},
        {star, 50, 10, true, "star top point"},
        {star, 10, 37, true, "star left point"},
        {triangle, 4, 4, true, "near the right angle"},
        {triangle, 15, 15, false, "beyond the hypotenuse"},
        {huge, -31500, -31000, true, "just below the long diagonal"},
        {huge, -31000, -31500, false, "just above the long diagonal"},
        {huge, 0, 31000, true, "near the bottom edge"},
    };
    for (const Case& c : cases) {
        FWPolygon polygon(c.shape.data(), static_cast<int32_t>(c.shape.size()));
        EXPECT_EQ(polygon.Contains(FWPoint(static_cast<int16_t>(c.h), static_cast<int16_t>(c.v))),
                  c.inside)
            << c.what;
    }
}

TEST(FWPolygonTest, TooFewPointsContainNothing)
{
    EXPECT_FALSE(FWPolygon().Contains(FWPoint(0, 0)));
    // Two points enclose no area, so neither the middle of the line nor a point beside it is
    // inside, and an empty polygon answers false without reading any point.
    const FWPoint line[] = {FWPoint(0, 0), FWPoint(10, 10)};
    EXPECT_FALSE(FWPolygon(line, 2).Contains(FWPoint(5, 5)));
    EXPECT_FALSE(FWPolygon(line, 2).Contains(FWPoint(2, 8)));
}
