/*
 * Reads a vertex table and the contours that index it, then rearranges them into groups.
 * ImportCubicomp checks the signature and takes the counts from the header; ReadVertices and
 * ReadRecords fill the Cubicomp object and the memory behind its two pointers. SortGroups brings
 * contours of one group number together, which BuildGroups relies on to make one group from each
 * run of equal numbers. The steps work only in this order, and the vertex table must stay in place
 * until the last group is built.
 */
#include "CubicompFormat.h"

#include "../ReaderSteps.h"

#include "ContourJoining.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

// The vertices are kept at the bottom as scratch coordinates (their positions only), which
// the contours point at while their holes are joined. The contours are then sorted by group
// number and every group is built behind them with coordinates of its own; at the end the
// groups move down over the scratch data.

namespace {

constexpr uint16_t kSignature = 0xAAAA;
constexpr int32_t kHeaderBytes = 128;
// The group number travels in bits 8 to 15 of a contour's flags while the contours are sorted;
// BuildGroups takes it out again.
constexpr uintptr_t kGroupBits = 0xFF00;

int32_t GroupNumber(const ModelPolygon* p)
{
    return int32_t((p->flags & kGroupBits) >> 8);
}

// polygonCount is the number of contours left after joining, and they lie unbroken from first on.
// That is what lets the later steps walk them with NextPolygon.
struct Cubicomp {
    bool integer = false;
    uint16_t vertexCount = 0;
    uint16_t recordCount = 0;
    ModelCoordinate* vertices = nullptr;
    ModelPolygon* first = nullptr;  // the first contour
    int32_t polygonCount = 0;
    bool used[256] = {};
    uint32_t steps = 0;
};

bool ReadVertices(Cubicomp& file)
{
    const size_t bytes = ArenaSize(size_t(file.vertexCount) * sizeof(ModelCoordinate));
    if (bytes + kArenaAlignment >= FreeModelBytes()) {
        ReportError(PS("Out of memory reading coordinates"), InputPosition());
        return false;
    }
    file.vertices = reinterpret_cast<ModelCoordinate*>(gModelMemory.bottom);
    // Only the positions are filled in below, so the other fields are cleared here.
    std::memset(gModelMemory.bottom, 0, bytes);
    gModelMemory.bottom += bytes;
    for (int32_t i = 0; i < file.vertexCount && !IsAborted(); ++i) {
        StepWhenDue(&file.steps, InputPosition());
        float* p = file.vertices[i].position;
        if (file.integer) {
            for (int k = 0; k < 3; ++k)
                p[k] = ReadInt16LE();
            // The rest of the record is passed over: an integer vertex takes 14 bytes in all, a
            // floating-point one 26.
            SkipInput(3 * 2 + 2);
        } else {
            for (int k = 0; k < 3; ++k)
                p[k] = ReadFloatLE();
            SkipInput(3 * 4 + 2);
        }
    }
    return !IsAborted();
}

void ReadRecords(Cubicomp& file)
{
    file.first = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
    for (int32_t r = 0; r < file.recordCount && !AtEndOfInput() && !IsAborted(); ++r) {
        const uint8_t contours = ReadUInt8();
        const uint8_t group = ReadUInt8();
        SkipInput(file.integer ? 16 : 20);
        ModelPolygon* recordStart = reinterpret_cast<ModelPolygon*>(gModelMemory.bottom);
        int32_t read = 0;
        // A contour of no vertices does not raise read, so the loop goes on until it has the
        // announced number of contours with vertices, or the input ends.
        while (read < contours && !AtEndOfInput() && !IsAborted()) {
            StepWhenDue(&file.steps, InputPosition());
            // The sign of the count is dropped: -5 and 5 both mean five vertices.
            const int32_t n = AbsShort(ReadInt16LE());
            if (n == 0 || IsAborted())
                continue;
            if (!PolygonFits(n, "Out of memory adding polygon", file.recordCount))
                return;
            ModelPolygon* contour = NewPolygonAtBottom(n);
            // The first contour of a record is the perimeter and those after it are holes.
            contour->flags = uintptr_t(group) << 8 | (read > 0 ? kContourHole : 0);
            ModelVertex* v = PolygonVertices(contour);
            for (int32_t i = 0; i < n && !IsAborted(); ++i) {
                const uint16_t index = ReadUInt16LE();
                if (IsAborted())
                    return;
                if (index >= file.vertexCount) {
                    ReportError(PS("Vertex out of range"), index);
                    return;
                }
                // The contour points into the vertex table, so contours can be moved about in
                // memory without touching their vertices.
                v[i].coordinate = &file.vertices[index];
            }
            ++read;
        }
        if (IsAborted())
            return;
        // Joining needs a perimeter and at least one hole. It gets read by address, and the value
        // it leaves there is what polygonCount grows by, so the sum has to come after it.
        if (read > 1) {
            OrientContours(recordStart, read);
            JoinHolesToPerimeters(recordStart, &read);
        }
        file.polygonCount += read;
        if (read > 0)
            file.used[group] = true;
    }
}

// A stable partition by group number: the polygons of each number come forward behind those
// of the smaller numbers, in their order. With room beside them they are copied out once, by
// the byte offsets of their numbers, and back; without it each run of one number moves down
// as a block.
void SortGroups(Cubicomp& file)
{
    ChangeProgress(PS("Sorting Groups"), PS("Polygon"), 1, file.polygonCount);
    char* const first = reinterpret_cast<char*>(file.first);
    const size_t bytes = size_t(gModelMemory.bottom - first);
    if (bytes + kArenaAlignment < FreeModelBytes()) {
        // The first pass adds up the bytes of each number, and the next loop turns the sums into
        // starting places. With 100 bytes for group 1 and 40 for group 3, group 1 starts at 0 and
        // group 3 at 100.
        size_t offset[256] = {};
        const ModelPolygon* p = file.first;
        for (int32_t i = 0; i < file.polygonCount; ++i, p = NextPolygon(p))
            offset[GroupNumber(p)] += PolygonRecordSize(p->vertexCount);
        size_t at = 0;
        for (size_t& o : offset) {
            const size_t size = o;
            o = at;
            at += size;
        }
        // The copy lies above the bottom, which is not raised, so the space needs no giving back.
        char* const scratch = gModelMemory.bottom;
        p = file.first;
        for (int32_t i = 0; i < file.polygonCount; ++i, p = NextPolygon(p)) {
            const size_t size = PolygonRecordSize(p->vertexCount);
            std::memcpy(scratch + offset[GroupNumber(p)], p, size);
            // Moving the place on by the record's size keeps contours of one number in their old
            // order.
            offset[GroupNumber(p)] += size;
        }
        std::memcpy(first, scratch, bytes);
    } else {
        // Everything before sorted is in its final place. The numbers 2 1 1 2 1 become 1 1 2 2 1
        // after the first run of ones is moved and 1 1 1 2 2 after the second.
        ModelPolygon* sorted = file.first;
        int32_t done = 0;
        for (int32_t g = 0; g < 256 && done < file.polygonCount && !IsAborted(); ++g) {
            if (!file.used[g])
                continue;
            ModelPolygon* p = sorted;
            for (int32_t i = done; i < file.polygonCount;) {
                if (GroupNumber(p) != g) {
                    p = NextPolygon(p);
                    ++i;
                    continue;
                }
                char* runStart = reinterpret_cast<char*>(p);
                int32_t run = 0;
                while (i < file.polygonCount && GroupNumber(p) == g) {
                    p = NextPolygon(p);
                    ++i;
                    ++run;
                }
                const int32_t length = int32_t(reinterpret_cast<char*>(p) - runStart);
                // The run changes places with the contours between sorted and itself. Nothing from
                // p on is touched, so p still points at the next contour to look at.
                MoveBlockDown(runStart, reinterpret_cast<char*>(sorted), length);
                sorted = reinterpret_cast<ModelPolygon*>(reinterpret_cast<char*>(sorted) + length);
                done += run;
                StepWhenDue(&file.steps, done);
            }
        }
    }
    StepProgress(file.polygonCount);
}

// A change of number ends a group, so contours of one number that were not side by side would give
// several groups.
void BuildGroups(Cubicomp& file)
{
    ChangeProgress(PS("Building Groups"), PS("Polygon"), 1, file.polygonCount);
    const ModelPolygon* p = file.first;
    int32_t built = 0;
    while (built < file.polygonCount && !IsAborted()) {
        const int32_t g = GroupNumber(p);
        BuildingGroup build;
        if (!build.Make())
            return;
        while (built < file.polygonCount && GroupNumber(p) == g && !IsAborted()) {
            const int32_t n = p->vertexCount;
            if (!PolygonFits(n, "Out of memory creating vertices", n))
                return;
            ModelPolygon* polygon = NewPolygonAtBottom(n, p->colour);
            // The group number is removed and the low flags are kept: 0x0501 becomes 0x0001.
            polygon->flags = p->flags & ~kGroupBits;
            polygon->reserved = p->reserved;
            ModelVertex* v = PolygonVertices(polygon);
            const ModelVertex* from = PolygonVertices(p);
            for (int32_t i = 0; i < n && !IsAborted(); ++i) {
                const float* c = from[i].coordinate->position;
                v[i].flags = from[i].flags;
                // The vertices get new coordinates because the table they point at is overwritten
                // when the groups move down.
                v[i].coordinate = NewCoordinate(&build.coordinateCount, c[0], c[1], c[2]);
            }
            InsertPolygon(&polygon, &build.polygonCount);
            p = NextPolygon(p);
            StepWhenDue(&file.steps, ++built);
        }
        build.Close(nullptr);
    }
    StepProgress(file.polygonCount);
}

}  // namespace

bool ImportCubicomp()
{
    ResetInput();
    const uint16_t signature = ReadUInt16LE();
    if (IsAborted() || signature != kSignature) {
        if (!IsAborted())
            ReportError(PS("This is not a Cubicomp file"), signature);
        CloseInput();
        return false;
    }
    Cubicomp file;
    // The word after the signature is 1 for integer vertices; another value means floating point.
    file.integer = ReadUInt16LE() == 1;
    SeekInput(22);
    file.vertexCount = ReadUInt16LE();
    file.recordCount = ReadUInt16LE();
    SeekInput(kHeaderBytes);
    // Marks the start of the scratch data, so it has to be taken before ReadVertices claims
    // memory.
    char* const start = gModelMemory.bottom;
    BeginProgress(PS("Reading Cubicomp"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    if (!IsAborted() && ReadVertices(file)) {
        ReadRecords(file);
        if (!IsAborted() && file.polygonCount > 0) {
            SortGroups(file);
            BuildGroups(file);
            MoveGroupsDownTo(start);
        }
    }
    CloseInput();
    return FinishImport();
}
