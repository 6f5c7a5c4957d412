/*
 * Checks the IMG engine from both sides: frames it writes are compared byte for byte with the
 * expected file, and files built by hand or damaged on purpose are fed to its reader. A round trip
 * goes through WriteFrames and an ImageLocator on the same path to a reading engine, whose pixels
 * come back through ReadFrame as 32-bit words with alpha in the top byte. Numbers in the file are
 * big-endian, a six-byte file header comes first, and 32 bytes of frame header precede the colour
 * block and the data. Refusals are checked by the exception's name, which Thrown returns.
 */
#include "VidTestSupport.h"

#include "Vid_CompressorIMG.h"
#include "Vid_EngineIMG.h"
#include "Vid_Engine_InventoryIMG.h"
#include "Vid_ExceptionX.h"

#include "FWDynamicString.h"
#include "FWRect.h"
#include "HexBytes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr uint32_t kA = 0xFF102030;
constexpr uint32_t kB = 0xFF405060;
const float kInfinity = std::numeric_limits<float>::infinity();

// Copies the bytes, because reading a float through a uint32_t pointer is undefined in C++. The
// bit pattern lets depths travel in the same word vectors as pixels and be compared exactly,
// infinity included.
uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The height comes from an integer division, so width must not be zero and the pixel count should
// be a multiple of it: 5 pixels at width 2 would give 2 rows. Depth 24 takes the same four-byte
// pixels as depth 32.
FrameToWrite Frame32(int32_t width, const std::vector<uint32_t>& pixels, int32_t depth = 32)
{
    FrameToWrite f;
    f.width = width;
    f.height = int32_t(pixels.size()) / width;
    f.depth = depth;
    f.rows = PixelRows(pixels);
    return f;
}

// The pixel data of the first frame of a file written by the engine: behind the file header,
// the frame header and the colour block.
std::string FirstFrameData(const std::string& file)
{
    // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and spoil the upper bits of the sum.
    const uint32_t colors = (uint8_t(file[6 + 28]) << 8) | uint8_t(file[6 + 29]);
    const uint8_t type = uint8_t(file[6 + 13]);
    // For types 2 and 3 the block is 12 bytes although the count says 4, so three bytes per colour
    // would be right by luck alone. For the other types one colour takes 3 bytes, which puts the
    // data at offset 6 + 32 + 3 = 41.
    const uint32_t block = type >= 2 ? 12 : 3 * colors;
    return file.substr(6 + 32 + block);
}

} // namespace

TEST(VidEngineIMG, OnePixelFrameLaysOutTheFile)
{
    struct Case {
        int32_t depth;
        const char* data;
    } cases[] = {
        // A 24-bit request makes every pixel opaque; a 32-bit request keeps its alpha.
        {24, "80 FF 11 22 33"},
        {32, "80 00 11 22 33"},
    };
    for (const Case& c : cases) {
        // The pixel's alpha is 0, so the two depths must give different bytes: 24 turns it into
        // FF, 32 leaves it 00. The packet is 80, one literal, followed by alpha, red, green and
        // blue, which makes the data size 5 in both cases.
        FrameToWrite frame = Frame32(1, {0x00112233}, c.depth);
        frame.background[0] = frame.background[1] = frame.background[2] = 0xFF;
        const std::string file = WriteFrames(ScratchPath("one.img"), {frame});
        const std::string expected = FromHex(
            "00 05 00 00 00 01"                    // version 5, one frame
            " 00 00 00 00"                         // time 0
            " 00 00 00 00 00 01 00 01"             // bounds 0, 0, 1, 1
            " 18 00"                               // depth 24, full colour
            " 00 00 00 00 00 01 00 01"             // data rectangle
            " 01 08"                               // run-length, 8 alpha bits
            " 00 00 00 05"                         // data size
            " 00 01 00 00"                         // one colour, the background 0
            " FF FF FF ") + FromHex(c.data);
        EXPECT_EQ(HexOf(file), HexOf(expected)) << c.depth;
    }
}

// A packet's first byte holds the count less one in its low seven bits; the top bit marks
// literals. So 7F is 128 copies of one value, 47 (71) is 72 copies, 80 is one literal and FF is
// 128 literals.
TEST(VidEngineIMG, RunLengthPackets)
{
    struct Case {
        const char* what;
        FrameToWrite frame;
        std::string data;
    };
    std::vector<uint32_t> two00(200, kA);
    std::vector<uint32_t> aab = {kA, kA, kB};
    std::vector<uint32_t> alternating;
    // Neighbours always differ, so no run can form. Index 0 is kB, and so is index 128, the pixel
    // left over for the second packet once the first has taken its full 128.
    for (int i = 0; i < 129; ++i)
        alternating.push_back(i % 2 ? kA : kB);
    FrameToWrite indexed;
    indexed.width = 4;
    indexed.depth = 8;
    // At one byte a pixel, breaking off for the pair of 9s would cost more: 80 07, 01 09, 80 05 is
    // six bytes, while one packet of four literals is five.
    indexed.rows = {7, 9, 9, 5};
    std::string literals = FromHex("FF");
    for (int i = 0; i < 128; ++i)
        literals += FromHex(i % 2 ? "FF 10 20 30" : "FF 40 50 60");
    literals += FromHex("80 FF 40 50 60");
    const Case cases[] = {
        {"200 equal pixels: 128 copies and 72", Frame32(200, two00),
         FromHex("7F FF 10 20 30 47 FF 10 20 30")},
        {"A, A, B: a run of two, then one literal", Frame32(3, aab),
         FromHex("01 FF 10 20 30 80 FF 40 50 60")},
        {"129 different pixels: a full literal packet and one more", Frame32(129, alternating),
         literals},
        {"two equal indices join the pending literals", indexed, FromHex("83 07 09 09 05")},
    };
    for (const Case& c : cases) {
        const std::string file = WriteFrames(ScratchPath("rle.img"), {c.frame});
        EXPECT_EQ(HexOf(FirstFrameData(file)), HexOf(c.data)) << c.what;
        // The data size counts exactly those bytes.
        const uint32_t size = (uint8_t(file[30]) << 24) | (uint8_t(file[31]) << 16) |
                              (uint8_t(file[32]) << 8) | uint8_t(file[33]);
        EXPECT_EQ(size, c.data.size()) << c.what;
    }
}

TEST(VidEngineIMG, FramesOfEachDepthReadBack)
{
    const std::string path = ScratchPath("depths.img");
    const uint32_t background = 0xFF0A0B0C;
    struct Case {
        const char* what;
        FrameToWrite frame;
        std::vector<uint32_t> expected;
        const char* formatName;
        int32_t depth;
    };
    // 1 bit, 10 wide: two bytes a row; bit 1 is the background, bit 0 black.
    FrameToWrite bits;
    bits.width = 10;
    bits.height = 2;
    bits.depth = 1;
    bits.rows = {0xA0, 0x40, 0x01, 0xC0};
    std::vector<uint32_t> bitPixels;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 10; ++x) {
            // Bits are taken from the most significant end, and each row starts on a new byte. In
            // row 0, A0 sets pixels 0 and 2, and 40 sets pixel 9, since its top bit belongs to
            // pixel 8. The last six bits of a row's second byte are padding.
            const uint8_t byte = bits.rows[size_t(row * 2 + x / 8)];
            bitPixels.push_back((byte >> (7 - x % 8)) & 1 ? background : 0xFF000000);
        }
    // 8 bits: the table's entries opaque, 255 the background.
    FrameToWrite indices;
    indices.width = 3;
    indices.height = 1;
    indices.depth = 8;
    indices.rows = {0, 1, 255};
    // The two entries carry different alphas, 00 and 80, to show that neither survives. Index 255
    // lies outside this table of two and still has a colour, the background.
    indices.colors = {0x00112233, 0x80445566};
    // 24 bits: opaque whatever the alpha; 32 bits: the alpha kept.
    const std::vector<uint32_t> colours = {0x00010203, 0x7F040506, 0xFFFFFFFF, 0x00000000};
    std::vector<uint32_t> opaque;
    for (uint32_t c : colours)
        opaque.push_back(c | 0xFF000000);
    Case cases[] = {
        {"1 bit", bits, bitPixels, "Halvorn Image Indexed Color File Format", 1},
        {"8 bits", indices, {0xFF112233, 0xFF445566, background},
         "Halvorn Image Indexed Color File Format", 8},
        {"24 bits", Frame32(2, colours, 24), opaque, "Halvorn Image Full Color File Format", 32},
        {"32 bits", Frame32(2, colours, 32), colours, "Halvorn Image Full Color File Format", 32},
    };
    for (Case& c : cases) {
        // Background bytes run blue, green, red, so 0C, 0B, 0A is the colour 0xFF0A0B0C expected
        // above.
        c.frame.background[0] = 0x0C;
        c.frame.background[1] = 0x0B;
        c.frame.background[2] = 0x0A;
        WriteFrames(path, {c.frame});
        Vid_Engine_InventoryIMG inventory;
        EXPECT_TRUE(inventory.CanRead(ImageLocator(path))) << c.what;
        Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
        EXPECT_EQ(ReadFrame(reader, 1), c.expected) << c.what;
        FWDynamicString name;
        reader.GetFormatName(name);
        EXPECT_STREQ(name.CStr(), c.formatName);
        // The reader's depth is not always the one asked for when writing: a 24-bit frame reports
        // 32, while indexed frames report their own 1 or 8.
        EXPECT_EQ(reader.GetDepth(), c.depth) << c.what;
        EXPECT_EQ(reader.IsDepthImage(), 0);
        EXPECT_EQ(reader.GetFrameCount(), 1);
        EXPECT_EQ(reader.GetFrameDuration(), 0.0f);
        uint8_t pixel[4];
        reader.GetBackgroundPixel(pixel);
        // The fourth byte comes back as 0, even though background pixels in the frame itself are
        // delivered with alpha FF.
        EXPECT_EQ(HexOf(std::string(pixel, pixel + 4)), "0C 0B 0A 00") << c.what;
    }
}

TEST(VidEngineIMG, RawDepthFramesAreZDepth)
{
    const std::string path = ScratchPath("depth.img");
    // The infinity stands for a pixel that nothing covers. It must stay out of the measured range,
    // or the finite depths could not spread from white to black.
    const std::vector<uint32_t> depths = {BitsOf(1.0f), BitsOf(3.0f), BitsOf(kInfinity),
                                          BitsOf(2.0f)};
    {
        Vid_EngineIMG writer(ImageLocator(path), Vid_Engine::kWrite);
        // Raw depth is switched on before BeginWrite, so that the 32-bit words are taken as floats
        // and the header gets the Z-depth type instead of full colour. The stride of 8 is in
        // bytes: two pixels of four.
        writer.EnableRawDepth();
        writer.BeginWrite(2, 2, 32, 0.0f);
        writer.WriteRows(depths.data(), 2, 8);
        writer.EndWrite();
        writer.DisableRawDepth();
    }
    const std::string file = ReadWholeFile(path);
    // Depth byte 32, Z-depth, no alpha, four "colours": the black background's bytes,
    // which read back as three 0.0 floats (the range is measured).
    EXPECT_EQ(HexOf(file.substr(6 + 12, 2)), "20 02");
    EXPECT_EQ(HexOf(file.substr(6 + 22, 2)), "01 00");
    EXPECT_EQ(HexOf(file.substr(6 + 28, 4)), "00 04 00 00");
    EXPECT_EQ(HexOf(file.substr(6 + 32, 12)), "00 00 00 00 00 00 00 00 00 00 00 00");

    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    EXPECT_EQ(reader.IsDepthImage(), 1);
    FWDynamicString name;
    reader.GetFormatName(name);
    EXPECT_STREQ(name.CStr(), "Halvorn Z-Depth File Format");
    // In raw mode the depths come back bit for bit. With it off, the same reader maps the range 1
    // to 3 to grey: depth 2 gives (3 - 2) / (3 - 1) = 0.5, and 127.5 is cut to 7F.
    reader.EnableRawDepth();
    EXPECT_EQ(ReadFrame(reader, 1), depths);
    reader.DisableRawDepth();
    // The nearest depth white, the farthest black, +infinity transparent black.
    EXPECT_EQ(ReadFrame(reader, 1),
              (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0x00000000, 0xFF7F7F7F}));
    // Selecting the frame again starts at its first row. The float form has four floats a pixel,
    // alpha first, so a row of two pixels takes 32 bytes; index 8 is the alpha of the uncovered
    // pixel, and 12 + 1 the red of the last one, exactly 0.5 because nothing is cut to a byte
    // here.
    reader.SelectFrame(1, 2);
    float floats[2 * 2 * 4];
    EXPECT_EQ(reader.ReadRowsFloat(floats, 2, 32), 2);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], 1.0f);
    EXPECT_EQ(floats[8], 0.0f);
    EXPECT_EQ(floats[12 + 1], 0.5f);
}

TEST(VidEngineIMG, FramesOfAFileAndTheirTimes)
{
    const std::string path = ScratchPath("frames.img");
    std::vector<FrameToWrite> frames;
    for (int i = 0; i < 3; ++i) {
        // The blue byte holds the frame's index, so a wrong seek shows up as a wrong colour.
        FrameToWrite f = Frame32(1, {0xFF000000u + uint32_t(i)}, 32);
        // The times are 0, 0.04 and 0.08, and the duration expected below is the gap between them.
        f.time = 0.04f * float(i);
        frames.push_back(f);
    }
    WriteFrames(path, frames);
    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    EXPECT_EQ(reader.GetFrameCount(), 3);
    EXPECT_FLOAT_EQ(reader.GetFrameDuration(), 0.04f);
    // Frame numbers start at 1; 0 is the first frame too; the frames are found in any order.
    EXPECT_EQ(ReadFrame(reader, 3), std::vector<uint32_t>{0xFF000002});
    EXPECT_EQ(ReadFrame(reader, 0), std::vector<uint32_t>{0xFF000000});
    EXPECT_EQ(ReadFrame(reader, 1), std::vector<uint32_t>{0xFF000000});
    EXPECT_EQ(ReadFrame(reader, 2), std::vector<uint32_t>{0xFF000001});
    // A number past the last frame throws; it is not clamped the way 0 is taken for the first
    // frame.
    EXPECT_EQ(Thrown([&] { reader.SelectFrame(4, 1); }), "Vid_ExceptionX");
}

TEST(VidEngineIMG, RowsAreDeliveredAsFarAsTheyGo)
{
    // Two of four rows written: the frame is padded, its data rectangle keeps two rows.
    const std::string path = ScratchPath("short.img");
    FrameToWrite f = Frame32(2, {1, 2, 3, 4, 5, 6, 7, 8}, 32);
    f.rowsWritten = 2;
    const std::string file = WriteFrames(path, {f});
    EXPECT_EQ(HexOf(file.substr(6 + 14, 8)), "00 00 00 00 00 02 00 02");

    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    reader.SelectFrame(1, 2);
    // The filler value shows which pixels were left alone.
    std::vector<uint32_t> pixels(8, 0xDEADBEEF);
    // Successive calls continue where the last one stopped and return the number of rows
    // delivered. The second call asks for five rows and gets the one that remains; after that the
    // answer is 0, not an exception.
    EXPECT_EQ(reader.ReadRows(pixels.data(), 1, 8), 1);
    EXPECT_EQ(reader.ReadRows(pixels.data() + 2, 5, 8), 1);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{1, 2, 3, 4, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF,
                                             0xDEADBEEF}));
    EXPECT_EQ(reader.ReadRows(pixels.data(), 1, 8), 0);
    // A stride narrower than the row takes what fits.
    reader.SelectFrame(1, 2);
    // A stride of 4 bytes holds one pixel, so pixels 2 and 4 are dropped. Writing full rows of 8
    // bytes would run past the end of this vector of two.
    std::vector<uint32_t> narrow(2, 0xDEADBEEF);
    EXPECT_EQ(reader.ReadRows(narrow.data(), 2, 4), 2);
    EXPECT_EQ(narrow, (std::vector<uint32_t>{1, 3}));
}

TEST(VidEngineIMG, HandMadeFramesOfTheOtherKinds)
{
    struct Case {
        const char* what;
        std::string frame;
        std::vector<uint32_t> pixels;
    };
    // Dynamic: 2 x 1, four planes of two floats, each plane's bytes least significant
    // first in the signed-header code: alpha 1.0 and 0.5 as literals, the others as runs.
    auto le = [](float v) {
        uint32_t b = BitsOf(v);
        return std::string{char(b), char(b >> 8), char(b >> 16), char(b >> 24)};
    };
    HeaderFields dynamic;
    dynamic.right = 2;
    dynamic.depth = 32;
    dynamic.type = 3;
    dynamic.colorCount = 4;
    // In this code a header n of 0 or more is followed by n + 1 literal bytes, and a negative n by
    // one byte to be repeated 1 - n times. So 7 announces the eight bytes of two floats, and -7
    // means eight copies.
    std::string planes = std::string(1, char(7)) + le(1.0f) + le(0.5f);
    planes += std::string{char(-7), 0};  // red: eight zero bytes
    planes += std::string(1, char(7)) + le(0.2f) + le(1.0f);
    // Values outside 0 to 1 are not clamped in the 32-bit form, where the low byte remains: 1.5 *
    // 255 is cut to 382, or 0x17E, giving 7E, and -1.0 gives -255, whose low byte is 01.
    planes += std::string(1, char(7)) + le(1.5f) + le(-1.0f);
    HeaderFields infinite;
    infinite.right = 2;
    infinite.depth = 32;
    infinite.type = 2;
    infinite.colorCount = 4;
    // The header is the same as for the measured range; what differs is the block. Twelve zero
    // bytes ask for measuring, while 0.0 and 4.0 in the second and third floats set the range:
    // depth 1 gives (4 - 1) / 4 * 255 = 191, or BF.
    HeaderFields ranged = infinite;
    // A pixel has five bits each for red, green and blue below an unused top bit. 7C00 is full
    // red, widened from 31 to FF; 0421 has a 1 in all three fields, widened to 08.
    HeaderFields rgb16;
    rgb16.right = 2;
    rgb16.depth = 16;
    rgb16.compression = 0;
    rgb16.colorCount = 1;
    HeaderFields rgb24 = rgb16;
    rgb24.depth = 24;
    // Three 4-bit pixels fill a byte and a half, so the row takes two. The bytes 12 00 are the
    // indices 1, 2, 0 and a padding half, high half first. The packet 81 counts bytes here, not
    // pixels.
    HeaderFields indexed4;
    indexed4.right = 3;
    indexed4.depth = 4;
    indexed4.type = 1;
    indexed4.colorCount = 3;
    // The dynamic frame has to stay first, since the float check after the loop picks it by its
    // index.
    const Case cases[] = {
        {"dynamic planes", FrameBytes(dynamic, std::string(12, '\0'), planes),
         {0xFF00337E, 0x7F00FF01}},
        {"Z-depth, every pixel uncovered, range measured",
         FrameBytes(infinite, std::string(12, '\0'), FromHex("01 7F 80 00 00")), {0, 0}},
        {"Z-depth with its own range, 0 to 4",
         FrameBytes(ranged, BeFloat(1.0f) + BeFloat(0.0f) + BeFloat(4.0f),
                    FromHex("81") + BeFloat(1.0f) + BeFloat(2.0f)),
         {0xFFBFBFBF, 0xFF7F7F7F}},
        {"16 bits, plain", FrameBytes(rgb16, "\x01\x02\x03", FromHex("7C 00 04 21")),
         {0xFFFF0000, 0xFF080808}},
        {"24 bits without alpha, plain", FrameBytes(rgb24, "\x01\x02\x03", "\x10\x20\x30\x40\x50\x60"),
         {0xFF102030, 0xFF405060}},
        {"4-bit indices, one row of two bytes",
         FrameBytes(indexed4, "\x01\x01\x01\x02\x02\x02\x03\x03\x03", FromHex("81 12 00")),
         {0xFF020202, 0xFF030303, 0xFF010101}},
    };
    const std::string path = ScratchPath("handmade.img");
    for (const Case& c : cases) {
        WriteWholeFile(path, FileBytes(5, 1, c.frame));
        EXPECT_TRUE(Vid_Engine_InventoryIMG().CanRead(ImageLocator(path))) << c.what;
        EXPECT_EQ(ReadFrame(path, 1), c.pixels) << c.what;
    }
    // The float form of a dynamic frame is the planes' values.
    WriteWholeFile(path, FileBytes(5, 1, cases[0].frame));
    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    reader.SelectFrame(1, 2);
    float floats[8];
    // An ASSERT, because the array is uninitialised and would hold nothing worth comparing had the
    // row not been delivered. Index 3 is the first pixel's blue: 1.5 comes through whole here,
    // where the 32-bit form has 7E.
    ASSERT_EQ(reader.ReadRowsFloat(floats, 1, 32), 1);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[3], 1.5f);
    EXPECT_EQ(floats[4], 0.5f);
    EXPECT_EQ(floats[7], -1.0f);
}

TEST(VidEngineIMG, ContentTest)
{
    struct Case {
        const char* what;
        int16_t version;
        int32_t count;
        HeaderFields header;
        bool readable;
    };
    HeaderFields full;
    full.colorCount = 1;
    // Each case starts from a fresh copy of the valid header, so nothing carries over from one
    // case to the next. The parameter is a plain function pointer, so the lambdas passed in must
    // not capture anything.
    auto with = [&](void (*change)(HeaderFields&)) {
        HeaderFields h = full;
        change(h);
        return h;
    };
    // The refusals mark the edges: versions 1 and 5 pass while 0 and 6 do not, and a background
    // index must be below the colour count, so with one colour 1 is already too large. Z-depth
    // needs a count of exactly four among those tried, though its block holds three floats.
    const Case cases[] = {
        {"full colour, 24 bits", 5, 1, full, true},
        {"version 1", 1, 1, full, true},
        {"version 0", 0, 1, full, false},
        {"version 6", 6, 1, full, false},
        {"a negative frame count", 5, -1, full, false},
        {"16 bits", 5, 1, with([](HeaderFields& h) { h.depth = 16; }), true},
        {"8 alpha bits", 5, 1, with([](HeaderFields& h) { h.alphaBits = 8; }), true},
        {"4 alpha bits", 5, 1, with([](HeaderFields& h) { h.alphaBits = 4; }), false},
        {"full colour of 8 bits", 5, 1, with([](HeaderFields& h) { h.depth = 8; }), false},
        {"the background index at the count", 5, 1,
         with([](HeaderFields& h) { h.backgroundIndex = 1; }), false},
        {"indexed, 2 bits", 5, 1, with([](HeaderFields& h) { h.type = 1; h.depth = 2; }), true},
        {"indexed with alpha", 5, 1,
         with([](HeaderFields& h) { h.type = 1; h.depth = 8; h.alphaBits = 8; }), false},
        {"Z-depth of four", 5, 1, with([](HeaderFields& h) { h.type = 2; h.colorCount = 4; }), true},
        {"Z-depth of three", 5, 1, with([](HeaderFields& h) { h.type = 2; h.colorCount = 3; }), false},
        {"type 4", 5, 1, with([](HeaderFields& h) { h.type = 4; }), false},
        {"empty bounds", 5, 1, with([](HeaderFields& h) { h.right = 0; }), false},
    };
    const std::string path = ScratchPath("content.img");
    for (const Case& c : cases) {
        // Block and data are the same for all cases and hold nothing but zeros, so the verdicts
        // can differ through the version, the frame count and the header alone.
        WriteWholeFile(path, FileBytes(c.version, c.count,
                                       FrameBytes(c.header, std::string(12, '\0'), std::string(4, '\0'))));
        EXPECT_EQ(Vid_Engine_InventoryIMG().CanRead(ImageLocator(path)), c.readable) << c.what;
    }
    // The length is given because the first byte is zero and would end a C string at once. The
    // file stops behind its version; like a missing file, that yields false and not an exception.
    WriteWholeFile(path, std::string("\x00\x05", 2));
    EXPECT_FALSE(Vid_Engine_InventoryIMG().CanRead(ImageLocator(path)));
    EXPECT_FALSE(Vid_Engine_InventoryIMG().CanRead(ImageLocator(ScratchPath("missing.img"))));
}

TEST(VidEngineIMG, NumbersTheFileCannotHoldAreRefused)
{
    HeaderFields full;
    full.colorCount = 1;
    // A valid one-pixel frame: header 00 is a run of one, followed by the three bytes of a 24-bit
    // pixel without alpha. It serves as the good first frame in the cases where the fault comes
    // later.
    const std::string one = FrameBytes(full, "\x01\x02\x03", FromHex("00 FF 01 02"));
    auto frame = [&](void (*change)(HeaderFields&), const std::string& block,
                     const std::string& data) {
        HeaderFields h = full;
        change(h);
        return FrameBytes(h, block, data);
    };
    HeaderFields dynamic;
    dynamic.depth = 32;
    dynamic.type = 3;
    dynamic.colorCount = 4;
    struct Case {
        const char* what;
        std::string file;
    };
    // Each file breaks one number that the reader would use as a size, a count or an offset. In
    // the run case, packet 81 needs two pixels of three bytes, but a data size of 3 ends inside
    // the first; in the plane case, -10 asks for eleven copies.
    const Case cases[] = {
        {"300 colours for a table of 256",
         FileBytes(5, 1, frame([](HeaderFields& h) { h.colorCount = 300; h.type = 1; h.depth = 8; },
                               std::string(900, '\0'), std::string(2, '\0')))},
        {"a million frames in a small file", FileBytes(5, 1000000, one + one)},
        {"a negative data size",
         FileBytes(5, 1, frame([](HeaderFields& h) { h.dataSize = -8; }, "\x01\x02\x03", ""))},
        {"a data size beyond the file",
         FileBytes(5, 1, frame([](HeaderFields& h) { h.dataSize = 1000; }, "\x01\x02\x03", "\x00"))},
        {"a data rectangle beyond the bounds",
         FileBytes(5, 1, frame([](HeaderFields& h) {
             h.dataTop = 0; h.dataLeft = 0; h.dataBottom = 2; h.dataRight = 1;
         }, "\x01\x02\x03", FromHex("01 FF 01 02 03")))},
        {"a data rectangle turned inside out",
         FileBytes(5, 1, frame([](HeaderFields& h) {
             // The bounds are widened to 4 x 4 so that each edge lies inside them; what is wrong
             // is the order alone, bottom 1 above top 3, a height of -2.
             h.bottom = 4; h.right = 4; h.dataTop = 3; h.dataLeft = 0; h.dataBottom = 1; h.dataRight = 4;
         }, "\x01\x02\x03", ""))},
        {"compression 2", FileBytes(5, 1, frame([](HeaderFields& h) { h.compression = 2; },
                                                "\x01\x02\x03", FromHex("00 FF 01 02")))},
        {"a run that the data size does not hold",
         FileBytes(5, 1, frame([](HeaderFields& h) { h.right = 4; h.dataSize = 3; }, "\x01\x02\x03",
                               FromHex("81 FF 01 02 FF 03 04")))},
        {"a plane run past the plane",
         FileBytes(5, 1, FrameBytes(dynamic, std::string(12, '\0'), std::string{char(-10), 0}))},
        {"a second frame whose header lies",
         FileBytes(5, 2, one + frame([](HeaderFields& h) { h.dataSize = 99999; }, "\x01\x02\x03", ""))},
    };
    const std::string path = ScratchPath("damaged.img");
    for (const Case& c : cases) {
        WriteWholeFile(path, c.file);
        // Opening, counting and reading all happen inside the lambda, so the test does not depend
        // on which step notices the damage. The name expected is Vid_ParsingX, where a wrong call,
        // such as a frame number too high, gives Vid_ExceptionX.
        const std::string failure = Thrown([&] {
            Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
            for (int32_t n = 1; n <= reader.GetFrameCount(); ++n)
                ReadFrame(reader, n);
        });
        EXPECT_EQ(failure, "Vid_ParsingX") << c.what;
    }
}

TEST(VidEngineIMG, CutAndFlippedFilesFailCleanly)
{
    // A file of two frames, 1 and 32 bits deep (an 8-bit frame would be mostly its table).
    FrameToWrite bits;
    bits.width = 9;
    bits.height = 2;
    bits.depth = 1;
    bits.rows = {0xF0, 0x80, 0x0F, 0x00};
    const std::string whole = WriteFrames(
        ScratchPath("fuzz.img"), {bits, Frame32(2, {kA, kA, kB, 0x12345678}, 32)});
    // A file of n bytes gives 4n variants: n cuts, from the empty file to one byte short, and
    // three flips of each byte, in the lowest bit, the highest bit and all bits.
    std::vector<std::string> variants;
    for (size_t cut = 0; cut < whole.size(); ++cut)
        variants.push_back(whole.substr(0, cut));
    for (size_t i = 0; i < whole.size(); ++i)
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::string v = whole;
            v[i] = char(uint8_t(v[i]) ^ flip);
            variants.push_back(v);
        }
    const std::string path = ScratchPath("variant.img");
    size_t failed = 0;
    for (const std::string& v : variants) {
        WriteWholeFile(path, v);
        const std::string failure = Thrown([&] {
            Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
            const int32_t frames = reader.GetFrameCount();
            for (int32_t n = 1; n <= frames; ++n)
                ReadFrame(reader, n);
        });
        // Thrown returns an empty string when nothing was thrown. Not every variant has to fail,
        // since a flip in a pixel's colour leaves a readable file; but more than n must, so the
        // cuts alone cannot satisfy the check.
        failed += !failure.empty();
    }
    // Every damaged file answered with an exception of the library (the Thrown helper
    // would not have caught anything else) or read to its end.
    EXPECT_GT(failed, whole.size());
}

TEST(VidEngineIMG, BackgroundAndColourTables)
{
    Vid_EngineIMG writer(ImageLocator(ScratchPath("background.img")), Vid_Engine::kWrite);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    writer.SetBackgroundPixel(pixel);
    uint8_t back[4];
    writer.GetBackgroundPixel(back);
    EXPECT_EQ(HexOf(std::string(back, back + 4)), "01 02 03 00");
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};  // blue, green, red, alpha
    // The background is kept in bytes, so the float form loses precision: 0.5 * 255 = 127.5 is cut
    // to 127 and reads back as 127 / 255. The alpha of 1.0 is dropped as the byte form's was.
    writer.SetBackgroundColor(colour);
    float got[4];
    writer.GetBackgroundColor(got);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_FLOAT_EQ(got[1], 127.0f / 255.0f);
    EXPECT_EQ(got[2], 0.0f);
    EXPECT_EQ(got[3], 0.0f);
    // The three colour-table forms give the same entries.
    const uint32_t words[2] = {0xFF112233, 0xFF445566};
    const uint8_t bytes[8] = {0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF};
    // Floats are cut, not rounded, to bytes, so a quotient a hair too small would turn 0x33 into
    // 0x32. The added 1e-4 is about 0.026 of a step: enough to cover the rounding error and too
    // little to reach the next value.
    const float floats[8] = {0x33 / 255.0f + 1e-4f, 0x22 / 255.0f + 1e-4f, 0x11 / 255.0f + 1e-4f, 1.0f,
                             0x66 / 255.0f + 1e-4f, 0x55 / 255.0f + 1e-4f, 0x44 / 255.0f + 1e-4f, 1.0f};
    const std::string path = ScratchPath("table.img");
    for (int form = 0; form < 3; ++form) {
        {
            // The table is set before BeginWrite, and the inner block destroys the engine before
            // the file is read back.
            Vid_EngineIMG table(ImageLocator(path), Vid_Engine::kWrite);
            if (form == 0)
                table.SetColorTable(2, words);
            else if (form == 1)
                table.SetColorTableBytes(2, bytes);
            else
                table.SetColorTableFloat(2, floats);
            const uint8_t index[2] = {0, 1};
            table.BeginWrite(2, 1, 8, 0.0f);
            table.WriteRows(index, 1, 2);
            table.EndWrite();
        }
        EXPECT_EQ(ReadFrame(path, 1), (std::vector<uint32_t>{0xFF112233, 0xFF445566})) << form;
    }
}

TEST(VidEngineIMG, ReadersDoNotWriteAndWritersDoNotRead)
{
    const std::string path = ScratchPath("modes.img");
    WriteFrames(path, {Frame32(1, {kA}, 32)});
    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    // On an engine opened for reading, the writing calls answer -1 and do not throw.
    EXPECT_EQ(reader.BeginWrite(1, 1, 32, 0.0f), -1);
    EXPECT_EQ(reader.WriteRows(&kA, 1, 4), -1);
    EXPECT_EQ(reader.EndWrite(), -1);
    EXPECT_EQ(reader.GetFormatCode(), Vid_FourCC("IMAG"));
    EXPECT_EQ(reader.GetFormatVersion(), 1000);

    Vid_EngineIMG writer(ImageLocator(ScratchPath("modes2.img")), Vid_Engine::kWrite);
    EXPECT_EQ(writer.GetDepth(), 0);
    EXPECT_EQ(writer.GetFrameDuration(), 0.0f);
    uint32_t pixel = 7;
    // The reverse is quiet as well: on a writer with no frames, selecting does not throw, and
    // reading delivers 0 rows and leaves the buffer as it was.
    writer.SelectFrame(1, 1);
    EXPECT_EQ(writer.ReadRows(&pixel, 1, 4), 0);
    EXPECT_EQ(pixel, 7u);
    // Sizes and depths the format does not write.
    EXPECT_EQ(Thrown([&] { writer.BeginWrite(1, 1, 16, 0.0f); }), "Vid_ExceptionX");
    EXPECT_EQ(Thrown([&] { writer.BeginWrite(0, 1, 32, 0.0f); }), "Vid_ExceptionX");
    // The bounds are stored in two bytes an edge, and 40000 is above 32767, the most a signed
    // 16-bit number holds.
    EXPECT_EQ(Thrown([&] { writer.BeginWrite(1, 40000, 32, 0.0f); }), "Vid_ExceptionX");
    // The refused calls leave no half-begun frame in the count.
    EXPECT_EQ(writer.GetFrameCount(), 0);
}

TEST(VidEngineIMG, InventoryAndCompressor)
{
    Vid_Engine_InventoryIMG inventory;
    EXPECT_EQ(inventory.GetOutputType(), Vid_FourCC("HVDI"));
    EXPECT_TRUE(inventory.AcceptsType(Vid_FourCC("HVDI")));
    EXPECT_FALSE(inventory.AcceptsType(Vid_FourCC("IFF ")));
    Vid_Compressor* compressor = inventory.GetCompressor();
    ASSERT_NE(compressor, nullptr);
    // A second, temporary inventory hands out the same compressor, so the object is shared and
    // belongs to neither; callers must not delete it.
    EXPECT_EQ(compressor, Vid_Engine_InventoryIMG().GetCompressor());
    EXPECT_EQ(compressor->GetVersion(), 1000);
    EXPECT_FALSE(compressor->EditSettings(true));
    EXPECT_TRUE(static_cast<Vid_CompressorIMG*>(compressor)->GetCompress());

    const std::string path = ScratchPath("created.img");
    // CreateEngine, by contrast, gives a new engine to the caller, who must delete it. The writer
    // is released before the reader opens the same path.
    std::unique_ptr<Vid_Engine> writer(inventory.CreateEngine(ImageLocator(path), Vid_Engine::kWrite));
    writer->BeginWrite(1, 1, 32, 0.0f);
    writer->WriteRows(&kB, 1, 4);
    writer->EndWrite();
    writer.reset();
    std::unique_ptr<Vid_Engine> reader(inventory.CreateEngine(ImageLocator(path), Vid_Engine::kRead));
    FWRect bounds;
    reader->GetBounds(bounds);
    EXPECT_EQ(bounds, FWRect(0, 0, 1, 1));
}
