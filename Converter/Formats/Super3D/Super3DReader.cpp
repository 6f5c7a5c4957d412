/*
 * Turns the text of a Super3D file into model groups in two stages that share one Parser. Parse
 * reads the lines into objects, each holding primitives and placements, and measures what they
 * hold against the free model memory. Build then resolves placement names to object indices, lets
 * CountReached cut the cycles and bound the size, and has BuildGroups walk the same table to make
 * the groups. A placement's matrix is applied when the walk leaves the placed object, so inner
 * placements act before outer ones. The sign of z is turned over last, on the finished
 * coordinates.
 */
#include "Super3DFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// The file is parsed into objects first (their drawing primitives and placements), since a
// placement may name an object defined further on; the groups are built from the unnamed
// root down, each placed object once per path that reaches it.

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// The top byte is 0 here, while ColourWord always sets it to 0xFF, so a colour that no statement
// set differs from a white one.
constexpr uint32_t kUnsetColour = 0x00FFFFFFu;
// Each path to an object builds it again, so objects that place the next one twice grow as
// powers of two; past this many built objects the file is refused.
constexpr uint64_t kMostPlacedObjects = 1048576;
constexpr uint64_t kObjectBytes = 300;
constexpr uint64_t kPlacementBytes = 360;

// The vertex count tells the kind: one vertex for a point, two for a line, the run of corners for
// a polygon. The colour is the fill or pen in force when the primitive was started.
struct Primitive {
    uint32_t colour;
    std::vector<float> points;  // x, y, z per vertex
};

// The defaults leave the placed object unmoved, so an origin, rotate or scale line that is absent
// has no effect. The rotation is held in radians, the fill and pen as they stood at the object
// statement.
struct Placement {
    double origin[3] = {0, 0, 0};
    double rotation[3] = {0, 0, 0};
    double scale[3] = {1, 1, 1};
    std::string name;
    uint32_t fill;
    uint32_t pen;
};

struct Object {
    std::string name;
    std::vector<Primitive> primitives;
    std::vector<Placement> placements;
};

// The object being read is always the last one in the list. The colours and flags below it belong
// to that object alone and are reset by NewObject.
struct Parser {
    std::vector<Object> objects;
    uint64_t bytes = 0;  // what the objects hold, measured against the model memory
    uint32_t fill = kUnsetColour;
    uint32_t pen = kUnsetColour;
    bool polygonOpen = false;
    bool penSet = false;
    float penPosition[3] = {0, 0, 0};
    bool returned = false;
};

// The tally only grows, and the model memory itself is not touched while parsing. Callers ask
// before they store, so a refused vertex or primitive leaves the object as it was.
bool Take(Parser& p, uint64_t bytes)
{
    p.bytes += bytes;
    if (p.bytes + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading object"), InputPosition());
        return false;
    }
    return true;
}

// The name is a Pascal string, with its length in the first byte. Colours, pen position, open
// polygon and the effect of a return all end here, so nothing carries over from the object before.
void NewObject(Parser& p, const unsigned char* name)
{
    p.bytes += kObjectBytes;
    if (p.bytes + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory creating object"), int32_t(p.objects.size()));
        return;
    }
    p.objects.emplace_back();
    p.objects.back().name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    p.fill = p.pen = kUnsetColour;
    p.polygonOpen = p.penSet = p.returned = false;
}

uint32_t ColourWord(double red, double green, double blue)
{
    // Components run from 0 to 65535 in the file: 32768 / 256 gives 128, and 65535 / 256 = 255.996
    // is held to 255 even when it rounds up to 256. The bounds of 1e6 come before the rounding so
    // that a huge value cannot overflow the 32-bit integer.
    auto component = [](double v) {
        const int32_t c = RoundToInt(FiniteOrZero(v / 256.0 > 1e6 ? 1e6 : v / 256.0 < -1e6 ? -1e6 : v / 256.0));
        return uint32_t(c < 0 ? 0 : c > 255 ? 255 : c);
    };
    return 0xFF000000u | component(red) << 16 | component(green) << 8 | component(blue);
}

// Operands a line lacks are 0.
void ReadTriple(double v[3])
{
    for (int k = 0; k < 3; ++k)
        v[k] = LineIsEmpty() ? 0.0 : ReadRealToken();
}

// A statement's keyword, past the label ("12;") that may stand before it.
std::string Keyword()
{
    // The last character of a Pascal string stands at the index its length byte gives, so "12;" is
    // known as a label by token[3]. A line with only a label yields an empty keyword, which
    // matches no statement.
    const unsigned char* token = ReadToken();
    if (token[0] > 0 && token[token[0]] == ';')
        token = LineIsEmpty() ? PS("") : ReadToken();
    return std::string(reinterpret_cast<const char*>(token + 1), token[0]);
}

// Twelve bytes are charged for three floats. The three are added together or not at all, which
// keeps the size of points a multiple of 3, as BuildOneGroup expects when it divides.
void AddVertex(Parser& p, Primitive& primitive, const double v[3])
{
    if (!Take(p, 12))
        return;
    for (int k = 0; k < 3; ++k)
        primitive.points.push_back(float(v[k]));
}

// The pointer leads into the primitives vector and is good only until the next primitive is added.
// Null means the memory tally refused it.
Primitive* NewPrimitive(Parser& p, uint32_t colour)
{
    if (!Take(p, 16))
        return nullptr;
    p.objects.back().primitives.push_back({colour, {}});
    return &p.objects.back().primitives.back();
}

// Up to three lines after the object line are taken as its origin, rotate and scale, in whatever
// order they come. The text is left at the first line not taken.
void ReadPlacement(Parser& p)
{
    const unsigned char* name = TrimmedCopy(ReadRestOfLine());
    if (!Take(p, kPlacementBytes))
        return;
    Placement placement;
    placement.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    placement.fill = p.fill;
    placement.pen = p.pen;
    for (int i = 0; i < 3 && !AtEndOfText() && !IsAborted(); ++i) {
        const unsigned char* line = CurrentTextLine();
        // A blank line or the heading of the next object ends the placement early and is left for
        // Parse. Emptiness is tested first, since line[1] is a character only when the line has
        // one.
        if (LineIsEmpty() || line[1] == ':')
            break;
        const std::string keyword = Keyword();
        double v[3] = {0, 0, 0};
        if (keyword == "origin" || keyword == "rotate" || keyword == "scale")
            ReadTriple(v);
        if (keyword == "origin")
            std::memcpy(placement.origin, v, sizeof v);
        else if (keyword == "rotate")
            for (int k = 0; k < 3; ++k)
                placement.rotation[k] = v[k] * kRadiansPerDegree;
        else if (keyword == "scale")
            std::memcpy(placement.scale, v, sizeof v);
        ReadNextLine();
    }
    p.objects.back().placements.push_back(placement);
}

void ReadStatement(Parser& p)
{
    const std::string keyword = Keyword();
    if (IsAborted())
        return;
    // Successive polygon statements gather into one primitive, and a statement of another kind
    // ends it. So "normal", four "polygon" lines, "normal" and three more make a quadrilateral and
    // a triangle.
    if (keyword != "polygon")
        p.polygonOpen = false;
    // These statements lift the pen, so a line after them has no starting point until a start or
    // another line gives one. Colour changes leave the pen where it is.
    if (keyword == "point" || keyword == "normal" || keyword == "polygon" || keyword == "object" ||
        keyword == "shape" || keyword == "end")
        p.penSet = false;
    double v[3] = {0, 0, 0};
    // ReadPlacement moves through its own lines, so the ReadNextLine at the end must not run as
    // well: it would skip a line that nobody has read.
    if (keyword == "object") {
        ReadPlacement(p);
        return;
    }
    if (keyword == "fill" || keyword == "pen") {
        ReadTriple(v);
        (keyword == "fill" ? p.fill : p.pen) = ColourWord(v[0], v[1], v[2]);
    } else if (keyword == "point") {
        ReadTriple(v);
        if (Primitive* primitive = NewPrimitive(p, p.fill))
            AddVertex(p, *primitive, v);
    } else if (keyword == "start") {
        ReadTriple(v);
        for (int k = 0; k < 3; ++k)
            p.penPosition[k] = float(v[k]);
        p.penSet = true;
    } else if (keyword == "line") {
        // A segment runs from the pen to the new point, and the pen then moves there. With the pen
        // lifted, the first line draws nothing and only sets the position: "line A", "line B"
        // gives the single segment A-B.
        ReadTriple(v);
        if (p.penSet) {
            if (Primitive* primitive = NewPrimitive(p, p.pen)) {
                const double from[3] = {p.penPosition[0], p.penPosition[1], p.penPosition[2]};
                AddVertex(p, *primitive, from);
                AddVertex(p, *primitive, v);
            }
        }
        for (int k = 0; k < 3; ++k)
            p.penPosition[k] = float(v[k]);
        p.penSet = true;
    } else if (keyword == "polygon") {
        ReadTriple(v);
        if (!p.polygonOpen && NewPrimitive(p, p.fill))
            p.polygonOpen = true;
        // While polygonOpen is set the last primitive is the open polygon, because any statement
        // that could add another has closed it first.
        if (p.polygonOpen)
            AddVertex(p, p.objects.back().primitives.back(), v);
    } else if (keyword == "return") {
        p.returned = true;
    }
    ReadNextLine();
}

// Object 0 is the unnamed root and receives what stands before the first ":" line. CountReached
// and BuildGroups both start from that index.
void Parse(Parser& p)
{
    NewObject(p, PS(""));
    uint32_t lines = 0;
    while (!AtEndOfText() && !IsAborted()) {
        if ((++lines & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(InputPosition());
        if (LineIsEmpty()) {
            ReadNextLine();
            continue;
        }
        const unsigned char* line = CurrentTextLine();
        if (line[1] == ':') {
            // The heading is copied before the text moves on, then loses its colon in place:
            // ":Cube" of length 5 has four characters moved down by one and becomes "Cube" of
            // length 4.
            PStr255 name;
            PStrCpy(name, line);
            std::memmove(name + 1, name + 2, name[0] - 1);
            --name[0];
            ReadNextLine();
            NewObject(p, TrimmedCopy(name));
            continue;
        }
        // After a return the rest of the object is passed over. This test stands after the one for
        // ":" lines, so that the next heading still starts an object and clears the flag.
        if (p.returned) {
            ReadNextLine();
            continue;
        }
        ReadStatement(p);
    }
}

// The first object of each name, so that every placement finds its object in one look-up.
std::unordered_map<std::string, int32_t> ObjectsByName(const Parser& p)
{
    std::unordered_map<std::string, int32_t> index;
    index.reserve(p.objects.size());
    // emplace keeps an entry that is already there, which is what makes the first of two equal
    // names win. Unnamed objects stay out, so a placement with an empty name finds nothing and
    // cannot lead to the root.
    for (size_t i = 0; i < p.objects.size(); ++i)
        if (!p.objects[i].name.empty())
            index.emplace(p.objects[i].name, int32_t(i));
    return index;
}

int32_t FindObject(const std::unordered_map<std::string, int32_t>& index, const std::string& name)
{
    const auto found = index.find(name);
    return found == index.end() ? -1 : found->second;
}

// targets[o][i] belongs to placements[i] of object o, and -1 marks a name not found or a placement
// that was cut. visiting is 1 for the objects on the path being walked; reached is the total for
// the progress display, the root included.
struct Builder {
    Parser& p;
    std::vector<std::vector<int32_t>> targets;  // per object, per placement: the object placed
    std::vector<uint8_t> visiting;
    int32_t built = 0;
    int32_t reached = 0;
};

// Counts the objects reached along every path from the root, clearing the placements that
// lead back into an object on the path. False once the count passes the bound (reported).
bool CountReached(Builder& b)
{
    struct Frame {
        int32_t object;
        size_t next;
    };
    uint64_t count = 1;
    std::vector<Frame> stack{{0, 0}};
    b.visiting[0] = 1;
    while (!stack.empty() && !IsAborted()) {
        Frame& frame = stack.back();
        std::vector<int32_t>& placed = b.targets[size_t(frame.object)];
        if (frame.next >= placed.size()) {
            // The mark is cleared on leaving, so an object may be placed again along another path;
            // only one that is still open counts as a cycle.
            b.visiting[size_t(frame.object)] = 0;
            stack.pop_back();
            continue;
        }
        const size_t i = frame.next++;
        const int32_t child = placed[i];
        if (child < 0)
            continue;
        // If A places B and B places A, the walk from A cuts the placement in B. The entry becomes
        // -1 rather than being erased, which keeps the indices in step with the placements and
        // lets BuildGroups end on the same table.
        if (b.visiting[size_t(child)]) {
            placed[i] = -1;
            b.p.objects[size_t(frame.object)].placements[i].name.clear();
            continue;
        }
        // In a chain where each object places the next twice, 20 objects including the root give
        // 2^20 - 1 = 1048575 and pass, while 21 give 2097151 and are refused before any group is
        // made.
        if (++count > kMostPlacedObjects) {
            ReportError(PS("Too many Super3D object placements"), int32_t(kMostPlacedObjects));
            return false;
        }
        b.visiting[size_t(child)] = 1;
        // This may move the stack's storage, so the frame reference must not be used after it.
        stack.push_back({child, 0});
    }
    b.reached = int32_t(count);
    return true;
}

// Scaling, the turns about x, y and z, and the move do not commute, so a different order of these
// calls would put objects elsewhere. The angles are already in radians.
ModelMatrix PlacementMatrix(const Placement& placement)
{
    ModelMatrix m = kIdentityMatrix;
    ScaleMatrix(&m, placement.scale[0], placement.scale[1], placement.scale[2]);
    RotateMatrixX(&m, std::sin(placement.rotation[0]), std::cos(placement.rotation[0]));
    RotateMatrixY(&m, std::sin(placement.rotation[1]), std::cos(placement.rotation[1]));
    RotateMatrixZ(&m, std::sin(placement.rotation[2]), std::cos(placement.rotation[2]));
    TranslateMatrix(&m, placement.origin[0], placement.origin[1], placement.origin[2]);
    return m;
}

// Makes the group of one object from its own primitives only; BuildGroups adds what it places
// afterwards. Null means that the group could not be made, and callers have to allow for it.
ModelGroup* BuildOneGroup(Builder& b, int32_t object, uint32_t inherited)
{
    const Object& o = b.p.objects[size_t(object)];
    BuildingGroup build;
    if (!build.Make())
        return nullptr;
    for (const Primitive& primitive : o.primitives) {
        if (IsAborted())
            break;
        const int32_t n = int32_t(primitive.points.size() / 3);
        if (n == 0)
            continue;
        // Room is checked before anything is taken: the polygon's record and 92 bytes per vertex,
        // so 276 more for a triangle. A failure leaves the loop, not the function, and the group
        // is still closed with the polygons it has.
        if (PolygonRecordSize(n) + uint64_t(n) * 92 + kArenaAlignment >= uint64_t(FreeModelBytes())) {
            ReportError(PS("Out of memory adding polygon"), build.polygonCount);
            break;
        }
        ModelPolygon* polygon = NewPolygonAtBottom(n, primitive.colour != 0 ? primitive.colour : inherited);
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n && !IsAborted(); ++i)
            v[i].coordinate = NewCoordinate(&build.coordinateCount, primitive.points[size_t(3 * i)],
                                            primitive.points[size_t(3 * i + 1)],
                                            primitive.points[size_t(3 * i + 2)]);
        // A polygon whose vertices were not all filled in must not be filed.
        if (IsAborted())
            break;
        InsertPolygon(&polygon, &build.polygonCount);
    }
    PStr255 name;
    const size_t length = o.name.size() > 255 ? 255 : o.name.size();
    name[0] = uint8_t(length);
    std::memcpy(name + 1, o.name.data(), length);
    CloseGroup(build.group, build.base, build.coordinateStart, build.polygonStart,
               &build.coordinateCount, &build.polygonCount, name);
    if (++b.built % 64 == 0 && ProgressUpdateDue())
        StepProgress(b.built);
    return build.group;
}

// A depth-first walk with its own stack. An object's group is made when its frame is pushed; its
// counts are stored and its placement applied when the frame is popped, after everything nested in
// it is complete.
void BuildGroups(Builder& b)
{
    const bool single = CurrentState()->singleGroup != 0;
    struct Frame {
        int32_t object;
        uint32_t colour;
        size_t next;
        ModelGroup* group;
        int32_t children;
        int32_t descendants;
        char* topBefore;  // where the coordinates of the placement being built begin
    };
    std::vector<Frame> stack;
    stack.push_back({0, 0xFFFFFFFFu, 0, BuildOneGroup(b, 0, 0xFFFFFFFFu), 0, 0, nullptr});
    while (!stack.empty() && !IsAborted()) {
        Frame& frame = stack.back();
        const Object& o = b.p.objects[size_t(frame.object)];
        const std::vector<int32_t>& placed = b.targets[size_t(frame.object)];
        if (frame.next < placed.size()) {
            const size_t i = frame.next++;
            if (placed[i] < 0)
                continue;
            const uint32_t colour = o.placements[i].fill != 0 ? o.placements[i].fill : frame.colour;
            // Taken before the group is made, since coordinates are added downwards from the top.
            // All that the placed object and its nested objects add will lie below this mark.
            char* top = gModelMemory.top;
            stack.push_back({placed[i], colour, 0, BuildOneGroup(b, placed[i], colour), 0, 0, top});
            continue;
        }
        ModelGroup* group = frame.group;
        if (!single && group) {
            group->info.childCount = frame.children;
            group->info.descendantCount = frame.descendants;
            DiscardEmptyGroup(&group);
        }
        // Copied because popping the stack destroys what frame refers to.
        const Frame done = frame;
        stack.pop_back();
        if (stack.empty())
            break;
        Frame& parent = stack.back();
        // A group that was discarded is null by now and is not counted. A parent with two
        // children, one of them having a child of its own, ends with 2 children and (0 + 1) + (1 +
        // 1) = 3 descendants.
        if (!single && group) {
            ++parent.children;
            parent.descendants += done.descendants + 1;
        }
        // The coordinates the placement added lie between the top now and the top before.
        const Placement& placement = b.p.objects[size_t(parent.object)].placements[parent.next - 1];
        // The parent's next was moved on when this child was pushed, so next - 1 is the child's
        // placement. Nested objects have had their own matrices applied already, and this one now
        // carries the whole subtree.
        const ModelMatrix m = PlacementMatrix(placement);
        if (!IsIdentityMatrix(&m)) {
            for (ModelCoordinate* c = reinterpret_cast<ModelCoordinate*>(gModelMemory.top);
                 c < reinterpret_cast<ModelCoordinate*>(done.topBefore); ++c)
                TransformCoordinate(c->position, &m);
        }
    }
    StepProgress(b.reached);
}

void Build(Parser& p)
{
    Builder b{p, {}, {}, 0, 0};
    b.targets.resize(p.objects.size());
    b.visiting.assign(p.objects.size(), 0);
    const std::unordered_map<std::string, int32_t> index = ObjectsByName(p);
    // One entry is added per placement, unresolved ones included, so that both lists can be read
    // with the same index.
    for (size_t i = 0; i < p.objects.size(); ++i)
        for (const Placement& placement : p.objects[i].placements)
            b.targets[i].push_back(FindObject(index, placement.name));
    // This has to come before the groups are built: it removes the cycles that would keep
    // BuildGroups going for ever, and it supplies the total for the progress display.
    if (!CountReached(b))
        return;
    ChangeProgress(PS("Building Groups"), PS("Groups"), 1, b.reached);
    BuildGroups(b);
}

// The file's z points the other way.
void NegateZ()
{
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        for (int32_t i = 0; i < g->info.coordinateCount; ++i) {
            ModelCoordinate* c = GroupCoordinate(g, i);
            c->position[2] = -c->position[2];
            c->normal[2] = -c->normal[2];
        }
        // The bounds have to be taken anew, as a z range of -1 to 3 has become -3 to 1.
        GroupBounds(g);
    }
}

}  // namespace

bool ImportSuper3D()
{
    BeginTextInput();
    BeginProgress(PS("Reading Super3D"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    Parser parser;
    Parse(parser);
    StepProgress(InputSize());
    EndTextInput();
    if (!IsAborted())
        Build(parser);
    // Vertices, origins and rotations are all used in the file's own axes, so z is turned over
    // once, after the last placement. Doing it earlier would mix both directions within one
    // matrix.
    if (CurrentState()->groupCount > 0 && !IsAborted())
        NegateZ();
    return FinishImport();
}
