#ifndef VID_ENGINEQTV_H
#define VID_ENGINEQTV_H

#include "Vid_Engine.h"

#include "FWRect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Quarrix {
class FS_Locator;
}

// Movies read frame by frame (still images that the movie layer opens as movies too) and
// written frame by frame, each frame compressed with the standard image compression and
// the settings of Vid_CompressorQTV. The movie engine is the last kind: the reader of last
// resort and the writer of every type no other kind writes.
class Vid_EngineQTV : public Vid_Engine {
public:
    // Vid_QuickTimeX when the movie cannot be opened or created.
    Vid_EngineQTV(const Quarrix::FS_Locator& file, int32_t mode);
    // A writer finishes its movie here.
    ~Vid_EngineQTV() override;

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

    // Opens the movie for reading and lets it go again: whether the movie layer reads it.
    static bool CanOpen(const Quarrix::FS_Locator& file);

    struct State;

private:
    int32_t fMode;
    int32_t fWidthWanted;
    std::unique_ptr<State> fState;
};

#endif
