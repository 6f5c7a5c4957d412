#include "LightWaveFormat.h"

#include "GroupAttributes.h"
#include "GroupInformation.h"
#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The points grow down from the top of the model memory as the PNTS chunks are read; the
// polygons are kept as temporary records at the bottom, in file order, with their surface and
// layer. Once the file is read the point table moves down behind the temporary polygons and
// one group is built per layer and surface; the groups then move down over the temporary
// data. Names are only used when the groups are built, so they may come after the polygons.
//
// Every index is checked against the points it may name: those of the file so far in 'LWOB',
// those of the layer in 'LWO2' (whose polygons and vertex maps count from the layer's first
// point).
//
// Each polygon corner becomes a coordinate of its own. A point remembers the coordinate it
// last became in the group being built, so that its other corners repeat that coordinate
// instead of asking the hash again; the pages each part writes are made resident first.

namespace {

constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

struct Point {
    float position[3];
    float texture[2];  // the third texture coordinate is always 0
    // The number (from 1) in the group being built of a coordinate made at this point, or 0.
    // A stale number (of another group) is harmless: a coordinate is only repeated when its
    // position has the point's bits.
    uint32_t made;
};
// The point table's bytes are what the checks of the free space count.
static_assert(sizeof(Point) == 24, "a point takes six words");

// Followed by `count` point indices.
struct LWPolygon {
    LWPolygon* next;
    LWPolygon* nextInGroup;
    int32_t surface;
    int32_t layer;
    int32_t count;
    int32_t reserved;
};

struct Surface {
    unsigned char name[256];
};

struct Reader {
    char* start = nullptr;
    char* pointBase = nullptr;  // point i lies i + 1 records below it
    int32_t points = 0;
    LWPolygon* firstPolygon = nullptr;
    LWPolygon* lastPolygon = nullptr;
    int32_t polygons = 0;
    std::vector<Surface> surfaces;
    int32_t layers = 0;
    int32_t layerStart = 0;  // the first point of the current layer
    std::vector<LWPolygon*> chunkPolygons;  // the last polygon chunk's, by number
    bool lwo2 = false;
    bool textureMap = false;
    bool stopped = false;  // a kind of polygon that is not read: nothing is built
    bool cutShort = false;  // the form or a chunk declared to end past the end of the file
    char* touchedTo = nullptr;  // the bottom's pages up to here are resident
    int32_t notFinite = 0;  // point coordinates that are not finite
    uint32_t steps = 0;
};

Reader* gReader = nullptr;
bool gPlain = false;

Reader& R()
{
    return *gReader;
}

Point* PointAt(int32_t i)
{
    return reinterpret_cast<Point*>(R().pointBase) - (i + 1);
}

// Makes the free space's pages resident from the bottom up to `end` (and a little further,
// within the counted free space), before they are written.
void TouchBottomTo(char* end)
{
    if (gPlain || end <= R().touchedTo)
        return;
    constexpr size_t kAhead = size_t(1) << 20;
    char* const from = std::max(R().touchedTo, gModelMemory.bottom);
    char* const to = std::min(end + kAhead, FreeSpaceEnd());
    if (from < to)
        TouchModelMemory(from, to);
    R().touchedTo = to;
}

void StepIfDue()
{
    if ((++R().steps & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

// An index of the variable-length form: two bytes, or four when the first is 0xFF.
int32_t ReadIndex(int64_t end)
{
    if (R().lwo2 && InputLeftBefore(end) >= 4 && PeekUInt8() == 0xFF)
        return int32_t(ReadUInt32BE() & 0x00FFFFFFu);
    return ReadUInt16BE();
}

uint32_t BigEndianWord(const unsigned char* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// A coordinate that is not a number or infinite is read as 0, and counted to be told.
float PointValue(uint32_t bits)
{
    if ((bits & 0x7F800000u) == 0x7F800000u) {
        ++R().notFinite;
        return 0.0f;
    }
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ReadPoints(int64_t size, int64_t end)
{
    const int32_t count = int32_t(size / 12);
    ++R().layers;
    R().layerStart = R().points;
    if (!ModelRoom(uint64_t(count) * sizeof(Point) + kArenaAlignment)) {
        ReportError(PS("Out of memory reading vertices"), count);
        return;
    }
    if (!gPlain)
        TouchModelMemory(gModelMemory.top - size_t(count) * sizeof(Point), gModelMemory.top);
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        StepIfDue();
        gModelMemory.top -= sizeof(Point);
        Point* p = PointAt(R().points);
        if (const unsigned char* bytes = ReadInPlace(12)) {
            for (int k = 0; k < 3; ++k)
                p->position[k] = PointValue(BigEndianWord(bytes + 4 * k));
        } else {
            for (float& value : p->position)
                value = PointValue(ReadUInt32BE());
        }
        // Points that no texture map names have no texture coordinates.
        p->texture[0] = p->texture[1] = 0.0f;
        p->made = 0;
        ++R().points;
    }
    PlaceInputAt(end);
}

LWPolygon* NewPolygon(int32_t count)
{
    const uint64_t bytes = sizeof(LWPolygon) + uint64_t(count) * sizeof(int32_t);
    if (!ModelRoom(bytes + 2 * kArenaAlignment)) {
        ReportError(PS("Out of memory reading polygon"), count);
        return nullptr;
    }
    LWPolygon* polygon = reinterpret_cast<LWPolygon*>(gModelMemory.bottom);
    TouchBottomTo(gModelMemory.bottom + ArenaSize(size_t(bytes)));
    gModelMemory.bottom += ArenaSize(size_t(bytes));
    polygon->next = nullptr;
    polygon->nextInGroup = nullptr;
    polygon->count = count;
    polygon->reserved = 0;
    return polygon;
}

void Append(LWPolygon* polygon)
{
    if (R().lastPolygon)
        R().lastPolygon->next = polygon;
    else
        R().firstPolygon = polygon;
    R().lastPolygon = polygon;
    ++R().polygons;
}

// What TakeBufferedFace did with the next face.
enum class Buffered { kNotTaken, kTaken, kNoRoom };

// The next face of an 'LWO2' chunk taken from the input buffer in place, when all its bytes
// lie there and before the chunk's end and it is one the ordinary way would take whole:
// the same indices and the same reads, without a call per byte pair. kNotTaken leaves the
// input as it was, for the ordinary way to read the face (and report what it reports).
Buffered TakeBufferedFace(int64_t end, int32_t offset, LWPolygon** taken)
{
    const InputBuffer* b = CurrentInputBuffer();
    if (!b || IsAborted())
        return Buffered::kNotTaken;
    const int64_t left = InputLeftBefore(end);
    const int64_t room = std::min<int64_t>(left, b->fill - b->readIndex);
    if (room < 2)
        return Buffered::kNotTaken;
    const unsigned char* bytes = b->data + b->readIndex;
    const int32_t count = (int32_t(bytes[0]) << 8 | bytes[1]) & 0x03FF;
    if (count == 0 || left - 2 < 2 * int64_t(count))
        return Buffered::kNotTaken;
    // An index is two bytes, or four when the first is 0xFF and four are left in the chunk.
    // The first walk checks them, the second (once the record is made) stores them.
    int64_t at = 2;
    for (int32_t i = 0; i < count; ++i) {
        if (at + 2 > room)
            return Buffered::kNotTaken;
        int64_t index;
        if (left - at >= 4 && bytes[at] == 0xFF) {
            if (at + 4 > room)
                return Buffered::kNotTaken;
            index = int64_t(BigEndianWord(bytes + at) & 0x00FFFFFFu);
            at += 4;
        } else {
            index = int64_t(bytes[at]) << 8 | bytes[at + 1];
            at += 2;
        }
        if (index + offset >= R().points)
            return Buffered::kNotTaken;
    }
    // Read in the ordinary way's order: the count, the record, the indices.
    ReadInPlace(2);
    LWPolygon* polygon = NewPolygon(count);
    if (!polygon)
        return Buffered::kNoRoom;
    int32_t* indices = reinterpret_cast<int32_t*>(polygon + 1);
    for (int64_t i = 0, k = 2; i < count; ++i) {
        if (left - k >= 4 && bytes[k] == 0xFF) {
            indices[i] = int32_t(BigEndianWord(bytes + k) & 0x00FFFFFFu) + offset;
            k += 4;
        } else {
            indices[i] = (int32_t(bytes[k]) << 8 | bytes[k + 1]) + offset;
            k += 2;
        }
    }
    ReadInPlace(int32_t(at - 2));
    *taken = polygon;
    return Buffered::kTaken;
}

// One polygon chunk. In 'LWO2' (faces) the indices count from the layer's first point and the
// surface comes from the tags; in 'LWOB' each polygon names its surface, a negative one
// announcing detail polygons that follow and are read as any other.
void ReadPolygons(int64_t end, bool faces)
{
    R().chunkPolygons.clear();
    const int32_t offset = faces ? R().layerStart : 0;
    while (InputLeftBefore(end) > 0 && !IsAborted()) {
        StepIfDue();
        if (faces && !gPlain) {
            LWPolygon* polygon = nullptr;
            const Buffered result = TakeBufferedFace(end, offset, &polygon);
            if (result == Buffered::kNoRoom)
                return;
            if (result == Buffered::kTaken) {
                polygon->surface = R().layers;
                polygon->layer = R().layers;
                R().chunkPolygons.push_back(polygon);
                Append(polygon);
                if (InputLeftBefore(end) >= 1 && InputLeftBefore(end) <= 4) {
                    PlaceInputAt(end);
                    break;
                }
                continue;
            }
        }
        if (InputLeftBefore(end) < 2) {
            PlaceInputAt(end);
            break;
        }
        // In 'LWO2' the top six bits of the count are flags.
        int32_t count = ReadUInt16BE();
        if (faces)
            count &= 0x03FF;
        if (count == 0) {
            ReportError(PS("Bad vertex count"), 0);
            return;
        }
        if (InputLeftBefore(end) < 2 * int64_t(count) + (faces ? 0 : 2)) {
            PlaceInputAt(end);
            break;
        }
        LWPolygon* polygon = NewPolygon(count);
        if (!polygon)
            return;
        int32_t* indices = reinterpret_cast<int32_t*>(polygon + 1);
        for (int32_t i = 0; i < count && !IsAborted(); ++i) {
            const int64_t index = int64_t(ReadIndex(end)) + offset;
            if (index >= R().points) {
                ReportError(PS("Bad vertex in polygon"), int32_t(index - offset));
                return;
            }
            indices[i] = int32_t(index);
        }
        if (IsAborted())
            return;
        if (faces) {
            polygon->surface = R().layers;
            polygon->layer = R().layers;
            R().chunkPolygons.push_back(polygon);
        } else {
            const int16_t surface = InputLeftBefore(end) >= 2 ? ReadInt16BE() : 0;
            if (surface < 0 && InputLeftBefore(end) >= 2)
                ReadInt16BE();
            polygon->surface = surface < 0 ? -int32_t(surface) : surface;
            polygon->layer = R().layers > 0 ? R().layers : 1;
        }
        Append(polygon);
        if (InputLeftBefore(end) >= 1 && InputLeftBefore(end) <= 4) {
            PlaceInputAt(end);
            break;
        }
    }
}

void ReadPolygonChunk(int64_t end)
{
    if (R().points == 0) {
        ReportError(PS("No PNTS record read before POLS/PCHS record"), InputPosition());
        return;
    }
    if (!R().lwo2) {
        ReadPolygons(end, false);
        return;
    }
    const uint32_t type = InputLeftBefore(end) >= 4 ? ReadUInt32BE() : 0;
    if (type == Code("FACE")) {
        ReadPolygons(end, true);
    } else if (type == Code("CURV") || type == Code("PTCH") || type == Code("MBAL") ||
               type == Code("BONE")) {
        // Curves, patches, metaballs and bones are no faces: the file is not read.
        R().stopped = true;
        PlaceInputAt(end);
    } else {
        // A kind of polygon this reader does not know holds no faces it could take.
        R().chunkPolygons.clear();
        PlaceInputAt(end);
    }
}

void ReadNames(int64_t end)
{
    while (InputLeftBefore(end) > 0 && !IsAborted()) {
        Surface surface;
        surface.name[0] = 0;
        int32_t length = 0;
        std::vector<unsigned char> text;
        while (InputLeftBefore(end) > 0 && !IsAborted()) {
            const uint8_t c = ReadUInt8();
            ++length;
            if (c == 0)
                break;
            text.push_back(c);
        }
        if (length & 1 && InputLeftBefore(end) > 0)
            ReadUInt8();
        // A name longer than 255 characters keeps its last 255.
        const size_t keep = text.size() > 255 ? 255 : text.size();
        surface.name[0] = static_cast<unsigned char>(keep);
        if (keep > 0)  // an empty name has no bytes to copy (and no buffer to copy from)
            std::memcpy(surface.name + 1, text.data() + text.size() - keep, keep);
        if (R().surfaces.size() >= 0x7FFF) {
            ReportError(PS("Out of memory reading surface names"), int32_t(R().surfaces.size()));
            return;
        }
        R().surfaces.push_back(surface);
    }
}

void ReadTags(int64_t end)
{
    ChangeProgress(PS("Assigning polygons to groups."), PS("Polygon"), 0, R().polygons);
    RefreshProgress();
    const uint32_t type = InputLeftBefore(end) >= 4 ? ReadUInt32BE() : 0;
    if (type != Code("SURF")) {
        PlaceInputAt(end);
        return;
    }
    while (InputLeftBefore(end) >= 4 && !IsAborted()) {
        const int32_t number = ReadIndex(end);
        if (InputLeftBefore(end) < 2)
            break;
        const int16_t tag = ReadInt16BE();
        if (number >= 0 && size_t(number) < R().chunkPolygons.size())
            R().chunkPolygons[size_t(number)]->surface = int32_t(tag) + 1;
    }
    PlaceInputAt(end);
}

// 'TXUV' maps give the points their texture coordinates; entries that name no point of the
// layer are passed over.
void ReadVertexMap(int64_t end)
{
    const uint32_t type = InputLeftBefore(end) >= 4 ? ReadUInt32BE() : 0;
    if (type != Code("TXUV") || InputLeftBefore(end) < 2) {
        PlaceInputAt(end);
        return;
    }
    R().textureMap = true;
    const int32_t dimension = ReadUInt16BE();
    int32_t nameLength = 0;
    while (InputLeftBefore(end) > 0 && !IsAborted()) {
        ++nameLength;
        if (ReadUInt8() == 0)
            break;
    }
    if (nameLength & 1 && InputLeftBefore(end) > 0)
        ReadUInt8();
    while (InputLeftBefore(end) > 2 && !IsAborted()) {
        const int64_t index = int64_t(ReadIndex(end)) + (R().lwo2 ? R().layerStart : 0);
        float values[2] = {0.0f, 0.0f};
        for (int32_t k = 0; k < dimension && InputLeftBefore(end) >= 4; ++k) {
            const float value = ReadFloatBE();
            if (k < 2)
                values[k] = value;
        }
        if (index < R().points) {
            Point* p = PointAt(int32_t(index));
            p->texture[0] = values[0];
            p->texture[1] = values[1];
        }
    }
    PlaceInputAt(end);
}

void ReadChunks(int64_t formEnd)
{
    const int32_t fileSize = InputSize();
    while (InputLeftBefore(formEnd) >= 8 && !IsAborted() && !R().stopped) {
        const uint32_t id = ReadUInt32BE();
        const uint32_t size = ReadUInt32BE();
        if (IsAborted())
            break;
        const int64_t padded = int64_t(size) + (size & 1);
        // The pad byte of the file's last chunk may be missing; its contents may not.
        if (int64_t(InputPosition()) + int64_t(size) > fileSize)
            R().cutShort = true;
        int64_t end = int64_t(InputPosition()) + padded;
        if (end > formEnd)
            end = formEnd;
        const int64_t contents = end - InputPosition();
        if (id == Code("PNTS"))
            ReadPoints(contents < int64_t(size) ? contents : int64_t(size), end);
        else if (id == Code("POLS") || id == Code("PCHS"))
            ReadPolygonChunk(end);
        else if (id == Code("SRFS") || id == Code("TAGS"))
            ReadNames(end);
        else if (id == Code("PTAG"))
            ReadTags(end);
        else if (id == Code("VMAP"))
            ReadVertexMap(end);
        PlaceInputAt(end);
        BeginProgress(PS("Reading LightWave"), PS("File Position"), 1, fileSize);
        StepProgress(InputPosition());
    }
}

void SetDefaultMaterial(ModelGroup* group)
{
    GroupAttributes& a = group->attributes;
    a.flags = uint16_t((a.flags & ~kAttributeSmoothShading) | kAttributeOwnColours);
    a.groupColour = 0xFFFFFFFFu;
    a.colour3 &= 0xFF000000u;
    a.value1 = 16.0f;
    a.levelColour1 = 0xFFFFFFFFu;
    a.value2 = 1.0f;
    a.levelColour2 = 0xFFFFFFFFu;
    a.levelColour3 = 0;
    a.value4 = 0.0f;
    a.colour4 &= 0xFF000000u;
    a.values5to11[0] = 1.0f;
    a.secondFlags = uint16_t(a.secondFlags | 0x0010 | 0x0008);
    a.levelColour6 = 0x00FFFFFFu;
    group->info.flags |= kGroupLightWave;
}

void BuildGroup(int32_t layer, int32_t surface, LWPolygon* chain)
{
    BuildingGroup build;
    if (!build.Make())
        return;
    (void)layer;
    SetDefaultMaterial(build.group);
    const uint32_t colour = 0xFF000000u | (build.group->attributes.groupColour & 0x00FFFFFFu);
    for (LWPolygon* p = chain; p && !IsAborted(); p = p->nextInGroup) {
        const int32_t n = p->count;
        if (!ModelRoom(PolygonRecordSize(n) + uint64_t(n) * kCoordinateRecordSize + kArenaAlignment)) {
            ReportError(PS("Out of memory adding polygon"), CurrentState()->totalPolygons);
            break;
        }
        ModelPolygon* polygon = NewPolygonAtBottom(n, colour);
        const int32_t* indices = reinterpret_cast<const int32_t*>(p + 1);
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n; ++i) {
            Point* point = PointAt(indices[i]);
            ModelCoordinate* c = nullptr;
            const uint32_t made = point->made;
            if (made - 1 < uint32_t(build.coordinateCount) && !gPlain) {
                const ModelCoordinate* earlier = build.coordinateStart - made;
                if (std::memcmp(earlier->position, point->position, sizeof point->position) == 0)
                    c = RepeatCoordinate(&build.coordinateCount, earlier);
            }
            if (!c && !IsAborted())
                c = NewCoordinate(&build.coordinateCount, point->position[0],
                                  point->position[1], point->position[2]);
            if (c) {
                c->texture[0] = point->texture[0];
                c->texture[1] = point->texture[1];
                c->texture[2] = 0.0f;
                point->made = uint32_t(build.coordinateCount);
            }
            v[i].flags = 0;
            v[i].coordinate = c;
        }
        InsertPolygon(&polygon, &build.polygonCount);
    }
    if (R().textureMap && !IsAborted())
        build.group->info.flags |= kGroupHasTexture;
    build.Close(R().surfaces[size_t(surface - 1)].name);
}

void BuildGroups()
{
    const int32_t surfaces = int32_t(R().surfaces.size());
    const int32_t layers = R().layers;
    ChangeProgress(PS("Building Groups."), PS("Group"), 0, surfaces > 0 ? surfaces : 1);
    if (surfaces == 0 || layers == 0)
        return;
    // Each layer and surface's polygons chained in file order, so that every group takes its
    // own without a walk over all of them.
    const size_t slots = size_t(layers) * size_t(surfaces);
    std::vector<LWPolygon*> heads(slots, nullptr), tails(slots, nullptr);
    uint64_t corners = 0, records = uint64_t(slots) * kGroupRecordSize;
    for (LWPolygon* p = R().firstPolygon; p; p = p->next) {
        if (p->surface < 1 || p->surface > surfaces || p->layer < 1 || p->layer > layers)
            continue;
        corners += uint64_t(p->count);
        records += PolygonRecordSize(p->count);
        const size_t slot = size_t(p->layer - 1) * size_t(surfaces) + size_t(p->surface - 1);
        if (tails[slot])
            tails[slot]->nextInGroup = p;
        else
            heads[slot] = p;
        tails[slot] = p;
    }
    // A coordinate per corner at the top and the polygons at the bottom (or less, for
    // polygons that are dropped). A model larger than the setting in effect grows into the
    // rest of a growing block, so these are the pages it writes whatever the setting.
    if (!gPlain) {
        const uint64_t free = uint64_t(gModelMemory.top - gModelMemory.bottom);
        const uint64_t top = std::min<uint64_t>(corners * kCoordinateRecordSize, free);
        TouchModelMemory(gModelMemory.top - top, gModelMemory.top);
        TouchModelMemory(gModelMemory.bottom,
                         gModelMemory.bottom + std::min<uint64_t>(records, free - top));
    }
    for (int32_t j = 1; j <= layers && !IsAborted(); ++j) {
        for (int32_t i = 1; i <= surfaces && !IsAborted(); ++i) {
            if (ProgressUpdateDue())
                StepProgress(i);
            BuildGroup(j, i, heads[size_t(j - 1) * size_t(surfaces) + size_t(i - 1)]);
        }
    }
    StepProgress(surfaces);
}

// The point table moves from the top down behind the temporary polygons.
void MovePointsDown()
{
    const size_t bytes = size_t(R().points) * sizeof(Point);
    char* destination = gModelMemory.bottom;
    TouchBottomTo(destination + bytes);
    std::memmove(destination, gModelMemory.top, bytes);
    R().pointBase = destination + bytes;
    gModelMemory.bottom = destination + ArenaSize(bytes);
    gModelMemory.top = gModelMemory.topBase;
}

void ReadForm()
{
    const uint32_t magic = InputSize() >= 4 ? ReadUInt32BE() : 0;
    if (IsAborted())
        return;
    if (magic != Code("FORM")) {
        ReportError(PS("Not an IFF file"), int32_t(magic));
        return;
    }
    // A form too short to name its type is no object of either kind.
    const uint32_t size = InputSize() >= 12 ? ReadUInt32BE() : 0;
    const uint32_t type = InputSize() >= 12 ? ReadUInt32BE() : 0;
    if (IsAborted())
        return;
    if (type != Code("LWOB") && type != Code("LWO2")) {
        ReportError(PS("Wrong IFF file type"), int32_t(type));
        return;
    }
    R().lwo2 = type == Code("LWO2");
    int64_t formEnd = 8 + int64_t(size);
    if (formEnd > InputSize() + 1)
        R().cutShort = true;
    if (formEnd > InputSize())
        formEnd = InputSize();
    const int32_t fileSize = InputSize();
    BeginProgress(PS("Reading LightWave"), PS("File Position"), 1, fileSize);
    RefreshProgress();
    ReadChunks(formEnd);
    if (!IsAborted() && !R().stopped && R().points > 0 && R().polygons > 0) {
        MovePointsDown();
        BuildGroups();
        if (ModelGroup* built = gModelMemory.firstGroup)
            RelocateGroups(built, int32_t(R().start - reinterpret_cast<char*>(built)));
    }
    // What was read before the end stays, with the reader's word for the cut.
    if (R().cutShort && !IsAborted() && !R().stopped)
        ReportCutShort(PS("Attempted to read past the end of the file at position"), fileSize);
    if (R().notFinite > 0 && !IsAborted() && !R().stopped)
        ReportWarning(PS("Numbers that are not finite were read as 0"), R().notFinite);
}

}  // namespace

void SetPlainLightWaveReading(bool plain)
{
    gPlain = plain;
}

bool ImportLightWave()
{
    ResetInput();
    Reader reader;
    gReader = &reader;
    reader.start = gModelMemory.bottom;
    reader.pointBase = gModelMemory.top;
    ReadForm();
    CloseInput();
    gReader = nullptr;
    return FinishImport();
}
