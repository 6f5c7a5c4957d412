/*
 * Turns a scan's radius samples into a mesh in three steps. ImportCyberware fills a
 * CyberwareHeader from the binary or the text form, and AcceptCyberwareHeader checks its ranges
 * and works out the size of the thinned grid. ReadGrid then goes column by column: ColumnRadii
 * gives the radii, Position turns each into a point, and a table keeps the coordinate of each
 * cell. Polygons are made from neighbouring cells of that table once it is complete. ColumnRadii
 * and Position rely on the checks, so the header must be accepted before ReadGrid runs.
 */
#include "CyberwareFormat.h"

#include "../ReaderSteps.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

// A scan is accepted when every sample the header promises lies in the file; the grid is
// then thinned by the translation settings' column and row steps into cells. A cell's radius
// is the mean of its measured samples (or its first sample), a cell without a measurement
// takes the radius above it when the grid setting asks, and every cell with three measured
// corners or more becomes a polygon. The sample value -32768 marks no measurement.

namespace {

constexpr int32_t kBinaryHeaderBytes = 128;
constexpr int32_t kVoid = -32768;
constexpr double kPi = 3.14159265358979323846;

// The cast to int16_t keeps the sign: the bytes FF FF give -1, not 65535.
int32_t LE16At(const unsigned char* b, int32_t at)
{
    return int16_t(uint16_t(b[at] | b[at + 1] << 8));
}

int32_t LE32At(const unsigned char* b, int32_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                   uint32_t(b[at + 3]) << 24);
}

// These values stand for keys that a text header leaves out: a full turn of 512 columns with 256
// samples each. dataStart stays 0 until a header reader sets it.
void Defaults(CyberwareHeader* h)
{
    std::memset(h, 0, sizeof *h);
    h->nlg = 512;
    h->lgIncr = 12272;
    h->lgMax = 511;
    h->nlt = 256;
    h->ltIncr = 1563;
    h->ltMax = 255;
    h->rShift = 5;
    h->space = 1;
}

void ReadBinaryHeader(const unsigned char* b, CyberwareHeader* h)
{
    h->name[0] = 0;
    // The name ends at a zero byte or after 40 characters, and it is copied behind its length
    // byte.
    while (h->name[0] < 40 && b[8 + h->name[0]] != 0) {
        h->name[h->name[0] + 1] = b[8 + h->name[0]];
        ++h->name[0];
    }
    h->nlt = LE16At(b, 58);
    h->nlg = LE16At(b, 60);
    h->rShift = LE16At(b, 62);
    h->ltIncr = LE32At(b, 72);
    h->lgIncr = LE32At(b, 76);
    h->ltMin = LE16At(b, 92);
    h->ltMax = LE16At(b, 94);
    h->lgMin = LE16At(b, 96);
    h->lgMax = LE16At(b, 98);
    h->rMin = LE32At(b, 100);
    h->rMax = LE32At(b, 104);
    h->space = 1;
    h->dataStart = kBinaryHeaderBytes;
}

// The text form's keys up to "DATA="; false when the text ends first.
bool ReadTextHeader(CyberwareHeader* h)
{
    // Pairs a key with the header field it sets, so that a further number key needs just one more
    // row in the table.
    struct Key {
        const char* text;
        int32_t CyberwareHeader::*field;
    };
    static const Key kKeys[] = {
        {"NLG=", &CyberwareHeader::nlg},       {"LGINCR=", &CyberwareHeader::lgIncr},
        {"LGMIN=", &CyberwareHeader::lgMin},   {"LGMAX=", &CyberwareHeader::lgMax},
        {"NLT=", &CyberwareHeader::nlt},       {"LTINCR=", &CyberwareHeader::ltIncr},
        {"LTMIN=", &CyberwareHeader::ltMin},   {"LTMAX=", &CyberwareHeader::ltMax},
        {"RSHIFT=", &CyberwareHeader::rShift}, {"RMIN=", &CyberwareHeader::rMin},
        {"RMAX=", &CyberwareHeader::rMax},
    };
    while (!AtEndOfInput() && !IsAborted()) {
        PStr255 line;
        ReadTextLine(line);
        PStr255 upper;
        // Keys are matched in the capital copy, while values are taken from the line as written,
        // so a name keeps its small letters.
        PStrCpy(upper, line);
        PStrUpperCase(upper);
        if (IsText(upper, "DATA=")) {
            // The line has just been read, so the input stands on the first sample.
            h->dataStart = InputPosition();
            return true;
        }
        // What follows a key of n characters: for "NLG=512" n is 4, and three characters from the
        // fifth on give "512".
        auto rest = [&](size_t n) { return PStrSub(line, int32_t(n) + 1, line[0] - int32_t(n)); };
        bool known = false;
        for (const Key& key : kKeys) {
            if (BeginsWithText(upper, key.text)) {
                PStrToIntOut(rest(std::strlen(key.text)), &(h->*key.field));
                known = true;
                break;
            }
        }
        if (known)
            continue;
        if (BeginsWithText(upper, "NAME=")) {
            PStrCpy(h->name, rest(5));
        } else if (BeginsWithText(upper, "SPACE=")) {
            const unsigned char* word = rest(6);
            h->space = IsText(word, "SPHERICAL") ? 3 : IsText(word, "CARTESIAN") ? 2 : 1;
        }
    }
    return false;
}

// Rounds up, so a partly filled last step still counts: 512 columns in steps of 5 give 516 / 5 =
// 103.
int32_t Steps(int32_t span, int32_t step)
{
    return (span + step - 1) / step;
}

// A setting below 1 counts as 1, which also keeps the divisions by a step from dividing by zero.
int32_t StepSetting(int32_t value)
{
    return value < 1 ? 1 : value;
}

// The cells lie column after column, at column * rows + row; a null entry is a cell without a
// point.
struct Grid : BuildingGroup {
    ModelCoordinate** cells = nullptr;
};

// The radius of every cell of one output column; false where there is none.
void ColumnRadii(const CyberwareHeader& h, int32_t column, std::vector<double>& radius,
                 std::vector<bool>& present)
{
    const TranslationState* s = CurrentState();
    // The row step thins the columns of the scan and the column step thins the samples inside a
    // column. AcceptCyberwareHeader, Position and IsPole pair them the same way, and a change has
    // to be made in all of them.
    const int32_t rowStep = StepSetting(s->cyberRowStep);
    const int32_t columnStep = StepSetting(s->cyberColumnStep);
    const int32_t firstColumn = h.lgMin + column * rowStep;
    // The last output column may cover fewer scan columns: from 0 to 511 in steps of 5, column 102
    // covers 510 and 511.
    const int32_t lastColumn = std::min(firstColumn + rowStep - 1, h.lgMax);
    std::vector<double> sum(size_t(h.rows), 0.0);
    std::vector<int32_t> count(size_t(h.rows), 0);
    for (int32_t c = firstColumn; c <= lastColumn && !IsAborted(); ++c) {
        // Samples take two bytes, and each scan column holds nlt of them, used or not. With data
        // at 128, nlt 256 and ltMin 10, column 2 starts at 128 + (512 + 10) * 2 = 1172.
        SeekInput(h.dataStart + (c * h.nlt + h.ltMin) * 2);
        for (int32_t lt = h.ltMin; lt <= h.ltMax && !IsAborted(); ++lt) {
            const int32_t sample = ReadInt16BE();
            const size_t row = size_t((lt - h.ltMin) / columnStep);
            if (sample == h.voidSample)
                continue;
            // Without averaging, just the sample at the cell's first column and first row counts.
            // If that one is void the cell stays empty, even when others in it were measured.
            if (s->cyberAverage || (count[row] == 0 && c == firstColumn &&
                                    (lt - h.ltMin) % columnStep == 0)) {
                sum[row] += sample;
                ++count[row];
            }
        }
    }
    double previous = 0.0;
    bool filled = false;
    for (size_t row = 0; row < size_t(h.rows); ++row) {
        present[row] = count[row] > 0;
        if (present[row]) {
            // The shift multiplies by a power of two and the unit is a ten-thousandth: sample 1000
            // with shift 5, scale 1 and offset 0 gives 1000 * 32 * 0.0001 = 3.2.
            radius[row] = sum[row] / count[row] * std::ldexp(1.0, h.rShift) * s->cyberScale *
                              0.0001 + s->cyberOffset;
            previous = radius[row];
            filled = true;
        } else if (s->cyberGridFlag && filled) {
            // Only gaps behind a measured cell are filled; those before the first one in the
            // column stay empty.
            radius[row] = previous;
            present[row] = true;
        }
    }
}

void Position(const CyberwareHeader& h, int32_t column, int32_t row, double r, float p[3])
{
    const TranslationState* s = CurrentState();
    const int32_t lg = h.lgMin + column * StepSetting(s->cyberRowStep);
    const int32_t lt = h.ltMin + row * StepSetting(s->cyberColumnStep);
    // nlg columns make a full turn: column 128 of 512 is at 90 degrees, so a cylindrical point
    // lies at x = r, z = 0.
    const double longitude = lg * 2.0 * kPi / h.nlg;
    if (h.space == 3) {
        // In a spherical scan ltIncr is in millionths of a radian, counted up from the south pole.
        // In the other two forms it is a length in ten-thousandths: row 100 with ltIncr 1563 is at
        // height 15.63.
        const double latitude = -kPi / 2 + lt * h.ltIncr * 0.000001;
        p[0] = float(r * std::cos(latitude) * std::sin(longitude));
        p[1] = float(r * std::sin(latitude));
        p[2] = float(r * std::cos(latitude) * std::cos(longitude));
    } else if (h.space == 2) {
        p[0] = float(lg * h.lgIncr * 0.0001);
        p[1] = float(lt * h.ltIncr * 0.0001);
        p[2] = float(r);
    } else {
        p[0] = float(r * std::sin(longitude));
        p[1] = float(lt * h.ltIncr * 0.0001);
        p[2] = float(r * std::cos(longitude));
    }
}

// At a pole the cosine of the latitude is almost zero and the longitude no longer matters, so the
// whole row falls on one point. Sample row 0 lies at -pi/2 and meets the limit.
bool IsPole(const CyberwareHeader& h, int32_t row)
{
    if (h.space != 3)
        return false;
    const int32_t lt = h.ltMin + row * StepSetting(CurrentState()->cyberColumnStep);
    return std::fabs(std::cos(-kPi / 2 + lt * h.ltIncr * 0.000001)) < 1e-10;
}

void ReadGrid(CyberwareHeader& h)
{
    BeginProgress(PS("Reading Grid"), PS("File Position"), 1, h.progressMax);
    Grid grid;
    if (!grid.Make())
        return;
    // The product is taken in 64 bits, and the number for the message is capped at INT32_MAX.
    const uint64_t cells = uint64_t(h.rows) * uint64_t(h.columns);
    // The second size is one coordinate record a cell, which is the most that the loops below
    // create.
    grid.cells = static_cast<ModelCoordinate**>(grid.TakeTable(
        cells * sizeof(ModelCoordinate*), cells * kCoordinateRecordSize,
        "Out of memory reading coordinates", int32_t(std::min<uint64_t>(cells, INT32_MAX))));
    if (!grid.cells)
        return;
    std::vector<double> radius(size_t(h.rows));
    std::vector<bool> present(size_t(h.rows));
    // A pole is one coordinate, at the mean of the radii that reach it.
    std::vector<double> poleSum(size_t(h.rows), 0.0);
    std::vector<int32_t> poleCount(size_t(h.rows), 0);
    uint32_t steps = 0;
    for (int32_t column = 0; column < h.columns && !IsAborted(); ++column) {
        ColumnRadii(h, column, radius, present);
        for (int32_t row = 0; row < h.rows && !IsAborted(); ++row) {
            ModelCoordinate*& cell = grid.cells[size_t(column) * size_t(h.rows) + size_t(row)];
            // Cleared before the two ways out below, so a cell with no measurement, or one waiting
            // for its pole, reads as empty.
            cell = nullptr;
            if (!present[size_t(row)])
                continue;
            if (IsPole(h, row)) {
                poleSum[size_t(row)] += radius[size_t(row)];
                ++poleCount[size_t(row)];
                continue;
            }
            float p[3];
            Position(h, column, row, radius[size_t(row)], p);
            cell = NewCoordinate(&grid.coordinateCount, p[0], p[1], p[2]);
        }
        StepWhenDue(&steps, InputPosition());
    }
    // Poles have to wait until all columns are read, as their mean needs the radii of the whole
    // row.
    for (int32_t row = 0; row < h.rows && !IsAborted(); ++row) {
        if (poleCount[size_t(row)] == 0)
            continue;
        float p[3];
        // Column 0 serves as well as another, since the longitude has almost no effect here.
        Position(h, 0, row, poleSum[size_t(row)] / poleCount[size_t(row)], p);
        ModelCoordinate* pole = NewCoordinate(&grid.coordinateCount, p[0], p[1], p[2]);
        // Even columns without a measurement at the pole get the shared coordinate, so it can
        // serve as a corner there.
        for (int32_t column = 0; column < h.columns; ++column)
            grid.cells[size_t(column) * size_t(h.rows) + size_t(row)] = pole;
    }

    ChangeProgress(PS("Building Polygons."), PS("Polygon"), 1, h.connect * h.rows);
    const bool triangles = CurrentState()->cyberTriangles != 0;
    for (int32_t column = 0; column < h.connect && !IsAborted(); ++column) {
        // The remainder matters when the scan closes: with 103 columns, the neighbour of column
        // 102 is column 0. In an open scan connect stops one column earlier.
        const int32_t next = (column + 1) % h.columns;
        for (int32_t row = 0; row + 1 < h.rows && !IsAborted(); ++row) {
            // The corners go round the cell in order, so leaving out an empty one still gives a
            // proper triangle.
            ModelCoordinate* corner[4] = {
                grid.cells[size_t(column) * size_t(h.rows) + size_t(row)],
                grid.cells[size_t(next) * size_t(h.rows) + size_t(row)],
                grid.cells[size_t(next) * size_t(h.rows) + size_t(row) + 1],
                grid.cells[size_t(column) * size_t(h.rows) + size_t(row) + 1]};
            PtrQuad quad = {0, 0xFFFFFFFFu, 0, {}};
            for (ModelCoordinate* c : corner)
                if (c)
                    quad.vertices[quad.vertexCount++] = c;
            if (quad.vertexCount < 3)
                continue;
            if (triangles && quad.vertexCount == 4) {
                // Both triangles share the diagonal from corner 0 to corner 2 and keep the
                // quadrilateral's direction.
                PtrQuad first = {3, quad.colour, 0, {corner[0], corner[1], corner[2]}};
                PtrQuad second = {3, quad.colour, 0, {corner[0], corner[2], corner[3]}};
                PtrQuadPoly(&grid.polygonCount, first);
                PtrQuadPoly(&grid.polygonCount, second);
            } else {
                PtrQuadPoly(&grid.polygonCount, quad);
            }
            StepWhenDue(&steps, column * h.rows + row);
        }
    }
    // The polygons hold the coordinates themselves and not places in the table, so it can go once
    // they are built.
    grid.DropTable(grid.cells, size_t(cells) * sizeof(ModelCoordinate*));
    grid.Close(h.name);
}

}  // namespace

bool AcceptCyberwareHeader(CyberwareHeader* h, int32_t fileSize)
{
    // Holds both ranges to 0 <= min <= max < size, so sizes of 0 or less fail too. ColumnRadii
    // uses these limits as they are for its positions and indices.
    if (h->ltMin < 0 || h->ltMin > h->ltMax || h->ltMax >= h->nlt || h->lgMin < 0 ||
        h->lgMin > h->lgMax || h->lgMax >= h->nlg || h->rShift < 0 || h->rShift > 30)
        return false;
    // Counts whole columns from column 0, even when lgMin is higher. The default grid needs 512 *
    // 256 * 2 = 262144 bytes behind dataStart; 64 bits keep large sizes from overflowing.
    const int64_t end = int64_t(h->dataStart) + (int64_t(h->lgMax) + 1) * h->nlt * 2;
    if (end > fileSize)
        return false;
    const TranslationState* s = CurrentState();
    h->rows = Steps(h->ltMax - h->ltMin + 1, StepSetting(s->cyberColumnStep));
    h->columns = Steps(h->lgMax - h->lgMin + 1, StepSetting(s->cyberRowStep));
    // A scan round the whole circle closes on its first column.
    const bool round = h->space != 2 && h->lgMin == 0 && h->lgMax == h->nlg - 1;
    // A closed scan joins as many columns as it has, an open one has one joint fewer: 103 against
    // 102.
    h->connect = round ? h->columns : h->columns - 1;
    h->progressMax = fileSize;
    h->voidSample = kVoid;
    return h->rows > 0 && h->columns > 0;
}

bool ImportCyberware()
{
    ResetInput();
    CyberwareHeader header;
    Defaults(&header);
    unsigned char bytes[kBinaryHeaderBytes] = {};
    bool read = false;
    // A file that ends inside its header or before the samples its header promises.
    bool cutShort = false;
    const int32_t head = InputSize() < kBinaryHeaderBytes ? InputSize() : kBinaryHeaderBytes;
    // The binary form is known by the value 128, its own header size, at byte 4; at least 8 bytes
    // are needed to look at it.
    if (head >= 8 && ReadBytes(bytes, head) && LE32At(bytes, 4) == kBinaryHeaderBytes) {
        cutShort = head < kBinaryHeaderBytes;
        if (!cutShort)
            ReadBinaryHeader(bytes, &header);
        read = !cutShort;
    } else if (!IsAborted()) {
        // The bytes read for the test belong to the text as well, so it is read from the start.
        SeekInput(0);
        PStr255 line;
        ReadTextLine(line);
        if (IsText(line, "Cyberware Digitizer Data")) {
            read = ReadTextHeader(&header);
            cutShort = !read;
        }
    }
    const bool valid = read && !IsAborted() && header.nlt > 0 && header.nlg > 0 &&
                       header.ltIncr > 0 && header.lgIncr > 0;
    if (valid && AcceptCyberwareHeader(&header, InputSize()))
        ReadGrid(header);
    else if (valid && AcceptCyberwareHeader(&header, INT32_MAX))
        cutShort = true;  // the ranges hold, but their samples pass the end of the file
    if (cutShort && !IsAborted())
        ReportCutShort(PS("Attempted to read past the end of the file at position"), InputSize());
    CloseInput();
    return FinishImport();
}
