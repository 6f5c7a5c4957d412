/*
 * Turns the big-endian bytes of an image file into headers, colour tables, depth ranges and rows
 * of pixels, and encodes the two headers back. A caller decodes a frame header, tests it against
 * the bytes that remain, builds a decoder on it and then alternates between advancing one row and
 * reading that row as packed pixels or floats. Pixel data passes through one bounded byte reader,
 * which takes from the caller's memory or from a window refilled out of a source. Position and
 * run-length counters carry over from row to row, so rows can only be decoded forwards, once each.
 */
#include "FWImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

uint16_t Load16(const uint8_t* b)
{
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t Load32(const uint8_t* b)
{
    // Each byte is widened to unsigned first, because a byte of 128 or more shifted left by 24 as
    // an int would run into the sign bit.
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

void Store16(uint8_t* b, uint16_t v)
{
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}

void Store32(uint8_t* b, uint32_t v)
{
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

float FloatOfBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t BitsOfFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void LoadRect(const uint8_t* b, FWRect& rect)
{
    // The cast through int16_t brings negative coordinates back: bytes FF FE load as 65534 and
    // become -2. The stored order is top, left, bottom, right.
    rect.top = static_cast<int16_t>(Load16(b));
    rect.left = static_cast<int16_t>(Load16(b + 2));
    rect.bottom = static_cast<int16_t>(Load16(b + 4));
    rect.right = static_cast<int16_t>(Load16(b + 6));
}

void StoreRect(uint8_t* b, const FWRect& rect)
{
    Store16(b, static_cast<uint16_t>(rect.top));
    Store16(b + 2, static_cast<uint16_t>(rect.left));
    Store16(b + 4, static_cast<uint16_t>(rect.bottom));
    Store16(b + 6, static_cast<uint16_t>(rect.right));
}

// A float scaled to a byte as the format's readers have always done it, (int)(value x 255)
// keeping the low 8 bits, without the undefined conversion of a value no int holds.
uint8_t LowByteOf(float scaled)
{
    // Only a NaN differs from itself. It has to be caught here, since it would fail both range
    // tests below and reach the integer conversion.
    if (!(scaled == scaled))
        return 0;
    // As a float this limit rounds up to 2147483648, so every value that passes below it fits an
    // int32_t.
    if (scaled >= 2147483647.0f)
        return 0xFF;
    if (scaled <= -2147483648.0f)
        return 0;
    // Values outside 0 to 255 wrap and are not clamped: a plane value of 1.5 scales to 382.5, is
    // cut to 382 and gives 126.
    return static_cast<uint8_t>(static_cast<int32_t>(scaled));
}

// The grey of a depth: white at the nearest depth, black at the farthest (and beyond).
float GreyOf(float z, const FWImageDepthRange& range)
{
    // With a range of 10 to 20 the scale is 0.1, so a depth of 15 gives 0.5. Depths outside the
    // range give values above 1 or below 0.
    return 1.0f - (z - range.minimum) * range.scale;
}

uint8_t GreyByte(float grey)
{
    const float scaled = grey * 255.0f;
    // Written as a negated comparison so that a NaN also ends up as 0 and never reaches the cast.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

uint8_t Widen5(uint32_t v)
{
    // The mask lets callers pass a word that is merely shifted, with higher bits still set.
    // Multiplying before dividing keeps the precision: 16 becomes 4080 / 31 = 131, and 31 becomes
    // exactly 255.
    return static_cast<uint8_t>((v & 31) * 255 / 31);
}

bool IsPlusInfinity(float z)
{
    return z == std::numeric_limits<float>::infinity();
}

} // namespace

// ---- headers

void FWImageFileHeader::Decode(const uint8_t* bytes)
{
    version = static_cast<int16_t>(Load16(bytes));
    frameCount = static_cast<int32_t>(Load32(bytes + 2));
}

void FWImageFileHeader::Encode(uint8_t* bytes) const
{
    Store16(bytes, static_cast<uint16_t>(version));
    Store32(bytes + 2, static_cast<uint32_t>(frameCount));
}

// Reads 32 bytes and checks none of the values; IsSound and IsReadable do that afterwards. Encode
// must keep the same offsets.
void FWImageFrameHeader::Decode(const uint8_t* bytes)
{
    time = FloatOfBits(Load32(bytes));
    LoadRect(bytes + 4, bounds);
    depth = bytes[12];
    type = bytes[13];
    LoadRect(bytes + 14, data);
    compression = bytes[22];
    alphaBits = bytes[23];
    dataSize = static_cast<int32_t>(Load32(bytes + 24));
    colorCount = static_cast<int16_t>(Load16(bytes + 28));
    backgroundIndex = static_cast<int16_t>(Load16(bytes + 30));
}

void FWImageFrameHeader::Encode(uint8_t* bytes) const
{
    Store32(bytes, BitsOfFloat(time));
    StoreRect(bytes + 4, bounds);
    bytes[12] = depth;
    bytes[13] = type;
    StoreRect(bytes + 14, data);
    bytes[22] = compression;
    bytes[23] = alphaBits;
    Store32(bytes + 24, static_cast<uint32_t>(dataSize));
    Store16(bytes + 28, static_cast<uint16_t>(colorCount));
    Store16(bytes + 30, static_cast<uint16_t>(backgroundIndex));
}

uint32_t FWImageFrameHeader::ColorBlockSize() const
{
    return colorCount > 0 ? 3u * static_cast<uint32_t>(colorCount) : 0u;
}

// Depth frames get their unit from the type alone, whatever the depth field says. For the other
// types the result is the stored width, so depth 24 with 8 alpha bits counts as 32.
int32_t FWImageFrameHeader::UnitWidth() const
{
    if (type == kFWImageZDepth)
        return 32;
    if (type == kFWImageDynamic)
        return 128;
    if (type != kFWImageFullColor && type != kFWImageIndexedColor)
        return 0;
    switch (depth) {
    case 1: case 2: case 4: case 8: case 16: case 32: return depth;
    case 24: return alphaBits == 8 ? 32 : 24;
    default: return 0;
    }
}

bool FWImageFrameHeader::IsReadable() const
{
    if (bounds.IsEmpty())
        return false;
    switch (type) {
    case kFWImageFullColor:
        if (!(depth == 16 || (depth == 24 && (alphaBits == 0 || alphaBits == 8))))
            return false;
        // Both sides are signed, so with a colour count of 0 only a negative background index
        // passes.
        return backgroundIndex < colorCount;
    case kFWImageIndexedColor:
        if (alphaBits != 0 || !(depth == 1 || depth == 2 || depth == 4 || depth == 8))
            return false;
        return backgroundIndex < colorCount;
    case kFWImageZDepth:
    case kFWImageDynamic:
        return colorCount == kFWImageDepthColorCount;
    default:
        return false;
    }
}

bool FWImageFrameHeader::IsSound(uint32_t bytesLeft) const
{
    if (UnitWidth() == 0)
        return false;
    // Dynamic frames are exempt because their planes are decoded by a code of their own that never
    // looks at the compression field.
    if (type != kFWImageDynamic && compression > 1)
        return false;
    // Sides of at most 32767, so that a rectangle's width and height are 16-bit numbers.
    auto side = [](int16_t low, int16_t high) { return high >= low && high - low <= 32767; };
    // The difference is computed as int, so even -32768 to 32767 gives 65535 without overflow and
    // is refused.
    if (!side(bounds.left, bounds.right) || !side(bounds.top, bounds.bottom))
        return false;
    if (!side(data.left, data.right) || !side(data.top, data.bottom))
        return false;
    if (data.left < bounds.left || data.top < bounds.top || data.right > bounds.right ||
        data.bottom > bounds.bottom)
        return false;
    if (IsDepthFrame() ? colorCount != kFWImageDepthColorCount
                       : colorCount < 0 || colorCount > kFWImageMaxColors)
        return false;
    if (dataSize < 0)
        return false;
    const uint32_t colors = ColorBlockSize();
    // The first comparison guarantees that the subtraction cannot wrap. Adding the two sizes
    // instead is avoided for the same reason.
    return colors <= bytesLeft && static_cast<uint32_t>(dataSize) <= bytesLeft - colors;
}

// The block must hold three bytes for each entry used. Bytes 10 20 30 in hex become FF102030;
// entries from count onwards stay untouched, and a count of 0 or less writes nothing.
void FWImageDecodeColors(const uint8_t* block, int32_t count, uint32_t* table)
{
    if (count > kFWImageMaxColors)
        count = kFWImageMaxColors;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* c = block + 3 * i;
        table[i] = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
}

void FWImageDepthRange::Decode(const uint8_t* block)
{
    flag = FloatOfBits(Load32(block));
    // Goes through SetLimits so that the scale always matches the limits just read.
    SetLimits(FloatOfBits(Load32(block + 4)), FloatOfBits(Load32(block + 8)));
}

void FWImageDepthRange::SetLimits(float nearest, float farthest)
{
    minimum = nearest;
    maximum = farthest;
    // Equal limits would divide by zero; with a scale of 1 the single depth still comes out white.
    scale = maximum == minimum ? 1.0f : 1.0f / (maximum - minimum);
}

// ---- decoding

FWImageFrameDecoder::FWImageFrameDecoder(const FWImageFrameHeader& header, const uint8_t* data,
                                         uint32_t size)
    : fHeader(header),
      fData(data),
      fSize(size),
      fWindowStart(0),
      fWindowLength(size),
      fPosition(0),
      fSource(nullptr),
      fWidth(header.data.right - header.data.left),
      fHeight(header.data.bottom - header.data.top),
      fRowsDecoded(0),
      fUnitWidth(header.UnitWidth()),
      fRepeatLeft(0),
      fLiteralLeft(0),
      fValue{0, 0, 0, 0}
{
    // The header is copied but the data is only pointed to, so the caller's bytes must outlive the
    // decoder.
    if (fWidth < 0 || fHeight < 0 || fUnitWidth == 0)
        throw FWImageDataException();
    if (fUnitWidth < 8) {
        // Several indices to a byte; every row starts on a byte of its own.
        fUnitBytes = 1;
        // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes, and the unused
        // low bits of the last byte are ignored.
        fUnitsPerRow = (fWidth * fUnitWidth + 7) / 8;
    } else {
        // A dynamic frame has no single unit; its rows go to fPlanes and fRow stays empty.
        fUnitBytes = fUnitWidth == 128 ? 0 : fUnitWidth / 8;
        fUnitsPerRow = fWidth;
    }
    if (fUnitWidth == 128) {
        for (std::vector<float>& plane : fPlanes)
            plane.resize(static_cast<size_t>(fWidth));
    } else {
        fRow.resize(static_cast<size_t>(fUnitsPerRow) * static_cast<size_t>(fUnitBytes));
    }
}

FWImageFrameDecoder::FWImageFrameDecoder(const FWImageFrameHeader& header,
                                         FWImageByteSource& source)
    : FWImageFrameDecoder(header, nullptr, header.dataSize > 0 ? uint32_t(header.dataSize) : 0)
{
    // The source is borrowed and must outlive the decoder. The window is set to empty so that the
    // first byte wanted triggers a refill.
    fSource = &source;
    fWindowLength = 0;
}

void FWImageFrameDecoder::Refill()
{
    // Steps past the window just used up, which is empty the first time. Data of 150000 bytes
    // arrives as windows of 65536, 65536 and 18928.
    fWindowStart += fWindowLength;
    fWindowLength = std::min<uint32_t>(kWindowBytes, fSize - fWindowStart);
    fWindow.resize(fWindowLength);
    if (fWindowLength > 0)
        fSource->Read(fWindow.data(), fWindowLength);
    // Resizing may have moved the buffer, so the pointer is taken anew.
    fData = fWindow.data();
    fPosition = 0;
}

void FWImageFrameDecoder::TakeBytes(uint8_t* bytes, uint32_t count)
{
    // Tested against all the data left, not just the window, and before anything is copied. This
    // also keeps the loop below from asking for a refill past the end.
    if (count > fSize - fWindowStart - fPosition)
        throw FWImageDataException();
    if (count <= fWindowLength - fPosition) {
        std::memcpy(bytes, fData + fPosition, count);
        fPosition += count;
        return;
    }
    // Only a source's window ends before the data does.
    while (count > 0) {
        // Refilling waits until the window is used up, because it overwrites the buffer. A 4-byte
        // unit with 1 byte left in the window is copied as 1 byte, then 3 from the next.
        if (fPosition == fWindowLength)
            Refill();
        const uint32_t n = std::min(count, fWindowLength - fPosition);
        std::memcpy(bytes, fData + fPosition, n);
        fPosition += n;
        bytes += n;
        count -= n;
    }
}

void FWImageFrameDecoder::ReadUnit(uint8_t* unit)
{
    const uint32_t bytes = static_cast<uint32_t>(fUnitBytes);
    if (fHeader.compression == 0) {
        TakeBytes(unit, bytes);
        return;
    }
    // A new header is read only when the previous run is spent, which may be in the middle of a
    // row. Header 2 means one unit repeated 3 times; header 130 means 3 literal units. At most one
    // of the two counters is above 0.
    if (fRepeatLeft == 0 && fLiteralLeft == 0) {
        uint8_t header;
        TakeBytes(&header, 1);
        if (header < 128) {
            TakeBytes(fValue, bytes);
            fRepeatLeft = header + 1u;
        } else {
            fLiteralLeft = header - 127u;
        }
    }
    if (fRepeatLeft > 0) {
        std::memcpy(unit, fValue, bytes);
        --fRepeatLeft;
    } else {
        TakeBytes(unit, bytes);
        --fLiteralLeft;
    }
}

void FWImageFrameDecoder::DecodePlane(float* plane)
{
    // The plane's floats lie least significant byte first.
    const uint32_t need = static_cast<uint32_t>(fWidth) * 4;
    // The whole plane is expanded as bytes first, since runs may begin and end in the middle of a
    // float.
    std::vector<uint8_t> bytes(need);
    uint32_t produced = 0;
    while (produced < need) {
        uint8_t header;
        TakeBytes(&header, 1);
        // Read as signed: 5 means 6 literal bytes follow, while hex FD is -3 and means the next
        // byte repeated 4 times.
        const int32_t h = static_cast<int8_t>(header);
        if (h >= 0) {
            const uint32_t n = static_cast<uint32_t>(h) + 1;
            // A run must end within the plane. Comparing with the room left, never below 0 here,
            // avoids an unsigned wrap.
            if (n > need - produced)
                throw FWImageDataException();
            TakeBytes(&bytes[produced], n);
            produced += n;
        } else {
            const uint32_t n = static_cast<uint32_t>(1 - h);
            if (n > need - produced)
                throw FWImageDataException();
            uint8_t value;
            TakeBytes(&value, 1);
            std::memset(&bytes[produced], value, n);
            produced += n;
        }
    }
    for (int32_t x = 0; x < fWidth; ++x) {
        const uint8_t* b = &bytes[static_cast<size_t>(x) * 4];
        plane[x] = FloatOfBits(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                               (uint32_t(b[3]) << 24));
    }
}

// Replaces the row held before. The planes or units must be taken in stream order, since nothing
// records where a row starts.
bool FWImageFrameDecoder::NextRow()
{
    if (fRowsDecoded >= fHeight)
        return false;
    if (fUnitWidth == 128) {
        for (std::vector<float>& plane : fPlanes)
            DecodePlane(plane.data());
    } else {
        for (int32_t u = 0; u < fUnitsPerRow; ++u)
            ReadUnit(&fRow[static_cast<size_t>(u) * static_cast<size_t>(fUnitBytes)]);
    }
    // Counted only after the row is complete, so a row that throws is not included.
    ++fRowsDecoded;
    return true;
}

float FWImageFrameDecoder::Depth(int32_t x) const
{
    return FloatOfBits(Load32(&fRow[static_cast<size_t>(x) * 4]));
}

uint32_t FWImageFrameDecoder::Pixel(int32_t x, const uint32_t* colorTable,
                                    const FWImageDepthRange& range, bool rawDepth) const
{
    // The planes are alpha, red, green and blue in that order, which is also the byte order of the
    // packed pixel.
    if (fUnitWidth == 128) {
        return (uint32_t(LowByteOf(fPlanes[0][x] * 255.0f)) << 24) |
               (uint32_t(LowByteOf(fPlanes[1][x] * 255.0f)) << 16) |
               (uint32_t(LowByteOf(fPlanes[2][x] * 255.0f)) << 8) |
               uint32_t(LowByteOf(fPlanes[3][x] * 255.0f));
    }
    if (fHeader.type == kFWImageZDepth) {
        const uint8_t* b = &fRow[static_cast<size_t>(x) * 4];
        // Comes before the infinity test so that raw mode hands over the bits of an infinite depth
        // too.
        if (rawDepth)
            return Load32(b);
        const float z = Depth(x);
        if (IsPlusInfinity(z))
            return 0;
        const uint32_t g = GreyByte(GreyOf(z, range));
        return 0xFF000000u | (g << 16) | (g << 8) | g;
    }
    switch (fUnitWidth) {
    case 1: case 2: case 4: case 8: {
        const int32_t bit = x * fUnitWidth;
        const uint8_t byte = fRow[static_cast<size_t>(bit / 8)];
        // The leftmost pixel sits in the highest bits. With 2-bit units, x = 5 starts at bit 10:
        // byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3. The index is not compared with
        // the colour count, so the table needs an entry for every value the unit can hold, 256 for
        // 8 bits.
        const uint32_t index = (byte >> (8 - fUnitWidth - bit % 8)) & ((1u << fUnitWidth) - 1);
        return 0xFF000000u | (colorTable[index] & 0x00FFFFFFu);
    }
    case 16: {
        // Five bits each of red, green and blue from the top down; the highest bit is dropped by
        // the mask in Widen5. Hex 7C00 gives opaque full red.
        const uint16_t w = Load16(&fRow[static_cast<size_t>(x) * 2]);
        return 0xFF000000u | (uint32_t(Widen5(w >> 10)) << 16) | (uint32_t(Widen5(w >> 5)) << 8) |
               Widen5(w);
    }
    case 24: {
        const uint8_t* b = &fRow[static_cast<size_t>(x) * 3];
        return 0xFF000000u | (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
    }
    default:
        return Load32(&fRow[static_cast<size_t>(x) * 4]);
    }
}

void FWImageFrameDecoder::RowPixels(uint32_t* pixels, const uint32_t* colorTable,
                                    const FWImageDepthRange& range, bool rawDepth) const
{
    for (int32_t x = 0; x < fWidth; ++x)
        pixels[x] = Pixel(x, colorTable, range, rawDepth);
}

void FWImageFrameDecoder::RowFloats(float* pixels, const uint32_t* colorTable,
                                    const FWImageDepthRange& range) const
{
    for (int32_t x = 0; x < fWidth; ++x) {
        float* p = pixels + 4 * x;
        if (fUnitWidth == 128) {
            for (int32_t c = 0; c < 4; ++c)
                p[c] = fPlanes[c][x];
        } else if (fHeader.type == kFWImageZDepth) {
            // Computed from the depth itself and not through Pixel, which would cut the grey down
            // to 256 steps.
            const float z = Depth(x);
            if (IsPlusInfinity(z)) {
                p[0] = p[1] = p[2] = p[3] = 0.0f;
            } else {
                p[0] = 1.0f;
                p[1] = p[2] = p[3] = GreyOf(z, range);
            }
        } else {
            const uint32_t pixel = Pixel(x, colorTable, range, false);
            p[0] = float(pixel >> 24) / 255.0f;
            p[1] = float((pixel >> 16) & 0xFF) / 255.0f;
            p[2] = float((pixel >> 8) & 0xFF) / 255.0f;
            p[3] = float(pixel & 0xFF) / 255.0f;
        }
    }
}

bool FWImageFrameDecoder::MeasureDepths(const FWImageFrameHeader& header, const uint8_t* data,
                                        uint32_t size, float& nearest, float& farthest)
{
    // A decoder of its own, so measuring does not advance one the caller is drawing from.
    FWImageFrameDecoder decoder(header, data, size);
    return decoder.MeasureDepths(nearest, farthest);
}

bool FWImageFrameDecoder::MeasureDepths(const FWImageFrameHeader& header,
                                        FWImageByteSource& source, float& nearest,
                                        float& farthest)
{
    FWImageFrameDecoder decoder(header, source);
    return decoder.MeasureDepths(nearest, farthest);
}

// Uses up the rows of this decoder. When no depth is found, both results are left as the caller
// had them.
bool FWImageFrameDecoder::MeasureDepths(float& nearest, float& farthest)
{
    bool found = false;
    while (NextRow()) {
        for (int32_t x = 0; x < fWidth; ++x) {
            const float z = Depth(x);
            if (IsPlusInfinity(z))
                continue;
            if (!found) {
                // The first depth sets both limits, so a later one can pass at most one of them.
                // Depths 4, +infinity, 2, 7 give 2 and 7.
                nearest = farthest = z;
                found = true;
            } else if (z < nearest) {
                nearest = z;
            } else if (z > farthest) {
                farthest = z;
            }
        }
    }
    return found;
}
