/*
 * Checks the functions that combine a source image into a destination of 32-bit pixels. Small
 * wrappers bring the colour-key and fade functions to the common signatures Whole and Part, so
 * that one table, kCombiners, can drive the same checks through them all. Single-pixel cases
 * settle the arithmetic; the tests after them take sizes, depths, empty buffers and clipping, and
 * use a combiner's whole form as the reference for its rectangle form. The images come from
 * helpers that fill them with one colour or with a value derived from the position, and every test
 * builds its own.
 */
#include "ImageCombiners.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Alpha comes first, so the key has alpha 0x12. A pixel is the key when all four bytes agree: the
// cases below change just the alpha or just the blue byte and expect a copy.
const FWColor kKey(0x12, 0x34, 0x56, 0x78);

// The combiners under one signature, for tables.
typedef void (*Whole)(const ImageBuffer&, ImageBuffer&);
typedef void (*Part)(const ImageBuffer&, ImageBuffer&, const FWRect&, const FWRect&);

void CopyExceptKey(const ImageBuffer& s, ImageBuffer& d) { ImageCopyExceptColor(s, d, kKey); }
void CopyExceptKeyRect(const ImageBuffer& s, ImageBuffer& d, const FWRect& a, const FWRect& b)
{
    ImageCopyExceptColor(s, d, kKey, a, b);
}
// A plain function pointer cannot carry the fade amount, so each amount that the tables use has
// its own wrapper.
void Fade128(const ImageBuffer& s, ImageBuffer& d) { ImageCrossfade(s, d, 128); }
void Fade128Rect(const ImageBuffer& s, ImageBuffer& d, const FWRect& a, const FWRect& b)
{
    ImageCrossfade(s, d, 128, a, b);
}
void Fade255(const ImageBuffer& s, ImageBuffer& d) { ImageCrossfade(s, d, 255); }
void Fade0(const ImageBuffer& s, ImageBuffer& d) { ImageCrossfade(s, d, 0); }
void Fade1000(const ImageBuffer& s, ImageBuffer& d) { ImageCrossfade(s, d, 1000); }
void FadeMinus(const ImageBuffer& s, ImageBuffer& d) { ImageCrossfade(s, d, -5); }

// The overloaded names appear twice in a row of the table; the member types Whole and Part pick
// the right overload for each.
const struct {
    const char* name;
    Whole whole;
    Part part;
} kCombiners[] = {
    {"Copy", ImageCopy, ImageCopy},
    {"CopyExceptColor", CopyExceptKey, CopyExceptKeyRect},
    {"CopyNonZero", ImageCopyNonZero, ImageCopyNonZero},
    {"CopyVisible", ImageCopyVisible, ImageCopyVisible},
    {"BlendOver", ImageBlendOver, ImageBlendOver},
    {"AddColors", ImageAddColors, ImageAddColors},
    {"Crossfade", Fade128, Fade128Rect},
};

// Runs op once on two 1 x 1 images filled with s and d and returns what the destination then
// holds.
FWColor CombineOne(Whole op, const FWColor& s, const FWColor& d)
{
    auto source = Filled(1, 1, s);
    auto destination = Filled(1, 1, d);
    op(*source, *destination);
    return Pixel32(*destination, 0, 0);
}

} // namespace

TEST(ImageCombiners, PerPixelEffects)
{
    const FWColor white = gFWWhite;
    // Two rows worked out: "add" gives 10 + 20 = 30, while 200 + 100 and 255 + 1 are held to 255,
    // and the alpha becomes 0. In "fade 128" the blue is 101 + (100 - 101) * 128 / 255; the
    // quotient truncates to 0, so 101 stays, where rounding down would give 100.
    const struct {
        const char* what;
        Whole op;
        FWColor s, d, expected;
    } cases[] = {
        {"copy", ImageCopy, FWColor(1, 2, 3, 4), white, FWColor(1, 2, 3, 4)},
        {"copy zero", ImageCopy, FWColor(), white, FWColor()},
        {"except: other colour", CopyExceptKey, FWColor(0x12, 0x34, 0x56, 0x79), white,
         FWColor(0x12, 0x34, 0x56, 0x79)},
        {"except: alpha differs", CopyExceptKey, FWColor(0x13, 0x34, 0x56, 0x78), white,
         FWColor(0x13, 0x34, 0x56, 0x78)},
        {"except: the key", CopyExceptKey, kKey, white, white},
        {"non-zero: zero", ImageCopyNonZero, FWColor(), white, white},
        {"non-zero: transparent colour", ImageCopyNonZero, FWColor(0, 0, 0, 1), white,
         FWColor(0, 0, 0, 1)},
        {"non-zero: opaque black", ImageCopyNonZero, gFWBlack, white, gFWBlack},
        {"visible: alpha 0", ImageCopyVisible, FWColor(0, 9, 9, 9), white, white},
        {"visible: alpha 1", ImageCopyVisible, FWColor(1, 9, 9, 9), white, FWColor(1, 9, 9, 9)},
        {"blend: alpha 0", ImageBlendOver, FWColor(0, 9, 9, 9), white, white},
        {"blend: alpha 255", ImageBlendOver, FWColor(255, 9, 9, 9), white, FWColor(255, 9, 9, 9)},
        // (s * 128 + 255 * 127) / 255, truncated; the destination's alpha becomes 0.
        {"blend: 128 over white", ImageBlendOver, FWColor(128, 0, 100, 255), white,
         FWColor(0, 127, 177, 255)},
        {"blend: 1 over black", ImageBlendOver, FWColor(1, 255, 255, 255), gFWBlack,
         FWColor(0, 1, 1, 1)},
        {"add", ImageAddColors, FWColor(9, 10, 200, 255), FWColor(77, 20, 100, 1),
         FWColor(0, 30, 255, 255)},
        {"add zero", ImageAddColors, FWColor(), FWColor(77, 20, 100, 1), FWColor(0, 20, 100, 1)},
        // d + (s - d) * 128 / 255, toward zero in both directions.
        {"fade 128", Fade128, FWColor(255, 255, 0, 100), FWColor(0, 0, 255, 101),
         FWColor(128, 128, 127, 101)},
        {"fade 255", Fade255, FWColor(1, 2, 3, 4), FWColor(200, 100, 50, 25), FWColor(1, 2, 3, 4)},
        {"fade 0", Fade0, FWColor(1, 2, 3, 4), FWColor(200, 100, 50, 25),
         FWColor(200, 100, 50, 25)},
        // Amounts outside 0..255 are held to it rather than overshooting.
        {"fade 1000", Fade1000, FWColor(1, 2, 3, 4), FWColor(200, 100, 50, 25),
         FWColor(1, 2, 3, 4)},
        {"fade -5", FadeMinus, FWColor(1, 2, 3, 4), FWColor(200, 100, 50, 25),
         FWColor(200, 100, 50, 25)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CombineOne(c.op, c.s, c.d), c.expected) << c.what;
}

TEST(ImageCombiners, WholeFormsCoverEveryPixel)
{
    // Width and height differ, so that a mix-up of x and y or a wrong row length shows up as a
    // wrong tag.
    auto source = Tagged(5, 3, 32);
    auto destination = Filled(5, 3, gFWWhite);
    ImageCopy(*source, *destination);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel32(*destination, x, y), Tag(x, y)) << x << "," << y;
}

TEST(ImageCombiners, WholeFormsNeedEqualSizesAndThirtyTwoBits)
{
    // Each case departs from the 3 x 2, 32-bit source in one property, so a combiner that leaves
    // out one of the checks fails under that case's name.
    const struct {
        const char* what;
        int32_t width, height, depth;
    } cases[] = {
        {"another height", 3, 3, 32},
        {"another width", 4, 2, 32},
        {"eight bits", 3, 2, 8},
    };
    for (const auto& combiner : kCombiners)
        for (const auto& c : cases) {
            auto source = Filled(3, 2, FWColor(255, 1, 2, 3));
            // The check below relies on a new buffer starting out as zero bytes; the source has no
            // zero byte in its pixels, so anything written would show.
            ImageBuffer other(FWRect(0, 0, static_cast<int16_t>(c.width),
                                     static_cast<int16_t>(c.height)),
                              c.depth);
            ASSERT_TRUE(other.IsValid());
            combiner.whole(*source, other);
            // Goes by bytes rather than pixels, which serves the 8-bit buffer too and takes in
            // whatever padding ends a row.
            for (int32_t y = 0; y < other.GetHeight(); ++y)
                for (int32_t i = 0; i < other.GetRowBytes(); ++i)
                    ASSERT_EQ(other.GetRow(y)[i], 0) << combiner.name << ": " << c.what;
            // Nor the other way round.
            combiner.whole(other, *source);
            // (2, 1) is the last pixel of the 3 x 2 image.
            EXPECT_EQ(Pixel32(*source, 2, 1), FWColor(255, 1, 2, 3)) << combiner.name;
        }
}

TEST(ImageCombiners, BuffersWithoutPixelsAreLeftAlone)
{
    // A default-constructed buffer has no pixels. The calls below put it on either side of each
    // combiner, in both forms, and must simply return.
    ImageBuffer empty;
    auto image = Filled(2, 2, gFWRed);
    for (const auto& combiner : kCombiners) {
        combiner.whole(empty, *image);
        combiner.whole(*image, empty);
        combiner.part(empty, *image, FWRect(0, 0, 1, 1), FWRect(0, 0, 1, 1));
        combiner.part(*image, empty, FWRect(0, 0, 1, 1), FWRect(0, 0, 1, 1));
    }
    ImageSetAlpha(empty, 3);
    // The stride of 8 bytes fits the 2 x 2 image's rows of two 4-byte pixels; here the missing
    // pixels are on the receiving side.
    ImageLoadPixels(image->GetPixels(), 8, empty);
    EXPECT_EQ(Pixel32(*image, 1, 1), gFWRed);
}

// Copies a 4 x 3 tagged source onto an 5 x 4 blank destination with the two rectangles,
// and lists which destination pixel took which source pixel.
TEST(ImageCombiners, RectanglesAreClippedTogether)
{
    // Rectangles are left, top, right, bottom, the last two exclusive. In "both clipped" the
    // source loses one column on the left, which moves the destination from 3 to 4; the
    // destination ends at 5, so one column is left, starting at source pixel (0, 0). Rectangles of
    // different sizes copy nothing, as there is no scaling.
    const struct {
        const char* what;
        FWRect from, to;
        // The destination rectangle that changes, and the source pixel that lands on its
        // top-left corner; an empty rectangle for no change.
        FWRect changed;
        int32_t sourceX, sourceY;
    } cases[] = {
        {"inside both", FWRect(1, 1, 3, 2), FWRect(2, 2, 4, 3), FWRect(2, 2, 4, 3), 1, 1},
        {"the whole source", FWRect(0, 0, 4, 3), FWRect(1, 1, 5, 4), FWRect(1, 1, 5, 4), 0, 0},
        // The source sticks out to the left and top: the destination loses as much.
        {"source left/top", FWRect(-2, -1, 2, 2), FWRect(0, 0, 4, 3), FWRect(2, 1, 4, 3), 0, 0},
        // The source sticks out to the right and bottom.
        {"source right/bottom", FWRect(2, 1, 6, 5), FWRect(0, 0, 4, 4), FWRect(0, 0, 2, 2), 2, 1},
        // The destination sticks out on every side.
        {"destination all round", FWRect(0, 0, 4, 3), FWRect(-1, -1, 3, 2), FWRect(0, 0, 3, 2),
         1, 1},
        {"destination right/bottom", FWRect(0, 0, 4, 3), FWRect(3, 2, 7, 5), FWRect(3, 2, 5, 4),
         0, 0},
        {"both clipped", FWRect(-1, 0, 3, 3), FWRect(3, 0, 7, 3), FWRect(4, 0, 5, 3), 0, 0},
        {"nothing left", FWRect(4, 0, 6, 2), FWRect(0, 0, 2, 2), FWRect(), 0, 0},
        {"far outside", FWRect(-30000, -30000, -29990, -29990), FWRect(0, 0, 10, 10), FWRect(),
         0, 0},
        {"empty", FWRect(1, 1, 1, 1), FWRect(0, 0, 0, 0), FWRect(), 0, 0},
        {"different sizes", FWRect(0, 0, 2, 2), FWRect(0, 0, 3, 2), FWRect(), 0, 0},
    };
    for (const auto& c : cases) {
        auto source = Tagged(4, 3, 32);
        // Both images are made anew for each case, so a pixel written by one case cannot hide a
        // miss in the next.
        auto destination = Filled(5, 4, FWColor());
        ImageCopy(*source, *destination, c.from, c.to);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                // An empty changed rectangle contains no pixel, so the whole destination is then
                // expected to stay blank.
                const bool inside = x >= c.changed.left && x < c.changed.right &&
                                    y >= c.changed.top && y < c.changed.bottom;
                // Steps from the changed corner by the same amount in both images: in "inside
                // both", destination (3, 2) must hold source (1 + 3 - 2, 1 + 2 - 2) = (2, 1).
                const FWColor expected =
                    inside ? Tag(c.sourceX + x - c.changed.left, c.sourceY + y - c.changed.top)
                           : FWColor();
                ASSERT_EQ(Pixel32(*destination, x, y), expected) << c.what << " " << x << "," << y;
            }
    }
}

TEST(ImageCombiners, EveryRectangleFormAppliesItsOwnEffect)
{
    for (const auto& combiner : kCombiners) {
        // Half-transparent and neither zero nor the key, so each combiner has something to do with
        // it; the key at (1, 1) gives CopyExceptColor a pixel to leave alone.
        auto source = Filled(2, 2, FWColor(128, 0, 100, 255));
        Pixel32(*source, 1, 1) = kKey;
        auto expected = Filled(2, 2, gFWWhite);
        // The whole form makes the reference over the same white background, so no arithmetic is
        // repeated here.
        combiner.whole(*source, *expected);
        auto destination = Filled(4, 4, gFWWhite);
        combiner.part(*source, *destination, FWRect(0, 0, 2, 2), FWRect(1, 2, 3, 4));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                // The destination rectangle ends at the image's bottom edge, so y needs no upper
                // limit.
                const bool inside = x >= 1 && x < 3 && y >= 2;
                EXPECT_EQ(Pixel32(*destination, x, y),
                          inside ? Pixel32(*expected, x - 1, y - 2) : gFWWhite)
                    << combiner.name << " " << x << "," << y;
            }
    }
}

TEST(ImageCombiners, SetAlphaChangesOnlyTheAlphaOfTheClippedRectangle)
{
    auto image = Tagged(4, 3, 32);
    // The rectangle reaches past the top and the right of the 4 x 3 image; columns 2 and 3 of rows
    // 0 and 1 remain.
    ImageSetAlpha(*image, 7, FWRect(2, -5, 9, 2));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            FWColor expected = Tag(x, y);
            if (x >= 2 && y < 2)
                expected.alpha = 7;
            EXPECT_EQ(Pixel32(*image, x, y), expected) << x << "," << y;
        }
    // Without a rectangle the whole image is changed, including the pixels left out above.
    ImageSetAlpha(*image, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel32(*image, x, y).alpha, 0);
    // Eight bits deep: nothing.
    auto grey = Tagged(3, 1, 8);
    ImageSetAlpha(*grey, 7);
    EXPECT_EQ(Pixel8(*grey, 0, 0), ByteTag(0, 0));
}

TEST(ImageCombiners, LoadPixelsCopiesRowsFromTheirOwnStride)
{
    // Three pixels a row, five words apart: the two extra words are never copied.
    uint32_t pixels[2][5];
    // Column and row go into separate bytes, so all ten words differ: pixels[1][2] is 0xFF000302.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
            pixels[y][x] = 0xFF000000u | uint32_t(x + 1) << 8 | uint32_t(y + 1);
    auto image = Filled(3, 2, FWColor());
    // The stride is in bytes: a row copies 3 * 4 = 12 of its 20 bytes. Stepping by the image's own
    // width would start the second row at pixels[0][3].
    ImageLoadPixels(pixels, 5 * 4, *image);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel32(*image, x, y).GetPacked(), pixels[y][x]) << x << "," << y;

    auto grey = Tagged(3, 2, 8);
    // An 8-bit image is refused and keeps its tags.
    ImageLoadPixels(pixels, 5 * 4, *grey);
    EXPECT_EQ(Pixel8(*grey, 0, 0), ByteTag(0, 0));
    // Null pixels are refused as well; the image keeps what the first load put there.
    ImageLoadPixels(nullptr, 12, *image);
    EXPECT_EQ(Pixel32(*image, 0, 0).GetPacked(), pixels[0][0]);
}
