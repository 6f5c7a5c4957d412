#include "DXFReader.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// Blocks, inserts and the grouping. Nested blocks are walked with stacks of our own rather
// than by recursion, so that a chain of blocks as long as the memory holds cannot exhaust the
// program's stack, and every walk counts the instances it places against one limit, so that
// arrays of arrays cannot run for ever.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kPERS = 0x50455253;  // 'PERS'

// More instances than any drawing that fits the model memory places: each brings at least
// a polygon of its own into the model, and a million of them need more than the memory the
// converter has by default. Inserts met inside the blocks being placed count too, whether
// their block is placed or not, so that a block of many inserts of empty blocks, arrayed,
// ends as soon.
constexpr uint64_t kMostInstances = 1u << 20;

// The newest block of each name, so that an insert finds its block without a walk of the
// list (a later definition hides an earlier one of the same name).
std::unordered_map<std::string, DXFBlock*> gBlockIndex;
// The blocks of the ENTITIES sections when grouping by block, in file order.
std::vector<DXFBlock*> gRoots;

std::string Key(const unsigned char* name)
{
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

DXFBlock* FindDXFBlock(const unsigned char* name)
{
    if (name[0] == 0)
        return nullptr;
    const auto found = gBlockIndex.find(Key(name));
    return found == gBlockIndex.end() ? nullptr : found->second;
}

bool ByBlock()
{
    const int16_t grouping = CurrentState()->dxfGrouping;
    return grouping != 0 && grouping != 2;
}

size_t ItemBytes(const char* item)
{
    if (*reinterpret_cast<const int32_t*>(item) == kDXFInsertItem)
        return ArenaSize(sizeof(DXFInsert));
    return size_t(DXFPolygonBytes(reinterpret_cast<const DXFPolygon*>(item)->vertexCount));
}

DXFBlock* NewBlock(const unsigned char* name)
{
    ++gDXF.blockCount;
    const size_t bytes = ArenaSize(sizeof(DXFBlock));
    if (!ModelRoom(bytes + kArenaAlignment)) {
        ReportError(PS("Out of memory adding block"), gDXF.blockCount);
        return nullptr;
    }
    gDXFPages.NeedBottom(gModelMemory.bottom + bytes);
    DXFBlock* block = reinterpret_cast<DXFBlock*>(gModelMemory.bottom);
    std::memset(block, 0, sizeof *block);
    PStrCpy(block->name, name);
    block->previous = gDXF.blocks;
    gDXF.blocks = block;
    gModelMemory.bottom += bytes;
    gDXF.readingBlock = block;
    gDXF.itemCount = 0;
    return block;
}

// The groups of a BLOCK or ENDBLK record, up to the next group 0.
void ReadBlockRecord(DXFBlock* block)
{
    for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup()) {
        const DXFGroup& g = gDXF.group;
        switch (g.code) {
        case 2: PStrCpy(block->name, g.text); break;
        case 10: block->base[0] = float(g.real); break;
        case 20: block->base[1] = float(g.real); break;
        case 30: case 38: block->base[2] = float(g.real); break;
        case 39: block->extraZ = float(g.real); break;
        case 70: block->flags = g.integer; break;
        case 8: gDXF.currentLayer = FindOrAddLayer(g.text, &gDXF.currentColour); break;
        case 62: gDXF.currentColour = int16_t(g.integer); break;
        default: break;
        }
    }
}

void EndBlockItems(DXFBlock* block)
{
    block->itemCount = gDXF.itemCount;
    gDXF.readingBlock = nullptr;
}

void InstanceMatrix(const DXFInsert& insert, const DXFBlock& block, int32_t row, int32_t column,
                    const ModelMatrix& parent, ModelMatrix* m)
{
    SetIdentityMatrix(m);
    TranslateMatrix(m, -double(block.base[0]), -double(block.base[1]),
                    double(block.extraZ) - double(block.base[2]));
    ScaleMatrix(m, insert.scale[0], insert.scale[1], insert.scale[2]);
    const double radians = double(insert.rotation) * kPi / 180.0;
    RotateMatrixZ(m, std::sin(radians), std::cos(radians));
    TranslateMatrix(m, double(insert.point[0]) + column * double(insert.columnSpacing),
                    double(insert.point[1]) + row * double(insert.rowSpacing), insert.point[2]);
    AlignMatrixZ(m, insert.extrusion[0], insert.extrusion[1], insert.extrusion[2]);
    MultiplyMatrix(m, &parent);
}

// One more instance; false after the report when there are too many.
bool CountInstance()
{
    if (++gDXF.instances <= kMostInstances)
        return true;
    ReportError(PS("Too many DXF block instances"), int32_t(kMostInstances));
    return false;
}

// Where an insert stands in its array: row by row, the columns within each row.
struct ArrayPlace {
    int32_t row = 0;
    int32_t column = 0;

    bool Done(const DXFInsert& insert) const { return row >= insert.rows; }
    void Advance(const DXFInsert& insert)
    {
        if (++column >= insert.columns) {
            column = 0;
            ++row;
        }
    }
};

bool PlacesNothing(const DXFInsert& insert)
{
    return insert.rows <= 0 || insert.columns <= 0;
}

// Expansion while the ENTITIES section is read for grouping by layer or colour: the block's
// polygons are copied, placed, into the section's polygons.
struct ExpandFrame {
    const DXFInsert* insert;
    DXFBlock* block;
    ModelMatrix parent;
    ModelMatrix matrix;
    bool identity;
    ArrayPlace place;
    char* cursor;
    int32_t left;  // items of the current instance still to do
};

void CopyPolygon(const DXFPolygon* source, const ExpandFrame& frame)
{
    const uint64_t bytes = DXFPolygonBytes(source->vertexCount);
    if (!ModelRoom(bytes + kArenaAlignment)) {
        ReportError(PS("Out of memory adding block"), frame.left + 1);
        return;
    }
    gDXFPages.NeedBottom(gModelMemory.bottom + bytes);
    DXFPolygon* copy = reinterpret_cast<DXFPolygon*>(gModelMemory.bottom);
    std::memcpy(copy, source, size_t(bytes));
    if (copy->colour == 0)
        copy->colour = frame.insert->colour;
    if (copy->layer == 0)
        copy->layer = frame.insert->layer;
    if (!frame.identity) {
        float* v = DXFVertices(copy);
        for (int32_t i = 0; i < copy->vertexCount; ++i)
            TransformCoordinate(v + 3 * i, &frame.matrix);
    }
    gModelMemory.bottom += bytes;
    ++gDXF.itemCount;
    NoteDXFPolygon(copy);
}

void ExpandDXFInsert(const DXFInsert& insert)
{
    static std::vector<ExpandFrame> stack;
    stack.clear();
    auto enter = [](const DXFInsert* which, const ModelMatrix& parent) {
        DXFBlock* block = FindDXFBlock(which->name);
        // An insert that reaches the block being expanded is left out.
        if (!block || block->busy || PlacesNothing(*which) || block->itemCount == 0)
            return;
        block->busy = 1;
        ExpandFrame frame{};
        frame.insert = which;
        frame.block = block;
        frame.parent = parent;
        stack.push_back(frame);
    };
    enter(&insert, kIdentityMatrix);
    while (!stack.empty() && !IsAborted()) {
        ExpandFrame& frame = stack.back();
        if (frame.left == 0) {
            if (frame.place.Done(*frame.insert)) {
                frame.block->busy = 0;
                stack.pop_back();
                continue;
            }
            if (!CountInstance())
                break;
            InstanceMatrix(*frame.insert, *frame.block, frame.place.row, frame.place.column,
                           frame.parent, &frame.matrix);
            frame.identity = IsIdentityMatrix(&frame.matrix);
            frame.place.Advance(*frame.insert);
            frame.cursor = DXFBlockItems(frame.block);
            frame.left = frame.block->itemCount;
            continue;
        }
        char* item = frame.cursor;
        frame.cursor += ItemBytes(item);
        --frame.left;
        if (*reinterpret_cast<int32_t*>(item) == kDXFPolygonItem) {
            CopyPolygon(reinterpret_cast<DXFPolygon*>(item), frame);
        } else {
            if (!CountInstance())
                break;
            const ModelMatrix matrix = frame.matrix;  // the frame may move as the stack grows
            enter(reinterpret_cast<DXFInsert*>(item), matrix);
        }
    }
    for (ExpandFrame& frame : stack)
        frame.block->busy = 0;
    stack.clear();
}

// Grouping by layer or by colour: each polygon is linked to the next of its key (reusing its
// kind word), so that each group takes its polygons in file order without a sort.
int32_t KeyOf(const DXFPolygon* polygon, bool byColour)
{
    return byColour ? (polygon->colour & 0xFF) : polygon->layer;
}

DXFPolygon* PolygonAt(uint32_t link)
{
    return reinterpret_cast<DXFPolygon*>(gDXF.temporaryStart + (link - 1));
}

// Temporary polygons become model polygons a batch at a time: the coordinates of the whole
// batch first, in their order, so that the coordinate hash can look ahead at the positions
// to come, then the polygon records. A vertex that repeats the one before it (a 3D face's
// triangle repeats its third corner) gets no coordinate of its own when the polygon keeps
// three others: the model would drop it from the polygon anyway and keep its coordinate
// unused.
class PolygonBatch {
public:
    explicit PolygonBatch(BuildingGroup& group) : fGroup(group) {}
    ~PolygonBatch() { Flush(); }
    PolygonBatch(const PolygonBatch&) = delete;
    PolygonBatch& operator=(const PolygonBatch&) = delete;

    // The positions of the polygon, placed by the matrix when there is one.
    void Add(const DXFPolygon* source, uint32_t colour, const ModelMatrix* matrix)
    {
        const int32_t n = source->vertexCount;
        if (n > kMostVertices) {
            Flush();
            BuildAlone(source, colour, matrix);
            return;
        }
        if (fVertices + n > kMostVertices || fCount == kMostPolygons)
            Flush();
        float (*at)[3] = fPositions + fVertices;
        const float* v = DXFVertices(source);
        int32_t kept = 0;
        for (int32_t i = 0; i < n; ++i) {
            float p[3] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
            if (matrix) {
                double x = p[0], y = p[1], z = p[2];
                TransformPoint(&x, &y, &z, matrix);
                p[0] = float(x);
                p[1] = float(y);
                p[2] = float(z);
            }
            std::memcpy(at[kept++], p, sizeof p);
        }
        kept = WithoutRepeats(at, kept);
        fPolygons[fCount++] = {kept, colour};
        fVertices += kept;
    }

    void Flush()
    {
        if (fCount == 0 || IsAborted()) {
            fCount = fVertices = 0;
            return;
        }
        uint64_t needed = uint64_t(fVertices) * kCoordinateRecordSize;
        for (int32_t i = 0; i < fCount; ++i)
            needed += PolygonRecordSize(fPolygons[i].vertexCount);
        // Short of room, polygon by polygon, so that the one that does not fit is the one
        // reported (where more memory may be taken first).
        if (!(needed + kArenaAlignment < FreeModelBytes())) {
            int32_t first = 0;
            for (int32_t i = 0; i < fCount && !IsAborted(); ++i) {
                Build(fPolygons[i], fPositions + first);
                first += fPolygons[i].vertexCount;
            }
        } else {
            const int32_t made = NewCoordinates(&fGroup.coordinateCount, fPositions, fVertices, fCoordinates);
            int32_t first = 0;
            for (int32_t i = 0; i < fCount && first < made && !IsAborted(); ++i) {
                File(fPolygons[i], fCoordinates + first);
                first += fPolygons[i].vertexCount;
            }
        }
        fCount = fVertices = 0;
    }

private:
    static constexpr int32_t kMostVertices = 256;
    static constexpr int32_t kMostPolygons = 64;

    struct Pending {
        int32_t vertexCount;
        uint32_t colour;
    };

    static int32_t WithoutRepeats(float (*p)[3], int32_t n)
    {
        if (DXFKeptVertexCount(p, n) == n)
            return n;
        int32_t kept = 1;
        for (int32_t i = 1; i < n; ++i)
            if (!DXFSamePosition(p[i], p[kept - 1]))
                std::memcpy(p[kept++], p[i], sizeof p[i]);
        while (kept > 1 && DXFSamePosition(p[kept - 1], p[0]))
            --kept;
        return kept;
    }

    // The records of one polygon whose coordinates exist.
    void File(const Pending& polygon, ModelCoordinate* const* coordinates)
    {
        ModelPolygon* record = NewPolygonAtBottom(polygon.vertexCount, polygon.colour);
        ModelVertex* entries = PolygonVertices(record);
        for (int32_t i = 0; i < polygon.vertexCount; ++i)
            entries[i].coordinate = coordinates[i];
        InsertPolygon(&record, &fGroup.polygonCount);
    }

    void Build(const Pending& polygon, float (*positions)[3])
    {
        const int32_t n = polygon.vertexCount;
        const uint64_t needed = PolygonRecordSize(n) + uint64_t(n) * kCoordinateRecordSize;
        if (!ModelRoom(needed + kArenaAlignment)) {
            ReportError(PS("Out of memory creating vertices"), n);
            return;
        }
        std::vector<ModelCoordinate*> coordinates(size_t(n), nullptr);
        NewCoordinates(&fGroup.coordinateCount, positions, n, coordinates.data());
        if (!IsAborted())
            File(polygon, coordinates.data());
    }

    void BuildAlone(const DXFPolygon* source, uint32_t colour, const ModelMatrix* matrix)
    {
        const int32_t n = source->vertexCount;
        std::vector<float> positions(size_t(n) * 3);
        const float* v = DXFVertices(source);
        for (int32_t i = 0; i < n; ++i) {
            double x = v[3 * i], y = v[3 * i + 1], z = v[3 * i + 2];
            if (matrix)
                TransformPoint(&x, &y, &z, matrix);
            positions[size_t(3 * i)] = float(x);
            positions[size_t(3 * i + 1)] = float(y);
            positions[size_t(3 * i + 2)] = float(z);
        }
        Build({n, colour}, reinterpret_cast<float (*)[3]>(positions.data()));
    }

    BuildingGroup& fGroup;
    float fPositions[kMostVertices][3];
    ModelCoordinate* fCoordinates[kMostVertices];
    Pending fPolygons[kMostPolygons];
    int32_t fCount = 0;
    int32_t fVertices = 0;
};

bool MakeDXFGroup(BuildingGroup& group)
{
    if (!group.Make())
        return false;
    if (CurrentState()->inputCreator == kPERS)
        group.group->info.flags |= kGroupDynaPerspective;
    return true;
}

// The layer table comes down behind the temporary data, where the group names are taken from
// while the coordinates grow from the top again.
void MoveLayerTableDown()
{
    const size_t bytes = size_t(gDXF.layerCount) * kDXFLayerBytes;
    std::memmove(gModelMemory.bottom, gModelMemory.top, bytes);
    gModelMemory.top = gDXF.layerBase;
    gModelMemory.bottom += bytes;
    gDXF.layerBase = gModelMemory.bottom;
}

// After the groups were built behind the temporary data, they move down over it.
void RelocateOverTemporaryData()
{
    ModelGroup* first = gModelMemory.firstGroup;
    if (!first) {
        gModelMemory.bottom = gDXF.temporaryStart;
        return;
    }
    RelocateGroups(first, -int32_t(reinterpret_cast<char*>(first) - gDXF.temporaryStart));
}

void StepIfDue(int32_t value, uint32_t* count)
{
    if ((++*count & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(value);
}

void BuildByKey(bool byColour)
{
    const int64_t total = gDXF.entityItems;
    const int32_t range = total > INT32_MAX ? INT32_MAX : int32_t(total);
    BeginProgress(PS(byColour ? "Sorting Colors" : "Sorting Layers"), PS("Polygon"), 1, range);
    gModelMemory.bottom = gDXF.entitiesEnd;  // blocks defined after the last ENTITIES go
    const int32_t keys = byColour ? 256 : gDXF.layerCount;
    std::vector<uint32_t> heads(size_t(keys), 0), tails(size_t(keys), 0);
    uint32_t stepped = 0;
    int32_t linked = 0;
    for (char* p = gDXF.temporaryStart; p < gDXF.entitiesEnd && !IsAborted();
         p += ItemBytes(p)) {
        DXFPolygon* polygon = reinterpret_cast<DXFPolygon*>(p);
        const int32_t key = KeyOf(polygon, byColour);
        const uint32_t link = uint32_t(p - gDXF.temporaryStart) + 1;
        polygon->kind = 0;
        if (key < 0 || key >= keys)
            continue;
        if (tails[size_t(key)])
            PolygonAt(tails[size_t(key)])->kind = int32_t(link);
        else
            heads[size_t(key)] = link;
        tails[size_t(key)] = link;
        StepIfDue(++linked, &stepped);
    }
    StepProgress(range);
    if (!byColour)
        MoveLayerTableDown();
    else
        gModelMemory.top = gDXF.layerBase;
    // What the groups write, made resident first on a few threads (mostly done already while
    // the file was read): a coordinate per vertex kept at the top; group and polygon records
    // at the bottom.
    const uint64_t free = FreeModelBytes();
    TouchModelMemory(gModelMemory.top - std::min<uint64_t>(gDXF.madeVertices * kCoordinateRecordSize, free),
                     gModelMemory.top);
    TouchModelMemory(gModelMemory.bottom,
                     gModelMemory.bottom +
                         std::min<uint64_t>(uint64_t(keys) * kGroupRecordSize +
                                                gDXF.madePolygons * sizeof(ModelPolygon) +
                                                gDXF.madeVertices * sizeof(ModelVertex),
                                            free));
    BeginProgress(PS("Building Groups"), PS("Polygon"), 1, range);
    int32_t built = 0;
    for (int32_t key = 0; key < keys && !IsAborted(); ++key) {
        if (!heads[size_t(key)])
            continue;
        BuildingGroup group;
        if (!MakeDXFGroup(group))
            break;
        {
            PolygonBatch batch(group);
            for (uint32_t link = heads[size_t(key)]; link && !IsAborted();) {
                const DXFPolygon* polygon = PolygonAt(link);
                batch.Add(polygon, DXFColourWord(polygon->colour), nullptr);
                link = uint32_t(polygon->kind);
                StepIfDue(++built, &stepped);
            }
        }
        PStr255 name;
        if (byColour) {
            PStrCpy(name, PS("Color "));
            PStrAppend(name, PStrLongStr(key));
        } else {
            PStrCpy(name, DXFLayerAt(key)->name);
        }
        group.Close(name);
    }
    if (!IsAborted())
        RelocateOverTemporaryData();
}

// Grouping by block. First the cycles are cut: a depth-first walk from the ENTITIES blocks
// empties the name of every insert that reaches a block on the walk's own path. The same
// walk counts, for each block, the groups that building it makes (its own, and per insert
// its block's count once, as arrays count once), and notes whether anything of it can
// reach the model: a block without polygons of its own or below it gives only groups that
// are dropped, so its instances are not built at all.
uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    constexpr uint64_t kMost = uint64_t(1) << 62;
    return a + b > kMost ? kMost : a + b;
}

void Enter(DXFBlock* block)
{
    block->busy = 1;
    block->visits = 1;
    block->contributes = block->itemCount > block->insertCount;
}

uint64_t MarkDXFBlocks()
{
    struct Step {
        DXFBlock* block;
        DXFInsert* insert;
    };
    std::vector<Step> path;
    uint64_t visits = 0;
    for (DXFBlock* root : gRoots) {
        Enter(root);
        path.push_back({root, root->firstInsert});
        while (!path.empty()) {
            Step& step = path.back();
            if (!step.insert) {
                DXFBlock* done = step.block;
                done->busy = 0;
                done->walked = 1;
                path.pop_back();
                if (!path.empty()) {
                    DXFBlock* parent = path.back().block;
                    parent->visits = SaturatingAdd(parent->visits, done->visits);
                    parent->contributes |= done->contributes;
                }
                continue;
            }
            DXFInsert* insert = step.insert;
            step.insert = insert->next;
            DXFBlock* child = FindDXFBlock(insert->name);
            if (!child)
                continue;
            if (child->busy) {
                insert->name[0] = 0;
            } else if (child->walked) {
                step.block->visits = SaturatingAdd(step.block->visits, child->visits);
                step.block->contributes |= child->contributes;
            } else {
                Enter(child);
                path.push_back({child, child->firstInsert});
            }
        }
        visits = SaturatingAdd(visits, root->visits);
    }
    return visits;
}

struct BuildFrame {
    DXFBlock* block;
    ModelMatrix matrix;
    bool identity;
    uint32_t colour;
    int64_t parent;  // frame index, -1 for a root
    ModelGroup* group;
    int32_t children;
    int32_t descendants;
    DXFInsert* insert;  // the next insert to place
    DXFBlock* child;    // its block, once found
    ArrayPlace place;
};

// Step a: the block's own group, of its polygon items.
void BeginBlockGroup(BuildFrame& frame, int32_t* begun, uint32_t* stepped)
{
    ++*begun;
    BuildingGroup group;
    if (!MakeDXFGroup(group))
        return;
    {
        PolygonBatch batch(group);
        char* item = DXFBlockItems(frame.block);
        for (int32_t i = 0; i < frame.block->itemCount && !IsAborted(); ++i, item += ItemBytes(item)) {
            if (*reinterpret_cast<int32_t*>(item) != kDXFPolygonItem)
                continue;
            const DXFPolygon* polygon = reinterpret_cast<const DXFPolygon*>(item);
            const uint32_t colour = polygon->colour != 0 ? DXFColourWord(polygon->colour) : frame.colour;
            batch.Add(polygon, colour, frame.identity ? nullptr : &frame.matrix);
        }
    }
    StepIfDue(*begun, stepped);
    CloseGroup(group.group, group.base, group.coordinateStart, group.polygonStart,
               &group.coordinateCount, &group.polygonCount, frame.block->name);
    frame.group = group.group;
    frame.insert = frame.block->firstInsert;
}

void BuildDXFBlockTree(DXFBlock* root, int32_t* begun, uint32_t* stepped)
{
    const bool single = CurrentState()->singleGroup != 0;
    std::vector<BuildFrame> stack;
    BuildFrame first{};
    first.block = root;
    first.matrix = kIdentityMatrix;
    first.identity = true;
    first.colour = 0xFFFFFFFFu;
    first.parent = -1;
    stack.push_back(first);
    BeginBlockGroup(stack.back(), begun, stepped);
    while (!stack.empty() && !IsAborted()) {
        BuildFrame& frame = stack.back();
        if (frame.insert && !frame.child) {
            if (!CountInstance())
                break;
            frame.child = FindDXFBlock(frame.insert->name);
            frame.place = ArrayPlace{};
            if (!frame.child || !frame.child->contributes || PlacesNothing(*frame.insert)) {
                frame.child = nullptr;
                frame.insert = frame.insert->next;
                continue;
            }
        }
        if (frame.insert && frame.place.Done(*frame.insert)) {
            frame.child = nullptr;
            frame.insert = frame.insert->next;
            continue;
        }
        if (!frame.insert) {
            // Steps c and d: the counts of what was kept below, and this group kept or not.
            ModelGroup* group = frame.group;
            if (!single && group) {
                group->info.childCount = frame.children;
                group->info.descendantCount = frame.descendants;
                DiscardEmptyGroup(&group);
            }
            const int64_t parent = frame.parent;
            const int32_t descendants = frame.descendants;
            stack.pop_back();
            if (!single && group && parent >= 0) {
                ++stack[size_t(parent)].children;
                stack[size_t(parent)].descendants += descendants + 1;
            }
            continue;
        }
        if (!CountInstance())
            break;
        BuildFrame next{};
        next.block = frame.child;
        InstanceMatrix(*frame.insert, *frame.child, frame.place.row, frame.place.column,
                       frame.matrix, &next.matrix);
        next.identity = IsIdentityMatrix(&next.matrix);
        // An insert of colour 0 gives entry 0; it does not hand down what it was given.
        next.colour = DXFColourWord(frame.insert->colour);
        next.parent = int64_t(stack.size()) - 1;
        frame.place.Advance(*frame.insert);
        stack.push_back(next);
        BeginBlockGroup(stack.back(), begun, stepped);
    }
}

void BuildByBlock()
{
    StepProgress(gDXF.entityItems > INT32_MAX ? INT32_MAX : int32_t(gDXF.entityItems));
    gModelMemory.top = gDXF.layerBase;
    BeginProgress(PS("Building Groups"), PS("Polygon"), 1,
                  gDXF.entityItems > INT32_MAX ? INT32_MAX : int32_t(gDXF.entityItems));
    const uint64_t visits = MarkDXFBlocks();
    const int32_t most = visits > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(visits);
    if (most > 0)
        ChangeProgress(PS("Building Groups"), PS("Groups"), 1, most);
    int32_t begun = 0;
    uint32_t stepped = 0;
    for (DXFBlock* root : gRoots) {
        if (IsAborted())
            break;
        BuildDXFBlockTree(root, &begun, &stepped);
    }
    if (IsAborted())
        return;
    StepProgress(most);
    RelocateOverTemporaryData();
}

}  // namespace

void ResetDXFBlocks()
{
    gBlockIndex.clear();
    gRoots.clear();
}

void ReadDXFBlocks()
{
    while (!AtDXFKeyword(DXFKeyword::kEndSection) && !AtDXFKeyword(DXFKeyword::kEOF) &&
           !IsAborted()) {
        if (!AtDXFKeyword(DXFKeyword::kBlock)) {
            ReadDXFGroup();
            continue;
        }
        DXFBlock* block = NewBlock(PS("No Name"));
        if (!block)
            return;
        ReadBlockRecord(block);
        ReadDXFEntities();
        if (IsAborted())
            return;
        if (!AtDXFKeyword(DXFKeyword::kEndBlock)) {
            // A block that the end of the input closed: the file was cut, not written so.
            if (gDXF.endedEarly)
                ReportError(PS("Attempted to read past the end of the file at position"),
                            InputSize());
            else
                ReportMessage(PS("Missing ENDBLK"));
            return;
        }
        ReadBlockRecord(block);
        EndBlockItems(block);
        if (block->name[0] != 0)
            gBlockIndex[Key(block->name)] = block;
    }
}

void ReadDXFEntitySection()
{
    const int64_t before = gDXF.entityItems;
    if (ByBlock()) {
        gDXF.section = kDXFEntityBlock;
        DXFBlock* root = NewBlock(PS(""));
        if (!root)
            return;
        ReadDXFEntities();
        EndBlockItems(root);
        gRoots.push_back(root);
        gDXF.entityItems = before + root->itemCount;
        return;
    }
    gDXF.section = kDXFExpandingEntities;
    gDXF.readingBlock = nullptr;
    gDXF.itemCount = 0;
    char* const sectionStart = gModelMemory.bottom;
    ReadDXFEntities();
    gDXF.entityItems = before + gDXF.itemCount;
    if (IsAborted())
        return;
    // The section's polygons go down behind those of earlier sections, over the block
    // definitions, which are no longer needed.
    const size_t bytes = size_t(gModelMemory.bottom - sectionStart);
    std::memmove(gDXF.entitiesEnd, sectionStart, bytes);
    gModelMemory.bottom = gDXF.entitiesEnd + bytes;
    gDXF.entitiesEnd = gModelMemory.bottom;
    gDXF.blocks = nullptr;
    gBlockIndex.clear();
}

void ReadDXFInsert()
{
    DXFInsert insert{};
    insert.kind = kDXFInsertItem;
    insert.columns = 1;
    insert.rows = 1;
    insert.layer = gDXF.currentLayer;
    insert.colour = gDXF.currentColour;
    insert.scale[0] = insert.scale[1] = insert.scale[2] = 1.0f;
    insert.extrusion[2] = 1.0f;
    PStrCpy(insert.name, PS("No Name"));
    for (ReadDXFGroup(); !AtDXFGroup0(); ReadDXFGroup()) {
        const DXFGroup& g = gDXF.group;
        switch (g.code) {
        case 2: PStrCpy(insert.name, g.text); break;
        case 8: insert.layer = FindOrAddLayer(g.text, &insert.colour); break;
        case 10: insert.point[0] = float(g.real); break;
        case 20: insert.point[1] = float(g.real); break;
        case 30: case 38: insert.point[2] = float(g.real); break;
        case 41: insert.scale[0] = float(g.real); break;
        case 42: insert.scale[1] = float(g.real); break;
        case 43: insert.scale[2] = float(g.real); break;
        case 44: insert.columnSpacing = float(g.real); break;
        case 45: insert.rowSpacing = float(g.real); break;
        case 50: insert.rotation = float(g.real); break;
        case 62: insert.colour = int16_t(g.integer); break;
        case 70: insert.columns = g.integer; break;
        case 71: insert.rows = g.integer; break;
        case 210: insert.extrusion[0] = float(g.real); break;
        case 220: insert.extrusion[1] = float(g.real); break;
        case 230: insert.extrusion[2] = float(g.real); break;
        default: break;
        }
    }
    if (IsAborted())
        return;
    if (gDXF.section == kDXFExpandingEntities) {
        ExpandDXFInsert(insert);
        return;
    }
    DXFBlock* block = gDXF.readingBlock;
    const size_t bytes = ArenaSize(sizeof(DXFInsert));
    if (!block)
        return;
    if (!ModelRoom(bytes + kArenaAlignment)) {
        ReportError(PS("Out of memory adding insert"), gDXF.itemCount);
        return;
    }
    gDXFPages.NeedBottom(gModelMemory.bottom + bytes);
    DXFInsert* kept = reinterpret_cast<DXFInsert*>(gModelMemory.bottom);
    *kept = insert;
    gModelMemory.bottom += bytes;
    ++gDXF.itemCount;
    if (block->lastInsert)
        block->lastInsert->next = kept;
    else
        block->firstInsert = kept;
    block->lastInsert = kept;
    ++block->insertCount;
}

void BuildDXFGroups()
{
    if (ByBlock())
        BuildByBlock();
    else
        BuildByKey(CurrentState()->dxfGrouping == 2);
}

void ReleaseDXFWorkspace()
{
    if (gDXF.layerBase)
        gModelMemory.top = gDXF.layerBase;
    if (gDXF.temporaryStart)
        gModelMemory.bottom = gDXF.temporaryStart;
}

void SwapDXFYZ()
{
    for (ModelGroup* group = gModelMemory.firstGroup; group; group = group->next)
        for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
            ModelCoordinate* c = GroupCoordinate(group, i);
            std::swap(c->position[1], c->position[2]);
            std::swap(c->normal[1], c->normal[2]);
        }
}
