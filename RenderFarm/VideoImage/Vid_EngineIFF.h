#ifndef VID_ENGINEIFF_H
#define VID_ENGINEIFF_H

#include "Vid_Engine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quarrix {
class FS_Locator;
class Strm_FileStream;
}

// Single IFF ILBM pictures ("FORM" of type 'ILBM'), 24-bit with up to 8 alpha planes or
// colour-mapped with up to 8 planes, plain or ByteRun1; read only. An index without a colour
// map entry is opaque black; a colour-mapped image with a mask (masking 1) steps over the
// mask plane of each row.
//
// Every size is checked against what holds it: a file that is not FORM/ILBM, has no BMHD or
// BODY, more than 32 planes or alpha planes, or a BODY whose rows run past the chunk is
// refused with Vid_ParsingX; a file cut short ends in the stream's FS_EndOfDataX.
class Vid_EngineIFF : public Vid_Engine {
public:
    // Only kRead: a writer is refused with Vid_ParsingX.
    Vid_EngineIFF(const Quarrix::FS_Locator& file, int32_t mode);
    ~Vid_EngineIFF() override;

    float GetFrameDuration() override;
    int32_t GetDepth() override;
    int32_t GetAlphaDepth() override;
    int32_t GetFrameCount() override;
    void GetBounds(FWRect& bounds) override;
    int32_t IsDepthImage() override;
    uint32_t GetFormatCode() override;
    int32_t GetFormatVersion() override;
    void GetFormatName(FWString& name) override;
    void SetBackgroundColor(const float color[4]) override;
    void SetBackgroundPixel(const uint8_t pixel[4]) override;
    void GetBackgroundColor(float color[4]) override;
    void GetBackgroundPixel(uint8_t pixel[4]) override;
    void SelectFrame(int32_t frameNumber, int32_t width) override;
    int32_t ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes) override;
    int32_t ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes) override;
    void EndFrame() override;
    void SetColorTableFloat(int32_t count, const float* colors) override;
    void SetColorTable(int32_t count, const uint32_t* colors) override;
    void SetColorTableBytes(int32_t count, const uint8_t* colors) override;
    int32_t BeginWrite(int32_t width, int32_t height, int32_t depth, float time) override;
    int32_t WriteRows(const void* data, int32_t rows, int32_t strideBytes) override;
    int32_t EndWrite() override;
    void EnableRawDepth() override;
    void DisableRawDepth() override;

    // 'FORM' at 0 and 'ILBM' at 8; never throws.
    static bool IsILBM(const Quarrix::FS_Locator& file);

private:
    uint8_t NextByte();
    void ReadPlaneRow(uint8_t* row, int32_t bytes);
    void DecodeRow();

    std::unique_ptr<Quarrix::Strm_FileStream> fStream;
    uint32_t fBodyStart;
    uint32_t fBodyEnd;
    bool fHasHeader;
    bool fHasBody;
    uint16_t fWidth;
    uint16_t fHeight;
    uint8_t fPlanes;
    uint8_t fMasking;
    uint8_t fCompression;
    std::vector<uint32_t> fColorMap;
    std::vector<uint32_t> fRow;
    std::vector<uint8_t> fPlaneRow;
    uint8_t fAlphaScale[256];
    int32_t fCurrentRow;
    int32_t fWidthWanted;

    // The body's bytes, read in blocks; and the ByteRun1 state across rows.
    std::vector<uint8_t> fBlock;
    uint32_t fBlockStart;
    uint32_t fBlockLength;
    uint32_t fPosition;
    int32_t fPending;
    bool fRepeating;
    uint8_t fRepeated;
};

#endif
