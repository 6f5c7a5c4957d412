// The IFF engine over pictures of the machine's own converter (netpbm's ppmtoilbm) and over
// files made byte by byte, damaged ones among them.

#include "VidTestSupport.h"

#include "Vid_EngineIFF.h"
#include "Vid_Engine_InventoryIFF.h"
#include "Vid_ExceptionX.h"

#include "FWRect.h"
#include "FWStr.h"
#include "TestFiles.h"
#include "UnixCommand.h"

#include <gtest/gtest.h>

namespace {

Quarrix::FS_Locator IffLocator(const std::string& path)
{
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, path.c_str());
    locator.SetFileType(Vid_FourCC("ILBM"));
    return locator;
}

// Opens the file, takes the size from the engine's bounds and reads the rows in one call. Errors
// pass through to the caller, so Thrown can name them whether they come from opening or from
// decoding. Pixels that the engine doesn't write keep the fill value 0x12345678 and fail a
// comparison.
std::vector<uint32_t> ReadIff(const std::string& path, int32_t& width, int32_t& height,
                              int32_t rows = -1)
{
    Vid_EngineIFF engine(IffLocator(path), Vid_Engine::kRead);
    FWRect bounds;
    engine.GetBounds(bounds);
    width = bounds.Width();
    height = bounds.Height();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0x12345678u);
    engine.SelectFrame(1, width);
    engine.ReadRows(pixels.data(), rows < 0 ? height : rows, 4 * width);
    // Past the last row nothing more comes.
    uint32_t after = 0xABCDEF01u;
    EXPECT_EQ(0, engine.ReadRows(&after, 1, 4));
    // The marker must survive: a returned count of 0 alone wouldn't show that the buffer was left
    // untouched.
    EXPECT_EQ(0xABCDEF01u, after);
    return pixels;
}

// Lays out the id, the big-endian size and the data. Odd data gets a zero byte that the size
// doesn't count: "odd" is stored with size 3 but takes 4 bytes, so the next chunk starts at an
// even offset. The id must have at least 4 characters.
std::string Chunk(const char* id, const std::string& data)
{
    std::string chunk = std::string(id, 4) + Be32(uint32_t(data.size())) + data;
    if (data.size() % 2)
        chunk += '\0';
    return chunk;
}

// The fields add up to 20 bytes, so no pad byte follows. The origin is 0, 0, the two 0x0A bytes
// are an aspect ratio of 10 to 10, and the page size repeats the picture's.
std::string Bmhd(uint16_t width, uint16_t height, uint8_t planes, uint8_t masking, uint8_t compression)
{
    return Chunk("BMHD", Be16(width) + Be16(height) + Be16(0) + Be16(0) + std::string(1, char(planes)) +
                             std::string(1, char(masking)) + std::string(1, char(compression)) +
                             std::string(1, '\0') + Be16(0) + std::string(2, '\x0a') + Be16(width) +
                             Be16(height));
}

// The size counts the 4 characters of the type and the chunks with their pad bytes, but not "FORM"
// or the size itself.
std::string Form(const std::string& type, const std::string& chunks)
{
    return "FORM" + Be32(uint32_t(4 + chunks.size())) + type + chunks;
}

} // namespace

TEST(VidIFF, PicturesOfTheMachinesConverterReadAsTheirPixmaps)
{
    // 5 x 3 of 15 colours: colour-mapped in 4 planes, or 24 planes when forced.
    std::string ppm = "P6\n5 3\n255\n";
    std::vector<uint32_t> expected;
    for (int32_t i = 0; i < 15; ++i) {
        // For i up to 14 the values stay within a byte (red ends at 238, green at 73, blue at
        // 101). Red differs for each i, so there are 15 distinct colours, which need 4 planes.
        const uint8_t r = uint8_t(i * 17), g = uint8_t(255 - i * 13), b = uint8_t(i * 7 + 3);
        ppm += char(r);
        ppm += char(g);
        ppm += char(b);
        expected.push_back(0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
    }
    WriteWholeFile(ScratchPath("in.ppm"), ppm);
    const struct {
        const char* options;
        int32_t planes;
    } cases[] = {{"", 4}, {"-nocompress", 4}, {"-24force", 24}, {"-24force -nocompress", 24}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.options);
        std::string output;
        // A failed conversion must end the test here, since out.iff could still hold the previous
        // case's picture.
        ASSERT_EQ(0, RunUnixCommand(std::string("ppmtoilbm ") + t.options + " '" + UnixPath(ScratchPath("in.ppm")) +
                                        "' > '" + UnixPath(ScratchPath("out.iff")) + "'",
                                    output))
            << output;
        int32_t width = 0, height = 0;
        EXPECT_EQ(expected, ReadIff(ScratchPath("out.iff"), width, height));
        EXPECT_EQ(5, width);
        EXPECT_EQ(3, height);
        Vid_EngineIFF engine(IffLocator(ScratchPath("out.iff")), Vid_Engine::kRead);
        EXPECT_EQ(t.planes, engine.GetDepth());
        EXPECT_EQ(0, engine.GetAlphaDepth());
        EXPECT_EQ(1, engine.GetFrameCount());
        EXPECT_EQ(Vid_FourCC("IFF "), engine.GetFormatCode());
        FWStr<63> name;
        engine.GetFormatName(name);
        EXPECT_STREQ("Interchange File Format", name.CStr());
        EXPECT_TRUE(Vid_Engine_InventoryIFF().CanRead(IffLocator(ScratchPath("out.iff"))));
    }
}

TEST(VidIFF, MaskingRowWidthsAndChunksBeforeTheHeader)
{
    // Width 20: 4 bytes a plane row. 24 planes and one alpha plane (masking 1): the first
    // pixel red with alpha set, the rest black and transparent.
    std::string rows;
    for (int32_t plane = 0; plane < 25; ++plane) {
        const bool set = plane == 7 || plane == 24;  // the red's top bit, the alpha bit
        // Planes 0 to 7 hold red from its lowest bit up, so plane 7 adds 0x80. The top bit of a
        // row's first byte is the leftmost pixel. The single alpha bit widens to 0xFF, which gives
        // 0xFF800000.
        rows += std::string(1, set ? '\x80' : '\0') + std::string(3, '\0');
    }
    // The odd-sized chunk ahead of the header checks that the pad byte is skipped; otherwise the
    // next id would be read one byte early.
    const std::string file = Form("ILBM", Chunk("ANNO", "odd") + Bmhd(20, 1, 24, 1, 0) + Chunk("BODY", rows));
    WriteWholeFile(ScratchPath("mask.iff"), file);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = ReadIff(ScratchPath("mask.iff"), width, height);
    EXPECT_EQ(20, width);
    EXPECT_EQ(0xFF800000u, pixels[0]);
    EXPECT_EQ(0x00000000u, pixels[1]);
    {
        Vid_EngineIFF engine(IffLocator(ScratchPath("mask.iff")), Vid_Engine::kRead);
        EXPECT_EQ(1, engine.GetAlphaDepth());
    }
    // Masking 0: every pixel opaque.
    std::string opaque = rows.substr(0, 24 * 4);
    // Without the alpha plane's 4 bytes the body is 24 * 4 = 96 bytes.
    WriteWholeFile(ScratchPath("opaque.iff"), Form("ILBM", Bmhd(20, 1, 24, 0, 0) + Chunk("BODY", opaque)));
    const std::vector<uint32_t> solid = ReadIff(ScratchPath("opaque.iff"), width, height);
    EXPECT_EQ(0xFF800000u, solid[0]);
    EXPECT_EQ(0xFF000000u, solid[1]);

    // Colour-mapped, 2 planes, an index without a colour map entry: opaque black.
    const std::string cmap = Chunk("CMAP", std::string("\xff\x00\x00\x00\xff\x00", 6));
    // Three pixels take 2 bytes a plane row. Plane 0 counts 1 and plane 1 counts 2: 0x40 gives the
    // second pixel index 1, 0x80 the first pixel index 2. The lengths are explicit because the
    // literals contain zero bytes.
    const std::string indexed = std::string("\x40\x00", 2) + std::string("\x80\x00", 2);  // 1, 2, 0...
    WriteWholeFile(ScratchPath("map.iff"), Form("ILBM", Bmhd(3, 1, 2, 0, 0) + cmap + Chunk("BODY", indexed)));
    const std::vector<uint32_t> mapped = ReadIff(ScratchPath("map.iff"), width, height);
    // Pixel 0 is index 2 (plane 1), which the map lacks; pixel 1 index 1; pixel 2 index 0.
    EXPECT_EQ((std::vector<uint32_t>{0xFF000000u, 0xFF00FF00u, 0xFFFF0000u}), mapped);
}

TEST(VidIFF, OtherFormsAndDamagedFilesAreRefused)
{
    Vid_Engine_InventoryIFF inventory;
    WriteWholeFile(ScratchPath("pbm.iff"), Form("PBM ", Bmhd(1, 1, 8, 0, 0) + Chunk("BODY", "\x01\x00")));
    EXPECT_FALSE(inventory.CanRead(IffLocator(ScratchPath("pbm.iff"))));
    // The constructor itself throws, before a row is asked for.
    EXPECT_EQ("Vid_ParsingX", Thrown([] { Vid_EngineIFF(IffLocator(ScratchPath("pbm.iff")), Vid_Engine::kRead); }));
    EXPECT_EQ("Vid_ParsingX", Thrown([] { Vid_EngineIFF(IffLocator(ScratchPath("pbm.iff")), Vid_Engine::kWrite); }));
    EXPECT_TRUE(inventory.AcceptsType(Vid_FourCC("TEXT")));
    EXPECT_EQ(nullptr, inventory.GetCompressor());

    const std::string good = Form("ILBM", Bmhd(16, 4, 24, 0, 1) + Chunk("BODY", std::string(4 * 24, '\x01') + std::string(4 * 24, '\0')));
    // Some cases break the header, others the body. 16 x 100 in 8 planes needs 2 * 8 * 100 = 1600
    // bytes and gets 10. The literal code 0x7F announces 128 bytes with one left, and 0x81 is a
    // repeat whose byte is missing, as the chunk's pad byte lies outside its size. A width of
    // 40000 is beyond a signed 16-bit coordinate.
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"no header", Form("ILBM", Chunk("BODY", std::string(8, '\0')))},
        {"no body", Form("ILBM", Bmhd(4, 4, 8, 0, 0))},
        {"33 planes", Form("ILBM", Bmhd(4, 1, 33, 0, 0) + Chunk("BODY", std::string(66, '\0')))},
        {"9 alpha planes", Form("ILBM", Bmhd(4, 1, 24, 9, 0) + Chunk("BODY", std::string(66, '\0')))},
        {"a body shorter than its rows", Form("ILBM", Bmhd(16, 100, 8, 0, 0) + Chunk("BODY", std::string(10, '\0')))},
        {"a literal run past the body", Form("ILBM", Bmhd(16, 4, 8, 0, 1) + Chunk("BODY", std::string("\x7f\x00", 2)))},
        {"a repeat without its byte", Form("ILBM", Bmhd(16, 4, 8, 0, 1) + Chunk("BODY", std::string("\x00\x00\x81", 3)))},
        {"a size past the end", good.substr(0, 40) + Be32(0x7FFFFFF0)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"too wide", Form("ILBM", Bmhd(40000, 1, 8, 0, 0) + Chunk("BODY", std::string(16, '\0')))},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        WriteWholeFile(ScratchPath("bad.iff"), t.bytes);
        const std::string thrown = Thrown([] {
            int32_t width = 0, height = 0;
            ReadIff(ScratchPath("bad.iff"), width, height);
        });
        // Either error will do, as the engine's own checks or the end of the stream may come
        // first. An empty name, meaning nothing was thrown, fails the case.
        EXPECT_TRUE(thrown == "Vid_ParsingX" || thrown == "FS_EndOfDataX") << thrown;
    }
    // Flipped bytes anywhere: an error of the engine or the stream, or pixels; never worse.
    for (size_t at = 0; at < good.size(); at += 3) {
        std::string damaged = good;
        // XOR with a nonzero value changes the byte each time. At offset 21, the low byte of the
        // width, 0x10 becomes 0xB5, so the header claims 181 pixels instead of 16.
        damaged[at] = char(damaged[at] ^ 0xA5);
        WriteWholeFile(ScratchPath("flip.iff"), damaged);
        const std::string thrown = Thrown([] {
            int32_t width = 0, height = 0;
            ReadIff(ScratchPath("flip.iff"), width, height);
        });
        // No exception is accepted here, because a flip may still leave a readable picture; the
        // checks inside ReadIff apply to it as well.
        EXPECT_TRUE(thrown.empty() || thrown == "Vid_ParsingX" || thrown == "FS_EndOfDataX") << at << " " << thrown;
    }
}
