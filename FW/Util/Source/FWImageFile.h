#ifndef FWIMAGEFILE_H
#define FWIMAGEFILE_H

// The suite's image files (Mac file type 'HVDI'), in the one description that every reader
// and the writer share: the render farm's image engine reads and writes through it, the
// framework's disk images read through it and the job folders' check of finished frames walks
// its headers, so that the three can never disagree about a byte.
//
// Every number is big-endian, floats IEEE single precision. A file is a 6-byte header (int16
// version, readable 1 to 5; int32 frame count) and then its frames one after the other. A
// frame is a 32-byte header, a colour block of colour count x 3 bytes (for depth frames the
// count is 4 and the 12 bytes are three floats: a range flag, the nearest and the farthest
// depth) and data size bytes of pixel data: the rows of the data rectangle, top to bottom.

#include "FWException.h"
#include "FWRect.h"

#include <cstdint>
#include <vector>

enum : uint32_t { kFWImageFileHeaderSize = 6, kFWImageFrameHeaderSize = 32 };
enum : int32_t { kFWImageMaxColors = 256, kFWImageDepthColorCount = 4 };

enum : uint8_t {
    kFWImageFullColor = 0,
    kFWImageIndexedColor = 1,
    kFWImageZDepth = 2,
    kFWImageDynamic = 3
};

// Data that the file's own numbers say cannot be there: a count, size, rectangle or run that
// the bytes do not hold.
class FWImageDataException : public FWException {
public:
    FWImageDataException() : FWException("the image file is damaged") {}
};

struct FWImageFileHeader {
    int16_t version = 5;
    int32_t frameCount = 0;

    void Decode(const uint8_t* bytes);
    void Encode(uint8_t* bytes) const;
    bool IsReadableVersion() const { return version >= 1 && version <= 5; }
};

struct FWImageFrameHeader {
    float time = 0.0f;
    FWRect bounds;
    uint8_t depth = 0;        // bits per pixel: 1, 2, 4, 8, 16, 24 or 32
    uint8_t type = 0;         // kFWImageFullColor .. kFWImageDynamic
    FWRect data;              // the part of the bounds whose pixels are stored
    uint8_t compression = 0;  // 0 none, 1 run-length
    uint8_t alphaBits = 0;    // 0 or 8
    int32_t dataSize = 0;
    int16_t colorCount = 0;
    int16_t backgroundIndex = 0;

    void Decode(const uint8_t* bytes);
    void Encode(uint8_t* bytes) const;

    bool IsDepthFrame() const { return type == kFWImageZDepth || type == kFWImageDynamic; }
    // Bytes of the colour block (0 for a negative count).
    uint32_t ColorBlockSize() const;
    // Bits of one stored pixel: 1, 2, 4 or 8 (colour-table indices), 16, 24, 32, or 128 for
    // the four float planes of a dynamic frame; 0 for a depth the format does not have.
    int32_t UnitWidth() const;
    // The content test of one frame: non-empty bounds and, by type, full colour of depth 16
    // or depth 24 with 0 or 8 alpha bits, indexed colour of depth 1, 2, 4 or 8 without alpha,
    // each with its background index below the colour count; depth frames with 4 colours.
    bool IsReadable() const;
    // What decoding needs beyond that, checked against the bytes that follow the header: a
    // known unit, compression 0 or 1, bounds and a data rectangle inside them with sides of
    // 0 to 32767, at most 256 colours (exactly 4 for depth frames), a data size of 0 or
    // more, and the colour block and the data within bytesLeft.
    bool IsSound(uint32_t bytesLeft) const;
};

// A colour block's entries as 32-bit pixels (alpha 255, red, green, blue), at most 256.
void FWImageDecodeColors(const uint8_t* block, int32_t count, uint32_t* table);

// The depth range of a depth frame. A range flag of 0.0 means that the range is measured from
// the frame's pixels.
struct FWImageDepthRange {
    float flag = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float scale = 1.0f;

    void Decode(const uint8_t* block);
    // scale = 1 / (maximum - minimum), or 1 when the two are equal.
    void SetLimits(float nearest, float farthest);
};

// Where a decoder takes a frame's pixel data from when the caller does not hold it: the next
// bytes of the data, in order. Its failures propagate out of the decoder as they are.
class FWImageByteSource {
public:
    virtual ~FWImageByteSource() = default;
    virtual void Read(uint8_t* bytes, uint32_t count) = 0;
};

// Decodes one frame's pixel data, row by row, from the bytes of the data: all of them held by
// the caller, or taken from a source a window at a time, so that a frame of any size is
// decoded in a fixed amount of memory. With compression 1 the units of a frame form one run-length
// stream that goes on across row ends: a header h below 128 and one unit for h + 1 copies, a
// header of 128 or more and h - 127 units as they are. A dynamic frame's rows hold four
// planes (alpha, red, green, blue), each a byte code of its own that restarts with every
// plane of every row. A unit, header or run that the bytes do not hold, or a plane run past
// the plane's end, throws FWImageDataException.
class FWImageFrameDecoder {
public:
    // The header must be sound (FWImageFrameHeader::IsSound).
    FWImageFrameDecoder(const FWImageFrameHeader& header, const uint8_t* data, uint32_t size);
    // The header's data size of bytes, from the source.
    FWImageFrameDecoder(const FWImageFrameHeader& header, FWImageByteSource& source);

    int32_t Width() const { return fWidth; }
    int32_t Height() const { return fHeight; }
    int32_t RowsDecoded() const { return fRowsDecoded; }

    // Decodes the next row of the data rectangle; false when all have been decoded.
    bool NextRow();

    // The row last decoded, Width() pixels: indices through the table (alpha 255), 16-bit
    // pixels with each 5-bit value v as v x 255 / 31, 24-bit pixels opaque, 32-bit pixels as
    // they are; a depth pixel in raw mode as its float's bits, else transparent black for
    // +infinity and an opaque grey that is white at the nearest depth; a dynamic pixel from
    // its four planes.
    void RowPixels(uint32_t* pixels, const uint32_t* colorTable, const FWImageDepthRange& range,
                   bool rawDepth) const;
    // The same as four floats each (alpha, red, green, blue, 0 to 1): a depth pixel is
    // {0, 0, 0, 0} for +infinity, else an opaque grey; a dynamic pixel its four plane values.
    void RowFloats(float* pixels, const uint32_t* colorTable,
                   const FWImageDepthRange& range) const;

    // The smallest and the largest depth of a depth frame's pixels, +infinity left out; false
    // when every pixel is +infinity.
    static bool MeasureDepths(const FWImageFrameHeader& header, const uint8_t* data,
                              uint32_t size, float& nearest, float& farthest);
    static bool MeasureDepths(const FWImageFrameHeader& header, FWImageByteSource& source,
                              float& nearest, float& farthest);

    FWImageFrameDecoder(const FWImageFrameDecoder&) = delete;
    FWImageFrameDecoder& operator=(const FWImageFrameDecoder&) = delete;

private:
    // Bytes taken from a source at a time.
    enum : uint32_t { kWindowBytes = 64 * 1024 };

    bool MeasureDepths(float& nearest, float& farthest);
    void Refill();
    void ReadUnit(uint8_t* unit);
    void TakeBytes(uint8_t* bytes, uint32_t count);
    void DecodePlane(float* plane);
    uint32_t Pixel(int32_t x, const uint32_t* colorTable, const FWImageDepthRange& range,
                   bool rawDepth) const;
    float Depth(int32_t x) const;

    FWImageFrameHeader fHeader;
    // The bytes at hand: all of the data, or the source's last window of it, which starts
    // fWindowStart bytes into the data.
    const uint8_t* fData;
    uint32_t fSize;
    uint32_t fWindowStart;
    uint32_t fWindowLength;
    uint32_t fPosition;  // within the window
    FWImageByteSource* fSource;
    std::vector<uint8_t> fWindow;
    int32_t fWidth;
    int32_t fHeight;
    int32_t fRowsDecoded;
    int32_t fUnitWidth;
    int32_t fUnitBytes;
    int32_t fUnitsPerRow;
    // Run-length state, carried from one row to the next.
    uint32_t fRepeatLeft;
    uint32_t fLiteralLeft;
    uint8_t fValue[4];
    std::vector<uint8_t> fRow;
    std::vector<float> fPlanes[4];
};

#endif
