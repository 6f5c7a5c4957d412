/*
 * Tests how BreakComplexPolygons cuts a polygon into convex pieces no larger than a limit. The
 * tests build a ModelPolygon from a list of points, cut it and read the new pieces, which lie one
 * behind another in the detonate buffer, by stepping with NextPolygon. Break translates the pieces
 * back into vertex numbers and leaves firstPiece and pieceCount for the geometric checks, so it
 * has to run before them. Failures are read from the abort state and from the messages the sink
 * recorded. The last two tests cut each outline twice, by the plain walk and with an index, and
 * demand the same outcome.
 */
#include "HandBuiltPolygons.h"
#include "RecordingProgressSink.h"

#include "ComplexPolygons.h"
#include "PolygonEditing.h"
#include "TranslationProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>

namespace {

using Pieces = std::vector<std::vector<int>>;

constexpr int32_t kNoLimit = 0x7FFFFFFF;
const char kOutOfMemory[] = "Out of memory breaking up complex polygons";

// Counter-clockwise in the x-y plane, vertex 1 on the positive x axis.
std::vector<Point3> RegularPolygon(int n, float radius = 10.0f)
{
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / n;
        points.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.0f});
    }
    return points;
}

// Points alternately on an outer and an inner circle: every inner point is a reflex corner.
std::vector<Point3> Star(int tips, float outer = 10.0f, float inner = 4.0f)
{
    std::vector<Point3> points;
    for (int i = 0; i < 2 * tips; ++i) {
        // Two points per tip, so the step is half a tip: Star(7) has 14 points, 360 / 14 = 25.7
        // degrees apart.
        const double angle = 3.14159265358979323846 * i / tips;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back({float(r * std::cos(angle)), float(r * std::sin(angle)), 0.0f});
    }
    return points;
}

// A comb: a spine along the bottom with teeth pointing up.
std::vector<Point3> Comb(int teeth)
{
    std::vector<Point3> points;
    points.push_back({0.0f, 0.0f, 0.0f});
    points.push_back({float(2 * teeth - 1), 0.0f, 0.0f});
    // Teeth run from right to left, which keeps the outline counter-clockwise. Comb(2) gives
    // (0,0), (3,0), (3,5), (2,5), (2,1), (1,1), (1,5), (0,5): four points per tooth.
    for (int t = teeth - 1; t >= 0; --t) {
        const float left = float(2 * t);
        points.push_back({left + 1.0f, 5.0f, 0.0f});
        points.push_back({left, 5.0f, 0.0f});
        // The leftmost tooth has no gap on its left; its last point closes straight down to the
        // origin.
        if (t > 0) {
            points.push_back({left, 1.0f, 0.0f});
            points.push_back({left - 1.0f, 1.0f, 0.0f});
        }
    }
    return points;
}

// Tests that no corner turns right, so the outline must be counter-clockwise: a clockwise square
// fails. It looks at one corner at a time and would accept an outline that winds round twice,
// which a comparison of areas can catch.
bool IsConvexXY(const std::vector<Point3>& p)
{
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const Point3& a = p[i];
        const Point3& b = p[(i + 1) % n];
        const Point3& c = p[(i + 2) % n];
        const double cross =
            (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        if (cross < -1e-9)
            return false;
    }
    return true;
}

class BreakComplexPolygonsTest : public ModelMemoryFixture {
protected:
    void SetUp() override
    {
        ModelMemoryFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so it has to be
        // looked for here before the state is used.
        if (HasFatalFailure())
            return;
        previousSink = AttachProgressSink(&sink);
        // High enough that the setting does not lower the limits the tests pass; tests of the
        // setting overwrite it.
        fState->maxPolygonSize = 512;
        ASSERT_TRUE(group.Make());
        ASSERT_TRUE(AllocDetonateBuffer());
    }

    void TearDown() override
    {
        // The sink is a member of this fixture and dies with it, so it must be detached here.
        AttachProgressSink(previousSink);
        ModelMemoryFixture::TearDown();
    }

    // What one cut gives, for comparing the indexed cut with the plain walk: its pieces (the
    // vertices' numbers in the polygon and the entries' flags), the polygon's flags and the
    // marks the cut leaves on its entries.
    struct Outcome {
        int32_t count = 0;
        std::vector<std::vector<std::pair<int, uint32_t>>> pieces;
        uintptr_t flags = 0;
        std::vector<uint32_t> marks;
        bool operator==(const Outcome& o) const
        {
            return count == o.count && pieces == o.pieces && flags == o.flags && marks == o.marks;
        }
    };
    // Builds a new polygon for each cut, because a cut leaves marks on the entries that could mix
    // with those of the next.
    Outcome CutWith(const std::vector<Point3>& points, int32_t limit, bool force, bool indexed)
    {
        // With 4 even the smallest polygon that can be cut uses the index; with kNoLimit none
        // does.
        SetIndexedCuttingFrom(indexed ? 4 : kNoLimit);
        ModelPolygon* polygon = BuildPolygon(group, points);
        Outcome o;
        // Without a polygon the outcome stays empty, and two empty outcomes are equal; the tests
        // therefore also check that outlines were really cut.
        if (!polygon)
            return o;
        std::map<const ModelCoordinate*, int> number;
        // emplace keeps the first number should two entries share a coordinate. A pointer not in
        // the map reads as 0 below, since operator[] inserts a zero.
        for (int32_t i = 0; i < polygon->vertexCount; ++i)
            number.emplace(PolygonVertices(polygon)[i].coordinate, i + 1);
        ModelPolygon* first = nullptr;
        o.count = BreakComplexPolygons(polygon, limit, force, &first);
        const ModelPolygon* piece = first;
        for (int32_t k = 0; k < o.count; ++k, piece = NextPolygon(piece)) {
            o.pieces.emplace_back();
            for (int32_t i = 0; i < piece->vertexCount; ++i)
                o.pieces.back().emplace_back(number[PolygonVertices(piece)[i].coordinate],
                                             PolygonVertices(piece)[i].flags);
        }
        o.flags = polygon->flags;
        for (int32_t i = 0; i < polygon->vertexCount; ++i)
            o.marks.push_back(PolygonVertices(polygon)[i].flags);
        // The threshold outlives this call, so it has to be put back for later cuts.
        SetIndexedCuttingFrom(48);
        return o;
    }

    // The pieces as 1-based positions of the polygon's vertices; 0 for an entry that is not
    // one of them.
    Pieces Break(ModelPolygon* polygon, int32_t limit, bool force)
    {
        // Vertices are recognised by the address of their coordinate, not by position, so two
        // vertices in one place stay apart as long as each has its own coordinate.
        std::map<const ModelCoordinate*, int> position;
        for (int i = 0; i < polygon->vertexCount; ++i)
            position[PolygonVertices(polygon)[i].coordinate] = i + 1;
        // Cleared so that a cut that yields nothing does not leave the previous cut's pieces to be
        // read.
        firstPiece = nullptr;
        pieceCount = BreakComplexPolygons(polygon, limit, force, &firstPiece);
        Pieces result;
        ModelPolygon* piece = firstPiece;
        for (int32_t k = 0; k < pieceCount; ++k) {
            std::vector<int> vertices;
            for (int32_t i = 0; i < piece->vertexCount; ++i) {
                auto found = position.find(PolygonVertices(piece)[i].coordinate);
                vertices.push_back(found == position.end() ? 0 : found->second);
            }
            result.push_back(vertices);
            piece = NextPolygon(piece);
        }
        return result;
    }

    std::vector<std::vector<Point3>> PiecePositions() const
    {
        std::vector<std::vector<Point3>> result;
        const ModelPolygon* piece = firstPiece;
        for (int32_t k = 0; k < pieceCount; ++k, piece = NextPolygon(piece))
            result.push_back(Positions(piece));
        return result;
    }

    // The pieces lie whole inside the detonate buffer.
    bool PiecesInsideBuffer() const
    {
        const char* p = reinterpret_cast<const char*>(firstPiece);
        for (int32_t k = 0; k < pieceCount; ++k) {
            // The start is checked before the vertex count is read there, since that count decides
            // where the next piece begins. A piece may end exactly at detonateEnd.
            if (p < gModelMemory.detonateStart || p >= gModelMemory.detonateEnd)
                return false;
            const ModelPolygon* piece = reinterpret_cast<const ModelPolygon*>(p);
            p += PolygonRecordSize(piece->vertexCount);
            if (p > gModelMemory.detonateEnd)
                return false;
        }
        return true;
    }

    // The pieces just made are convex, keep to the limit, cover the outline (in the x-y
    // plane) exactly and name only its vertices.
    void ExpectConvexPiecesCover(const std::vector<Point3>& outline, int32_t limit,
                                 const Pieces& pieces) const
    {
        EXPECT_TRUE(PiecesInsideBuffer());
        double area = 0.0;
        for (const auto& piece : PiecePositions()) {
            EXPECT_LE(int32_t(piece.size()), limit);
            EXPECT_GE(piece.size(), 3u);
            EXPECT_TRUE(IsConvexXY(piece));
            // Counter-clockwise pieces have positive areas, so a missing piece makes the sum too
            // small and an overlap makes it too large. The tolerance below is relative, 1e-4 of
            // the outline's doubled area.
            area += TwiceSignedAreaXY(piece);
        }
        const double expected = TwiceSignedAreaXY(outline);
        EXPECT_NEAR(area, expected, 1e-4 * std::fabs(expected));
        for (const auto& piece : pieces)
            for (int vertex : piece)
                EXPECT_NE(vertex, 0);
    }

    GroupUnderConstruction group;
    RecordingProgressSink sink;
    ProgressSink* previousSink = nullptr;
    ModelPolygon* firstPiece = nullptr;
    int32_t pieceCount = 0;
};

struct ConvexCase {
    const char* name;
    int vertices;
    // The setting. The limit in force is the smaller of this and the caller's, and a value below 3
    // in either counts as none: 4 and 20 give 4, 0 and 3 give 3, 0 and kNoLimit give no limit.
    int32_t maxPolygonSize;
    int32_t limit;
    bool force;
    Pieces expected;  // empty: passed through
};

class ConvexSplitting : public BreakComplexPolygonsTest,
                        public ::testing::WithParamInterface<ConvexCase> {};

TEST_P(ConvexSplitting, GivesThePiecesOfItsLimit)
{
    const ConvexCase& c = GetParam();
    fState->maxPolygonSize = c.maxPolygonSize;
    ModelPolygon* polygon = BuildPolygon(group, RegularPolygon(c.vertices));
    ASSERT_NE(polygon, nullptr);
    const Pieces pieces = Break(polygon, c.limit, c.force);
    if (c.expected.empty()) {
        EXPECT_EQ(pieceCount, 1);
        EXPECT_EQ(firstPiece, polygon) << "passed through unchanged";
    } else {
        EXPECT_EQ(pieces, c.expected);
        EXPECT_TRUE(PiecesInsideBuffer());
    }
    EXPECT_FALSE(IsAborted());
}

// For these convex polygons, n corners under limit L make (n - 2) / (L - 2) pieces, rounded up: 10
// under 5 make 8 / 3, so 3, and 10 under 4 make 4. Limit 4 takes two neighbours from each end of
// what remains, as in 1, 2, 9, 10 and then 2, 3, 8, 9; limits 3 and 5 fan out from vertex 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvexSplitting,
    ::testing::Values(
        ConvexCase{"PentagonLimit3FansAroundVertex1", 5, 512, 3, false,
                   {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}},
        ConvexCase{"PentagonLimit4PeelsQuadrilaterals", 5, 512, 4, false,
                   {{1, 2, 4, 5}, {2, 3, 4}}},
        ConvexCase{"PentagonLimit20PassesThrough", 5, 512, 20, false, {}},
        ConvexCase{"SettingOf4LowersTheLimit20", 5, 4, 20, false, {{1, 2, 4, 5}, {2, 3, 4}}},
        ConvexCase{"TenVerticesLimit4", 10, 512, 4, false,
                   {{1, 2, 9, 10}, {2, 3, 8, 9}, {3, 4, 7, 8}, {4, 5, 6, 7}}},
        ConvexCase{"TenVerticesLimit5Fans", 10, 512, 5, false,
                   {{1, 2, 3, 4, 5}, {1, 5, 6, 7, 8}, {1, 8, 9, 10}}},
        ConvexCase{"ForcedConvexWithinTheLimitPassesThrough", 5, 512, 20, true, {}},
        ConvexCase{"NoLimitFromTheSettingNorTheCaller", 40, 0, kNoLimit, false, {}},
        ConvexCase{"CallerLimitBelow3IsNoLimitOfItsOwn", 40, 512, 0, false, {}},
        // The setting's "no limit" must not lift a format's own limit: a writer of
        // triangles still gets triangles.
        ConvexCase{"SettingBelow3KeepsTheCallersLimit", 6, 0, 3, false,
                   {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 6}}},
        ConvexCase{"SettingBelow3KeepsTheCallersLimit4", 6, 2, 4, false,
                   {{1, 2, 5, 6}, {2, 3, 4, 5}}}),
    [](const ::testing::TestParamInfo<ConvexCase>& info) { return std::string(info.param.name); });

TEST_F(BreakComplexPolygonsTest, SmallPolygonsPassThrough)
{
    // Up to three vertices there is nothing to cut, even when forced, and the result is the
    // polygon itself rather than a copy.
    for (int n = 1; n <= 3; ++n) {
        std::vector<Point3> points = RegularPolygon(n);
        ModelPolygon* polygon = BuildPolygon(group, points);
        ASSERT_NE(polygon, nullptr);
        Break(polygon, 3, true);
        EXPECT_EQ(pieceCount, 1) << n;
        EXPECT_EQ(firstPiece, polygon) << n;
    }
    ModelPolygon* empty = BuildPolygon(group, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(BreakComplexPolygons(empty, 3, true, &firstPiece), 0);
}

TEST_F(BreakComplexPolygonsTest, LShapedHexagonGivesTwoConvexQuadrilaterals)
{
    const std::vector<Point3> points = Planar({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    ModelPolygon* polygon = BuildPolygon(group, points);
    ASSERT_NE(polygon, nullptr);
    // The reflex corner is vertex 4 at (1, 1). One diagonal from it to vertex 1 at (0, 0) removes
    // it and leaves two quadrilaterals of area 1.5 each, within the limit of 4.
    EXPECT_EQ(Break(polygon, 4, true), (Pieces{{4, 5, 6, 1}, {1, 2, 3, 4}}));
    for (const auto& piece : PiecePositions())
        EXPECT_TRUE(IsConvexXY(piece));

    // The polygon keeps its vertices; each entry carries the mark of the corner before it,
    // and only the corner at vertex 4 is not convex.
    EXPECT_EQ(Positions(polygon), points);
    for (int entry = 1; entry <= 6; ++entry)
        EXPECT_EQ(PolygonVertexAt(polygon, entry)->flags & 1, entry == 5 ? 0u : 1u) << entry;
    EXPECT_EQ(polygon->flags & kPolygonAxisMask, kAxisXY);
}

TEST_F(BreakComplexPolygonsTest, PiecesCarryTheColourAndTheEntryFlags)
{
    ModelPolygon* polygon = BuildPolygon(group, RegularPolygon(5), 0, 0xFF123456);
    ASSERT_NE(polygon, nullptr);
    // Index 2 is vertex 3. The flag is set before the cut because the pieces are new records, into
    // which the entry's flags have to be carried over.
    PolygonVertices(polygon)[2].flags = kVertexEdgeVisible;
    Break(polygon, 3, false);
    ASSERT_EQ(pieceCount, 3);
    const ModelPolygon* piece = firstPiece;
    for (int k = 0; k < 3; ++k, piece = NextPolygon(piece)) {
        EXPECT_EQ(piece->colour, 0xFF123456u);
        EXPECT_EQ(piece->flags & kPolygonAxisMask, kAxisXY);
    }
    // The second piece (1, 3, 4) holds vertex 3 in its second entry.
    EXPECT_EQ(PolygonVertices(NextPolygon(firstPiece))[1].flags & kVertexEdgeVisible,
              kVertexEdgeVisible);
}

TEST_F(BreakComplexPolygonsTest, StraightCornerIsCutWhenThePolygonMustBeSplit)
{
    // A square with an extra vertex in the middle of its bottom side.
    const std::vector<Point3> points = Planar({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    // Vertex 2 at (1, 0) is the straight corner. The cut from it to vertex 5 makes it a real
    // corner of both pieces.
    const Pieces expected = {{2, 3, 4, 5}, {1, 2, 5}};

    ModelPolygon* forced = BuildPolygon(group, points);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(Break(forced, 20, true), expected);

    // With this setting on, an unforced cut behaves like a forced one; with it off, five corners
    // are within the limit of 20 and the polygon passes through.
    fState->exportBreakLarge = 1;
    ModelPolygon* byTheSetting = BuildPolygon(group, points);
    ASSERT_NE(byTheSetting, nullptr);
    EXPECT_EQ(Break(byTheSetting, 20, false), expected);

    fState->exportBreakLarge = 0;
    ModelPolygon* free = BuildPolygon(group, points);
    ASSERT_NE(free, nullptr);
    Break(free, 20, false);
    EXPECT_EQ(firstPiece, free);
}

TEST_F(BreakComplexPolygonsTest, ConeQuadrilateralIsATriangleForALimitOf3)
{
    const std::vector<Point3> points = Planar({{0, 0}, {1, 0}, {0, 1}, {0, 0}});
    ModelPolygon* polygon = BuildPolygon(group, points);
    ASSERT_NE(polygon, nullptr);
    // The last vertex lies on the first and is marked as its repeat, so only three vertices count
    // against a limit of 3 and no diagonal is needed. The marked one is left out of the copy,
    // while the polygon keeps its four entries.
    PolygonVertices(polygon)[3].flags = kVertexRepeated;

    EXPECT_EQ(Break(polygon, 3, false), (Pieces{{1, 2, 3}}));
    EXPECT_NE(firstPiece, polygon) << "a copy in the detonate buffer";
    EXPECT_EQ(polygon->vertexCount, 4);

    Break(polygon, 4, true);
    EXPECT_EQ(pieceCount, 1);
    EXPECT_EQ(firstPiece, polygon);
}

struct ConcaveCase {
    const char* name;
    std::vector<Point3> points;
    int32_t limit;
};

class ConcaveSplitting : public BreakComplexPolygonsTest,
                         public ::testing::WithParamInterface<ConcaveCase> {};

// The pieces of a simple polygon cut along diagonals are convex, keep to the limit and cover
// it exactly.
TEST_P(ConcaveSplitting, ConvexPiecesCoverThePolygon)
{
    const ConcaveCase& c = GetParam();
    ModelPolygon* polygon = BuildPolygon(group, c.points);
    ASSERT_NE(polygon, nullptr);
    const auto started = std::chrono::steady_clock::now();
    const Pieces pieces = Break(polygon, c.limit, true);
    // A generous bound that catches a search that hardly ends or grows far too fast on the 300 and
    // 400 corners of the large cases.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    ASSERT_GT(pieceCount, 1);
    ExpectConvexPiecesCover(c.points, c.limit, pieces);

    // The same polygon splits the same way every time.
    const Pieces again = Break(polygon, c.limit, true);
    // The first cut left its marks on the polygon, so this also shows that old marks do not change
    // the result.
    EXPECT_EQ(again, pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConcaveSplitting,
    ::testing::Values(ConcaveCase{"StarLimit3", Star(7), 3}, ConcaveCase{"StarLimit4", Star(7), 4},
                      ConcaveCase{"StarLimit8", Star(7), 8},
                      ConcaveCase{"CombLimit4", Comb(6), 4},
                      ConcaveCase{"CombNoLimit", Comb(6), 512},
                      ConcaveCase{"LargeStar", Star(150), 4},
                      ConcaveCase{"LargeComb", Comb(100), 3}),
    [](const ::testing::TestParamInfo<ConcaveCase>& info) { return std::string(info.param.name); });

TEST_F(BreakComplexPolygonsTest, LargeConvexPolygonFansIntoTriangles)
{
    ModelPolygon* polygon = BuildPolygon(group, RegularPolygon(3000, 1000.0f));
    ASSERT_NE(polygon, nullptr);
    const Pieces pieces = Break(polygon, 3, false);
    // 3000 corners make 3000 - 2 triangles, from 1, 2, 3 to 1, 2999, 3000.
    ASSERT_EQ(pieceCount, 2998);
    for (int k = 0; k < 2998; ++k)
        EXPECT_EQ(pieces[size_t(k)], (std::vector<int>{1, k + 2, k + 3})) << k;
}

struct DegenerateCase {
    const char* name;
    std::vector<Point3> points;
    int32_t limit;
};

class DegenerateSplitting : public BreakComplexPolygonsTest,
                            public ::testing::WithParamInterface<DegenerateCase> {};

// Whatever comes back stays inside the detonate buffer and refers only to the polygon's own
// vertices; nothing is reported.
TEST_P(DegenerateSplitting, EndsWithPiecesOfThePolygonOrNone)
{
    const DegenerateCase& c = GetParam();
    ModelPolygon* polygon = BuildPolygon(group, c.points);
    ASSERT_NE(polygon, nullptr);
    const auto started = std::chrono::steady_clock::now();
    const Pieces pieces = Break(polygon, c.limit, true);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_GE(pieceCount, 0);
    // A polygon passed through is not a record in the detonate buffer, so the buffer check is only
    // for new pieces.
    if (firstPiece != polygon) {
        EXPECT_TRUE(PiecesInsideBuffer());
    }
    for (const auto& piece : pieces) {
        // Some of these outlines enclose nothing, cross themselves or leave their plane, so
        // neither area nor convexity is asked for, only the size and the origin of the vertices.
        EXPECT_LE(int32_t(piece.size()), std::max(c.limit, 3));
        for (int vertex : piece)
            EXPECT_NE(vertex, 0);
    }
    EXPECT_FALSE(IsAborted());
    EXPECT_TRUE(sink.messages.empty());
}

std::vector<Point3> SamePointTimes(int n)
{
    return std::vector<Point3>(size_t(n), Point3{3.0f, 3.0f, 3.0f});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DegenerateSplitting,
    ::testing::Values(
        DegenerateCase{"Collinear", Planar({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), 4},
        DegenerateCase{"FoldedBackOnALine", Planar({{0, 0}, {4, 0}, {2, 0}, {6, 0}, {1, 0}}), 3},
        DegenerateCase{"OnePointOverAndOver", SamePointTimes(7), 3},
        DegenerateCase{"RepeatedVertices",
                       Planar({{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}), 3},
        DegenerateCase{"BowTie", Planar({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}), 4},
        DegenerateCase{"TwistedOutOfPlane",
                       std::vector<Point3>{{0, 0, 0}, {2, 0, 1}, {2, 2, -1}, {1, 1, 3},
                                           {0, 2, -2}, {1, 0.5f, 2}}, 4},
        DegenerateCase{"ZeroAreaSpike", Planar({{0, 0}, {4, 0}, {4, 4}, {4, 8}, {4, 4}, {0, 4}}),
                       4},
        DegenerateCase{"ManyPetalsMeetingAtTheCentre",
                       [] {
                           // 120 triangles round one place, walked as one outline.
                           std::vector<Point3> points;
                           // Triangle i starts at 3 * i degrees and is 1.5 degrees wide, so equal
                           // gaps lie between them. The centre comes back as 120 separate vertices
                           // in one place.
                           for (int i = 0; i < 120; ++i) {
                               const double a = 2.0 * 3.14159265358979 * i / 120.0;
                               const double b = a + 2.0 * 3.14159265358979 / 240.0;
                               points.push_back({0.0f, 0.0f, 0.0f});
                               points.push_back({float(10 * std::cos(a)), float(10 * std::sin(a)), 0.0f});
                               points.push_back({float(10 * std::cos(b)), float(10 * std::sin(b)), 0.0f});
                           }
                           return points;
                       }(),
                       4},
        DegenerateCase{"ManyPointsOnALine",
                       [] {
                           std::vector<Point3> points;
                           for (int i = 0; i < 400; ++i)
                               points.push_back({float(i), 0.0f, 0.0f});
                           return points;
                       }(),
                       4}),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) { return std::string(info.param.name); });

// Outlines that pass through one place twice: faces that meet at a corner, written as one.
TEST_F(BreakComplexPolygonsTest, AnOutlineTouchingItselfIsSplitWhereItTouches)
{
    // In the first outline vertices 3 and 7 both lie at (1, 1). The two unit squares add up to an
    // area of 2, which the pieces must match.
    const struct {
        const char* what;
        std::vector<Point3> points;
        int32_t limit;
    } cases[] = {
        {"two squares at a corner",
         Planar({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}), 4},
        {"two squares at a corner, triangles",
         Planar({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}), 3},
        {"three squares in a chain",
         Planar({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}, {1, 2},
                 {1, 1}, {0, 1}}),
         4},
        {"an L and a square at a corner",
         Planar({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}}),
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelPolygon* polygon = BuildPolygon(group, c.points);
        ASSERT_NE(polygon, nullptr);
        const Pieces pieces = Break(polygon, c.limit, true);
        ASSERT_GT(pieceCount, 1);
        ExpectConvexPiecesCover(c.points, c.limit, pieces);
        EXPECT_FALSE(IsAborted());
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST_F(BreakComplexPolygonsTest, PlaneWithoutAUsableProjectionIsRetriedInTheOthers)
{
    // A C shape in the y-z plane whose fan normals around the centroid cancel, so that it is
    // first cut in the x-y plane, where it is a line.
    std::vector<Point3> points;
    const auto outline = Planar(
        {{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 5}, {6, 5}, {6, 6}, {0, 6}});
    // x and y of the outline become y and z, so in the x-y plane everything lies on the line x =
    // 0.
    for (const Point3& p : outline)
        points.push_back({0.0f, p.x, p.y});
    ModelPolygon* polygon = BuildPolygon(group, points);
    ASSERT_NE(polygon, nullptr);
    double nx, ny, nz;
    // Guards the premise: were another plane chosen at once, the retry would not be exercised.
    ASSERT_EQ(PolygonAxis(polygon, &nx, &ny, &nz), kAxisXY);

    Break(polygon, 4, true);
    ASSERT_GT(pieceCount, 1);
    EXPECT_EQ(polygon->flags & kPolygonAxisMask, kAxisZY);
    double area = 0.0;
    for (const auto& piece : PiecePositions()) {
        // The helpers look only at x and y, so y and z are moved there. The C is a 6 by 6 square
        // less a 5 by 4 notch: 36 - 20 = 16, and twice that is 32.
        std::vector<Point3> inPlane;
        for (const Point3& p : piece)
            inPlane.push_back({p.y, p.z, 0.0f});
        EXPECT_LE(inPlane.size(), 4u);
        EXPECT_TRUE(IsConvexXY(inPlane));
        area += TwiceSignedAreaXY(inPlane);
    }
    EXPECT_NEAR(area, TwiceSignedAreaXY(outline), 1e-4);
}

TEST_F(BreakComplexPolygonsTest, VertexWithoutCoordinateIsNoCrash)
{
    ModelPolygon* polygon = BuildPolygon(group, Star(4));
    ASSERT_NE(polygon, nullptr);
    // Taken away after building, so the cut meets a null pointer among the entries. Any number of
    // pieces will do, even 0, but it must return without an abort.
    PolygonVertices(polygon)[3].coordinate = nullptr;
    ModelPolygon* piece = nullptr;
    const int32_t count = BreakComplexPolygons(polygon, 3, true, &piece);
    EXPECT_GE(count, 0);
    EXPECT_FALSE(IsAborted());
}

TEST_F(BreakComplexPolygonsTest, WorkingCopyTooLargeForTheBufferIsReported)
{
    // The size is used when the buffer is allocated, so it has to be set first.
    fState->memorySize = 4096;
    ASSERT_TRUE(AllocDetonateBuffer());
    // Larger than the buffer in every build's record layout.
    ModelPolygon* polygon = BuildPolygon(group, RegularPolygon(600));
    ASSERT_NE(polygon, nullptr);
    ModelPolygon* piece = nullptr;
    EXPECT_EQ(BreakComplexPolygons(polygon, 3, false, &piece), 0);
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Name(LastErrorText()), kOutOfMemory);
    // The number reported is the vertex count of the record that found no room; the message
    // appends it after a colon.
    EXPECT_EQ(LastErrorCode(), 600);
    EXPECT_EQ(sink.messages, (std::vector<std::string>{std::string(kOutOfMemory) + ": 600"}));
}

TEST_F(BreakComplexPolygonsTest, PiecesBeyondTheBufferAreNotWritten)
{
    fState->memorySize = 4096;
    ASSERT_TRUE(AllocDetonateBuffer());
    const int n = 200;
    ModelPolygon* polygon = BuildPolygon(group, RegularPolygon(n));
    ASSERT_NE(polygon, nullptr);
    // Triangles follow the working copy for as long as each ends before the buffer's end.
    const size_t room = 4096 - PolygonRecordSize(n);
    // The - 1 is there because a triangle that would end exactly at the buffer's end is refused:
    // room for exactly two gives 1, not 2.
    const int32_t fitting = int32_t((room - 1) / PolygonRecordSize(3));
    ASSERT_LT(fitting, n - 2);

    Break(polygon, 3, false);
    // What fitted is kept and returned, though the cut is marked as aborted.
    EXPECT_EQ(pieceCount, fitting);
    EXPECT_TRUE(PiecesInsideBuffer());
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Name(LastErrorText()), kOutOfMemory);
    EXPECT_EQ(LastErrorCode(), 3);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(BreakComplexPolygonsTest, WithoutADetonateBufferNothingIsWritten)
{
    FreeDetonateBuffer();
    ModelPolygon* polygon = BuildPolygon(group, RegularPolygon(5));
    ASSERT_NE(polygon, nullptr);
    ModelPolygon* piece = nullptr;
    EXPECT_EQ(BreakComplexPolygons(polygon, 3, false, &piece), 0);
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(Name(LastErrorText()), kOutOfMemory);

    // Without this the abort from the first half would satisfy the last check. The cone takes
    // another path, the copy without its repeated vertex, and that needs the buffer too.
    ClearAborted();
    ModelPolygon* cone = BuildPolygon(group, Planar({{0, 0}, {1, 0}, {0, 1}, {0, 0}}));
    ASSERT_NE(cone, nullptr);
    PolygonVertices(cone)[3].flags = kVertexRepeated;
    EXPECT_EQ(BreakComplexPolygons(cone, 3, false, &piece), 0);
    EXPECT_TRUE(IsAborted());
}

}  // namespace

// Large polygons are cut with their outline indexed; on random polygons of every kind the
// pieces (their vertices and entry flags) and the marks left on the polygon are those of the
// plain walk.
TEST_F(BreakComplexPolygonsTest, IndexedCutGivesThePlainWalksPieces)
{
    auto cut = [this](const std::vector<Point3>& points, int32_t limit, bool force, bool indexed) {
        return CutWith(points, limit, force, indexed);
    };
    // A fixed seed gives the same polygons on each run, so a reported round can be repeated.
    uint32_t seed = 12345;
    auto random = [&seed](double low, double high) {
        // The top 24 bits divided by 2^24 give a fraction from 0 up to but not including 1, so
        // high itself is never reached.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * double(seed >> 8) / double(1u << 24);
    };
    // Below 3 the setting is no limit, so the limit of each round is the caller's alone.
    fState->maxPolygonSize = 0;
    const int32_t limits[] = {3, 4, 7, 20, kNoLimit};
    int shapes = 0;
    for (int round = 0; round < 120; ++round) {
        // 5 to 124 corners in the first 100 rounds, up to 704 in the last 20.
        const int n = 5 + int(random(0, 1) * (round < 100 ? 120 : 700));
        const int kind = round % 6;
        std::vector<Point3> points;
        for (int i = 0; i < n; ++i) {
            const double angle = 6.283185307179586 * i / n;
            double r;
            switch (kind) {
            case 0: r = random(0.2, 1.0); break;                       // random star
            case 1: r = i % 2 ? 1.0 : random(0.1, 0.9); break;          // spikes
            case 2: r = (i / 3) % 2 ? 1.0 : 0.5; break;                 // straight runs
            case 3: r = std::floor(random(1, 5)); break;                // collinear steps
            default: r = random(0.5, 1.0); break;
            }
            const double x = r * std::cos(angle), y = r * std::sin(angle);
            if (kind == 4)  // another plane, far from the origin
                points.push_back({float(1000 + x), float(-50.0), float(2000 + y)});
            else if (kind == 5)  // tilted
                points.push_back({float(x), float(y), float(0.3 * x + 0.2 * y)});
            else
                points.push_back({float(x), float(y), 0.0f});
        }
        // For n above 12 the index n / 2 is at least 6, so the two equal points are well apart
        // along the outline and not neighbours.
        if (round % 10 == 9 && n > 12)  // an outline that touches itself
            points[size_t(n / 2)] = points[2];
        // Shapes repeat every 6 rounds and limits every 5, so each pair of them comes up within 30
        // rounds.
        const int32_t limit = limits[round % 5];
        // Kinds 0 and 3 fall on rounds divisible by 3 and so run unforced; the others are forced.
        const bool force = round % 3 != 0;
        const Outcome plain = cut(points, limit, force, false);
        const Outcome indexed = cut(points, limit, force, true);
        EXPECT_TRUE(plain == indexed) << "round " << round << ", " << n << " corners, kind "
                                      << kind << ", limit " << limit << ": " << plain.count
                                      << " pieces plain, " << indexed.count << " indexed";
        // Equal outcomes prove little where both merely passed the polygon through, so the
        // outlines that gave several pieces are counted.
        shapes += plain.count > 1;
        ClearAborted();
    }
    SetIndexedCuttingFrom(48);
    EXPECT_GT(shapes, 60) << "most polygons were cut";
}

// Outlines of thousands of corners, cut down to a fraction of them: the indexed cut makes its
// grid anew several times as the outline loses vertices, and its long diagonals and long fans
// (the teeth of the star that the benchmark splits, every other corner a reflex one) must still
// give the plain walk's pieces.
TEST_F(BreakComplexPolygonsTest, IndexedCutGivesThePlainWalksPiecesOnLargeOutlines)
{
    // Room for the eight outlines and their pieces.
    FreeDetonateBuffer();
    // The order matters: the old memory goes first, then the new size is set, then model memory,
    // the group and the detonate buffer are made again.
    FreeModelMemory();
    fState->memorySize = 0x1000000;
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    ASSERT_TRUE(group.Make());
    ASSERT_TRUE(AllocDetonateBuffer());
    fState->maxPolygonSize = 0;
    struct Shape {
        int n;
        double depth;  // of the teeth; 0: random radii
        int32_t limit;
    };
    const Shape shapes[] = {{3000, 1.5, 4}, {2400, 1.5, 3}, {2000, 0.0, 4}, {1600, 40.0, kNoLimit}};
    uint32_t seed = 99;
    for (const Shape& shape : shapes) {
        // A circumference of 2 * n spread over n corners gives the radius n / pi: about 955 for
        // 3000.
        const double outer = shape.n / 3.141592653589793;  // corners about 2 apart
        std::vector<Point3> points;
        for (int i = 0; i < shape.n; ++i) {
            const double angle = 6.283185307179586 * i / shape.n;
            seed = seed * 1664525u + 1013904223u;
            const double r = shape.depth > 0.0 ? (i % 2 == 0 ? outer : outer - shape.depth)
                                               : outer * (0.6 + 0.4 * double(seed >> 8) / double(1u << 24));
            points.push_back({float(r * std::cos(angle)), float(r * std::sin(angle)), 0.0f});
        }
        const Outcome plain = CutWith(points, shape.limit, true, false);
        const Outcome indexed = CutWith(points, shape.limit, true, true);
        // Makes sure the comparison is about real cuts: 3000 corners under limit 4 need at least
        // 2998 / 2 = 1499 pieces, well over the 750 asked for.
        EXPECT_GT(plain.count, shape.n / 4) << shape.n << " corners";
        EXPECT_TRUE(plain == indexed) << shape.n << " corners, limit " << shape.limit << ": "
                                      << plain.count << " pieces plain, " << indexed.count
                                      << " indexed";
        ClearAborted();
    }
}
