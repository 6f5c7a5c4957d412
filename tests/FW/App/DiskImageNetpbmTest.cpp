// Pictures that netpbm's ppmtopict made at build time from PPM images that netpbm's
// generators made: input that nothing here wrote. Each must decode to its PPM, pixel for
// pixel.

#include "DiskImage.h"
#include "ImageFixtureSupport.h"

#include <cctype>

using namespace ImageFixtures;

namespace {

// Filled by ReadPpm and then used as the expected picture: pixel (x, y) starts at byte 3 * (y *
// width + x) of rgb, in the order red, green, blue.
struct Ppm {
    int32_t width = 0;
    int32_t height = 0;
    std::string rgb;  // three bytes a pixel, rows top to bottom
};

// A binary PPM ("P6") of 8-bit samples; false for anything else.
bool ReadPpm(const std::string& path, Ppm& ppm)
{
    const std::string s = ReadWholeFile(path);
    size_t at = 0;
    // A '#' comment is skipped up to its newline, which the next round takes as a blank, so
    // several comments and blanks in a row are passed in one call.
    auto skipBlanks = [&] {
        while (at < s.size()) {
            if (s[at] == '#') {
                while (at < s.size() && s[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(s[at]))) {
                ++at;
            } else {
                break;
            }
        }
    };
    // Fails when no digit follows the blanks, the end of the file included. The check of n before
    // each further digit keeps the result at 999999 or less, so int32_t cannot overflow.
    auto number = [&](int32_t& n) {
        skipBlanks();
        if (at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at])))
            return false;
        n = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && n < 100000)
            n = n * 10 + (s[at++] - '0');
        return true;
    };
    if (s.compare(0, 2, "P6") != 0)
        return false;
    at = 2;
    int32_t maxValue = 0;
    if (!number(ppm.width) || !number(ppm.height) || !number(maxValue) || maxValue != 255)
        return false;
    // Exactly one byte is passed here: skipBlanks would also eat samples that happen to equal a
    // blank or '#'.
    ++at;  // the single blank before the samples
    const size_t size = size_t(ppm.width) * size_t(ppm.height) * 3;
    // This also catches a header that ends the file, where at is one past the end and substr would
    // throw.
    if (s.size() < at + size)
        return false;
    ppm.rgb = s.substr(at, size);
    return true;
}

struct NetpbmCase {
    int16_t id;
    const char* name;
};

void PrintTo(const NetpbmCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiskImageNetpbmTest : public ImageResourcesTest,
                            public ::testing::WithParamInterface<NetpbmCase> {};

TEST_P(DiskImageNetpbmTest, PictureEqualsItsPpm)
{
    Ppm ppm;
    ASSERT_TRUE(ReadPpm(std::string("fixtures/netpbm/") + GetParam().name + ".ppm", ppm));
    DiskImage image(GetParam().id, FWResMakeType("PICT"));
    ASSERT_TRUE(image.IsValid());
    // Checked with ASSERT because the loops below index the image's rows by the PPM's size.
    ASSERT_EQ(image.GetBounds(), FWRect(0, 0, int16_t(ppm.width), int16_t(ppm.height)));
    int32_t wrong = 0;
    for (int32_t y = 0; y < ppm.height; ++y)
        for (int32_t x = 0; x < ppm.width; ++x) {
            const size_t at = 3 * (size_t(y) * size_t(ppm.width) + size_t(x));
            // The casts to uint8_t matter where char is signed: byte 0xFF would otherwise be read
            // as -1.
            const FWColor expected(255, uint8_t(ppm.rgb[at]), uint8_t(ppm.rgb[at + 1]),
                                   uint8_t(ppm.rgb[at + 2]));
            const FWColor got = image.GetRow32(y)[x];
            // Each differing pixel is counted, but only the first five are printed; the total is
            // checked after the loops.
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << Describe(got) << " expected "
                              << Describe(expected);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(image.GetMask(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Netpbm, DiskImageNetpbmTest,
                         ::testing::Values(NetpbmCase{200, "rainbow"}, NetpbmCase{201, "ramp"},
                                           NetpbmCase{202, "gingham"}));

} // namespace
