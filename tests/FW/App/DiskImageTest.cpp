// Images decoded from resources: every fixture against the pixels its encoder wrote, and
// the cases that single pixels show best.

#include "DiskImage.h"
#include "DiskImageAllocateFailureX.h"
#include "DiskImageCache.h"
#include "DiskImagePalettes.h"
#include "ImageFixtureSupport.h"

#include <memory>

using namespace ImageFixtures;

namespace {

// One resource and the name of the golden file that holds its expected pixels.
struct DecodeCase {
    const char* type;
    int16_t id;
    const char* golden;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << "'" << c.type << "' " << c.id << " (" << c.golden << ")";
}

// Packs four characters with the first in the highest byte: "PICT" gives 0x50494354. Each goes
// through uint8_t first, so a character above 0x7F cannot spread its sign into the other bytes.
// The string must have at least four characters.
uint32_t TypeOf(const char* code)
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

const FWColor kWhite(255, 255, 255, 255);
// The default colour is what the tests expect wherever a pixel is masked out or was not drawn.
const FWColor kClear;

class DiskImageDecodeTest : public ImageResourcesTest,
                            public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DiskImageDecodeTest, GivesTheEncodedPixels)
{
    const DecodeCase& c = GetParam();
    std::unique_ptr<DiskImage> image(new DiskImage(c.id, TypeOf(c.type)));
    // The depth is 32 for every case, whatever the depth of the resource: decoding widens all
    // sources to the same pixel form.
    EXPECT_EQ(image->GetDepth(), 32);
    EXPECT_EQ(image->GetResID(), c.id);
    EXPECT_EQ(image->GetResType(), TypeOf(c.type));
    EXPECT_TRUE(MatchesGolden(*image, ReadGolden(c.golden)));
}

// HVPV 5 and 6 name the same goldens as PICT 128 and 134, so both types must decode to equal
// pixels. PICT 136 is also listed, though a later test expects it to be invalid, so the golden
// comparison has to cope with an image without pixels.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DiskImageDecodeTest,
    ::testing::Values(
        DecodeCase{"ICN#", 128, "icon_ICN"}, DecodeCase{"icl8", 128, "icon_icl8"},
        DecodeCase{"icl4", 128, "icon_icl4"}, DecodeCase{"icl8", 129, "icon_icl8_alone"},
        DecodeCase{"icl4", 129, "icon_icl4_alone"}, DecodeCase{"ics#", 128, "icon_ics"},
        DecodeCase{"ics8", 128, "icon_ics8"}, DecodeCase{"ics4", 128, "icon_ics4"},
        DecodeCase{"icm#", 128, "icon_icm"}, DecodeCase{"icm8", 128, "icon_icm8"},
        DecodeCase{"icm4", 128, "icon_icm4"},
        DecodeCase{"cicn", 128, "cicn_8bit"}, DecodeCase{"cicn", 129, "cicn_16bit"},
        DecodeCase{"cicn", 130, "cicn_1bit"}, DecodeCase{"cicn", 131, "cicn_2bit"},
        DecodeCase{"cicn", 132, "cicn_4bit"}, DecodeCase{"cicn", 133, "cicn_32bit"},
        DecodeCase{"cicn", 140, "cicn_badtable"},
        DecodeCase{"ppat", 128, "ppat_type0"}, DecodeCase{"ppat", 129, "ppat_type1"},
        DecodeCase{"ppat", 130, "ppat_type2"}, DecodeCase{"ppat", 131, "ppat_manyentries"},
        DecodeCase{"argb", 128, "argb_runs"}, DecodeCase{"argb", 129, "argb_overlong"},
        DecodeCase{"PICT", 128, "pict_planes3"}, DecodeCase{"PICT", 129, "pict_planes4"},
        DecodeCase{"PICT", 130, "pict_oddlengths"}, DecodeCase{"PICT", 131, "pict_packtype2"},
        DecodeCase{"PICT", 132, "pict_16bit"}, DecodeCase{"PICT", 133, "pict_indexed"},
        DecodeCase{"PICT", 134, "pict_bitmap"}, DecodeCase{"PICT", 135, "pict_skipped"},
        DecodeCase{"PICT", 136, "pict_version1"}, DecodeCase{"HVPV", 5, "pict_planes3"},
        DecodeCase{"HVPV", 6, "pict_bitmap"}));

using DiskImageTest = ImageResourcesTest;

// x and y count from the first stored pixel, not from the bounds: in an image whose bounds start
// at (100, 50), pixel (0, 3) lies at (100, 53). Nothing checks the range here.
FWColor PixelOf(const DiskImage& image, int32_t x, int32_t y)
{
    return image.GetRow32(y)[x];
}

TEST_F(DiskImageTest, OneBitIconTakesItsOwnMask)
{
    DiskImage image(128, TypeOf("ICN#"));
    ASSERT_TRUE(image.IsValid());
    ASSERT_NE(image.GetMask(), nullptr);
    // (0, 0) lies in the mask's cut-away corner; (9, 10) shows, a white pixel (bit 0).
    EXPECT_EQ(PixelOf(image, 0, 0), kClear);
    // A set mask bit means hidden, the reverse of the usual sense of an icon mask.
    EXPECT_TRUE(MaskBit(*image.GetMask(), 0, 0));
    EXPECT_EQ(PixelOf(image, 9, 10), kWhite);
    EXPECT_FALSE(MaskBit(*image.GetMask(), 9, 10));
    // (0, 9): bit 1, shown black.
    EXPECT_EQ(PixelOf(image, 0, 9), FWColor(255, 0, 0, 0));
}

TEST_F(DiskImageTest, ColourIconTakesTheMaskOfItsOneBitPartner)
{
    // Both are 8-bit icons; only 128 has a one-bit partner of the same id to lend it a mask.
    DiskImage masked(128, TypeOf("icl8"));
    DiskImage alone(129, TypeOf("icl8"));
    ASSERT_NE(masked.GetMask(), nullptr);
    EXPECT_EQ(PixelOf(masked, 16, 3), kClear);  // the partner's mask column 16 is clear
    EXPECT_TRUE(MaskBit(*masked.GetMask(), 16, 3));
    EXPECT_EQ(alone.GetMask(), nullptr);
    EXPECT_TRUE(alone.IsOpaque());
    // The same pixel without a partner: index 16 * 8 + 3 * 3 = 137 of the 256-colour palette.
    EXPECT_EQ(PixelOf(alone, 16, 3), DiskImagePalette256()[137]);
}

TEST_F(DiskImageTest, FourBitIndexZeroIsWhite)
{
    // Icon 129 has no partner, so no mask can hide the pixels, and index 0 shows as opaque white
    // instead of clear.
    DiskImage image(129, TypeOf("icl4"));
    EXPECT_EQ(PixelOf(image, 0, 0), kWhite);
    // Index 15 (x + 2y = 15) is black.
    EXPECT_EQ(PixelOf(image, 15, 0), FWColor(255, 0, 0, 0));
}

TEST_F(DiskImageTest, SmallIconsKeepTwelveOfSixteenColumns)
{
    DiskImage image(128, TypeOf("icm8"));
    EXPECT_EQ(image.GetBounds(), FWRect(0, 0, 12, 12));
}

TEST_F(DiskImageTest, ColourIconOfSixteenBitsWidensEachPart)
{
    DiskImage image(129, TypeOf("cicn"));
    // The bounds need not start at zero: this icon is 9 wide and 7 high with its corner at (3, 2).
    EXPECT_EQ(image.GetBounds(), FWRect(3, 2, 12, 9));
    // The word at (5, 3) is 3 << 10 | 15 << 5 | 8: 5-bit x becomes x << 3 | x >> 2.
    EXPECT_EQ(PixelOf(image, 5, 3), FWColor(255, 24, 123, 66));
}

TEST_F(DiskImageTest, PixelPatternTypes)
{
    DiskImage oneBit(128, TypeOf("ppat"));
    EXPECT_EQ(oneBit.GetBounds(), FWRect(0, 0, 8, 8));
    // 0x80 has only its highest bit set, and that bit is the leftmost pixel: column 0 is black and
    // column 1 white.
    EXPECT_EQ(PixelOf(oneBit, 0, 0), FWColor(255, 0, 0, 0));   // pattern byte 0x80
    EXPECT_EQ(PixelOf(oneBit, 1, 0), kWhite);
    DiskImage rgb(130, TypeOf("ppat"));
    EXPECT_EQ(PixelOf(rgb, 7, 7), FWColor(255, 0x12, 0xAB, 0x56));
    // The resource exists but its pattern type is not known, so the constructor succeeds and
    // leaves an image without pixels; only a resource that cannot be loaded throws.
    DiskImage unknown(132, TypeOf("ppat"));
    EXPECT_FALSE(unknown.IsValid());
}

TEST_F(DiskImageTest, RunLengthControlBytes)
{
    DiskImage image(128, TypeOf("argb"));
    ASSERT_TRUE(image.IsValid());
    // Turns a position in the run-length stream into a pixel of rows 20 wide: n = 128 is (8, 6).
    auto pixel = [&](int32_t n) { return PixelOf(image, n % 20, n / 20); };
    EXPECT_EQ(pixel(0), FWColor(255, 10, 20, 30));           // 0: one pixel
    // A control byte c below 128 repeats one pixel c + 1 times, so 127 covers positions 1 to 128.
    // From 128 up, c - 127 literal pixels follow, so 255 covers 130 to 257.
    EXPECT_EQ(pixel(1), FWColor(200, 1, 2, 3));              // 127: 128 pixels
    EXPECT_EQ(pixel(128), FWColor(200, 1, 2, 3));
    // The expected literals follow from n, modulo 256: alpha 255 - n % 7, red 3n, green 255 - n,
    // blue 7n. For n = 138 that is 250, 158, 117 and 198.
    EXPECT_EQ(pixel(129), FWColor(255 - 0, 21, 248, 49));    // 128: one literal (n = 7)
    EXPECT_EQ(pixel(130), FWColor(255 - 4, 33, 244, 77));    // 255: 128 literals from n = 11
    EXPECT_EQ(pixel(257), FWColor(255 - 5, 158, 117, 198));  // ... to n = 138
    // The last run's alpha is 0: transparent, and masked.
    EXPECT_EQ(pixel(258), kClear);
    EXPECT_EQ(pixel(259), kClear);
    ASSERT_NE(image.GetMask(), nullptr);
}

TEST_F(DiskImageTest, PictureDrawsItsPixelMapAtTheDestination)
{
    DiskImage image(128, TypeOf("PICT"));
    EXPECT_EQ(image.GetBounds(), FWRect(100, 50, 113, 58));
    // The frame's first column lies outside the destination rectangle.
    EXPECT_EQ(PixelOf(image, 0, 3), kClear);
    // Only the alpha is checked; the colours are compared with the golden in the decode test.
    EXPECT_EQ(PixelOf(image, 2, 1).alpha, 255);
}

TEST_F(DiskImageTest, PicturesThatAreNotVersion2DrawNothingButAreReturned)
{
    for (int16_t id : {136, 137}) {
        DiskImage* image = GetDiskImage(id, TypeOf("PICT"));
        // A picture that cannot be drawn differs from a missing one: it comes back as an object
        // that is not valid and must still be released, while a missing resource gives null.
        ASSERT_NE(image, nullptr) << id;
        EXPECT_FALSE(image->IsValid()) << id;
        EXPECT_EQ(image->GetMask(), nullptr);
        ReleaseDiskImage(image);
    }
}

TEST_F(DiskImageTest, UnknownTypeIsReturnedWithoutPixels)
{
    DiskImage* image = GetDiskImage(128, TypeOf("zzzz"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsValid());
    ReleaseDiskImage(image);
}

TEST_F(DiskImageTest, SuitePictureIdZeroIsTheFirstOfTheOpenFiles)
{
    DiskImage* image = GetDiskImage(0, TypeOf("HVPV"));
    ASSERT_NE(image, nullptr);
    // The golden is the one of HVPV 5, so id 0 has to find that picture and not HVPV 6.
    EXPECT_TRUE(MatchesGolden(*image, ReadGolden("pict_planes3")));
    ReleaseDiskImage(image);
}

TEST_F(DiskImageTest, MissingResourceFailsTheLoadingConstructor)
{
    EXPECT_THROW(DiskImage(999, TypeOf("PICT")), DiskImageAllocateFailureX);
    // Adding 1 changes the last character from '#' to '$', a type for which there is no resource.
    EXPECT_THROW(DiskImage(128, TypeOf("ics#") + 1), DiskImageAllocateFailureX);
    // A resource id must be 16-bit.
    EXPECT_THROW(DiskImage(0x10080, TypeOf("PICT")), DiskImageAllocateFailureX);
    // The cache call reports by null what the constructor reports by throwing.
    EXPECT_EQ(GetDiskImage(999, TypeOf("PICT")), nullptr);
}

TEST_F(DiskImageTest, LoadingAgainReplacesThePixels)
{
    DiskImage image(128, TypeOf("argb"));
    image.SetResID(129);
    EXPECT_TRUE(image.Load());
    EXPECT_TRUE(MatchesGolden(image, ReadGolden("argb_overlong")));
    image.SetResID(999);
    // Load reports a missing resource by its result; it does not throw as the loading constructor
    // does.
    EXPECT_FALSE(image.Load());
}

// A plain TEST, since an image made without a resource needs no resource file open.
TEST(DiskImageFields, EmptyImage)
{
    DiskImage image;
    EXPECT_EQ(image.GetResID(), 0);
    EXPECT_EQ(image.GetResType(), FWResMakeType("****"));
    EXPECT_EQ(image.GetSourceDepth(), 0);
    EXPECT_FALSE(image.GetFlatten());
    EXPECT_FALSE(image.IsValid());
    image.SetFile(FWDynamicString("a.img"));
    // Giving the image a file also switches flattening on, which was off above.
    EXPECT_TRUE(image.GetFlatten());
    EXPECT_EQ(image.GetFilePath(), "a.img");
}

} // namespace
