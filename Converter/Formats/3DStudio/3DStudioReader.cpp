#include "3DStudioFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <algorithm>
#include <cstring>

// The materials and mesh objects are read into records at the bottom of the model memory,
// each object's lists behind it; once the file is read the groups are built behind all of
// them and moved down over them. Every chunk is bounded by its parent: a size that claims
// more is cut at the parent's end, and a size too small to hold the chunk's own header ends
// its level (the next header would lie inside this one, and a size of 0 would never move on).

namespace {

constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kMeshData = 0x3D3D;
constexpr uint16_t kNamedObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kVertexList = 0x4110;
constexpr uint16_t kFaceList = 0x4120;
constexpr uint16_t kMaterialGroup = 0x4130;
constexpr uint16_t kMappingList = 0x4140;
constexpr uint16_t kMaterialEntry = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kAmbient = 0xA010;
constexpr uint16_t kDiffuse = 0xA020;
constexpr uint16_t kSpecular = 0xA030;
constexpr uint16_t kShininess = 0xA040;
constexpr uint16_t kTransparency = 0xA050;
constexpr int32_t kChunkHeader = 6;

struct Material3DS {
    Material3DS* next;
    unsigned char name[256];
    uint32_t ambient;
    uint32_t diffuse;
    uint32_t specular;
    float shininess;
    uint8_t opacity;
    uint8_t pad[3];
};

struct Face3DS {
    uint16_t vertices[3];
    uint16_t flags;
    uint32_t colour;
};

struct Object3DS {
    Object3DS* next;
    unsigned char name[256];
    unsigned char materialName[256];
    float* vertices;  // x, y, z
    int32_t vertexCount;
    float* mapping;  // u, v
    int32_t mappingCount;
    Face3DS* faces;
    int32_t faceCount;
};

struct Reader {
    Material3DS* firstMaterial = nullptr;
    Material3DS* lastMaterial = nullptr;
    int32_t materialCount = 0;
    Object3DS* firstObject = nullptr;
    Object3DS* lastObject = nullptr;
    int32_t objectCount = 0;
    bool problem = false;
    bool cutShort = false;  // a chunk declared to end past the end of the file
    uint32_t steps = 0;
};

Reader gReader;

void StepIfDue()
{
    if ((++gReader.steps & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

// The plain way, for the test that compares it with the usual one: every value read on its
// own and no pages made resident ahead.
bool gPlainReading = false;

// The records of a list taken at once where the buffer holds them (ReadInPlace): up to a
// few kilobytes, as many as are wanted and left.
int32_t RunLength(int64_t wanted, int64_t left)
{
    constexpr int64_t kMostAtOnce = 512;
    return int32_t(std::min(std::min(wanted, left), kMostAtOnce));
}

// Bytes at the bottom, or null after the report.
void* Take(uint64_t bytes, const char* message, int32_t number)
{
    if (IsAborted())
        return nullptr;
    if (!ModelRoom(bytes + 2 * kArenaAlignment)) {
        ReportError(PS(message), number);
        return nullptr;
    }
    char* const p = gModelMemory.bottom;
    gModelMemory.bottom += ArenaSize(size_t(bytes));
    // A long list's pages made resident together: far cheaper than a fault for each.
    constexpr uint64_t kResidentTogether = 64 << 10;
    if (bytes >= kResidentTogether && !gPlainReading)
        TouchModelMemory(p, gModelMemory.bottom);
    return p;
}

// A zero-terminated name within the chunk; the first 255 characters are kept.
void ReadName(int64_t end, unsigned char* name)
{
    name[0] = 0;
    while (InputLeftBefore(end) > 0 && !IsAborted()) {
        const uint8_t c = ReadUInt8();
        if (c == 0)
            break;
        if (name[0] < 255)
            name[++name[0]] = c;
    }
}

// The next chunk of a level that ends at `end`: false when the level is done. The chunk's
// end is cut at the level's end.
bool NextChunk(int64_t end, uint16_t* id, int64_t* chunkEnd)
{
    if (IsAborted() || InputLeftBefore(end) < kChunkHeader)
        return false;
    StepIfDue();
    const int64_t start = InputPosition();
    *id = ReadUInt16LE();
    const uint32_t size = uint32_t(ReadInt32LE());
    if (IsAborted())
        return false;
    if (size < uint32_t(kChunkHeader)) {
        gReader.problem = true;
        return false;
    }
    *chunkEnd = start + int64_t(size);
    if (*chunkEnd > InputSize())
        gReader.cutShort = true;
    if (*chunkEnd > end)
        *chunkEnd = end;
    return true;
}

Material3DS* FindMaterial(const unsigned char* name)
{
    for (Material3DS* m = gReader.firstMaterial; m; m = m->next) {
        if (!m->next || std::memcmp(m->name, name, size_t(name[0]) + 1) == 0)
            return m;
    }
    return nullptr;
}

Material3DS* NewMaterial()
{
    Material3DS* m = static_cast<Material3DS*>(
        Take(sizeof(Material3DS), "Out of memory creating material", gReader.materialCount));
    if (!m)
        return nullptr;
    std::memset(m, 0, sizeof *m);
    m->ambient = m->diffuse = m->specular = 0xFFFFFFFFu;
    m->shininess = 200.0f;
    m->opacity = 255;
    if (gReader.lastMaterial)
        gReader.lastMaterial->next = m;
    else
        gReader.firstMaterial = m;
    gReader.lastMaterial = m;
    ++gReader.materialCount;
    return m;
}

void ReadColour(int64_t end, uint32_t* colour)
{
    if (InputLeftBefore(end) >= 9) {
        SkipInput(kChunkHeader);
        const uint32_t r = ReadUInt8(), g = ReadUInt8(), b = ReadUInt8();
        *colour = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void ReadMaterialEntry(int64_t end)
{
    Material3DS* m = NewMaterial();
    if (!m)
        return;
    uint16_t id;
    int64_t chunkEnd;
    while (NextChunk(end, &id, &chunkEnd)) {
        switch (id) {
        case kMaterialName: ReadName(chunkEnd, m->name); break;
        case kAmbient: ReadColour(chunkEnd, &m->ambient); break;
        case kDiffuse: ReadColour(chunkEnd, &m->diffuse); break;
        case kSpecular: ReadColour(chunkEnd, &m->specular); break;
        case kShininess:
            if (InputLeftBefore(chunkEnd) >= 7) {
                SkipInput(kChunkHeader);
                m->shininess = float(ReadUInt8());
            }
            break;
        case kTransparency:
            if (InputLeftBefore(chunkEnd) >= 8) {
                SkipInput(kChunkHeader);
                m->opacity = uint8_t(255 - ReadUInt8());
            }
            break;
        default: break;
        }
        PlaceInputAt(chunkEnd);
    }
    PlaceInputAt(end);
}

void ReadVertexList(Object3DS* o, int64_t end)
{
    if (InputLeftBefore(end) <= 13)
        return;
    const int32_t count = ReadUInt16LE();
    float* vertices = static_cast<float*>(Take(uint64_t(count) * 12u,
                                               "Out of memory creating coordinate list",
                                               gReader.objectCount));
    if (!vertices)
        return;
    int32_t read = 0;
    while (read < count && InputLeftBefore(end) >= 12 && !IsAborted()) {
        float* v = vertices + 3 * size_t(read);
        const int32_t run = gPlainReading ? 0 : RunLength(count - read, InputLeftBefore(end) / 12);
        if (const unsigned char* p = run > 1 ? ReadInPlace(run * 12) : nullptr) {
            std::memcpy(v, p, size_t(run) * 12);
            for (int32_t i = 0; i < 3 * run; ++i)
                if (!NormaliseFinite(&v[i]))
                    v[i] = 0.0f;
            read += run;
            continue;
        }
        if (const unsigned char* p = ReadInPlace(12)) {
            std::memcpy(v, p, 12);
            for (int i = 0; i < 3; ++i)
                if (!NormaliseFinite(&v[i]))
                    v[i] = 0.0f;
        } else {
            v[0] = ReadFloatLE();
            v[1] = ReadFloatLE();
            v[2] = ReadFloatLE();
        }
        ++read;
    }
    o->vertices = vertices;
    o->vertexCount = read;
}

void ReadMappingList(Object3DS* o, int64_t end)
{
    if (InputLeftBefore(end) <= 9)
        return;
    const int32_t count = ReadUInt16LE();
    float* mapping = static_cast<float*>(
        Take(uint64_t(count) * 8u, "Out of memory creating mapping list", gReader.objectCount));
    if (!mapping)
        return;
    int32_t read = 0;
    while (read < count && InputLeftBefore(end) >= 8 && !IsAborted()) {
        mapping[2 * read] = ReadFloatLE();
        mapping[2 * read + 1] = ReadFloatLE();
        ++read;
    }
    o->mapping = mapping;
    o->mappingCount = read;
}

void ReadMaterialGroup(Object3DS* o, int64_t end)
{
    while (InputLeftBefore(end) > 0 && !IsAborted()) {
        PStr255 name;
        ReadName(end, name);
        if (o->materialName[0] == 0)
            PStrCpy(o->materialName, name);
        const Material3DS* m = FindMaterial(name);
        if (!m || InputLeftBefore(end) < 3) {
            PlaceInputAt(end);
            return;
        }
        const int32_t count = ReadUInt16LE();
        for (int32_t i = 0; i < count && InputLeftBefore(end) >= 2 && !IsAborted(); ++i) {
            const int32_t face = ReadUInt16LE();
            if (face < o->faceCount)
                o->faces[face].colour = m->diffuse;
        }
    }
}

void ReadFaceList(Object3DS* o, int64_t end)
{
    if (InputLeftBefore(end) < 2)
        return;
    const int32_t count = ReadUInt16LE();
    // The count must be that of the faces the chunk holds; a larger one would read the
    // sub-chunks and whatever follows as faces.
    if (int64_t(count) * 8 > InputLeftBefore(end)) {
        gReader.problem = true;
        return;
    }
    Face3DS* faces = static_cast<Face3DS*>(
        Take(uint64_t(count) * sizeof(Face3DS), "Out of memory creating face list", gReader.objectCount));
    if (!faces)
        return;
    for (int32_t i = 0; i < count && !IsAborted();) {
        const int32_t run = gPlainReading ? 0 : RunLength(count - i, count - i);
        if (const unsigned char* p = run > 1 ? ReadInPlace(run * 8) : nullptr) {
            for (int32_t r = 0; r < run; ++r, ++i, p += 8) {
                for (int k = 0; k < 3; ++k)
                    faces[i].vertices[k] = uint16_t(p[2 * k] | p[2 * k + 1] << 8);
                faces[i].flags = uint16_t(p[6] | p[7] << 8);
                faces[i].colour = 0;
            }
            continue;
        }
        for (int k = 0; k < 3; ++k)
            faces[i].vertices[k] = ReadUInt16LE();
        faces[i].flags = ReadUInt16LE();
        faces[i].colour = 0;
        ++i;
    }
    o->faces = faces;
    o->faceCount = count;
    uint16_t id;
    int64_t chunkEnd;
    while (NextChunk(end, &id, &chunkEnd)) {
        if (id == kMaterialGroup)
            ReadMaterialGroup(o, chunkEnd);
        else if (id == kMappingList)
            ReadMappingList(o, chunkEnd);
        PlaceInputAt(chunkEnd);
    }
}

void ReadTriangleMesh(const unsigned char* name, int64_t end)
{
    Object3DS* o = static_cast<Object3DS*>(
        Take(sizeof(Object3DS), "Out of memory creating group", gReader.objectCount));
    if (!o)
        return;
    std::memset(o, 0, sizeof *o);
    PStrCpy(o->name, name);
    if (gReader.lastObject)
        gReader.lastObject->next = o;
    else
        gReader.firstObject = o;
    gReader.lastObject = o;
    ++gReader.objectCount;
    uint16_t id;
    int64_t chunkEnd;
    while (NextChunk(end, &id, &chunkEnd)) {
        switch (id) {
        case kVertexList: ReadVertexList(o, chunkEnd); break;
        case kFaceList: ReadFaceList(o, chunkEnd); break;
        case kMaterialGroup: ReadMaterialGroup(o, chunkEnd); break;
        case kMappingList: ReadMappingList(o, chunkEnd); break;
        default: break;
        }
        PlaceInputAt(chunkEnd);
    }
}

void ReadNamedObject(int64_t end)
{
    PStr255 name;
    ReadName(end, name);
    uint16_t id;
    int64_t chunkEnd;
    if (NextChunk(end, &id, &chunkEnd) && id == kTriangleMesh)
        ReadTriangleMesh(name, chunkEnd);
    PlaceInputAt(end);
}

void ReadMeshData(int64_t end)
{
    uint16_t id;
    int64_t chunkEnd;
    while (NextChunk(end, &id, &chunkEnd)) {
        if (id == kNamedObject)
            ReadNamedObject(chunkEnd);
        else if (id == kMaterialEntry)
            ReadMaterialEntry(chunkEnd);
        PlaceInputAt(chunkEnd);
    }
}

void ReadFile()
{
    uint16_t id;
    int64_t end;
    if (!NextChunk(InputSize(), &id, &end))
        return;
    if (id == kMeshData) {
        ReadMeshData(end);
    } else if (id == kMainChunk) {
        uint16_t sub;
        int64_t subEnd;
        while (NextChunk(end, &sub, &subEnd)) {
            if (sub == kMeshData)
                ReadMeshData(subEnd);
            PlaceInputAt(subEnd);
        }
    }
}

// ---- building the groups -----------------------------------------------------------------

void BuildObject(const Object3DS* o)
{
    BuildingGroup build;
    if (!build.Make())
        return;
    const Material3DS* m = FindMaterial(o->materialName);
    if (m) {
        GroupAttributes& a = build.group->attributes;
        a.groupColour = m->diffuse;
        a.colour2 = m->ambient;
        a.colour3 = m->specular;
        a.value1 = m->shininess;
        a.levelColour1 = uint32_t(m->opacity) << 24;
    }
    const uint32_t diffuse = m ? m->diffuse : 0xFFFFFFFFu;

    const int32_t n = o->vertexCount;
    const size_t tableBytes = size_t(n) * sizeof(ModelCoordinate*);
    ModelCoordinate** table = static_cast<ModelCoordinate**>(build.TakeTable(
        tableBytes, uint64_t(n) * kCoordinateRecordSize, "Out of memory building vertices", n));
    if (table) {
        ExpectCoordinates(uint64_t(n));
        constexpr int32_t kBatch = 256;
        float batch[kBatch][3];
        for (int32_t i = 0; i < n && !IsAborted(); i += kBatch) {
            const int32_t count = n - i < kBatch ? n - i : kBatch;
            for (int32_t k = 0; k < count; ++k) {
                const float* v = o->vertices + 3 * size_t(i + k);
                batch[k][0] = v[0];
                batch[k][1] = v[2];
                batch[k][2] = v[1];
            }
            NewCoordinates(&build.coordinateCount, batch, count, table + i);
        }
        if (!IsAborted() && !ModelRoom(uint64_t(o->faceCount) * PolygonRecordSize(3) + kArenaAlignment))
            ReportError(PS("Out of memory building polygons"), o->faceCount);
        for (int32_t f = 0; f < o->faceCount && !IsAborted(); ++f) {
            const Face3DS& face = o->faces[f];
            if (face.vertices[0] >= n || face.vertices[1] >= n || face.vertices[2] >= n) {
                gReader.problem = true;
                continue;
            }
            ModelPolygon* polygon = NewPolygonAtBottom(3, face.colour != 0 ? face.colour : diffuse);
            ModelVertex* v = PolygonVertices(polygon);
            for (int k = 0; k < 3; ++k)
                v[k].coordinate = table[face.vertices[k]];
            InsertPolygon(&polygon, &build.polygonCount);
        }
        build.DropTable(table, tableBytes);
    }
    build.Close(o->name);
}

void BuildGroups(char* start)
{
    if (gReader.objectCount == 0 || IsAborted())
        return;
    ChangeProgress(PS("Building Groups"), PS("Groups"), 1, gReader.objectCount);
    // The default material comes last, so that a name that matches none finds it.
    if (!NewMaterial())
        return;
    // What the groups write, made resident first: group records, vertex tables and polygons
    // at the bottom, a coordinate for each point at the top.
    uint64_t bottomBytes = 0, topBytes = 0;
    for (const Object3DS* o = gReader.firstObject; o; o = o->next) {
        bottomBytes += kGroupRecordSize + ArenaSize(size_t(o->vertexCount) * sizeof(ModelCoordinate*)) +
                       uint64_t(o->faceCount) * PolygonRecordSize(3);
        topBytes += uint64_t(o->vertexCount) * kCoordinateRecordSize;
    }
    const uint64_t free = FreeModelBytes();
    if (!gPlainReading) {
        TouchModelMemory(gModelMemory.bottom, gModelMemory.bottom + std::min(bottomBytes, free));
        TouchModelMemory(gModelMemory.top - std::min(topBytes, free), gModelMemory.top);
    }
    int32_t number = 0;
    for (const Object3DS* o = gReader.firstObject; o && !IsAborted(); o = o->next) {
        if (ProgressUpdateDue())
            StepProgress(number);
        ++number;
        BuildObject(o);
    }
    StepProgress(gReader.objectCount);
    if (ModelGroup* built = gModelMemory.firstGroup)
        RelocateGroups(built, int32_t(start - reinterpret_cast<char*>(built)));
}

}  // namespace

void SetPlain3DStudioReading(bool plain)
{
    gPlainReading = plain;
}

bool Import3DStudio()
{
    ResetInput();
    BeginProgress(PS("Reading 3DStudio"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    gReader = Reader();
    char* const start = gModelMemory.bottom;
    ReadFile();
    StepProgress(InputSize());
    BuildGroups(start);
    // A file cut short keeps what was read before its end, with the reader's word for it.
    if (gReader.cutShort && !IsAborted())
        ReportCutShort(PS("Attempted to read past the end of the file at position"),
                       int32_t(InputSize()));
    const bool built = FinishImport();
    CloseInput();
    // Without a group the dispatch reports that nothing was read; with groups the damage
    // passed over is a warning.
    if (built && gReader.problem && !gReader.cutShort)
        ShowMessage(PS("A problem was detected while importing the selected model file.\t"
                       "The file's contents may be corrupted"));
    return built;
}
