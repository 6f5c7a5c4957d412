#include "FACTFormat.h"
#include "FACTLayout.h"

#include "GroupBuilding.h"
#include "GroupInformation.h"
#include "GroupRecordIO.h"
#include "InputBuffer.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// The reader builds every group directly in the model memory. While a group is read, a
// vertex table (one coordinate pointer per vertex of the file, numbered from 1) sits at the
// bottom where the group's polygons would start; the polygons are built behind it, and when
// the group ends they are moved down over the table, which is dropped.
//
// Sizes and counts come from the file and are never trusted: every size is checked before
// it moves the read position (a negative size would move it backwards and read the same
// bytes for ever), every count is checked against the free model memory in 64 bits before
// anything is written, and every vertex index is checked against the vertex table.

namespace {

const char* const kProblemRead =
    "A problem was detected while importing the selected model file.\t"
    "The file's contents may be corrupted";

// Set by damage that the reader can step over; reported once, when the import ends.
bool gProblem = false;

// The transform of single-group mode, which merges every group of the file into one and so
// has to bake each group's own matrices into its coordinates.
bool gTransformOn = false;

// The groups read so far whose children are still to come, innermost last, each with the
// number of children it still expects. A group that holds nothing is dropped when it closes;
// its ancestors then stop counting it, so that the hierarchy still fits the groups kept.
struct OpenGroup {
    ModelGroup* group;
    int32_t remaining;
};
std::vector<OpenGroup> gOpenGroups;

ModelMatrix gPositionMatrix;
ModelMatrix gNormalMatrix;

// One group under construction.
struct GroupBuild : BuildingGroup {
    ModelCoordinate** table = nullptr;  // null until the first coordinate chunk
    int32_t vertexCount = 0;            // entries of the table: the limit of every index
    size_t tableBytes = 0;              // the table's share of the bottom, arena-rounded

    ModelPolygon* FirstPolygon() const
    {
        return table ? reinterpret_cast<ModelPolygon*>(reinterpret_cast<char*>(table) +
                                                       tableBytes)
                     : polygonStart;
    }
};

// Every record calls it, but asking the clock is a system call on this platform: every
// 256th record asks, which still refreshes the progress far more often than every 30 ticks.
uint32_t gRecordsRead = 0;

// A big-endian number of `width` bytes (1 to 4) from the buffer.
uint32_t BigEndianAt(const unsigned char* p, int32_t width)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    return value;
}

void StepProgressIfDue()
{
    if ((++gRecordsRead & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

int64_t InputLeft()
{
    return int64_t(InputSize()) - InputPosition();
}

// Moves on to a position computed from file values, which may lie anywhere.
void SkipTo(int64_t target)
{
    if (target > InputPosition())
        SkipInput(target - InputPosition() > INT32_MAX ? INT32_MAX
                                                       : int32_t(target - InputPosition()));
}

void SetGroupTransform(const GroupInformation& information)
{
    gPositionMatrix = information.positionMatrix;
    gNormalMatrix = information.normalMatrix;
    gTransformOn = !IsIdentityMatrix(&gPositionMatrix);
}

// ---- polygons ----------------------------------------------------------------------------

// A new polygon record at the bottom with room for `slots` vertices, or null after the
// out-of-memory report.
ModelPolygon* BeginPolygon(int64_t slots, uintptr_t flags, const char* outOfMemory)
{
    if (IsAborted())
        return nullptr;
    const uint64_t bytes = uint64_t(sizeof(ModelPolygon)) + uint64_t(slots) * sizeof(ModelVertex);
    if (slots < 0 || !ModelRoom(bytes)) {
        ReportError(PS(outOfMemory), InputPosition());
        return nullptr;
    }
    ModelPolygon* polygon = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    polygon->vertexCount = 0;
    polygon->colour = 0;
    polygon->flags = flags;
    polygon->reserved = 0;
    return polygon;
}

// Takes one vertex index of the file: 0 ends the list, an index past the vertex table
// empties the polygon. Answers whether the list goes on.
bool AddIndexedVertex(GroupBuild& build, ModelPolygon* polygon, uint32_t index)
{
    if (index == 0)
        return false;
    if (index > uint32_t(build.vertexCount)) {
        polygon->vertexCount = 0;
        gProblem = true;
        return false;
    }
    ModelVertex& vertex = PolygonVertices(polygon)[polygon->vertexCount++];
    vertex.flags = 0;
    vertex.coordinate = build.table[index - 1];
    return true;
}

void FinishPolygon(GroupBuild& build, ModelPolygon* polygon)
{
    gModelMemory.bottom = reinterpret_cast<char*>(NextPolygon(polygon));
    InsertPolygon(&polygon, &build.polygonCount);
}

// Reads up to `slots` indices of width w; answers the number of slots read.
int32_t ReadIndexList(GroupBuild& build, ModelPolygon* polygon, int32_t slots, int32_t width)
{
    int32_t read = 0;
    while (read < slots && !IsAborted()) {
        const uint32_t index = ReadSizedUInt(width);
        ++read;
        if (!AddIndexedVertex(build, polygon, index))
            break;
    }
    return read;
}

// ---- coordinates and per-vertex data ----------------------------------------------------

enum class CoordinateKind { Single, Double, Extended };

// 'CORD', 'DCOR' and 'XCOR'. Several coordinate chunks in one group number their vertices
// on from each other, so the vertex table has to stay one run: a coordinate chunk after the
// group's first polygon cannot join it and is passed over as damage.
void ReadCoordinates(GroupBuild& build, int32_t size, CoordinateKind kind)
{
    const int32_t recordSize = kind == CoordinateKind::Single ? 12
                               : kind == CoordinateKind::Double ? 24
                                                                : 30;
    const int32_t n = size / recordSize;
    if (build.table && reinterpret_cast<char*>(build.FirstPolygon()) != gModelMemory.bottom) {
        gProblem = true;
        SkipInput(size);
        return;
    }

    const size_t oldTableBytes = build.tableBytes;
    const uint64_t newTableBytes = ArenaSize(size_t(
        (uint64_t(build.vertexCount) + uint64_t(n)) * sizeof(ModelCoordinate*)));
    const uint64_t needed = (newTableBytes - oldTableBytes) +
                            uint64_t(n) * ArenaSize(kCoordinateRecordSize);
    if (!ModelRoom(needed)) {
        ReportError(PS("Out of memory reading vertices"), InputPosition());
        return;
    }
    if (!build.table)
        build.table = reinterpret_cast<ModelCoordinate**>(gModelMemory.bottom);
    std::memset(gModelMemory.bottom, 0, size_t(newTableBytes - oldTableBytes));
    gModelMemory.bottom += newTableBytes - oldTableBytes;
    build.tableBytes = size_t(newTableBytes);
    TouchModelMemory(gModelMemory.top - size_t(n) * kCoordinateRecordSize, gModelMemory.top);

    // As many as the file can still hold, whatever the chunk says.
    ExpectCoordinates(uint64_t(std::max<int64_t>(0, std::min<int64_t>(n, InputLeft() / recordSize))));
    // The coordinates are made a batch at a time, so that the hash can look ahead.
    constexpr int32_t kBatch = 256;
    float batch[kBatch][3];
    int32_t pending = 0;
    auto makeCoordinates = [&build, &batch, &pending]() {
        build.vertexCount += NewCoordinates(&build.coordinateCount, batch, pending,
                                            build.table + build.vertexCount);
        pending = 0;
    };
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        StepProgressIfDue();
        float x, y, z;
        if (kind == CoordinateKind::Single) {
            if (const unsigned char* record = ReadInPlace(12)) {
                x = FloatFromBigEndian(record);
                y = FloatFromBigEndian(record + 4);
                z = FloatFromBigEndian(record + 8);
            } else {
                x = ReadFloatBE();
                y = ReadFloatBE();
                z = ReadFloatBE();
            }
            if (gTransformOn)
                TransformFloatPoint(&x, &y, &z, &gPositionMatrix);
        } else {
            double dx, dy, dz;
            if (kind == CoordinateKind::Double) {
                dx = ReadDoubleBE();
                dy = ReadDoubleBE();
                dz = ReadDoubleBE();
            } else {
                dx = ReadExtendedBE();
                dy = ReadExtendedBE();
                dz = ReadExtendedBE();
            }
            if (gTransformOn)
                TransformPoint(&dx, &dy, &dz, &gPositionMatrix);
            x = float(dx);
            y = float(dy);
            z = float(dz);
        }
        if (IsAborted())
            break;
        // A value beyond the single range is declined: its entry stays empty, and a polygon
        // that uses it loses the vertex.
        batch[pending][0] = x;
        batch[pending][1] = y;
        batch[pending][2] = z;
        if (++pending == kBatch)
            makeCoordinates();
    }
    if (pending > 0 && !IsAborted())
        makeCoordinates();
    SkipInput(size - n * recordSize);
}

enum class VertexData { Colours, Normals, Textures, Bases };

void ReadVertexData(GroupBuild& build, int32_t size, VertexData kind)
{
    const int32_t recordSize = kind == VertexData::Colours ? 4 : kind == VertexData::Bases ? 36 : 12;
    const int32_t n = size / recordSize;
    if (n != build.vertexCount ||
        (kind == VertexData::Normals && CurrentState()->smoothing)) {
        SkipInput(size);
        return;
    }
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        StepProgressIfDue();
        ModelCoordinate* coordinate = build.table[i];
        switch (kind) {
        case VertexData::Colours: {
            const uint32_t colour = ReadUInt32BE();
            if (coordinate && !IsAborted())
                coordinate->colour = colour;
            break;
        }
        case VertexData::Normals: {
            float normal[3];
            normal[0] = ReadFloatBE();
            normal[1] = ReadFloatBE();
            normal[2] = ReadFloatBE();
            if (gTransformOn)
                TransformFloatPoint(&normal[0], &normal[1], &normal[2], &gNormalMatrix);
            if (coordinate && !IsAborted())
                std::memcpy(coordinate->normal, normal, sizeof normal);
            break;
        }
        case VertexData::Textures: {
            float texture[3];
            ReadThreeLongsBE(texture);
            if (coordinate && !IsAborted())
                std::memcpy(coordinate->texture, texture, sizeof texture);
            break;
        }
        case VertexData::Bases: {
            float basis[9];
            ReadNineLongsBE(basis);
            if (coordinate && !IsAborted() && !SetVertexBasis(*coordinate, basis))
                ReportError(PS("Out of memory reading vertex bases"), InputPosition());
            break;
        }
        }
    }
    SkipInput(size - n * recordSize);
    if (IsAborted())
        return;
    static const uint32_t kFlags[] = {kGroupHasColours, kGroupHasNormals, kGroupHasTexture,
                                      kGroupHasBasis};
    build.group->info.flags |= kFlags[int(kind)];
}

// ---- polygon chunks ---------------------------------------------------------------------

// 'ELEM': elements of two bytes (type, form) and a body. The type byte is the writer's
// quad classification and means nothing to the reader.
void ReadElements(GroupBuild& build, int32_t size)
{
    const int32_t width = FACTIndexWidth(build.vertexCount);
    const int64_t end = int64_t(InputPosition()) + size;
    int32_t pendingPieces = 0;
    uintptr_t element = 1;

    const int32_t shortBytes = 2 + 4 + 4 * width;
    // The records go to fresh pages at the bottom: a triangle's record for each short
    // element that the chunk (as far as the file holds it) has room for is made resident
    // first, on a few threads.
    const int64_t held = std::min<int64_t>(size > 0 ? size : 0, InputLeft());
    const uint64_t elements = uint64_t(held > 0 ? held : 0) / uint64_t(shortBytes);
    TouchModelMemory(gModelMemory.bottom,
                     gModelMemory.bottom + std::min<uint64_t>(elements * PolygonRecordSize(3),
                                                              uint64_t(FreeModelBytes())));
    while (int64_t(InputPosition()) + 6 <= end && !IsAborted()) {
        StepProgressIfDue();
        // The common case, a short element that lies whole in the input buffer, is taken
        // from the buffer in place: the same steps as below, without a call per field.
        if (pendingPieces == 0 && int64_t(InputPosition()) + shortBytes <= end) {
            const unsigned char* e = PeekInPlace(shortBytes);
            if (e && e[1] == kFACTShortElement) {
                ReadInPlace(2);
                ModelPolygon* polygon = BeginPolygon(4, element, "Out of memory reading elements");
                if (!polygon)
                    break;
                ReadInPlace(shortBytes - 2);
                polygon->colour = BigEndianAt(e + 2, 4);
                for (int32_t slot = 0; slot < 4; ++slot) {
                    if (!AddIndexedVertex(build, polygon, BigEndianAt(e + 6 + slot * width, width)))
                        break;
                }
                FinishPolygon(build, polygon);
                ++element;
                continue;
            }
        }
        ReadUInt8();
        const uint8_t form = ReadUInt8();
        const int32_t length = form == kFACTShortElement ? 4 * width + 4 : ReadLongBE();
        if (IsAborted())
            break;
        if (length < 0 || int64_t(InputPosition()) + length > end) {
            SkipTo(end);
            gProblem = true;
            break;
        }
        if (form > kFACTLongElement) {
            SkipInput(length);
        } else if (form == kFACTShortElement && pendingPieces > 0) {
            // A piece of the long element before it, which already gave the whole polygon.
            SkipInput(length);
            --pendingPieces;
        } else if (form == kFACTShortElement) {
            ModelPolygon* polygon = BeginPolygon(4, element, "Out of memory reading elements");
            if (!polygon)
                break;
            polygon->colour = ReadUInt32BE();
            const int32_t read = ReadIndexList(build, polygon, 4, width);
            SkipInput((4 - read) * width);
            if (!IsAborted())
                FinishPolygon(build, polygon);
        } else if (length < 8) {
            // Too short to hold its own colour word and piece count.
            SkipInput(length);
            gProblem = true;
        } else {
            const int32_t slots = (length - 8) / width;
            ModelPolygon* polygon = BeginPolygon(slots, element, "Out of memory reading elements");
            if (!polygon)
                break;
            polygon->colour = ReadUInt32BE();
            pendingPieces = ReadLongBE();
            const int32_t read = ReadIndexList(build, polygon, slots, width);
            SkipInput(length - 8 - width * read);
            if (!IsAborted())
                FinishPolygon(build, polygon);
        }
        ++element;
    }
    if (int64_t(InputPosition()) < end && !IsAborted()) {
        SkipTo(end);
        gProblem = true;
    }
}

// Four 16-bit indices, all of them read whatever the list holds.
void ReadFourShortIndices(GroupBuild& build, ModelPolygon* polygon)
{
    bool going = true;
    for (int slot = 0; slot < 4; ++slot) {
        const uint16_t index = ReadUInt16BE();
        if (going && !IsAborted())
            going = AddIndexedVertex(build, polygon, index);
    }
}

// 'FACT': facets of four 16-bit indices, white.
void ReadFacets(GroupBuild& build, int32_t size)
{
    const int32_t n = size / 8;
    for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
        StepProgressIfDue();
        ModelPolygon* polygon = BeginPolygon(4, uintptr_t(i), "Out of memory reading facets");
        if (!polygon)
            break;
        polygon->colour = 0xFFFFFFFF;
        ReadFourShortIndices(build, polygon);
        if (!IsAborted())
            FinishPolygon(build, polygon);
    }
    SkipInput(size - 8 * n);
}

// 'SURF': records that either colour a range of the polygons read so far (by the element
// numbers the polygons keep in their flags) or add a polygon of their own. A record is an
// unused word, the colour bytes, the first polygon number, the count and four indices; its
// last two bytes are not used.
void ReadSurfaces(GroupBuild& build, int32_t size)
{
    constexpr int32_t kRecordSize = 20;
    const int32_t n = size / kRecordSize;
    // The walk goes forward only, over the polygons that were there when the chunk began.
    ModelPolygon* walk = build.FirstPolygon();
    const int32_t walkCount = build.polygonCount;
    int32_t walked = 0;

    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        StepProgressIfDue();
        ReadUInt16BE();
        const uint32_t colour = ReadUInt32BE();
        const uint32_t first = ReadUInt16BE();
        const uint32_t count = ReadUInt16BE();
        if (first > 0) {
            SkipInput(4 * 2 + 2);
            if (IsAborted())
                break;
            const uint64_t last = uint64_t(first) + count - 1;
            while (walked < walkCount) {
                const uint64_t number = walk->flags;
                if (number > last)
                    break;
                if (number >= first)
                    walk->colour = colour;
                walk = NextPolygon(walk);
                ++walked;
            }
        } else {
            ModelPolygon* polygon = BeginPolygon(4, 0, "Out of memory reading facets");
            if (!polygon)
                break;
            polygon->colour = colour;
            ReadFourShortIndices(build, polygon);
            SkipInput(2);
            if (!IsAborted())
                FinishPolygon(build, polygon);
        }
    }
    SkipInput(size - kRecordSize * n);
}

// 'POLY': records of a count word, a colour word and the indices; counts from 32701 on
// mark extension records, which are skipped.
void ReadPolyFacets(GroupBuild& build, int32_t size)
{
    const int32_t width = FACTIndexWidth(build.vertexCount);
    const int64_t end = int64_t(InputPosition()) + size;
    uintptr_t number = 1;

    while (InputPosition() < end && !IsAborted()) {
        StepProgressIfDue();
        const int32_t count = ReadUInt16BE() & 0x7FFF;
        if (count >= 32701) {
            const int32_t length = ReadLongBE();
            if (length < 0) {
                // Would step backwards: nothing after it can be trusted.
                SkipTo(end);
                gProblem = true;
                break;
            }
            SkipInput(length);
            continue;
        }
        const int32_t slots = count == 0 ? 4 : count;
        const int32_t slotWidth = count == 0 ? 2 : width;
        ModelPolygon* polygon = BeginPolygon(slots, number, "Out of memory reading facets");
        if (!polygon)
            break;
        polygon->colour = ReadUInt32BE();
        const int32_t read = ReadIndexList(build, polygon, slots, slotWidth);
        SkipInput((slots - read) * slotWidth);
        if (!IsAborted())
            FinishPolygon(build, polygon);
        ++number;
    }
    if (!IsAborted() && InputPosition() != end)
        ReportError(PS("Past end of PolyFacets"), int32_t(InputPosition() - end));
}

// ---- forms -------------------------------------------------------------------------------

// The id of the next chunk of a level, while the level has bytes left.
bool TakeChunkID(int64_t* remaining, uint32_t* id)
{
    if (*remaining <= 0)
        return false;
    *id = ReadUInt32BE();
    *remaining -= 4;
    return true;
}

void ReadGroupHeader(GroupBuild& build, int64_t remaining)
{
    const bool single = CurrentState()->singleGroup != 0;
    uint32_t id;
    while (TakeChunkID(&remaining, &id) && !IsAborted()) {
        const int32_t size = ReadLongBE();
        if (size < 0) {
            gProblem = true;
            break;
        }
        if (id == kFACT_GINF) {
            if (single) {
                GroupInformation scratch;
                InitGroupInformation(&scratch);
                ReadGroupInformation(&scratch, size);
                SetGroupTransform(scratch);
            } else {
                GroupInformation& information = build.group->info;
                ReadGroupInformation(&information, size);
                information.coordinateCount = 0;
                information.polygonCount = 0;
                information.thirdCount = 0;
                // Only normals that are really read count as given.
                information.flags &= ~kGroupHasNormals;
            }
        } else if (id == kFACT_GATR) {
            if (single && build.group->info.polygonCount > 0)
                SkipInput(size);
            else
                ReadGroupAttributes(&build.group->attributes, size);
        } else if (!single && !build.table) {
            // Carried through unread, so that writing the group again keeps it.
            void* data = nullptr;
            if (AddGroupChunk(build.group, id, size, &data)) {
                ReadBytes(data, size);
                build.polygonStart = build.group->polygons;
            }
        } else {
            SkipInput(size);
        }
        remaining -= int64_t(size) + 4;
    }
}

void CloseFACTGroup(GroupBuild& build)
{
    ModelGroup* const group = build.group;
    const bool single = CurrentState()->singleGroup != 0;
    const int32_t children = group ? group->info.childCount : 0;
    build.Close(nullptr);
    if (single || !group)
        return;
    bool dropped = build.group == nullptr;
    if (!gOpenGroups.empty())
        --gOpenGroups.back().remaining;
    // A parent left holding nothing (its only children dropped) goes the same way.
    while (dropped && !gOpenGroups.empty()) {
        ModelGroup* parent = gOpenGroups.back().group;
        --parent->info.childCount;
        for (OpenGroup& open : gOpenGroups)
            --open.group->info.descendantCount;
        dropped = false;
        if (parent->info.descendantCount <= 0 && parent->info.polygonCount == 0) {
            ModelGroup* place = parent;
            DiscardEmptyGroup(&place);
            if (!place) {
                gOpenGroups.pop_back();
                dropped = true;
                if (!gOpenGroups.empty())
                    --gOpenGroups.back().remaining;
            }
        }
    }
    while (!gOpenGroups.empty() && gOpenGroups.back().remaining <= 0)
        gOpenGroups.pop_back();
    if (build.group && children > 0)
        gOpenGroups.push_back({build.group, children});
}

void ReadFACTGroup(int64_t remaining)
{
    GroupBuild build;
    if (!build.Make())
        return;
    if (CurrentState()->singleGroup)
        SetGroupTransform(build.group->info);
    else
        gTransformOn = false;

    uint32_t id;
    while (TakeChunkID(&remaining, &id) && !IsAborted()) {
        const int32_t size = ReadLongBE();
        if (size < 0 || (id == kFACT_FORM && size < 4)) {
            gProblem = true;
            break;
        }
        if (id == kFACT_FORM) {
            const uint32_t type = ReadUInt32BE();
            const int64_t formEnd = int64_t(InputPosition()) + size - 4;
            if (type == kFACT_GHDR)
                ReadGroupHeader(build, size - 4);
            if (!IsAborted())
                SkipTo(formEnd);
        } else if (id == kFACT_CORD) {
            ReadCoordinates(build, size, CoordinateKind::Single);
        } else if (id == kFACT_DCOR) {
            ReadCoordinates(build, size, CoordinateKind::Double);
        } else if (id == kFACT_XCOR) {
            ReadCoordinates(build, size, CoordinateKind::Extended);
        } else if (id == kFACT_CVRT) {
            ReadVertexData(build, size, VertexData::Colours);
        } else if (id == kFACT_NVRT) {
            ReadVertexData(build, size, VertexData::Normals);
        } else if (id == kFACT_TVRT) {
            ReadVertexData(build, size, VertexData::Textures);
        } else if (id == kFACT_BVRT) {
            ReadVertexData(build, size, VertexData::Bases);
        } else if (id == kFACT_ELEM) {
            ReadElements(build, size);
        } else if (id == kFACT_FACT) {
            ReadFacets(build, size);
        } else if (id == kFACT_SURF) {
            ReadSurfaces(build, size);
        } else if (id == kFACT_POLY) {
            ReadPolyFacets(build, size);
        } else {
            SkipInput(size);
        }
        remaining -= int64_t(size) + 4;
    }

    // The polygons move down over the vertex table, which is no longer needed.
    if (build.table) {
        // The table's share of the bottom is arena-rounded already.
        char* tableStart = reinterpret_cast<char*>(build.table);
        char* polygons = tableStart + build.tableBytes;
        std::memmove(tableStart, polygons, size_t(gModelMemory.bottom - polygons));
        gModelMemory.bottom -= build.tableBytes;
        build.polygonStart = reinterpret_cast<ModelPolygon*>(tableStart);
        build.table = nullptr;
    }
    CloseFACTGroup(build);
}

void ReadFACTForm(int64_t remaining)
{
    uint32_t id;
    while (InputLeft() >= 8 && TakeChunkID(&remaining, &id) && !IsAborted()) {
        if (id != kFACT_FORM || InputLeft() < 8) {
            const int32_t size = ReadLongBE();
            if (size < 0) {
                gProblem = true;
                break;
            }
            SkipInput(size);
            remaining -= int64_t(size) + 4;
            continue;
        }
        const int32_t size = ReadLongBE();
        const uint32_t type = ReadUInt32BE();
        if (size < 4) {
            gProblem = true;
            break;
        }
        const int64_t formEnd = int64_t(InputPosition()) + size - 4;
        if (formEnd <= InputSize() && remaining - size - 4 >= 0) {
            if (type == kFACT_GRUP)
                ReadFACTGroup(size - 4);
            if (!IsAborted())
                SkipTo(formEnd);
        } else {
            // A form cut short (a truncated file): its chunks are read as chunks of this
            // level, which finds nothing, and the loss is reported when the import ends.
            gProblem = true;
        }
        remaining -= int64_t(size) + 4;
    }
}

void ReadFACTFile()
{
    const uint32_t magic = ReadUInt32BE();
    if (IsAborted())
        return;
    if (magic != kFACT_FORM) {
        ReportError(PS("Not an IFF file"), int32_t(magic));
        return;
    }
    int32_t size = ReadLongBE();
    const uint32_t type = ReadUInt32BE();
    if (IsAborted())
        return;
    if (size <= 0)
        size = InputSize() - 8;
    if (type == kFACT_3DFL || type == kFACT_FACT)
        ReadFACTForm(int64_t(size) - 4);
    else
        ReportError(PS("Wrong IFF file type"), int32_t(type));
}

}  // namespace

bool ImportFACT()
{
    ResetInput();
    const int32_t fileSize = InputSize();
    BeginProgress(PS("Reading FACT"), PS("File Position"), 1, fileSize);
    RefreshProgress();
    gProblem = false;
    gTransformOn = false;
    gOpenGroups.clear();

    ReadFACTFile();

    StepProgress(fileSize);
    CloseInput();
    TranslationState* state = CurrentState();
    if (state->groupCount > 0 && !IsAborted())
        FinishGroups();
    EndProgress();

    // A file that gave no polygon is refused by the dispatch (groups alone do not count: in
    // single-group mode the one group stays however little the file gave); the warning is for
    // a model that was read.
    const bool read = state->groupCount > 0 && state->totalPolygons > 0;
    if (read && gProblem && !IsAborted())
        ShowMessage(PS(kProblemRead));
    return read && !IsAborted();
}
