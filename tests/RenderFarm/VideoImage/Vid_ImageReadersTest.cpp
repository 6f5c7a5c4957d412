// One format, three readers: every file the image engine writes passes the job folders' check
// of finished frames and reads through the framework's disk images as through the engine.

#include "VidTestSupport.h"

#include "Vid_EngineIMG.h"
#include "Vid_Engine_InventoryIMG.h"

#include "DiskImage.h"
#include "FWDynamicString.h"
#include "FWRect.h"
#include "Jf_FileUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Mixes a channel with the background in whole numbers, and the division drops the remainder. For
// c = 255, a = 128 and background = 200 the sum is 32640 + 25400 = 58040, which gives 227 and not
// 228. The disk image has to round the same way, as pixels are compared exactly.
uint8_t Flatten(uint8_t c, uint8_t a, uint8_t background)
{
    return static_cast<uint8_t>((c * a + (255 - a) * background) / 255);
}

// What a disk image makes of an engine pixel: 32-bit sources are flattened over the
// background and lose their alpha.
FWColor AsDiskImageSees(uint32_t pixel, bool flatten, const FWColor& background)
{
    // The top byte is alpha, then red, green and blue, so 0x80FF0000 is red at alpha 128.
    FWColor c(uint8_t(pixel >> 24), uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
    if (!flatten)
        return c;
    // Agrees with Flatten at its limit: with a = 0 the colour drops out and (255 * background) /
    // 255 is the background itself.
    if (c.alpha == 0)
        return FWColor(0, background.red, background.green, background.blue);
    return FWColor(0, Flatten(c.red, c.alpha, background.red),
                   Flatten(c.green, c.alpha, background.green),
                   Flatten(c.blue, c.alpha, background.blue));
}

uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

struct Written {
    const char* what;
    std::vector<FrameToWrite> frames;
    bool rawDepth = false;
};

} // namespace

TEST(VidImageReaders, EveryWrittenFilePassesTheCheckAndReadsAlike)
{
    FrameToWrite bits;
    bits.width = 11;
    bits.height = 3;
    bits.depth = 1;
    // Each row takes two bytes: 11 pixels need 11 bits, and the last 5 bits of the second byte are
    // spare.
    bits.rows = {0xF0, 0x0F, 0xAA, 0x55, 0x00, 0xFF};
    bits.background[2] = 200;
    FrameToWrite indices;
    indices.width = 5;
    indices.height = 2;
    indices.depth = 8;
    // Indices 7 and 255 lie past the three colours given below, so the readers must also agree on
    // pixels that have no colour of their own.
    indices.rows = {0, 1, 2, 255, 7, 7, 7, 1, 0, 255};
    indices.colors = {0x102030, 0x405060, 0x708090};
    std::vector<uint32_t> pixels;
    // 300 pixels fill 20 x 15. The first 150 are equal and the rest all differ. The product wraps
    // at 32 bits: i = 256 gives 0x02030400.
    for (uint32_t i = 0; i < 300; ++i)
        pixels.push_back(i < 150 ? 0x80FF0000u : (i * 0x01020304u));
    FrameToWrite full;
    full.width = 20;
    full.height = 15;
    full.depth = 24;
    full.rows = PixelRows(pixels);
    FrameToWrite alpha = full;
    alpha.depth = 32;
    alpha.background[0] = 90;
    FrameToWrite shortFrame = full;
    shortFrame.rowsWritten = 4;
    FrameToWrite second = alpha;
    second.time = 0.04f;
    FrameToWrite depth;
    depth.width = 3;
    depth.height = 2;
    depth.depth = 32;
    depth.rows = PixelRows({BitsOf(1.0f), BitsOf(2.0f), BitsOf(std::numeric_limits<float>::infinity()),
                            BitsOf(5.0f), BitsOf(3.0f), BitsOf(1.5f)});

    const Written files[] = {
        {"1 bit", {bits}},
        {"8 bits", {indices}},
        {"24 bits", {full}},
        {"32 bits", {alpha}},
        {"a frame with rows missing", {shortFrame}},
        {"three frames of two kinds", {indices, alpha, second}},
        {"Z-depth", {depth}, true},
    };
    const std::string path = ScratchPath("readers.img");
    for (const Written& w : files) {
        // Raw depth is on just for the writing; both readers meet the file with it off again.
        Vid_SetRawDepth(w.rawDepth);
        WriteFrames(path, w.frames);
        Vid_SetRawDepth(false);

        EXPECT_TRUE(Jf_VerifyImageFile(ImageLocator(path))) << w.what;
        EXPECT_TRUE(Vid_Engine_InventoryIMG().CanRead(ImageLocator(path))) << w.what;
        Vid_EngineIMG engine(ImageLocator(path), Vid_Engine::kRead);
        ASSERT_EQ(engine.GetFrameCount(), int32_t(w.frames.size())) << w.what;
        // The engine counts frames from 1, while the disk image and w.frames count from 0.
        for (int32_t n = 1; n <= engine.GetFrameCount(); ++n) {
            engine.SelectFrame(n, 0);
            std::vector<uint32_t> row(size_t(w.frames[size_t(n) - 1].width));
            DiskImage disk{FWDynamicString(path.c_str())};
            ASSERT_TRUE(disk.Load(n - 1, 0)) << w.what;
            const bool flatten = disk.GetSourceDepth() == 32;
            // A negative rowsWritten stands for a full frame. The short frame compares 4 of its 15
            // rows, yet must still report height 15.
            const int32_t height = w.frames[size_t(n) - 1].rowsWritten < 0
                                       ? w.frames[size_t(n) - 1].height
                                       : w.frames[size_t(n) - 1].rowsWritten;
            EXPECT_EQ(disk.GetHeight(), w.frames[size_t(n) - 1].height) << w.what;
            for (int32_t y = 0; y < height; ++y) {
                // No row number is passed: each call gives the next row, so y has to run upwards
                // without gaps to stay level with GetRow32.
                ASSERT_EQ(engine.ReadRows(row.data(), 1, int32_t(row.size() * 4)), 1) << w.what;
                for (size_t x = 0; x < row.size(); ++x)
                    ASSERT_EQ(disk.GetRow32(y)[x],
                              AsDiskImageSees(row[x], flatten, disk.GetBackgroundColor()))
                        << w.what << ", frame " << n << ", pixel " << x << ", " << y;
            }
            engine.EndFrame();
        }
    }
}
