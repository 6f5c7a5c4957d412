#ifndef VID_ENGINEIMG_H
#define VID_ENGINEIMG_H

#include "Vid_Engine.h"

#include "FS_Locator.h"
#include "FWImageFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class Vid_RunLengthEncoder;

namespace Quarrix {
class Strm_FileStream;
}

// The suite's own image files ('HVDI', layout in FWImageFile.h): full colour, indexed colour,
// Z-depth and dynamic frames, read and written frame by frame.
//
// A reader checks every count, size and rectangle of the file against the bytes that hold
// them before it allocates or reads, and refuses a file that contradicts itself with
// Vid_ParsingX; a file that ends early fails with the stream's FS_EndOfDataX. A writer makes
// every frame full colour (24 and 32 bits; Z-depth in raw depth mode) or indexed (1 and 8
// bits), run-length coded, and the file is complete after every EndWrite.
class Vid_EngineIMG : public Vid_Engine {
public:
    // Mode kRead opens an existing file and reads its first frame's header; kWrite creates the
    // file (replacing one of that name). The stream's failures propagate.
    Vid_EngineIMG(const Quarrix::FS_Locator& file, int32_t mode);
    ~Vid_EngineIMG() override;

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
    // A frame number past the frame count throws Vid_ExceptionX.
    void SelectFrame(int32_t frameNumber, int32_t width) override;
    int32_t ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes) override;
    int32_t ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes) override;
    void EndFrame() override;
    void SetColorTableFloat(int32_t count, const float* colors) override;
    void SetColorTable(int32_t count, const uint32_t* colors) override;
    void SetColorTableBytes(int32_t count, const uint8_t* colors) override;
    // A size outside 1 to 32767, a depth other than 1, 8, 24 or 32, or a frame begun while
    // another is open throws Vid_ExceptionX.
    int32_t BeginWrite(int32_t width, int32_t height, int32_t depth, float time) override;
    int32_t WriteRows(const void* data, int32_t rows, int32_t strideBytes) override;
    int32_t EndWrite() override;
    void EnableRawDepth() override;
    void DisableRawDepth() override;

private:
    void OpenForReading();
    // Reads the frame header at the stream's position and checks it against the file.
    FWImageFrameHeader ReadFrameHeader();
    void ReadColorBlock(const FWImageFrameHeader& header);
    uint32_t FrameOffset(int32_t frameNumber);
    void WriteFrameHeader();
    void SetTableEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue);
    void SetBackgroundFromTable(const FWImageFrameHeader& header);
    // The decoded rows to deliver now: the rows asked for, cut to those left.
    int32_t RowsToDeliver(int32_t rows, int32_t strideBytes) const;

    int32_t fMode;
    Quarrix::FS_Locator fLocator;
    std::unique_ptr<Quarrix::Strm_FileStream> fStream;
    FWImageFileHeader fFile;
    // A reader's first frame, or the frame being written.
    FWImageFrameHeader fFirst;
    FWImageFrameHeader fCurrent;
    uint32_t fColors[kFWImageMaxColors];
    FWImageDepthRange fRange;
    uint8_t fAlpha, fRed, fGreen, fBlue;
    float fDuration;
    std::vector<uint32_t> fOffsets;

    // Reading a frame: its data comes from the file as the rows are decoded, so that a
    // frame of any size is read in a fixed amount of memory.
    std::unique_ptr<FWImageByteSource> fFrameBytes;
    std::unique_ptr<FWImageFrameDecoder> fDecoder;
    std::vector<uint32_t> fRowPixels;
    std::vector<float> fRowFloats;
    int32_t fWidthWanted;

    // Writing a frame.
    std::unique_ptr<Vid_RunLengthEncoder> fEncoder;
    bool fWriting;
    bool fFrameWritten;
    uint32_t fHeaderPosition;
    int32_t fRowsWritten;
    bool fRequest24;
};

#endif
