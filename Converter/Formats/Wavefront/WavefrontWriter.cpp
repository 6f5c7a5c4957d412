/*
 * Writes the model in memory as Wavefront OBJ text. RunExporter is given WriteFile, which writes a
 * comment header, then three runs of coordinate lines (v, vt, vn), then the elements group by
 * group. Elements refer to coordinates by a running number, so the coordinate sections and
 * WriteBody's group loop must walk the groups in the same order. gLine is a shared scratch line,
 * while gPending holds a polyline that is still growing and has to be flushed before another
 * element or group goes out.
 */
#include "WavefrontFormat.h"

#include "ExportFrame.h"
#include "MacTime.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstdio>
#include <cstring>
#include <string>

// Lines are put together in a string of their own and handed to the output buffer whole;
// numbers are written with six decimals in fixed notation.

namespace {

bool ShowsProgress()
{
    return !CurrentState()->exportNoProgress;
}

// Scratch for the line being built. gPending is kept apart from it so that the flush inside
// EmitElement leaves the caller's finished line intact.
std::string gLine;
// Counts lines, not pieces: a chained polyline adds one, however many pieces it holds.
int32_t gElementLines = 0;
// The polyline being chained from two-vertex pieces; empty when none is pending.
std::string gPending;
// Vertex number at the end of gPending; it means something only while gPending is not empty.
int32_t gPendingLast = 0;

void Emit(const std::string& line)
{
    WriteBytes(line.data(), int32_t(line.size()));
    WriteLineEnd();
}

void Emit(const char* line)
{
    WriteBytes(line, int32_t(std::strlen(line)));
    WriteLineEnd();
}

void AppendReal(std::string& line, double value)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.6f", FiniteOrZero(value));
    line.append(text, size_t(n > 0 ? n : 0));
}

void AppendNumber(std::string& line, int64_t value)
{
    // The longest 64-bit number takes 20 characters with its sign, so it fits with the terminator.
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    line.append(text, size_t(n > 0 ? n : 0));
}

void EndPending()
{
    if (gPending.empty())
        return;
    Emit(gPending);
    ++gElementLines;
    gPending.clear();
}

// Flushes the pending polyline first, which keeps the elements in the order the pieces arrived.
void EmitElement(const std::string& line)
{
    EndPending();
    Emit(line);
    ++gElementLines;
}

void WriteHeader()
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A Pascal string has at most 255 characters; the last byte is for the terminator.
    char name[256];
    gLine = "# ";
    gLine += PToCString(CurrentState()->outputName, name);
    Emit(gLine);
    MacCalendar now;
    MacTime_NowCalendar(&now);
    // Day and month count from 1, and day 1 is Sunday. A value out of range falls back to the
    // first name instead of indexing past the table.
    const int day = now.dayOfWeek >= 1 && now.dayOfWeek <= 7 ? now.dayOfWeek - 1 : 0;
    const int month = now.month >= 1 && now.month <= 12 ? now.month - 1 : 0;
    char text[64];
    std::snprintf(text, sizeof text, "# %s %s %d %02d:%02d:%02d %04d", kDays[day], kMonths[month],
                  int(now.day), int(now.hour), int(now.minute), int(now.second), int(now.year));
    Emit(text);
    Emit("#");
    Emit("# whole database");
    Emit("#");
    Emit("");
    Emit("o db");
    Emit("");
}

// The values index kPrefixes and kTotals, so the order here must match both tables.
enum class Section { Positions, Textures, Normals };

void WriteSection(Section section, const char* unit)
{
    TranslationState* state = CurrentState();
    const int32_t total = state->totalCoordinates;
    if (ShowsProgress()) {
        // The positions pass opens the progress display and the later passes relabel it, so it has
        // to run first.
        if (section == Section::Positions) {
            BeginProgress(PS("Writing Wavefront"), PS(unit), 1, total);
            RefreshProgress();
        } else {
            ChangeProgress(PS("Writing Wavefront."), PS(unit), 1, total);
        }
    }
    static const char* const kPrefixes[] = {"v ", "vt ", "vn "};
    const char* prefix = kPrefixes[int(section)];
    int32_t written = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        const ModelMatrix* matrix = &group->info.positionMatrix;
        // Tested once per group, so that untransformed groups skip the matrix work for their
        // coordinates.
        const bool transform = !IsIdentityMatrix(matrix);
        const ModelMatrix* normalMatrix = &group->info.positionMatrix;
        for (int32_t i = 0; i < group->info.coordinateCount && !IsAborted(); ++i) {
            const ModelCoordinate* c = GroupCoordinate(group, i);
            double x, y, z;
            if (section == Section::Positions) {
                x = c->position[0];
                y = c->position[1];
                z = c->position[2];
                if (transform)
                    TransformPoint(&x, &y, &z, matrix);
            } else if (section == Section::Textures) {
                // Texture coordinates are no direction: the group's transform leaves them.
                x = c->texture[0];
                y = c->texture[1];
                z = 0.0;
            } else {
                x = c->normal[0];
                y = c->normal[1];
                z = c->normal[2];
                if (transform)
                    TransformNormal(&x, &y, &z, normalMatrix);
            }
            gLine = prefix;
            AppendReal(gLine, x);
            gLine += ' ';
            AppendReal(gLine, y);
            gLine += ' ';
            AppendReal(gLine, z);
            Emit(gLine);
            ++written;
            if (ShowsProgress() && (written & 0xFF) == 0 && ProgressUpdateDue())
                StepProgress(written);
        }
    }
    static const char* const kTotals[] = {" vertices", " UVs", " normals"};
    gLine = "# ";
    AppendNumber(gLine, total);
    gLine += kTotals[int(section)];
    Emit(gLine);
    Emit("");
    if (section != Section::Positions) {
        Emit("# 0 texture vertices");
        Emit("");
    }
    if (ShowsProgress())
        StepProgress(total);
}

// Picks the element by vertex count: one gives a point, two a line, more a face. Two-vertex pieces
// are held back and chained, so 1-2, 2-3 and 3-4 come out as "l 1 2 3 4".
void WritePiece(const ModelPolygon* piece, const ModelGroup* group, int64_t base)
{
    const int32_t n = piece->vertexCount;
    const ModelVertex* v = PolygonVertices(piece);
    // Coordinates lie downwards from group->coordinates, so the pointer difference is the
    // one-based place in the group: with base 100, a coordinate three records below gives 103.
    auto number = [group, base](const ModelVertex& vertex) {
        return base + (group->coordinates - vertex.coordinate);
    };
    if (n <= 0)
        return;
    NoteDecimalPiece(group, piece, 6);
    if (n == 1) {
        gLine = "p ";
        AppendNumber(gLine, number(v[0]));
        EmitElement(gLine);
    } else if (n == 2) {
        const int64_t a = number(v[0]);
        const int64_t b = number(v[1]);
        // The chain grows when the piece starts where the last one ended. After 1-2, a piece 3-2
        // shares a vertex but still starts a new line.
        if (!gPending.empty() && gPendingLast == a) {
            gPending += ' ';
            AppendNumber(gPending, b);
        } else {
            EndPending();
            gPending = "l ";
            AppendNumber(gPending, a);
            gPending += ' ';
            AppendNumber(gPending, b);
        }
        gPendingLast = int32_t(b);
    } else {
        gLine = "f";
        // One number serves position, texture and normal, because the three sections list the same
        // coordinates in the same order.
        for (int32_t i = 0; i < n; ++i) {
            const int64_t k = number(v[i]);
            gLine += ' ';
            AppendNumber(gLine, k);
            gLine += '/';
            AppendNumber(gLine, k);
            gLine += '/';
            AppendNumber(gLine, k);
        }
        EmitElement(gLine);
    }
}

// Each polygon as the settings hand it out: outlines as closed "l" lines, pieces as faces,
// points and chained lines.
struct ElementWriter {
    const ModelGroup* group;
    int64_t base;

    void Outline(const ModelPolygon* polygon)
    {
        EndPending();
        gLine = "l";
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        // Runs one step past the count and wraps to the first vertex to close the outline:
        // vertices 4, 5 and 6 give "l 4 5 6 4".
        for (int32_t i = 0; i <= n; ++i) {
            gLine += ' ';
            AppendNumber(gLine, base + (group->coordinates - v[i % n].coordinate));
        }
        EmitElement(gLine);
    }
    void Piece(const ModelPolygon* piece) { WritePiece(piece, group, base); }
};

// Here base is the number of coordinates in the groups before this one, and polygons points to a
// counter that WriteBody keeps across the groups.
void WriteGroupElements(const ModelGroup* group, int32_t number, int64_t base, int32_t* polygons)
{
    gLine = "g";
    // The group's own name comes first, then its ancestors' going outwards. Spaces part the names
    // on a g line, so a space inside a name becomes an underscore: "Left Wheel" in "Car" gives "g
    // Left_Wheel Car".
    for (const ModelGroup* g = group; g; g = g->parent) {
        gLine += ' ';
        for (int32_t i = 1; i <= g->displayName[0]; ++i)
            gLine += g->displayName[i] == ' ' ? '_' : char(g->displayName[i]);
    }
    Emit(gLine);
    gLine = "s ";
    AppendNumber(gLine, number);
    Emit(gLine);

    // These points come in addition to the polygons and count as elements.
    if (CurrentState()->exportVertices) {
        for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
            gLine = "p ";
            AppendNumber(gLine, base + i + 1);
            EmitElement(gLine);
        }
    }
    // No limit of the format's own: the setting's still applies.
    ElementWriter writer{group, base};
    WalkExportedPolygons(group, 0, polygons, writer);
    // Ends the chain with its group; otherwise the line would come out below the next group's g
    // line.
    EndPending();
}

void WriteBody()
{
    TranslationState* state = CurrentState();
    WriteSection(Section::Positions, "Vertex");
    WriteSection(Section::Textures, "Texture vertex");
    WriteSection(Section::Normals, "Normal");
    if (ShowsProgress())
        ChangeProgress(PS("Writing Wavefront."), PS("Polygon"), 1, state->totalPolygons);
    gElementLines = 0;
    gPending.clear();
    int64_t base = 0;
    int32_t number = 0;
    int32_t polygons = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        WriteGroupElements(group, ++number, base, &polygons);
        // OBJ numbers vertices through the whole file: after groups of 8 and 4 coordinates, the
        // third group starts at 13.
        base += group->info.coordinateCount;
    }
    gLine = "# ";
    AppendNumber(gLine, gElementLines);
    gLine += " elements";
    Emit(gLine);
    if (ShowsProgress())
        StepProgress(state->totalPolygons);
}

void WriteFile()
{
    WriteHeader();
    WriteBody();
    gLine.clear();
    gPending.clear();
}

}  // namespace

bool ExportWavefront()
{
    return RunExporter(WriteFile, LineEnds::kCarriageReturnLineFeed);
}
