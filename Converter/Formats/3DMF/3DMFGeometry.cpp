/*
 * Turns the data of one geometry object into a node of faces in the given group. Read3DMFGeometry
 * looks the type up in kReaders and passes the reader a Range that bounds the object's data. The
 * reader checks its counts, makes a node, reserves vertex records, fills them through the current
 * matrix and builds faces from them; Extras reads the sub-objects and FinishGeometryNode gives the
 * temporary memory back. Curved objects are tessellated from the counts, tolerance and method in
 * g3DMF. NURB patches either become a uniform grid or are split until they are flat enough.
 */
#include "3DMFReader.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "NurbsTessellation.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <vector>

// Each geometry object becomes one node of vertices and faces. A node's vertex records and
// face table lie at the top of the model memory while it is read and are given back when it is
// finished; its faces stay at the bottom, each followed by copies of its vertex records.
// Every count is checked against the object's data before anything is taken for it, in 64
// bits.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kMaxNurbOrder = 32;

// Returns null without a group or memory; Reserve and FinishGeometryNode accept that null. The
// node starts zeroed, so all its counts and pointers are empty, and is linked at the tail so that
// nodes keep the order of the file.
GeometryNode3DMF* NewGeometryNode(GroupNode3DMF* group)
{
    void* p;
    if (!group || !AllocFromBottom(int32_t(sizeof(GeometryNode3DMF)), &p))
        return nullptr;
    GeometryNode3DMF* node = static_cast<GeometryNode3DMF*>(p);
    std::memset(node, 0, sizeof *node);
    node->attributes = g3DMF.defaults;
    // Must be noted before Reserve takes anything: FinishGeometryNode frees the vertex records and
    // the face table together by putting the top back here.
    node->topMark = gModelMemory.top;
    if (group->lastGeometry)
        group->lastGeometry->next = node;
    else
        group->firstGeometry = node;
    group->lastGeometry = node;
    ++group->geometryCount;
    return node;
}

// Room at the top for the vertices and (when the object takes face attributes) the faces.
bool Reserve(GeometryNode3DMF* node, int64_t vertices, int64_t faces, bool faceTable)
{
    if (!node || IsAborted())
        return false;
    const uint64_t vertexBytes = uint64_t(vertices) * sizeof(Vertex3DMF);
    const uint64_t tableBytes = faceTable ? uint64_t(faces) * sizeof(Face3DMF*) : 0;
    // Up to two allocations follow, hence the room for two alignments. The sum is compared in 64
    // bits, before the sizes are narrowed to int32_t.
    if (vertexBytes + tableBytes + 2 * kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportMessage(PS("Out of memory"));
        return false;
    }
    void* p = nullptr;
    // With no vertices the room stays 0, and AddVertex then adds nothing.
    if (vertices > 0) {
        AllocFromTop(int32_t(vertexBytes), &p);
        node->vertices = static_cast<Vertex3DMF*>(p);
        node->vertexRoom = vertices;
    }
    if (faceTable && faces > 0) {
        AllocFromTop(int32_t(tableBytes), &p);
        node->faceTable = static_cast<Face3DMF**>(p);
        node->faceRoom = faces;
    }
    return !IsAborted();
}

// The trimesh-like objects say how many vertices they need before anything is read.
bool FitsTrimesh(int64_t vertices)
{
    // Each vertex is counted twice, as a temporary Vertex3DMF and as a coordinate record of the
    // model.
    if (uint64_t(vertices) * (sizeof(Vertex3DMF) + kCoordinateRecordSize) + kArenaAlignment >=
        uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading trimesh"),
                    int32_t(std::min<int64_t>(vertices, INT32_MAX)));
        return false;
    }
    return true;
}

// Stores the point in model space, through the current matrix. A vertex past the reserved room is
// dropped, so no reader can write beyond its records. The index names the vertex's own place;
// faces copy it along, and FinishGeometryNode uses it to find the record again.
void AddVertex(GeometryNode3DMF* node, double x, double y, double z)
{
    if (node->vertexCount >= node->vertexRoom)
        return;
    TransformPoint(&x, &y, &z, &g3DMF.matrix);
    Vertex3DMF& v = node->vertices[node->vertexCount];
    v.position[0] = float(x);
    v.position[1] = float(y);
    v.position[2] = float(z);
    v.normal[0] = v.normal[1] = v.normal[2] = 0.0f;
    v.colour = 0;
    v.index = int32_t(node->vertexCount);
    ++node->vertexCount;
}

// Two steps: the placement takes the unit shape to the object's own space, then AddVertex applies
// the current matrix.
void AddPoint(GeometryNode3DMF* node, const ModelMatrix& placement, double x, double y, double z)
{
    TransformPoint(&x, &y, &z, &placement);
    AddVertex(node, x, y, z);
}

// Puts a face header at the bottom and links it to the node. The vertices must follow directly
// behind it, so a face has to be completed with AddDirectVertex before anything else is taken from
// the bottom, the next face included.
Face3DMF* BeginFace(GeometryNode3DMF* node, uint32_t colour = 0)
{
    void* p;
    if (IsAborted() || !AllocFromBottom(int32_t(sizeof(Face3DMF)), &p))
        return nullptr;
    Face3DMF* face = static_cast<Face3DMF*>(p);
    face->next = nullptr;
    face->vertexCount = 0;
    face->colour = colour;
    if (node->lastFace)
        node->lastFace->next = face;
    else
        node->firstFace = face;
    node->lastFace = face;
    // Faces past the table's room are still linked and counted; they just have no entry in the
    // table.
    if (node->faceTable && node->faceCount < node->faceRoom)
        node->faceTable[node->faceCount] = face;
    ++node->faceCount;
    return face;
}

// Appends a copy of the record to the face that was begun last. The count goes up only when memory
// was found, so it equals the number of records behind the header.
void AddDirectVertex(Face3DMF* face, const Vertex3DMF& vertex)
{
    void* p;
    if (!face || !AllocFromBottom(int32_t(sizeof(Vertex3DMF)), &p))
        return;
    std::memcpy(p, &vertex, sizeof vertex);
    ++face->vertexCount;
}

// Vertex i of the node; numbers past its vertices add nothing.
void AddFaceVertex(GeometryNode3DMF* node, Face3DMF* face, int64_t i)
{
    if (face && i >= 0 && i < node->vertexCount)
        AddDirectVertex(face, node->vertices[i]);
}

void Face(GeometryNode3DMF* node, std::initializer_list<int64_t> vertices, uint32_t colour = 0)
{
    // If the header could not be made, face is null and the loop adds nothing.
    Face3DMF* face = BeginFace(node, colour);
    for (int64_t i : vertices)
        AddFaceVertex(node, face, i);
}

void FinishGeometryNode(GeometryNode3DMF* node)
{
    // A null topMark means the node holds nothing at the top: either it is a cap or it has been
    // finished before. A second call is harmless.
    if (!node || !node->topMark)
        return;
    if (!IsAborted()) {
        // Faces hold copies of the vertex records as they were when the face was built. Copying
        // again by index brings in what has changed in the records since, as Extras may run in
        // between. Records whose index is not one of the node's vertices are left alone, which
        // covers the vertices of adaptive patches, whose node has none.
        for (Face3DMF* f = node->firstFace; f; f = f->next) {
            Vertex3DMF* v = FaceVertices3DMF(f);
            for (int32_t i = 0; i < f->vertexCount; ++i)
                if (v[i].index >= 0 && v[i].index < node->vertexCount)
                    v[i] = node->vertices[v[i].index];
        }
    }
    node->vertices = nullptr;
    node->faceTable = nullptr;
    node->vertexCount = node->vertexRoom = 0;
    // The top moves down as memory is taken, so giving back means raising it. The comparison keeps
    // it from ever being lowered here.
    if (node->topMark >= gModelMemory.top)
        gModelMemory.top = node->topMark;
    node->topMark = nullptr;
}

void ReadPoint(double p[3])
{
    p[0] = ReadFloatLE();
    p[1] = ReadFloatLE();
    p[2] = ReadFloatLE();
}

// n points of the data as the node's next vertices.
void ReadVertices(GeometryNode3DMF* node, int64_t n)
{
    for (int64_t i = 0; i < n && !IsAborted(); ++i) {
        double p[3];
        ReadPoint(p);
        AddVertex(node, p[0], p[1], p[2]);
    }
}

// One face of the vertices from `first` to the node's last.
void FaceOfVertices(GeometryNode3DMF* node, int64_t first)
{
    Face3DMF* face = BeginFace(node);
    for (int64_t i = first; i < node->vertexCount; ++i)
        AddFaceVertex(node, face, i);
}

// The matrix whose rows are x, y, z and the translation.
ModelMatrix Placement(const double x[3], const double y[3], const double z[3], const double t[3])
{
    ModelMatrix m;
    const double* rows[4] = {x, y, z, t};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = rows[r][c];
        // The last column is 0, 0, 0, 1, so the matrix is affine: the point (1, 0, 0) goes to x +
        // t.
        m.m[r][3] = r == 3 ? 1.0 : 0.0;
    }
    return m;
}

// The end of the data and of the sub-objects, from the position at the start of the data.
struct Range {
    int64_t dataEnd;
    int64_t subBytes;
    int64_t Left() const { return InputLeftBefore(dataEnd); }
};

Range RangeOf(const Object3DMF& object)
{
    // The end is measured from the current position, so this has to be called before a single byte
    // of the data is read.
    return Range{InputPosition() + object.dataSize, object.subBytes};
}

// Goes to the end of the object's data, wherever the reader stopped, and reads the sub-objects
// behind it. None of the object's own data can be read after this call. The last three arguments
// are used for cylinders and cones alone.
void Extras(const Range& range, GroupNode3DMF* group, GeometryNode3DMF* node,
            Attributes3DMF* bottom = nullptr, Attributes3DMF* top = nullptr,
            uint32_t* caps = nullptr)
{
    Skip3DMFTo(range.dataEnd);
    Read3DMFGeometryExtras(range.subBytes, group, node, bottom, top, caps);
}

// ---- polygonal objects ----------------------------------------------------------------------

// A line or a triangle: its points, one face of them all.
void ReadFixedPoints(const Range& range, GroupNode3DMF* group, int32_t count)
{
    // A line needs 24 bytes and a triangle 36. Shorter data return before a node is made, so the
    // group gets no empty one.
    if (range.Left() < 12 * count)
        return;
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!Reserve(node, count, 1, false))
        return;
    ReadVertices(node, count);
    FaceOfVertices(node, 0);
    Extras(range, group, node);
    FinishGeometryNode(node);
}

void ReadLine(const Range& range, GroupNode3DMF* group)
{
    ReadFixedPoints(range, group, 2);
}

void ReadTriangle(const Range& range, GroupNode3DMF* group)
{
    ReadFixedPoints(range, group, 3);
}

// A count and that many points; false when the data do not hold them.
bool ReadCountedPoints(const Range& range, GroupNode3DMF* group, GeometryNode3DMF** made)
{
    if (range.Left() < 4)
        return false;
    const int64_t n = ReadUInt32LE();
    // n can reach 4294967295; 12 times that still fits the 64-bit type, so the comparison holds
    // for any count in the file.
    if (n < 2 || 12 * n > range.Left())
        return false;
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!Reserve(node, n, 0, false))
        return false;
    ReadVertices(node, n);
    *made = node;
    return !IsAborted();
}

void ReadPolyLine(const Range& range, GroupNode3DMF* group)
{
    GeometryNode3DMF* node = nullptr;
    if (!ReadCountedPoints(range, group, &node))
        return;
    // n points give n - 1 faces of two vertices, the last point not being joined to the first: 4
    // points give 0-1, 1-2 and 2-3.
    for (int64_t i = 1; i < node->vertexCount; ++i)
        Face(node, {i - 1, i});
    Extras(range, group, node);
    FinishGeometryNode(node);
}

void ReadPolygon(const Range& range, GroupNode3DMF* group)
{
    GeometryNode3DMF* node = nullptr;
    if (!ReadCountedPoints(range, group, &node))
        return;
    FaceOfVertices(node, 0);
    Extras(range, group, node);
    FinishGeometryNode(node);
}

void ReadGeneralPolygon(const Range& range, GroupNode3DMF* group)
{
    if (range.Left() < 4)
        return;
    const uint32_t contours = ReadUInt32LE();
    GeometryNode3DMF* node = NewGeometryNode(group);
    // The number of points over all contours is not known yet, so room is taken for as many as the
    // data could hold at 12 bytes each; 100 bytes left give room for 8.
    if (!Reserve(node, range.Left() / 12, 0, false))
        return;
    for (uint32_t c = 0; c < contours && range.Left() >= 4 && !IsAborted(); ++c) {
        const int64_t n = ReadUInt32LE();
        // Comes before the skip below, so that 12 * n is known to lie within the data when it is
        // narrowed to int32_t.
        if (12 * n > range.Left())
            break;
        // A contour of no or one point makes no face, but its bytes must be passed to reach the
        // next count.
        if (n < 2) {
            SkipInput(int32_t(12 * n));
            continue;
        }
        // Every contour becomes a face of its own, starting at the first vertex added for it.
        const int64_t first = node->vertexCount;
        ReadVertices(node, n);
        FaceOfVertices(node, first);
    }
    Extras(range, group, node);
    FinishGeometryNode(node);
}

void ReadTriGrid(const Range& range, GroupNode3DMF* group)
{
    if (range.Left() < 8)
        return;
    const int64_t a = ReadUInt32LE(), b = ReadUInt32LE();
    // a x b fits 64 bits; 12ab might not, so the points are counted against the data.
    if (uint64_t(a) * uint64_t(b) > uint64_t(range.Left() / 12))
        return;
    const int64_t n = a * b;
    if (!FitsTrimesh(n))
        return;
    // Two triangles per cell, and none when a side has a single point: a = 3, b = 2 gives 2 x 2 x
    // 1 = 4.
    const int64_t faces = a > 1 && b > 1 ? 2 * (a - 1) * (b - 1) : 0;
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!Reserve(node, n, faces, true))
        return;
    ReadVertices(node, n);
    // A grid of no columns holds no points, however many rows it names: no rows to walk.
    for (int64_t r = 0; faces > 0 && r + 1 < b && !IsAborted(); ++r) {
        for (int64_t c = 0; c + 1 < a && !IsAborted(); ++c) {
            // Points lie row by row, a to a row, and each cell is cut along the same diagonal.
            // With a = 3 the first cell gives the triangles 0, 1, 3 and 1, 4, 3.
            Face(node, {r * a + c, r * a + c + 1, (r + 1) * a + c});
            Face(node, {r * a + c + 1, (r + 1) * a + c + 1, (r + 1) * a + c});
        }
    }
    Extras(range, group, node);
    FinishGeometryNode(node);
}

void ReadMesh(const Range& range, GroupNode3DMF* group)
{
    if (range.Left() < 4)
        return;
    const int64_t n = ReadUInt32LE();
    // Besides the points, the two 32-bit counts that follow them must be there.
    if (12 * n + 8 > range.Left())
        return;
    if (!FitsTrimesh(n))
        return;
    // Every face of three or more indices takes 16 bytes of data at least.
    const int64_t faceBound = (range.Left() - 12 * n - 8) / 16;
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!Reserve(node, n, faceBound, true))
        return;
    ReadVertices(node, n);
    // Faces and contours are read as one list, so only the sum matters; it is formed in 64 bits.
    // The loop also ends with the data, which bounds it whatever the sum says.
    const int64_t entries = int64_t(ReadUInt32LE()) + int64_t(ReadUInt32LE());
    for (int64_t e = 0; e < entries && range.Left() >= 4 && !IsAborted(); ++e) {
        const int64_t count = ReadInt32LE();
        // A contour (a negative count) is dropped with its indices; the face it would cut
        // keeps no hole.
        const int64_t indices = count < 0 ? -count : count;
        // Contours and faces of fewer than three indices are both passed over: a count of -4 skips
        // 16 bytes. The minimum keeps an exaggerated count from leaving the object's data.
        if (count < 3) {
            Skip3DMFTo(std::min(InputPosition() + 4 * indices, range.dataEnd));
            continue;
        }
        Face3DMF* face = BeginFace(node);
        // The indices need no check here, as AddFaceVertex ignores those past the node's vertices.
        for (int64_t i = 0; i < count && range.Left() >= 4 && !IsAborted(); ++i)
            AddFaceVertex(node, face, ReadUInt32LE());
    }
    Extras(range, group, node);
    FinishGeometryNode(node);
}

void ReadBox(const Range& range, GroupNode3DMF* group)
{
    ModelMatrix placement = kIdentityMatrix;
    // Without four full vectors the box is the unit cube. Otherwise the cube's x runs along the
    // third vector, y along the first and z along the second, and the fourth is the corner at the
    // origin: corner (1, 0, 0) lands on d + c.
    if (range.Left() >= 48) {
        double a[3], b[3], c[3], d[3];
        ReadPoint(a);
        ReadPoint(b);
        ReadPoint(c);
        ReadPoint(d);
        placement = Placement(c, a, b, d);
    }
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!Reserve(node, 8, 6, true))
        return;
    static const double kCorners[8][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
                                          {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
    for (const auto& p : kCorners)
        AddPoint(node, placement, p[0], p[1], p[2]);
    // The faces are y = 1, y = 0, z = 1, z = 0, x = 1 and x = 0 of the unit cube. They enter the
    // node's face table in this order, so rearranging them changes which number each side has.
    Face(node, {4, 7, 6, 5});
    Face(node, {0, 1, 2, 3});
    Face(node, {1, 2, 6, 5});
    Face(node, {0, 4, 7, 3});
    Face(node, {3, 7, 6, 2});
    Face(node, {0, 1, 5, 4});
    Extras(range, group, node);
    FinishGeometryNode(node);
}

// ---- curved objects -------------------------------------------------------------------------

// The vectors of a curved object in file order, when its data hold them.
bool ReadVectors(const Range& range, double (*v)[3], int count)
{
    // All or nothing: with too little data nothing is read and v keeps what it held, and the
    // callers fall back on a default placement.
    if (range.Left() < 12 * count)
        return false;
    for (int i = 0; i < count; ++i)
        ReadPoint(v[i]);
    return true;
}

// Fewer than three steps would not enclose an area, so smaller settings are raised to 3.
int32_t Around()
{
    return std::max(g3DMF.uCount, 3);
}

double Angle(int32_t j, int32_t u)
{
    return j * 2.0 * kPi / u;
}

// Quadrilaterals between two rings of u vertices each that start at vertices a and b.
void Band(GeometryNode3DMF* node, int64_t a, int64_t b, int32_t u, uint32_t colour = 0)
{
    for (int32_t j = 0; j < u && !IsAborted(); ++j) {
        // The first quad closes the ring by reaching back to its last vertex. With u = 4, a = 0
        // and b = 4 it is 3, 0, 4, 7, and the next is 0, 1, 5, 4.
        const int64_t previous = j == 0 ? u - 1 : j - 1;
        Face(node, {a + previous, a + j, b + j, b + previous}, colour);
    }
}

// A cap of its own: one face of the ring's vertices, in order or reversed.
void Cap(GroupNode3DMF* group, GeometryNode3DMF* side, const Attributes3DMF& attributes,
         int64_t first, int32_t u, bool reversed)
{
    // Reads the side's vertex records, so it must be called before FinishGeometryNode gives them
    // back.
    GeometryNode3DMF* cap = NewGeometryNode(group);
    if (!cap)
        return;
    cap->topMark = nullptr;  // it takes nothing at the top
    cap->attributes = attributes;
    Face3DMF* face = BeginFace(cap, attributes.diffuse);
    for (int32_t j = 0; j < u && face; ++j) {
        const int64_t i = first + (reversed ? u - 1 - j : j);
        if (i < side->vertexCount) {
            Vertex3DMF v = side->vertices[i];
            // The index still names a vertex of the side node, which means nothing in the cap's
            // own node; the mark makes the copy stand for itself.
            v.index = kDirectVertex3DMF;
            AddDirectVertex(face, v);
        }
    }
}

void ReadEllipse(const Range& range, GroupNode3DMF* group)
{
    double v[3][3];
    static const double kX[3] = {2, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1}, kO[3] = {0, 0, 0};
    // The first vector of the data gives the local z axis, the second x and the third the centre.
    // The points below have y = 0, so the y row has no effect on them.
    const ModelMatrix placement =
        ReadVectors(range, v, 3) ? Placement(v[1], kY, v[0], v[2]) : Placement(kX, kY, kZ, kO);
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!node)
        return;
    Extras(range, group, node);
    const int32_t u = Around();
    if (Reserve(node, u, 0, false)) {
        for (int32_t j = 0; j < u; ++j)
            AddPoint(node, placement, std::sin(Angle(j, u)), 0, std::cos(Angle(j, u)));
        // An ellipse is an outline only: u faces of two vertices, the first joining the last point
        // to point 0.
        for (int32_t j = 0; j < u && !IsAborted(); ++j)
            Face(node, {j == 0 ? u - 1 : j - 1, j});
    }
    FinishGeometryNode(node);
}

// The placement of the objects of four vectors A, B, C, D: rows C, A, B, D.
ModelMatrix FourVectorPlacement(const Range& range)
{
    double v[4][3];
    return ReadVectors(range, v, 4) ? Placement(v[2], v[0], v[1], v[3]) : kIdentityMatrix;
}

void ReadEllipsoid(const Range& range, GroupNode3DMF* group)
{
    const ModelMatrix placement = FourVectorPlacement(range);
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!node)
        return;
    Extras(range, group, node);
    // V latitude bands close the surface: rings k = 1 .. V - 1 between the poles, a fan of
    // triangles at each pole and V - 2 bands of quadrilaterals.
    const int32_t u = Around();
    // Two bands is the least possible: one ring at the equator with a fan on each side and no
    // quadrilaterals.
    const int32_t v = std::max(g3DMF.vCount, 2);
    const int64_t rings = v - 1;
    // With u = 4 and v = 3 there are 2 rings and 10 vertices: 0 is the south pole, 1 to 4 and 5 to
    // 8 are the rings at -30 and 30 degrees, and 9 is the north pole. The faces are 4 + 4 + 4 =
    // 12. No face table is asked for, so the face figure takes no memory.
    if (Reserve(node, 2 + int64_t(u) * rings, int64_t(u) * v, false)) {
        AddPoint(node, placement, 0, -1, 0);
        for (int32_t k = 1; k < v; ++k) {
            const double phi = -kPi / 2 + k * kPi / v;
            for (int32_t j = 0; j < u; ++j) {
                const double theta = Angle(j, u);
                AddPoint(node, placement, std::sin(theta) * std::cos(phi), std::sin(phi),
                         std::cos(theta) * std::cos(phi));
            }
        }
        AddPoint(node, placement, 0, 1, 0);
        const int64_t north = 1 + int64_t(u) * rings;
        // The fans turn the way the bands do, so that every edge is used once each way.
        for (int32_t j = 0; j < u; ++j)
            Face(node, {0, 1 + j, 1 + (j == 0 ? u - 1 : j - 1)});
        for (int64_t k = 0; k + 1 < rings && !IsAborted(); ++k)
            Band(node, 1 + k * u, 1 + (k + 1) * u, u);
        // The first vertex of the topmost ring; in the example above 1 + (2 - 1) x 4 = 5.
        const int64_t last = 1 + (rings - 1) * u;
        for (int32_t j = 0; j < u && !IsAborted(); ++j)
            Face(node, {north, last + (j == 0 ? u - 1 : j - 1), last + j});
    }
    FinishGeometryNode(node);
}

// Cylinder (cone: the radius narrows to the apex): rings i = 0 .. V up the axis.
void ReadRoundSides(const Range& range, GroupNode3DMF* group, bool cone)
{
    const ModelMatrix placement = FourVectorPlacement(range);
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!node)
        return;
    Attributes3DMF bottom = g3DMF.defaults, top = g3DMF.defaults;
    uint32_t caps = 0;
    // Has to come before the sides are built: it can change the node's diffuse colour, which the
    // bands take, and it fills in the cap attributes and the cap bits. A cone has no top cap, so
    // no place is given for one.
    Extras(range, group, node, &bottom, cone ? nullptr : &top, &caps);
    const int32_t u = Around();
    const int32_t v = g3DMF.vCount;
    if (Reserve(node, int64_t(u) * (v + 1), 0, false)) {
        for (int32_t i = 0; i <= v; ++i) {
            const double y = double(i) / v;
            // At the apex of a cone the radius is 0, so the last ring is u vertices at a single
            // point, and the quads of the last band narrow to it.
            const double r = cone ? 1.0 - y : 1.0;
            for (int32_t j = 0; j < u; ++j)
                AddPoint(node, placement, r * std::sin(Angle(j, u)), y, r * std::cos(Angle(j, u)));
        }
        for (int32_t i = 0; i < v && !IsAborted(); ++i)
            Band(node, int64_t(i) * u, int64_t(i + 1) * u, u, node->attributes.diffuse);
        // Bit 1 asks for the bottom cap, bit 0 for the top one. A ring in its own order runs from
        // z towards x and so faces up the axis; the bottom cap is reversed to face down. The top
        // ring starts at v * u, for example at 16 with u = 8 and v = 2.
        if (caps & 2)
            Cap(group, node, bottom, 0, u, true);
        if (!cone && (caps & 1))
            Cap(group, node, top, int64_t(v) * u, u, false);
    }
    FinishGeometryNode(node);
}

void ReadDisk(const Range& range, GroupNode3DMF* group)
{
    double vectors[3][3];
    static const double kY[3] = {0, 1, 0};
    const ModelMatrix placement = ReadVectors(range, vectors, 3)
                                      ? Placement(vectors[1], kY, vectors[0], vectors[2])
                                      : kIdentityMatrix;
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!node)
        return;
    Extras(range, group, node);
    const int32_t u = Around();
    const int32_t v = g3DMF.vCount;
    if (Reserve(node, int64_t(u) * v, 0, false)) {
        for (int32_t i = 1; i <= v; ++i) {
            // There is no ring of radius 0: ring 1 is the innermost. With v = 3 the radii are 1/3,
            // 2/3 and 1.
            const double r = double(i) / v;
            for (int32_t j = 0; j < u; ++j)
                AddPoint(node, placement, r * std::sin(Angle(j, u)), 0, r * std::cos(Angle(j, u)));
        }
        // The innermost ring is filled by a single polygon, so no centre vertex is needed. It runs
        // backwards to turn the same way as the bands around it.
        Face3DMF* centre = BeginFace(node);
        for (int32_t j = u - 1; j >= 0; --j)
            AddFaceVertex(node, centre, j);
        for (int32_t i = 0; i + 1 < v && !IsAborted(); ++i)
            Band(node, int64_t(i) * u, int64_t(i + 1) * u, u);
    }
    FinishGeometryNode(node);
}

double Length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void ReadTorus(const Range& range, GroupNode3DMF* group)
{
    double vectors[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    double ratio = 1.0;
    // Four vectors and the ratio: 4 x 12 + 4 bytes. With less data the defaults above stand as a
    // whole.
    if (range.Left() >= 52) {
        for (auto& vector : vectors)
            ReadPoint(vector);
        ratio = ReadFloatLE();
    }
    const double a = Length(vectors[0]), b = Length(vectors[1]), c = Length(vectors[2]);
    double rows[3][3];
    const double lengths[3] = {b, a, c};
    const int from[3] = {1, 0, 2};
    // The rows are unit vectors, taken from the second, first and third vector; their lengths go
    // into the point formula instead. This keeps the tube's in-plane thickness the same all round
    // even when b and c differ. A vector of length 0 gives a row of zeros in place of a division
    // by zero.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            rows[r][k] = lengths[r] != 0.0 ? vectors[from[r]][k] / lengths[r] : 0.0;
    const ModelMatrix placement = Placement(rows[0], rows[1], rows[2], vectors[3]);
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!node)
        return;
    Extras(range, group, node);
    const int32_t u = Around();
    const int32_t v = std::max(g3DMF.vCount, 3);
    if (Reserve(node, int64_t(u) * v, 0, false)) {
        for (int32_t i = 0; i < v; ++i) {
            const double phi = Angle(i, v);
            // The offset of the tube from its centre line, towards the axis at phi = 0 and away
            // from it half a turn later. With a = 1, b = c = 3 and a ratio of 1, the distance from
            // the axis goes from 2 to 4.
            const double w = -ratio * a * std::cos(phi);
            for (int32_t j = 0; j < u; ++j) {
                const double theta = Angle(j, u);
                AddPoint(node, placement, std::cos(theta) * (b + w), -a * std::sin(phi),
                         std::sin(theta) * (c + w));
            }
        }
        // The tube closes on itself as well: the first band joins the last ring to ring 0.
        for (int32_t i = 0; i < v && !IsAborted(); ++i)
            Band(node, int64_t(i == 0 ? v - 1 : i - 1) * u, int64_t(i) * u, u);
    }
    FinishGeometryNode(node);
}

// ---- NURB curves and patches ----------------------------------------------------------------

NurbsPoint ReadRationalPoint()
{
    NurbsPoint p;
    p.x = ReadFloatLE();
    p.y = ReadFloatLE();
    p.z = ReadFloatLE();
    p.w = ReadFloatLE();
    return p;
}

void Cartesian(const NurbsPoint& p, double out[3])
{
    // A weight of zero would send the point to infinity; the coordinates are then taken undivided.
    const double w = p.w != 0.0 ? p.w : 1.0;
    out[0] = p.x / w;
    out[1] = p.y / w;
    out[2] = p.z / w;
}

// Whether an order of n points can be evaluated: 2 .. n (the evaluation's degree stays below
// the point count) and not past what any file uses.
bool UsableOrder(int64_t order, int64_t points)
{
    return order >= 2 && order <= points && order <= kMaxNurbOrder;
}

// The parameter of step i of `steps` from first to last, the last one exact.
double Step(double first, double last, int64_t i, int64_t steps)
{
    return i == steps ? last : first + (last - first) * double(i) / double(steps);
}

void ReadNurbCurve(const Range& range, GroupNode3DMF* group)
{
    if (range.Left() < 8)
        return;
    const int64_t k = ReadUInt32LE(), n = ReadUInt32LE();
    // 16 bytes per point and 4 per knot, with order + points knots: 4 points of order 4 take 64 +
    // 32 = 96 bytes. The check stands before the vectors are sized, so a false count cannot make
    // them huge.
    if (n < 2 || !UsableOrder(k, n) || 16 * n + 4 * (k + n) > range.Left())
        return;
    std::vector<NurbsPoint> points(static_cast<size_t>(n));
    for (NurbsPoint& p : points)
        p = ReadRationalPoint();
    std::vector<double> knots(static_cast<size_t>(k + n));
    for (double& t : knots)
        t = ReadFloatLE();
    GeometryNode3DMF* node = NewGeometryNode(group);
    const int32_t steps = g3DMF.uCount;
    if (!Reserve(node, steps + 1, 0, false))
        return;
    std::vector<NurbsPoint> scratch(static_cast<size_t>(k));
    for (int32_t i = 0; i <= steps; ++i) {
        // The curve is defined from knot k - 1 to knot n. For order 4, 4 points and the knots 0,
        // 0, 0, 0, 1, 1, 1, 1 that is from knots[3] = 0 to knots[4] = 1.
        const double t = Step(knots[size_t(k - 1)], knots[size_t(n)], i, steps);
        double p[3];
        // The evaluation is given the degree, one less than the order, and the knots without the
        // first one; PatchGrid passes its knots in the same way.
        Cartesian(EvaluateNurbsSpline(points.data(), int32_t(n), int32_t(k - 1), knots.data() + 1,
                                      t, scratch.data()),
                  p);
        AddVertex(node, p[0], p[1], p[2]);
    }
    for (int32_t i = 0; i < steps; ++i)
        Face(node, {i, i + 1});
    Extras(range, group, node);
    FinishGeometryNode(node);
}

// A corner of a patch: its position, its unit normal and the length the normal had before scaling.
// A length of exactly 0 marks a corner without a normal, to be filled by ShareNormal before the
// patch is emitted.
struct Corner {
    double p[3];
    double n[3];
    double length;
};

// A patch: rows of columns of homogeneous points (u along a row, v down a column).
struct Patch {
    // There are ku + columns knots in u and kv + rows in v, and both directions have at least 2
    // points; splitting keeps this true for the halves. The flat marks remember tests that were
    // passed, so a set mark is not tested again.
    int32_t ku, kv, rows, columns;
    std::vector<NurbsPoint> points;  // row-major
    std::vector<double> uKnots, vKnots;
    Corner corners[4];  // P00, P01 (row 0, last column), P10, P11
    bool flat[6];       // row 0, last row, column 0, last column, all rows, all columns

    NurbsPoint& At(int32_t r, int32_t c) { return points[size_t(r) * columns + c]; }
    void Point(int32_t r, int32_t c, double out[3]) { Cartesian(At(r, c), out); }
};

enum { kRow0, kLastRow, kColumn0, kLastColumn, kAllRows, kAllColumns };

void Subtract(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

// out must be neither a nor b, because their first elements are read again after out[0] has been
// written.
void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void SetNormal(Corner& corner, const double du[3], const double dv[3])
{
    Cross(du, dv, corner.n);
    corner.length = Length(corner.n);
    // Happens where an edge of the patch shrinks to a point. The length is set to exactly 0, which
    // the later comparisons with 0.0 rely on.
    if (corner.length < 1e-7) {
        corner.n[0] = corner.n[1] = corner.n[2] = 0.0;
        corner.length = 0.0;
    } else {
        for (double& x : corner.n)
            x /= corner.length;
    }
}

// Each corner's normal from the next point in its row and in its column, all ordered by
// rising u and rising v so that the four face the same side.
void ComputeCorners(Patch& patch)
{
    const int32_t r1 = patch.rows - 1, c1 = patch.columns - 1;
    const int32_t at[4][2] = {{0, 0}, {0, c1}, {r1, 0}, {r1, c1}};
    for (int i = 0; i < 4; ++i) {
        const int32_t r = at[i][0], c = at[i][1];
        Corner& corner = patch.corners[i];
        patch.Point(r, c, corner.p);
        double a[3], b[3], du[3], dv[3];
        // At the first column or row the neighbour is number 1, otherwise the one before; the
        // subtraction is then reversed so that the difference still points towards rising u or v.
        // Needs at least 2 rows and 2 columns.
        patch.Point(r, c == 0 ? 1 : c - 1, a);
        patch.Point(r == 0 ? 1 : r - 1, c, b);
        if (c == 0)
            Subtract(a, corner.p, du);
        else
            Subtract(corner.p, a, du);
        if (r == 0)
            Subtract(b, corner.p, dv);
        else
            Subtract(corner.p, b, dv);
        SetNormal(corner, du, dv);
    }
}

// True when every point lies within the tolerance of the straight line through the first point.
// Lines of one or two points are straight by nature.
bool LineFlat(std::vector<std::array<double, 3>>& line, double tolerance)
{
    const size_t n = line.size();
    if (n <= 2)
        return true;
    const double* s = line[0].data();
    size_t far = n;
    // The direction comes from the last point that differs from the first, so a closed line, which
    // ends where it began, still gets one. If all points coincide the line counts as flat.
    for (size_t i = n - 1; i > 0; --i) {
        double d[3];
        Subtract(line[i].data(), s, d);
        if (Length(d) > 1e-7) {
            far = i;
            break;
        }
    }
    if (far == n)
        return true;
    double direction[3];
    Subtract(line[far].data(), s, direction);
    const double length = Length(direction);
    for (double& x : direction)
        x /= length;
    for (size_t i = 1; i < n; ++i) {
        double d[3], c[3];
        Subtract(line[i].data(), s, d);
        // With a unit direction the length of the cross product is the distance from the line: the
        // point (1, 0.1, 0) is 0.1 away from the x axis.
        Cross(d, direction, c);
        if (Length(c) > tolerance)
            return false;
    }
    return true;
}

// The control points are tested, not the surface. With positive weights a curve stays within the
// hull of its control points, so straight points mean a straight curve.
bool RowFlat(Patch& patch, int32_t r, double tolerance)
{
    std::vector<std::array<double, 3>> line(static_cast<size_t>(patch.columns));
    for (int32_t c = 0; c < patch.columns; ++c)
        patch.Point(r, c, line[size_t(c)].data());
    return LineFlat(line, tolerance);
}

bool ColumnFlat(Patch& patch, int32_t c, double tolerance)
{
    std::vector<std::array<double, 3>> line(static_cast<size_t>(patch.rows));
    for (int32_t r = 0; r < patch.rows; ++r)
        patch.Point(r, c, line[size_t(r)].data());
    return LineFlat(line, tolerance);
}

bool IsPatchFlat(Patch& patch, double tolerance)
{
    bool* f = patch.flat;
    if (!f[kColumn0])
        f[kColumn0] = ColumnFlat(patch, 0, tolerance);
    if (!f[kLastColumn])
        f[kLastColumn] = ColumnFlat(patch, patch.columns - 1, tolerance);
    if (!f[kRow0])
        f[kRow0] = RowFlat(patch, 0, tolerance);
    if (!f[kLastRow])
        f[kLastRow] = RowFlat(patch, patch.rows - 1, tolerance);
    // The inner rows are looked at only when both outer ones are flat, which ends the test early
    // for most curved nets. The same holds for the columns below.
    if (f[kRow0] && f[kLastRow] && !f[kAllRows]) {
        bool all = true;
        for (int32_t r = 1; r + 1 < patch.rows && all; ++r)
            all = RowFlat(patch, r, tolerance);
        f[kAllRows] = all;
    }
    if (f[kColumn0] && f[kLastColumn] && !f[kAllColumns]) {
        bool all = true;
        for (int32_t c = 1; c + 1 < patch.columns && all; ++c)
            all = ColumnFlat(patch, c, tolerance);
        f[kAllColumns] = all;
    }
    if (!f[kAllRows] || !f[kAllColumns])
        return false;
    const Corner* k = patch.corners;
    double a[3], b[3], n[3];
    Subtract(k[1].p, k[0].p, a);
    Subtract(k[2].p, k[0].p, b);
    Cross(a, b, n);
    const double length = Length(n);
    if (length != 0.0)
        for (double& x : n)
            x /= length;
    // Straight rows and columns can still form a twisted patch, so the fourth corner must also lie
    // within the tolerance of the plane through the other three. If these lie exactly on one line,
    // n is zero and the test passes.
    return std::fabs(Dot(n, k[3].p) - Dot(n, k[0].p)) <= tolerance;
}

// The split value of a knot vector and how often it must go in to reach the order.
double SplitValue(const std::vector<double>& knots, int32_t order, int32_t* insertions)
{
    const double first = knots.front(), last = knots.back();
    // The middle knot is used when it lies inside the range, otherwise the middle of the range.
    // For 0, 0, 0, 0, 1, 1, 1, 1 the entry 3 is 0, equal to the first, so s becomes 0.5; it occurs
    // nowhere yet, and order 4 needs 4 insertions.
    double s = knots[(knots.size() - 1) / 2];
    if (s == first || s == last)
        s = (first + last) / 2;
    int32_t m = 0;
    for (double t : knots)
        if (t == s)
            ++m;
    *insertions = std::max(order - m, 0);
    return s;
}

// One knot s into a curve of n points (stride apart) of order k; the knots grow by one.
void InsertKnot(std::vector<NurbsPoint>& out, const NurbsPoint* p, int32_t n, const std::vector<double>& t,
                int32_t k, double s)
{
    // Inserts a knot without changing the curve (Boehm's algorithm). The points up to i - degree
    // stay, those after i move up by one, and the ones between are blends of two neighbours. With
    // degree 1, knots 0, 0, 1, 1 and s = 0.5, i is 1 and the result is the first point, the
    // midpoint and the second point.
    const int32_t degree = k - 1;
    int32_t i = degree;
    while (i + 1 < n && t[size_t(i + 1)] <= s)
        ++i;
    out.resize(size_t(n) + 1);
    for (int32_t j = 0; j <= n; ++j) {
        if (j <= i - degree) {
            out[size_t(j)] = p[j];
        } else if (j <= i) {
            const double width = t[size_t(j + degree)] - t[size_t(j)];
            // A blend over an empty knot span takes the previous point unchanged.
            const double a = width != 0.0 ? (s - t[size_t(j)]) / width : 0.0;
            // The weight is blended together with the coordinates; blending divided points would
            // change the shape of a rational curve.
            const NurbsPoint& q = p[j], &r = p[j - 1];
            out[size_t(j)] = {a * q.x + (1 - a) * r.x, a * q.y + (1 - a) * r.y,
                              a * q.z + (1 - a) * r.z, a * q.w + (1 - a) * r.w};
        } else {
            out[size_t(j)] = p[j - 1];
        }
    }
}

// Splits across u (each row is refined) or v (each column); the halves share the split line.
bool SplitPatch(const Patch& patch, bool alongU, Patch* first, Patch* second)
{
    const int32_t order = alongU ? patch.ku : patch.kv;
    const int32_t lines = alongU ? patch.rows : patch.columns;
    std::vector<double> knots = alongU ? patch.uKnots : patch.vKnots;
    int32_t count = alongU ? patch.columns : patch.rows;
    int32_t insertions;
    const double s = SplitValue(knots, order, &insertions);
    // Without a value strictly inside the range, for example when all knots are equal, there is
    // nothing to split, and the caller emits the patch as it is. Written so that a value that is
    // not a number fails too.
    if (!(s > knots.front() && s < knots.back()))
        return false;
    // lines x count points of each line in a row, then refined one knot at a time.
    std::vector<NurbsPoint> net(size_t(lines) * count);
    for (int32_t l = 0; l < lines; ++l)
        for (int32_t i = 0; i < count; ++i)
            net[size_t(l) * count + i] = alongU ? patch.points[size_t(l) * patch.columns + i]
                                                : patch.points[size_t(i) * patch.columns + l];
    std::vector<NurbsPoint> refined, line;
    for (int32_t step = 0; step < insertions; ++step) {
        refined.resize(size_t(lines) * (count + 1));
        for (int32_t l = 0; l < lines; ++l) {
            InsertKnot(line, net.data() + size_t(l) * count, count, knots, order, s);
            std::copy(line.begin(), line.end(), refined.begin() + ptrdiff_t(l) * (count + 1));
        }
        // Only after all lines have been refined, because each of them needs the knots as they
        // were before this step. The point count goes up with the knots.
        knots.insert(std::upper_bound(knots.begin(), knots.end(), s), s);
        net.swap(refined);
        ++count;
    }
    // The first knot equal to s; its index is also the number of points in the first half. For
    // order 4 and the knots 0 and 1, four times each, s = 0.5 leads to 8 points and 12 knots; at
    // is 4, and each half gets 4 points.
    const int32_t at = int32_t(std::lower_bound(knots.begin(), knots.end(), s) - knots.begin());
    const int32_t counts[2] = {at, count - at};
    const int32_t starts[2] = {0, at};
    Patch* halves[2] = {first, second};
    for (int h = 0; h < 2; ++h) {
        Patch& half = *halves[h];
        half.ku = patch.ku;
        half.kv = patch.kv;
        half.rows = alongU ? patch.rows : counts[h];
        half.columns = alongU ? counts[h] : patch.columns;
        half.uKnots = patch.uKnots;
        half.vKnots = patch.vKnots;
        std::vector<double>& own = alongU ? half.uKnots : half.vKnots;
        // The run of knots equal to s belongs to both halves, closing the first and opening the
        // second. In the example above the first takes knots 0 to 7 and the second 4 to 11.
        own.assign(knots.begin() + starts[h], knots.begin() + starts[h] + counts[h] + order);
        // A half with fewer points than its order cannot be evaluated. The halves may be partly
        // filled by now, so the caller must not use them after false.
        if (counts[h] < order)
            return false;
        half.points.resize(size_t(half.rows) * half.columns);
        for (int32_t l = 0; l < lines; ++l)
            for (int32_t i = 0; i < counts[h]; ++i) {
                const NurbsPoint& p = net[size_t(l) * count + starts[h] + i];
                if (alongU)
                    half.At(l, i) = p;
                else
                    half.At(i, l) = p;
            }
        ComputeCorners(half);
        // All marks start unset. Those of shared boundaries are copied further down; the split
        // line and the two marks for the whole net have to be tested anew.
        for (bool& f : half.flat)
            f = false;
    }
    // Corners the halves share with the parent keep the parent's; the new ones on a boundary
    // that was flat move onto that boundary's straight line, so that neighbours meet.
    const Corner* const parent = patch.corners;
    // Index of the parent's corners kept by each half; the two new ones lie on the split line.
    const int keptFirst[2] = {0, alongU ? 2 : 1};
    const int keptSecond[2] = {alongU ? 1 : 2, 3};
    for (int i : keptFirst)
        first->corners[i] = parent[i];
    for (int i : keptSecond)
        second->corners[i] = parent[i];
    // The boundaries the split crosses: for a split across u, rows 0 and last (their new
    // corners are first's 1 and 3); across v, columns 0 and last (first's 2 and 3).
    struct Crossing {
        int mark, from, to, newFirst, newSecond;
    };
    const Crossing crossings[2] = {
        alongU ? Crossing{kRow0, 0, 1, 1, 0} : Crossing{kColumn0, 0, 2, 2, 0},
        alongU ? Crossing{kLastRow, 2, 3, 3, 2} : Crossing{kLastColumn, 1, 3, 3, 1}};
    for (const Crossing& x : crossings) {
        if (!patch.flat[x.mark])
            continue;
        double* p = first->corners[x.newFirst].p;
        const double* a = parent[x.from].p;
        const double* b = parent[x.to].p;
        double d[3], e[3];
        Subtract(b, a, d);
        const double dd = Dot(d, d);
        Subtract(p, a, e);
        // Projects the new corner onto the straight edge of the parent: with a = (0, 0, 0), b =
        // (4, 0, 0) and p = (1, 0.01, 0), f is 4 / 16 and the corner moves to (1, 0, 0). An edge
        // of no length puts it on a.
        const double f = dd > 0.0 ? Dot(e, d) / dd : 0.0;
        for (int i = 0; i < 3; ++i)
            p[i] = a[i] + f * d[i];
        // Both halves must have the identical position, or a gap would open between them.
        std::memcpy(second->corners[x.newSecond].p, p, sizeof(double) * 3);
    }
    // Marks of the boundaries each half shares with the parent.
    if (alongU) {
        first->flat[kColumn0] = patch.flat[kColumn0];
        second->flat[kLastColumn] = patch.flat[kLastColumn];
        for (Patch* h : halves) {
            h->flat[kRow0] = patch.flat[kRow0];
            h->flat[kLastRow] = patch.flat[kLastRow];
        }
    } else {
        first->flat[kRow0] = patch.flat[kRow0];
        second->flat[kLastRow] = patch.flat[kLastRow];
        for (Patch* h : halves) {
            h->flat[kColumn0] = patch.flat[kColumn0];
            h->flat[kLastColumn] = patch.flat[kLastColumn];
        }
    }
    return true;
}

// What one adaptive run shares over the whole recursion. pieces starts at 1 for the whole patch
// and grows by one with every split, since one patch is replaced by two.
struct Adaptive {
    GeometryNode3DMF* node;
    double tolerance;
    int32_t depth;   // the deepest split
    int64_t pieces;  // patches emitted or still to come
};

// However small the tolerance, a patch gives at most this many pieces: past it, the pieces
// are emitted as they stand. A tolerance of zero or below is met by flat patches only, so a
// curved one is split evenly to a depth that stays well inside that.
constexpr int64_t kMaxPatchPieces = 65536;
constexpr int32_t kDeepestSplit = 100;
// Each level at most doubles the pieces, so depth 12 gives no more than 4096, well inside
// kMaxPatchPieces.
constexpr int32_t kDeepestSplitWithoutTolerance = 12;

// Gives the corners of a triangle that have no normal one from elsewhere: the first corner that
// has a normal lends it, and if there is none the triangle's plane supplies it. Normals that exist
// are not touched. If the triangle has no area either, the corners stay at length 0.
void ShareNormal(Corner* const* triangle)
{
    const Corner* with = nullptr;
    for (int i = 0; i < 3; ++i)
        if (triangle[i]->length > 0.0 && !with)
            with = triangle[i];
    double n[3];
    if (with) {
        std::memcpy(n, with->n, sizeof n);
    } else {
        double a[3], b[3];
        Subtract(triangle[1]->p, triangle[0]->p, a);
        Subtract(triangle[2]->p, triangle[0]->p, b);
        Cross(a, b, n);
        const double length = Length(n);
        if (length > 0.0)
            for (double& x : n)
                x /= length;
    }
    for (int i = 0; i < 3; ++i)
        if (triangle[i]->length == 0.0) {
            std::memcpy(triangle[i]->n, n, sizeof n);
            triangle[i]->length = Length(n);
        }
}

void EmitPatchQuad(Adaptive& run, Patch& patch)
{
    Corner* k = patch.corners;
    double d[3];
    Subtract(k[0].p, k[3].p, d);
    const double a = Dot(d, d);
    Subtract(k[1].p, k[2].p, d);
    const double b = Dot(d, d);
    // The squared diagonals are compared; when both vanish the patch has shrunk to a point and
    // gets no face.
    if (a < 1e-7 && b < 1e-7)
        return;
    // The quad is seen as two triangles, 0, 3, 2 and 0, 1, 3. Corner 1 comes second because
    // corners 0 and 3 may have received their normals from the first triangle.
    if (k[0].length == 0.0 || k[3].length == 0.0 || k[2].length == 0.0) {
        Corner* triangle[3] = {&k[0], &k[3], &k[2]};
        ShareNormal(triangle);
    }
    if (k[1].length == 0.0) {
        Corner* triangle[3] = {&k[0], &k[1], &k[3]};
        ShareNormal(triangle);
    }
    Face3DMF* face = BeginFace(run.node, run.node->attributes.diffuse);
    // Both orders go round the quad the same way and differ only in the starting corner, which is
    // an end of the shorter diagonal. Cutting the face as a fan from its first vertex then follows
    // that diagonal: if 0-3 is longer than 1-2, the face starts at corner 1.
    const int order[2][4] = {{1, 3, 2, 0}, {0, 1, 3, 2}};
    for (int i : order[a >= b ? 0 : 1]) {
        Vertex3DMF v;
        double x = k[i].p[0], y = k[i].p[1], z = k[i].p[2];
        // These vertices do not go through AddVertex, so the current matrix has to be applied
        // here.
        TransformPoint(&x, &y, &z, &g3DMF.matrix);
        v.position[0] = float(x);
        v.position[1] = float(y);
        v.position[2] = float(z);
        for (int c = 0; c < 3; ++c)
            v.normal[c] = float(k[i].n[c]);
        v.colour = run.node->attributes.diffuse;
        v.index = kDirectVertex3DMF;
        AddDirectVertex(face, v);
    }
}

// Splits a patch in two until each piece is flat, too deep or one too many, and emits the pieces.
// The direction (0 for u, otherwise v) alternates from level to level unless only one of the two
// still needs splitting.
void SubdividePatch(Adaptive& run, Patch& patch, int direction, int32_t depth)
{
    if (IsAborted())
        return;
    // Flatness is not asked before depth 3, so a patch is normally cut into 8 pieces before the
    // tolerance has a say. Once the limit on pieces is reached, all patches still waiting are
    // emitted without further splits, which keeps the total at the limit.
    if (depth >= run.depth || run.pieces >= kMaxPatchPieces ||
        (depth > 2 && IsPatchFlat(patch, run.tolerance))) {
        EmitPatchQuad(run, patch);
        return;
    }
    const bool rows = patch.flat[kAllRows], columns = patch.flat[kAllColumns];
    bool alongU;
    if (rows != columns)
        alongU = columns;  // rows flat: split in v; columns flat: split in u
    else
        alongU = direction == 0;
    Patch first, second;
    if (!SplitPatch(patch, alongU, &first, &second)) {
        EmitPatchQuad(run, patch);
        return;
    }
    ++run.pieces;
    const int next = alongU ? 1 : 0;
    SubdividePatch(run, first, next, depth + 1);
    SubdividePatch(run, second, next, depth + 1);
}

// Whether the first `order` knots are equal and the last `order` knots too, as in 0, 0, 0, 1, 2,
// 2, 2 for order 3 and 4 points. Only then do the outer control points lie on the surface itself,
// and the adaptive split takes the patch's corners from them.
bool Clamped(const std::vector<double>& knots, int32_t order, int32_t count)
{
    for (int32_t i = 1; i < order; ++i)
        if (knots[size_t(i)] != knots[0] || knots[size_t(count + i)] != knots[size_t(count)])
            return false;
    return true;
}

// The uniform grid: for each v the columns are evaluated once, then each u along them.
void PatchGrid(GeometryNode3DMF* node, const Patch& patch)
{
    const int32_t us = g3DMF.uCount, vs = g3DMF.vCount;
    const int64_t vertices = int64_t(us + 1) * (vs + 1);
    if (!Reserve(node, vertices, 0, false))
        return;
    const int32_t rows = patch.rows, columns = patch.columns;
    std::vector<NurbsPoint> byColumn(size_t(rows) * columns);
    // Turns the net round so that the points of each column lie next to each other, as the
    // evaluation along v needs them.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            byColumn[size_t(c) * rows + r] = patch.points[size_t(r) * columns + c];
    std::vector<NurbsPoint> at(static_cast<size_t>(columns)), along(static_cast<size_t>(columns));
    std::vector<NurbsPoint> scratch(static_cast<size_t>(std::max(patch.ku, patch.kv)));
    const double u0 = patch.uKnots[size_t(patch.ku - 1)], u1 = patch.uKnots[size_t(columns)];
    const double v0 = patch.vKnots[size_t(patch.kv - 1)], v1 = patch.vKnots[size_t(rows)];
    for (int32_t i = 0; i <= vs && !IsAborted(); ++i) {
        const double v = Step(v0, v1, i, vs);
        // Reduces the net to one row of points for this v, together with its derivative in v.
        // Evaluating the first row along u gives the point and its u derivative; evaluating the
        // second gives the v derivative.
        for (int32_t c = 0; c < columns; ++c)
            at[size_t(c)] = EvaluateNurbsSpline(byColumn.data() + size_t(c) * rows, rows,
                                                patch.kv - 1, patch.vKnots.data() + 1, v,
                                                scratch.data(), &along[size_t(c)]);
        for (int32_t j = 0; j <= us; ++j) {
            const double u = Step(u0, u1, j, us);
            NurbsPoint du;
            const NurbsPoint s = EvaluateNurbsSpline(at.data(), columns, patch.ku - 1,
                                                     patch.uKnots.data() + 1, u, scratch.data(), &du);
            const NurbsPoint dv = EvaluateNurbsSpline(along.data(), columns, patch.ku - 1,
                                                      patch.uKnots.data() + 1, u, scratch.data());
            double p[3];
            Cartesian(s, p);
            const double w = s.w != 0.0 ? s.w : 1.0;
            // The quotient rule: with p = s / w, the derivative of p is (ds - p * dw) / w. The
            // derivatives from the evaluation are homogeneous and need this before they can span
            // the tangent plane.
            const double pu[3] = {(du.x - p[0] * du.w) / w, (du.y - p[1] * du.w) / w,
                                  (du.z - p[2] * du.w) / w};
            const double pv[3] = {(dv.x - p[0] * dv.w) / w, (dv.y - p[1] * dv.w) / w,
                                  (dv.z - p[2] * dv.w) / w};
            double n[3];
            Cross(pu, pv, n);
            const double length = Length(n);
            AddVertex(node, p[0], p[1], p[2]);
            // Room for every vertex was reserved above, so the vertex just added is the last one.
            // AddVertex has set its normal to zero, which is also what remains where the tangents
            // give no direction.
            Vertex3DMF& vertex = node->vertices[node->vertexCount - 1];
            for (int k = 0; k < 3; ++k)
                vertex.normal[k] = length > 0.0 ? float(n[k] / length) : 0.0f;
        }
    }
    // Each row has one vertex more than it has steps. With 2 steps both ways there are 9 vertices,
    // and the first quad is 0, 1, 4, 3.
    const int64_t row = us + 1;
    for (int64_t r = 0; r < vs && !IsAborted(); ++r)
        for (int64_t s = 0; s < us; ++s)
            Face(node, {r * row + s, r * row + s + 1, (r + 1) * row + s + 1, (r + 1) * row + s});
}

void ReadNurbPatch(const Range& range, GroupNode3DMF* group)
{
    if (range.Left() < 16)
        return;
    const int64_t ku = ReadUInt32LE(), kv = ReadUInt32LE();
    const int64_t rows = ReadUInt32LE(), columns = ReadUInt32LE();
    // The u order goes with the columns and the v order with the rows, as u runs along a row.
    if (rows < 2 || columns < 2 || !UsableOrder(ku, columns) || !UsableOrder(kv, rows))
        return;
    // rows x columns fits 64 bits; 16 times it might not.
    if (uint64_t(rows) * uint64_t(columns) > uint64_t(range.Left() / 16) ||
        16 * rows * columns + 4 * (ku + columns + kv + rows) > range.Left())
        return;
    Patch patch;
    patch.ku = int32_t(ku);
    patch.kv = int32_t(kv);
    patch.rows = int32_t(rows);
    patch.columns = int32_t(columns);
    patch.points.resize(size_t(rows * columns));
    for (NurbsPoint& p : patch.points)
        p = ReadRationalPoint();
    patch.uKnots.resize(size_t(ku + columns));
    for (double& t : patch.uKnots)
        t = ReadFloatLE();
    patch.vKnots.resize(size_t(kv + rows));
    for (double& t : patch.vKnots)
        t = ReadFloatLE();
    GeometryNode3DMF* node = NewGeometryNode(group);
    if (!node || IsAborted())
        return;
    // Adaptive splitting needs method 0 and knots clamped in both directions; everything else is
    // evaluated on the uniform grid, which manages without the corners lying on the surface.
    if (g3DMF.method == 0 && Clamped(patch.uKnots, patch.ku, patch.columns) &&
        Clamped(patch.vKnots, patch.kv, patch.rows)) {
        ComputeCorners(patch);
        for (bool& f : patch.flat)
            f = false;
        const double tolerance = g3DMF.tolerance;
        Adaptive run{node, tolerance, tolerance > 0 ? kDeepestSplit : kDeepestSplitWithoutTolerance, 1};
        // The run starts with direction 1, so the first split goes across v.
        SubdividePatch(run, patch, 1, 0);
    } else {
        PatchGrid(node, patch);
    }
    Extras(range, group, node);
    FinishGeometryNode(node);
}

struct GeometryReader {
    uint32_t type;
    void (*read)(const Range&, GroupNode3DMF*);
};

void ReadCylinder(const Range& range, GroupNode3DMF* group)
{
    ReadRoundSides(range, group, false);
}

void ReadCone(const Range& range, GroupNode3DMF* group)
{
    ReadRoundSides(range, group, true);
}

// The one list of supported types: Is3DMFGeometry and Read3DMFGeometry both go by it, so a new
// object needs a reader and an entry here.
const GeometryReader kReaders[] = {
    {Code3DMF("line"), ReadLine},           {Code3DMF("plin"), ReadPolyLine},
    {Code3DMF("trng"), ReadTriangle},       {Code3DMF("trig"), ReadTriGrid},
    {Code3DMF("mesh"), ReadMesh},           {Code3DMF("plyg"), ReadPolygon},
    {Code3DMF("gpgn"), ReadGeneralPolygon}, {Code3DMF("box "), ReadBox},
    {Code3DMF("elps"), ReadEllipse},        {Code3DMF("nrbc"), ReadNurbCurve},
    {Code3DMF("nrbp"), ReadNurbPatch},      {Code3DMF("elpd"), ReadEllipsoid},
    {Code3DMF("cyln"), ReadCylinder},       {Code3DMF("disk"), ReadDisk},
    {Code3DMF("cone"), ReadCone},           {Code3DMF("tors"), ReadTorus},
};

}  // namespace

bool Is3DMFGeometry(uint32_t type)
{
    for (const GeometryReader& r : kReaders)
        if (r.type == type)
            return true;
    return false;
}

// The input must stand at the first byte of the object's data, since RangeOf measures from there.
// For an unlisted type, or after an abort, nothing is read and the input stays where it is.
void Read3DMFGeometry(uint32_t type, const Object3DMF& object, GroupNode3DMF* group)
{
    for (const GeometryReader& r : kReaders)
        if (r.type == type && !IsAborted()) {
            r.read(RangeOf(object), group);
            return;
        }
}
