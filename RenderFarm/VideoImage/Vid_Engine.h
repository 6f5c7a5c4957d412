#ifndef VID_ENGINE_H
#define VID_ENGINE_H

#include <cstdint>

class FWRect;
class FWString;

// One picture file of one kind, opened to read (kRead) or created to write (kWrite); the mode
// is fixed for the engine's life. Reading operations answer 0 (or do nothing) on a writer and
// writing operations do nothing on a reader.
//
// Pixels: a 32-bit pixel holds alpha in bits 24-31, red 16-23, green 8-15, blue 0-7, in native
// words; a 4-byte pixel is those four bytes as they lie in memory here (blue, green, red,
// alpha); a float pixel is four floats alpha, red, green, blue from 0 to 1; a float colour
// is four floats blue, green, red, alpha. Frame numbers start at 1 (0 is the first frame too);
// times are seconds. Rows go top to bottom; each read or write goes on where the one before
// stopped, and asking for more rows than remain gives the rows that remain.
class Vid_Engine {
public:
    enum : int32_t { kRead = 0, kWrite = 1 };

    virtual ~Vid_Engine();

    virtual float GetFrameDuration() = 0;
    // Bits per pixel of the data, alpha included.
    virtual int32_t GetDepth() = 0;
    virtual int32_t GetAlphaDepth() = 0;
    virtual int32_t GetFrameCount() = 0;
    // Top-left 0, 0.
    virtual void GetBounds(FWRect& bounds) = 0;
    // 1 when the (first) frame holds Z-depth or dynamic data.
    virtual int32_t IsDepthImage() = 0;
    virtual uint32_t GetFormatCode() = 0;
    virtual int32_t GetFormatVersion() = 0;
    virtual void GetFormatName(FWString& name) = 0;
    virtual void SetBackgroundColor(const float color[4]) = 0;
    // Alpha taken too.
    virtual void SetBackgroundPixel(const uint8_t pixel[4]) = 0;
    // Alpha given as 0.
    virtual void GetBackgroundColor(float color[4]) = 0;
    virtual void GetBackgroundPixel(uint8_t pixel[4]) = 0;
    // Positions the reader at a frame's first row; width is the pixels per row the caller
    // wants.
    virtual void SelectFrame(int32_t frameNumber, int32_t width) = 0;
    // Both answer the rows delivered.
    virtual int32_t ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes) = 0;
    virtual int32_t ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes) = 0;
    virtual void EndFrame() = 0;
    // The colour table of indexed output.
    virtual void SetColorTableFloat(int32_t count, const float* colors) = 0;
    virtual void SetColorTable(int32_t count, const uint32_t* colors) = 0;
    virtual void SetColorTableBytes(int32_t count, const uint8_t* colors) = 0;
    // One output frame of depth 1, 8, 24 or 32: rows of packed bits for 1, 8-bit indices for
    // 8, 32-bit pixels for 24 and 32. Each answers 0, or mode - 1 on a reader.
    virtual int32_t BeginWrite(int32_t width, int32_t height, int32_t depth, float time) = 0;
    virtual int32_t WriteRows(const void* data, int32_t rows, int32_t strideBytes) = 0;
    virtual int32_t EndWrite() = 0;
    // The module-wide raw depth mode: Z-depth data passes the 32-bit reading path as the bits
    // of its floats, and written 24- and 32-bit frames are marked as Z-depth.
    virtual void EnableRawDepth() = 0;
    virtual void DisableRawDepth() = 0;

protected:
    Vid_Engine() = default;
    Vid_Engine(const Vid_Engine&) = delete;
    Vid_Engine& operator=(const Vid_Engine&) = delete;
};

// The raw depth mode behind the two slots, clear at start; it keeps its state across files.
void Vid_SetRawDepth(bool enabled);
bool Vid_IsRawDepth();

// Four-character codes as 32-bit numbers, the first character most significant.
constexpr uint32_t Vid_FourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

#endif
