#include "MovieBYUFormat.h"

#include "ExportFrame.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The counts and the part table are only known at the end: both are written as zeros first
// and patched in place. Every line ends with the buffer's one line-end character, so the
// place of each part-table entry follows from its number. A part of no polygons is refused
// by readers (ours too): a group that writes none (a parent group, say) has no part; its
// coordinates stay in the table, numbered as before.

namespace {

bool ShowsProgress()
{
    return !CurrentState()->exportNoProgress;
}

void Line(const std::string& text)
{
    PStr255 line;
    const size_t n = text.size() > 255 ? 255 : text.size();
    line[0] = static_cast<unsigned char>(n);
    std::memcpy(line + 1, text.data(), n);
    WriteLine(line);
}

void Append(std::string& line, const unsigned char* text)
{
    line.append(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A coordinate in the published 12-character field: a blank or a sign, one digit, five
// decimals and a two-digit exponent (" 1.50000E+00"). A C library that writes three exponent
// digits is brought to two, so that every field has the same width.
void AppendCoordinate(std::string& line, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.5E", FiniteOrZero(value));
    char* e = std::strchr(text, 'E');
    if (e && (e[1] == '+' || e[1] == '-')) {
        char* digits = e + 2;
        const int exponent = std::atoi(digits);
        std::snprintf(digits, size_t(text + sizeof text - digits), "%02d", exponent);
    }
    const size_t n = std::strlen(text);
    if (n < 12)
        line.append(12 - n, ' ');
    line.append(text, n);
}

struct Writer {
    std::string connectivity;
    int32_t inLine = 0;
    int32_t entries = 0;
    int32_t polygons = 0;
    int64_t base = 0;  // numbers of the coordinates of the groups before this one
};

Writer gWriter;

void WriteEntry(int64_t number)
{
    std::string& line = gWriter.connectivity;
    Append(line, NumToPaddedPStr(int32_t(number), 8));
    ++gWriter.entries;
    if (++gWriter.inLine == 8) {
        Line(line);
        line.clear();
        gWriter.inLine = 0;
    }
}

int64_t NumberOf(const ModelGroup* group, const ModelVertex& vertex)
{
    return gWriter.base + (group->coordinates - vertex.coordinate);
}

void WritePiece(const ModelGroup* group, const ModelPolygon* piece)
{
    const int32_t n = piece->vertexCount;
    if (n <= 0)
        return;
    const ModelVertex* v = PolygonVertices(piece);
    for (int32_t i = 0; i < n; ++i) {
        const int64_t number = NumberOf(group, v[i]);
        WriteEntry(i == n - 1 ? -number : number);
    }
    ++gWriter.polygons;
}

// Edges as polygons of two entries, pieces as they are: each counts one polygon.
struct EntryWriter {
    const ModelGroup* group;

    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        for (int32_t i = 0; i < n; ++i) {
            WriteEntry(NumberOf(group, v[i]));
            WriteEntry(-NumberOf(group, v[(i + 1) % n]));
            ++gWriter.polygons;
        }
    }
    void Piece(const ModelPolygon* piece) { WritePiece(group, piece); }
};

// Whether the group writes any entry under the export settings (as WriteGroupEntries).
bool WritesEntries(const ModelGroup* group)
{
    const TranslationState* state = CurrentState();
    if (state->exportVertices && group->info.coordinateCount > 0)
        return true;
    const ModelPolygon* polygon = group->polygons;
    for (int32_t p = 0; p < group->info.polygonCount; ++p, polygon = NextPolygon(polygon)) {
        const int32_t n = polygon->vertexCount;
        if ((n >= 3 && (state->exportEdges || state->exportFaces)) ||
            (n == 1 && state->exportPoints) || (n == 2 && state->exportLines))
            return true;
    }
    return false;
}

void WriteGroupEntries(const ModelGroup* group, int32_t* stepped)
{
    if (CurrentState()->exportVertices) {
        for (int32_t i = 0; i < group->info.coordinateCount; ++i) {
            WriteEntry(-(gWriter.base + i + 1));
            ++gWriter.polygons;
        }
    }
    EntryWriter writer{group};
    WalkExportedPolygons(group, 20, stepped, writer);
}

// The header line of 32 characters, then four entries of 16 characters a line.
int32_t PartEntryOffset(int32_t b)
{
    const int32_t end = LineEndBytes();
    return 32 + end + 16 * b + end * (b / 4);
}

void WriteModel()
{
    TranslationState* state = CurrentState();
    int32_t groups = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group; group = group->next)
        groups += WritesEntries(group) ? 1 : 0;
    if (groups == 0) {
        ReportMessage(PS("Nothing to write: the model has no polygons that the export settings "
                         "hand out"));
        return;
    }
    if (ShowsProgress()) {
        BeginProgress(PS("Writing Movie.BYU"), PS("Vertex"), 1, state->totalCoordinates);
        RefreshProgress();
    }
    std::string line;
    Append(line, NumToPaddedPStr(groups, 8));
    for (int i = 0; i < 3; ++i)
        Append(line, NumToPaddedPStr(0, 8));
    Line(line);
    line.clear();
    for (int32_t b = 0; b < groups; ++b) {
        Append(line, NumToPaddedPStr(0, 8));
        Append(line, NumToPaddedPStr(0, 8));
        if (b % 4 == 3 || b == groups - 1) {
            Line(line);
            line.clear();
        }
    }

    int32_t written = 0;
    int32_t inLine = 0;
    ForEachPlacedPosition([&](double x, double y, double z) {
        AppendCoordinate(line, x);
        AppendCoordinate(line, y);
        AppendCoordinate(line, z);
        if (++inLine == 2) {
            Line(line);
            line.clear();
            inLine = 0;
        }
        ++written;
        if (ShowsProgress() && (written & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(written);
    });
    if (inLine > 0)
        Line(line);
    if (ShowsProgress()) {
        StepProgress(state->totalCoordinates);
        ChangeProgress(PS("Writing Movie.BYU."), PS("Polygon"), 1, state->totalPolygons);
    }

    gWriter = Writer();
    int32_t b = 0;
    int32_t stepped = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next) {
        if (!WritesEntries(group)) {
            gWriter.base += group->info.coordinateCount;
            continue;
        }
        const int32_t first = gWriter.polygons + 1;
        WriteGroupEntries(group, &stepped);
        if (gWriter.polygons < first) {
            // Every polygon of the group cut to nothing: a part the reader would refuse.
            ReportError(PS("A group came out without polygons, which Movie.BYU cannot hold"), b + 1);
            return;
        }
        std::string entry;
        Append(entry, NumToPaddedPStr(first, 8));
        Append(entry, NumToPaddedPStr(gWriter.polygons, 8));
        PStr255 text;
        CToPString(entry.c_str(), text);
        PatchPStr(text, PartEntryOffset(b));
        gWriter.base += group->info.coordinateCount;
        ++b;
    }
    if (gWriter.inLine > 0)
        Line(gWriter.connectivity);
    std::string header;
    Append(header, NumToPaddedPStr(groups, 8));
    Append(header, NumToPaddedPStr(written, 8));
    Append(header, NumToPaddedPStr(gWriter.polygons, 8));
    Append(header, NumToPaddedPStr(gWriter.entries, 8));
    PStr255 text;
    CToPString(header.c_str(), text);
    PatchPStr(text, 0);
    if (ShowsProgress())
        StepProgress(state->totalPolygons);
}

}  // namespace

bool ExportMovieBYU()
{
    const bool written = RunExporter(WriteModel, LineEnds::kCarriageReturnLineFeed);
    gWriter = Writer();
    return written;
}
