// The engine list, the choice of engine by type and by content, and the facades' own
// reading and writing calls.

#include "VidTestSupport.h"

#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"
#include "Vid_Input.h"
#include "Vid_InventoryList.h"
#include "Vid_Output.h"

#include "FWRect.h"
#include "ImageBuffer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

Quarrix::FS_Locator Typed(const std::string& path, uint32_t type)
{
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, path.c_str());
    locator.SetFileType(type);
    return locator;
}

// A 4 x 3 image of the suite's format whose pixels tell their place.
void WriteImage(const std::string& path)
{
    FrameToWrite frame;
    frame.width = 4;
    frame.height = 3;
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 12; ++i)
        pixels.push_back(0xFF000000u | (i * 0x101010u));
    frame.rows = PixelRows(pixels);
    WriteFrames(path, {frame});
}

// The smallest BMP: 2 x 1, 24 bits, bottom-up.
std::string Bitmap()
{
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string pixels = std::string("\x10\x20\x30\x40\x50\x60\x00\x00", 8);
    return "BM" + le32(54 + 8) + le32(0) + le32(54) + le32(40) + le32(2) + le32(1) + le16(1) + le16(24) +
           le32(0) + le32(8) + le32(2835) + le32(2835) + le32(0) + le32(0) + pixels;
}

class VidFacades : public ::testing::Test {
protected:
    void SetUp() override { Vid_RegisterStandardInventories(); }
};

} // namespace

TEST_F(VidFacades, TheEngineFollowsTheTypeThenTheContent)
{
    ASSERT_EQ(3, Vid_InventoryCount());
    EXPECT_EQ(Vid_FourCC("MooV"), Vid_InventoryOutputType(2));
    EXPECT_EQ(0u, Vid_InventoryOutputType(3));
    EXPECT_FALSE(Vid_InventoryAcceptsType(-1, Vid_FourCC("HVDI")));
    EXPECT_EQ(nullptr, Vid_InventoryCreateEngine(5, Typed(ScratchPath("x"), 0), Vid_Engine::kRead));

    WriteImage(ScratchPath("image.img"));
    WriteWholeFile(ScratchPath("bitmap.bmp"), Bitmap());
    struct Case {
        const char* path;
        uint32_t type;
        uint32_t format;  // 0: not opened
    } const cases[] = {
        {"image.img", Vid_FourCC("HVDI"), Vid_FourCC("IMAG")},
        // A type that names no kind or another kind: the content decides.
        {"image.img", Vid_FourCC("MooV"), Vid_FourCC("IMAG")},
        {"image.img", Vid_FourCC("TEXT"), Vid_FourCC("IMAG")},
        // The movie engine is asked before the others for a file its type does not claim.
        {"bitmap.bmp", Vid_FourCC("HVDI"), Vid_FourCC("BMP ")},
        {"bitmap.bmp", Vid_FourCC("BMP "), Vid_FourCC("BMP ")},
        // '????' and no type never open, whatever the content.
        {"image.img", Vid_FourCC("????"), 0},
        {"image.img", 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.path << " " << std::hex << t.type);
        const Quarrix::FS_Locator file = Typed(ScratchPath(t.path), t.type);
        if (t.format == 0) {
            EXPECT_EQ("Vid_ExceptionX", Thrown([&] { Vid_Input input(file); }));
            continue;
        }
        Vid_Input input(file);
        EXPECT_EQ(t.format, input.GetFormatCode());
    }
    WriteWholeFile(ScratchPath("text.txt"), "plain words, no picture");
    EXPECT_EQ("Vid_ExceptionX", Thrown([] { Vid_Input input(Typed(ScratchPath("text.txt"), Vid_FourCC("TEXT"))); }));
}

TEST_F(VidFacades, AnOutputOfATypeNoKindWritesIsAMovie)
{
    {
        Vid_Output output(Typed(ScratchPath("out.txt"), Vid_FourCC("TEXT")));
        std::vector<uint32_t> pixels(4 * 2, 0xFF336699u);
        output.BeginWrite(4, 2, 32, 0);
        output.WriteRows(pixels.data(), 2, 16);
        output.EndWrite();
    }
    Vid_Input movie(Typed(ScratchPath("out.txt"), Vid_FourCC("TEXT")));
    EXPECT_EQ(Vid_FourCC("rle "), movie.GetFormatCode());
    EXPECT_EQ(1, movie.GetFrameCount());
}

TEST_F(VidFacades, ReadingCallsDeliverWhatTheyAskFor)
{
    WriteImage(ScratchPath("image.img"));
    Vid_Input input(ImageLocator(ScratchPath("image.img")));
    EXPECT_EQ(4, input.GetWidth());
    EXPECT_EQ(3, input.GetHeight());

    // More rows than remain: the remaining ones, the rest of the buffer untouched.
    std::vector<uint32_t> rows(4 * 5, 0xDEADBEEFu);
    input.SelectFrame(1, 4);
    EXPECT_EQ(3, input.ReadRows(rows.data(), 5, 16));
    input.EndFrame();
    EXPECT_EQ(0xFF000000u | (11 * 0x101010u), rows[11]);
    EXPECT_EQ(0xDEADBEEFu, rows[12]);

    ImageBuffer image(FWRect(0, 0, 4, 3));
    input.ReadImage(1, image);
    EXPECT_EQ(0xFF000000u | (5 * 0x101010u), reinterpret_cast<const uint32_t*>(image.GetRow(1))[1]);

    struct Plane : Vid_Plane {
        std::vector<float> values = std::vector<float>(12, -1.0f);
        int32_t GetWidth() const override { return 4; }
        int32_t GetHeight() const override { return 3; }
        float* GetBase() override { return values.data(); }
        int32_t GetStrideFloats() const override { return 4; }
    } plane;
    input.ReadPlane(1, plane);
    EXPECT_FLOAT_EQ(float(7 * 16) / 255.0f, plane.values[7]);

    struct Blue : Vid_PixelConverter {
        float Convert(uint32_t pixel) override { return float(pixel & 0xFF); }
    } blue;
    struct Converted : Plane {
        Vid_PixelConverter* converter = nullptr;
        Vid_PixelConverter* GetConverter() override { return converter; }
    } converted;
    converted.converter = &blue;
    input.ReadPlane(1, converted);
    EXPECT_FLOAT_EQ(float(9 * 16), converted.values[9]);

    struct Floats : Vid_FloatImage {
        std::vector<float> values = std::vector<float>(4 * 12, -1.0f);
        int32_t GetWidth() const override { return 4; }
        int32_t GetHeight() const override { return 3; }
        float* GetBase() override { return values.data(); }
        int32_t GetStrideBytes() const override { return 64; }
    } floats;
    input.ReadImageFloat(1, floats);
    EXPECT_FLOAT_EQ(1.0f, floats.values[4 * 2]);
    EXPECT_FLOAT_EQ(float(2 * 16) / 255.0f, floats.values[4 * 2 + 1]);

    // A written background comes back without its alpha.
    Vid_EngineIMG writer(ImageLocator(ScratchPath("bg.img")), Vid_Engine::kWrite);
    const uint8_t background[4] = {10, 20, 30, 40};
    writer.SetBackgroundPixel(background);
    uint8_t got[4];
    writer.GetBackgroundPixel(got);
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 0}), std::vector<uint8_t>(got, got + 4));
}
