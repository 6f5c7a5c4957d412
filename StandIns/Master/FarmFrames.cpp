// farm-frames: every frame of one of the suite's image files as a portable pixmap, so that a
// stitched job can be looked at.
//
//   farm-frames IMAGE PREFIX
//
// writes PREFIX<N>.ppm for frames 1 .. count and prints each file's name. Exit status 0 when
// every frame was written, 1 when the image could not be read or a file not written, 2 for a
// wrong command line.

#include "PortablePixmap.h"

#include "Env_ExceptionX.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWRect.h"
#include "Rs_SlavePackage.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace Quarrix;

namespace {

int Run(const std::string& image, const std::string& prefix)
{
    try {
        FS_Locator locator;
        FS_PathToLocator(locator, image.c_str());
        Vid_EngineIMG reader(locator, Vid_Engine::kRead);
        FWRect bounds;
        reader.GetBounds(bounds);
        const int32_t width = bounds.Width();
        const int32_t height = bounds.Height();
        const int32_t count = reader.GetFrameCount();
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (int32_t frame = 1; frame <= count; ++frame) {
            reader.SelectFrame(frame, width);
            reader.ReadRows(pixels.data(), height, 4 * width);
            reader.EndFrame();
            const std::string path = prefix + std::to_string(frame) + ".ppm";
            if (!WritePortablePixmap(path, pixels, width, height)) {
                std::fprintf(stderr, "farm-frames: could not write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
        }
        return 0;
    } catch (const Env_ExceptionX&) {
        std::fprintf(stderr, "farm-frames: %s is not an image file that can be read\n", image.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "farm-frames: could not read %s: %s\n", image.c_str(), failure.what());
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: farm-frames IMAGE PREFIX\n");
        return 2;
    }
    Rs_SlavePackage::Init();
    const int result = Run(argv[1], argv[2]);
    Rs_SlavePackage::CleanUp();
    std::fflush(stdout);
    return result;
}
