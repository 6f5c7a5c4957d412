// QuickDraw pictures of version 2: the opcodes are walked and skipped, and the pixel maps
// of the copy-bits opcodes are drawn.

#include "DiskImageCanvas.h"
#include "DiskImageColorTable.h"
#include "DiskImageDecoders.h"
#include "FWRect.h"
#include "FWStreamExceptions.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kEndOfPicture = 0x00FF;
// The two transfer modes whose pixels are drawn; with other modes the rows are only read past.
constexpr uint16_t kModeCopy = 0;
constexpr uint16_t kModeDitherCopy = 64;

// Filled by ReadHeader for pixel maps and plain bitmaps alike, so that Rows and DrawRow can handle
// both in one way.
struct PixMapHeader {
    bool isPixMap;
    int32_t rowBytes;  // flag bits cleared
    FWRect bounds;
    // How rows are stored. ReadHeader replaces a stored 0 with 3 or 4.
    int32_t packType;
    int32_t pixelSize;
    // With pack type 4, four or more means that each row begins with an alpha plane.
    int32_t componentCount;
};

// One unpacked row, as long as the row buffer allows: bytes beyond it are dropped.
class RowBuffer {
public:
    explicit RowBuffer(size_t capacity) : fBytes(capacity), fLength(0) {}
    void Clear() { fLength = 0; }
    void Append(const uint8_t* bytes, size_t n)
    {
        // fLength never exceeds the buffer's size, so this unsigned subtraction cannot wrap.
        const size_t room = fBytes.size() - fLength;
        n = std::min(n, room);
        if (n > 0)
            std::memcpy(fBytes.data() + fLength, bytes, n);
        fLength += n;
    }
    const uint8_t* Data() const { return fBytes.data(); }
    int32_t Length() const { return static_cast<int32_t>(fLength); }

private:
    std::vector<uint8_t> fBytes;
    size_t fLength;
};

// Walks the opcodes of one picture. Each handler must leave the stream exactly behind its opcode's
// data, drawn or not, because Run takes the next word as an opcode. Pixel opcodes go through
// ReadHeader to Rows, which reads row by row and passes the rows to DrawRow.
class PictureReader {
public:
    PictureReader(DiskImageCanvas& canvas, FWStream& data, const FWRect& frame)
        : fCanvas(canvas), fData(data), fFrame(frame)
    {
    }
    void Run();

private:
    // False when the rest of the picture cannot be followed.
    bool Opcode(uint16_t op);
    bool PixMapOpcode(uint16_t op);
    bool Pattern();
    PixMapHeader ReadHeader();
    // Reads the rows of a pixel map, drawing them at dest when draw is set. False for a
    // packing this reader does not know, whose rows cannot be told apart.
    bool Rows(const PixMapHeader& header, const DiskImageColorTable* table, const FWRect& dest,
              bool draw);
    void ReadPackedRow(const PixMapHeader& header, RowBuffer& row);
    void DrawRow(const PixMapHeader& header, const DiskImageColorTable* table,
                 const RowBuffer& row, int32_t left, int32_t y, int32_t width);
    void SkipLengthWord() { DiskImageSkip(fData, fData.ReadUShort()); }
    void SkipPString() { FWStreamSkip(fData, fData.ReadUChar()); }

    DiskImageCanvas& fCanvas;
    FWStream& fData;
    // The picture's own coordinates; its top left corner becomes pixel 0, 0 of the canvas.
    FWRect fFrame;
};

// Stops at the end opcode or when Opcode returns false; data that ends early leaves through the
// stream's exception. Pixels drawn by then stay in the canvas.
void PictureReader::Run()
{
    while (true) {
        const uint16_t op = fData.ReadUShort();
        if (op == kEndOfPicture)
            return;
        if (!Opcode(op))
            return;
        // Every opcode starts on an even position.
        if (fData.GetPosition() & 1)
            FWStreamSkip(fData, 1);
    }
}

// Moves past the data of one opcode, drawing it if it is a copy-bits opcode. A wrong size in this
// switch would make Run read operand bytes as opcodes from there on. Only the pixel map and
// pattern cases can return false.
bool PictureReader::Opcode(uint16_t op)
{
    switch (op) {
    case 0x90: case 0x91: case 0x98: case 0x99: case 0x9A: case 0x9B:
        return PixMapOpcode(op);
    case 0x12: case 0x13: case 0x14:
        return Pattern();
    case 0xA1:
        // A two-byte field comes before the length word, and the length does not include it.
        FWStreamSkip(fData, 2);
        SkipLengthWord();
        return true;
    case 0x28: case 0x2C:
        FWStreamSkip(fData, 4);
        SkipPString();
        return true;
    case 0x29: case 0x2A:
        FWStreamSkip(fData, 1);
        SkipPString();
        return true;
    case 0x2B:
        FWStreamSkip(fData, 2);
        SkipPString();
        return true;
    case 0x03: case 0x05: case 0x08: case 0x0D: case 0x15: case 0x16: case 0x23: case 0xA0:
    case 0x0100: case 0x01FF: case 0x02FF:
        FWStreamSkip(fData, 2);
        return true;
    case 0x04: case 0x11:
        FWStreamSkip(fData, 1);
        return true;
    case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x0F: case 0x21: case 0x0200:
        FWStreamSkip(fData, 4);
        return true;
    case 0x02: case 0x09: case 0x0A: case 0x10: case 0x20: case 0x2E:
        FWStreamSkip(fData, 8);
        return true;
    case 0x1A: case 0x1B: case 0x1D: case 0x1F: case 0x22:
        FWStreamSkip(fData, 6);
        return true;
    case 0x2D:
        FWStreamSkip(fData, 10);
        return true;
    case 0x24: case 0x25: case 0x26: case 0x27: case 0x2F:
        SkipLengthWord();
        return true;
    default:
        break;
    }
    if (op == 0x01 || (op >= 0x70 && op <= 0x77) || (op >= 0x80 && op <= 0x87)) {
        // The size word counts itself.
        const int32_t size = fData.ReadUShort();
        // A size of 10 stands for itself and 8 more bytes. Below 2 the skip would be negative and
        // move back over data already read.
        if (size < 2)
            throw FWReadFailedException();
        FWStreamSkip(fData, size - 2);
    } else if ((op >= 0x30 && op <= 0x37) || (op >= 0x40 && op <= 0x47) ||
               (op >= 0x50 && op <= 0x57)) {
        FWStreamSkip(fData, 8);
    } else if (op >= 0x60 && op <= 0x67) {
        FWStreamSkip(fData, 12);
    } else if (op >= 0x68 && op <= 0x6F) {
        FWStreamSkip(fData, 4);
    } else if ((op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) ||
               (op >= 0xA2 && op <= 0xAF)) {
        SkipLengthWord();
    } else if ((op >= 0xD0 && op <= 0xFE) || op >= 0x8100) {
        // The length is a full 32 bits here, so it goes through DiskImageSkip, which throws if the
        // value does not fit a signed position.
        DiskImageSkip(fData, fData.ReadULong());
    } else if (op >= 0x0101 && op <= 0x7FFF) {
        // The high byte gives the data size in words: opcode 0x0C00 skips 2 * 12 = 24 bytes.
        FWStreamSkip(fData, 2 * (op >> 8));
    }
    // An opcode that matched nothing above, such as 0x00, 0x1C or 0xB0, counts as having no data.
    return true;
}

PixMapHeader PictureReader::ReadHeader()
{
    PixMapHeader h;
    const uint16_t rowBytes = fData.ReadUShort();
    // The top bit of the row bytes tells a pixel map from a bitmap, and the mask below drops the
    // two top bits: 0x8020 is a pixel map with rows of 32 bytes.
    h.isPixMap = (rowBytes & 0x8000) != 0;
    h.rowBytes = rowBytes & 0x3FFF;
    FWReadRect(fData, h.bounds);
    if (h.isPixMap) {
        // The skips and reads of this branch add up to 36 bytes, the rest of the pixel map after
        // its bounds. A bitmap has none of them.
        FWStreamSkip(fData, 2);
        h.packType = fData.ReadShort();
        FWStreamSkip(fData, 14);
        h.pixelSize = fData.ReadShort();
        h.componentCount = fData.ReadShort();
        FWStreamSkip(fData, 14);
        // Default packing becomes an explicit type, component planes for 32 bits and PackBits
        // otherwise, so that later code never meets 0.
        if (h.packType == 0)
            h.packType = h.pixelSize == 32 ? 4 : 3;
    } else {
        // A bitmap is treated as one-bit pixels in PackBits rows.
        h.pixelSize = 1;
        h.componentCount = 1;
        h.packType = 3;
    }
    return h;
}

bool PictureReader::PixMapOpcode(uint16_t op)
{
    const bool direct = op == 0x9A || op == 0x9B;
    const bool masked = op == 0x91 || op == 0x99 || op == 0x9B;
    // The direct opcodes store four more bytes ahead of the row bytes.
    if (direct)
        FWStreamSkip(fData, 4);
    const PixMapHeader header = ReadHeader();

    // The table is stored in order, checked against the pixels' size.
    DiskImageColorTable table(DiskImageColorTable::CapacityForDepth(header.pixelSize));
    // Direct pixels carry their own colours, and a bitmap has no table. A depth with no table
    // size, such as 3, still has its table read, with every entry dropped, so that the stream
    // stays in step.
    const bool hasTable = !direct && header.isPixMap && header.pixelSize <= 8;
    if (hasTable)
        table.Read(fData, false);

    FWRect source, dest;
    FWReadRect(fData, source);
    FWReadRect(fData, dest);
    const uint16_t mode = fData.ReadUShort();
    if (masked) {
        const int32_t size = fData.ReadUShort();
        if (size < 2)
            throw FWReadFailedException();
        // The mask region is passed over unread; its size word counts itself.
        FWStreamSkip(fData, size - 2);
    }
    // Even when nothing is drawn, Rows must read the pixel data to reach the next opcode.
    const bool draw = !masked && (mode == kModeCopy || mode == kModeDitherCopy);
    return Rows(header, hasTable ? &table : nullptr, dest, draw);
}

// Patterns are not drawn; their data is parsed just far enough to find its end. Type 2 has a fixed
// 14 bytes, while other types hold a whole pixel map with rows.
bool PictureReader::Pattern()
{
    const int16_t type = fData.ReadShort();
    if (type == 2) {
        FWStreamSkip(fData, 14);
        return true;
    }
    FWStreamSkip(fData, 8 + 4);
    const PixMapHeader header = ReadHeader();
    if (header.isPixMap) {
        DiskImageColorTable table;
        table.Read(fData, false);
    }
    return Rows(header, nullptr, FWRect(), false);
}

void PictureReader::ReadPackedRow(const PixMapHeader& header, RowBuffer& row)
{
    // The packed length is a byte for rows of up to 250 bytes and a word above that.
    const int32_t count = header.rowBytes > 250 ? fData.ReadUShort() : fData.ReadUChar();
    std::vector<uint8_t> packed;
    DiskImageReadBytes(fData, packed, count);
    // PackBits units are words for 16-bit pixels of pack type 3, bytes otherwise.
    const size_t unit = header.packType == 3 && header.pixelSize == 16 ? 2 : 1;
    size_t at = 0;
    while (at < packed.size()) {
        // A flag of 0 or more copies flag + 1 units, a negative one repeats a unit 1 - flag times,
        // and -128 does nothing. With one-byte units, FE 07 01 05 06 unpacks to 07 07 07 05 06.
        const int8_t flag = static_cast<int8_t>(packed[at++]);
        if (flag >= 0) {
            // A copy run that claims more than the data holds is cut to what is left.
            const size_t n = std::min((static_cast<size_t>(flag) + 1) * unit, packed.size() - at);
            row.Append(packed.data() + at, n);
            at += n;
        } else if (flag != -128) {
            // Without a whole unit left to repeat, the row ends here with what has been unpacked
            // so far.
            if (packed.size() - at < unit)
                break;
            for (int32_t i = 0; i < 1 - flag; ++i)
                row.Append(packed.data() + at, unit);
            at += unit;
        }
    }
}

bool PictureReader::Rows(const PixMapHeader& header, const DiskImageColorTable* table,
                         const FWRect& dest, bool draw)
{
    // Rows shorter than 8 bytes are stored raw whatever the pack type says, so they are also
    // exempt from the check below.
    const bool unpacked = header.rowBytes < 8;
    if (!unpacked && (header.packType < 1 || header.packType > 4))
        return false;
    // Reversed bounds from damaged data count as empty instead of giving a negative size to the
    // buffer.
    const int32_t width = std::max<int32_t>(header.bounds.Width(), 0);
    const int32_t rows = std::max<int32_t>(header.bounds.Height(), 0);
    // The destination is relative to the picture frame.
    const int32_t left = dest.left - fFrame.left;
    const int32_t top = dest.top - fFrame.top;

    // Sized by the pixels to draw, not by rowBytes: eight bytes for each pixel, twice what the
    // widest format needs.
    RowBuffer row(static_cast<size_t>(width) * 8);
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < rows; ++y) {
        row.Clear();
        if (unpacked || header.packType == 1) {
            DiskImageReadBytes(fData, raw, header.rowBytes);
            row.Append(raw.data(), raw.size());
        } else if (header.packType == 2) {
            // Pack type 2 leaves out the pad byte of every 32-bit pixel, so a row of 400 bytes is
            // stored as 300.
            DiskImageReadBytes(fData, raw, header.rowBytes * 3 / 4);
            row.Append(raw.data(), raw.size());
        } else {
            ReadPackedRow(header, row);
        }
        // The row has been read by now, so leaving it undrawn or clipping it cannot put the stream
        // out of step.
        if (draw)
            DrawRow(header, table, row, left, top + y, width);
    }
    return true;
}

void PictureReader::DrawRow(const PixMapHeader& header, const DiskImageColorTable* table,
                            const RowBuffer& row, int32_t left, int32_t y, int32_t width)
{
    // Saves unpacking pixels for a row outside the bitmap. Columns need no such test, as the
    // canvas drops each pixel outside it.
    if (y < 0 || y >= fCanvas.Height())
        return;
    const uint8_t* bytes = row.Data();
    const int32_t length = row.Length();
    const bool unpacked = header.rowBytes < 8;
    // Raw short rows are laid out by pixel size, whatever packing the header names.
    const int32_t packType = unpacked ? 1 : header.packType;

    if (packType == 2) {
        for (int32_t x = 0; x < width && 3 * x + 2 < length; ++x)
            fCanvas.Set(left + x, y, FWColor(255, bytes[3 * x], bytes[3 * x + 1], bytes[3 * x + 2]));
        return;
    }
    if (packType == 4) {
        // Component planes, one after another, each width bytes.
        const bool hasAlpha = header.componentCount >= 4;
        const int32_t planes = hasAlpha ? 4 : 3;
        // The test is on the last plane, the furthest into the row, so the earlier planes are
        // covered too. With width 10 and four planes, alpha starts at byte 0, red at 10, green at
        // 20 and blue at 30.
        for (int32_t x = 0; x < width && (planes - 1) * width + x < length; ++x) {
            const uint8_t a = hasAlpha ? bytes[x] : 255;
            const int32_t p = hasAlpha ? width : 0;
            fCanvas.Set(left + x, y,
                        FWColor(a, bytes[p + x], bytes[p + width + x], bytes[p + 2 * width + x]));
        }
        return;
    }

    // Types 1 and 3 end up here, their rows now holding plain packed pixels.
    const int32_t size = header.pixelSize;
    if (size == 16) {
        for (int32_t x = 0; x < width && 2 * x + 1 < length; ++x) {
            const uint32_t w = static_cast<uint32_t>(bytes[2 * x] << 8 | bytes[2 * x + 1]);
            fCanvas.Set(left + x, y,
                        FWColor(255, DiskImageWiden5(w >> 10), DiskImageWiden5(w >> 5),
                                DiskImageWiden5(w)));
        }
    } else if (size == 32) {
        for (int32_t x = 0; x < width && 4 * x + 3 < length; ++x)
            fCanvas.Set(left + x, y,
                        FWColor(bytes[4 * x], bytes[4 * x + 1], bytes[4 * x + 2], bytes[4 * x + 3]));
    } else if (size == 1 || size == 2 || size == 4 || size == 8) {
        for (int32_t x = 0; x < width && (x * size) / 8 < length; ++x) {
            const int32_t bit = x * size;
            // Most significant bits come first: at 2 bits, x 5 starts at bit 10, so byte 1 is
            // shifted right by 8 - 2 - 2 = 4.
            const uint32_t value = (bytes[bit / 8] >> (8 - size - bit % 8)) & ((1u << size) - 1);
            FWColor color;
            // A bitmap has no table: set bits are black and clear bits white.
            if (!header.isPixMap)
                color = value ? FWColor(255, 0, 0, 0) : FWColor(255, 255, 255, 255);
            else if (!table || !table->Get(static_cast<int32_t>(value), color))
                continue;  // an index past the table's colours draws nothing
            fCanvas.Set(left + x, y, color);
        }
    }
}

} // namespace

void DiskImageDecodePicture(DiskImageCanvas& canvas, FWStream& data)
{
    FWStreamSkip(data, 2);
    FWRect frame;
    FWReadRect(data, frame);
    // Only the version 2 marks are accepted; with anything else the canvas is left as it came.
    if (data.ReadUShort() != 0x0011 || data.ReadUShort() != 0x02FF)
        return;
    // The frame both sizes the bitmap and serves the reader as origin, so a destination equal to
    // the frame starts at pixel 0, 0.
    canvas.Create(frame);
    PictureReader(canvas, data, frame).Run();
}
