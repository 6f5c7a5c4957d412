#ifndef VID_INPUT_H
#define VID_INPUT_H

#include <cstdint>
#include <memory>

class FWRect;
class FWString;
class ImageBuffer;
class Vid_Engine;

namespace Quarrix {
class FS_Locator;
}

// A picture whose rows take float pixels (alpha, red, green, blue).
class Vid_FloatImage {
public:
    virtual ~Vid_FloatImage() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual float* GetBase() = 0;
    virtual int32_t GetStrideBytes() const = 0;
};

// Maps a 32-bit pixel to the one float a plane keeps of it.
class Vid_PixelConverter {
public:
    virtual ~Vid_PixelConverter() = default;
    virtual float Convert(uint32_t pixel) = 0;
};

// One float per pixel; without a converter a pixel gives its green byte / 255.
class Vid_Plane {
public:
    virtual ~Vid_Plane() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual float* GetBase() = 0;
    virtual int32_t GetStrideFloats() const = 0;
    virtual Vid_PixelConverter* GetConverter() { return nullptr; }
};

// Any picture file that an engine reads. The engine is chosen by the locator's type and then
// by content: the first kind that takes the type and reads the file, else the movie engine
// when it reads it, else the first other kind that does.
class Vid_Input {
public:
    // Vid_ExceptionX when the type is '????' or 0, or when no engine reads the file; what
    // the chosen engine's opening throws passes on.
    explicit Vid_Input(const Quarrix::FS_Locator& file);
    virtual ~Vid_Input();

    virtual float GetFrameDuration();
    virtual int32_t GetDepth();
    virtual int32_t GetAlphaDepth();
    virtual int32_t GetFrameCount();
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual void GetBounds(FWRect& bounds);
    virtual int32_t IsDepthImage();
    virtual uint32_t GetFormatCode();
    virtual int32_t GetFormatVersion();
    virtual void GetFormatName(FWString& name);
    virtual void GetBackgroundColor(float color[4]);
    virtual void GetBackgroundPixel(uint8_t pixel[4]);
    virtual void ReadPlane(int32_t frameNumber, Vid_Plane& plane);
    virtual void ReadImageFloat(int32_t frameNumber, Vid_FloatImage& image);
    virtual void ReadImage(int32_t frameNumber, ImageBuffer& image);
    virtual void SelectFrame(int32_t frameNumber, int32_t width);
    virtual int32_t ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes);
    virtual int32_t ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes);
    virtual void EndFrame();
    virtual void EnableRawDepth();
    virtual void DisableRawDepth();

    Vid_Input(const Vid_Input&) = delete;
    Vid_Input& operator=(const Vid_Input&) = delete;

private:
    std::unique_ptr<Vid_Engine> fEngine;
};

#endif
