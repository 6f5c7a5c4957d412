/*
 * Builds runs of contours by hand in model memory, orients them, joins the holes into the
 * perimeters around them, and compares the outlines that remain with expected vertex lists. The
 * fixture shares one run between its helpers, held as a pointer to the first contour and a count.
 * Contours are added first, then oriented, then joined, and the join lowers the count as holes
 * disappear. The results are read by walking the same run again from its unchanged start.
 */
#include "HandBuiltPolygons.h"
#include "RecordingProgressSink.h"

#include "ContourJoining.h"
#include "PolygonEditing.h"
#include "TranslationProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

// The state that has to be cleared from a contour once joining is over. The axis bits are left out
// because they are checked separately and outlive the join.
constexpr uintptr_t kContourBits = kContourHole | kContourHoleOfPerimeter | kContourReversed;

// Corners run counter-clockwise from (low, low), the facing a perimeter keeps. Used as a hole, the
// same square has to be turned by orientation.
std::vector<Point3> Square(float low, float high)
{
    return Planar({{low, low}, {high, low}, {high, high}, {low, high}});
}

std::vector<Point3> Reversed(std::vector<Point3> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

class ContourTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it must be tested
        // here before the group is made.
        if (HasFatalFailure())
            return;
        previousSink = AttachProgressSink(&sink);
        ASSERT_TRUE(group.Make());
    }

    void TearDown() override
    {
        AttachProgressSink(previousSink);
        ModelMemoryFixture::TearDown();
    }

    // Appends a contour to the run; the first one starts it.
    ModelPolygon* Add(const std::vector<Point3>& points, bool hole = false, uintptr_t bits = 0)
    {
        ModelPolygon* contour = BuildPolygon(group, points, (hole ? kContourHole : 0) | bits);
        // Later contours follow in the same memory, so the first pointer and the count describe
        // the whole run.
        if (!first)
            first = contour;
        ++count;
        return contour;
    }

    void OrientAndJoin()
    {
        OrientContours(first, count);
        // The count goes in by address because the join takes each removed hole off it; the first
        // pointer stays as it is.
        JoinHolesToPerimeters(first, &count);
    }

    std::vector<std::vector<Point3>> Run() const
    {
        std::vector<std::vector<Point3>> result;
        const ModelPolygon* contour = first;
        for (int32_t i = 0; i < count; ++i, contour = NextPolygon(contour))
            result.push_back(Positions(contour));
        return result;
    }

    // Gives the 1-based positions of the vertices flagged as the start of a bridge edge. A bridged
    // hole yields two: the way in and the way back.
    std::vector<int> BridgeEntries(const ModelPolygon* contour) const
    {
        std::vector<int> entries;
        for (int32_t i = 1; i <= contour->vertexCount; ++i)
            if (PolygonVertexAt(contour, i)->flags & kVertexBridge)
                entries.push_back(i);
        return entries;
    }

    // The run ends at the bottom pointer: the deleted holes gave their bytes back.
    bool RunEndsAtTheBottom() const
    {
        const ModelPolygon* contour = first;
        for (int32_t i = 0; i < count; ++i)
            contour = NextPolygon(contour);
        return reinterpret_cast<const char*>(contour) == gModelMemory.bottom;
    }

    GroupUnderConstruction group;
    RecordingProgressSink sink;
    ProgressSink* previousSink = nullptr;
    ModelPolygon* first = nullptr;
    int32_t count = 0;
};

TEST_F(ContourTest, SquareWithSquareHoleBecomesOnePolygonWithABridge)
{
    Add(Square(0, 4));
    Add(Square(1, 3), true);
    OrientAndJoin();
    ASSERT_EQ(count, 1);
    // The hole, turned clockwise, joins at the closest pair of corners (0, 0) and (1, 1).
    const std::vector<Point3> expected = Planar({{0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1},
                                                 {0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_EQ(Run()[0], expected);
    // Entry 1 is (0, 0), leaving for the hole at (1, 1); entry 6 is the repeated (1, 1), going
    // back to (0, 0). That makes 4 + 4 + 2 = 10 vertices.
    EXPECT_EQ(BridgeEntries(first), (std::vector<int>{1, 6}));
    EXPECT_EQ(first->flags & kContourBits, 0u);
    EXPECT_EQ(first->flags & kContourAxisMask, kAxisXY);
    EXPECT_TRUE(RunEndsAtTheBottom());
    EXPECT_FALSE(IsAborted());
}

TEST_F(ContourTest, HoleSharingAVertexIsJoinedThereWithoutABridge)
{
    Add(Square(0, 4));
    // Only one vertex is repeated here: 4 + 3 = 7 entries, with (0, 0) opening and closing the
    // hole's loop.
    Add(Planar({{0, 0}, {2, 1}, {1, 2}}), true);
    OrientAndJoin();
    ASSERT_EQ(count, 1);
    // The hole, reversed to (1, 2), (2, 1), (0, 0), is entered after the shared corner.
    const std::vector<Point3> expected =
        Planar({{0, 0}, {1, 2}, {2, 1}, {0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_EQ(Run()[0], expected);
    EXPECT_TRUE(BridgeEntries(first).empty());
    EXPECT_TRUE(RunEndsAtTheBottom());
}

TEST_F(ContourTest, HoleJoinsTheInnermostPerimeterThatHoldsIt)
{
    Add(Square(0, 10));
    Add(Square(2, 8));
    Add(Square(4, 6), true);
    OrientAndJoin();
    ASSERT_EQ(count, 2);
    const auto run = Run();
    EXPECT_EQ(run[0], Square(0, 10));
    // The hole lies within both squares, but only the inner one grows, to 4 + 4 + 2 vertices; the
    // outer one must stay untouched.
    EXPECT_EQ(run[1].size(), 10u);
    EXPECT_TRUE(RunEndsAtTheBottom());
}

TEST_F(ContourTest, HoleOutsideEveryPerimeterIsRemoved)
{
    // This removed hole starts the run, so the surviving perimeter has to end up at the address
    // the first pointer already holds.
    Add(Square(20, 22), true);
    Add(Square(0, 4));
    Add(Square(1, 3), true);
    Add(Square(30, 31), true);
    OrientAndJoin();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Run()[0].size(), 10u);
    EXPECT_TRUE(RunEndsAtTheBottom());
}

TEST_F(ContourTest, ReversedPerimeterGetsItsFacingBack)
{
    const std::vector<Point3> clockwise = Reversed(Square(0, 4));
    Add(clockwise, false, 0x100);
    Add(Square(1, 3), true);
    OrientContours(first, count);
    // Between the two calls the contour is stored turned, and this flag is what tells the join to
    // turn it back.
    EXPECT_EQ(first->flags & kContourReversed, kContourReversed);
    JoinHolesToPerimeters(first, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Run()[0].size(), 10u);
    EXPECT_LT(TwiceSignedAreaXY(Run()[0]), 0.0) << "clockwise, as it came";
    EXPECT_EQ(first->flags & kContourBits, 0u);
    EXPECT_EQ(first->flags & 0x100, 0x100u) << "the caller's bits stay";
}

TEST_F(ContourTest, ReversedPerimeterGetsItsFacingBackAlsoWithoutHoles)
{
    const std::vector<Point3> clockwise = Reversed(Square(0, 4));
    Add(clockwise);
    // With no hole in the run nothing is joined, yet the first square must still be turned back
    // and its flag cleared.
    Add(Square(10, 14));
    OrientAndJoin();
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Run()[0], clockwise);
    EXPECT_EQ(first->flags & kContourBits, 0u);
}

TEST_F(ContourTest, BlockedBridgeGivesWayToTheNextClosestPair)
{
    // A U shape: the hole in the right arm is closest to a vertex on the far side of the gap.
    Add(Planar({{0, 0}, {10, 0}, {10, 10}, {5.5f, 10}, {5.5f, 1}, {4.5f, 1}, {4.5f, 5.5f},
                {4.5f, 10}, {0, 10}}));
    // By squared distance (4.5, 5.5) is nearest, 2.5 from (6, 6), but that bridge would cross the
    // gap. Next come (5.5, 10) to (6, 6) and (5.5, 1) to (6, 5), both 16.25; the expected outline
    // takes the one that comes first along the perimeter.
    Add(Planar({{6, 5}, {7, 5}, {7, 6}, {6, 6}}), true);
    OrientAndJoin();
    ASSERT_EQ(count, 1);
    const std::vector<Point3> expected =
        Planar({{0, 0}, {10, 0}, {10, 10}, {5.5f, 10}, {6, 6}, {7, 6}, {7, 5}, {6, 5}, {6, 6},
                {5.5f, 10}, {5.5f, 1}, {4.5f, 1}, {4.5f, 5.5f}, {4.5f, 10}, {0, 10}});
    EXPECT_EQ(Run()[0], expected);
    EXPECT_EQ(BridgeEntries(first), (std::vector<int>{4, 9}));
}

TEST_F(ContourTest, SeveralHolesJoinOneAfterAnother)
{
    Add(Square(0, 20));
    Add(Square(2, 4), true);
    Add(Square(8, 10), true);
    Add(Square(14, 16), true);
    OrientAndJoin();
    ASSERT_EQ(count, 1);
    // Each hole adds its 4 corners and 2 repeated vertices, giving 22 in all.
    EXPECT_EQ(Run()[0].size(), 4u + 3 * 6);
    EXPECT_EQ(BridgeEntries(first).size(), 6u);
    EXPECT_TRUE(RunEndsAtTheBottom());
}

TEST_F(ContourTest, OrientationFacesPerimetersUpAndHolesDown)
{
    Add(Square(0, 4));
    Add(Reversed(Square(10, 14)));
    Add(Square(1, 3), true);
    Add(Reversed(Square(11, 13)), true);
    // In the z-y plane (x = 0), counter-clockwise seen from +x.
    Add({{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}});
    OrientContours(first, count);
    // A perimeter is turned when it comes clockwise and a hole when it comes counter-clockwise, so
    // only the second and third contours change.
    const std::vector<uintptr_t> reversed = {0, kContourReversed, kContourReversed, 0, 0};
    ModelPolygon* contour = first;
    for (size_t i = 0; i < reversed.size(); ++i, contour = NextPolygon(contour)) {
        EXPECT_EQ(contour->flags & kContourReversed, reversed[i]) << i;
        EXPECT_EQ(contour->flags & kContourAxisMask, i == 4 ? kAxisZY : kAxisXY) << i;
    }
    const auto run = Run();
    // The points themselves must have been reordered, not just the flag set.
    EXPECT_GT(TwiceSignedAreaXY(run[1]), 0.0);
    EXPECT_LT(TwiceSignedAreaXY(run[2]), 0.0);
}

TEST_F(ContourTest, GivenAxisIsKept)
{
    // The square lies in the x-y plane, so an axis worked out from its points would differ from
    // the one given.
    Add(Square(0, 4), false, kAxisXZ);
    OrientContours(first, count);
    EXPECT_EQ(first->flags & kContourAxisMask, kAxisXZ);
}

// Contours as a damaged file may give them: no crash, no endless loop, nothing outside
// the run changed, and every hole gone at the end.
TEST_F(ContourTest, DegenerateContoursAreHandled)
{
    Add(Square(0, 10));
    Add({}, true);
    Add(Planar({{1, 1}}), true);
    Add(Planar({{2, 2}, {3, 3}}), true);
    Add(Planar({{4, 4}, {4, 4}, {4, 4}}), true);
    Add(Planar({{5, 5}, {6, 6}, {7, 7}, {8, 8}}), true);
    Add({});
    Add(Planar({{1, 9}, {2, 9}, {3, 9}}));
    // This hole matches the first perimeter corner for corner.
    Add(Planar({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), true);
    const auto started = std::chrono::steady_clock::now();
    OrientAndJoin();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Nine contours less six holes leaves the square, the empty perimeter and the collinear one.
    EXPECT_EQ(count, 3);
    ModelPolygon* contour = first;
    for (int32_t i = 0; i < count; ++i, contour = NextPolygon(contour))
        EXPECT_EQ(contour->flags & kContourBits, 0u) << i;
    EXPECT_TRUE(RunEndsAtTheBottom());
    EXPECT_FALSE(IsAborted());
}

TEST_F(ContourTest, ManyHolesInALargePerimeter)
{
    std::vector<Point3> circle;
    for (int i = 0; i < 200; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / 200;
        circle.push_back({float(100 * std::cos(angle)), float(100 * std::sin(angle)), 0.0f});
    }
    // The hole grid reaches no further than (-40, -40), about 57 from the centre, so every hole
    // lies well inside the radius of 100.
    Add(circle);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            Add(Planar({{-40.0f + 16 * column, -40.0f + 16 * row},
                        {-36.0f + 16 * column, -40.0f + 16 * row},
                        {-36.0f + 16 * column, -36.0f + 16 * row},
                        {-40.0f + 16 * column, -36.0f + 16 * row}}),
                true);
    const auto started = std::chrono::steady_clock::now();
    OrientAndJoin();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Run()[0].size(), 200u + 25 * 6);
    // A joined outline still encloses the perimeter's area less the holes'.
    const double area = TwiceSignedAreaXY(Run()[0]);
    // Each bridge is walked once in each direction and adds no area. A 4 by 4 hole takes 2 * 16
    // off the doubled area, 800 for all 25; the tolerance absorbs float rounding.
    EXPECT_NEAR(area, TwiceSignedAreaXY(circle) - 25 * 2 * 16, 1.0);
}

TEST_F(ContourTest, NoRoomToJoinStopsWithTheHolesRemoved)
{
    Add(Square(0, 4));
    Add(Square(1, 3), true);
    void* taken = nullptr;
    // Taken after the contours are built, this leaves about 8 bytes, too few for the perimeter to
    // grow by a hole's vertices.
    ASSERT_TRUE(AllocFromTop(int32_t(FreeModelBytes() - 8), &taken));
    OrientAndJoin();
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Name(LastErrorText()), "Out of memory extending polygon");
    EXPECT_EQ(count, 1);
    // A failed join must leave the perimeter as it was, with no half-inserted hole.
    EXPECT_EQ(Run()[0], Square(0, 4));
    EXPECT_EQ(first->flags & kContourBits, 0u);
}

}  // namespace
