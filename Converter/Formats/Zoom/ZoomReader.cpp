/*
 * Reads a Zoom file from the current input buffer into model groups. ImportZoom passes over the
 * first 512 bytes, takes the layer count and calls ReadLayer for each layer until one fails.
 * ReadLayer loads four tables into strings, and BuildLayer follows them from face position to face
 * record to element run to point, with ClosedFace and OpenList making the polygons. ReadMaterials
 * and ReadNames then go over the finished groups; they run in that order because each reads on
 * from where the step before stopped.
 */
#include "ZoomFormat.h"

#include "GroupAttributes.h"
#include "GroupBuilding.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>
#include <string>
#include <vector>

// A layer's element stream, face positions, faces and points are read whole, then the faces
// are built from them. Every offset a face gives is checked against the table it points
// into, the whole record or element run included. Polygons carry their material number as
// their colour until the material table, which follows the layers, is read.

namespace {

constexpr int64_t kFaceRecordSize = 28;
constexpr int64_t kPointRecordSize = 20;
constexpr int64_t kMaterialRecordSize = 46;

// Makes no range check of its own: the caller must know that four bytes from at lie in the table.
uint32_t BE32At(const std::string& bytes, int64_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t BE16At(const std::string& bytes, int64_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint16_t(p[0] << 8 | p[1]);
}

float FloatAt(const std::string& bytes, int64_t at)
{
    return FloatFromBigEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

// Lives for one ReadLayer call, so the four tables are freed before the next layer is read.
struct Layer {
    BuildingGroup build;
    std::string elements, positions, faces, points;
};

// Bytes of the file into a table; false after the report when the file ends first.
bool ReadTable(std::string* table, uint32_t size)
{
    table->resize(size);
    if (size == 0)
        return true;
    return ReadBytes(&(*table)[0], int32_t(size)) == int32_t(size) && !IsAborted();
}

void SkipBlock(uint32_t size)
{
    // Added in 64 bits, as a position plus a 32-bit size can pass the int32 range.
    if (size > 0)
        PlaceInputAt(int64_t(InputPosition()) + size);
}

// The point of an element, through the point table; null after the report.
ModelCoordinate* PointOf(Layer& l, uint32_t element, int32_t within)
{
    // The low 16 bits are the point number, read as signed: 0x00020005 means point 5, while 0x8000
    // turns negative and is refused.
    const int32_t number = int16_t(element & 0xFFFF);
    const int64_t count = int64_t(l.points.size()) / kPointRecordSize;
    if (number < 0 || number >= count) {
        ReportError(PS("Point index out of range"), number);
        return nullptr;
    }
    // Asks for room for one vertex besides the coordinate, because add in ClosedFace writes that
    // vertex without a check of its own.
    if (PolygonRecordSize(1) + kCoordinateRecordSize + kArenaAlignment >= FreeModelBytes()) {
        ReportError(PS("Out of memory adding vertex"), within);
        return nullptr;
    }
    // Point 3 starts at byte 60, with x at 60, z at 64 and y at 68.
    const int64_t at = int64_t(number) * kPointRecordSize;
    // Stored x, z, y.
    return NewCoordinate(&l.build.coordinateCount, FloatAt(l.points, at), FloatAt(l.points, at + 8),
                         FloatAt(l.points, at + 4));
}

// Hands out a face's elements one at a time. BuildLayer has checked that the full count lies in
// the stream, so left alone bounds the reads; contour heads use up the same budget as points.
struct ElementReader {
    const std::string& stream;
    int64_t at;
    int64_t left;  // elements of the face not yet taken

    bool Next(uint32_t* element)
    {
        if (left <= 0)
            return false;
        *element = BE32At(stream, at);
        at += 4;
        --left;
        return true;
    }
};

// Builds one polygon at the bottom of model memory, vertex by vertex. Until InsertPolygon takes
// it, it must stay the last record there, since each new vertex is written right behind the one
// before.
void ClosedFace(Layer& l, ElementReader& in, uint32_t contours, uint32_t material)
{
    if (PolygonRecordSize(0) + kArenaAlignment >= FreeModelBytes()) {
        ReportError(PS("Out of memory adding polygon"), l.build.polygonCount);
        return;
    }
    ModelPolygon* polygon = NewPolygonAtBottom(0, material);
    auto add = [&](ModelCoordinate* c) {
        ModelVertex* v = PolygonVertices(polygon) + polygon->vertexCount;
        v->flags = 0;
        v->coordinate = c;
        ++polygon->vertexCount;
        gModelMemory.bottom += sizeof(ModelVertex);
    };
    uint32_t element;
    // Without further contours the run is plain points, and no closing vertex is added.
    if (contours == 0) {
        int32_t within = 0;
        while (!IsAborted() && in.Next(&element))
            if (ModelCoordinate* c = PointOf(l, element, within++))
                add(c);
    } else {
        // The contours value counts those beyond the first, so 2 means three passes. They all go
        // into one polygon, each closed by repeating its first point.
        for (uint32_t k = 0; k <= contours && !IsAborted(); ++k) {
            uint32_t count, unused;
            if (!in.Next(&count) || !in.Next(&unused))
                break;
            ModelCoordinate* first = nullptr;
            // The count includes the unused word, so one point fewer follows: 5 gives four points,
            // or five vertices with the closing one. Adding to i instead of subtracting from the
            // unsigned count keeps a count of 0 from wrapping round.
            for (uint32_t i = 0; i + 1 < count && !IsAborted() && in.Next(&element); ++i) {
                ModelCoordinate* c = PointOf(l, element, int32_t(i));
                if (!c)
                    break;
                if (!first)
                    first = c;
                add(c);
            }
            if (first && !IsAborted()) {
                // PointOf made sure of room for its own vertex, not for this repeated one.
                if (PolygonRecordSize(1) + kArenaAlignment >= FreeModelBytes()) {
                    ReportError(PS("Out of memory adding vertex"), int32_t(count));
                    break;
                }
                add(first);
            }
        }
    }
    if (IsAborted() || polygon->vertexCount == 0) {
        // Drops an empty or unfinished polygon by moving the bottom back to where it began.
        gModelMemory.bottom = reinterpret_cast<char*>(polygon);
        return;
    }
    InsertPolygon(&polygon, &l.build.polygonCount);
}

// Cuts a run of points into two-vertex polygons with a sliding pair: slot 1 takes the new point,
// then moves to slot 0 for the next. Four points give three segments, a single point none. Each
// call starts afresh, so separate lists are not joined.
void OpenList(Layer& l, ElementReader& in, int64_t count, uint32_t material)
{
    CoordQuad segment{};
    segment.vertexCount = 2;
    segment.colour = material;
    uint32_t element;
    for (int64_t i = 0; i < count && !IsAborted() && in.Next(&element); ++i) {
        const int32_t number = int16_t(element & 0xFFFF);
        const int64_t points = int64_t(l.points.size()) / kPointRecordSize;
        if (number < 0 || number >= points) {
            ReportError(PS("Point index out of range"), number);
            return;
        }
        const int64_t at = int64_t(number) * kPointRecordSize;
        segment.x[1] = FloatAt(l.points, at);
        segment.y[1] = FloatAt(l.points, at + 8);
        segment.z[1] = FloatAt(l.points, at + 4);
        if (i > 0 && !CoordQuadPoly(&l.build.coordinateCount, &l.build.polygonCount, segment))
            return;
        segment.x[0] = segment.x[1];
        segment.y[0] = segment.y[1];
        segment.z[0] = segment.z[1];
    }
}

// Offsets in the tables count 4-byte words and are multiplied by 4 to give bytes. One out of range
// ends the layer's faces.
void BuildLayer(Layer& l, int32_t layerNumber)
{
    const int64_t faceWords = int64_t(l.faces.size()) / 4;
    const int64_t entries = int64_t(l.positions.size()) / 4;
    for (int64_t e = 0; e < entries && !IsAborted(); ++e) {
        if ((e & 0xFF) == 0xFF && ProgressUpdateDue())
            StepProgress(layerNumber);
        // A face record takes 7 words: in a table of 10 words, offset 3 is the last that fits.
        const int32_t offset = int32_t(BE32At(l.positions, e * 4));
        // The whole 28-byte record must lie in the table, not only its first word.
        if (offset < 0 || int64_t(offset) + kFaceRecordSize / 4 > faceWords) {
            ReportError(PS("Object position out of range"), offset);
            return;
        }
        const int64_t record = int64_t(offset) * 4;
        const uint8_t flags = uint8_t(l.faces[size_t(record + 2)]);
        const uint32_t material = BE32At(l.faces, record + 4) & 0xFFFF;
        // A start word of 5 puts the run at byte 20: an 8-byte head with count, kind and contours,
        // then the elements from byte 28.
        const int64_t start = int64_t(BE32At(l.faces, record + 12)) * 4;
        const int64_t streamSize = int64_t(l.elements.size());
        if (start < 0 || start + 8 > streamSize) {
            ReportError(PS("Face elements out of range"), int32_t(start / 4));
            return;
        }
        const int64_t count = BE16At(l.elements, start);
        const uint8_t kind = uint8_t(l.elements[size_t(start + 2)]);
        const uint32_t contours = uint8_t(l.elements[size_t(start + 3)]);
        // The check above covers the head, which has to be readable before the count is known;
        // this one covers the elements.
        if (start + 8 + count * 4 > streamSize) {
            ReportError(PS("Face elements out of range"), int32_t(start / 4));
            return;
        }
        // Lets kinds 0x40 to 0x4F through; other faces are passed over without a report.
        if ((kind >> 6) != 1 || (kind & 0x30) != 0)
            continue;
        ElementReader in{l.elements, start + 8, count};
        // Bit 0 of the flags marks an open face, which becomes segments instead of one polygon.
        if ((flags & 1) == 0) {
            ClosedFace(l, in, contours, material);
        } else if (contours == 0) {
            OpenList(l, in, count, material);
        } else {
            // An open list is headed by its count alone, one word against the two of a closed
            // contour, and the count is all points.
            for (uint32_t k = 0; k <= contours && !IsAborted(); ++k) {
                uint32_t c;
                if (!in.Next(&c))
                    break;
                OpenList(l, in, c, material);
            }
        }
    }
}

// False when the layer's blocks end past the end of the file: a file that is not Zoom (nothing
// else tells it), or one cut short, whose layers read so far are kept.
bool ReadLayer(int32_t layerNumber)
{
    Layer l;
    // Taken before the sizes are read, so that the report can name where the layer begins.
    const int32_t start = InputPosition();
    if (!l.build.Make())
        return false;
    if (ProgressUpdateDue())
        StepProgress(layerNumber);
    uint32_t sizes[9];
    for (uint32_t& s : sizes)
        s = ReadUInt32BE();
    if (IsAborted())
        return false;
    // Nine 32-bit sizes can add up to more than 32 bits hold.
    uint64_t blocks = 0;
    for (uint32_t s : sizes)
        blocks += s;
    if (int64_t(blocks) > InputLeftBefore(InputSize())) {
        l.build.Close(nullptr);
        ReportCutShort(PS("Not a Zoom file, or cut short: the layer that begins here ends past the "
                          "end of the file"),
                       start);
        return false;
    }
    // The tables go into strings, not model memory, yet the free model bytes serve as their limit
    // as well.
    const uint64_t tables = uint64_t(sizes[1]) + sizes[2] + sizes[3] + sizes[5];
    if (tables + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading layer"), tables > INT32_MAX ? INT32_MAX : int32_t(tables));
        return false;
    }
    // The blocks lie in the order of their sizes, so the unused ones have to be skipped in step
    // with the tables.
    SkipBlock(sizes[0]);
    if (!ReadTable(&l.elements, sizes[1]) || !ReadTable(&l.positions, sizes[2]) ||
        !ReadTable(&l.faces, sizes[3]))
        return false;
    SkipBlock(sizes[4]);
    if (!ReadTable(&l.points, sizes[5]))
        return false;
    for (int i = 6; i < 9; ++i)
        SkipBlock(sizes[i]);
    BuildLayer(l, layerNumber);
    l.build.Close(nullptr);
    return !IsAborted();
}

bool Left(int64_t bytes)
{
    return !IsAborted() && InputLeftBefore(InputSize()) >= bytes;
}

// The material table after the layers; a file that ends before it has none, and every
// polygon's material is then past the table.
void ReadMaterials()
{
    std::string table;
    // Two blocks stand before the materials: a 16-bit count of 315-byte records, then a block
    // headed by its length in bytes.
    if (Left(2))
        SkipBlock(uint32_t(ReadUInt16BE()) * 315);
    if (Left(2))
        SkipBlock(ReadUInt16BE());
    if (Left(2)) {
        const uint16_t size = ReadUInt16BE();
        if (uint64_t(size) + kArenaAlignment >= uint64_t(FreeModelBytes())) {
            ReportError(PS("Out of memory reading materials"), size);
            return;
        }
        if (!Left(size) || !ReadTable(&table, size))
            table.clear();
    }
    if (IsAborted())
        return;
    const uint16_t size = uint16_t(table.size());
    // A partial record at the end is left out: 100 bytes hold two materials.
    const int64_t materials = size / kMaterialRecordSize;
    auto word = [&table](int64_t m, int w) { return int16_t(BE16At(table, m * kMaterialRecordSize + 2 * w)); };
    // Turns percent into 0 to 255, cut off at both ends: 50 gives 127, 120 gives 255 and a
    // negative value 0.
    auto byte = [](int32_t percent) {
        const int32_t v = percent * 255 / 100;
        return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    // The colour replaces the material number in place, so this pass can run just once; a second
    // would take colours for numbers.
    for (ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
        bool first = true;
        ModelPolygon* p = g->polygons;
        for (int32_t i = 0; i < g->info.polygonCount; ++i, p = NextPolygon(p)) {
            const int64_t m = int64_t(p->colour);
            if (m >= materials) {
                p->colour = 0xFFFFFFFFu;
                continue;
            }
            p->colour = 0xFF000000u | byte(word(m, 14)) << 16 | byte(word(m, 15)) << 8 | byte(word(m, 16));
            // The group's attributes come from its first polygon with a known material; later
            // polygons change their own colour and nothing else.
            if (first) {
                first = false;
                g->attributes.groupColour = p->colour;
                g->attributes.levelColour1 =
                    (g->attributes.levelColour1 & 0x00FFFFFFu) | byte(100 - word(m, 21)) << 24;
                g->attributes.value1 = float(word(m, 19));
            }
        }
    }
}

// Matches names to groups by place: the n-th 28-byte record goes to the n-th group, and a blank
// one leaves its group's name as it was.
void ReadNames()
{
    if (!Left(4))
        return;
    const uint32_t count = ReadUInt32BE();
    // A larger count is not read as a name table, and the groups keep the names they have.
    if (count > 65535)
        return;
    uint32_t read = 0;
    for (ModelGroup* g = gModelMemory.firstGroup; g && read < count && Left(28); g = g->next, ++read) {
        char record[28];
        ReadBytes(record, 28);
        // A name that fills all 24 bytes has no terminator, hence the limit; info.name stores the
        // length in front of the text.
        size_t length = 0;
        while (length < 24 && record[length] != 0)
            ++length;
        if (length == 0)
            continue;
        if (length > 31)
            length = 31;
        g->info.name[0] = uint8_t(length);
        std::memcpy(g->info.name + 1, record, length);
    }
}

}  // namespace

bool ImportZoom()
{
    ResetInput();
    ReadUInt16BE();
    // Together with the two bytes read above, this puts the layer count at byte 512.
    SkipInput(510);
    const uint16_t layers = ReadUInt16BE();
    if (IsAborted() || layers < 1) {
        CloseInput();
        return false;
    }
    BeginProgress(PS("Reading Zoom"), PS("Layer"), 1, layers);
    RefreshProgress();
    bool whole = true;
    for (int32_t i = 1; i <= layers && whole; ++i)
        whole = ReadLayer(i);
    // Cut short: what follows the layers is not there, and the polygons stay white.
    if (!whole)
        SeekInput(InputSize());
    StepProgress(layers);
    if (!IsAborted() && CurrentState()->groupCount > 0) {
        // After a layer cut short the input stands at its end, so the Left tests in both readers
        // fail and no bytes are taken for materials or names.
        ReadMaterials();
        ReadNames();
    }
    CloseInput();
    return FinishImport();
}
