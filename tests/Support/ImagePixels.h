#ifndef IMAGEPIXELS_H
#define IMAGEPIXELS_H

// The first frame of an image file of the suite's own format, as 32-bit pixels.

#include "FS_Locator.h"
#include "FWRect.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint32_t> ImagePixelsOf(const std::string& path, int32_t& width, int32_t& height)
{
    Quarrix::FS_Locator file;
    Quarrix::FS_PathToLocator(file, path.c_str());
    file.SetFileType(0x48564449);  // 'HVDI'
    Vid_EngineIMG reader(file, Vid_Engine::kRead);
    FWRect bounds;
    reader.GetBounds(bounds);
    width = bounds.Width();
    height = bounds.Height();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    reader.SelectFrame(1, width);
    reader.ReadRows(pixels.data(), height, 4 * width);
    reader.EndFrame();
    return pixels;
}

#endif
