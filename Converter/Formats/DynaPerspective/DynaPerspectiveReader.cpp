/*
 * Reads one input buffer twice over: as text for the signature and header, then as binary for the
 * point records. The header pass fills a Reader with the version, unit scale, palette and start of
 * the records, and the later steps depend on all of these. Records are gathered into runs, and
 * each closed run becomes lines or faces tagged with a part number. Groups are built only after
 * the last run, because the records of one part may be spread through the file.
 */
#include "DynaPerspectiveFormat.h"

#include "GroupBuilding.h"
#include "GroupInformation.h"
#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>
#include <vector>

// The header is read as text from the start of the file; the point records after it are
// read as binary. The polygons are kept aside with their part numbers until the file is
// read, then one group is built per part number.

namespace {

constexpr uint32_t kPartGroupFlag = 0x10000000;

struct Reader {
    // The version times ten, so "2.3" becomes 23; the accepted range is 9 to 29.
    int32_t version = 0;
    bool parts = false;
    // Set when the first line ends in two carriage returns; each line is then followed by an empty
    // one that has to be passed as well.
    bool blankLines = false;
    double unitScale = 1;
    std::vector<uint32_t> palette;
    int32_t pointsStart = 0;
};

struct DPPolygon {
    uint32_t colour;
    int32_t part;
    std::vector<float> points;  // x, y, z per vertex
};

struct Record {
    float x, y, z;
    uint32_t flags;
    // Place in the run: 1 opens it, 2 continues it and 3 closes it; a 0 ends the reading.
    int32_t type;
};

const uint16_t kOldPalette[16][3] = {{0, 0, 2},   {0, 89, 72},  {0, 0, 2},   {46, 88, 61},
                                    {0, 88, 61}, {77, 88, 61}, {15, 88, 61}, {0, 0, 61},
                                    {0, 0, 37},  {62, 89, 90}, {31, 89, 90}, {46, 89, 90},
                                    {0, 89, 90}, {0, 0, 90},   {62, 89, 90}, {46, 29, 90}};
const uint16_t kMiddlePalette[16][3] = {
    {0, 0, 0},     {0, 0, 100},     {0, 0, 0},       {180, 100, 63}, {0, 100, 63},  {300, 100, 63},
    {60, 100, 63}, {0, 0, 63},      {0, 0, 37},      {240, 100, 100}, {120, 100, 100},
    {180, 100, 100}, {0, 100, 100}, {0, 0, 100},     {240, 100, 100}, {180, 37, 100}};

// One palette entry in the version's scale.
uint32_t PaletteColour(int32_t version, double h, double s, double v)
{
    // Below version 13 all three numbers are scaled by 92, so a hue of 46 becomes 180 degrees.
    // Versions 13 to 19 hold degrees and percentages, and from 20 on each number is a fraction of
    // 65535.
    if (version < 13)
        return DPColourWord(h * 360 / 92, s / 92, v / 92);
    if (version < 20)
        return DPColourWord(h, s / 100, v / 100);
    return DPColourWord(h * 360 / 65535, s / 65535, v / 65535);
}

void BuiltInPalette(Reader& r)
{
    if (r.version >= 20) {
        for (const auto& e : kDPWriterPalette)
            r.palette.push_back(PaletteColour(r.version, e[0], e[1], e[2]));
        return;
    }
    for (int i = 0; i < 16; ++i) {
        const uint16_t* e = r.version < 13 ? kOldPalette[i] : kMiddlePalette[i];
        r.palette.push_back(PaletteColour(r.version, e[0], e[1], e[2]));
    }
}

// Counts logical lines: with blankLines set one step takes two physical lines, so callers give the
// same counts for both kinds of file.
void Skip(const Reader& r, int32_t lines = 1)
{
    for (int32_t i = 0; i < lines && !IsAborted(); ++i) {
        ReadNextLine();
        if (r.blankLines)
            ReadNextLine();
    }
}

// The signature line; false (after the report) when the file is not one of ours.
bool ReadSignature(Reader& r)
{
    // The first byte holds the length, as in a Pascal string, so the loop stops at 255 characters
    // and the line fits the buffer exactly.
    unsigned char line[256];
    line[0] = 0;
    while (line[0] < 255 && !AtEndOfInput()) {
        const uint8_t c = ReadUInt8();
        if (c == '\r' || c == '\n') {
            r.blankLines = c == '\r' && !AtEndOfInput() && PeekUInt8() == '\r';
            break;
        }
        line[++line[0]] = c;
    }
    const char* text = reinterpret_cast<const char*>(line + 1);
    const size_t length = line[0];
    size_t versionAt = 0;
    if (length >= 6 && std::memcmp(text, "PERS_V", 6) == 0) {
        versionAt = 6;
        // The version takes three characters after the six of the mark, as in "PERS_V2.3_PARTS_",
        // hence offset 9; the length test keeps the comparison inside the line.
        r.parts = length >= 16 && std::memcmp(text + 9, "_PARTS_", 7) == 0;
    } else if (length >= 8 && std::memcmp(text, "PCPERS_V", 8) == 0) {
        versionAt = 8;
        r.parts = length >= 17 && std::memcmp(text + 11, "_PARTS", 6) == 0;
    } else {
        unsigned char* message = PStrCpy(PStrNext(), PS("Not a DynaPerspective file: "));
        // The prefix is 28 characters long, so the quoted line is cut to 219 and the joined
        // message stays within the 255 a length byte can count.
        if (line[0] > 255 - message[0] - 8)
            line[0] = static_cast<unsigned char>(255 - message[0] - 8);
        PStrAppend(message, line);
        ReportError(message, 0);
        return false;
    }
    const size_t digits = length - versionAt < 3 ? length - versionAt : 3;
    r.version = int32_t(TextToDouble(text + versionAt, int32_t(digits)) * 10);
    // This file kind marked 1.2 is read with the version 9 layout: 16 palette entries instead of
    // 256, and one header line fewer.
    if (versionAt == 8 && r.version == 12)
        r.version = 9;
    if (r.version < 9 || r.version > 29) {
        ReportError(PS("Unsupported DynaPerspective version"), r.version);
        return false;
    }
    return true;
}

// Finds its way by counting lines, so the steps must stay in file order. One line too many or too
// few shifts the palette and also pointsStart, from which the binary records are read.
void ReadHeader(Reader& r)
{
    RestartTextInput();
    Skip(r);
    if (!r.parts && r.version > 12)
        Skip(r);
    Skip(r);
    if (r.version == 20) {
        r.unitScale = 0.1;
    } else {
        ReadIntToken();
        const int32_t t2 = ReadIntToken();
        const int32_t t3 = LineIsEmpty() ? 0 : ReadIntToken();
        // With a third number of 0 the scale is a tenth of the second: 20 gives 2.0, which undoes
        // the factor 10 / 20 the writer applies. Otherwise the second number counts 32nds, and 32
        // gives 0.3937.
        r.unitScale = t3 == 0 ? t2 / 10.0 : t2 / 32.0 * 0.3937;
    }
    if (r.parts) {
        BuiltInPalette(r);
        if (r.version == 14)
            Skip(r);
    } else {
        Skip(r, 6);
        Skip(r);
        for (int i = 0; i < 3; ++i)
            ReadToken();
        ReadIntToken();  // the record count: the records are read to the end of the file
        Skip(r);
        const int32_t code = ReadIntToken();
        // The palette size is fixed by the version before 20; later files choose it with a code,
        // and code 0 stands for the 30 entries the writer puts out.
        const int32_t size = r.version <= 10 ? 16
                             : r.version < 20 ? 256
                             : code == 0    ? 30
                             : code == 1    ? 60
                             : code == 2    ? 120
                                            : 256;
        for (int32_t i = 0; i < size && !IsAborted() && !AtEndOfText(); ++i) {
            Skip(r);
            const int32_t h = ReadIntToken();
            const int32_t s = ReadIntToken();
            const int32_t v = ReadIntToken();
            r.palette.push_back(PaletteColour(r.version, h, s, v));
        }
        Skip(r, 12);
        if (r.version > 9)
            Skip(r);
        if (r.version == 14)
            Skip(r, 496);
        Skip(r);
        const int32_t block = r.version < 20 ? 120 : r.version == 20 ? 240 : 360;
        // This block is measured in bytes and not in lines, so the text position is moved by hand.
        // For version 2.3 it is the 360 bytes the writer fills with padding.
        SetTextPosition(TextLineStart() + block, TextLineCounter(), PS(""));
        Skip(r);
        if (r.version > 20)
            Skip(r);
        if (r.version > 21) {
            const int32_t n = ReadIntToken();
            // The count comes from the file and is limited before the multiplication by 3, so a
            // huge number cannot overflow.
            Skip(r, n < 0 ? 0 : n > 1000000 ? 1000000 : 3 * n);
        }
    }
    // The points begin behind the last header line (and its empty partner line).
    if (r.blankLines)
        ReadNextLine();
    r.pointsStart = TextNextLine();
}

// From version 20 a record is 16 bytes, three big-endian floats and a 32-bit flag word; before
// that it is four little-endian 16-bit words. Both end up in the same Record, but the flags keep
// their own layout, so MakePolygons has to test the version again.
bool ReadRecord(const Reader& r, Record* record)
{
    if (r.version >= 20) {
        record->x = ReadFloatBE();
        record->y = ReadFloatBE();
        record->z = ReadFloatBE();
        record->flags = ReadUInt32BE();
        record->type = int32_t(record->flags >> 29 & 3);
    } else {
        record->x = ReadInt16LE();
        record->y = ReadInt16LE();
        record->z = ReadInt16LE();
        record->flags = ReadUInt16LE();
        record->type = int32_t(record->flags >> 5 & 3);
    }
    return !IsAborted();
}

struct Points {
    std::vector<DPPolygon> polygons;
    int32_t smallest = 0;
    // Below smallest at the start, which marks the range as empty until Keep stores the first
    // polygon.
    int32_t largest = -1;
    uint64_t bytes = 0;
};

// Charges the polygon against the free model memory before storing it, because BuildGroups
// allocates only later. A triangle counts 16 bytes, 36 for its nine floats and three coordinate
// records. On false nothing was stored and the caller gives up the rest of the run.
bool Keep(Points& points, DPPolygon&& polygon, const char* message, int32_t number)
{
    points.bytes += 16 + polygon.points.size() * 4 + polygon.points.size() / 3 * kCoordinateRecordSize;
    if (points.bytes + kArenaAlignment >= uint64_t(FreeModelBytes())) {
        ReportError(PS(message), number);
        return false;
    }
    if (points.largest < points.smallest) {
        points.smallest = points.largest = polygon.part;
    } else {
        points.smallest = polygon.part < points.smallest ? polygon.part : points.smallest;
        points.largest = polygon.part > points.largest ? polygon.part : points.largest;
    }
    points.polygons.push_back(std::move(polygon));
    return true;
}

// Needs a run of at least two records, since older files keep the part number in the last but one.
// In a face the last two records are no corners: the first of them holds the front and back
// depths, the second the normal.
void MakePolygons(const Reader& r, Points& points, const std::vector<Record>& run)
{
    const size_t n = run.size();
    const Record& last = run[n - 1];
    const bool newer = r.version >= 20;
    // In a newer file the closing flags 0x60400503 mean palette entry 3, part 5 and, by bit 22, a
    // face.
    const uint32_t index = newer ? (last.flags & 0xFF) : (last.flags & 0x0F);
    const int32_t part = newer ? int32_t(last.flags >> 8 & 0xFF) : int32_t(run[n - 2].flags & 0x0F);
    const bool face = newer ? (last.flags >> 22 & 1) != 0 : (last.flags >> 8 & 1) != 0;
    const uint32_t colour = index < r.palette.size() ? r.palette[index] : 0xFFFFFFFFu;
    const float scale = float(r.unitScale);
    auto add = [scale](DPPolygon& p, double x, double y, double z) {
        p.points.push_back(float(x) * scale);
        p.points.push_back(float(y) * scale);
        p.points.push_back(float(z) * scale);
    };
    if (!face) {
        // Each neighbouring pair becomes a line of its own, so n points give n - 1 lines; the last
        // point is not joined to the first.
        for (size_t i = 0; i + 1 < n && !IsAborted(); ++i) {
            DPPolygon line{colour, part, {}};
            add(line, run[i].x, run[i].y, run[i].z);
            add(line, run[i + 1].x, run[i + 1].y, run[i + 1].z);
            if (!Keep(points, std::move(line), "Out of memory adding lines", int32_t(n)))
                return;
        }
        return;
    }
    // Three corners plus the depth and normal records make five, so a shorter face is dropped
    // without a report.
    if (n <= 4)
        return;
    const size_t corners = n - 2;
    const double front = run[n - 2].x, back = run[n - 2].y;
    // Older files store the normal as integers in which 16384 stands for 1.0.
    const double unit = newer ? 1.0 : 1.0 / 16384;
    const double dx = last.x * unit, dy = last.y * unit, dz = last.z * unit;
    if (front == 0.0 && back == 0.0) {
        DPPolygon polygon{colour, part, {}};
        for (size_t i = 0; i < corners; ++i)
            add(polygon, run[i].x, run[i].y, run[i].z);
        Keep(points, std::move(polygon), "Out of memory adding polygon", int32_t(corners));
        return;
    }
    auto frontAt = [&](size_t k, DPPolygon& p) {
        add(p, run[k].x + front * dx, run[k].y + front * dy, run[k].z + front * dz);
    };
    auto backAt = [&](size_t k, DPPolygon& p) {
        add(p, run[k].x - back * dx, run[k].y - back * dy, run[k].z - back * dz);
    };
    DPPolygon top{colour, part, {}};
    for (size_t k = 0; k < corners; ++k)
        frontAt(k, top);
    if (!Keep(points, std::move(top), "Out of memory adding thick polygon", int32_t(corners)))
        return;
    DPPolygon bottom{colour, part, {}};
    // The back outline runs in the opposite order to the front one, so that the two faces look
    // away from each other.
    for (size_t k = corners; k-- > 0;)
        backAt(k, bottom);
    if (!Keep(points, std::move(bottom), "Out of memory adding thick polygon", int32_t(corners)))
        return;
    for (size_t k = 0; k < corners; ++k) {
        // Adding corners before taking 1 off keeps the unsigned number from wrapping: with four
        // corners, k = 0 gives 3, the side that closes the ring. A thick quad thus yields six
        // polygons.
        const size_t previous = (k + corners - 1) % corners;
        DPPolygon side{colour, part, {}};
        backAt(previous, side);
        frontAt(previous, side);
        frontAt(k, side);
        backAt(k, side);
        if (!Keep(points, std::move(side), "Out of memory adding thick polygon", int32_t(corners)))
            return;
    }
}

void ReadRecords(const Reader& r, Points& points)
{
    const int64_t recordSize = r.version >= 20 ? 16 : 8;
    SeekInput(r.pointsStart);
    std::vector<Record> run;
    uint32_t steps = 0;
    while (!IsAborted() && InputLeftBefore(InputSize()) >= 2 * recordSize) {
        if ((++steps & 0xFF) == 0 && ProgressUpdateDue())
            StepProgress(InputPosition());
        run.clear();
        bool closed = false;
        while (InputLeftBefore(InputSize()) >= recordSize && !IsAborted()) {
            Record record;
            if (!ReadRecord(r, &record))
                return;
            const bool first = run.empty();
            // A record out of sequence ends the reading quietly; the polygons of the runs before
            // it are kept.
            if (record.type == 0 || (first && record.type != 1) || (!first && record.type == 1))
                return;
            if ((uint64_t(run.size()) + 1) * sizeof(Record) + points.bytes + kArenaAlignment >=
                uint64_t(FreeModelBytes())) {
                ReportError(PS("Out of memory reading vertices"), int32_t(run.size()));
                return;
            }
            run.push_back(record);
            if (record.type == 3) {
                closed = true;
                break;
            }
        }
        // The input ended inside a run, and without the closing record its colour and face flag
        // are unknown, so the run is dropped.
        if (!closed)
            return;
        if (run.size() > 1)
            MakePolygons(r, points, run);
    }
}

// Must be called with at least one polygon stored, or the part range means nothing. Every number
// in the range gets its own pass over the whole list, including numbers no polygon uses.
void BuildGroups(Points& points)
{
    ChangeProgress(PS("Building Groups."), PS("Group"), 0, points.largest - points.smallest + 1);
    for (int32_t part = points.smallest; part <= points.largest && !IsAborted(); ++part) {
        BuildingGroup build;
        if (!build.Make())
            return;
        build.group->info.flags |= kPartGroupFlag;
        for (const DPPolygon& p : points.polygons) {
            if (p.part != part || IsAborted())
                continue;
            const int32_t n = int32_t(p.points.size() / 3);
            if (PolygonRecordSize(n) + kArenaAlignment >= FreeModelBytes()) {
                ReportError(PS("Out of memory adding polygon"), build.polygonCount + 1);
                break;
            }
            ModelPolygon* polygon = NewPolygonAtBottom(n, p.colour);
            ModelVertex* v = PolygonVertices(polygon);
            for (int32_t i = 0; i < n && !IsAborted(); ++i)
                v[i].coordinate = NewCoordinate(&build.coordinateCount, p.points[size_t(3 * i)],
                                                p.points[size_t(3 * i + 1)], p.points[size_t(3 * i + 2)]);
            // An abort can leave vertices without coordinates, so the polygon is inserted only
            // after all of them are set.
            if (IsAborted())
                break;
            InsertPolygon(&polygon, &build.polygonCount);
        }
        // Also reached after a break, so a group that was begun is closed before the outer loop
        // tests for an abort.
        build.Close(nullptr);
        StepProgress(part - points.smallest + 1);
    }
}

}  // namespace

bool ImportDynaPerspective()
{
    ResetInput();
    Reader r;
    if (!ReadSignature(r))
        return false;
    BeginProgress(PS("Reading DynaPerspective"), PS("File Position"), 1, InputSize());
    RefreshProgress();
    BeginTextInput();
    ReadHeader(r);
    Points points;
    if (!IsAborted())
        ReadRecords(r, points);
    StepProgress(InputSize());
    EndTextInput();
    // With no polygons kept no group is begun, and FinishImport alone settles the result.
    if (!IsAborted() && !points.polygons.empty())
        BuildGroups(points);
    return FinishImport();
}
