#ifndef FWCOLORCURSORDATA_H
#define FWCOLORCURSORDATA_H

#include "FWPoint.h"

#include <cstdint>
#include <vector>

class FWStream;

// A colour cursor decoded from a 'crsr' resource into the two 16 x 16 top-down bitmaps a
// native cursor is made of, rows padded to 4 bytes:
//   mask:   one bit per pixel, colour 0 black, 1 white (the resource's mask bits);
//   pixels: the resource's pixels at `depth` bits, 2-bit pixels widened to 4 bits (each
//           value in a nibble), through `colors` for depths up to 8.
class FWColorCursorData {
public:
    static constexpr int32_t kSize = 16;
    static constexpr int32_t kMaskRowBytes = 4;

    // One colour-table entry as a bitmap stores it.
    struct Entry {
        uint8_t blue;
        uint8_t green;
        uint8_t red;
        uint8_t reserved;
    };

    FWColorCursorData();

    // Reads the resource's data from a big-endian stream; data that ends too soon throws
    // the stream's exception. Colour entries whose index lies outside the table of the
    // pixel size are dropped.
    void Decode(FWStream& data);
    // The 'crsr' resource with this id, decoded; false (and nothing changed) when there is
    // none. The stream's exceptions pass through.
    bool Load(int16_t id);

    int16_t GetType() const { return fType; }
    // Stored vertical first, as in the resource.
    const FWPoint& GetHotSpot() const { return fHotSpot; }
    // The resource's pixel size and the bitmap's depth (4 for 2-bit pixels).
    int32_t GetSourceDepth() const { return fSourceDepth; }
    int32_t GetDepth() const { return fDepth; }
    const uint8_t* GetMask() const { return fMask; }
    int32_t GetRowBytes() const { return fRowBytes; }
    const std::vector<uint8_t>& GetPixels() const { return fPixels; }
    // The table of the bitmap: one entry for each value a source pixel can hold (2^source
    // depth, for source depths up to 8; those the resource did not give are black), none
    // above.
    const std::vector<Entry>& GetColors() const { return fColors; }

private:
    int16_t fType;
    FWPoint fHotSpot;
    int32_t fSourceDepth;
    int32_t fDepth;
    uint8_t fMask[kSize * kMaskRowBytes];
    int32_t fRowBytes;
    std::vector<uint8_t> fPixels;
    std::vector<Entry> fColors;
};

#endif
