// Binary metafiles laid out byte by byte: the header and its byte order, transforms, attribute
// sets and names, the group tree, the table of contents and references, subdivision styles,
// each geometry object and its tessellation, and the damage the reader steps over or refuses.

#include "FormatSession.h"
#include "ThreeDMFBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace fact {

// An order for sets of positions.
inline bool operator<(const Point& a, const Point& b)
{
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

}  // namespace fact

using namespace fact;

namespace {

const std::vector<Point> kTriangle = {{1, 2, 3}, {4, 2, 3}, {1, 5, 6}};

class ThreeDMFTest : public FormatSession {
protected:
    void SetUp() override
    {
        FormatSession::SetUp();
        state->shareCoordinates = 0;
        state->subdivisionU = 8;
        state->subdivisionV = 4;
        state->subdivisionMethod = 1;
        state->subdivisionTolerance = 0.01;
        state->overrideSubdivision = 0;
    }

    bool Import3DMF(const std::string& objects, const std::string& header = Header3DMF())
    {
        return Import(header + objects, kImport3DMF, "model.3dmf");
    }

    size_t Polygons()
    {
        size_t n = 0;
        for (const GroupView& g : ModelGroups())
            n += g.polygons.size();
        return n;
    }
};

std::set<Point> DistinctPositions(const std::vector<GroupView>& groups)
{
    std::set<Point> positions;
    for (const GroupView& g : groups)
        for (const PolygonView& p : g.polygons)
            positions.insert(p.vertices.begin(), p.vertices.end());
    return positions;
}

std::string Triangle(const std::vector<Point>& points = kTriangle)
{
    return Obj("trng", Pts(points));
}

TEST_F(ThreeDMFTest, LittleEndianFromByte24WithZNegated)
{
    for (uint32_t headerSize : {16u, 100u}) {
        ASSERT_TRUE(Import3DMF(Triangle(), Header3DMF(0, headerSize))) << Shown();
        const std::vector<GroupView> groups = ModelGroups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "Group 1") << "the first top-level group";
        ASSERT_EQ(groups[0].polygons.size(), 1u);
        EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{1, 2, -3}, {4, 2, -3}, {1, 5, -6}}));
        EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
        EXPECT_TRUE(groups[0].flags & kGroupHasNormals);
        EXPECT_FALSE(groups[0].flags & kGroupHasColours);
    }
    const std::string file = Header3DMF() + Triangle();
    EXPECT_EQ(file.substr(0, 4), "FMD3");

    // The other byte order has a message of its own; a foreign magic or a short header is a
    // file that says nothing.
    const std::string bigEndian = "3DMF" + BE32(16) + BE16(1) + BE16(0) + BE32(0) + std::string(8, '\0');
    EXPECT_FALSE(Import(bigEndian + Triangle(), kImport3DMF, "model.3dmf"));
    EXPECT_NE(Shown().find("Big-endian 3DMF files cannot be read"), std::string::npos) << Shown();
    for (const std::string& header : {"FMD4" + file.substr(4, 20), Header3DMF(0, 15)}) {
        EXPECT_FALSE(Import3DMF(Triangle(), header));
        EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");
    }
}

TEST_F(ThreeDMFTest, TransformsStayInForceAndSizesAreCutToTheirRange)
{
    const std::string inner = Obj("bgng") + Obj("trns", Floats({10, 0, 0})) +
                              Obj("trns", Floats({5, 5})) /* too short: nothing */ + Triangle() +
                              Obj("endg");
    const std::string scaled = Obj("mtrx", Floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    // The last triangle claims more data than the file holds: it is cut to what is left.
    std::string last = Triangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    last.replace(4, 4, LE32(1000));
    ASSERT_TRUE(Import3DMF(inner + Triangle() + scaled + last)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 2u);
    // Preorder: the top level (which holds geometry of its own) comes before its groups.
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[0].vertices, (std::vector<Point>{{11, 2, -3}, {14, 2, -3}, {11, 5, -6}}))
        << "the translation made inside the group still applies after its end";
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{20, 0, 0}, {22, 0, 0}, {20, 2, 0}}))
        << "scaled after the translation: (p + t) x 2";
    EXPECT_EQ(groups[1].name, "Group 2");
    EXPECT_EQ(groups[1].polygons[0].vertices, groups[0].polygons[0].vertices);

    // Rotations about an axis, a point and a quaternion post-multiply the current matrix.
    const float half = 1.5707963267948966f;
    ASSERT_TRUE(Import3DMF(Obj("rott", LE32(2) + Floats({half})) + Triangle({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}})));
    const std::vector<Point> rotated = ModelGroups()[0].polygons[0].vertices;
    EXPECT_TRUE(std::any_of(rotated.begin(), rotated.end(), [](const Point& p) {
        return std::fabs(p.x) < 1e-6 && std::fabs(std::fabs(p.y) - 1) < 1e-6;
    })) << "a quarter turn about z takes x to y";
    ASSERT_TRUE(Import3DMF(Obj("qtrn", Floats({0, 0, 0, 1})) + Triangle({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}})));
    const std::vector<Point> turned = ModelGroups()[0].polygons[0].vertices;
    EXPECT_TRUE(std::any_of(turned.begin(), turned.end(), [](const Point& p) {
        return std::fabs(p.x + 1) < 1e-6 && std::fabs(p.y) < 1e-6;
    })) << "half a turn about z";
}

TEST_F(ThreeDMFTest, AttributeSetsAndColourBytes)
{
    // At the top level an attribute set changes what all later geometry starts from; inside a
    // geometry's container it changes only that geometry; an unknown attribute is skipped.
    const std::string defaults = AttrSet(Diffuse(0.5f, -1.0f, 1.2f) + Obj("camb", Floats({0.2f})) +
                                         Obj("kspc", Floats({0, 0.25f, 1})) + Obj("cspc", Floats({12.5f})) +
                                         Obj("kxpr", Floats({0.1f, 0.2f, 0.3f})));
    const std::string own = Cntr(Triangle() + AttrSet(Obj("zzzz", "abcd") + Diffuse(0, 1, 0)));
    ASSERT_TRUE(Import3DMF(defaults + Triangle() + own + Triangle())) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 3u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFF8000FFu) << "0.5 x 255 + 0.5 truncated, below 0, above 1";
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFF00FF00u);
    EXPECT_EQ(groups[0].polygons[2].colour, 0xFF8000FFu);
    EXPECT_EQ(groups[0].groupColour, 0xFF8000FFu) << "the first geometry's colours";
    ModelGroup* g = gModelMemory.firstGroup;
    EXPECT_EQ(g->attributes.colour2, 0xFF333333u);
    EXPECT_EQ(g->attributes.colour3, 0xFF0040FFu);
    EXPECT_FLOAT_EQ(g->attributes.value1, 12.5f);
    EXPECT_EQ(g->attributes.levelColour1, 0xFF1A334Du);
}

TEST_F(ThreeDMFTest, NamesAndTheGroupTree)
{
    const std::string longName(40, 'n');
    const std::string file = Obj("bgng") + NameSet(longName) + Obj("bgng") + Obj("endg") +
                             Obj("bgng") + Cntr(Triangle() + NameSet("Inner")) + Obj("bgng") +
                             Triangle() + Obj("endg") + Obj("endg") + Obj("endg") + Obj("bgng") +
                             Triangle() + Obj("endg");
    ASSERT_TRUE(Import3DMF(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 5u);
    // Groups without polygons of their own are shown in parentheses.
    EXPECT_EQ(groups[0].name, "(" + std::string(29, 'n') + ")") << "31 characters at most";
    EXPECT_EQ(groups[1].name, "(Group 2)") << "an empty group keeps its place";
    EXPECT_TRUE(groups[1].polygons.empty());
    EXPECT_EQ(groups[2].name, "Inner") << "the name of a geometry's container names its group";
    EXPECT_EQ(groups[3].name, "Group 4");
    EXPECT_EQ(groups[4].name, "Group 5");
    const int32_t expected[5][2] = {{2, 3}, {0, 0}, {1, 1}, {0, 0}, {0, 0}};
    int i = 0;
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next, ++i) {
        EXPECT_EQ(g->info.childCount, expected[i][0]) << i;
        EXPECT_EQ(g->info.descendantCount, expected[i][1]) << i;
    }

    ASSERT_TRUE(Import3DMF(Obj("bgng") + NameSet(longName) + Triangle() + Obj("endg")));
    EXPECT_EQ(ModelGroups()[0].name, std::string(31, 'n')) << "31 characters of the string";

    // Unbalanced: an 'endg' too many at the top changes nothing; groups left open close at
    // the end of the file, their counts complete.
    ASSERT_TRUE(Import3DMF(Obj("endg") + Obj("bgng") + Obj("bgng") + Triangle())) << Shown();
    ASSERT_EQ(ModelGroups().size(), 2u);
    EXPECT_EQ(gModelMemory.firstGroup->info.descendantCount, 1);
    EXPECT_EQ(gModelMemory.firstGroup->info.childCount, 1);
}

TEST_F(ThreeDMFTest, DeepNestingCostsNeitherQuadraticTimeNorTheStack)
{
    state->memorySize = 0x10000000;
    constexpr int kDepth = 100000;
    std::string file;
    for (int i = 0; i < kDepth; ++i)
        file += Obj("bgng");
    file += Triangle();
    for (int i = 0; i < kDepth; ++i)
        file += Obj("endg");
    ASSERT_GE(file.size(), 1600000u);
    ASSERT_TRUE(Import3DMF(file)) << Shown();
    EXPECT_EQ(state->groupCount, kDepth);
    EXPECT_EQ(gModelMemory.firstGroup->info.descendantCount, kDepth - 1);
    EXPECT_EQ(gModelMemory.lastGroup->info.polygonCount, 1);
}

// A table of contents at the end of the file that lists (id, location) pairs.
std::string Toc(const std::vector<std::pair<uint32_t, uint64_t>>& entries)
{
    std::string data = LE64(0) + LE32(1) + LE32(0) + LE32(0) + LE32(12) + LE32(uint32_t(entries.size()));
    for (const auto& e : entries)
        data += LE32(e.first) + LE64(e.second);
    return Obj("toc ", data);
}

TEST_F(ThreeDMFTest, ReferencesThroughTheTableOfContents)
{
    // The triangle at byte 24 is read there and again at the reference, with the matrix and
    // the default attributes of that place.
    const std::string objects = Triangle() + Obj("trns", Floats({0, 0, 5})) +
                                AttrSet(Diffuse(1, 0, 0)) + Obj("rfrn", LE32(1)) +
                                Obj("rfrn", LE32(9)) /* not listed */;
    const uint64_t toc = 24 + objects.size();
    ASSERT_TRUE(Import3DMF(objects + Toc({{1, 24}}), Header3DMF(toc))) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].polygons.size(), 2u);
    EXPECT_EQ(groups[0].polygons[1].vertices, (std::vector<Point>{{1, 2, -8}, {4, 2, -8}, {1, 5, -11}}));
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFFFF0000u);

    // A reference that leads back to itself is not followed again; chains of references read
    // the same objects again only up to a bound, so a small file cannot keep the reader busy.
    const std::string self = Cntr(Obj("rfrn", LE32(2)));
    const uint64_t selfAt = 24 + 36 + 8;
    std::string chain;
    std::vector<std::pair<uint32_t, uint64_t>> entries = {{1, 24}, {2, selfAt}};
    uint64_t at = selfAt + self.size();
    constexpr uint32_t kLinks = 2000;
    for (uint32_t k = 0; k < kLinks; ++k) {
        chain += Cntr(Obj("rfrn", LE32(k == 0 ? 1 : 100 + k - 1)));
        entries.push_back({100 + k, at});
        at += 20;
    }
    for (uint32_t k = 0; k < kLinks; ++k)
        chain += Obj("rfrn", LE32(100 + kLinks - 1));
    const std::string body = Triangle() + self + chain;
    ASSERT_EQ(24 + Triangle().size() + self.size(), at - kLinks * 20);
    ASSERT_TRUE(Import3DMF(body + Toc(entries), Header3DMF(24 + body.size()))) << Shown();
    const size_t read = Polygons();
    EXPECT_GT(read, 100u);
    EXPECT_LT(read, size_t(kLinks) * kLinks / 4) << "bounded: " << read;
}

// References whose objects are references, each naming the next: every one of them reads
// the object at the end of its chain, at any depth, without the stack, each entry resolved once.
TEST_F(ThreeDMFTest, ChainsOfReferencesAtAnyDepth)
{
    state->memorySize = 0x08000000;
    for (uint32_t depth : {1u, 2u, 1000u, 14000u, 100000u}) {
        SCOPED_TRACE(depth);
        std::string body = Triangle();
        std::vector<std::pair<uint32_t, uint64_t>> entries = {{1, 24}};
        for (uint32_t k = 2; k <= depth + 1; ++k) {
            entries.push_back({k, 24 + body.size()});
            // Every other link is a container whose first member is the reference.
            body += k % 2 ? Cntr(Obj("rfrn", LE32(k - 1))) : Obj("rfrn", LE32(k - 1));
        }
        body += Obj("rfrn", LE32(depth + 1));
        ASSERT_TRUE(Import3DMF(body + Toc(entries), Header3DMF(24 + body.size()))) << Shown();
        EXPECT_EQ(Polygons(), size_t(depth) + 2);
    }
    // A chain that comes back into itself reads nothing, whichever of its links it is met at.
    const std::string loop = Obj("rfrn", LE32(2)) + Cntr(Obj("rfrn", LE32(3))) + Obj("rfrn", LE32(1));
    const std::string body = Triangle() + loop + Obj("rfrn", LE32(3));
    ASSERT_TRUE(Import3DMF(body + Toc({{1, 24 + 44}, {2, 24 + 44 + 12}, {3, 24 + 44 + 32}}),
                           Header3DMF(24 + body.size())))
        << Shown();
    EXPECT_EQ(Polygons(), 1u);
}

// A NURB line from (0, 0, 0) to (1, 0, 0): it gives one segment per u step.
std::string NurbLine()
{
    return Obj("nrbc", LE32(2) + LE32(2) + Floats({0, 0, 0, 1, 1, 0, 0, 1}) + Floats({0, 0, 1, 1}));
}

// A flat bilinear patch over the unit square, its knots clamped or not.
std::string FlatPatch(bool clamped = true, float z = 0)
{
    const std::string knots = clamped ? Floats({0, 0, 1, 1}) : Floats({0, 1, 2, 3});
    return Obj("nrbp", LE32(2) + LE32(2) + LE32(2) + LE32(2) +
                           Floats({0, 0, 0, 1, 1, 0, z, 1, 0, 1, z, 1, 1, 1, 0, 1}) + knots + knots);
}

std::string Subdivision(uint32_t method, std::initializer_list<float> values)
{
    return Obj("sbdv", LE32(method) + Floats(values));
}

TEST_F(ThreeDMFTest, SubdivisionStyles)
{
    struct Case {
        const char* what;
        bool override;
        std::string styles;
        size_t segments;
    };
    const Case cases[] = {
        {"the settings", false, "", 8},
        {"constant 10.7", false, Subdivision(0, {10.7f, 3}), 10},
        {"constant, then back to the settings", false, Subdivision(0, {10.7f, 3}) + Subdivision(2, {}), 8},
        {"constant too short", false, Obj("sbdv", LE32(0) + Floats({10.7f})), 8},
        {"overridden", true, Subdivision(0, {10.7f, 3}), 8},
        {"overridden, then the settings", true, Subdivision(0, {10.7f, 3}) + Subdivision(2, {}), 8},
        {"zero", false, Subdivision(0, {0, 0}), 1},
        {"negative", false, Subdivision(0, {-5, -5}), 1},
        {"huge", false, Subdivision(0, {1e30f, 1e30f}), 1024},
    };
    for (const Case& c : cases) {
        state->overrideSubdivision = c.override;
        ASSERT_TRUE(Import3DMF(c.styles + NurbLine())) << c.what << Shown();
        EXPECT_EQ(Polygons(), c.segments) << c.what;
    }

    // World space asks for the adaptive path (method byte 0); the other methods go back to
    // the settings, overridden or not.
    const struct {
        bool override;
        std::string styles;
        size_t faces;
    } patches[] = {
        {false, "", 32},
        {false, Subdivision(1, {0.01f}), 8},
        {false, Subdivision(1, {0.01f}) + Subdivision(7, {}), 32},
        {true, Subdivision(1, {0.01f}), 32},
    };
    for (const auto& c : patches) {
        state->overrideSubdivision = c.override;
        ASSERT_TRUE(Import3DMF(c.styles + FlatPatch())) << Shown();
        EXPECT_EQ(Polygons(), c.faces);
    }
}

struct GeometryCase {
    const char* what;
    std::string object;
    size_t polygons;  // 0: the object is skipped and the file gives nothing
};

TEST_F(ThreeDMFTest, EachGeometryAtAndBelowItsMinimum)
{
    const std::string A = Floats({1, 0, 0}), B = Floats({0, 1, 0}), C = Floats({0, 0, 1}), O = Floats({0, 0, 0});
    const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::string box = A + B + C + O;
    const GeometryCase cases[] = {
        {"line", Obj("line", Pts({{0, 0, 0}, {1, 1, 1}})), 1},
        {"line short", Obj("line", Pts({{0, 0, 0}}) + "12345678901"), 0},
        {"polyline", Obj("plin", Counted({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})), 2},
        {"polyline of one point", Obj("plin", Counted({{0, 0, 0}})), 0},
        {"polyline missing a point", Obj("plin", LE32(3) + Pts({{0, 0, 0}, {1, 0, 0}})), 0},
        {"triangle", Triangle(), 1},
        {"triangle short", Obj("trng", Pts(kTriangle).substr(0, 35)), 0},
        {"polygon", Obj("plyg", Counted(square)), 1},
        {"polygon of one point", Obj("plyg", Counted({{0, 0, 0}})), 0},
        {"general polygon", Obj("gpgn", LE32(3) + Counted(square) + Counted({{5, 5, 5}}) + Counted(kTriangle)), 2},
        {"general polygon short", Obj("gpgn", "abc"), 0},
        {"trigrid", Obj("trig", LE32(3) + LE32(2) + Pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}})), 4},
        {"trigrid short", Obj("trig", LE32(3) + LE32(2) + Pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}})), 0},
        {"trigrid of huge counts", Obj("trig", LE32(0xFFFFFFFF) + LE32(0xFFFFFFFF) + Pts(square)), 0},
        {"trigrid of no columns and billions of rows", Obj("trig", LE32(0) + LE32(0xF8FFFFC0) + Pts(square)), 0},
        {"trigrid of billions of columns and no rows", Obj("trig", LE32(0xF8FFFFC0) + LE32(0) + Pts(square)), 0},
        {"mesh", Obj("mesh", MeshData(square, {{0, 1, 2, 3}, {0, 1}, {0, 1, 9}}, {{1, 2, 3}})), 2},
        {"mesh short", Obj("mesh", MeshData(square, {}).substr(0, 4 + 48 + 7)), 0},
        {"mesh of a huge vertex count", Obj("mesh", LE32(0xFFFFFFF0) + Pts(square) + LE32(0) + LE32(0)), 0},
        {"box", Obj("box ", box), 6},
        {"box short: the unit cube", Obj("box ", box.substr(0, 47)), 6},
        {"ellipse", Obj("elps", A + C + O), 8},
        {"ellipse short", Obj("elps", A), 8},
        {"ellipsoid", Obj("elpd", box), 32},
        {"ellipsoid short", Obj("elpd", A), 32},
        {"cylinder", Obj("cyln", box), 32},
        {"cylinder short", Obj("cyln", A), 32},
        {"disk", Obj("disk", A + C + O), 1 + 3 * 8},
        {"disk short", Obj("disk", A), 1 + 3 * 8},
        {"cone", Obj("cone", box), 32},
        {"cone short", Obj("cone", ""), 32},
        {"torus", Obj("tors", box + Floats({0.5f})), 32},
        {"torus short", Obj("tors", box), 32},
        {"NURB curve", NurbLine(), 8},
        {"NURB curve short", Obj("nrbc", NurbLine().substr(8, 8 + 32 + 15)), 0},
        {"NURB curve of an order above its points", Obj("nrbc", LE32(3) + LE32(2) + Floats({0, 0, 0, 1, 1, 0, 0, 1}) + Floats({0, 0, 0, 1, 1})), 0},
        {"NURB patch", FlatPatch(), 32},
        {"NURB patch short", Obj("nrbp", FlatPatch().substr(8, 16 + 64 + 31)), 0},
        {"NURB patch of an order above its rows", Obj("nrbp", LE32(2) + LE32(3) + LE32(2) + LE32(2) + std::string(64 + 36, '\0')), 0},
    };
    for (const GeometryCase& c : cases) {
        const bool read = Import3DMF(c.object);
        EXPECT_EQ(read, c.polygons > 0) << c.what << " " << Shown();
        EXPECT_EQ(read ? Polygons() : 0u, c.polygons) << c.what;
    }

    // The unit cube of a short box is moved by the current matrix only.
    ASSERT_TRUE(Import3DMF(Obj("trns", Floats({2, 0, 0})) + Obj("box ", "")));
    const std::set<Point> corners = DistinctPositions(ModelGroups());
    EXPECT_EQ(corners, (std::set<Point>{{2, 0, 0}, {2, 0, -1}, {3, 0, -1}, {3, 0, 0},
                                        {2, 1, 0}, {2, 1, -1}, {3, 1, -1}, {3, 1, 0}}));
    // A torus of short data: ratio 1, unit axes, so the tube passes through the axis.
    ASSERT_TRUE(Import3DMF(Obj("tors", "")));
    EXPECT_EQ(DistinctPositions(ModelGroups()).count(Point{0, 0, 0}), 1u);
}

// Every edge of the faces in both directions: a closed surface uses each edge once each way.
std::map<std::pair<Point, Point>, int> DirectedEdges(const GroupView& g)
{
    std::map<std::pair<Point, Point>, int> edges;
    for (const PolygonView& p : g.polygons)
        for (size_t i = 0; i < p.vertices.size(); ++i)
            ++edges[{p.vertices[i], p.vertices[(i + 1) % p.vertices.size()]}];
    return edges;
}

TEST_F(ThreeDMFTest, RoundObjectsRingsBandsAndCaps)
{
    state->subdivisionU = 32;
    state->subdivisionV = 32;
    // The axis A up y; B and C across it: the placement's rows C, A, B are the identity.
    const std::string cylinder = Floats({0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0});
    ASSERT_TRUE(Import3DMF(Obj("cyln", cylinder)));
    EXPECT_EQ(Polygons(), 32u * 32u);
    const std::vector<GroupView> sides = ModelGroups();
    EXPECT_EQ(DistinctPositions(sides).size(), 33u * 32u);
    for (const PolygonView& p : sides[0].polygons)
        ASSERT_EQ(p.vertices.size(), 4u);

    const std::string bottomRed = Cntr(Obj("bcas") + AttrSet(Diffuse(1, 0, 0)));
    ASSERT_TRUE(Import3DMF(Cntr(Obj("cyln", cylinder) + Obj("caps", LE32(3)) + bottomRed)));
    const std::vector<GroupView> capped = ModelGroups();
    ASSERT_EQ(capped[0].polygons.size(), 32u * 32u + 2u);
    const PolygonView& bottom = capped[0].polygons[32 * 32];
    const PolygonView& top = capped[0].polygons[32 * 32 + 1];
    EXPECT_EQ(bottom.vertices.size(), 32u);
    EXPECT_EQ(bottom.colour, 0xFFFF0000u);
    EXPECT_EQ(top.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(bottom.vertices[0].y, 0);
    EXPECT_FLOAT_EQ(top.vertices[0].y, 1);

    // The ellipsoid closes from pole to pole: U = 8, V = 4 gives 26 vertices and 32 faces,
    // and every edge is used once in each direction.
    state->subdivisionU = 8;
    state->subdivisionV = 4;
    ASSERT_TRUE(Import3DMF(Obj("elpd", cylinder)));
    const std::vector<GroupView> ellipsoid = ModelGroups();
    EXPECT_EQ(ellipsoid[0].polygons.size(), 32u);
    EXPECT_EQ(DistinctPositions(ellipsoid).size(), 26u);
    for (const auto& edge : DirectedEdges(ellipsoid[0])) {
        EXPECT_EQ(edge.second, 1);
        EXPECT_EQ(DirectedEdges(ellipsoid[0]).count({edge.first.second, edge.first.first}), 1u);
    }
}

TEST_F(ThreeDMFTest, MeshContoursAndAttributeSetLists)
{
    const std::vector<Point> points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
    const std::string red = AttrSet(Diffuse(1, 0, 0)), blue = AttrSet(Diffuse(0, 0, 1));
    const std::string normal = AttrSet(Obj("nrml", Floats({0, 0, 1})) + Diffuse(0, 1, 0));
    // Include packing names the faces; exclude packing skips the vertices listed.
    const std::string file = Cntr(Obj("mesh", MeshData(points, {{0, 1, 2, 3}, {4, 5, 6}}, {{4, 6, 5}})) +
                                  AttrList("fasl", 1, 0, {1}, blue) +
                                  AttrList("vasl", 2, 1, {0, 2}, normal + red));
    ASSERT_TRUE(Import3DMF(file)) << Shown();
    const std::vector<GroupView> groups = ModelGroups();
    ASSERT_EQ(groups[0].polygons.size(), 2u) << "the contour is dropped, the face keeps no hole";
    EXPECT_EQ(groups[0].polygons[0].vertices.size(), 4u);
    EXPECT_EQ(groups[0].polygons[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(groups[0].polygons[1].colour, 0xFF0000FFu);
    EXPECT_TRUE(groups[0].flags & kGroupHasColours);
    // Face 0's vertices 0, 1, 2, 3: vertex 1 took the first set, vertex 3 the second.
    std::vector<uint32_t> colours;
    std::vector<float> normalZ;
    for (const ModelCoordinate& c : groups[0].records) {
        colours.push_back(c.colour);
        normalZ.push_back(c.normal[2]);
    }
    EXPECT_EQ(std::vector<uint32_t>(colours.begin(), colours.begin() + 4),
              (std::vector<uint32_t>{0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF, 0xFFFF0000}));
    EXPECT_EQ(normalZ[1], 1.0f) << "normals as in the file";

    // A packing of another kind reads no sets.
    ASSERT_TRUE(Import3DMF(Cntr(Obj("mesh", MeshData(points, {{0, 1, 2}})) + AttrList("fasl", 1, 2, {}, red))));
    EXPECT_EQ(ModelGroups()[0].polygons[0].colour, 0xFFFFFFFFu);
}

TEST_F(ThreeDMFTest, NurbPatchesOnTheGridOrSubdividedUntilFlat)
{
    // Unclamped knots, or the grid method, sample U x V.
    ASSERT_TRUE(Import3DMF(FlatPatch(false)));
    EXPECT_EQ(Polygons(), 32u);
    EXPECT_EQ(ModelGroups()[0].records[0].normal[2], 1.0f) << "u x v of the patch";

    // Clamped with the adaptive method: flat at once, but split at least three levels deep.
    state->subdivisionMethod = 0;
    ASSERT_TRUE(Import3DMF(FlatPatch()));
    EXPECT_EQ(Polygons(), 8u);
    EXPECT_EQ(DistinctPositions(ModelGroups()).size(), 15u);

    // A bent patch with no tolerance never counts as flat: it is split evenly, 12 levels
    // deep (64 x 64 pieces); with a tolerance, it stops where flat enough.
    state->subdivisionTolerance = 0;
    ASSERT_TRUE(Import3DMF(FlatPatch(true, 1)));
    EXPECT_EQ(Polygons(), 4096u);
    state->subdivisionTolerance = 0.01;
    ASSERT_TRUE(Import3DMF(FlatPatch(true, 1)));
    const size_t pieces = Polygons();
    EXPECT_GT(pieces, 8u);
    EXPECT_LT(pieces, 4096u);

    // Corners that all coincide emit nothing.
    const std::string knots = Floats({0, 0, 1, 1});
    const std::string point = Floats({3, 3, 3, 1});
    EXPECT_FALSE(Import3DMF(Obj("nrbp", LE32(2) + LE32(2) + LE32(2) + LE32(2) + point + point + point + point + knots + knots)));
}

TEST_F(ThreeDMFTest, WhatIsNotReadAndWhatDoesNotFit)
{
    EXPECT_FALSE(Import3DMF(Obj("tmsh", std::string(64, '\1')) + Obj("tmsh", "")));
    EXPECT_EQ(Shown(), std::string(kMessageNothingRead) + "\n");

    state->memorySize = 0x200000;
    std::vector<Point> many(60000, Point{1, 2, 3});
    EXPECT_FALSE(Import3DMF(Obj("mesh", MeshData(many, {{0, 1, 2}}))));
    EXPECT_EQ(LastError(), "Out of memory reading trimesh");
    EXPECT_NE(Shown().find("Out of memory reading trimesh: 60000"), std::string::npos) << Shown();

    std::vector<std::pair<uint32_t, uint64_t>> entries(150000, {1, 24});
    const std::string objects = Triangle();
    EXPECT_FALSE(Import3DMF(objects + Toc(entries), Header3DMF(24 + objects.size())));
    EXPECT_NE(Shown().find("Out of memory reading table of contents: 1800000"), std::string::npos) << Shown();
}

}  // namespace
