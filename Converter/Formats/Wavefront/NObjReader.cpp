/*
 * Turns a binary NObj file into one model group of polygons, lines and points. ReadNObj takes the
 * section counts from the header and then consumes the sections strictly in file order, because a
 * record is found only by having read or skipped exactly the bytes before it. Vertices go into the
 * table in Build, elements look them up there by index, and the texture and material sections are
 * passed over. The stages return no status: their loops poll IsAborted, and ReadNObj runs on to
 * its cleanup.
 */
#include "WavefrontFormat.h"

#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "QuadPolygon.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// NObj: tagged big-endian records after an 888-byte header. The whole file is one group;
// its vertices wait in a table of three floats each directly behind the group record, the
// polygons are built behind the table, and at the end they move down over it.

namespace {

constexpr int32_t kHeaderBytes = 888;
constexpr uint16_t kVertexTag = 1357;
constexpr uint16_t kTextureVertexTag = 1358;
constexpr uint16_t kTextureTag = 1359;
constexpr uint16_t kMaterialTag = 1340;
constexpr uint16_t kElementTag = 1341;
// Counted from behind the tag. Of these bytes ReadElements uses the kind at 0 and the three list
// lengths at 12, 14 and 16.
constexpr int32_t kElementHeaderBytes = 44;

struct Build : BuildingGroup {
    float* table = nullptr;
    // Vertices stored so far, which stays below the header's count when reading stops early.
    int32_t vertexCount = 0;
    size_t tableBytes = 0;
};

int32_t CountAt(const unsigned char* header, int32_t offset)
{
    const int32_t value = int32_t(uint32_t(header[offset]) << 24 | uint32_t(header[offset + 1]) << 16 |
                                  uint32_t(header[offset + 2]) << 8 | uint32_t(header[offset + 3]));
    // A negative count is an empty section.
    return value < 0 ? 0 : value;
}

// The counter starts at 0 in each section, so the clock is asked at records 256, 512 and so on,
// and not at all in a shorter section.
void StepIfDue(uint32_t* records)
{
    if ((++*records & 0xFF) == 0 && ProgressUpdateDue())
        StepProgress(InputPosition());
}

bool TagIs(uint16_t expected, const char* message)
{
    const uint16_t tag = ReadUInt16BE();
    // After a failed read the tag means nothing, so it must not be reported as a wrong one.
    if (IsAborted())
        return false;
    if (tag != expected) {
        ReportError(PS(message), tag);
        return false;
    }
    return true;
}

void ReadVertices(Build& build, int32_t count)
{
    // The table has no place of its own: it is taken from the free model memory, and a count
    // that the memory cannot hold beside the polygons' coordinates is refused before anything
    // is read.
    build.tableBytes = size_t(uint64_t(count) * 12u);
    build.table = static_cast<float*>(
        build.TakeTable(uint64_t(count) * 12u, 0, "Out of memory reading NObj vertices", count));
    if (!build.table)
        return;
    uint32_t records = 0;
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        StepIfDue(&records);
        if (!TagIs(kVertexTag, "Incorrect vertex tag"))
            return;
        float* v = build.table + 3 * size_t(i);
        v[0] = ReadFloatBE();
        v[1] = ReadFloatBE();
        v[2] = ReadFloatBE();
        build.vertexCount = i + 1;
    }
}

// The body excludes the two tag bytes: a texture vertex with body 16 takes 18 bytes of the file.
void SkipRecords(int32_t count, uint16_t tag, int32_t body, const char* message)
{
    uint32_t records = 0;
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        StepIfDue(&records);
        if (!TagIs(tag, message))
            return;
        SkipInput(body);
    }
}

// A coordinate for a vertex index of an element, or null after the report.
ModelCoordinate* VertexCoordinate(Build& build, int16_t index, int32_t declared)
{
    // Indices count from 0, so with 8 declared vertices 0 to 7 pass. The test against vertexCount
    // keeps a lookup inside the part of the table that was filled.
    if (index < 0 || index >= declared || index >= build.vertexCount) {
        ReportError(PS("Vertex out of range 1"), index);
        return nullptr;
    }
    const float* v = build.table + 3 * size_t(index);
    return NewCoordinate(&build.coordinateCount, v[0], v[1], v[2]);
}

// A null b makes a one-vertex polygon, otherwise the two ends of a line.
void PointPolygon(Build& build, ModelCoordinate* a, ModelCoordinate* b)
{
    PtrQuad quad = {};
    quad.vertexCount = b ? 2 : 1;
    quad.colour = 0xFFFFFFFFu;
    quad.vertices[0] = a;
    quad.vertices[1] = b;
    PtrQuadPoly(&build.polygonCount, quad);
}

void ReadPolygonElement(Build& build, int32_t n, int32_t declared)
{
    // Reserves for the worst case, a new coordinate for every corner, before the record is begun.
    // The sum is made in 64 bits.
    const uint64_t bytes = PolygonRecordSize(0) + uint64_t(n) * (sizeof(ModelVertex) +
                                                                kCoordinateRecordSize);
    if (bytes + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory making polygon"), build.polygonCount);
        return;
    }
    ModelPolygon* polygon = NewPolygonAtBottom(n);
    ModelVertex* v = PolygonVertices(polygon);
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        const int16_t index = ReadInt16BE();
        if (!IsAborted())
            v[i].coordinate = VertexCoordinate(build, index, declared);
    }
    if (IsAborted()) {
        // The unfinished polygon was not inserted or counted yet, so moving the bottom back to its
        // start discards it.
        gModelMemory.bottom = reinterpret_cast<char*>(polygon);
        return;
    }
    InsertPolygon(&polygon, &build.polygonCount);
}

// Points give one polygon per index; a line gives one per neighbouring pair, so indices 5, 6, 7
// become 5-6 and 6-7.
void ReadLineElement(Build& build, int32_t n, int32_t declared, bool points)
{
    int16_t previous = 0;
    for (int32_t i = 0; i < n && !IsAborted(); ++i) {
        const int16_t index = ReadInt16BE();
        if (IsAborted())
            return;
        // Every index is read from the input whichever branch runs, which leaves the position
        // right for the lists that ReadElements skips next.
        if (points) {
            if (ModelCoordinate* c = VertexCoordinate(build, index, declared))
                PointPolygon(build, c, nullptr);
        } else if (n == 1) {
            if (ModelCoordinate* c = VertexCoordinate(build, index, declared))
                PointPolygon(build, c, nullptr);
        } else if (i > 0) {
            ModelCoordinate* a = VertexCoordinate(build, previous, declared);
            // The second lookup waits for the first to succeed, so a bad start index is reported
            // once.
            ModelCoordinate* b = a ? VertexCoordinate(build, index, declared) : nullptr;
            if (a && b)
                PointPolygon(build, a, b);
        }
        previous = index;
    }
}

void ReadElements(Build& build, int32_t count, int32_t declared)
{
    uint32_t records = 0;
    unsigned char header[kElementHeaderBytes];
    for (int32_t i = 0; i < count && !IsAborted(); ++i) {
        StepIfDue(&records);
        if (!TagIs(kElementTag, "Incorrect element tag"))
            return;
        ReadBytes(header, kElementHeaderBytes);
        if (IsAborted())
            return;
        const int16_t kind = int16_t(header[0] << 8 | header[1]);
        auto length = [&header](int32_t at) {
            const int16_t n = int16_t(header[at] << 8 | header[at + 1]);
            // A negative length counts as an empty list, so no skip gets a negative size.
            return n < 0 ? 0 : int32_t(n);
        };
        const int32_t vertices = length(12);
        if (kind == 3)
            ReadPolygonElement(build, vertices, declared);
        else if (kind == 1 || kind == 2)
            ReadLineElement(build, vertices, declared, kind == 1);
        else
            SkipInput(2 * vertices);
        // Two more lists of 16-bit values follow the vertex indices. Lengths of 4 and 4 skip 16
        // bytes, which lands on the next element's tag.
        SkipInput(2 * (length(14) + length(16)));
    }
}

}  // namespace

void ReadNObj()
{
    const int32_t fileSize = InputSize();
    BeginProgress(PS("Reading NObj"), PS("File Position"), 1, fileSize);
    RefreshProgress();
    // The magic number was read by the caller; the header's counts follow it.
    unsigned char header[kHeaderBytes] = {};
    // Fills the four bytes already consumed, so that offsets in the array equal offsets in the
    // file. The counts start at 4 and do not depend on them.
    std::memcpy(header, "\0\0\x0D\xDD", 4);
    ReadBytes(header + 4, kHeaderBytes - 4);
    if (IsAborted())
        return;
    const int32_t vertexCount = CountAt(header, 4);
    const int32_t textureCount = CountAt(header, 8);
    const int32_t textureVertexCount = CountAt(header, 12);
    const int32_t materialCount = CountAt(header, 16);
    const int32_t elementCount = CountAt(header, 20);

    Build build;
    if (!build.Make())
        return;
    ReadVertices(build, vertexCount);
    // Texture vertices come before textures in the file, although the header gives their counts
    // the other way round.
    SkipRecords(textureVertexCount, kTextureVertexTag, 16, "Incorrect texture vertex tag");
    SkipRecords(textureCount, kTextureTag, 22, "Incorrect texture tag");
    SkipRecords(materialCount, kMaterialTag, 116, "Incorrect material tag");
    ReadElements(build, elementCount, vertexCount);

    if (!IsAborted())
        StepProgress(fileSize);
    // Reached after an abort too. The table has to go before the group is closed, since the
    // polygons lie behind it.
    build.DropTable(build.table, build.tableBytes);
    build.Close(nullptr);
}
