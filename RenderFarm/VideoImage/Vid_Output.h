#ifndef VID_OUTPUT_H
#define VID_OUTPUT_H

#include <cstdint>
#include <memory>

class ImageBuffer;
class Vid_Engine;

namespace Quarrix {
class FS_Locator;
}

// A picture file of the type its locator names, written frame by frame: the first kind
// whose output type that is writes it, and the movie engine writes every other type. The
// file is complete once the output is destroyed.
class Vid_Output {
public:
    explicit Vid_Output(const Quarrix::FS_Locator& file);
    ~Vid_Output();

    virtual void SetBackgroundColor(const float color[4]);
    virtual void SetBackgroundPixel(const uint8_t pixel[4]);
    // One frame of the image's size, depth and rows; answers what EndWrite answers.
    virtual int32_t WriteImage(const ImageBuffer& image, float time);
    virtual int32_t BeginWrite(int32_t width, int32_t height, int32_t depth, float time);
    virtual int32_t WriteRows(const void* data, int32_t rows, int32_t strideBytes);
    virtual int32_t EndWrite();

    Vid_Output(const Vid_Output&) = delete;
    Vid_Output& operator=(const Vid_Output&) = delete;

private:
    std::unique_ptr<Vid_Engine> fEngine;
};

#endif
