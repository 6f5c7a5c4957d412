/*
 * Writes the model as a version 2.3 file in one forward pass and then patches two header lines.
 * WriteModel derives the scale from the model bounds, writes the header, and walks the groups,
 * turning their exported polygons into point records. The shared gWriter carries the part, colour
 * index, matrix and record count between these steps, so it is reset for each export and set for
 * each group before that group's records go out. The flag bits are those the reader takes apart.
 */
#include "DynaPerspectiveFormat.h"

#include "ExportFrame.h"
#include "ModelGeometry.h"
#include "ModelMatrix.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The header is fixed apart from the scale line and two lines patched at the end (the file's
// length and the record count); the records are the 16-byte big-endian kind. Each group is a
// part; there are 16 part numbers, so the groups from the sixteenth on share the last.

namespace {

constexpr int32_t kLastPart = 15;

struct Writer {
    uint32_t records = 0;
    int32_t part = 0;
    uint32_t index = 0;
    uint32_t lastColour = 0;
    ModelMatrix matrix;
    // False when the scaled matrix is the identity; Place then uses the coordinates as they are.
    bool transform = false;
    uint32_t palette[30];
};

Writer gWriter;

void Line(const std::string& text)
{
    PStr255 line;
    // The length must fit the leading byte, so longer text is cut at 255 characters.
    const size_t n = text.size() > 255 ? 255 : text.size();
    line[0] = uint8_t(n);
    std::memcpy(line + 1, text.data(), n);
    WriteLine(line);
}

uint32_t NearestDPColour(uint32_t colour)
{
    const int32_t r = int32_t(colour >> 16 & 0xFF), g = int32_t(colour >> 8 & 0xFF), b = int32_t(colour & 0xFF);
    // Above any possible distance, as black to white is only about 442, so the first entry is
    // always taken. An exact match ends the search, and of two equally near entries the lower
    // index wins.
    double best = 9999;
    uint32_t found = 0;
    for (uint32_t i = 0; i < 30 && best > 0; ++i) {
        const uint32_t p = gWriter.palette[i];
        const double dr = r - int32_t(p >> 16 & 0xFF), dg = g - int32_t(p >> 8 & 0xFF), db = b - int32_t(p & 0xFF);
        const double distance = std::sqrt(dr * dr + dg * dg + db * db);
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

void Record(const float p[3], uint32_t flags)
{
    WriteFloatBE(p[0]);
    WriteFloatBE(p[1]);
    WriteFloatBE(p[2]);
    WriteInt32BE(int32_t(flags));
}

void Place(const ModelCoordinate* c, float out[3])
{
    double x = c->position[0], y = c->position[1], z = c->position[2];
    if (gWriter.transform)
        TransformPoint(&x, &y, &z, &gWriter.matrix);
    out[0] = float(x);
    out[1] = float(y);
    out[2] = float(z);
}

// Part 2 with colour 5 on a line gives 0x60000205. The part stays at 15 or less and the index
// below 30, so neither runs into the bits beside it.
uint32_t LastFlags(uint32_t kind)
{
    return kind | uint32_t(gWriter.part) << 8 | gWriter.index;
}

// Writes a complete run of two records, an opening and a closing one. A single point is passed as
// both ends.
void PointOrLine(const ModelCoordinate* a, const ModelCoordinate* b)
{
    float p[3], q[3];
    Place(a, p);
    Place(b, q);
    Record(p, 0x20000000u);
    Record(q, LastFlags(0x60000000u));
    gWriter.records += 2;
}

struct RecordWriter {
    void Outline(const ModelPolygon* polygon)
    {
        const int32_t n = polygon->vertexCount;
        const ModelVertex* v = PolygonVertices(polygon);
        // The remainder leads the last corner back to the first, so a quad gives four separate
        // lines and eight records.
        for (int32_t k = 0; k < n; ++k)
            PointOrLine(v[k].coordinate, v[(k + 1) % n].coordinate);
    }
    void Piece(const ModelPolygon* piece)
    {
        const int32_t n = piece->vertexCount;
        const ModelVertex* v = PolygonVertices(piece);
        if (n == 1) {
            PointOrLine(v[0].coordinate, v[0].coordinate);
            return;
        }
        if (n == 2) {
            PointOrLine(v[0].coordinate, v[1].coordinate);
            return;
        }
        float corners[3][3];
        for (int32_t k = 0; k < n; ++k) {
            float p[3];
            Place(v[k].coordinate, p);
            // The plane is taken from the first three corners after placing, so the normal fits
            // the moved and scaled points and not the model's own.
            if (k < 3)
                std::memcpy(corners[k], p, sizeof p);
            Record(p, k == 0 ? 0x20000000u : 0x40000000u);
        }
        double a, b, c, d;
        PlaneEquation(corners[0], corners[1], corners[2], &a, &b, &c, &d);
        // Adding 0 turns a negative zero into the plain one.
        const float depth[3] = {0, 0, float(d) + 0.0f};
        // The reader takes the first two numbers as front and back depth; both are 0, so the face
        // comes back flat.
        Record(depth, 0x40000000u);
        const float normal[3] = {float(a) + 0.0f, float(b) + 0.0f, float(c) + 0.0f};
        // 0x60400000 is the closing type plus the face bit; without that bit the reader would make
        // lines of the run. A triangle takes five records in all.
        Record(normal, LastFlags(0x60400000u));
        gWriter.records += uint32_t(n) + 2;
    }
};

void WriteHeader(int32_t scaleClass, int32_t denominator, int32_t* lengthAt, int32_t* countAt)
{
    Line(std::string("PERS_V2.3_(C)_Dynaware.Corp. 3D") + char(26));
    *lengthAt = OutputPosition();
    // The zeros hold the place of numbers known only at the end. The patched line has the same 25
    // characters, so nothing behind it moves; the count line below is treated in the same way.
    Line("0000000000,0000000000,1,1");
    Line("");
    Line(std::to_string(scaleClass) + "," + std::to_string(denominator) + ",0");
    for (const char* text : {"128", "1,0,2,0,70", "0,0,0,12192,6096,-12192,0,20,0,0,1", "0,0,0",
                             "0,0,0,6705.6001", "609.6,609.6,609.6,1"})
        Line(text);
    *countAt = OutputPosition();
    Line("0,0,0,0000000000,0,0,0,1,0");
    Line("0");
    // The order must match gWriter.palette, because the records refer to these lines by index.
    for (const auto& e : kDPWriterPalette)
        Line(std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]));
    for (const char* text : {"11,16,28", "2000", "2700,0,0", "700,2000,0,0", "2700,600", "600", "700,12",
                             "700,12", "2700,5000,6", "2700,5", "200,400,100", "12", "0", "1"})
        Line(text);
    WritePadding(360);
    for (const char* text : {"4,4,1", "1", "Home", "0,0,0,12192,-12192,6096,0,20,0,0",
                             "0,0,1,0,0,0,6705.6001,0,0,0,609.6,609.6,609.6,1"})
        Line(text);
}

// The largest 32-bit number, 4294967295, has ten digits, so the text is ten characters for every
// value and fits the placeholder.
std::string TenDigits(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010u", value);
    return text;
}

void WriteModel()
{
    TranslationState* state = CurrentState();
    const bool progress = !state->exportNoProgress;
    const char* base = gModelMemory.bottomBase;
    if (progress) {
        BeginProgress(PS("Writing DynaPerspective"), PS("Byte"), 1, int32_t(gModelMemory.bottom - base));
        RefreshProgress();
    }
    // Clears the record count and last colour of an earlier export; the palette has to be filled
    // again after it.
    gWriter = Writer();
    for (int i = 0; i < 30; ++i)
        gWriter.palette[i] = DPColourWord(kDPWriterPalette[i][0] * 360.0 / 65535,
                                          kDPWriterPalette[i][1] / 65535.0, kDPWriterPalette[i][2] / 65535.0);
    double largest = 0;
    for (float f : state->modelBounds)
        largest = std::fabs(f) > largest ? std::fabs(double(f)) : largest;
    // With a largest bound of 10000 this is 300, which first exceeds the limit 250. That picks the
    // row {3, 20} and a factor of 10 / 20 = 0.5. Bounds too small for any limit keep the last row
    // and a factor of 10.
    const double b = largest * 0.03;
    const int32_t classes[8][2] = {{0, 200}, {1, 100}, {2, 50}, {3, 20}, {4, 10}, {5, 5}, {6, 2}, {7, 1}};
    const double limits[7] = {2500, 1250, 500, 250, 125, 50, 25};
    int row = 7;
    for (int i = 0; i < 7; ++i) {
        if (b > limits[i]) {
            row = i;
            break;
        }
    }
    const double s = 10.0 / classes[row][1];
    int32_t lengthAt = 0, countAt = 0;
    WriteHeader(classes[row][0], classes[row][1], &lengthAt, &countAt);

    int32_t groupNumber = 0;
    for (const ModelGroup* group = gModelMemory.firstGroup; group && !IsAborted();
         group = group->next, ++groupNumber) {
        gWriter.part = groupNumber < kLastPart ? groupNumber : kLastPart;
        // The loose vertices below are written in the group's colour, before any polygon sets its
        // own.
        gWriter.index = NearestDPColour(group->attributes.groupColour);
        gWriter.matrix = group->info.positionMatrix;
        // Works on the copy in gWriter, so the group's own matrix stays unscaled.
        ScaleMatrix(&gWriter.matrix, s, s, s);
        gWriter.transform = !IsIdentityMatrix(&gWriter.matrix);
        if (state->exportVertices)
            for (int32_t i = 0; i < group->info.coordinateCount; ++i)
                PointOrLine(GroupCoordinate(group, i), GroupCoordinate(group, i));
        RecordWriter writer;
        auto colour = [base, progress](int32_t p, const ModelPolygon* polygon) {
            if (progress && (p & 0xFF) == 0xFF && ProgressUpdateDue())
                StepProgress(int32_t(reinterpret_cast<const char*>(polygon) - base));
            // The first polygon is always looked up: lastColour may still match from the group
            // before, while the index already holds this group's colour.
            if (p == 0 || polygon->colour != gWriter.lastColour)
                gWriter.index = NearestDPColour(polygon->colour);
            gWriter.lastColour = polygon->colour;
        };
        WalkExportedPolygonsWith(group, 64, true, colour, writer);
    }
    if (IsAborted())
        return;
    // Taken after the last record, so it covers the whole file; an abort returns earlier and
    // leaves the zeros in place.
    const std::string length = TenDigits(uint32_t(OutputPosition()));
    PatchPStr(PS((length + "," + length + ",1,1").c_str()), lengthAt);
    PatchPStr(PS(("0,0,0," + TenDigits(gWriter.records) + ",0,0,0,0,0").c_str()), countAt);
    if (progress)
        StepProgress(int32_t(gModelMemory.bottom - base));
}

}  // namespace

bool ExportDynaPerspective()
{
    // With these line ends a carriage return is never followed by another, so the reader leaves
    // blankLines unset for such files.
    return RunExporter(WriteModel, LineEnds::kCarriageReturnLineFeed);
}
