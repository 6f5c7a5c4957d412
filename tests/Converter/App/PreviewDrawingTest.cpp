// The preview's drawing against a recording OpenGL: how the model memory goes into list 2
// (batches, tessellation, the coordinate mapping), the arrow list, a frame's calls in order,
// the lights, the projection, the normals, the display keys, a rebuild after a
// reorientation, the progress, and the faults and bad input that must not stop the program.

#include "RecordingGL.h"

#include "../Core/TranslationSession.h"
#include "../Formats/ModelBuilder.h"

#include "FWRect.h"
#include "HV_GLView.h"
#include "PreviewDrawing.h"
#include "PreviewState.h"
#include "TranslationDispatch.h"
#include "TranslationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using fact::Point;

namespace {

constexpr double kPi = 3.14159265358979323846;

int32_t gTicks = 0;
// Every look at the clock is 30 ticks on, so every polygon's progress update is due.
int32_t EagerClock()
{
    return gTicks += 30;
}

// Runs each test on a translation session with a fresh gPreview and a clock that makes progress
// updates due. Tests build a model, call the drawing code, and read the recorded calls back
// through ListCalls, Named and Shape.
class PreviewDrawingTest : public TranslationSession {
protected:
    void SetUp() override
    {
        // The base class goes first, since the next line already writes through state.
        TranslationSession::SetUp();
        state->memorySize = 0x01000000;
        // gPreview is global, so it is saved and reset here, and a test may change it without
        // affecting the next.
        saved = gPreview;
        gPreview = PreviewState();
        previousClock = SetProgressClock(EagerClock);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the session last.
        SetProgressClock(previousClock);
        gPreview = saved;
        TranslationSession::TearDown();
    }

    // The calls recorded between NewList(list) and its EndList.
    static std::vector<GLCall> ListCalls(GLuint list)
    {
        std::vector<GLCall> out;
        bool inside = false;
        // The scan stops at the first matching EndList. If a list was built twice, the first build
        // is returned, so a test that wants the later one clears the log before building.
        for (const GLCall& c : RecordingGL::Log()) {
            if (c.Is("NewList") && c.args[0] == list) {
                inside = true;
                continue;
            }
            if (inside && c.Is("EndList"))
                break;
            if (inside)
                out.push_back(c);
        }
        return out;
    }

    static std::vector<GLCall> Named(const std::vector<GLCall>& calls, const char* name)
    {
        // The calls keep their recorded order, so an index into the result is the n-th call of
        // that name.
        std::vector<GLCall> out;
        for (const GLCall& c : calls)
            if (c.Is(name))
                out.push_back(c);
        return out;
    }

    // One token per call: primitives as "B<mode>" and "E", vertices "v", normals "n".
    static std::string Shape(const std::vector<GLCall>& calls)
    {
        // One triangle gives "B4 nvnvnv E ", 4 being GL_TRIANGLES. Calls of other names add
        // nothing, which lets a test compare the primitives without the state changes around them.
        std::string s;
        for (const GLCall& c : calls) {
            if (c.Is("Begin"))
                s += "B" + std::to_string(int(c.args[0])) + " ";
            else if (c.Is("End"))
                s += " E ";
            else if (c.Is("Vertex"))
                s += "v";
            else if (c.Is("Normal"))
                s += "n";
        }
        return s;
    }

    PreviewState saved;
    ProgressClock previousClock = nullptr;
    // A member, so it lasts from the fixture's construction to its destruction and spans SetUp,
    // the test and TearDown.
    RecordingGLScope gl;
};

// Flat and convex, at z = 1. Six corners are more than a plain batch takes, so it goes through the
// tessellator.
const std::vector<Point> kHexagon = {{2, 0, 1}, {1, 1.7f, 1}, {-1, 1.7f, 1},
                                     {-2, 0, 1}, {-1, -1.7f, 1}, {1, -1.7f, 1}};

// Triangles apart from each other (so that nothing merges them), at z = 3.
TestGroup Triangles(int count)
{
    // Indices count from 1. Triangle i = 1 has the points (10, 0, 3), (11, 0, 3) and (10, 1, 3)
    // and the indices 4, 5 and 6.
    TestGroup g{"Triangles", {}, {}};
    for (int i = 0; i < count; ++i) {
        const float x = float(10 * i);
        g.points.push_back({x, 0, 3});
        g.points.push_back({x + 1, 0, 3});
        g.points.push_back({x, 1, 3});
        g.polygons.push_back({{3 * i + 1, 3 * i + 2, 3 * i + 3}});
    }
    return g;
}

TEST_F(PreviewDrawingTest, EqualCountsShareABatchAndLargerPolygonsAreTessellated)
{
    // Triangle, triangle, hexagon, triangle.
    TestGroup g = Triangles(3);
    // Three triangles have taken nine points, so the hexagon's indices run from 10 to 15. It is
    // lifted to z = 21, away from the triangles at z = 3.
    const int base = int(g.points.size());
    for (const Point& p : kHexagon)
        g.points.push_back({p.x, p.y, p.z + 20});
    TestPolygon hexagon;
    for (int i = 1; i <= 6; ++i)
        hexagon.indices.push_back(base + i);
    // Inserting at position 2 puts the hexagon between the second and third triangle, which forces
    // the open batch to close and a new one to start.
    g.polygons.insert(g.polygons.begin() + 2, hexagon);
    BuildModel({g});
    BuildModelList();

    const std::vector<GLCall> list = ListCalls(2);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), (GLCall{"Enable", {double(GL_NORMALIZE)}}));
    EXPECT_EQ(list.back(), (GLCall{"Disable", {double(GL_NORMALIZE)}}));
    const std::string shape = Shape(list);
    const std::string triangles = "B" + std::to_string(GL_TRIANGLES) + " ";
    // Two triangles in one batch, closed before the hexagon ...
    EXPECT_EQ(shape.rfind(triangles + "nvnvnvnvnvnv E ", 0), 0u) << shape;
    // ... and a batch of its own for the last triangle, closed at the end.
    const std::string tail = triangles + "nvnvnv E ";
    // Guards the subtraction below, which would wrap around if the shape were shorter than the
    // tail.
    ASSERT_GT(shape.size(), tail.size());
    EXPECT_EQ(shape.substr(shape.size() - tail.size()), tail) << shape;
    // Between them the hexagon's primitives, each vertex one of the hexagon's, mapped to
    // (x, y, -z).
    bool inHexagon = false;
    int hexagonVertices = 0, batches = 0;
    // The first End closes the batch of two triangles, and what follows is the hexagon. The scan
    // ends at a GL_TRIANGLES Begin once hexagon vertices have been seen; before that, such a Begin
    // may be the tessellator's own.
    for (const GLCall& c : list) {
        if (c.Is("End") && batches == 0)
            inHexagon = true, ++batches;
        else if (c.Is("Begin") && inHexagon && c.args[0] == GL_TRIANGLES && hexagonVertices)
            break;
        else if (c.Is("Vertex") && inHexagon) {
            ++hexagonVertices;
            // The sent z is the negated one, so adding the model's z gives about zero: -21 + 21.
            // The small tolerance allows for float coordinates.
            bool found = false;
            for (const Point& p : kHexagon)
                found |= std::fabs(c.args[0] - p.x) < 1e-5 && std::fabs(c.args[1] - p.y) < 1e-5 &&
                         std::fabs(c.args[2] + (p.z + 20)) < 1e-5;
            EXPECT_TRUE(found) << c;
        }
    }
    // The tessellator may repeat a corner among its primitives, so six is the lower limit, not the
    // exact count.
    EXPECT_GE(hexagonVertices, 6);
}

TEST_F(PreviewDrawingTest, TrianglesOnlyAreOneBatch)
{
    BuildModel({Triangles(5)});
    BuildModelList();
    const std::vector<GLCall> list = ListCalls(2);
    // Five polygons with the same vertex count share one Begin and End, with 5 * 3 = 15 vertices
    // and a normal for each.
    EXPECT_EQ(Named(list, "Begin").size(), 1u);
    EXPECT_EQ(Named(list, "End").size(), 1u);
    EXPECT_EQ(Named(list, "Begin")[0].args[0], GL_TRIANGLES);
    EXPECT_EQ(Named(list, "Vertex").size(), 15u);
    EXPECT_EQ(Named(list, "Normal").size(), 15u);
}

TEST_F(PreviewDrawingTest, PointsAndLinesSendNoNormalOfTheirOwn)
{
    TestGroup g = Triangles(1);
    // These become points 4 and 5, after the triangle's three. The single-index polygon is drawn
    // as a point and the two-index one as a line.
    g.points.push_back({5, 6, 7});
    g.points.push_back({8, 9, 10});
    g.polygons.push_back({{4}});
    g.polygons.push_back({{4, 5}});
    BuildModel({g});
    BuildModelList();
    const std::string shape = Shape(ListCalls(2));
    // Each change of vertex count closes the batch, so three kinds of polygon give three batches.
    // The missing n in the last two shows that no normal was sent.
    EXPECT_EQ(shape, "B" + std::to_string(GL_TRIANGLES) + " nvnvnv E B" +
                         std::to_string(GL_POINTS) + " v E B" + std::to_string(GL_LINES) + " vv E ");
    // Each vertex goes as (x, y, -z), each normal as (nx, ny, -nz).
    const std::vector<GLCall> vertices = Named(ListCalls(2), "Vertex");
    ASSERT_EQ(vertices.size(), 6u);
    // Vertices 0 to 2 are the triangle's, 3 is the point, and 4 and 5 are the ends of the line.
    EXPECT_EQ(vertices[3], (GLCall{"Vertex", {5, 6, -7}}));
    EXPECT_EQ(vertices[5], (GLCall{"Vertex", {8, 9, -10}}));
    // The stored normal is read from the model memory and compared with what was sent, so the test
    // does not depend on which way the build made it face.
    const ModelCoordinate* c = PolygonVertices(gModelMemory.firstGroup->polygons)[0].coordinate;
    const GLCall normal = Named(ListCalls(2), "Normal")[0];
    EXPECT_FLOAT_EQ(float(normal.args[0]), c->normal[0]);
    EXPECT_FLOAT_EQ(float(normal.args[1]), c->normal[1]);
    EXPECT_FLOAT_EQ(float(normal.args[2]), -c->normal[2]);
    // With a z of zero the sign check above would pass even without the negation.
    EXPECT_NE(c->normal[2], 0.0f);
}

TEST_F(PreviewDrawingTest, CompilingReportsProgressPerGroup)
{
    BuildModel({Triangles(2), Triangles(1)});
    // Drops the progress calls that building the model has made, so the list holds those of the
    // compilation alone.
    sink.calls.clear();
    BuildModelList();
    ASSERT_GE(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls.front(), "begin Compiling model|Group|1|2");
    EXPECT_EQ(sink.calls[1], "refresh");
    EXPECT_EQ(sink.calls.back(), "end");
    // Leaves out the begin and refresh calls in front and the end call behind. At least three
    // calls were asserted above, so the range is valid.
    std::vector<std::string> values(sink.calls.begin() + 2, sink.calls.end() - 1);
    // The clock makes an update due at each polygon, and its value is the group's number: two
    // polygons in group 1, then one in group 2.
    EXPECT_EQ(values, (std::vector<std::string>{"value 1", "value 1", "value 2"}));
}

TEST_F(PreviewDrawingTest, AModelWithoutGroupsGivesAnEmptyListAndTheAxes)
{
    // Model memory is allocated but no model is put into it, so the group loop has nothing to
    // visit.
    ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
    ASSERT_EQ(state->groupCount, 0);
    BuildModelList();
    // The list is still created, with its opening and closing state change, so the frame has a
    // list 2 to call.
    EXPECT_EQ(ListCalls(2), (std::vector<GLCall>{{"Enable", {double(GL_NORMALIZE)}},
                                                {"Disable", {double(GL_NORMALIZE)}}}));
    EXPECT_EQ(sink.calls.front(), "begin Compiling model|Group|1|0");
    EXPECT_EQ(sink.calls.back(), "end");
    RecordingGL::Log().clear();
    DrawPreviewFrame();
    // Two ends for each of the three axes make six, and the empty model adds none.
    EXPECT_EQ(Named(RecordingGL::Log(), "Vertex").size(), 6u);  // the three axes
}

TEST_F(PreviewDrawingTest, TheArrowHeadList)
{
    BuildArrowList();
    const std::vector<GLCall>& log = RecordingGL::Log();
    // The head is a cone 60 long, narrowing from radius 20 to 0, with a disc of radius 20 closing
    // its base. The recorded quadrics are told apart by number: the cone uses the first and the
    // disc the second, and both are deleted before the list ends.
    const std::vector<GLCall> expected = {
        {"NewList", {1, double(GL_COMPILE)}},
        {"NewQuadric", {}},
        {"NewQuadric", {}},
        {"Disk", {2, 0, 20, 20, 1}},
        {"Cylinder", {1, 20, 0, 60, 20, 20}},
        {"DeleteQuadric", {1}},
        {"DeleteQuadric", {2}},
        {"EndList", {}},
    };
    EXPECT_EQ(log, expected);
}

TEST_F(PreviewDrawingTest, AFrameInOrder)
{
    // The values are chosen so that each one can be recognised in the recorded calls: the extent
    // in Ortho, the pan in Translatef and the zoom in Scaled.
    HV_GLView view;
    view.SetRect(FWRect(0, 0, 200, 100));
    gPreview.view = &view;
    gPreview.extent = 4.0f;
    gPreview.panX = 1.5f;
    gPreview.panY = -2.0f;
    gPreview.zoom = 3.0f;
    gPreview.rotation = kInitialPreviewRotation;
    DrawPreviewFrame();
    std::vector<std::string> names;
    for (const GLCall& c : RecordingGL::Log())
        names.push_back(c.name);
    std::vector<GLCall> head(RecordingGL::Log().begin(), RecordingGL::Log().begin() + 7);
    EXPECT_EQ(head, (std::vector<GLCall>{{"Enable", {double(GL_LIGHTING)}},
                                         {"Enable", {double(GL_BLEND)}},
                                         {"Enable", {double(GL_POLYGON_SMOOTH)}},
                                         {"Enable", {double(GL_AUTO_NORMAL)}},
                                         {"Enable", {double(GL_NORMALIZE)}},
                                         {"Enable", {double(GL_DEPTH_TEST)}},
                                         {"LightModeli", {double(GL_LIGHT_MODEL_LOCAL_VIEWER), 1}}}));
    // Gives the index of the first call of that name at or after from, or names.size() if there is
    // none. names runs parallel to the log, so the index serves for both.
    const auto at = [&](const char* name, size_t from = 0) {
        for (size_t i = from; i < names.size(); ++i)
            if (names[i] == name)
                return i;
        return names.size();
    };
    const std::vector<GLCall>& log = RecordingGL::Log();
    // Shading, clear, projection, the camera, the lights under the identity, the model
    // transform, the axes, the front face, the model list, the normals, the pop.
    const size_t clear = at("Clear");
    EXPECT_LT(at("ShadeModel"), clear);
    EXPECT_EQ(log[clear + 1], (GLCall{"MatrixMode", {double(GL_PROJECTION)}}));
    EXPECT_EQ(log[clear + 2], (GLCall{"LoadIdentity", {}}));
    // The extent 4 is half the width. Half the height is 4 * 100 / 200 = 2, and the depth reaches
    // 5 * 4 = 20 either way.
    EXPECT_EQ(log[clear + 3], (GLCall{"Ortho", {-4, 4, -2, 2, -20, 20}}));
    EXPECT_EQ(log[clear + 4], (GLCall{"LookAt", {0, 0, 10, 0, 0, 0, 0, 1, 0}}));
    EXPECT_EQ(log[clear + 5], (GLCall{"MatrixMode", {double(GL_MODELVIEW)}}));
    EXPECT_EQ(log[clear + 6], (GLCall{"LoadIdentity", {}}));
    EXPECT_EQ(log[clear + 7], (GLCall{"Enable", {double(GL_LIGHT0)}}));
    const size_t push = at("PushMatrix");
    // OpenGL applies the last transform to a vertex first: scale, then rotation, then pan. The pan
    // therefore does not grow with the zoom or turn with the model.
    EXPECT_EQ(log[push + 1], (GLCall{"Translatef", {1.5, -2, 0}}));
    float m[16];
    // The expected matrix comes from the same conversion the program has, so this checks where the
    // matrix is applied, not the conversion itself.
    QuaternionToMatrix(m, kInitialPreviewRotation);
    EXPECT_EQ(log[push + 2], (GLCall{"MultMatrixf", std::vector<double>(m, m + 16)}));
    EXPECT_EQ(log[push + 3], (GLCall{"Scaled", {3, 3, 3}}));
    const size_t front = at("FrontFace");
    EXPECT_EQ(log[front], (GLCall{"FrontFace", {double(GL_CW)}}));
    // The search starts at the push, and the Begin it finds belongs to the axes, which must be
    // drawn before the front face is set for the model.
    EXPECT_GT(front, at("Begin", push));  // the axes come first
    EXPECT_EQ(log[front + 1], (GLCall{"CallList", {2}}));
    EXPECT_EQ(names.back(), "PopMatrix");
    EXPECT_EQ(log[log.size() - 2], (GLCall{"Enable", {double(GL_LIGHTING)}}));  // the normals' end
    // The arrow heads: s = E x 0.001 at t = E on each axis.
    const std::vector<GLCall> scales = Named(log, "Scaled");
    // The first is the zoom of 3 and the other three are the arrow heads, each scaled by 4 * 0.001
    // = 0.004.
    ASSERT_EQ(scales.size(), 4u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(scales[i].args[0], 0.004, 1e-9);
    // The z axis is drawn towards -4, because the model's z is negated when sent.
    EXPECT_EQ(Named(log, "Translated")[0], (GLCall{"Translated", {0, 0, -4}}));
    // The cone in the list points along +z. Turning it 90 degrees about y points it along +x, and
    // -90 about x points it along +y.
    EXPECT_EQ(Named(log, "Rotatef")[1], (GLCall{"Rotatef", {90, 0, 1, 0}}));
    EXPECT_EQ(Named(log, "Rotatef")[2], (GLCall{"Rotatef", {-90, 1, 0, 0}}));
    // The arrow list is called once per axis and the model list once.
    EXPECT_EQ(Named(log, "CallList").size(), 4u);
}

TEST_F(PreviewDrawingTest, TheLightTable)
{
    SetUpPreviewLights();
    // Each recorded Lightfv holds the light, the parameter and then the values in one row, so the
    // expected rows are written the same way.
    const double pos = GL_POSITION, amb = GL_AMBIENT, dif = GL_DIFFUSE, spe = GL_SPECULAR;
    const double dir = GL_SPOT_DIRECTION;
    std::vector<GLCall> expected;
    for (int light = 0; light < 2; ++light) {
        const double l = GL_LIGHT0 + light;
        // The lights stand on opposite sides in x and y. The fourth position value is 0, which in
        // OpenGL makes a light directional: the position gives a direction, not a place.
        const double s = light ? -500 : 500;
        expected.push_back({"Enable", {l}});
        expected.push_back({"Lightfv", {l, pos, s, s, 500, 0}});
        expected.push_back({"Lightfv", {l, amb, 0, 0, 0, 1}});
        // The first light is slightly red and the second slightly blue; the other values are the
        // same for both but for the position.
        expected.push_back({"Lightfv", light ? std::vector<double>{l, dif, 0.75, 0.75, 1, 1}
                                             : std::vector<double>{l, dif, 1, 0.75, 0.75, 1}});
        expected.push_back({"Lightfv", {l, spe, 1, 1, 1, 1}});
        expected.push_back({"Lightfv", {l, dir, -1, -1, 1}});
        expected.push_back({"Lightf", {l, double(GL_SPOT_EXPONENT), 0}});
        expected.push_back({"Lightf", {l, double(GL_SPOT_CUTOFF), 180}});
        expected.push_back({"Lightf", {l, double(GL_CONSTANT_ATTENUATION), 1}});
        expected.push_back({"Lightf", {l, double(GL_LINEAR_ATTENUATION), 0}});
        expected.push_back({"Lightf", {l, double(GL_QUADRATIC_ATTENUATION), 0}});
    }
    // The whole log is compared, so an extra call or a changed order fails as well.
    EXPECT_EQ(RecordingGL::Log(), expected);
}

TEST_F(PreviewDrawingTest, AnUnsoundProjectionKeepsTheLastSoundOne)
{
    HV_GLView view;
    gPreview.view = &view;
    struct Case {
        float extent;
        FWRect rect;
        std::vector<double> ortho;
    };
    // The order matters, because an unusable extent or rectangle must repeat the values of the
    // last good case. The first gives 2, then 2 * 50 / 100 = 1, then 5 * 2 = 10, and the next
    // three expect the same. The huge but finite extent is accepted, and infinity then keeps its
    // values.
    const std::vector<Case> cases = {
        {2.0f, FWRect(0, 0, 100, 50), {-2, 2, -1, 1, -10, 10}},
        {0.0f, FWRect(0, 0, 100, 50), {-2, 2, -1, 1, -10, 10}},  // a model of one point
        {3.0f, FWRect(10, 0, 10, 50), {-2, 2, -1, 1, -10, 10}},  // no width
        {3.0f, FWRect(0, 20, 30, 20), {-2, 2, -1, 1, -10, 10}},  // no height
        {float(1e30 * 2.2), FWRect(0, 0, 100, 100),
         {-2.2e30, 2.2e30, -2.2e30, 2.2e30, -1.1e31, 1.1e31}},
        {INFINITY, FWRect(0, 0, 100, 100), {-2.2e30, 2.2e30, -2.2e30, 2.2e30, -1.1e31, 1.1e31}},
    };
    for (const Case& c : cases) {
        // Each case needs a log of its own, as one Ortho per frame is asserted below.
        RecordingGL::Log().clear();
        gPreview.extent = c.extent;
        view.SetRect(c.rect);
        DrawPreviewFrame();
        const std::vector<GLCall> ortho = Named(RecordingGL::Log(), "Ortho");
        ASSERT_EQ(ortho.size(), 1u);
        // The tolerance is relative, since the values range from 1 to 1.1e31 and the extent is
        // held as a float.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(ortho[0].args[i], c.ortho[i], std::fabs(c.ortho[i]) * 1e-6)
                << "extent " << c.extent << ", argument " << i;
    }
}

// A polygon record made by hand (for a face the post-processing would not keep).
struct HandPolygon {
    // The header comes first with the vertex entries right behind it, because the drawing code is
    // given the header alone and finds the entries after it.
    ModelPolygon header;
    ModelVertex vertices[4];
    ModelCoordinate coordinates[4];

    // Takes up to four points, the size of the arrays. A point without a normal of its own gets
    // (0, 0, 1).
    HandPolygon(std::vector<Point> points, std::vector<Point> normals = {}) : header(), vertices(), coordinates()
    {
        header.vertexCount = int32_t(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const Point n = i < normals.size() ? normals[i] : Point{0, 0, 1};
            coordinates[i].position[0] = points[i].x;
            coordinates[i].position[1] = points[i].y;
            coordinates[i].position[2] = points[i].z;
            coordinates[i].normal[0] = n.x;
            coordinates[i].normal[1] = n.y;
            coordinates[i].normal[2] = n.z;
            // The entries point into this same object, so a copy would still refer to the
            // coordinates of the original.
            vertices[i].coordinate = &coordinates[i];
        }
    }
};
static_assert(offsetof(HandPolygon, vertices) == sizeof(ModelPolygon), "entries follow the header");

TEST_F(PreviewDrawingTest, NormalLinesAreATenthOfTheExtent)
{
    gPreview.extent = 20.0f;  // L = 2
    HandPolygon triangle({{0, 0, 1}, {3, 0, 1}, {0, 3, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    // Mode 1 draws a red line at each vertex, from the position to the position plus L times its
    // normal. The vertex (3, 0, 1) with normal (1, 0, 0) ends at x = 3 + 2 = 5, and z is negated
    // as in the model list.
    gPreview.normalsMode = 1;
    DrawPolygonNormals(&triangle.header);
    EXPECT_EQ(RecordingGL::Log(), (std::vector<GLCall>{
                                      {"Color3f", {1, 0, 0}},
                                      {"Vertex", {0, 0, -1}}, {"Vertex", {0, 0, -3}},
                                      {"Vertex", {3, 0, -1}}, {"Vertex", {5, 0, -1}},
                                      {"Vertex", {0, 3, -1}}, {"Vertex", {0, 5, -1}},
                                  }));
    RecordingGL::Log().clear();
    // Mode 2 draws one green line from the centre along the face's normal. The corners average to
    // (1, 1, 1), and 2 along +z gives z = 3, sent as -3.
    gPreview.normalsMode = 2;
    DrawPolygonNormals(&triangle.header);
    EXPECT_EQ(RecordingGL::Log(), (std::vector<GLCall>{
                                      {"Color3f", {0, 1, 0}},
                                      {"Vertex", {1, 1, -1}}, {"Vertex", {1, 1, -3}},
                                  }));
    // A degenerate face (collinear points): a line of length zero at its centre.
    RecordingGL::Log().clear();
    // Collinear points span no area, so there is no direction to draw along. Both ends must fall
    // on the centre (1, 0, 0), not on undefined numbers.
    HandPolygon line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    DrawPolygonNormals(&line.header);
    EXPECT_EQ(RecordingGL::Log(), (std::vector<GLCall>{
                                      {"Color3f", {0, 1, 0}},
                                      {"Vertex", {1, 0, 0}}, {"Vertex", {1, 0, 0}},
                                  }));
    // Fewer than three vertices: nothing.
    RecordingGL::Log().clear();
    HandPolygon edge({{0, 0, 0}, {1, 0, 0}});
    DrawPolygonNormals(&edge.header);
    EXPECT_TRUE(RecordingGL::Log().empty());
}

TEST_F(PreviewDrawingTest, TheDisplayKeysCycleTheModes)
{
    // Three modes and the first one again, to show that the key wraps around.
    const std::vector<std::pair<GLenum, GLenum>> modes = {
        {GL_SMOOTH, GL_FILL}, {GL_FLAT, GL_FILL}, {GL_SMOOTH, GL_LINE}, {GL_SMOOTH, GL_FILL}};
    for (const auto& mode : modes) {
        RecordingGL::Log().clear();
        ApplyShadingMode();
        EXPECT_EQ(RecordingGL::Log(), (std::vector<GLCall>{
                                          {"ShadeModel", {double(mode.first)}},
                                          {"PolygonMode", {double(GL_FRONT_AND_BACK), double(mode.second)}}}));
        // Pressed after the check, so the first pass sees the initial mode. Four presses from 0
        // leave the mode at 4 - 3 = 1.
        EXPECT_TRUE(PreviewDisplayKey('w'));
    }
    EXPECT_EQ(gPreview.shadingMode, 1);
    // The normals start switched off, go through the vertex lines and the face line, and return to
    // off.
    for (int expected : {1, 2, 0}) {
        EXPECT_TRUE(PreviewDisplayKey('n'));
        EXPECT_EQ(gPreview.normalsMode, expected);
    }
    EXPECT_TRUE(PreviewDisplayKey('c'));
    EXPECT_EQ(gPreview.frontFaceClockwise, 0);
    // The keys are case-sensitive: a capital N is refused and leaves the mode as it was.
    EXPECT_FALSE(PreviewDisplayKey('N'));
    EXPECT_EQ(gPreview.normalsMode, 0);
    gPreview.shadingMode = 7;  // no mode of its own: shading and polygon mode stay
    RecordingGL::Log().clear();
    ApplyShadingMode();
    EXPECT_TRUE(RecordingGL::Log().empty());
}

TEST_F(PreviewDrawingTest, AReorientationRebuildsBothLists)
{
    TestGroup g = Triangles(1);
    BuildModel({g});
    // The view gets values that differ from a fresh state, so the checks at the end would notice a
    // rebuild that reset them.
    gPreview.rotation = kInitialPreviewRotation;
    gPreview.zoom = 2.5f;
    gPreview.panX = 1.0f;
    gPreview.extent = 7.0f;
    ReorientModel(1);  // swap x and y
    // Removes what was recorded before the rebuild, so the order below is that of
    // RebuildPreviewLists alone.
    RecordingGL::Log().clear();
    RebuildPreviewLists();
    std::vector<std::string> order;
    for (const GLCall& c : RecordingGL::Log())
        if (c.Is("DeleteLists") || c.Is("NewList") || c.Is("EndList"))
            order.push_back(c.name + (c.args.empty() ? "" : " " + std::to_string(int(c.args[0]))));
    // The old lists go before the new ones are made. The order shows just the first argument of
    // DeleteLists; the check after it shows the range, two lists starting at 1.
    EXPECT_EQ(order, (std::vector<std::string>{"DeleteLists 1", "NewList 1", "EndList", "NewList 2",
                                               "EndList"}));
    EXPECT_EQ(Named(RecordingGL::Log(), "DeleteLists")[0].args, (std::vector<double>{1, 2}));
    const std::vector<GLCall> vertices = Named(ListCalls(2), "Vertex");
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[1], (GLCall{"Vertex", {0, 1, -3}}));  // (1, 0, 3) swapped
    EXPECT_EQ(gPreview.zoom, 2.5f);
    EXPECT_EQ(gPreview.panX, 1.0f);
    EXPECT_EQ(gPreview.extent, 7.0f);
    EXPECT_EQ(gPreview.rotation.w, kInitialPreviewRotation.w);
}

TEST_F(PreviewDrawingTest, ATessellationErrorSkipsThePolygonAndIsShownOnce)
{
    // Two hexagons, ten apart in x, so that one build meets the error twice.
    TestGroup g{"Two hexagons", {}, {}};
    for (int h = 0; h < 2; ++h)
        for (const Point& p : kHexagon)
            g.points.push_back({p.x + 10 * h, p.y, p.z});
    g.polygons.push_back({{1, 2, 3, 4, 5, 6}});
    g.polygons.push_back({{7, 8, 9, 10, 11, 12}});
    BuildModel({g});
    // The injected error stays in force until it is set back to 0, so it also affects the second
    // build below.
    RecordingGL::InjectedTessError() = GLU_TESS_MISSING_END_CONTOUR;
    sink.messages.clear();
    BuildModelList();
    // No Begin, normal or vertex is left in the list, so a failed polygon adds nothing to it.
    EXPECT_EQ(Shape(ListCalls(2)), "");
    const std::string text = "Tessellation Error: " +
                             std::string(reinterpret_cast<const char*>(
                                 gluErrorString(GLU_TESS_MISSING_END_CONTOUR))) + "\n";
    // Two polygons failed but one message was shown, as repeats within a build are held back.
    EXPECT_EQ(sink.messages, std::vector<std::string>{text});
    // The error must not count as an abort, or later work would stop because of a polygon that
    // could not be drawn.
    EXPECT_FALSE(IsAborted());
    // The next build shows it again, once.
    BuildModelList();
    EXPECT_EQ(sink.messages.size(), 2u);
    // Without the error both hexagons draw.
    RecordingGL::InjectedTessError() = 0;
    // ListCalls returns the first list 2 in the log, which would be the empty one from the failed
    // builds.
    RecordingGL::Log().clear();
    BuildModelList();
    // Each of the two hexagons has to send its six corners at least once.
    EXPECT_GE(Named(ListCalls(2), "Vertex").size(), 12u);
}

TEST_F(PreviewDrawingTest, APolygonOfFiveThousandVerticesDraws)
{
    TestGroup g{"Disc", {}, {}};
    TestPolygon disc;
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        // The corners lie on a circle of radius 100 in one plane, and a separate point is made for
        // each.
        g.points.push_back({float(100 * std::cos(a)), float(100 * std::sin(a)), 0});
        disc.indices.push_back(i + 1);
    }
    g.polygons.push_back(disc);
    BuildModel({g});
    // The model build may keep fewer corners than the 5000 given, so the stored count is what the
    // drawing is measured against. The assertion makes sure it is still a large polygon.
    ASSERT_GE(gModelMemory.firstGroup->polygons->vertexCount, 2048);
    BuildModelList();
    const std::vector<GLCall> list = ListCalls(2);
    EXPECT_GE(Named(list, "Vertex").size(), size_t(gModelMemory.firstGroup->polygons->vertexCount));
    // Tessellated output may use several primitives, and each one opened must also be closed.
    EXPECT_EQ(Named(list, "Begin").size(), Named(list, "End").size());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PreviewDrawingTest, ACrossingPolygonGetsCombinedVertices)
{
    // A pentagram: its edges cross, so GLU makes new vertices where they do.
    struct Star {
        ModelPolygon header;
        // HandPolygon has room for four vertices, so the star repeats its layout, header first and
        // entries after, with five.
        ModelVertex vertices[5];
    } star{};
    ModelCoordinate points[5] = {};
    for (int i = 0; i < 5; ++i) {
        // 2 * i % 5 gives the corners in the order 0, 2, 4, 1, 3. Joining every second corner of a
        // regular pentagon is what makes the edges cross.
        const double a = kPi / 2 + 2 * kPi * (2 * i % 5) / 5;
        points[i].position[0] = float(std::cos(a));
        points[i].position[1] = float(std::sin(a));
        points[i].normal[2] = 1.0f;
        star.vertices[i].coordinate = &points[i];
    }
    star.header.vertexCount = 5;
    // Called directly, without a list around it, so the results are read from the whole log.
    TessellatePolygon(&star.header);
    const std::vector<GLCall> vertices = Named(RecordingGL::Log(), "Vertex");
    const std::vector<GLCall> normals = Named(RecordingGL::Log(), "Normal");
    ASSERT_EQ(vertices.size(), normals.size());
    bool combined = false;
    for (const GLCall& v : vertices) {
        bool original = false;
        // Comparing x and y is enough, since the five points lie at z = 0. A vertex that matches
        // none of them was made at a crossing.
        for (const ModelCoordinate& p : points)
            original |= std::fabs(v.args[0] - p.position[0]) < 1e-6 &&
                        std::fabs(v.args[1] - p.position[1]) < 1e-6;
        combined |= !original;
    }
    EXPECT_TRUE(combined);
    // The corners have the normal (0, 0, 1), sent with z negated. A blend of equal normals must
    // give the same one, so the new vertices have to show -1 too.
    for (const GLCall& n : normals)  // blended from neighbours whose normal is (0, 0, -1) sent
        EXPECT_NEAR(n.args[2], -1.0, 1e-5);
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
