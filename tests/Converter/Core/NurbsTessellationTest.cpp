/*
 * Checks how NURBS curves and surfaces are sampled into points, lines, polygons and quadrilaterals
 * in the model memory, and how counts or space that will not do are refused. A test builds a
 * record at the bottom of the memory, fills in points and knots, weights them where needed and
 * then converts it. The polygons made begin where the record ends, so they can be read back from
 * there as lists of positions, while their coordinates go to the top end. A progress sink attached
 * for the length of the test collects the messages, which lets a refusal be checked by flag, text,
 * number and message count.
 */
#include "HandBuiltPolygons.h"
#include "RecordingProgressSink.h"

#include "NurbsTessellation.h"
#include "TranslationProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace {

const char kOutOfMemoryNurb[] = "Out of memory creating NURB";

class NurbsTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so it must be
        // asked for here before the memory is used.
        if (HasFatalFailure())
            return;
        previousSink = AttachProgressSink(&sink);
        ASSERT_TRUE(group.Make());
        // The top byte is left at zero on purpose: the tests expect 0xFFAABBCC on the polygons, so
        // the conversion has to fill it in.
        group.group->attributes.groupColour = 0x00AABBCC;
    }

    void TearDown() override
    {
        // The sink is a member of this test object, so it must be detached before the object goes
        // away.
        AttachProgressSink(previousSink);
        ModelMemoryFixture::TearDown();
    }

    NurbsCurve* Curve(std::vector<NurbsPoint> points, int32_t degree, std::vector<double> knots,
                      int32_t segments)
    {
        // Passing the memory's own bottom pointer moves it past the new record, which keeps the
        // record in place while polygons are added behind it.
        NurbsCurve* curve = NewNurbsCurve(&gModelMemory.bottom, gModelMemory.top,
                                          int32_t(points.size()), degree, segments);
        if (!curve)
            return nullptr;
        std::copy(points.begin(), points.end(), curve->points);
        // A curve has points + degree - 1 knots, without the outermost knot at either end: 3
        // points of degree 1 take 3, and 4 points of degree 2 take 5.
        EXPECT_EQ(knots.size(), points.size() + size_t(degree) - 1);
        std::copy(knots.begin(), knots.end(), curve->knots);
        // The next piece taken from the bottom starts here. A further call moves this mark on, so
        // NewPolygons then lists only what came after the newer curve.
        polygonsFrom = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
        return curve;
    }

    // The polygons made since the record was taken, as lists of positions.
    std::vector<std::vector<Point3>> NewPolygons() const
    {
        // Steps from polygon to polygon up to the bottom pointer. This holds only while nothing
        // but polygons has been taken from the bottom since the mark.
        std::vector<std::vector<Point3>> result;
        for (const ModelPolygon* p = polygonsFrom;
             reinterpret_cast<const char*>(p) < gModelMemory.bottom; p = NextPolygon(p))
            result.push_back(Positions(p));
        return result;
    }

    // Leaves `bytes` of free space between the two ends.
    void LeaveFree(size_t bytes)
    {
        // The space is taken from the top, so the mark for new polygons stays valid. Since the
        // allocator rounds sizes up, the result is checked exactly; the amounts used here, 40, 256
        // and 400, are multiples of 8.
        void* taken = nullptr;
        ASSERT_TRUE(AllocFromTop(int32_t(FreeModelBytes() - bytes), &taken));
        ASSERT_EQ(FreeModelBytes(), bytes);
    }

    void ExpectRefusal(const std::string& text, int32_t number)
    {
        EXPECT_TRUE(IsAborted());
        EXPECT_EQ(Name(LastErrorText()), text);
        EXPECT_EQ(LastErrorCode(), number);
        // Comparing the whole list also proves that the failure was reported once and not again by
        // a caller further up.
        EXPECT_EQ(sink.messages, (std::vector<std::string>{text + ": " + std::to_string(number)}));
    }

    GroupUnderConstruction group;
    RecordingProgressSink sink;
    ProgressSink* previousSink = nullptr;
    ModelPolygon* polygonsFrom = nullptr;
};

// A path one unit to the right and then one unit up. With degree 1 and knots 0, 1, 2 the corner
// lies at parameter 1.
const std::vector<NurbsPoint> kBentLine = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}};

// Four segments over the range 0 to 2 give steps of 0.5. The curve at 1.5 itself would be at (1,
// 0.5, 0), a position that must not show up in the result.
TEST_F(NurbsTest, FirstSampleOfASpanIsTakenAtItsFirstKnot)
{
    NurbsCurve* curve = Curve(kBentLine, 1, {0, 1, 2}, 4);
    ASSERT_NE(curve, nullptr);
    CurveToLines(group.group, &group.coordinates, &group.polygons, curve);
    ASSERT_FALSE(IsAborted());
    // Samples at 0, 0.5, 1, 1.5 (taken at 1.0) and 2; the line between the two equal
    // samples becomes a point.
    const std::vector<std::vector<Point3>> expected = {
        {{0, 0, 0}, {0.5f, 0, 0}}, {{0.5f, 0, 0}, {1, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}};
    EXPECT_EQ(NewPolygons(), expected);
    EXPECT_EQ(group.polygons, 4);
    // Each line brings two coordinates of its own, even the one that shrank to a point: 4 x 2 = 8.
    EXPECT_EQ(group.coordinates, 8);
    EXPECT_EQ(polygonsFrom->colour, 0xFFAABBCCu);
}

TEST_F(NurbsTest, CurveBecomesOnePolygonWithoutRepeatedNeighbours)
{
    NurbsCurve* curve = Curve(kBentLine, 1, {0, 1, 2}, 4);
    ASSERT_NE(curve, nullptr);
    CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
    ASSERT_FALSE(IsAborted());
    const std::vector<std::vector<Point3>> expected = {
        {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
    EXPECT_EQ(NewPolygons(), expected);
    EXPECT_EQ(group.polygons, 1);
    // There is one coordinate for each of the five samples. The repeated one is left out of the
    // polygon's vertices, but its coordinate stays in the group.
    EXPECT_EQ(group.coordinates, 5);
    EXPECT_EQ(polygonsFrom->colour, 0xFFAABBCCu);
}

// Eight segments give nine samples, 0.5 apart. Those at 1.5, 2.5 and 3.5 are the first of their
// spans, so they are taken at 1, 2 and 3 and repeat their neighbours. The one at 0.5 survives
// because the first span already had its first sample at 0. Six different neighbours remain, and
// the closing point reduces them to five vertices.
TEST_F(NurbsTest, ClosedCurveLosesItsRepeatedEndPoint)
{
    const std::vector<NurbsPoint> square = {
        {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}};
    NurbsCurve* curve = Curve(square, 1, {0, 1, 2, 3, 4}, 8);
    ASSERT_NE(curve, nullptr);
    CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
    // The first sample goes as the repeat of the last, whose place it keeps.
    const std::vector<std::vector<Point3>> expected = {
        {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}};
    EXPECT_EQ(NewPolygons(), expected);
}

// At the middle the three points count 1/4, 1/2 and 1/4. The height is (w / 2) / (1/2 + w / 2),
// which is 0.5 for a weight of 1 and 1 / 1.5 = 2/3 for a weight of 2. By symmetry x stays at 1.
TEST_F(NurbsTest, WeightsPullTheCurveTowardTheirPoint)
{
    // A quadratic arc over (1, 1), sampled at its middle.
    const std::vector<NurbsPoint> arc = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}};
    float middleHeight[2];
    const double weights[2] = {1.0, 2.0};
    for (int k = 0; k < 2; ++k) {
        NurbsCurve* curve = Curve(arc, 2, {0, 0, 1, 1}, 2);
        ASSERT_NE(curve, nullptr);
        curve->points[1].w = weights[k];
        // Multiplies each position by its weight, so it has to run after the weight is set and
        // before the conversion, which divides by the blended weight.
        WeightCurvePoints(curve);
        EXPECT_EQ(curve->points[0].x, 0.0);
        EXPECT_EQ(curve->points[2].x, 2.0) << "a weight of 1.0 leaves the point as it is";
        EXPECT_EQ(curve->points[1].y, weights[k]);
        CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
        // Just one polygon is found in each round, although both rounds use the same group,
        // because Curve moved the mark.
        const auto polygons = NewPolygons();
        ASSERT_EQ(polygons.size(), 1u);
        ASSERT_EQ(polygons[0].size(), 3u);
        EXPECT_FLOAT_EQ(polygons[0][1].x, 1.0f);
        middleHeight[k] = polygons[0][1].y;
    }
    EXPECT_FLOAT_EQ(middleHeight[0], 0.5f);
    EXPECT_FLOAT_EQ(middleHeight[1], 2.0f / 3.0f);
}

TEST_F(NurbsTest, PointsAreTakenIntoTheGroupsSpace)
{
    // The shift sits in the fourth row of the matrix, so x gains 10 and z loses 1: (0.5, 0, 0)
    // becomes (10.5, 0, -1).
    group.group->info.positionMatrix.m[3][0] = 10.0;
    group.group->info.positionMatrix.m[3][2] = -1.0;
    NurbsCurve* curve = Curve(kBentLine, 1, {0, 1, 2}, 4);
    ASSERT_NE(curve, nullptr);
    CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
    const std::vector<std::vector<Point3>> expected = {
        {{10, 0, -1}, {10.5f, 0, -1}, {11, 0, -1}, {11, 1, -1}}};
    EXPECT_EQ(NewPolygons(), expected);
}

class SurfaceTest : public NurbsTest {
protected:
    // A flat net of 2 x 2 points: the surface point at (u, v) is (u, v, 0).
    NurbsSurface* Flat(int32_t segmentsU, int32_t segmentsV)
    {
        NurbsSurface* s = NewNurbsSurface(&gModelMemory.bottom, gModelMemory.top, 2, 2, 1, 1,
                                          segmentsU, segmentsV);
        if (!s)
            return nullptr;
        // The index in v runs fastest: net point (i, k) is stored at i * 2 + k, so (1, 0) is the
        // third point.
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                s->points[i * 2 + k] = {double(i), double(k), 0.0, 1.0};
        s->knotsU[0] = s->knotsV[0] = 0.0;
        s->knotsU[1] = s->knotsV[1] = 1.0;
        polygonsFrom = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
        return s;
    }
};

TEST_F(SurfaceTest, GridOfQuadrilaterals)
{
    NurbsSurface* surface = Flat(4, 3);
    ASSERT_NE(surface, nullptr);
    char* const coordinatesEnd = gModelMemory.top;
    SurfaceToQuads(group.group, &group.coordinates, &group.polygons, surface);
    ASSERT_FALSE(IsAborted());
    // 4 by 3 segments need 5 x 4 = 20 grid points, shared by the 4 x 3 = 12 quadrilaterals.
    EXPECT_EQ(group.coordinates, 20);
    EXPECT_EQ(group.polygons, 12);
    const auto quads = NewPolygons();
    ASSERT_EQ(quads.size(), 12u);
    for (const auto& quad : quads)
        EXPECT_EQ(quad.size(), 4u);
    // Divided as double and then rounded to float, because the positions are compared exactly and
    // a division in float could differ in the last bit.
    const float third = float(1.0 / 3.0);
    EXPECT_EQ(quads[0], (std::vector<Point3>{{0, 0, 0}, {0.25f, 0, 0}, {0.25f, third, 0},
                                             {0, third, 0}}));
    EXPECT_EQ(quads[11], (std::vector<Point3>{{0.75f, float(2.0 / 3.0), 0},
                                              {1, float(2.0 / 3.0), 0}, {1, 1, 0}, {0.75f, 1, 0}}));
    EXPECT_EQ(polygonsFrom->colour, 0xFFAABBCCu);
    // Only the coordinates stay at the top: the grid's space is given back.
    EXPECT_EQ(gModelMemory.top, coordinatesEnd - 20 * kCoordinateRecordSize);
}

// The two degrees also give knot rows of different length, 3 + 2 - 1 = 4 in u and 2 + 1 - 1 = 2 in
// v. Halfway along u the raised row counts one half, so z is 2 / 2 = 1 there.
TEST_F(SurfaceTest, EachDirectionHasItsOwnDegree)
{
    // Quadratic in u with the middle row raised to z = 2, linear in v.
    NurbsSurface* s =
        NewNurbsSurface(&gModelMemory.bottom, gModelMemory.top, 3, 2, 2, 1, 2, 1);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k)
            s->points[i * 2 + k] = {double(i), double(k), i == 1 ? 2.0 : 0.0, 1.0};
    const double knotsU[4] = {0, 0, 1, 1};
    std::copy(knotsU, knotsU + 4, s->knotsU);
    s->knotsV[0] = 0.0;
    s->knotsV[1] = 1.0;
    polygonsFrom = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    SurfaceToQuads(group.group, &group.coordinates, &group.polygons, s);
    const auto quads = NewPolygons();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0], (std::vector<Point3>{{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}}));
    EXPECT_EQ(quads[1], (std::vector<Point3>{{1, 0, 1}, {2, 0, 0}, {2, 1, 0}, {1, 1, 1}}));
}

// Sampled where the caller chooses: a quadratic arc of two spans (knots 0, 1 inside the usual
// clamped vector 0 0 0 1 2 2 2 without its end knots), its point and first derivative by
// de Boor's construction, the end of the parameter taking the last span.
TEST_F(NurbsTest, OneSplineEvaluatedWhereTheCallerChooses)
{
    const NurbsPoint points[4] = {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}};
    const double knots[5] = {0, 0, 1, 2, 2};
    // Working space for degree + 1 points, here 2 + 1 = 3.
    NurbsPoint scratch[3];
    NurbsPoint d;
    struct Sample {
        double u;
        NurbsPoint point, derivative;
    };
    // Traced for u = 0.5: the first step blends the points to (0.5, 1) and (1.5, 2), the second
    // gives (1, 1.5). The derivative is the degree times the difference of those two over the span
    // length, 2 x (1, 1) = (2, 2). At u = 1 the spans meet midway between the second and third
    // point.
    const Sample samples[] = {
        {0.0, {0, 0, 0, 1}, {2, 4, 0, 0}},
        {1.0, {2, 2, 0, 1}, {2, 0, 0, 0}},
        {0.5, {1, 1.5, 0, 1}, {2, 2, 0, 0}},
        {2.0, {4, 0, 0, 1}, {2, -4, 0, 0}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.u);
        const NurbsPoint p = EvaluateNurbsSpline(points, 4, 2, knots, s.u, scratch, &d);
        EXPECT_DOUBLE_EQ(p.x, s.point.x);
        EXPECT_DOUBLE_EQ(p.y, s.point.y);
        // With all weights at 1 the blended weight stays 1 along the whole curve, so its
        // derivative is 0.
        EXPECT_DOUBLE_EQ(p.w, 1.0);
        EXPECT_DOUBLE_EQ(d.x, s.derivative.x);
        EXPECT_DOUBLE_EQ(d.y, s.derivative.y);
        EXPECT_DOUBLE_EQ(d.w, 0.0);
    }
    // The degree must be at least 1 and below the point count, so 3 is the highest degree for 4
    // points.
    EXPECT_TRUE(DescribesNurbsSpline(4, 3));
    EXPECT_FALSE(DescribesNurbsSpline(4, 4));
    EXPECT_FALSE(DescribesNurbsSpline(1, 0));
}

struct CurveCounts {
    int32_t points, degree, segments;
};

class CurveRefusal : public NurbsTest, public ::testing::WithParamInterface<CurveCounts> {};

// A degree not below the point count would evaluate past the control points and knots.
TEST_P(CurveRefusal, CountsThatDescribeNoCurveAreRefused)
{
    const CurveCounts& c = GetParam();
    char* const bottom = gModelMemory.bottom;
    // A local copy of the bottom is passed, so the test can see that a refusal does not move it.
    char* place = bottom;
    EXPECT_EQ(NewNurbsCurve(&place, gModelMemory.top, c.points, c.degree, c.segments), nullptr);
    EXPECT_EQ(place, bottom);
    // The number is the point count just as it was passed in, even when it is negative or zero.
    ExpectRefusal(kOutOfMemoryNurb, c.points);
}

// The cases cover a degree equal to the point count, above it, zero and negative, no segments, and
// point counts of zero and below. The last describes a valid curve by its counts, but the size of
// its record goes beyond 32 bits.
INSTANTIATE_TEST_SUITE_P(Cases, CurveRefusal,
                         ::testing::Values(CurveCounts{3, 3, 4}, CurveCounts{3, 7, 4},
                                           CurveCounts{1, 1, 4}, CurveCounts{3, 0, 4},
                                           CurveCounts{3, -1, 4}, CurveCounts{3, 1, 0},
                                           CurveCounts{-2, 1, 4}, CurveCounts{0, 0, 0},
                                           CurveCounts{0x7FFFFFFF, 2, 4}));

// The number reported is pointsU x pointsV, for example 2 x 3 = 6. It is held at 0x7FFFFFFF when
// the product does not fit, as with 100000 x 100000.
struct SurfaceCounts {
    int32_t pointsU, pointsV, degreeU, degreeV, segmentsU, segmentsV;
    int32_t reported;
};

class SurfaceRefusal : public NurbsTest, public ::testing::WithParamInterface<SurfaceCounts> {};

TEST_P(SurfaceRefusal, CountsThatDescribeNoSurfaceAreRefused)
{
    const SurfaceCounts& c = GetParam();
    char* const bottom = gModelMemory.bottom;
    char* place = bottom;
    EXPECT_EQ(NewNurbsSurface(&place, gModelMemory.top, c.pointsU, c.pointsV, c.degreeU,
                              c.degreeV, c.segmentsU, c.segmentsV),
              nullptr);
    EXPECT_EQ(place, bottom);
    ExpectRefusal(kOutOfMemoryNurb, c.reported);
}

// Except in the last case, one direction is at fault while the other is valid, so a check that
// looked at only one of them would be noticed. In the last the counts are valid and only the size
// is too much.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceRefusal,
                         ::testing::Values(SurfaceCounts{2, 3, 2, 1, 1, 1, 6},
                                           SurfaceCounts{3, 2, 1, 2, 1, 1, 6},
                                           SurfaceCounts{3, 3, 0, 1, 1, 1, 9},
                                           SurfaceCounts{3, 3, 1, 1, 0, 1, 9},
                                           SurfaceCounts{3, 3, 1, 1, 1, -5, 9},
                                           SurfaceCounts{100000, 100000, 3, 3, 4, 4,
                                                         0x7FFFFFFF}));

TEST_F(NurbsTest, CurveRecordMustEndMoreThan16BytesBelowTheLimit)
{
    char* const start = gModelMemory.bottom;
    char* place = start;
    NurbsCurve* curve = NewNurbsCurve(&place, gModelMemory.top, 5, 3, 10);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(curve), start);
    // Five points of degree 3 have 5 + 3 - 1 = 7 knots and 3 + 1 = 4 scratch points; the record
    // must reach past both.
    EXPECT_GE(reinterpret_cast<char*>(curve->knots + 7), reinterpret_cast<char*>(curve->points + 5));
    EXPECT_LE(reinterpret_cast<char*>(curve->scratch + 4), place);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(place) % 8, 0u);
    // A fresh record starts with weights of 1 and knots of 0, before a caller fills in anything.
    EXPECT_EQ(curve->points[4].w, 1.0);
    EXPECT_EQ(curve->knots[6], 0.0);
    // Measured from a call that succeeded, so the limits below do not depend on how the record is
    // laid out.
    const size_t size = size_t(place - start);

    // Going back to the start builds over the same bytes. The memory's own bottom never moved, so
    // nothing has to be given back.
    place = start;
    EXPECT_NE(NewNurbsCurve(&place, start + size + 17, 5, 3, 10), nullptr);
    place = start;
    EXPECT_EQ(NewNurbsCurve(&place, start + size + 16, 5, 3, 10), nullptr);
    EXPECT_EQ(place, start);
    ExpectRefusal(kOutOfMemoryNurb, 5);
}

// A surface needs only one spare byte where a curve needs 17. The number reported is the size of
// the net, 4 x 3 = 12.
TEST_F(NurbsTest, SurfaceRecordMustEndBelowTheLimit)
{
    char* const start = gModelMemory.bottom;
    char* place = start;
    ASSERT_NE(NewNurbsSurface(&place, gModelMemory.top, 4, 3, 2, 1, 5, 5), nullptr);
    const size_t size = size_t(place - start);

    place = start;
    EXPECT_NE(NewNurbsSurface(&place, start + size + 1, 4, 3, 2, 1, 5, 5), nullptr);
    place = start;
    EXPECT_EQ(NewNurbsSurface(&place, start + size, 4, 3, 2, 1, 5, 5), nullptr);
    ExpectRefusal(kOutOfMemoryNurb, 12);
}

TEST_F(SurfaceTest, NoRoomForTheTensorRow)
{
    NurbsSurface* surface = Flat(4, 3);
    ASSERT_NE(surface, nullptr);
    // Too little for even the row of points that evaluating the surface needs, so the conversion
    // fails before the grid is asked for. The 2 reported matches the net's point count in either
    // direction.
    LeaveFree(40);
    char* const bottom = gModelMemory.bottom;
    char* const top = gModelMemory.top;
    SurfaceToQuads(group.group, &group.coordinates, &group.polygons, surface);
    ExpectRefusal("Out of memory allocating tensor vertices", 2);
    EXPECT_EQ(gModelMemory.bottom, bottom);
    EXPECT_EQ(gModelMemory.top, top);
    EXPECT_EQ(group.coordinates, 0);
}

TEST_F(SurfaceTest, NoRoomForTheMesh)
{
    NurbsSurface* surface = Flat(4, 3);
    ASSERT_NE(surface, nullptr);
    // Now the row fits but the grid of 5 x 4 = 20 vertices does not. Both ends must be back where
    // they were, so the space for the row has to be returned as well.
    LeaveFree(400);
    char* const bottom = gModelMemory.bottom;
    char* const top = gModelMemory.top;
    SurfaceToQuads(group.group, &group.coordinates, &group.polygons, surface);
    ExpectRefusal("Out of memory allocating NURBS mesh vertices", 20);
    EXPECT_EQ(gModelMemory.bottom, bottom);
    EXPECT_EQ(gModelMemory.top, top);
    EXPECT_EQ(group.coordinates, 0);
    EXPECT_EQ(group.polygons, 0);
}

TEST_F(NurbsTest, NoRoomForTheCurvePolygon)
{
    NurbsCurve* curve = Curve(kBentLine, 1, {0, 1, 2}, 40);
    ASSERT_NE(curve, nullptr);
    LeaveFree(256);
    // The number reported is the running polygon count; setting it to 7 makes it recognisable in
    // the message.
    group.polygons = 7;
    CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
    ExpectRefusal("Out of memory creating CoordQuadPoly", 7);
    EXPECT_EQ(group.coordinates, 0);
    // No part of a polygon may be left behind: the bottom is still where the curve record ended.
    EXPECT_EQ(reinterpret_cast<char*>(polygonsFrom), gModelMemory.bottom);
}

TEST_F(NurbsTest, LinesStopWhenTheMemoryRunsOut)
{
    // Far more lines than the memory can hold. The loop has to stop at the first failure, which
    // shows as a single message and a short running time.
    NurbsCurve* curve = Curve(kBentLine, 1, {0, 1, 2}, 2000000);
    ASSERT_NE(curve, nullptr);
    const auto started = std::chrono::steady_clock::now();
    CurveToLines(group.group, &group.coordinates, &group.polygons, curve);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_LE(gModelMemory.bottom, gModelMemory.top);
}

TEST_F(NurbsTest, OddKnotsGiveNoCrash)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In turn: spans without length, falling knots, values that are not numbers, and infinities
    // among ordinary knots.
    const std::vector<std::vector<double>> knotSets = {
        {1, 1, 1, 1, 1}, {4, 3, 2, 1, 0}, {nan, nan, nan, nan, nan}, {0, inf, 1, -inf, 2}};
    // Weights of 0 and -1 can bring the blended weight to zero, so the division may give infinite
    // or undefined positions even where the knots are usable.
    const std::vector<NurbsPoint> points = {
        {0, 0, 0, 1}, {1, 2, 0, 0}, {2, 0, 0, 1}, {3, 1, 0, -1}};
    for (const auto& knots : knotSets) {
        NurbsCurve* curve = Curve(points, 2, knots, 12);
        ASSERT_NE(curve, nullptr);
        WeightCurvePoints(curve);
        CurveToLines(group.group, &group.coordinates, &group.polygons, curve);
        CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
        // Samples that cannot be used are no reason to abort the translation.
        EXPECT_FALSE(IsAborted());
    }
    // Only finite positions became coordinates.
    for (int32_t i = 0; i < group.coordinates; ++i) {
        const ModelCoordinate* c = GroupCoordinate(group.group, i);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(std::isfinite(c->position[k]));
    }
}

TEST_F(NurbsTest, NothingHappensOnceAborted)
{
    // Made before the abort is set, because afterwards no record is handed out, as the call
    // further down shows.
    NurbsCurve* curve = Curve(kBentLine, 1, {0, 1, 2}, 4);
    ASSERT_NE(curve, nullptr);
    SetAborted();
    char* place = gModelMemory.bottom;
    EXPECT_EQ(NewNurbsCurve(&place, gModelMemory.top, 3, 1, 4), nullptr);
    CurveToLines(group.group, &group.coordinates, &group.polygons, curve);
    CurveToPolygon(group.group, &group.coordinates, &group.polygons, curve);
    EXPECT_EQ(group.coordinates, 0);
    EXPECT_EQ(group.polygons, 0);
    // Calls made after an abort stay silent, so they cannot bury the message that explains the
    // first failure.
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
