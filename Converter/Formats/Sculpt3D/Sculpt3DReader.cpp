/*
 * Walks the nested chunks of an IFF form and builds groups from two kinds of scene. For Sculpt3D
 * the chunks first fill the tables of a Scene; Arrange then links faces to objects and objects to
 * parents, and BuildObjects makes the groups in pre-order. For Imagine each description is read
 * and built by itself, its coordinates made during the walk and its polygons after it. Handlers
 * run in file order, so a chunk sees just what came before it. WalkChunks notes a file cut short
 * in gCutShort, which ImportSculpt3D reports once the groups are built.
 */
#include "Sculpt3DFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>
#include <vector>

// The working tables (vertices, faces, objects) are bounded by the chunks that describe
// them; their room is still measured against the model memory's free space, which is what
// the coordinates they become will need.

namespace {

// Packs four characters with the first in the highest byte, the order ReadUInt32BE gives them in:
// FORM is 0x464F524D. The array of five takes four letters and the closing zero, so a literal of
// another length does not compile.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

constexpr double kSculptUnit = 0.000246063;
// About 1/65536, so that 65536 in the file stands for 1.0.
constexpr double kFixedUnit = 1.52588e-05;
// The room is counted with these fixed sizes, not with sizeof: two vertices and one face count as
// 2 * 16 + 24 = 56 bytes.
constexpr uint64_t kVertexBytes = 16;
constexpr uint64_t kFaceBytes = 24;
constexpr uint64_t kObjectBytes = 280;

// Chunks are padded to an even length: 5 becomes 6 and 8 stays 8.
int64_t Even(int64_t size)
{
    return size + (size & 1);
}

// The chunks of a form or chunk that ends at `end`: each handler is called with the chunk's
// id, its data size (cut to the end) and the offset its padded data ends at, and the walk
// goes on from there whatever the handler read. A chunk declared to end past the end of the
// file marks the file as cut short.
bool gCutShort = false;

template <typename Handle>
void WalkChunks(int64_t end, Handle handle)
{
    // An id and a size take eight bytes; a shorter rest cannot begin a chunk and ends the walk.
    while (!IsAborted() && InputLeftBefore(end) >= 8) {
        const int64_t before = InputLeftBefore(end);
        int32_t remaining = before > INT32_MAX ? INT32_MAX : int32_t(before);
        uint32_t id, word;
        if (!ReadChunkLong(&remaining, &id) || !ReadChunkLong(&remaining, &word) || IsAborted())
            return;
        const int32_t size = int32_t(word);
        const int64_t left = InputLeftBefore(end);
        // Measured against the file and not against `end`: a chunk that only overruns its parent
        // is cut to fit without a mark.
        if (size >= 0 && int64_t(InputPosition()) + size > InputSize())
            gCutShort = true;
        // A negative size, like one that is too large, takes everything up to `end`.
        int64_t data = size < 0 || size > left ? left : size;
        // With 20 bytes left, 5 bytes of data end 6 bytes on; with exactly 5 left there is no pad
        // byte and the chunk ends at `end`. The next chunk can therefore not begin outside its
        // parent.
        const int64_t chunkEnd = InputPosition() + std::min(Even(data), left);
        if (ProgressUpdateDue())
            StepProgress(InputPosition());
        handle(id, data, chunkEnd);
        if (IsAborted())
            return;
        PlaceInputAt(chunkEnd);
    }
}

// ---- Sculpt3D ------------------------------------------------------------------------------

struct Vertex {
    float position[3];
    int32_t group;  // object index + 1; 0 none
};

struct Face {
    int32_t vertex[3];  // 1-based
    uint32_t colour;
    int32_t next;  // next face of the same object, -1 at the end
};

// The links are indices into Scene::objects and Scene::faces, with -1 for none, so they stay good
// when the vectors grow. Siblings hang on nextSibling from the parent's firstChild; lastChild lets
// one be added at the end without a walk.
struct Object {
    PStr255 name;
    int32_t parent;  // 0 top level
    int32_t firstChild = -1;
    int32_t lastChild = -1;
    int32_t nextSibling = -1;
    int32_t faceCount = 0;
    int32_t firstFace = -1;
    int64_t subtreeFaces = 0;
};

// Entry 0 of the objects is an unnamed one that ReadScene adds before the walk. It takes the faces
// that belong to no object, and it shifts the file's objects by one: object n of the file is entry
// n + 1.
struct Scene {
    int32_t version = 0;
    bool verticesRead = false;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<Object> objects;

    uint64_t WorkingBytes() const
    {
        return vertices.size() * kVertexBytes + faces.size() * kFaceBytes +
               objects.size() * kObjectBytes;
    }
    // Counts the tables already held as well as `more`, so callers pass only what they are about
    // to add.
    bool Room(uint64_t more) const
    {
        return WorkingBytes() + more + kArenaAlignment < uint64_t(FreeModelBytes());
    }
    void AddObject(const unsigned char* name, int32_t parent)
    {
        objects.emplace_back();
        PStrCpy(objects.back().name, name);
        objects.back().parent = parent;
    }
};

void ReadVertices(Scene& s, int64_t size)
{
    if (s.verticesRead) {
        ReportError(PS("VERT encountered twice"), InputPosition());
        return;
    }
    const int64_t count = size / 12;
    if (!s.Room(uint64_t(count) * kVertexBytes)) {
        ReportError(PS("Out of memory reading vertices"), int32_t(count));
        return;
    }
    // Set even when the chunk holds no vertex, so a second VERT is refused and the face chunks are
    // let through.
    s.verticesRead = true;
    s.vertices.reserve(size_t(count));
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        // Zeroed, so the vertex belongs to no object until a chunk read by ReadVertexObjects names
        // one.
        Vertex v{};
        for (float& f : v.position)
            f = float(double(ReadInt32BE()) * kSculptUnit);
        if (IsAborted())
            break;
        s.vertices.push_back(v);
        if ((i & 0xFF) == 0xFF && ProgressUpdateDue())
            StepProgress(InputPosition());
    }
}

void ReadFaces(Scene& s, uint32_t id, int64_t size)
{
    if (!s.verticesRead) {
        ReportError(PS("No VERT records found"), InputPosition());
        return;
    }
    const bool wide = id == Code("FACE") || id == Code("LFac") || id == Code("cFLT");
    // Three vertex numbers of four or two bytes and four colour bytes make 16 or 10; cFLT and cFST
    // carry four bytes more, which are read and dropped. Bytes left over after the last whole
    // record are not read.
    const int64_t recordSize = id == Code("cFLT") ? 20 : id == Code("cFST") ? 14 : wide ? 16 : 10;
    const int64_t count = size / recordSize;
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        // Asked again for each face, because the faces already stored count towards the working
        // bytes.
        if (!s.Room(kFaceBytes)) {
            ReportError(PS("Out of memory reading faces"), int32_t(s.faces.size()));
            return;
        }
        Face f{};
        // Numbered from 0 in the file; the largest number wraps round to the smallest, as
        // the format's own 32-bit arithmetic has it, and is clamped with the rest below.
        for (int32_t& v : f.vertex)
            v = int32_t(uint32_t(wide ? ReadInt32BE() : int32_t(ReadUInt16BE())) + 1u);
        const uint32_t red = ReadUInt8(), green = ReadUInt8(), blue = ReadUInt8();
        ReadUInt8();
        if (recordSize == 20 || recordSize == 14)
            ReadInt32BE();
        if (IsAborted())
            break;
        f.colour = 0xFF000000u | red << 16 | green << 8 | blue;
        f.next = -1;
        s.faces.push_back(f);
        if ((i & 0xFF) == 0xFF && ProgressUpdateDue())
            StepProgress(InputPosition());
    }
}

// The pairs apply to the vertices read so far, so a chunk that comes before VERT changes nothing.
// A later pair for the same vertex replaces the earlier one.
void ReadVertexObjects(Scene& s, uint32_t id, int64_t size)
{
    const bool wide = id == Code("LVNa");
    const int64_t count = size / (wide ? 6 : 4);
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        const int64_t vertex = wide ? int64_t(ReadInt32BE()) : int64_t(ReadUInt16BE());
        const uint32_t object = ReadUInt16BE();
        if (IsAborted())
            break;
        // Object 0 is stored as 1, its entry in the table. The sum is kept in 16 bits, so 65535
        // wraps to 0 and leaves the vertex without an object.
        if (vertex >= 0 && vertex < int64_t(s.vertices.size()))
            s.vertices[size_t(vertex)].group = int32_t(uint16_t(object + 1));
    }
}

// Gives a parent number the same shift as the objects have: 3 becomes entry 4. Zero and negative
// numbers give 0, the mark of the top level.
int32_t ParentEntry(int32_t parent)
{
    return parent <= 0 ? 0 : parent + 1;
}

void ReadOldHierarchy(Scene& s, int64_t size)
{
    // A record is a parent number of 2 bytes, a name of 10 and 16 bytes passed over.
    const int64_t count = size / 28;
    if (!s.Room(uint64_t(count) * kObjectBytes)) {
        ReportError(PS("Out of memory reading group names"), int32_t(count));
        return;
    }
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        const int32_t parent = ReadInt16BE();
        char raw[10];
        ReadBytes(raw, 10);
        SkipInput(16);
        if (IsAborted())
            break;
        PStr255 name;
        name[0] = 0;
        // The name ends at a zero byte or after ten, since a name that fills its field has no zero
        // behind it.
        for (int k = 0; k < 10 && raw[k] != 0; ++k)
            name[++name[0]] = uint8_t(raw[k]);
        s.AddObject(name, ParentEntry(parent));
    }
}

// In 'SC3D' and 'Scen' scenes a byte follows each name's length byte; it is taken as part of
// the chunk, so that the names never reach past the chunk's end.
void ReadHierarchy(Scene& s, int64_t size)
{
    if (size <= 2)
        return;
    int64_t left = size;
    if (s.version >= 2) {
        ReadInt16BE();
        left -= 2;
    }
    // The names make the records differ in length, so `left` has to go down with every read for
    // the loop to stop at the chunk's end. The 40 bytes are the parent number and the 38 passed
    // over.
    while (left >= 40 && !IsAborted()) {
        if (!s.Room(kObjectBytes)) {
            ReportError(PS("Out of memory reading group names"), int32_t(s.objects.size()));
            return;
        }
        const int32_t parent = ReadInt16BE();
        SkipInput(38);
        left -= 40;
        PStr255 name;
        name[0] = 0;
        // A record that the chunk ends on still becomes an object, with an empty name; leaving it
        // out would shift the numbers that vertices and children refer to.
        if (left > 1) {
            int64_t length = ReadUInt8();
            --left;
            if (s.version < 2 && left > 0) {
                ReadUInt8();
                --left;
            }
            // A length of 20 with 12 bytes left reads 12, and the name is given that length.
            if (length > left)
                length = left;
            ReadBytes(name + 1, int32_t(length));
            name[0] = uint8_t(length);
            left -= length;
        }
        if (IsAborted())
            break;
        s.AddObject(name, ParentEntry(parent));
    }
}

// Faces to objects, objects to their parents' lists; answers the top-level entries in order.
std::vector<int32_t> Arrange(Scene& s)
{
    const int32_t vertexCount = int32_t(s.vertices.size());
    const int32_t entries = int32_t(s.objects.size());
    for (size_t f = 0; f < s.faces.size(); ++f) {
        Face& face = s.faces[f];
        // Entry 0 exists in every scene, so a face whose vertices name no object still has a place
        // to go.
        int32_t object = 0;
        for (int32_t& v : face.vertex) {
            // With 8 vertices, 0 becomes 1 and 12 becomes 8. This needs at least one vertex, which
            // ReadScene makes sure of before it calls.
            v = v < 1 ? 1 : v > vertexCount ? vertexCount : v;
        }
        // The first vertex with a usable object decides for the whole face: groups 0, 3 and 5 put
        // it in entry 3.
        for (const int32_t v : face.vertex) {
            const int32_t group = s.vertices[size_t(v - 1)].group;
            if (group >= 1 && group < entries) {
                object = group;
                break;
            }
        }
        Object& o = s.objects[size_t(object)];
        // Put at the head of the list, so an object's faces are later built in reverse: faces 2, 5
        // and 9 come out as 9, 5, 2.
        face.next = o.firstFace;
        o.firstFace = int32_t(f);
        ++o.faceCount;
    }
    std::vector<int32_t> top;
    for (int32_t e = 0; e < entries; ++e) {
        const int32_t parent = s.objects[size_t(e)].parent;
        // A parent of 0, one past the table, or the object itself leaves the entry at the top
        // level. The others are added behind their parent's last child, which keeps siblings in
        // table order.
        if (parent >= 1 && parent < entries && parent != e) {
            Object& p = s.objects[size_t(parent)];
            if (p.lastChild < 0)
                p.firstChild = e;
            else
                s.objects[size_t(p.lastChild)].nextSibling = e;
            p.lastChild = e;
        } else {
            top.push_back(e);
        }
    }
    return top;
}

// Pre-order from each top-level entry, with an explicit stack: the parent numbers of a file
// can make chains as long as the object table. A child met again while it is being visited
// (only possible through damaged lists) is cut off from the list it was met in.
void BuildObjects(Scene& s, const std::vector<int32_t>& top)
{
    const bool single = CurrentState()->singleGroup != 0;
    // A mark stays set to the end and is shared by all roots, so no entry is built twice however
    // the lists run.
    std::vector<uint8_t> visiting(s.objects.size(), 0);
    // nextChild is the child still to be visited, previousChild the last one visited, whose link
    // is mended when a child is cut out. The two counts gather the groups kept below this one.
    struct Frame {
        int32_t entry;
        int32_t nextChild;
        int32_t previousChild;
        ModelGroup* group;
        int32_t children;
        int32_t descendants;
    };
    int32_t made = 0;
    for (const int32_t root : top) {
        std::vector<Frame> stack;
        // Makes an entry's group with its own faces and puts its frame on the stack. The children
        // follow later from the loop, so a parent's group is made before theirs.
        auto begin = [&](int32_t entry) {
            visiting[size_t(entry)] = 1;
            const Object& o = s.objects[size_t(entry)];
            BuildingGroup build;
            Frame frame{entry, o.firstChild, -1, nullptr, 0, 0};
            if (build.Make()) {
                CoordQuad quad{};
                quad.vertexCount = 3;
                for (int32_t f = o.firstFace; f >= 0 && !IsAborted(); f = s.faces[size_t(f)].next) {
                    const Face& face = s.faces[size_t(f)];
                    quad.colour = face.colour;
                    for (int k = 0; k < 3; ++k) {
                        // Arrange has brought these 1-based numbers into range, so they can index
                        // the table without another check.
                        const Vertex& v = s.vertices[size_t(face.vertex[k] - 1)];
                        quad.x[k] = v.position[0];
                        quad.y[k] = v.position[1];
                        quad.z[k] = v.position[2];
                    }
                    CoordQuadPoly(&build.coordinateCount, &build.polygonCount, quad);
                }
                CloseGroup(build.group, build.base, build.coordinateStart, build.polygonStart,
                           &build.coordinateCount, &build.polygonCount, o.name);
                // Kept in the frame because the child counts can be written only when the whole
                // subtree is done; it stays null when no group could be made.
                frame.group = build.group;
            }
            if (++made % 64 == 0 && ProgressUpdateDue())
                StepProgress(made);
            stack.push_back(frame);
        };
        begin(root);
        while (!stack.empty() && !IsAborted()) {
            Frame& frame = stack.back();
            if (frame.nextChild >= 0) {
                const int32_t child = frame.nextChild;
                Object& parent = s.objects[size_t(frame.entry)];
                // Moved on before the child is looked at, so a child that is cut out is not met
                // here again.
                frame.nextChild = s.objects[size_t(child)].nextSibling;
                if (visiting[size_t(child)]) {
                    if (frame.previousChild < 0)
                        parent.firstChild = frame.nextChild;
                    else
                        s.objects[size_t(frame.previousChild)].nextSibling = frame.nextChild;
                    continue;
                }
                // Both links must be set before `begin`: it adds to the stack, which may move the
                // frames and leave `frame` pointing at old memory. After the call the loop fetches
                // the top frame afresh.
                frame.previousChild = child;
                begin(child);
                continue;
            }
            // Reached when no child is left. In the single-group setting the counts and the
            // removal of empty groups are left out.
            ModelGroup* group = frame.group;
            if (!single && group) {
                group->info.childCount = frame.children;
                group->info.descendantCount = frame.descendants;
                DiscardEmptyGroup(&group);
            }
            // Copied first, as pop_back ends the life of the frame.
            const int32_t descendants = frame.descendants;
            stack.pop_back();
            // The group is tested again because DiscardEmptyGroup works on the pointer; one that
            // is null counts nothing towards its parent. A kept child with two kept children of
            // its own adds 1 to the parent's children and 2 + 1 = 3 to its descendants.
            if (!single && group && !stack.empty()) {
                ++stack.back().children;
                stack.back().descendants += descendants + 1;
            }
        }
    }
    StepProgress(int32_t(s.objects.size()));
}

void ReadScene(int32_t version, int64_t formEnd)
{
    BeginProgress(PS("Reading Sculpt3D"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    Scene s;
    s.version = version;
    // Must come before the walk, since the entry numbers of the file's objects rest on this one
    // being entry 0.
    s.AddObject(PS(""), 0);
    WalkChunks(formEnd, [&s](uint32_t id, int64_t size, int64_t) {
        if (id == Code("VERT") || id == Code("Vert"))
            ReadVertices(s, size);
        else if (id == Code("FACE") || id == Code("LFac") || id == Code("cFLT") ||
                 id == Code("SFac") || id == Code("cFST"))
            ReadFaces(s, id, size);
        else if (id == Code("VNAM") || id == Code("SVNa") || id == Code("LVNa"))
            ReadVertexObjects(s, id, size);
        else if (id == Code("HIER"))
            ReadOldHierarchy(s, size);
        else if (id == Code("Hier"))
            ReadHierarchy(s, size);
    });
    StepProgress(InputSize());
    // Without both vertices and faces there is nothing to draw, and no groups are made even if the
    // file names objects.
    if (IsAborted() || s.vertices.empty() || s.faces.empty())
        return;
    const std::vector<int32_t> top = Arrange(s);
    ChangeProgress(PS("Building Groups."), PS("Group"), 0, int32_t(s.objects.size()));
    BuildObjects(s, top);
}

// ---- Imagine -------------------------------------------------------------------------------

struct Description {
    BuildingGroup build;
    uint32_t colour = 0xFFFFFFFFu;
    PStr255 name;
    std::vector<ModelCoordinate*> points;
    // Point i of edge n is at n * 2 + i, so the number of edges is half the size.
    std::vector<uint16_t> edges;  // two point indices each
    struct Triangle {
        int32_t point[3];
        uint32_t colour;
    };
    std::vector<Triangle> faces;
    bool transform = false;
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Cuts a declared count to what the chunk can hold behind its 2-byte count word: 26 bytes with 12
// for each entry give (26 - 2) / 12 = 2, so a count of 5 becomes 2.
int64_t Limited(int64_t count, int64_t size, int64_t each)
{
    const int64_t most = size >= 2 ? (size - 2) / each : 0;
    return count < most ? count : most;
}

void ReadAxis(Description& d, int64_t size)
{
    // Begins as the identity, so a chunk with fewer than nine values leaves the rest of the matrix
    // as it would be without one.
    int32_t values[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    const int64_t count = size / 4 < 9 ? size / 4 : 9;
    for (int64_t i = 0; i < count; ++i)
        values[i] = ReadInt32BE();
    bool identity = true;
    for (int i = 0; i < 9; ++i) {
        // Compared as whole numbers, where i % 4 == 0 picks the diagonal places 0, 4 and 8. The
        // scaled values would not do: 65536 * kFixedUnit is not exactly 1.
        identity = identity && values[i] == (i % 4 == 0 ? 65536 : 0);
        d.m[i / 3][i % 3] = double(values[i]) * kFixedUnit;
    }
    d.transform = !identity;
}

// The matrix is applied as the points are read, so an AXIS chunk has an effect on the PNTS chunks
// behind it and none on those before.
void ReadPoints(Description& d, int64_t size)
{
    if (!d.edges.empty()) {
        ReportError(PS("PNTS chunk found after EDGE chunk"), int32_t(d.edges.size() / 2));
        return;
    }
    const int64_t count = Limited(ReadUInt16BE(), size, 12);
    // Each point needs its coordinate record and a reference to it, and both are counted before
    // the first is made.
    if (uint64_t(count) * (kCoordinateRecordSize + sizeof(ModelCoordinate*)) + kArenaAlignment >=
        uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading vertices"), InputPosition());
        return;
    }
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        const double x = ReadInt32BE() * kFixedUnit;
        const double y = ReadInt32BE() * kFixedUnit;
        const double z = ReadInt32BE() * kFixedUnit;
        if (IsAborted())
            break;
        double p[3] = {x, y, z};
        if (d.transform) {
            // The point is taken as a row: result k is its product with column k of the matrix. It
            // is worked out from x, y and z, as p is being overwritten.
            for (int k = 0; k < 3; ++k)
                p[k] = x * d.m[0][k] + y * d.m[1][k] + z * d.m[2][k];
        }
        // The file's second axis is the model's z, its third the model's y.
        d.points.push_back(NewCoordinate(&d.build.coordinateCount, float(p[0]), float(p[2]), float(p[1])));
    }
}

void ReadEdges(Description& d, int64_t size)
{
    if (!d.faces.empty()) {
        ReportError(PS("EDGE chunk found after FACE chunk"), int32_t(d.faces.size()));
        return;
    }
    const int64_t count = Limited(ReadUInt16BE(), size, 4);
    // Counts the edges already held with the new ones, at two 16-bit indices or 4 bytes each.
    if (uint64_t(d.edges.size() / 2 + count) * 4 + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading edges"), int32_t(count + int64_t(d.edges.size() / 2)));
        return;
    }
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        const uint16_t a = ReadUInt16BE();
        const uint16_t b = ReadUInt16BE();
        if (IsAborted())
            break;
        d.edges.push_back(a);
        d.edges.push_back(b);
    }
}

void ReadFaceChunk(Description& d, int64_t size)
{
    const int64_t count = Limited(ReadUInt16BE(), size, 6);
    const int64_t edgeCount = int64_t(d.edges.size() / 2);
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        uint16_t e[3];
        for (uint16_t& index : e)
            index = ReadUInt16BE();
        if (IsAborted())
            break;
        for (const uint16_t index : e) {
            // Checked for all three before the edge table is used; an EDGE chunk must therefore
            // come before the faces that name its edges.
            if (index >= edgeCount) {
                ReportError(PS("Polygon edge index out of range"), index);
                return;
            }
        }
        auto first = [&d](uint16_t edge) { return int32_t(d.edges[size_t(edge) * 2]); };
        auto second = [&d](uint16_t edge) { return int32_t(d.edges[size_t(edge) * 2 + 1]); };
        const int32_t a = first(e[0]), b = second(e[0]);
        auto other = [a, b](int32_t p) { return p != a && p != b; };
        // The face is given by its edges, not its points. The first edge gives a and b, and c is
        // the first end of the other two that is neither: edges 4-7, 7-9 and 9-4 give 4, 7, 9. If
        // no end differs, the last one is taken and the triangle repeats a point.
        const int32_t c = other(first(e[1]))    ? first(e[1])
                          : other(second(e[1])) ? second(e[1])
                          : other(first(e[2]))  ? first(e[2])
                                                : second(e[2]);
        d.faces.push_back({{a, b, c}, d.colour});
    }
}

void ReadColourList(Description& d, int64_t size)
{
    int64_t count = Limited(ReadUInt16BE(), size, 3);
    // The list colours the faces in order from the first, and reaches only those read before it;
    // faces past its end keep the colour they have.
    if (count > int64_t(d.faces.size()))
        count = int64_t(d.faces.size());
    for (int64_t i = 0; i < count && !IsAborted(); ++i) {
        const uint32_t red = ReadUInt8(), green = ReadUInt8(), blue = ReadUInt8();
        uint32_t& colour = d.faces[size_t(i)].colour;
        colour = (colour & 0xFF000000u) | red << 16 | green << 8 | blue;
    }
}

// Reads one description into a group of its own. The group is made before the walk because the
// points become coordinates of it while the chunks are read.
void ReadDescription(int64_t end)
{
    Description d;
    d.name[0] = 0;
    if (!d.build.Make())
        return;
    WalkChunks(end, [&d](uint32_t id, int64_t size, int64_t) {
        if (id == Code("AXIS")) {
            ReadAxis(d, size);
        } else if (id == Code("PNTS")) {
            ReadPoints(d, size);
        } else if (id == Code("EDGE")) {
            ReadEdges(d, size);
        } else if (id == Code("FACE")) {
            ReadFaceChunk(d, size);
        } else if (id == Code("CLST")) {
            ReadColourList(d, size);
        } else if (id == Code("COLR") && size >= 4) {
            ReadUInt8();
            const uint32_t red = ReadUInt8(), green = ReadUInt8(), blue = ReadUInt8();
            d.colour = 0xFF000000u | red << 16 | green << 8 | blue;
            // Faces already read are recoloured, and later ones take d.colour when they are made.
            // A colour list in front of this chunk is thus overwritten, while one behind it
            // stands.
            for (Description::Triangle& t : d.faces)
                t.colour = d.colour;
        } else if (id == Code("NAME")) {
            d.name[0] = 0;
            // The name ends at the chunk's end, at 255 characters or at the first byte below 32,
            // which takes in a closing zero.
            for (int64_t i = 0; i < size && i < 255; ++i) {
                const uint8_t c = ReadUInt8();
                if (c < 32)
                    break;
                d.name[++d.name[0]] = c;
            }
        }
    });
    // The polygons wait until the walk is over, when no chunk can change a face's colour any more.
    IndexQuad quad{};
    quad.vertexCount = 3;
    for (const Description::Triangle& t : d.faces) {
        if (IsAborted())
            break;
        quad.colour = t.colour;
        for (int k = 0; k < 3; ++k)
            quad.indices[k] = t.point[k];
        IndexQuadPoly(d.points.data(), int32_t(d.points.size()), &d.build.polygonCount, quad);
    }
    d.build.Close(d.name);
}

void ReadObjects(int64_t formEnd)
{
    BeginProgress(PS("Reading Imagine"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    // Two walks, one inside the other: the outer finds the objects in the form, the inner the
    // descriptions in an object, bounded by that object's end. Chunks with other ids are stepped
    // over.
    WalkChunks(formEnd, [](uint32_t id, int64_t, int64_t end) {
        if (id != Code("OBJ "))
            return;
        WalkChunks(end, [](uint32_t inner, int64_t, int64_t descEnd) {
            if (inner == Code("DESC"))
                ReadDescription(descEnd);
        });
    });
    StepProgress(InputSize());
}

}  // namespace

bool ImportSculpt3D()
{
    ResetInput();
    const uint32_t first = ReadUInt32BE();
    if (IsAborted())
        return false;
    if (first != Code("FORM")) {
        ReportError(PS("Not an IFF file"), int32_t(first));
        return false;
    }
    const int32_t size = ReadLongBE();
    const uint32_t type = ReadUInt32BE();
    if (IsAborted())
        return false;
    // Stays -1 for an Imagine file, which sends it to ReadObjects below; 0 to 3 are the Sculpt3D
    // kinds, told apart again in ReadHierarchy.
    int32_t version = -1;
    if (type == Code("SC3D"))
        version = 0;
    else if (type == Code("Scen"))
        version = 1;
    else if (type == Code("Scn2"))
        version = 2;
    else if (type == Code("Scn3"))
        version = 3;
    else if (type != Code("TDDD")) {
        ReportError(PS("Wrong IFF file type"), int32_t(type));
        return false;
    }
    // The form's size includes the type word, which has been read already: 100 leaves 96 bytes of
    // chunks. A size below 4, negative ones included, leaves none.
    const int64_t declared = size < 4 ? 0 : int64_t(size) - 4;
    // A missing pad byte at the very end is no cut.
    gCutShort = InputPosition() + declared > int64_t(InputSize()) + 1;
    // Held to the end of the file, so the walks have a real end even when the form claims more.
    const int64_t formEnd = std::min<int64_t>(InputPosition() + declared, InputSize());
    if (version >= 0)
        ReadScene(version, formEnd);
    else
        ReadObjects(formEnd);
    // What was read before the end stays, with the reader's word for the cut.
    if (gCutShort && !IsAborted())
        ReportCutShort(PS("Attempted to read past the end of the file at position"),
                       InputSize());
    // WalkChunks sets the flag but does not clear it, so it is put back here once its report is
    // made.
    gCutShort = false;
    CloseInput();
    return FinishImport();
}
