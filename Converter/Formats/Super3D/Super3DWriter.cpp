/*
 * Writes the model as numbered Super3D statements, one object per group. WriteModel sets up the
 * shared gWriter, writes the placements when there are several groups, and calls WriteDrawing for
 * each group. The polygon walk there uses a colour callback, which opens a new shape when the
 * colour changes, and a DrawingWriter, which turns outlines and pieces into statements. Positions
 * pass through Place, which applies the current group's matrix, so that matrix must be set before
 * a group is drawn.
 */
#include "Super3DFormat.h"

#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>
#include <cmath>
#include <string>

// Every statement line carries its number, a ";" and a tab before the keyword; operands are
// separated by tabs. A model of several groups begins with a root that places each group's
// object once, unmoved.

namespace {

// The statement number runs on through all objects, while the matrix, pen and colour follow the
// group being written. The pen is kept in model axes, before z is negated.
struct Writer {
    int32_t statement = 0;
    const ModelMatrix* matrix = nullptr;  // null: the identity
    bool penSet = false;
    double pen[3] = {0, 0, 0};
    uint32_t colour = 0;
};

Writer gWriter;

// Text beyond 255 characters is cut, the most that a Pascal string's length byte can tell.
void Line(const std::string& text)
{
    PStr255 line;
    const size_t n = text.size() > 255 ? 255 : text.size();
    line[0] = uint8_t(n);
    std::memcpy(line + 1, text.data(), n);
    WriteLine(line);
}

std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The first statement of an export has the number 0. Object headings go through Line instead and
// so take no number.
void Statement(const std::string& keyword, const std::string& operands)
{
    Line(Text(NumToPStr(gWriter.statement++)) + ";\t" + keyword + operands);
}

std::string Real(double value)
{
    return Text(RealToPaddedPStr(FiniteOrZero(value), 0, 5));
}

struct Position {
    double x, y, z;
    bool operator==(const Position& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The group's placement is worked into the coordinates here, which is why the root can place the
// objects unmoved.
Position Place(const ModelCoordinate* c)
{
    Position p{c->position[0], c->position[1], c->position[2]};
    if (gWriter.matrix)
        TransformPoint(&p.x, &p.y, &p.z, gWriter.matrix);
    return p;
}

// The only place where z changes sign. Positions compared or stored elsewhere keep the model's
// direction.
void PositionStatement(const char* keyword, const Position& p)
{
    Statement(keyword, "\t" + Real(p.x) + "\t" + Real(p.y) + "\t" + Real(-p.z));
}

// Widens a byte to the file's range: 128 becomes 32768, and 255 becomes 65535 instead of 65280, so
// that full intensity reaches the end of the range.
std::string Component(uint32_t byte)
{
    return Text(NumToPStr(byte == 255 ? 65535 : int32_t(byte * 256)));
}

void Fill(uint32_t colour)
{
    Statement("fill", "\t" + Component(colour >> 16 & 0xFF) + "\t" + Component(colour >> 8 & 0xFF) +
                          "\t" + Component(colour & 0xFF));
}

// A start is left out when the pen is already at the point, so joined edges need just one. The pen
// state is not updated here; the LineTo that follows in each caller does that.
void MoveTo(const Position& p)
{
    if (!gWriter.penSet || !(Position{gWriter.pen[0], gWriter.pen[1], gWriter.pen[2]} == p))
        PositionStatement("start", p);
}

void LineTo(const Position& p)
{
    PositionStatement("line", p);
    gWriter.penSet = true;
    gWriter.pen[0] = p.x;
    gWriter.pen[1] = p.y;
    gWriter.pen[2] = p.z;
}

// Receives the polygons from the walk. Outline draws the edges with the pen and returns to the
// first vertex, so a triangle takes three line statements. Piece writes points, lines and filled
// polygons.
struct DrawingWriter {
    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        const Position first = Place(v[0].coordinate);
        MoveTo(first);
        for (int32_t i = 1; i < n; ++i)
            LineTo(Place(v[i].coordinate));
        LineTo(first);
    }
    void Piece(const ModelPolygon* piece)
    {
        const int32_t n = piece->vertexCount;
        const ModelVertex* v = PolygonVertices(piece);
        // Corners are compared as rounded to five decimals: 0.000001 * 1e5 = 0.1 rounds to 0 and
        // so meets a corner at 0. The piece is noted but still written.
        if (CornersFallTogether(piece, [](const ModelVertex& vertex) {
                const Position p = Place(vertex.coordinate);
                return Position{std::nearbyint(p.x * 1e5), std::nearbyint(p.y * 1e5),
                                std::nearbyint(p.z * 1e5)};
            }))
            NoteLeftOut(LeftOut::kFallenTogether);
        if (n == 1) {
            PositionStatement("point", Place(v[0].coordinate));
            // A point statement lifts the pen when the file is read, as polygon does below, so the
            // next line must begin with its own start.
            gWriter.penSet = false;
        } else if (n == 2) {
            MoveTo(Place(v[0].coordinate));
            LineTo(Place(v[1].coordinate));
        } else if (n > 2) {
            // Separates this polygon from one written just before. Without a statement in between,
            // the reader would join their corners into a single polygon.
            Statement("normal", "\t0.000 0.000 0.000 ");
            for (int32_t i = 0; i < n; ++i)
                PositionStatement("polygon", Place(v[i].coordinate));
            gWriter.penSet = false;
        }
    }
};

void WriteDrawing(const ModelGroup* group, const char* base, bool progress)
{
    // With this option the group's coordinates come first, as points in the group colour and in a
    // shape of their own.
    if (CurrentState()->exportVertices) {
        Statement("shape", "\t0\t0\t0");
        Fill(group->attributes.groupColour);
        for (int32_t i = 0; i < group->info.coordinateCount; ++i)
            PositionStatement("point", Place(GroupCoordinate(group, i)));
        Statement("end", "\t0\t0\t0");
    }
    Statement("shape", "\t0\t0\t0");
    DrawingWriter writer;
    auto colour = [base, progress](int32_t p, const ModelPolygon* polygon) {
        if (progress && (p & 0xFF) == 0xFF && ProgressUpdateDue())
            StepProgress(int32_t(reinterpret_cast<const char*>(polygon) - base));
        // The first polygon always writes its fill, because the remembered colour may come from
        // the previous group. A later change of colour closes the shape and opens another, which
        // also lifts the pen.
        if (p == 0 || polygon->colour != gWriter.colour) {
            if (p != 0) {
                Statement("end", "\t0\t0\t0");
                Statement("shape", "\t0\t0\t0");
            }
            gWriter.colour = polygon->colour;
            Fill(polygon->colour);
            gWriter.penSet = false;
        }
    };
    WalkExportedPolygonsWith(group, 32000, false, colour, writer);
    Statement("end", "\t0\t0\t0");
}

void WriteModel()
{
    TranslationState* state = CurrentState();
    const bool progress = !state->exportNoProgress;
    const char* base = gModelMemory.bottomBase;
    if (progress) {
        BeginProgress(PS("Writing Super3D"), PS("Byte"), 1, int32_t(gModelMemory.bottom - base));
        RefreshProgress();
    }
    // Starts the numbering again from 0 and drops the pen and matrix of an earlier export.
    gWriter = Writer();
    // A single group gets neither placements nor a heading, so its statements belong to the
    // unnamed root. With several, the same displayName stands in the placement and in the heading,
    // which is how the two are matched on reading.
    const bool several = state->groupCount > 1;
    if (several) {
        for (const ModelGroup* group = gModelMemory.firstGroup; group; group = group->next) {
            Statement("object", "\t" + Text(group->displayName));
            Statement("origin", "\t0.000\t0.000\t0.000");
            Statement("rotate", "\t0.000\t0.000\t0.000");
            Statement("scale", "\t1.000\t1.000\t1.000");
        }
        // Ends the root's statements before the first object heading.
        Statement("return", "\t0.000\t0.000\t0.000");
    }
    if (progress)
        StepProgress(1);
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted(); group = group->next) {
        if (progress && ProgressUpdateDue())
            StepProgress(group->index);
        if (several)
            Line(":" + Text(group->displayName));
        const ModelMatrix* matrix = &group->info.positionMatrix;
        gWriter.matrix = IsIdentityMatrix(matrix) ? nullptr : matrix;
        // The pen position does not carry over from one object to the next, so the first edge here
        // needs a start even if it begins where the last object ended.
        gWriter.penSet = false;
        Statement("pen", "\t0.000\t0.000\t0.000");
        WriteDrawing(group, base, progress);
        Statement("return", "\t0.000\t0.000\t0.000");
    }
}

}  // namespace

bool ExportSuper3D()
{
    return RunExporter(WriteModel, LineEnds::kCarriageReturnLineFeed);
}
