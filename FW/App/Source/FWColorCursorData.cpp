/*
 * Turns a 'crsr' resource into the mask, pixels and colour table of a 16 x 16 cursor. Load fetches
 * the resource, wraps its bytes in a big-endian stream and hands that to Decode. Decode reads
 * everything into locals and only then fills the members, so a stream that ends too soon leaves
 * the earlier cursor in place.
 */
#include "FWColorCursorData.h"

#include "FWMemoryStream.h"
#include "FWResourceFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows of a 16-pixel-wide bitmap section of a depth.
int32_t BitmapRowBytes(int32_t depth)
{
    // Rounds the row up to whole 32-bit units: depth 1 gives (16 + 31) / 32 * 4 = 4 bytes, depth 4
    // gives 95 / 32 * 4 = 8.
    return (FWColorCursorData::kSize * depth + 31) / 32 * 4;
}

} // namespace

FWColorCursorData::FWColorCursorData()
    : fType(0), fSourceDepth(0), fDepth(0), fMask(), fRowBytes(0)
{
}

void FWColorCursorData::Decode(FWStream& data)
{
    const int16_t type = data.ReadShort();
    FWStreamSkip(data, 18);
    FWStreamSkip(data, 32);  // the one-bit image, which the colour cursor does not show
    uint8_t maskBits[kSize * 2];
    data.Read(maskBits, sizeof maskBits);
    FWPoint hotSpot;
    hotSpot.v = data.ReadShort();
    hotSpot.h = data.ReadShort();
    FWStreamSkip(data, 12);
    // The top two bits are not part of the row length; without them it is at most 16383, which
    // also bounds the buffer below.
    const int32_t sourceRowBytes = data.ReadUShort() & 0x3FFF;
    FWStreamSkip(data, 26);
    const int32_t pixelSize = data.ReadShort();
    FWStreamSkip(data, 16);
    std::vector<uint8_t> source(static_cast<size_t>(sourceRowBytes) * kSize);
    if (!source.empty())
        data.Read(source.data(), static_cast<int32_t>(source.size()));

    const int32_t depth = pixelSize == 2 ? 4 : pixelSize;
    std::vector<Entry> colors;
    if (pixelSize >= 1 && pixelSize <= 8) {
        colors.assign(size_t(1) << pixelSize, Entry{0, 0, 0, 0});
        FWStreamSkip(data, 6);
        // The resource stores the number of entries less one, so -1 means an empty table and the
        // loop does not run.
        const int32_t count = data.ReadShort() + 1;
        for (int32_t i = 0; i < count; ++i) {
            const uint16_t index = data.ReadUShort();
            // Components are 16 bits wide and only the high byte is kept: 0x80FF becomes 0x80.
            const uint8_t r = static_cast<uint8_t>(data.ReadUShort() >> 8);
            const uint8_t g = static_cast<uint8_t>(data.ReadUShort() >> 8);
            const uint8_t b = static_cast<uint8_t>(data.ReadUShort() >> 8);
            // An entry beyond the table would be written past it.
            if (index < colors.size())
                colors[index] = Entry{b, g, r, 0};
        }
    }

    // Everything is read: now the record changes.
    fType = type;
    fHotSpot = hotSpot;
    fSourceDepth = pixelSize;
    fDepth = depth;
    for (int32_t y = 0; y < kSize; ++y) {
        // The resource has 2 mask bytes a row and the bitmap 4; the last two stay zero as padding.
        std::memset(fMask + y * kMaskRowBytes, 0, kMaskRowBytes);
        std::memcpy(fMask + y * kMaskRowBytes, maskBits + 2 * y, 2);
    }
    fColors = colors;
    fRowBytes = depth > 0 ? BitmapRowBytes(depth) : 0;
    fPixels.assign(static_cast<size_t>(fRowBytes) * kSize, 0);
    for (int32_t y = 0; y < kSize && fRowBytes > 0; ++y) {
        const uint8_t* from = source.data() + static_cast<size_t>(y) * sourceRowBytes;
        uint8_t* to = fPixels.data() + static_cast<size_t>(y) * fRowBytes;
        if (pixelSize == 2) {
            // Each 2-bit value into a nibble of its own; 16 pixels are 4 source bytes.
            for (int32_t x = 0; x < kSize && x / 4 < sourceRowBytes; ++x) {
                // The leftmost pixel sits in the top bits: x = 5 takes from[1] shifted right by 4,
                // and goes into the low nibble of to[2].
                const uint8_t value = (from[x / 4] >> (6 - 2 * (x % 4))) & 3;
                to[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? value << 4 : value);
            }
        } else {
            // The shorter row decides: surplus source bytes are dropped, and missing ones stay
            // zero from the assign above.
            std::memcpy(to, from, static_cast<size_t>(std::min(sourceRowBytes, fRowBytes)));
        }
    }
}

bool FWColorCursorData::Load(int16_t id)
{
    FWHandle handle = FWResGetResource(FWResMakeType("crsr"), id);
    if (!handle)
        return false;
    // The stream reads through the raw pointer *handle, so the block must not move until Decode is
    // done.
    FWHLock(handle);
    try {
        FWMemoryStream data(FWStream::kReadOnly, FWStream::kBigEndian, *handle,
                            FWGetHandleSize(handle));
        Decode(data);
    } catch (...) {
        // The handle is unlocked and released here as well, so a failed decode does not keep the
        // resource.
        FWHUnlock(handle);
        FWResReleaseResource(handle);
        throw;
    }
    FWHUnlock(handle);
    FWResReleaseResource(handle);
    return true;
}
