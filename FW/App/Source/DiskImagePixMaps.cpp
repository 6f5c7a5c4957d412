// Colour icons, pixel patterns and the suite's run-length images.

#include "DiskImageCanvas.h"
#include "DiskImageColorTable.h"
#include "DiskImageDecoders.h"
#include "FWRect.h"

namespace {

// Rows of packed pixels, each rowBytes of the data: the pixels a row holds are drawn, the
// rest of the row is skipped.
void DrawPixelRows(DiskImageCanvas& canvas, FWStream& data, int32_t rows, int32_t rowBytes,
                   int32_t pixelSize, const DiskImageColorTable& table)
{
    std::vector<uint8_t> row;
    for (int32_t y = 0; y < rows; ++y) {
        // Rows below the canvas are read as well; the drawing call ignores them.
        DiskImageReadBytes(data, row, rowBytes);
        DiskImageDrawIndexedRow(canvas, y, row.data(), static_cast<int32_t>(row.size()),
                                pixelSize, table);
    }
}

// True for 1, 2, 4, 8, 16 and 32 bits. For other sizes the callers leave the rows unread, which is
// harmless because the pixel data is the last thing they read.
bool IsDrawnPixelSize(int32_t pixelSize)
{
    return DiskImageColorTable::CapacityForDepth(pixelSize) > 0 || pixelSize == 16 ||
           pixelSize == 32;
}

// Both offsets read here, and the table offset in the pixel map, count from start, the position of
// the pattern's type word, not from the beginning of the stream.
void DecodeFullColorPattern(DiskImageCanvas& canvas, FWStream& data, int32_t start)
{
    const int32_t mapOffset = data.ReadLong();
    const int32_t pixelDataOffset = data.ReadLong();
    FWStreamSkip(data, 18);
    const int64_t mapAt = static_cast<int64_t>(start) + mapOffset;
    // The stream stands at start + 28 here and is only ever moved forward: a map offset of 28 or
    // less reads on from this position.
    if (data.GetPosition() < mapAt)
        DiskImageSeek(data, mapAt, 0);

    FWStreamSkip(data, 4);
    const int32_t rowBytes = data.ReadUShort() & 0x3FFF;
    FWRect bounds;
    FWReadRect(data, bounds);
    canvas.Create(bounds);
    // The row drawing writes colour bytes and keeps alpha, so the pixels must be made opaque
    // first. Those that the rows or the table do not reach stay black.
    canvas.Fill(FWColor(255, 0, 0, 0));
    FWStreamSkip(data, 18);
    const int32_t pixelSize = data.ReadShort();
    FWStreamSkip(data, 8);
    const int32_t tableOffset = data.ReadLong();

    DiskImageSeek(data, start, tableOffset);
    FWStreamSkip(data, 6);
    const int32_t last = data.ReadShort();
    // The entries go in order into a table of the pixels' size; any more are dropped.
    DiskImageColorTable table(DiskImageColorTable::CapacityForDepth(pixelSize));
    // A stored 0x7FFF reads no entries, and neither does a negative number, whose count comes to
    // zero or less.
    if (last < 0x7FFF)
        table.ReadEntries(data, last + 1, false);

    // The pixels have their own offset, so it does not matter where reading the table stopped.
    DiskImageSeek(data, start, pixelDataOffset);
    if (IsDrawnPixelSize(pixelSize))
        DrawPixelRows(canvas, data, bounds.Height(), rowBytes, pixelSize, table);
}

} // namespace

// Reads the parts in their stored order without seeking: three headers, mask bits, one-bit image,
// colour table, pixels. The row sizes from the headers must be right, since each part is found
// only by passing the one before.
void DiskImageDecodeColorIcon(DiskImageCanvas& canvas, FWStream& data)
{
    FWStreamSkip(data, 4);
    const int32_t rowBytes = data.ReadUShort() & 0x3FFF;
    FWRect bounds;
    FWReadRect(data, bounds);
    canvas.Create(bounds);
    // A negative height becomes 0, so the size products below cannot turn negative and skip
    // backwards.
    const int32_t rows = bounds.Height() > 0 ? bounds.Height() : 0;

    FWStreamSkip(data, 18);
    const int32_t pixelSize = data.ReadShort();
    FWStreamSkip(data, 20);
    const int32_t maskRowBytes = data.ReadUShort();
    FWStreamSkip(data, 12);
    const int32_t bitmapRowBytes = data.ReadUShort();
    FWStreamSkip(data, 12);

    std::vector<uint8_t> mask;
    DiskImageReadBytes(data, mask, static_cast<int64_t>(maskRowBytes) * rows);
    // Alpha can be set before the colours because the row drawing leaves it alone.
    DiskImageApplyIconMask(canvas, mask, maskRowBytes);
    // The one-bit version of the icon is not used, only passed over to reach the colour table.
    DiskImageSkip(data, static_cast<int64_t>(bitmapRowBytes) * rows);

    // Each entry goes where its value says, within the table of the pixels' size.
    DiskImageColorTable table(DiskImageColorTable::CapacityForDepth(pixelSize));
    table.Read(data, true);

    if (IsDrawnPixelSize(pixelSize))
        DrawPixelRows(canvas, data, rows, rowBytes, pixelSize, table);
}

// Chooses by the type word; a type other than 0, 1 or 2 leaves the canvas untouched.
void DiskImageDecodePixelPattern(DiskImageCanvas& canvas, FWStream& data)
{
    const int32_t start = data.GetPosition();
    const int16_t type = data.ReadShort();
    switch (type) {
    case 0: {
        canvas.Create(FWRect(0, 0, 8, 8));
        // The 8 x 8 one-bit pattern lies 20 bytes from the type word, one byte to a row: 0x80
        // makes the leftmost pixel black and the other seven white.
        DiskImageSeek(data, start, 20);
        for (int32_t y = 0; y < 8; ++y) {
            const uint8_t bits = data.ReadUChar();
            for (int32_t x = 0; x < 8; ++x)
                canvas.Set(x, y, (bits >> (7 - x) & 1) ? FWColor(255, 0, 0, 0)
                                                       : FWColor(255, 255, 255, 255));
        }
        break;
    }
    case 1:
        DecodeFullColorPattern(canvas, data, start);
        break;
    case 2: {
        canvas.Create(FWRect(0, 0, 8, 8));
        FWStreamSkip(data, 14);
        // The colour's components are 16 bits wide; the high byte of each is kept.
        const uint8_t r = static_cast<uint8_t>(data.ReadUShort() >> 8);
        const uint8_t g = static_cast<uint8_t>(data.ReadUShort() >> 8);
        const uint8_t b = static_cast<uint8_t>(data.ReadUShort() >> 8);
        canvas.Fill(FWColor(255, r, g, b));
        break;
    }
    default:
        break;
    }
}

void DiskImageDecodeRunLength(DiskImageCanvas& canvas, FWStream& data)
{
    const int32_t width = data.ReadLong();
    const int32_t height = data.ReadLong();
    // A size the bounds cannot hold leaves the image without pixels.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return;
    canvas.Create(FWRect(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)));
    // Create makes an empty image when there are too many pixels: 5000 x 5000 passes the size test
    // above but exceeds kMaxPixels. Stopping here avoids walking data that could not be drawn.
    if (canvas.Width() != width || canvas.Height() != height)
        return;
    DiskImageReadRunLength(data, static_cast<int64_t>(width) * height, 4,
                           [&](int64_t n, const uint8_t* v) {
                               // Pixels are numbered row by row: with width 10, number 23 is x 3,
                               // y 2. The four value bytes are alpha, red, green and blue.
                               canvas.Set(static_cast<int32_t>(n % width),
                                          static_cast<int32_t>(n / width),
                                          FWColor(v[0], v[1], v[2], v[3]));
                           });
}
