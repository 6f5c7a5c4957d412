/*
 * Turns the entities of a DXF drawing, read as a stream of groups, into polygon records in the
 * model memory. ReadDXFEntities looks at the group 0 that names an entity and hands over to its
 * reader, which takes groups up to the next group 0 and leaves that one current for the loop.
 * Points mostly reach the records through AddDXFPolygon; a closed polyline kept as one polygon
 * grows in place instead. Polygons fill the memory from the bottom up and layers from the top
 * down, sharing the free space between, so room is asked for before either end moves.
 */
#include "DXFReader.h"

#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TranslationReporting.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// The layer table and the entities that become temporary polygons: lines, points, circles and
// arcs, traces, solids and 3D faces, and polylines in their four forms.

namespace {

constexpr double kPi = 3.14159265358979323846;

// The layer table's index: slots of layer numbers + 1 (0 free), open addressing, at most half
// full, so that a drawing of many layers costs a look-up per entity, not a walk of the table.
std::vector<int32_t> gLayerSlots;

// The name is a Pascal string: name[0] is its length. The loop takes in the length byte as well,
// so an empty name still hashes one byte.
uint32_t NameHash(const unsigned char* name)
{
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i <= name[0]; ++i)
        hash = (hash ^ name[i]) * 16777619u;
    return hash;
}

// Layers lie downwards from layerBase: layer 0 takes the kDXFLayerBytes just below it, layer 1 the
// same again below that. The index is not checked against layerCount.
DXFLayer* LayerAt(int32_t index)
{
    return reinterpret_cast<DXFLayer*>(gDXF.layerBase - size_t(index + 1) * kDXFLayerBytes);
}

// Enters a layer that is already in the table. The slot count must be a power of two for the mask
// to work, and a free slot must exist or the probe would not end. Equal names are not looked for
// here; FindOrAddLayer does that first.
void IndexLayer(int32_t index)
{
    const uint32_t mask = uint32_t(gLayerSlots.size()) - 1;
    uint32_t slot = NameHash(LayerAt(index)->name) & mask;
    while (gLayerSlots[slot] != 0)
        slot = (slot + 1) & mask;
    gLayerSlots[slot] = index + 1;
}

// Doubling changes the mask, and with it the home slot of the layers, so the slots are cleared and
// filled again from the table. The loop runs to layerCount, so a new layer must be stored and
// counted before this is called.
void GrowLayerIndex()
{
    gLayerSlots.assign(gLayerSlots.empty() ? 64 : gLayerSlots.size() * 2, 0);
    for (int32_t i = 0; i < gDXF.layerCount; ++i)
        IndexLayer(i);
}

// The arbitrary axis algorithm of the DXF reference, which AlignMatrixZ is: an entity's
// points in its own coordinate system become world points.
struct Axes {
    bool transform = false;
    ModelMatrix matrix;

    void Set(const double n[3])
    {
        SetIdentityMatrix(&matrix);
        AlignMatrixZ(&matrix, n[0], n[1], n[2]);
        // A matrix equal to the identity byte for byte clears the flag, and Apply then leaves the
        // points exactly as they were read.
        transform = std::memcmp(&matrix, &kIdentityMatrix, sizeof matrix) != 0;
    }
    void Apply(double p[3]) const
    {
        if (transform)
            TransformPoint(&p[0], &p[1], &p[2], &matrix);
    }
};

// What every entity reads beside its own groups.
struct Entity {
    // An entity that names no layer or colour of its own keeps the current ones, as they stand
    // when the Entity is made.
    int32_t layer = gDXF.currentLayer;
    int16_t colour = gDXF.currentColour;
    double thickness = 0.0;
    double extrusion[3] = {0.0, 0.0, 1.0};

    // True when the current group was one of these.
    bool Take()
    {
        const DXFGroup& g = gDXF.group;
        switch (g.code) {
        // The colour goes both ways: a layer already in the table overwrites it with its own,
        // while a new layer takes over the colour held so far. A group 62 that comes later then
        // changes the entity's colour but not the layer's.
        case 8: layer = FindOrAddLayer(g.text, &colour); return true;
        case 62: colour = int16_t(g.integer); return true;
        case 39: thickness = g.real; return true;
        case 210: extrusion[0] = g.real; return true;
        case 220: extrusion[1] = g.real; return true;
        case 230: extrusion[2] = g.real; return true;
        default: return false;
        }
    }
    bool Add(int32_t n, const double* vertices) const
    {
        return AddDXFPolygon(layer, colour, n, vertices);
    }
};

// A point group 10-13, 20-23 or 30-33 into points[0..3]; 38 sets every z.
bool TakePoints(double (*points)[3], int count)
{
    const DXFGroup& g = gDXF.group;
    if (g.code == 38) {
        for (int i = 0; i < count; ++i)
            points[i][2] = g.real;
        return true;
    }
    // The tens give the axis and the units the point: group 21 has axis 1 and index 1, the y of
    // the second point. Codes below 10 would give a negative axis and are turned away by the test
    // before anything is stored.
    const int axis = g.code / 10 - 1;
    const int index = g.code % 10;
    if (g.code < 10 || axis > 2 || index >= count)
        return false;
    points[index][axis] = g.real;
    return true;
}

// The groups of an entity up to the next group 0: what every entity reads, and its points.
void ReadEntity(Entity& e, double (*points)[3], int count)
{
    // The first read steps past the group 0 that named the entity. The loop stops with the next
    // group 0 current and unused, which is what ReadDXFEntities needs to choose the next reader.
    for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup())
        if (!e.Take())
            TakePoints(points, count);
}

void Plus(double* out, const double* p, double t, const double* e)
{
    for (int a = 0; a < 3; ++a)
        out[a] = p[a] + t * e[a];
}

void ReadLine()
{
    Entity e;
    double p[2][3] = {};
    ReadEntity(e, p, 2);
    // With a thickness the line becomes a quad: its two ends, then the same ends moved along the
    // extrusion in reverse order, so that the outline does not cross itself. The points are used
    // as read, without Axes; the extrusion serves only as the direction of the thickness.
    if (e.thickness != 0.0) {
        double q[4][3];
        std::memcpy(q[0], p[0], sizeof q[0]);
        std::memcpy(q[1], p[1], sizeof q[1]);
        Plus(q[2], p[1], e.thickness, e.extrusion);
        Plus(q[3], p[0], e.thickness, e.extrusion);
        e.Add(4, q[0]);
    } else {
        e.Add(2, p[0]);
    }
}

void ReadPoint()
{
    Entity e;
    // There is room for two points but only one is read, so a group 11 cannot fill the second.
    // That one is worked out when a thickness makes the point a line.
    double p[2][3] = {};
    ReadEntity(e, p, 1);
    if (e.thickness != 0.0) {
        Plus(p[1], p[0], e.thickness, e.extrusion);
        e.Add(2, p[0]);
    } else {
        e.Add(1, p[0]);
    }
}

// Brings an angle into 0 to 360 degrees: -90 becomes 270 and 450 becomes 90. Exactly 360 is kept
// and not turned into 0, so the default end of a circle stays one full turn from its start.
double IntoCircle(double degrees)
{
    if (degrees < 0.0 || degrees > 360.0) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees < 0.0)
            degrees += 360.0;
    }
    return degrees;
}

// Serves circles and arcs alike: without groups 50 and 51 the angles stay 0 and 360, a full turn.
// The curve is worked out as 40 points in the entity's own coordinates, with the thickness along
// its own z, and only then moved into the world.
void ReadArc()
{
    Entity e;
    double centre[1][3] = {};
    double radius = 0.0, start = 0.0, end = 360.0;
    for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup()) {
        if (e.Take() || TakePoints(centre, 1))
            continue;
        const DXFGroup& g = gDXF.group;
        if (g.code == 40)
            radius = g.real;
        else if (g.code == 50)
            start = g.real;
        else if (g.code == 51)
            end = g.real;
    }
    start = IntoCircle(start);
    end = IntoCircle(end);
    // The end must lie beyond the start, as the curve runs with growing angles. From 350 to 80 the
    // end becomes 440, a span of 90 degrees. Equal angles give a span of 360 and so a full circle.
    if (end <= start)
        end += 360.0;
    const bool full = end - start == 360.0;
    // A full circle has 40 steps of 9 degrees, the last leading back to the first point. An open
    // arc has its 40 points on both ends and between, so 39 steps: 7020 is 180 times 39, and a
    // span of 90 degrees gives steps of about 2.31 degrees, in radians.
    const double step = full ? 2.0 * kPi / 40.0 : (end - start) * kPi / 7020.0;
    Axes axes;
    axes.Set(e.extrusion);
    const double* c = centre[0];
    double ring[40][3], top[40][3];
    for (int i = 0; i < 40; ++i) {
        const double angle = start * kPi / 180.0 + i * step;
        ring[i][0] = top[i][0] = c[0] + radius * std::cos(angle);
        ring[i][1] = top[i][1] = c[1] + radius * std::sin(angle);
        ring[i][2] = c[2];
        top[i][2] = c[2] + e.thickness;
        axes.Apply(ring[i]);
        axes.Apply(top[i]);
    }
    const int sides = full ? 40 : 39;
    for (int i = 0; i < sides && !IsAborted(); ++i) {
        // The remainder closes a full circle, where side 39 joins point 39 to point 0. An open arc
        // stops at side 38, so there it never wraps.
        const int next = (i + 1) % 40;
        if (e.thickness == 0.0) {
            double segment[2][3];
            std::memcpy(segment[0], ring[i], sizeof segment[0]);
            std::memcpy(segment[1], ring[next], sizeof segment[1]);
            e.Add(2, segment[0]);
        } else {
            double quad[4][3];
            std::memcpy(quad[0], top[i], sizeof quad[0]);
            std::memcpy(quad[1], top[next], sizeof quad[1]);
            std::memcpy(quad[2], ring[next], sizeof quad[2]);
            std::memcpy(quad[3], ring[i], sizeof quad[3]);
            e.Add(4, quad[0]);
        }
    }
    // Only a full circle with a thickness gets caps. The top is added in reverse order so that the
    // two caps face opposite ways, and each edge shared with a side is walked in the opposite
    // direction by that side.
    if (full && e.thickness != 0.0 && !IsAborted()) {
        double reversed[40][3];
        for (int i = 0; i < 40; ++i)
            std::memcpy(reversed[i], top[39 - i], sizeof reversed[i]);
        if (e.Add(40, ring[0]))
            e.Add(40, reversed[0]);
    }
}

// TRACE and SOLID give their third and fourth points in the other order.
void ReadFace(bool solidOrder)
{
    Entity e;
    double v[4][3] = {};
    ReadEntity(e, v, 4);
    // After the swap the four points run round the outline, which the sides built further down
    // rely on when they join each point to the next.
    if (solidOrder)
        for (int a = 0; a < 3; ++a)
            std::swap(v[2][a], v[3][a]);
    Axes axes;
    axes.Set(e.extrusion);
    double t[4][3];
    for (int i = 0; i < 4; ++i) {
        std::memcpy(t[i], v[i], sizeof t[i]);
        // The thickness is added to z before Apply, while the points are still in the entity's own
        // coordinates, so it follows the extrusion once both sets are transformed.
        t[i][2] += e.thickness;
        axes.Apply(v[i]);
        axes.Apply(t[i]);
    }
    e.Add(4, v[0]);
    if (e.thickness == 0.0)
        return;
    // Reversed against the face at the bottom, so that the two look away from each other and the
    // solid's faces are wound consistently.
    double topFace[4][3];
    for (int i = 0; i < 4; ++i)
        std::memcpy(topFace[i], t[3 - i], sizeof topFace[i]);
    e.Add(4, topFace[0]);
    for (int i = 0; i < 4 && !IsAborted(); ++i) {
        const int next = (i + 1) % 4;
        double side[4][3];
        std::memcpy(side[0], t[i], sizeof side[0]);
        std::memcpy(side[1], t[next], sizeof side[1]);
        std::memcpy(side[2], v[next], sizeof side[2]);
        std::memcpy(side[3], v[i], sizeof side[3]);
        e.Add(4, side[0]);
    }
}

// A polyline in one of its four forms, with the vertices read so far.
struct Polyline {
    // BeginPolyline picks the form from the flags, and it stays the same to the end. ReadVertex
    // and EndPolyline branch on it, so a new form needs a case in all three.
    enum Form { kSegments, kPolygon, kMesh, kFaces };

    Entity e;
    Axes axes;
    Form form = kSegments;
    int32_t flags = 0;
    int32_t m = 0;
    int32_t n = 0;
    // Segments.
    int32_t vertices = 0;
    // The first vertex is kept for the segment that closes the polyline, the last one for the
    // segment to the next vertex. Both are already in world coordinates.
    double first[3] = {};
    double firstThickness = 0.0;
    double last[3] = {};
    double lastThickness = 0.0;
    // One polygon: the record being filled at the bottom.
    DXFPolygon* polygon = nullptr;
    // Polygon mesh: the array of M x N vertices at the bottom.
    float* array = nullptr;
    // Vertices the array has room for, and how many the file has filled so far; stored never
    // passes arraySize.
    int64_t arraySize = 0;
    int64_t stored = 0;
};

// The positions of a polyface mesh. They are kept apart from the model memory, whose top
// holds the layer table that a vertex's layer may extend; their room is still measured
// against the model memory's free space.
std::vector<float> gPositions;

// The outline runs a, a raised by ta, b raised by tb, b. An end without a positive thickness adds
// no raised point, so the result has two points, three or four: with ta 0 and tb 5 it is a
// triangle.
void AddSegment(const Polyline& pl, const double* a, double ta, const double* b, double tb)
{
    double q[4][3];
    int n = 0;
    std::memcpy(q[n++], a, sizeof q[0]);
    if (ta > 0.0)
        Plus(q[n++], a, ta, pl.e.extrusion);
    if (tb > 0.0)
        Plus(q[n++], b, tb, pl.e.extrusion);
    std::memcpy(q[n++], b, sizeof q[0]);
    if (!IsAborted() && !ModelRoom(DXFPolygonBytes(n) + kArenaAlignment)) {
        ReportError(PS("Out of memory adding polyline segment"), gDXF.itemCount);
        return;
    }
    pl.e.Add(n, q[0]);
}

// Brings a 64-bit count into the 32 bits used for the number in an error report, without wrapping
// round.
int32_t Clamped(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// Chooses the form and reserves what it needs. The flags are tested in order: 64 wins over 16, and
// 16 over 1. A closed polyline becomes one polygon only if polylinesAsPolygons is set; otherwise
// it stays segments and EndPolyline closes it. False means the error has been reported and no
// vertices may be read.
bool BeginPolyline(Polyline& pl, const double* point)
{
    if (pl.flags & 64) {
        pl.form = Polyline::kFaces;
        gPositions.clear();
    } else if (pl.flags & 16) {
        pl.form = Polyline::kMesh;
        // Refused before anything is reserved: a negative count, or more vertices than the
        // free space could hold, counted in 64 bits.
        const int64_t count = int64_t(pl.m) * int64_t(pl.n);
        const size_t free = FreeModelBytes();
        // Each vertex takes 12 bytes, three floats. The subtraction is made only when free is the
        // larger, as an unsigned difference would wrap to a huge room.
        const uint64_t room = free > 2 * kArenaAlignment ? (free - 2 * kArenaAlignment) / 12 : 0;
        if (pl.m < 0 || pl.n < 0 || (count > 0 && uint64_t(count) >= room)) {
            ReportError(PS("Out of memory adding mesh vertices"), Clamped(count));
            return false;
        }
        gDXFPages.NeedBottom(gModelMemory.bottom + ArenaSize(size_t(12 * count)));
        pl.array = reinterpret_cast<float*>(gModelMemory.bottom);
        pl.arraySize = count;
        // The whole array starts out as the polyline's own point, so places for which the file
        // gives no vertex still hold defined numbers when EndMesh reads them.
        for (int64_t i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                pl.array[3 * i + a] = float(point[a]);
        gModelMemory.bottom += ArenaSize(size_t(12 * count));
    } else if ((pl.flags & 1) && gDXF.polylinesAsPolygons) {
        pl.form = Polyline::kPolygon;
        if (!ModelRoom(DXFPolygonBytes(0) + kArenaAlignment)) {
            ReportError(PS("Out of memory adding polygon"), gDXF.itemCount);
            return false;
        }
        gDXFPages.NeedBottom(gModelMemory.bottom + DXFPolygonBytes(0));
        pl.polygon = reinterpret_cast<DXFPolygon*>(gModelMemory.bottom);
        *pl.polygon = DXFPolygon{kDXFPolygonItem, 0, pl.e.layer, pl.e.colour, 0};
        gModelMemory.bottom += DXFPolygonBytes(0);
        // Counted while still empty; EndPolyline takes the count back if no vertex follows.
        ++gDXF.itemCount;
    }
    return true;
}

// Lengthens the polygon at the bottom by one vertex. This works only while the polygon is the last
// thing there: nothing else may be added at the bottom between BeginPolyline and EndPolyline.
// Layers may be, since they go to the top.
void AddPolygonVertex(Polyline& pl, const double* p)
{
    const int32_t n = pl.polygon->vertexCount;
    char* const start = reinterpret_cast<char*>(pl.polygon);
    const uint64_t grown = DXFPolygonBytes(int64_t(n) + 1);
    // Only the growth is asked for, since the record already holds the bytes from its start to the
    // bottom.
    const uint64_t more = grown - uint64_t(gModelMemory.bottom - start);
    if (n == INT32_MAX || !ModelRoom(more + kArenaAlignment)) {
        ReportError(PS("Out of memory adding polygon vertex"), n);
        return;
    }
    gDXFPages.NeedBottom(start + grown);
    float* v = DXFVertices(pl.polygon) + 3 * size_t(n);
    for (int a = 0; a < 3; ++a)
        v[a] = float(p[a]);
    pl.polygon->vertexCount = n + 1;
    gModelMemory.bottom = start + grown;
}

// Makes a polyface face from up to four indices, which count from 1 and whose sign is ignored. A 0
// ends the list, so 5, -6, 7, 0 is a triangle of the fifth, sixth and seventh positions. An index
// beyond the positions read so far drops the whole face, so positions must come before the faces
// that use them.
void AddFace(const Polyline& pl, const int64_t indices[4], bool ownLayer, int32_t layer,
             bool ownColour, int16_t colour)
{
    const int64_t positions = int64_t(gPositions.size() / 3);
    double v[4][3];
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        // In 64 bits even the lowest 32-bit number can be negated without overflow.
        const int64_t index = indices[k] < 0 ? -indices[k] : indices[k];
        if (index == 0)
            break;
        if (index > positions)
            return;
        for (int a = 0; a < 3; ++a)
            v[n][a] = gPositions[size_t(3 * (index - 1) + a)];
        ++n;
    }
    if (n > 0)
        AddDXFPolygon(ownLayer ? layer : pl.e.layer, ownColour ? colour : pl.e.colour, n, v[0]);
}

// Reads one VERTEX and uses it according to the form. Its groups go into locals and not through
// Entity::Take, so a vertex's own thickness or colour number does not carry over to the next one.
// An extrusion does: it is written to the polyline and holds for the vertices that follow.
void ReadVertex(Polyline& pl)
{
    double p[1][3] = {};
    double thickness = pl.e.thickness;
    int32_t flags = 0;
    int64_t indices[4] = {0, 0, 0, 0};
    bool ownLayer = false, ownColour = false, turned = false;
    int32_t layer = 0;
    int16_t colour = 0;
    for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup()) {
        const DXFGroup& g = gDXF.group;
        if (TakePoints(p, 1))
            continue;
        switch (g.code) {
        case 8:
            ownLayer = true;
            layer = FindOrAddLayer(g.text, &pl.e.colour);
            break;
        case 39: thickness = g.real; break;
        case 62: ownColour = true; colour = int16_t(g.integer); break;
        case 70: flags = g.integer; break;
        case 71: case 72: case 73: case 74: indices[g.code - 71] = g.integer; break;
        case 210: case 220: case 230:
            // Groups 210, 220 and 230 give 0, 1 and 2, the x, y and z of the direction.
            pl.e.extrusion[g.code / 10 - 21] = g.real;
            turned = true;
            break;
        default: break;
        }
    }
    // The matrix is made after the loop, when all components the vertex gives are in, and before
    // the point is transformed below.
    if (turned)
        pl.axes.Set(pl.e.extrusion);
    double* point = p[0];
    switch (pl.form) {
    case Polyline::kSegments:
        pl.axes.Apply(point);
        // The first vertex only opens the polyline; each later one adds the segment from the
        // vertex before it, so three vertices give two segments.
        if (pl.vertices == 0) {
            std::memcpy(pl.first, point, sizeof pl.first);
            pl.firstThickness = thickness;
        } else {
            AddSegment(pl, pl.last, pl.lastThickness, point, thickness);
        }
        std::memcpy(pl.last, point, sizeof pl.last);
        pl.lastThickness = thickness;
        ++pl.vertices;
        break;
    case Polyline::kPolygon:
        pl.axes.Apply(point);
        AddPolygonVertex(pl, point);
        break;
    case Polyline::kMesh:
        // Only vertices flagged 64 belong to the mesh, filling the array in file order. Those
        // beyond M x N are passed over.
        if ((flags & 64) && pl.stored < pl.arraySize) {
            pl.axes.Apply(point);
            for (int a = 0; a < 3; ++a)
                pl.array[3 * pl.stored + a] = float(point[a]);
            ++pl.stored;
        }
        break;
    case Polyline::kFaces:
        // Flag 128 marks the vertices of a polyface mesh: together with 64 it is a position, alone
        // it is a face made of earlier positions.
        if (!(flags & 128))
            break;
        if (flags & 64) {
            const uint64_t positions = gPositions.size() / 3 + 1;
            if (!ModelRoom(positions * 12 + kArenaAlignment)) {
                ReportError(PS("Out of memory reading polygon mesh"), Clamped(int64_t(positions)));
                break;
            }
            pl.axes.Apply(point);
            for (int a = 0; a < 3; ++a)
                gPositions.push_back(float(point[a]));
        } else {
            AddFace(pl, indices, ownLayer, layer, ownColour, colour);
        }
        break;
    }
}

// The quads of a polygon mesh go down into the place of its array.
void EndMesh(Polyline& pl)
{
    const int64_t m = pl.m, n = pl.n;
    // A closed direction has one more strip, from the last line of vertices back to the first.
    // With m 3 and n 4, an open mesh has 2 x 3 quads and one closed both ways 3 x 4.
    const int64_t rows = (pl.flags & 1) ? m : m - 1;
    const int64_t columns = (pl.flags & 32) ? n : n - 1;
    char* const arrayStart = reinterpret_cast<char*>(pl.array);
    char* const quadsStart = gModelMemory.bottom;
    for (int64_t i = 0; i < rows && !IsAborted(); ++i)
        for (int64_t j = 0; j < columns && !IsAborted(); ++j) {
            // Vertices lie row by row, n to a row. With m 3 and n 4, i 1 and j 2 give corners 6,
            // 7, 11 and 10, in order round the quad. The remainders matter only on the closing
            // strips.
            const int64_t corners[4] = {i * n + j, i * n + (j + 1) % n,
                                        ((i + 1) % m) * n + (j + 1) % n, ((i + 1) % m) * n + j};
            double q[4][3];
            for (int k = 0; k < 4; ++k)
                for (int a = 0; a < 3; ++a)
                    q[k][a] = pl.array[3 * corners[k] + a];
            pl.e.Add(4, q[0]);
        }
    if (IsAborted())
        return;
    // The quads were added above the array because they are made from it; now they slide down over
    // it. The two ranges can overlap, which memmove allows. Addresses of quads taken before this
    // no longer hold.
    std::memmove(arrayStart, quadsStart, size_t(gModelMemory.bottom - quadsStart));
    gModelMemory.bottom -= quadsStart - arrayStart;
}

void EndPolyline(Polyline& pl)
{
    if (IsAborted())
        return;
    switch (pl.form) {
    case Polyline::kSegments:
        // With two vertices the closing segment would only run back over the one already added, so
        // at least three are needed.
        if ((pl.flags & 1) && pl.vertices >= 3)
            AddSegment(pl, pl.last, pl.lastThickness, pl.first, pl.firstThickness);
        break;
    case Polyline::kPolygon:
        // A polygon without vertices is taken out again by moving the bottom back to its start.
        // One with vertices is passed to NoteDXFPolygon only now, when its vertices are complete.
        if (pl.polygon->vertexCount == 0) {
            gModelMemory.bottom = reinterpret_cast<char*>(pl.polygon);
            --gDXF.itemCount;
        } else {
            NoteDXFPolygon(pl.polygon);
        }
        break;
    case Polyline::kMesh:
        EndMesh(pl);
        break;
    case Polyline::kFaces:
        gPositions.clear();
        break;
    }
}

void ReadPolyline()
{
    Polyline pl;
    double point[1][3] = {};
    int32_t follow = 0;
    for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup()) {
        if (pl.e.Take() || TakePoints(point, 1))
            continue;
        const DXFGroup& g = gDXF.group;
        switch (g.code) {
        case 66: follow = g.integer; break;
        case 70: pl.flags = g.integer; break;
        case 71: pl.m = g.integer; break;
        case 72: pl.n = g.integer; break;
        default: break;  // widths, densities and the surface type are not used
        }
    }
    // A VERTEX coming straight after the polyline's groups counts as vertices following, even
    // where group 66 is absent or 0.
    if (AtDXFKeyword(DXFKeyword::kVertex))
        follow = 1;
    if (follow != 1)
        return;
    // Made only now because the three extrusion groups may come in any order among the others.
    pl.axes.Set(pl.e.extrusion);
    if (!BeginPolyline(pl, point[0]))
        return;
    while (!IsAborted()) {
        if (AtDXFKeyword(DXFKeyword::kVertex)) {
            ReadVertex(pl);
        } else if (AtDXFKeyword(DXFKeyword::kSequenceEnd)) {
            // The end of the sequence has groups of its own; they are read past so that the next
            // entity's group 0 is current on return.
            for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup()) {
            }
            break;
        } else if (AtDXFEntitiesEnd()) {
            break;
        } else {
            // Anything else between the vertices is passed over group by group, until a vertex or
            // one of the ends turns up.
            ReadDXFGroup();
        }
    }
    EndPolyline(pl);
}

}  // namespace

// Returns the index of the named layer, adding it if it is new. The colour is input and output: a
// layer found writes its colour there, a new one is given the colour it holds. On failure the
// result is 0, the same number as the first layer's index.
int32_t FindOrAddLayer(const unsigned char* name, int16_t* colour)
{
    // The slots outlive a drawing, so an empty layer table means that they still describe an
    // earlier one.
    if (gDXF.layerCount == 0)
        gLayerSlots.clear();
    if (!gLayerSlots.empty()) {
        const uint32_t mask = uint32_t(gLayerSlots.size()) - 1;
        for (uint32_t slot = NameHash(name) & mask; gLayerSlots[slot] != 0; slot = (slot + 1) & mask) {
            const int32_t index = gLayerSlots[slot] - 1;
            const DXFLayer* layer = LayerAt(index);
            if (PStrCompare(layer->name, name) == 0) {
                *colour = layer->colour;
                return index;
            }
        }
    }
    // Tested after the look-up, so layers already in the table are still found after an abort;
    // only adding stops.
    if (IsAborted())
        return 0;
    if (!ModelRoom(kDXFLayerBytes + kArenaAlignment) || gDXF.layerCount == INT32_MAX) {
        ReportError(PS("Out of memory adding layer"), gDXF.layerCount);
        return 0;
    }
    gDXFPages.NeedTop(gModelMemory.top - kDXFLayerBytes);
    // The table must stay in one piece, as LayerAt finds a layer from its index alone: nothing
    // else may take room from the top between two layers.
    gModelMemory.top -= kDXFLayerBytes;
    const int32_t index = gDXF.layerCount++;
    DXFLayer* layer = LayerAt(index);
    PStrCpy(layer->name, name);
    layer->colour = *colour;
    // The first layer makes 64 slots. The 32nd fills half of them, and the 33rd doubles them to
    // 128. Growing enters the new layer too, as it is already counted.
    if (size_t(gDXF.layerCount) * 2 > gLayerSlots.size())
        GrowLayerIndex();
    else
        IndexLayer(index);
    return index;
}

const DXFLayer* DXFLayerAt(int32_t index)
{
    return LayerAt(index);
}

// Adds a finished polygon of n vertices, given as 3 x n doubles and stored as floats. False means
// that nothing was added, either after an abort or for lack of room, which is reported here.
bool AddDXFPolygon(int32_t layer, int16_t colour, int32_t n, const double* vertices)
{
    if (IsAborted())
        return false;
    const uint64_t bytes = DXFPolygonBytes(n);
    if (!ModelRoom(bytes + kArenaAlignment)) {
        ReportError(PS("Out of memory adding DXF polygon"), gDXF.itemCount);
        return false;
    }
    gDXFPages.NeedBottom(gModelMemory.bottom + bytes);
    DXFPolygon* polygon = reinterpret_cast<DXFPolygon*>(gModelMemory.bottom);
    *polygon = DXFPolygon{kDXFPolygonItem, n, layer, colour, 0};
    float* v = DXFVertices(polygon);
    for (int32_t i = 0; i < 3 * n; ++i)
        v[i] = float(vertices[i]);
    gModelMemory.bottom += bytes;
    ++gDXF.itemCount;
    // Comes last, when the header and the vertices are both in place.
    NoteDXFPolygon(polygon);
    return true;
}

// Counts the vertices left once those equal to the one before, and a last one equal to the first,
// are dropped. A, B, C, C and A, B, C, A both give 3. If fewer than three would be left the full n
// is returned: A, B, B, A comes down to 2 and so gives 4.
int32_t DXFKeptVertexCount(const float (*p)[3], int32_t n)
{
    int32_t distinct = n > 0 ? 1 : 0;
    for (int32_t i = 1; i < n; ++i)
        distinct += !DXFSamePosition(p[i], p[i - 1]);
    if (n > 1 && DXFSamePosition(p[n - 1], p[0]) && distinct > 1)
        --distinct;
    return distinct < 3 ? n : distinct;
}

// Reads entities up to the end of a block, of the section or of the file. That closing group stays
// current, so the caller can see which one it was.
void ReadDXFEntities()
{
    while (!IsAborted()) {
        if (!AtDXFGroup0()) {
            ReadDXFGroup();
            continue;
        }
        switch (gDXF.group.keyword) {
        case DXFKeyword::kEndBlock:
        case DXFKeyword::kEndSection:
        case DXFKeyword::kEOF:
            return;
        case DXFKeyword::kLine:
        case DXFKeyword::k3DLine: ReadLine(); break;
        case DXFKeyword::kPoint: ReadPoint(); break;
        case DXFKeyword::kCircle:
        case DXFKeyword::kArc: ReadArc(); break;
        case DXFKeyword::kTrace:
        case DXFKeyword::kSolid: ReadFace(true); break;
        case DXFKeyword::k3DFace: ReadFace(false); break;
        case DXFKeyword::kPolyline: ReadPolyline(); break;
        case DXFKeyword::kInsert: ReadDXFInsert(); break;
        // One read is enough to leave the group 0; the test at the top of the loop then skips to
        // the next one.
        default: ReadDXFGroup(); break;  // its groups are passed over here
        }
    }
}
