/*
 * Reads two unrelated kinds of file, told apart by the file type of the input. A Quad file is a
 * run of coded records that QuadReader turns into groups of points, lines, triangles and quads.
 * Text is read as contours when its first token is a number, and otherwise as groups with a node
 * table and polygons that index it. Both text readers start from the beginning again after that
 * look at the first token. The colour of keyword groups carries over from one group to the next.
 */
#include "QuadGenericFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cmath>
#include <cstring>

// Only the input's file type tells a Quad file: its records have no mark of their own.
// Generic polygon positions are read whole, so that a node list of any length can be named.

namespace {

constexpr uint32_t kQuadFileType = 0x514E4D44;  // 'QNMD'
// What follows a code in one record: four points of three 32-bit numbers, 4 * 12 bytes.
constexpr int32_t kSkippedBytes = 48;

const uint32_t kQuadPalette[16] = {
    0xFF808080, 0xFFFF0000, 0xFFFF0080, 0xFFFF00FF, 0xFF8000FF, 0xFF0000FF, 0xFF0080FF, 0xFF00FFFF,
    0xFF00FF80, 0xFF00FF00, 0xFF80FF00, 0xFFFFFF00, 0xFFFF8000, 0xFF800000, 0xFF008000, 0xFF000080};

struct QuadPoint {
    int32_t v[3];
    bool operator==(const QuadPoint& o) const
    {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
    bool operator!=(const QuadPoint& o) const { return !(*this == o); }
};

QuadPoint ReadQuadPoint()
{
    QuadPoint p;
    for (int32_t& value : p.v)
        value = ReadInt32BE();
    return p;
}

// The file's numbers are thousandths, and z is moved by 50 and turned round: a z of 10000 becomes
// -(10 + 50) = -60.
void Place(const QuadPoint& p, CoordQuad& quad, int i)
{
    quad.x[i] = float(p.v[0] / 1000.0);
    quad.y[i] = float(p.v[1] / 1000.0);
    quad.z[i] = float(-(p.v[2] / 1000.0 + 50.0));
}

// The count must not be above kSkippedBytes, the size of the buffer.
void Skip(int32_t count)
{
    unsigned char bytes[kSkippedBytes];
    ReadBytes(bytes, count);
}

// A group is begun by code -2 and filled by the codes after it. While `open` is false the records
// are still read in full but build nothing, which keeps the input in step with the codes.
struct QuadReader {
    BuildingGroup group;
    bool open = false;

    void Close()
    {
        if (open)
            group.Close(nullptr);
        open = false;
    }

    void Line(const QuadPoint& from, const QuadPoint& to, uint32_t colour)
    {
        CoordQuad line = {2, colour, 0, {}, {}, {}};
        Place(from, line, 0);
        Place(to, line, 1);
        CoordQuadPoly(&group.coordinateCount, &group.polygonCount, line);
    }

    void Polygon(int16_t code)
    {
        QuadPoint p[4];
        for (QuadPoint& point : p)
            point = ReadQuadPoint();
        if (IsAborted() || !open)
            return;
        // Points repeated at the end shorten the polygon: A B C C is a triangle, A B B B a line
        // and A A A A a single point.
        int32_t count = 4;
        if (p[3] == p[2])
            count = p[2] != p[1] ? 3 : p[0] == p[1] ? 1 : 2;
        CoordQuad quad = {count, kQuadPalette[code], 0, {}, {}, {}};
        for (int i = 0; i < count; ++i)
            Place(p[i], quad, i);
        CoordQuadPoly(&group.coordinateCount, &group.polygonCount, quad);
    }

    // The code holds both the colour and the number of records: 35 is 2 * 16 + 3, so eight points
    // in two records, in colour 3, joined by up to seven lines.
    void Polyline(int16_t code)
    {
        const uint32_t colour = kQuadPalette[code % 16];
        QuadPoint previous = {};
        for (int32_t run = 0; run < code / 16 && !IsAborted(); ++run) {
            // A further record of the same polyline has its own code word in front; the first code
            // already told its meaning, so the word is just passed over.
            if (run > 0)
                ReadUInt16BE();
            for (int32_t i = 0; i < 4 && !IsAborted(); ++i) {
                const QuadPoint p = ReadQuadPoint();
                const bool first = run == 0 && i == 0;
                // A second point equal to the first draws no line; `previous` still moves on, so
                // the third point joins up as usual.
                const bool repeat = run == 0 && i == 1 && p == previous;
                if (!first && !repeat && open && !IsAborted())
                    Line(previous, p, colour);
                previous = p;
            }
        }
    }

    void Read()
    {
        int16_t code = ReadInt16BE();
        if (code != -2)
            return;
        uint32_t steps = 0;
        while (code != -3 && !AtEndOfInput() && !IsAborted()) {
            StepWhenDue(&steps, InputPosition());
            // -2 ends the group before it and begins the next, -3 ends the loop, and a code
            // outside the drawn ranges costs one record's bytes.
            if (code == -2) {
                Close();
                open = group.Make();
                Skip(kSkippedBytes);
            } else if (code >= 0 && code <= 15) {
                Polygon(code);
            } else if (code >= 16 && code <= 79) {
                Polyline(code);
            } else {
                Skip(kSkippedBytes);
            }
            if (InputLeftBefore(InputSize()) < 26)
                break;
            code = ReadInt16BE();
        }
        StepProgress(InputSize());
        Close();
    }
};

// Works on an upper-case copy, so the token keeps its letters; `keyword` itself must be given in
// upper case.
bool IsKeyword(const unsigned char* token, const char* keyword)
{
    PStr255 upper;
    PStrCpy(upper, token);
    PStrUpperCase(upper);
    return IsText(upper, keyword);
}

// Values outside 0 to 1 are held at the ends: 1.2 gives 306 and becomes 255, and -0.1 becomes 0.
uint8_t ColourByte(double value)
{
    const int32_t rounded = RoundToInt(value * 255.0);
    return uint8_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// A contour is a line with its point count and height, then a line with x and z for each point.
// Neighbouring points are joined by polygons of two vertices, with the height as y.
void ReadContours()
{
    BuildingGroup build;
    if (!build.Make())
        return;
    const uint32_t colour = 0xFFFFFFFFu;
    uint32_t steps = 0;
    while (!AtEndOfText() && !IsAborted()) {
        const int32_t n = ReadIntToken();
        const float height = float(ReadRealToken());
        ReadNextLine();
        float first[2] = {0, 0};
        float previous[2] = {0, 0};
        int32_t read = 0;
        for (int32_t i = 0; i < n && !AtEndOfText() && !IsAborted(); ++i) {
            StepWhenDue(&steps, InputPosition());
            const float x = float(ReadRealToken());
            const float z = float(ReadRealToken());
            ReadNextLine();
            if (n == 1) {
                CoordQuad point = {1, colour, 0, {x}, {height}, {z}};
                CoordQuadPoly(&build.coordinateCount, &build.polygonCount, point);
            } else if (read > 0) {
                CoordQuad line = {2, colour, 0, {previous[0], x}, {height, height}, {previous[1], z}};
                CoordQuadPoly(&build.coordinateCount, &build.polygonCount, line);
            } else {
                first[0] = x;
                first[1] = z;
            }
            previous[0] = x;
            previous[1] = z;
            ++read;
        }
        // Ends less than 4 units apart are joined to close the contour: from (0, 0) to (2, 3) is
        // about 3.6 and closes, to (0, 4) stays open. With fewer than three points the closing
        // line would only go back over the one already drawn.
        if (n > 1 && read >= 3 && !IsAborted() &&
            std::hypot(double(previous[0]) - first[0], double(previous[1]) - first[1]) < 4.0) {
            CoordQuad line = {2, colour, 0, {previous[0], first[0]}, {height, height},
                              {previous[1], first[1]}};
            CoordQuadPoly(&build.coordinateCount, &build.polygonCount, line);
        }
    }
    build.Close(nullptr);
}

// Lines are passed over up to the one that begins with POLYGONS; if none does, the count stays 0
// and the group gets no polygons.
void ReadPolygons(TableGroup& build, uint32_t colour)
{
    int32_t count = 0;
    bool found = false;
    while (!found && !AtEndOfText() && !IsAborted()) {
        found = IsKeyword(ReadToken(), "POLYGONS");
        if (found)
            count = ReadIntToken();
        ReadNextLine();
    }
    uint32_t steps = 0;
    for (int32_t k = 0; k < count && !IsAborted(); ++k) {
        StepWhenDue(&steps, InputPosition());
        int32_t n;
        if (!NextNumberOverLines(&n))
            return;
        if (n <= 0) {
            ReadNextLine();
            continue;
        }
        if (!PolygonFits(n, "Out of memory reading polygon", n))
            return;
        ModelPolygon* polygon = NewPolygonAtBottom(n, colour);
        ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n && !IsAborted(); ++i) {
            int32_t position;
            if (!NextNumberOverLines(&position)) {
                // The text ended inside the entry: what it has is all there is.
                gModelMemory.bottom -= PolygonRecordSize(n) - PolygonRecordSize(i);
                // With n = 5 and two positions read, the bottom has gone back by three vertices;
                // the count must follow it before the record is inserted.
                polygon->vertexCount = i;
                break;
            }
            // A position counts the nodes kept in the table from 0; it is not the number written
            // beside the node.
            if (position < 0 || position >= build.tableLength) {
                ReportError(PS("Vertex out of range"), position);
                return;
            }
            v[i].coordinate = build.table[position];
        }
        InsertPolygon(&polygon, &build.polygonCount);
    }
}

void ReadKeywordGroups()
{
    // Declared outside the loop, so a group without a COLOR line takes the colour of the group
    // before; the name starts empty in each.
    uint32_t colour = 0xFFFFFFFFu;
    while (!AtEndOfText() && !IsAborted()) {
        TableGroup build;
        if (!build.Make())
            return;
        PStr255 name = {0};
        bool nodes = false;
        int32_t nodeCount = 0;
        while (!nodes && !AtEndOfText() && !IsAborted()) {
            const unsigned char* keyword = ReadToken();
            if (IsKeyword(keyword, "SURFACE")) {
                PStrCpy(name, TrimmedCopy(ReadRestOfLine()));
                continue;
            }
            if (IsKeyword(keyword, "COLOR")) {
                const uint8_t r = ColourByte(ReadRealToken());
                const uint8_t g = ColourByte(ReadRealToken());
                const uint8_t b = ColourByte(ReadRealToken());
                colour = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            } else if (IsKeyword(keyword, "NODES")) {
                nodeCount = ReadIntToken();
                nodes = true;
            }
            ReadNextLine();
        }
        if (nodes &&
            build.TakeVertexTable(nodeCount, "Out of memory reading coordinates", nodeCount)) {
            bool any = false;
            int32_t last = 0;
            uint32_t steps = 0;
            for (int32_t i = 0; i < nodeCount && !AtEndOfText() && !IsAborted(); ++i) {
                StepWhenDue(&steps, InputPosition());
                const int32_t number = ReadIntToken();
                const float x = float(ReadRealToken());
                const float y = float(ReadRealToken());
                const float z = float(ReadRealToken());
                ReadNextLine();
                // Nodes are kept while their numbers rise, beginning at 0 or above: 1, 2, 2, 5
                // keeps three, and node 5 lands at position 2 without leaving a gap.
                if (any ? number <= last : number < 0)
                    continue;
                any = true;
                last = number;
                build.Add(x, y, z);
            }
            if (build.tableLength > 0)
                ReadPolygons(build, colour);
            build.DropVertexTable();
        }
        build.Close(name);
    }
}

}  // namespace

bool ImportQuadGeneric()
{
    if (CurrentState()->inputFileType == kQuadFileType) {
        ResetInput();
        BeginProgress(PS("Reading Quad"), PS("File Position"), 1, InputSize());
        RefreshProgress();
        QuadReader reader;
        reader.Read();
        CloseInput();
    } else {
        BeginTextInput();
        BeginProgress(PS("Reading Generic"), PS("File Position"), 1, InputSize());
        RefreshProgress();
        if (!AtEndOfText()) {
            const unsigned char* first = ReadToken();
            const bool contours = first[0] > 0 && IsDigits(first);
            RestartTextInput();
            if (contours)
                ReadContours();
            else
                ReadKeywordGroups();
            StepProgress(InputSize());
        }
        EndTextInput();
    }
    return FinishImport();
}
