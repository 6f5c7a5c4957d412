// Icon families and the pieces the other decoders share.

#include "DiskImageCanvas.h"
#include "DiskImageColorTable.h"
#include "DiskImageDecoders.h"
#include "DiskImagePalettes.h"
#include "FWMemoryStream.h"
#include "FWResourceFile.h"
#include "FWStreamExceptions.h"

#include <limits>

namespace {

// The layout of one icon type, from which DiskImageDecodeIcon takes its row sizes and finds the
// mask.
struct IconKind {
    uint32_t type;
    int32_t size;           // the image is size x size
    int32_t bits;           // per pixel
    int32_t rowPixels;      // pixels per data row (the image keeps the left `size`)
    uint32_t maskType;      // the one-bit resource holding the mask
    // Equal to the bytes of the one-bit image in front of the mask: 32 rows of 4 bytes make 128,
    // 12 rows of 2 bytes make 24.
    int32_t maskOffset;     // where the mask starts in it
    int32_t maskRowBytes;
};

const IconKind kIconKinds[] = {
    {FWResMakeType("ICN#"), 32, 1, 32, FWResMakeType("ICN#"), 128, 4},
    {FWResMakeType("icl8"), 32, 8, 32, FWResMakeType("ICN#"), 128, 4},
    {FWResMakeType("icl4"), 32, 4, 32, FWResMakeType("ICN#"), 128, 4},
    {FWResMakeType("ics#"), 16, 1, 16, FWResMakeType("ics#"), 32, 2},
    {FWResMakeType("ics8"), 16, 8, 16, FWResMakeType("ics#"), 32, 2},
    {FWResMakeType("ics4"), 16, 4, 16, FWResMakeType("ics#"), 32, 2},
    {FWResMakeType("icm#"), 12, 1, 16, FWResMakeType("icm#"), 24, 2},
    {FWResMakeType("icm8"), 12, 8, 16, FWResMakeType("icm#"), 24, 2},
    {FWResMakeType("icm4"), 12, 4, 16, FWResMakeType("icm#"), 24, 2},
};

const IconKind* FindIconKind(uint32_t type)
{
    for (const IconKind& kind : kIconKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The value of pixel x in a row of packed pixels, most significant bits first.
uint32_t PackedValue(const uint8_t* row, int32_t x, int32_t bits)
{
    // Needs bits of 1, 2, 4 or 8, so that a value never spans two bytes. For x 3 at 4 bits, bit is
    // 12 and shift is 0: the low half of byte 1.
    const int32_t bit = x * bits;
    const int32_t shift = 8 - bits - bit % 8;
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

void ReadMask(DiskImageCanvas& canvas, FWStream& stream, int32_t rowBytes, int32_t rows)
{
    std::vector<uint8_t> mask;
    DiskImageReadBytes(stream, mask, static_cast<int64_t>(rowBytes) * rows);
    DiskImageApplyIconMask(canvas, mask, rowBytes);
}

} // namespace

void DiskImageReadBytes(FWStream& stream, std::vector<uint8_t>& bytes, int64_t n)
{
    if (n <= 0) {
        bytes.clear();
        return;
    }
    // Checked before the resize, so that a huge count from damaged data throws instead of
    // allocating that much. A count within the stream's size but past its remaining bytes is left
    // for Read to refuse.
    if (n > std::numeric_limits<int32_t>::max() || n > stream.GetStreamSize())
        throw FWReadFailedException();
    bytes.resize(static_cast<size_t>(n));
    stream.Read(bytes.data(), static_cast<int32_t>(n));
}

void DiskImageSkip(FWStream& stream, int64_t n)
{
    // The range is tested on the 64-bit value, because the cast below would otherwise turn a large
    // count into some other, valid-looking one.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        throw FWSetPositionFailedException();
    FWStreamSkip(stream, static_cast<int32_t>(n));
}

void DiskImageSeek(FWStream& stream, int64_t start, int64_t offset)
{
    const int64_t target = start + offset;
    if (target < 0 || target > std::numeric_limits<int32_t>::max())
        throw FWSetPositionFailedException();
    stream.SetPosition(static_cast<int32_t>(target));
}

void DiskImageApplyIconMask(DiskImageCanvas& canvas, const std::vector<uint8_t>& mask,
                            int32_t rowBytes)
{
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            // Pixel x 10 of row 2 with 4-byte rows is in byte 2 * 4 + 1 = 9, at bit 7 - 2 = 5. The
            // test of x / 8 against rowBytes keeps a wide image from taking the next row's bits as
            // its own.
            const int64_t at = static_cast<int64_t>(y) * rowBytes + x / 8;
            const bool set = x / 8 < rowBytes && at < static_cast<int64_t>(mask.size()) &&
                             (mask[static_cast<size_t>(at)] >> (7 - x % 8) & 1);
            canvas.SetAlpha(x, y, set ? 255 : 0);
        }
    }
}

void DiskImageDrawIndexedRow(DiskImageCanvas& canvas, int32_t y, const uint8_t* row,
                             int32_t rowLength, int32_t pixelSize,
                             const DiskImageColorTable& table)
{
    if (y < 0 || y >= canvas.Height())
        return;
    int32_t pixels = 0;
    switch (pixelSize) {
    // Counts whole pixels in the bytes given, so the loop never reads past the row: 3 bytes at 4
    // bits hold 6 pixels.
    case 1: case 2: case 4: case 8: pixels = rowLength * 8 / pixelSize; break;
    case 16: pixels = rowLength / 2; break;
    case 32: pixels = rowLength / 4; break;
    default: return;
    }
    // Rows are often padded beyond the image's width; the padding is not drawn.
    if (pixels > canvas.Width())
        pixels = canvas.Width();
    for (int32_t x = 0; x < pixels; ++x) {
        if (pixelSize == 16) {
            // The top bit has no effect, since DiskImageWiden5 keeps five bits of each shifted
            // value: 0x7C00 gives red 31, widened to 255, and no green or blue.
            const uint32_t w = static_cast<uint32_t>(row[2 * x] << 8 | row[2 * x + 1]);
            canvas.SetRGB(x, y, DiskImageWiden5(w >> 10), DiskImageWiden5(w >> 5),
                          DiskImageWiden5(w));
        } else if (pixelSize == 32) {
            canvas.SetRGB(x, y, row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
        } else {
            FWColor color;
            // An index without an entry leaves the pixel's colour as it was.
            if (table.Get(static_cast<int32_t>(PackedValue(row, x, pixelSize)), color))
                canvas.SetRGB(x, y, color.red, color.green, color.blue);
        }
    }
}

bool DiskImageIsIconType(uint32_t type)
{
    return FindIconKind(type) != nullptr;
}

// Draws the image rows first and sets alpha from the mask afterwards. An unknown type returns
// before the canvas is touched.
void DiskImageDecodeIcon(DiskImageCanvas& canvas, uint32_t type, int16_t id, FWStream& data)
{
    const IconKind* kind = FindIconKind(type);
    if (!kind)
        return;
    canvas.Create(FWRect(0, 0, static_cast<int16_t>(kind->size),
                         static_cast<int16_t>(kind->size)));
    const FWColor* palette = kind->bits == 8 ? DiskImagePalette256() : DiskImagePalette16();
    std::vector<uint8_t> row;
    for (int32_t y = 0; y < kind->size; ++y) {
        // A row is read at its stored width, which can exceed the image's: 'icm4' reads 16 * 4 / 8
        // = 8 bytes and draws 12 pixels. Reading less would shift every later row.
        DiskImageReadBytes(data, row, kind->rowPixels * kind->bits / 8);
        for (int32_t x = 0; x < kind->size; ++x) {
            const uint32_t value = PackedValue(row.data(), x, kind->bits);
            // The zero alpha is provisional: one-bit types name themselves as mask type, so
            // ReadMask below sets the alpha of every pixel.
            if (kind->bits == 1)
                canvas.Set(x, y, value ? FWColor(0, 0, 0, 0) : FWColor(0, 255, 255, 255));
            else
                canvas.Set(x, y, palette[value]);
        }
    }

    if (kind->maskType == type) {
        // The image rows have been read in full, so the stream already stands at the mask and no
        // seek is needed.
        ReadMask(canvas, data, kind->maskRowBytes, kind->size);
        return;
    }
    // A colour icon without its one-bit partner stays opaque.
    FWHandle partner = FWResGetResource(kind->maskType, id);
    if (!partner)
        return;
    // The stream below works on the dereferenced handle, so the block must stay in place until the
    // mask has been read.
    FWHLock(partner);
    try {
        FWMemoryStream mask(FWStream::kReadOnly, FWStream::kBigEndian, *partner,
                            FWGetHandleSize(partner));
        mask.SetPosition(kind->maskOffset);
        ReadMask(canvas, mask, kind->maskRowBytes, kind->size);
    } catch (...) {
        // A mask resource that is too short throws from the seek or the read; the handle is
        // unlocked and released on that path too. The stream on its memory is already destroyed
        // here.
        FWHUnlock(partner);
        FWResReleaseResource(partner);
        throw;
    }
    FWHUnlock(partner);
    FWResReleaseResource(partner);
}
