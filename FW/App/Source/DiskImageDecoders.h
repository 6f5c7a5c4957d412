#ifndef DISKIMAGEDECODERS_H
#define DISKIMAGEDECODERS_H

// The decoders behind DiskImage::Load, one per kind of resource, each reading big-endian
// data from a stream positioned at its start and drawing into a canvas. Data that would
// fall outside the bitmap, a row or a colour table is read and dropped; data that ends too
// soon throws the stream's exception.

#include "FWStream.h"

#include <cstdint>
#include <vector>

class DiskImageCanvas;
class DiskImageColorTable;

// Icon families ('ICN#', 'icl8', 'icl4', 'ics#', 'ics8', 'ics4', 'icm#', 'icm8', 'icm4').
bool DiskImageIsIconType(uint32_t type);
// The mask of a colour icon comes from the one-bit resource of the same id, when there is
// one.
void DiskImageDecodeIcon(DiskImageCanvas& canvas, uint32_t type, int16_t id, FWStream& data);
void DiskImageDecodeColorIcon(DiskImageCanvas& canvas, FWStream& data);     // 'cicn'
void DiskImageDecodePixelPattern(DiskImageCanvas& canvas, FWStream& data);  // 'ppat'
void DiskImageDecodeRunLength(DiskImageCanvas& canvas, FWStream& data);     // 'argb'
void DiskImageDecodePicture(DiskImageCanvas& canvas, FWStream& data);       // 'PICT', 'HVPV'

// Shared pieces.

// Alpha from a one-bit mask, most significant bit first, each row rowBytes of the bytes:
// 255 for a set bit, 0 for a clear one or a bit the rows do not reach.
void DiskImageApplyIconMask(DiskImageCanvas& canvas, const std::vector<uint8_t>& mask,
                            int32_t rowBytes);
// Colour bytes of one row of packed pixels (1, 2, 4 or 8 bits through the table, 16-bit
// 5-5-5 words, 32-bit pad, red, green, blue) for the pixels that the row's bytes hold; the
// alpha stays. Other sizes draw nothing.
void DiskImageDrawIndexedRow(DiskImageCanvas& canvas, int32_t y, const uint8_t* row,
                             int32_t rowLength, int32_t pixelSize,
                             const DiskImageColorTable& table);
// A 5-bit component widened to 8 bits.
inline uint8_t DiskImageWiden5(uint32_t x)
{
    x &= 31;
    return static_cast<uint8_t>((x << 3) | (x >> 2));
}

// Reads n bytes (n may come from damaged data: a negative count reads nothing).
void DiskImageReadBytes(FWStream& stream, std::vector<uint8_t>& bytes, int64_t n);
// Skips n bytes; a count that does not fit a stream position throws the stream's
// exception, as does a skip past the end.
void DiskImageSkip(FWStream& stream, int64_t n);
// Goes to start + offset, checked the same way.
void DiskImageSeek(FWStream& stream, int64_t start, int64_t offset);

// The suite's run-length pixel data: a control byte c, then for c below 128 one value
// repeated c + 1 times, else c - 127 values. Runs are read whole until `count` pixels have
// been placed; each placed pixel goes to put(pixel number, value bytes). A value is 1 to 4
// bytes.
template <typename Put>
void DiskImageReadRunLength(FWStream& stream, int64_t count, int32_t valueSize, Put put)
{
    uint8_t value[4];
    int64_t placed = 0;
    while (placed < count) {
        const uint8_t control = stream.ReadUChar();
        if (control < 128) {
            stream.Read(value, valueSize);
            for (int32_t i = 0; i <= control && placed < count; ++i)
                put(placed++, value);
        } else {
            for (int32_t i = 0; i < control - 127; ++i) {
                stream.Read(value, valueSize);
                if (placed < count)
                    put(placed++, value);
            }
        }
    }
}

#endif
