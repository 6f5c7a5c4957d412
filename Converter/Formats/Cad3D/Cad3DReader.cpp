/*
 * The first word of the input chooses between two kinds of object file and a line map. For
 * objects, ReadObjects reads the count and, for the second kind, the palette, then calls
 * ReadObject for one object after another; the Cad3D object tells it which number form and colours
 * apply. ReadLineMap instead treats the whole input as six-byte records that move or draw on a
 * sphere. Both build their groups directly while reading.
 */
#include "Cad3DFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kFirstKind = 0x3D3D;
constexpr uint16_t kSecondKind = 0x3D02;
constexpr int32_t kNameBytes = 9;
constexpr int32_t kMapRecordBytes = 6;
constexpr double kPi = 3.14159265358979323846;

// The palette is filled for the second kind alone and must not be read for the first.
struct Cad3D {
    bool secondKind = false;
    uint32_t palette[16];
    uint32_t steps = 0;
};

void ReadObject(Cad3D& file)
{
    TableGroup build;
    if (!build.Make())
        return;
    unsigned char name[kNameBytes + 1];
    ReadBytes(name + 1, kNameBytes);
    // The bytes were read behind the length byte; counting up to the first zero, or to nine, makes
    // them a Pascal string.
    name[0] = 0;
    while (name[0] < kNameBytes && name[name[0] + 1] != 0)
        ++name[0];

    const uint16_t points = ReadUInt16BE();
    if (!build.TakeVertexTable(points, "Out of memory reading coordinates", InputPosition()))
        return;
    for (int32_t i = 0; i < points && !IsAborted(); ++i) {
        StepWhenDue(&file.steps, InputPosition());
        float p[3];
        // Second-kind values are hundredths: 1234 becomes 12.34.
        for (float& value : p)
            value = file.secondKind ? float(ReadInt16BE() * 0.01) : FFPToFloat(ReadUInt32BE());
        // The file's third value is the height, so it goes into y and the second into z.
        build.Add(p[0], p[2], p[1]);
    }
    const uint16_t facets = ReadUInt16BE();
    if (IsAborted())
        return;
    // Room for the whole list is checked once, in 64 bits, so the loop below needs no check of its
    // own.
    if (uint64_t(facets) * PolygonRecordSize(3) + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS("Out of memory reading facets"), facets);
        return;
    }
    for (int32_t j = 0; j < facets && !IsAborted(); ++j) {
        StepWhenDue(&file.steps, InputPosition());
        IndexQuad facet = {3, 0xFFFFFFFFu, 0, {0, 0, 0, 0}};
        // A facet with a point number outside the table is dropped, but its bytes are still read
        // to keep the next facet in step.
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            facet.indices[k] = ReadUInt16BE();
            inside = inside && facet.indices[k] < points;
        }
        ReadUInt8();
        const uint8_t colour = ReadUInt8();
        if (file.secondKind)
            facet.colour = file.palette[colour & 0x0F];
        if (inside && !IsAborted())
            IndexQuadPoly(build.table, build.tableLength, &build.polygonCount, facet);
    }
    // The facets find their corners through this table, so it goes after the last of them.
    build.DropVertexTable();
    build.Close(name);
}

void ReadObjects(Cad3D& file)
{
    const uint16_t objects = ReadUInt16BE();
    if (file.secondKind) {
        SeekInput(36);
        for (uint32_t& colour : file.palette)
            colour = Cad3DPaletteColour(ReadUInt16BE());
    }
    // Objects start at byte 256 in the second kind, well behind the palette at 36 to 67, and at
    // byte 34 in the first.
    SeekInput(file.secondKind ? 256 : 34);
    int32_t read = 0;
    while (read < objects && !AtEndOfInput() && !IsAborted()) {
        ReadObject(file);
        ++read;
    }
    // The header counts the objects: a file that ends before the last of them is cut short
    // (what was read before the end stays).
    if (read < objects && !IsAborted())
        ReportCutShort(PS("Attempted to read past the end of the file at position"), InputSize());
}

// Needs a code of 1000 or more, or the index would be negative. 2500 gives band 1, red; codes from
// 7000 on share the last colour.
uint32_t LineColour(uint16_t code)
{
    static const uint32_t kColours[] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                        0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};
    const int32_t band = code / 1000 - 1;
    return kColours[band > 6 ? 6 : band];
}

void ReadLineMap(Cad3D& file)
{
    // The word already read as the file's mark is the code of the first record, so reading starts
    // over.
    SeekInput(0);
    BuildingGroup build;
    if (!build.Make())
        return;
    bool started = false;
    bool segment = false;
    uint32_t colour = 0;
    float previous[3] = {0, 0, 0};
    while (InputLeftBefore(InputSize()) >= kMapRecordBytes && !IsAborted()) {
        StepWhenDue(&file.steps, InputPosition());
        const uint16_t code = ReadUInt16BE();
        // Angles are in minutes of arc, 10800 to the half turn: 5400 is 90 degrees, which puts the
        // point at y 100.
        const double latitude = ReadInt16BE() * kPi / 10800.0;
        const double longitude = -ReadInt16BE() * kPi / 10800.0;
        const float point[3] = {float(100 * std::cos(latitude) * std::sin(longitude)),
                                float(100 * std::sin(latitude)),
                                float(100 * std::cos(latitude) * std::cos(longitude))};
        // A code below 1000 draws from the previous point; a higher one moves there and starts a
        // new line in its own colour.
        if (code < 1000) {
            if (!started)
                continue;
            CoordQuad line = {2, colour, 0, {previous[0], point[0]}, {previous[1], point[1]},
                              {previous[2], point[2]}};
            CoordQuadPoly(&build.coordinateCount, &build.polygonCount, line);
            segment = true;
        } else {
            // The line before this one never got a segment, so its start is kept as a single
            // point.
            if (started && !segment) {
                CoordQuad lone = {1, colour, 0, {previous[0]}, {previous[1]}, {previous[2]}};
                CoordQuadPoly(&build.coordinateCount, &build.polygonCount, lone);
            }
            started = true;
            segment = false;
            colour = LineColour(code);
        }
        std::memcpy(previous, point, sizeof previous);
    }
    build.Close(nullptr);
}

}  // namespace

float FFPToFloat(uint32_t bits)
{
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0.0f;
    const uint32_t sign = (bits >> 7) & 1;
    // The mantissa here is a fraction from one half up, while IEEE counts from 1, so the exponent
    // changes by 127 - 64 - 1 = 62. For 0x80000041 that is 65 + 62 = 127, and the result is 1.0.
    const uint32_t exponent = ((bits & 0x7F) + 62) & 0xFF;
    // The top mantissa bit is left out, as IEEE implies it.
    const uint32_t fraction = (bits >> 8) & 0x7FFFFF;
    const uint32_t ieee = sign << 31 | exponent << 23 | fraction;
    float value;
    std::memcpy(&value, &ieee, 4);
    return std::isfinite(value) ? value : 0.0f;
}

// Scales 0 to 7 up to 0 to 255, rounding down: 0x0740 has red 7, green 4 and blue 0 and becomes
// 0xFFFF9100.
uint32_t Cad3DPaletteColour(uint16_t word)
{
    const uint32_t red = (word >> 8) & 7;
    const uint32_t green = (word >> 4) & 7;
    const uint32_t blue = word & 7;
    return 0xFF000000u | (red * 255 / 7) << 16 | (green * 255 / 7) << 8 | blue * 255 / 7;
}

bool ImportCad3D()
{
    ResetInput();
    BeginProgress(PS("Reading Cad-3D"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    Cad3D file;
    const uint16_t first = ReadUInt16BE();
    if (IsAborted()) {
    } else if (first == kFirstKind || first == kSecondKind) {
        file.secondKind = first == kSecondKind;
        ReadObjects(file);
    } else if (first >= 1000 && first <= 5999) {
        ReadLineMap(file);
    } else {
        ReportError(PS("Not a Cad-3D file"), first);
    }
    StepProgress(InputSize());
    CloseInput();
    return FinishImport();
}
