#include "Swivel3DFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationPaths.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"
#include "FWResourceFile.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// The objects form a tree through the first-child and next-sibling numbers of their
// resources. Both walks (the count, then the build) keep their own stack instead of
// recursing, and each resource number is visited once per walk: a number met again (an object
// that names itself or an ancestor as its child, or a loop of siblings) ends that chain, so a
// damaged file cannot send the walk round for ever or deeper than the numbers there are.

namespace {

constexpr uint32_t kObjectType = FWResMakeType("SWIV");
constexpr int16_t kRootNumber = 2;
constexpr int16_t kLastTopNumber = 254;
constexpr int32_t kPointBytes = 12;  // three big-endian 32-bit values
constexpr int32_t kCountLimit = 0x7FFF;  // the counts FinishGroups gets are 16-bit values

// Where the fields of an object stand, and the scales of its numbers, by version.
struct Layout {
    int32_t position, offset, orientation, scale, firstChild, nextSibling, flags, kind;
    int32_t rows, columns, geometry, meshGeometry;
    double scaleDivisor;
    double s, k, h, p;  // point, section, section depth and position scales
};

constexpr Layout kLayout128 = {192, 204, 312, 384, 390, 392, 496, 500, 504, 508, 504, 512,
                               256.0, 1.0 / 256, 1.0 / 256, 0.5, 1.0 / 1024};
constexpr Layout kLayout131 = {704, 716, 824, 896, 902, 904, 1008, 1012, 1016, 1020, 1016, 1024,
                               256.0, 1.0 / 256, 1.0 / 1024, 0.5, 1.0 / 256};
constexpr Layout kLayout132 = {704, 716, 824, 896, 902, 904, 1008, 1012, 1016, 1020, 1016, 1024,
                               65536.0, 1.0 / 73728, 1.0 / 294912, 1.0 / 576, 1.0 / 73728};

constexpr uint16_t kFlagTriangles = 1u << 1;
constexpr uint16_t kFlagStartCap = 1u << 2;
constexpr uint16_t kFlagEndCap = 1u << 3;

int32_t BE16(const unsigned char* p)
{
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

int32_t BE32(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

const Layout* LayoutOf(int32_t version)
{
    switch (version) {
    case 128: return &kLayout128;
    case 131: return &kLayout131;
    case 132: return &kLayout132;
    default: return nullptr;
    }
}

// One object's resource, loaded, with the fields both walks need.
struct ObjectResource {
    FWHandle handle = nullptr;
    const unsigned char* data = nullptr;
    int32_t size = 0;
    int16_t number = 0;
    const Layout* layout = nullptr;
    int16_t firstChild = 0;
    int16_t nextSibling = 0;

    ~ObjectResource()
    {
        if (handle)
            FWResReleaseResource(handle);
    }
};

// Loads resource `number` and checks its version and that its fixed fields are there; false
// after the report.
bool LoadObject(int16_t number, ObjectResource* object)
{
    object->handle = FWResGetResource(kObjectType, number);
    const int16_t error = FWResError();
    if (!object->handle) {
        // The resource calls say "not in the map" for a number that is not there.
        if (error != 0 && error != kFWResNotFound && error != kFWResMapError)
            ReportOSError(PS("Cannot get a resource"), error);
        else
            ReportError(PS("Cannot load a resource"), number);
        return false;
    }
    object->data = reinterpret_cast<const unsigned char*>(*object->handle);
    object->size = FWGetHandleSize(object->handle);
    object->number = number;
    if (object->size < 6) {
        ReportError(PS("Object resource too short"), number);
        return false;
    }
    const int32_t version = BE16(object->data + 4);
    object->layout = LayoutOf(version);
    if (!object->layout) {
        ReportError(PS("Unknown object version"), version);
        return false;
    }
    // Every object needs its fields up to the geometry (the root only its links, but a root
    // cut that short is no Swivel3D object either).
    if (object->size < object->layout->geometry) {
        ReportError(PS("Object resource too short"), number);
        return false;
    }
    object->firstChild = int16_t(BE16(object->data + object->layout->firstChild));
    object->nextSibling = int16_t(BE16(object->data + object->layout->nextSibling));
    return true;
}

// The numbers of one walk: which chain a number belongs to decides where it ends.
class Walk {
public:
    Walk() : fVisited(0x10000, false) {}

    // Whether `number` starts or goes on with an object of its chain (children go on above 2,
    // the top level from 3 to 254 after the root); false also for a number already visited.
    bool Continues(int16_t number, bool topLevel, bool first)
    {
        const bool inChain = topLevel ? (first ? number == kRootNumber
                                               : number > kRootNumber && number <= kLastTopNumber)
                                      : number > kRootNumber;
        if (!inChain || fVisited[uint16_t(number)])
            return false;
        fVisited[uint16_t(number)] = true;
        return true;
    }

private:
    std::vector<bool> fVisited;
};

// The counting pass: objects (numbers 3 and up) and the largest resource met.
bool CountObjects(int32_t* objects, int32_t* largest)
{
    struct Pending {
        int16_t number;
        bool topLevel;
    };
    Walk walk;
    std::vector<Pending> pending{{kRootNumber, true}};
    bool first = true;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        if (!walk.Continues(next.number, next.topLevel, first))
            continue;
        first = false;
        ObjectResource object;
        if (!LoadObject(next.number, &object))
            return false;
        if (next.number > kRootNumber)
            ++*objects;
        *largest = std::max(*largest, object.size);
        pending.push_back({object.nextSibling, next.topLevel});
        pending.push_back({object.firstChild, false});
    }
    return true;
}

uint32_t ColourWord(const unsigned char* colour)
{
    return 0xFF000000u | uint32_t(colour[0]) << 16 | uint32_t(colour[2]) << 8 | colour[4];
}

// What an object's numbers become, with the reading of its stored points.
struct Placement {
    double s = 0, k = 0, h = 0;
    double g[3] = {0, 0, 0};  // the geometry offset, in model axes

    Placement(const ObjectResource& object)
    {
        const Layout& l = *object.layout;
        const unsigned char* o = object.data + l.offset;
        s = l.s;
        k = l.k;
        h = l.h;
        g[0] = -double(BE32(o + 8)) * l.p;
        g[1] = -double(BE32(o + 4)) * l.p;
        g[2] = double(BE32(o)) * l.p;
    }

    ModelCoordinate* Point(BuildingGroup& b, const unsigned char* p) const
    {
        const double a = BE32(p), bb = BE32(p + 4), c = BE32(p + 8);
        return NewCoordinate(&b.coordinateCount, float(c * s + g[0]), float(bb * s + g[1]),
                             float(g[2] - a * s));
    }
};

// A polygon of the coordinates, filed; false when the import stopped.
bool FilePolygon(BuildingGroup& b, const std::vector<ModelCoordinate*>& vertices, uint32_t colour)
{
    if (IsAborted())
        return false;
    ModelPolygon* polygon = NewPolygonAtBottom(int32_t(vertices.size()), colour);
    ModelVertex* v = PolygonVertices(polygon);
    for (size_t i = 0; i < vertices.size(); ++i)
        v[i].coordinate = vertices[i];
    InsertPolygon(&polygon, &b.polygonCount);
    return !IsAborted();
}

void ReadPolygonList(BuildingGroup& b, const ObjectResource& object, const Placement& place,
                     uint32_t colour, bool withExtraPoints)
{
    const unsigned char* data = object.data + object.layout->geometry;
    const int64_t words = (object.size - object.layout->geometry) / 2;
    int64_t at = 0;
    std::vector<ModelCoordinate*> vertices;
    while (at < words && !IsAborted()) {
        const int32_t n = BE16(data + 2 * at);
        ++at;
        // A list whose points would run past the data ends there, as a count of 0 ends it.
        if (n <= 0 || at + int64_t(n) * 6 > words)
            break;
        if (PolygonRecordSize(n) + uint64_t(n) * kCoordinateRecordSize + kArenaAlignment >=
            uint64_t(FreeModelBytes())) {
            ReportError(PS("Out of memory making polygons"), int32_t(words));
            return;
        }
        vertices.clear();
        for (int32_t i = 0; i < n; ++i, at += 6)
            vertices.push_back(place.Point(b, data + 2 * at));
        if (IsAborted() || !FilePolygon(b, vertices, colour))
            return;
        if (withExtraPoints)
            at += int64_t(n) * 6;
    }
}

void ReadMesh(BuildingGroup& b, const ObjectResource& object, const Placement& place,
              uint32_t colour, uint16_t flags)
{
    const Layout& l = *object.layout;
    if (object.size < l.meshGeometry) {
        ReportError(PS("Object resource too short"), object.number);
        return;
    }
    const int64_t rows = BE32(object.data + l.rows);
    const int64_t columns = BE32(object.data + l.columns);
    if (rows <= 0 || columns <= 0)
        return;
    const int64_t points = rows * columns;
    // Counts that the resource cannot hold are refused before anything is taken.
    if (points > (int64_t(object.size) - l.meshGeometry) / kPointBytes) {
        ReportError(PS("Mesh larger than its resource"), object.number);
        return;
    }
    const int32_t count = int32_t(points);
    const size_t tableBytes = size_t(count) * sizeof(ModelCoordinate*);
    auto** table = static_cast<ModelCoordinate**>(
        b.TakeTable(tableBytes, uint64_t(count) * kCoordinateRecordSize, "Out of memory building mesh", count));
    if (!table)
        return;
    const unsigned char* p = object.data + l.meshGeometry;
    for (int32_t i = 0; i < count && !IsAborted(); ++i, p += kPointBytes)
        table[i] = place.Point(b, p);
    const int32_t r = int32_t(rows), c = int32_t(columns);
    auto at = [&](int32_t i, int32_t j) { return table[int64_t(i) * c + j]; };
    std::vector<ModelCoordinate*> cap;
    for (int32_t i = 0; i + 1 < r && !IsAborted(); ++i) {
        const bool startCap = (flags & kFlagStartCap) && i == 0;
        const bool endCap = (flags & kFlagEndCap) && i == r - 2;
        if (startCap || endCap) {
            if (!PolygonFits(c, "Out of memory adding mesh cap", c))
                break;
            cap.clear();
            for (int32_t j = 0; j < c; ++j)
                cap.push_back(startCap ? at(1, j) : at(r - 2, c - 1 - j));
            FilePolygon(b, cap, colour);
            continue;
        }
        for (int32_t j = 0; j + 1 < c && !IsAborted(); ++j) {
            if (flags & kFlagTriangles) {
                PtrQuadPoly(&b.polygonCount, {3, colour, 0, {at(i, j), at(i + 1, j), at(i + 1, j + 1), nullptr}});
                PtrQuadPoly(&b.polygonCount, {3, colour, 0, {at(i, j), at(i + 1, j + 1), at(i, j + 1), nullptr}});
            } else {
                PtrQuadPoly(&b.polygonCount, {4, colour, 0, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}});
            }
        }
    }
    b.DropTable(table, tableBytes);
}

// A slot of the section's arrays: two signed 16-bit values.
struct Slot {
    int32_t first, second;
};

void ReadSection(BuildingGroup& b, const ObjectResource& object, const Placement& place,
                 uint32_t colour, uint16_t flags)
{
    const unsigned char* data = object.data + object.layout->geometry;
    const int64_t slots = (object.size - object.layout->geometry) / 4;
    auto slot = [&](int64_t i) { return Slot{BE16(data + 4 * i), BE16(data + 4 * i + 2)}; };
    if (slots < 1)
        return;
    const int64_t c = int64_t(BE32(data)) / 4;
    // The four profile arrays, the path's count and the path must all lie in the resource.
    if (c < 0 || 4 * (c + 1) + 1 > slots) {
        ReportError(PS("Section larger than its resource"), object.number);
        return;
    }
    const int64_t pathAt = 4 * (c + 1);
    const int64_t m = int64_t(BE32(data + 4 * pathAt)) / 4;
    if (m < 0 || pathAt + 1 + m > slots) {
        ReportError(PS("Section larger than its resource"), object.number);
        return;
    }
    const int32_t mm = int32_t(m);
    auto point = [&](int64_t j, int64_t i) {
        const Slot path = slot(pathAt + j);
        const Slot o = slot((path.first < 1 ? 3 : 2) * (c + 1) + i);
        const Slot p = slot((path.second < 1 ? 1 : 0) * (c + 1) + i);
        const double s0 = std::abs(path.first), s1 = std::abs(path.second);
        const double x = o.second * s0 * place.k + place.g[0];
        const double y = p.second * s1 * place.k + place.g[1];
        const double z = slot(i).first != slot(c + 1 + i).first
                             ? (p.first - o.first) * s1 * place.k + o.first * place.h + place.g[2]
                             : (o.first - p.first) * s0 * place.k + p.first * place.h + place.g[2];
        return NewCoordinate(&b.coordinateCount, float(x), float(y), float(z));
    };
    std::vector<ModelCoordinate*> cap;
    for (int64_t i = 1; i + 1 <= c && !IsAborted(); ++i) {
        const bool startCap = (flags & kFlagStartCap) && i == 1;
        const bool endCap = (flags & kFlagEndCap) && i == c - 1;
        if (startCap || endCap) {
            if (!PolygonFits(m, "Not enough memory to cap section", mm))
                break;
            // The first cap is made of entry 2, not of the strip's entry 1, as these files
            // have always been read.
            const int64_t entry = startCap ? std::min<int64_t>(2, c) : c - 1;
            cap.clear();
            for (int64_t j = 1; j <= m && !IsAborted(); ++j)
                cap.push_back(point(j, entry));
            if (!IsAborted() && !cap.empty())
                FilePolygon(b, cap, colour);
            continue;
        }
        if (m < 2)
            continue;
        ModelCoordinate* left = point(1, i);
        ModelCoordinate* right = point(1, i + 1);
        for (int64_t j = 2; j <= m && !IsAborted(); ++j) {
            if (!PolygonFits(4, "Not enough memory to make section polygon", mm))
                break;
            ModelCoordinate* nextLeft = point(j, i);
            ModelCoordinate* nextRight = point(j, i + 1);
            PtrQuadPoly(&b.polygonCount, {4, colour, 0, {left, right, nextRight, nextLeft}});
            left = nextLeft;
            right = nextRight;
        }
    }
}

// An object being built: its group (closed once its own geometry is in), where its
// coordinates began, its matrices, and the counts of what its children kept.
struct Frame {
    bool root = false;
    bool topLevel = false;
    int16_t nextSibling = 0;
    int16_t firstChild = 0;
    ModelGroup* group = nullptr;
    char* coordinateTop = nullptr;
    ModelMatrix position;
    ModelMatrix rotation;
    int32_t children = 0;
    int32_t descendants = 0;
};

void ObjectMatrices(const ObjectResource& object, Frame* frame)
{
    const Layout& l = *object.layout;
    const unsigned char* o = object.data + l.orientation;
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = BE32(o + 4 * i) / 65536.0;
    SetIdentityMatrix(&frame->rotation);
    RotateMatrixZ(&frame->rotation, v[4], v[5]);
    RotateMatrixX(&frame->rotation, -v[2], v[3]);
    RotateMatrixY(&frame->rotation, v[0], v[1]);
    const double factor = BE32(object.data + l.scale) / l.scaleDivisor;
    const unsigned char* q = object.data + l.position;
    SetIdentityMatrix(&frame->position);
    ScaleMatrix(&frame->position, factor, factor, factor);
    MultiplyMatrix(&frame->position, &frame->rotation);
    TranslateMatrix(&frame->position, BE32(q + 8) * l.p, BE32(q + 4) * l.p, -double(BE32(q)) * l.p);
}

// Steps 1 to 3 of an object: its group, geometry and name. False when the import stopped.
bool BuildObject(int16_t number, Frame* frame, int32_t* built)
{
    ObjectResource object;
    if (!LoadObject(number, &object))
        return false;
    frame->firstChild = object.firstChild;
    frame->nextSibling = object.nextSibling;
    frame->root = number <= kRootNumber;
    if (frame->root)
        return true;
    StepProgress(++*built);
    frame->coordinateTop = gModelMemory.top;
    ObjectMatrices(object, frame);

    BuildingGroup b;
    if (!b.Make())
        return false;
    const Layout& l = *object.layout;
    const uint32_t colour = ColourWord(object.data + 36);
    const Placement place(object);
    const uint16_t flags = uint16_t(BE16(object.data + l.flags));
    switch (BE16(object.data + l.kind) & 0xFF) {
    case 126: ReadPolygonList(b, object, place, colour, true); break;
    case 127: ReadPolygonList(b, object, place, colour, false); break;
    case 128: ReadSection(b, object, place, colour, flags); break;
    case 129: ReadMesh(b, object, place, colour, flags); break;
    default: break;
    }
    if (IsAborted())
        return false;
    unsigned char name[32];
    int32_t length = 22;
    while (length > 0 && object.data[10 + length - 1] == ' ')
        --length;
    name[0] = uint8_t(length);
    std::copy(object.data + 10, object.data + 10 + length, name + 1);
    CloseGroup(b.group, b.base, b.coordinateStart, b.polygonStart, &b.coordinateCount,
               &b.polygonCount, name);
    frame->group = b.group;
    return !IsAborted();
}

// Steps 5 and 6, once the children are built: the subtree's coordinates placed, the counts
// stored, an empty group dropped. Answers whether the group stays.
bool FinishObject(Frame& frame)
{
    if (!IsIdentityMatrix(&frame.position)) {
        auto* end = reinterpret_cast<ModelCoordinate*>(frame.coordinateTop);
        for (auto* c = reinterpret_cast<ModelCoordinate*>(gModelMemory.top); c < end; ++c) {
            TransformCoordinate(c->position, &frame.position);
            TransformCoordinate(c->normal, &frame.rotation);
        }
    }
    ModelGroup* group = frame.group;
    if (CurrentState()->singleGroup || !group)
        return false;
    group->info.childCount = std::min(frame.children, kCountLimit);
    group->info.descendantCount = std::min(frame.descendants, kCountLimit);
    DiscardEmptyGroup(&group);
    return group != nullptr;
}

void BuildTree()
{
    Walk walk;
    std::vector<Frame> stack;
    int16_t next = kRootNumber;
    bool topLevel = true;
    bool first = true;
    int32_t built = 0;
    while (!IsAborted()) {
        if (!walk.Continues(next, topLevel, first)) {
            if (stack.empty())
                break;
            Frame frame = stack.back();
            stack.pop_back();
            int32_t children = frame.children, descendants = frame.descendants;
            if (!frame.root) {
                const bool kept = FinishObject(frame);
                children = kept ? 1 : 0;
                descendants = kept ? frame.descendants + 1 : 0;
            }
            // The root's children count toward whatever holds the root (nothing, at the top).
            if (!stack.empty()) {
                stack.back().children = std::min(stack.back().children + children, kCountLimit);
                stack.back().descendants = std::min(stack.back().descendants + descendants, kCountLimit);
            }
            next = frame.nextSibling;
            topLevel = frame.topLevel;
            continue;
        }
        first = false;
        Frame frame;
        frame.topLevel = topLevel;
        if (!BuildObject(next, &frame, &built))
            return;
        stack.push_back(frame);
        next = frame.firstChild;
        topLevel = false;
    }
}

// Y and z turned over for the whole model, positions and normals alike.
void TurnModel()
{
    auto* end = reinterpret_cast<ModelCoordinate*>(gModelMemory.topBase);
    for (auto* c = reinterpret_cast<ModelCoordinate*>(gModelMemory.top); c < end; ++c) {
        c->position[1] = -c->position[1];
        c->position[2] = -c->position[2];
        c->normal[1] = -c->normal[1];
        c->normal[2] = -c->normal[2];
    }
}

}  // namespace

bool ImportSwivel3D()
{
    CloseInput();
    FreeModelMemory();
    const TranslationState* state = CurrentState();
    FWFilePath path;
    PathInFolder(state->inputFolder, state->inputName, path);
    const int16_t previous = FWResCurResFile();
    const int16_t file = FWResOpenResFileCPath(path.CStr());
    if (file == 0) {
        // A plain file has no resources to hold the model: say so rather than stop silently.
        ReportMessage(PS("Cannot open the resources of the file: Swivel3D models are read from "
                         "MacBinary II and AppleSingle files"));
        FWResUseResFile(previous);
        return false;
    }
    FWResUseResFile(file);
    bool built = false;
    int32_t objects = 0, largest = 0;
    if (CountObjects(&objects, &largest) && AllocModelMemory(int32_t(std::min<int64_t>(
                                                int64_t(largest) + kModelMemoryReserve, INT32_MAX)))) {
        BeginProgress(PS("Reading Swivel3D"), PS("Groups"), 1, std::max(objects, 1));
        BuildTree();
        StepProgress(objects);
        if (!IsAborted() && CurrentState()->groupCount > 0)
            TurnModel();
        built = FinishImport();
    }
    FWResCloseResFile(file);
    FWResUseResFile(previous);
    return built;
}
