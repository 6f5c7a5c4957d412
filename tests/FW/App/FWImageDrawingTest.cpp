// Pixels moved rather than drawn: image copies with and without masks, tiling, copies back
// into images, colour swaps and blends through the scratch image, scrolling, and the
// image buffer's own drawing context and mask copy.

#include "DrawingTestSupport.h"
#include "ImageTestSupport.h"
#include "Screenshot.h"

#include "FWDrawContext.h"
#include "FWStandardColors.h"
#include "ImageBuffer.h"
#include "Win32_FWDrawContext.h"
#include "Win32_FWWindow.h"

#include <gtest/gtest.h>

#include <memory>

using namespace DrawingTest;

namespace {

// The tag colour of a source pixel, as 0x00RRGGBB.
uint32_t TagRgb(int32_t x, int32_t y)
{
    // The position counts from the image's first pixel and not from the origin of its bounds: a
    // source placed at (100, 200) still has tag (0, 0) in its first pixel.
    return Rgb(Tag(x, y));
}

// Drawing uses the coordinates of the image's bounds, while ImagePixel counts from 0. With bounds
// starting at (10, 20), the point (10, 20) is therefore pixel (0, 0).
TEST(ImageTargetTest, CoordinatesStartAtTheImagesTopLeft)
{
    ImageBuffer image(FWRect(10, 20, 30, 40));
    image.Fill(gFWWhite);
    {
        ScaleScope scale(2.0f);  // images are never scaled
        FWDrawContext context(&image);
        EXPECT_EQ(&image, context.GetImage());
        FWRect bounds;
        context.GetBounds(bounds);
        EXPECT_EQ(image.GetBounds(), bounds);
        context.MoveTo(10, 20);
        context.LineTo(13, 20);
        // The rectangle reaches one pixel past the right and bottom bounds, 30 and 40. Of its 3 x
        // 3 pixels the 2 x 2 at pixel columns and rows 18 and 19 remain.
        context.PaintRect(DrawingTest::Rect(28, 38, 31, 41));
        EXPECT_EQ(FWPoint(13, 20), context.GetPenPosition());
    }
    for (int32_t x = 0; x <= 3; ++x)
        EXPECT_EQ(kBlack, ImagePixel(image, x, 0)) << x;
    // The line includes its end point: from 10 to 13 it covers pixels 0 to 3, and pixel 4 stays
    // white.
    EXPECT_EQ(kWhite, ImagePixel(image, 4, 0));
    EXPECT_EQ(kBlack, ImagePixel(image, 18, 18));
    EXPECT_EQ(kBlack, ImagePixel(image, 19, 19));
    EXPECT_EQ(4 + 4, CountImagePixels(image, kBlack));
}

// Without a bitmap there are no pixels to compare. The test passes if the calls return and none of
// them makes the image valid, even with the image as both source and target.
TEST(ImageTargetTest, ImageThatIsNotValidIgnoresDrawing)
{
    ImageBuffer image;
    FWDrawContext context(&image);
    context.PaintRect(nullptr);
    context.DrawStringAt(1, 10, "text");
    context.CopyImage(&image, FWRect(0, 0, 4, 4), FWRect(0, 0, 4, 4));
    EXPECT_FALSE(image.IsValid());
}

TEST(ImageBufferContextTest, TheBuffersOwnContextIsResetOnEveryRequest)
{
    ImageBuffer image(FWRect(0, 0, 8, 8));
    image.Fill(gFWWhite);
    FWDrawContext* context = image.GetDrawContext();
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(&image, context->GetImage());
    context->SetForeColor(gFWRed);
    context->MoveTo(4, 4);
    // The same context object comes back, but its colour and pen are at their defaults again.
    // Callers have to set them after each request and cannot carry them over from an earlier one.
    EXPECT_EQ(context, image.GetDrawContext());
    EXPECT_EQ(FWColor(0, 0, 0, 0), context->GetForeColor());
    EXPECT_EQ(FWPoint(0, 0), context->GetPenPosition());

    // New bounds mean a new bitmap; the context follows it.
    image.SetBounds(FWRect(5, 5, 15, 15));
    image.Fill(gFWWhite);
    context = image.GetDrawContext();
    // With the new origin (5, 5) this one-pixel rectangle is pixel (0, 0). A context still tied to
    // the old bounds or bitmap would miss it.
    context->PaintRect(DrawingTest::Rect(5, 5, 6, 6));
    EXPECT_EQ(kBlack, ImagePixel(image, 0, 0));
    EXPECT_EQ(1, CountImagePixels(image, kBlack));
}

TEST(ImageBufferContextTest, BufferWithoutBitmapStillAnswersAContext)
{
    ImageBuffer image;
    FWDrawContext* context = image.GetDrawContext();
    ASSERT_NE(nullptr, context);
    // Callers need no null check on the context of an empty buffer; drawing into it simply has no
    // effect.
    context->PaintRect(nullptr);
    EXPECT_EQ(context, image.GetDrawContext());
}

TEST(CopyImageTest, SameSizeCopiesEveryPixel)
{
    // The source's origin lies at (100, 200), so a copy that took the source rectangle as plain
    // pixel positions would fetch the wrong tags. Source and destination are both 4 x 3, which
    // rules out stretching.
    std::unique_ptr<ImageBuffer> source = Tagged(6, 5, 32, 100, 200);
    std::unique_ptr<ImageBuffer> target = SolidImage(20, 20, gFWWhite);
    FWDrawContext context(target.get());
    // Source rectangle in the source's coordinates: its columns 1..4, rows 1..3.
    context.CopyImage(source.get(), FWRect(101, 201, 105, 204), FWRect(2, 3, 6, 6));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(TagRgb(x + 1, y + 1), ImagePixel(*target, x + 2, y + 3)) << x << "," << y;
    EXPECT_EQ(20 * 20 - 12, CountImagePixels(*target, kWhite));
}

TEST(CopyImageTest, DifferentSizesStretch)
{
    std::unique_ptr<ImageBuffer> source = SolidImage(4, 4, gFWRed);
    std::unique_ptr<ImageBuffer> target = SolidImage(20, 20, gFWWhite);
    FWDrawContext context(target.get());
    // A 4 x 4 image fills 10 x 8 = 80 pixels. The source has a single colour, so the count does
    // not depend on how stretching picks or mixes pixels.
    context.DrawImage(source.get(), FWRect(0, 0, 10, 8));
    EXPECT_EQ(80, CountImagePixels(*target, Rgb(gFWRed)));
    // A null source is ignored, so the red count stays as it was.
    context.DrawImage(nullptr, FWRect(0, 0, 20, 20));
    EXPECT_EQ(80, CountImagePixels(*target, Rgb(gFWRed)));
}

// A 16 x 16 image whose left half is transparent, masked.
std::unique_ptr<ImageBuffer> HalfTransparent()
{
    // The left half gets alpha 0 but keeps a green colour. Green that turns up in a target would
    // thus show that the mask was not applied. The mask is built last, once the alpha values are
    // in place.
    std::unique_ptr<ImageBuffer> image = SolidImage(16, 16, gFWRed);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 8; ++x)
            Pixel32(*image, x, y) = FWColor(0, 0, 255, 0);
    image->BuildMask();
    EXPECT_NE(nullptr, image->GetMask());
    return image;
}

TEST(CopyImageTest, MaskKeepsTheDestinationWhereItIsWhite)
{
    std::unique_ptr<ImageBuffer> image = HalfTransparent();
    std::unique_ptr<ImageBuffer> target = SolidImage(16, 16, gFWBlue);
    FWDrawContext context(target.get());
    context.DrawImage(image.get(), FWRect(0, 0, 16, 16));
    // Rows 0, 5, 10 and 15 are sampled for position. The two counts below, 8 x 16 = 128 each, add
    // up to all 256 pixels, so no green came through.
    for (int32_t y = 0; y < 16; y += 5) {
        EXPECT_EQ(Rgb(gFWBlue), ImagePixel(*target, 3, y));
        EXPECT_EQ(Rgb(gFWRed), ImagePixel(*target, 12, y));
    }
    EXPECT_EQ(128, CountImagePixels(*target, Rgb(gFWBlue)));
    EXPECT_EQ(128, CountImagePixels(*target, Rgb(gFWRed)));
}

TEST(CopyImageTest, MaskedStretchKeepsTheDestinationToo)
{
    std::unique_ptr<ImageBuffer> image = HalfTransparent();
    std::unique_ptr<ImageBuffer> target = SolidImage(40, 40, gFWBlue);
    FWDrawContext context(target.get());
    // Doubling 16 x 16 to 32 x 32 moves the edge of the transparent half from column 8 to column
    // 16. Red then covers columns 16 to 31 over 32 rows, 512 pixels.
    context.DrawImage(image.get(), FWRect(0, 0, 32, 32));
    EXPECT_EQ(Rgb(gFWBlue), ImagePixel(*target, 5, 5));
    EXPECT_EQ(Rgb(gFWRed), ImagePixel(*target, 25, 25));
    EXPECT_EQ(Rgb(gFWBlue), ImagePixel(*target, 35, 35)) << "outside the destination";
    EXPECT_EQ(16 * 32, CountImagePixels(*target, Rgb(gFWRed)));
}

// An offset names the source column or row that appears at the destination's left or top edge.
// Destination column x therefore shows source column (x + 3) % 10, and row y shows (y + 4) % 10.
TEST(TileImageTest, PiecesFollowTheOffsets)
{
    std::unique_ptr<ImageBuffer> source = Tagged(10, 10, 32);
    std::unique_ptr<ImageBuffer> target = SolidImage(40, 30, gFWWhite);
    FWDrawContext context(target.get());
    // 25 wide from offset 3: pieces 7, 10 and 8 wide; 10 high from offset 4: 6 and 4.
    context.TileImage(source.get(), 3, 4, FWRect(5, 2, 30, 12));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 25; ++x)
            ASSERT_EQ(TagRgb((x + 3) % 10, (y + 4) % 10), ImagePixel(*target, x + 5, y + 2))
                << x << "," << y;
    EXPECT_EQ(40 * 30 - 250, CountImagePixels(*target, kWhite));
}

// Both offsets mean a start at source column 3: 13 - 10 and -7 + 10. The negative one needs care,
// because % in C++ keeps the sign and leaves -7 as it is.
TEST(TileImageTest, OffsetsWrapBothWays)
{
    std::unique_ptr<ImageBuffer> source = Tagged(10, 10, 32);
    for (const int32_t offset : {13, -7}) {
        std::unique_ptr<ImageBuffer> target = SolidImage(20, 10, gFWWhite);
        FWDrawContext context(target.get());
        context.TileImage(source.get(), offset, 0, FWRect(0, 0, 20, 10));
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(TagRgb((x + 3) % 10, 0), ImagePixel(*target, x, 0))
                << "offset " << offset << " x " << x;
    }
}

TEST(TileImageTest, SourcePartAndEmptyCases)
{
    std::unique_ptr<ImageBuffer> source = Tagged(10, 10, 32);
    std::unique_ptr<ImageBuffer> target = SolidImage(20, 10, gFWWhite);
    FWDrawContext context(target.get());
    // The part is columns 2 to 4 of one row. Across 7 pixels it repeats as 2, 3, 4, 2, 3, 4, 2.
    // Row 1 is checked because it exists only if the part repeats downward too.
    context.TileImageRect(source.get(), FWRect(2, 0, 5, 1), 0, 0, FWRect(0, 0, 7, 2));
    for (int32_t x = 0; x < 7; ++x)
        EXPECT_EQ(TagRgb(2 + x % 3, 0), ImagePixel(*target, x, 1)) << x;
    const int32_t white = CountImagePixels(*target, kWhite);
    // An empty source part, an empty destination and a null source must each draw nothing. A part
    // of width 0 would also give the tiling no step to advance by.
    context.TileImageRect(source.get(), FWRect(2, 0, 2, 1), 0, 0, FWRect(0, 0, 7, 2));
    context.TileImageRect(source.get(), FWRect(0, 0, 10, 10), 0, 0, FWRect(5, 5, 5, 9));
    context.TileImage(nullptr, 0, 0, FWRect(0, 0, 20, 10));
    EXPECT_EQ(white, CountImagePixels(*target, kWhite));
}

TEST(CopyToImageTest, CopiesTheContextsPixelsIntoTheImage)
{
    std::unique_ptr<ImageBuffer> source = Tagged(8, 8, 32);
    std::unique_ptr<ImageBuffer> copy = SolidImage(8, 8, gFWWhite);
    FWDrawContext context(source.get());
    // With a null destination rectangle the pixels keep their coordinates, so (2, 2) of the
    // context lands on (2, 2) of the image.
    context.CopyToImage(copy.get(), FWRect(2, 2, 5, 5), nullptr);
    EXPECT_EQ(TagRgb(2, 2), ImagePixel(*copy, 2, 2));
    EXPECT_EQ(TagRgb(4, 4), ImagePixel(*copy, 4, 4));
    EXPECT_EQ(kWhite, ImagePixel(*copy, 1, 1));
    const FWRect corner(0, 0, 3, 3);
    // Given a destination, the block moves there: (5, 5) goes to (0, 0) and (7, 7) to (2, 2).
    context.CopyToImage(copy.get(), FWRect(5, 5, 8, 8), &corner);
    EXPECT_EQ(TagRgb(5, 5), ImagePixel(*copy, 0, 0));
    EXPECT_EQ(TagRgb(7, 7), ImagePixel(*copy, 2, 2));

    ImageBuffer nothing;
    // A target without a bitmap and a null target are both ignored; the copy does not create a
    // bitmap for the first.
    context.CopyToImage(&nothing, FWRect(0, 0, 4, 4), nullptr);
    context.CopyToImage(nullptr, FWRect(0, 0, 4, 4), nullptr);
    EXPECT_FALSE(nothing.IsValid());
}

// Each stripe is five columns wide. The near red one, (247, 8, 5), is off pure red by 8, 8 and 5,
// which keeps it inside the tolerance of 10 that swapping and blending apply.
class PixelOperationTest : public ::testing::Test {
protected:
    // Stripes of the colours under test in a 30 x 10 image: red, blue, near red, green,
    // black, white.
    void SetUp() override
    {
        fImage = SolidImage(30, 10, gFWWhite);
        const FWColor stripes[] = {gFWRed, gFWBlue, FWColor(255, 247, 8, 5), gFWGreen, gFWBlack,
                                   gFWWhite};
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 30; ++x)
                Pixel32(*fImage, x, y) = stripes[x / 5];
    }

    // Reads a pixel from the middle of the stripe, two columns in and away from its borders, so
    // one sample stands for the whole stripe.
    uint32_t Stripe(int32_t index) const { return ImagePixel(*fImage, index * 5 + 2, 5); }

    std::unique_ptr<ImageBuffer> fImage;
};

// Black and white are complements, and for such a pair the whole rectangle is inverted: red (255,
// 0, 0) becomes (0, 255, 255). With other pairs, as in the next test, pixels unlike both colours
// stay as they are.
TEST_F(PixelOperationTest, SwappingComplementsInverts)
{
    FWDrawContext context(fImage.get());
    context.SwapColorsInRect(FWRect(0, 0, 30, 10), gFWBlack, gFWWhite);
    EXPECT_EQ(FrameworkTest::Rgb(0, 255, 255), Stripe(0));
    EXPECT_EQ(FrameworkTest::Rgb(255, 255, 0), Stripe(1));
    EXPECT_EQ(kWhite, Stripe(4));
    EXPECT_EQ(kBlack, Stripe(5));
}

TEST_F(PixelOperationTest, SwappingExchangesNearPixelsOnly)
{
    FWDrawContext context(fImage.get());
    context.SwapColorsInRect(FWRect(0, 0, 30, 10), gFWRed, gFWBlue);
    EXPECT_EQ(Rgb(gFWBlue), Stripe(0));
    EXPECT_EQ(Rgb(gFWRed), Stripe(1));
    // Near red turns into exact blue, so its small difference from red is lost and a second swap
    // could not bring it back.
    EXPECT_EQ(Rgb(gFWBlue), Stripe(2)) << "within 10 of red";
    EXPECT_EQ(Rgb(gFWGreen), Stripe(3));
    EXPECT_EQ(kBlack, Stripe(4));
    // This rectangle covers just the first two stripes, which held the exact colours; for those,
    // swapping is its own inverse.
    context.SwapColorsInRect(FWRect(0, 0, 10, 10), gFWRed, gFWBlue);
    EXPECT_EQ(Rgb(gFWRed), Stripe(0));
    EXPECT_EQ(Rgb(gFWBlue), Stripe(1)) << "swapping twice restores";
}

// The right and bottom edges are exclusive. With a 5 x 5 rectangle, (4, 4) is the last pixel
// changed, while (4, 5) just below and (5, 0) just to the right are untouched.
TEST_F(PixelOperationTest, SwapOutsideTheRectangleChangesNothing)
{
    FWDrawContext context(fImage.get());
    context.SwapColorsInRect(FWRect(0, 0, 5, 5), gFWRed, gFWBlue);
    EXPECT_EQ(Rgb(gFWBlue), ImagePixel(*fImage, 4, 4));
    EXPECT_EQ(Rgb(gFWRed), ImagePixel(*fImage, 4, 5));
    EXPECT_EQ(Rgb(gFWBlue), ImagePixel(*fImage, 5, 0)) << "the blue stripe stays blue";
    // Zero width and zero height are tried with different pairs, so the empty case is covered for
    // the exchanging swap as well as for the inverting one.
    context.SwapColorsInRect(FWRect(0, 0, 0, 10), gFWRed, gFWBlue);
    context.SwapColorsInRect(FWRect(0, 0, 30, 0), gFWBlack, gFWWhite);
    EXPECT_EQ(kBlack, Stripe(4));
}

TEST_F(PixelOperationTest, BlendMovesTowardTheTargetAndKeepsTheKeptColour)
{
    FWDrawContext context(fImage.get());
    const FWColor keep = gFWRed;
    // Each channel moves 60 hundredths of the way to the target's 204. For black that is 204 x 60
    // / 100 = 122.4, cut to 122.
    context.BlendRect(FWRect(0, 0, 30, 10), 0.6, FWGetStandardColor(0), &keep);
    EXPECT_EQ(FrameworkTest::Rgb(122, 122, 122), Stripe(4)) << "black, 60 of 100 toward 204";
    EXPECT_EQ(Rgb(gFWRed), Stripe(0));
    EXPECT_EQ(FrameworkTest::Rgb(247, 8, 5), Stripe(2)) << "within 10 of the kept colour";
    // The shift is what gets truncated, not the result: -51 x 60 / 100 is -30.6, cut to -30, and
    // 255 - 30 gives 225. Truncating the final 224.4 would give 224.
    EXPECT_EQ(FrameworkTest::Rgb(122, 122, 225), Stripe(1)) << "255 - 51 x 60 / 100, truncated";
    // A fraction of 1.0 lands exactly on the target. With null for the kept colour no pixel is
    // exempt, so the red stripe turns white as well.
    context.BlendRect(FWRect(0, 0, 30, 10), 1.0, gFWWhite, nullptr);
    EXPECT_EQ(30 * 10, CountImagePixels(*fImage, kWhite));
}

TEST(ScratchImageTest, GrowsAndNeverShrinks)
{
    // The scratch image is shared by every context, so earlier tests may have enlarged it.
    // Dropping its bitmap makes the next request start from nothing.
    FWScratchImage.DisposePlatformBitmap();
    FWEnsureScratchImage(FWRect(0, 0, 10, 100));
    // A fresh bitmap is at least 200 x 60. The request for 10 x 100 is therefore widened to 200
    // and keeps its height of 100.
    EXPECT_EQ(FWRect(0, 0, 200, 100), FWScratchImage.GetBounds());
    FWEnsureScratchImage(FWRect(0, 0, 300, 20));
    // Width and height grow separately: 300 comes from this request and 100 from the one before,
    // although neither asked for 300 x 100.
    EXPECT_EQ(FWRect(0, 0, 300, 100), FWScratchImage.GetBounds());
    FWEnsureScratchImage(FWRect(0, 0, 5, 5));
    EXPECT_EQ(FWRect(0, 0, 300, 100), FWScratchImage.GetBounds());
    FWScratchImage.DisposePlatformBitmap();
    FWEnsureScratchImage(FWRect(0, 0, 5, 5));
    EXPECT_EQ(FWRect(0, 0, 200, 60), FWScratchImage.GetBounds());
}

TEST(ScratchImageTest, TheFirstSwapSizesIt)
{
    FWScratchImage.DisposePlatformBitmap();
    std::unique_ptr<ImageBuffer> image = SolidImage(20, 120, gFWRed);
    FWDrawContext context(image.get());
    // The size follows the swapped rectangle and not the image: 10 x 100 gives 200 x 100, while
    // the image itself is 120 high.
    context.SwapColorsInRect(FWRect(0, 0, 10, 100), gFWRed, gFWBlue);
    EXPECT_EQ(FWRect(0, 0, 200, 100), FWScratchImage.GetBounds());
    EXPECT_EQ(1000, CountImagePixels(*image, Rgb(gFWBlue)));
}

TEST(ImageMaskCopyTest, CopiesTheOthersMaskOrDropsItsOwn)
{
    std::unique_ptr<ImageBuffer> masked = HalfTransparent();
    std::unique_ptr<ImageBuffer> image = SolidImage(16, 16, gFWGreen);
    image->CopyMaskFrom(*masked);
    ASSERT_NE(nullptr, image->GetMask());
    // The image gets a mask object of its own, so the two images can change or drop their masks
    // independently.
    ASSERT_NE(masked->GetMask(), image->GetMask());
    EXPECT_EQ(image->GetBounds(), image->GetMask()->GetBounds());
    // A set mask bit marks a pixel where the destination is kept, which here is the transparent
    // left half, columns 0 to 7.
    for (int32_t y = 0; y < 16; y += 3)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(x < 8, Bit(*image->GetMask(), x, y)) << x << "," << y;

    std::unique_ptr<ImageBuffer> opaque = SolidImage(16, 16, gFWRed);
    // A valid image without a mask means "opaque", so copying from it removes the mask. The
    // invalid image below differs: it leaves the existing mask alone.
    image->CopyMaskFrom(*opaque);
    EXPECT_EQ(nullptr, image->GetMask());

    ImageBuffer invalid;
    masked->CopyMaskFrom(invalid);
    EXPECT_NE(nullptr, masked->GetMask()) << "nothing happens unless both are valid";
}

// Scrolling needs a window.
class ScrollTest : public ::testing::Test {
protected:
    // A new window may still have areas waiting to be painted. Erasing gives known pixels, and
    // validating empties the update region, so whatever UpdateBox finds later comes from the
    // scroll under test.
    void SetUp() override
    {
        FWDrawContext context(fWindow.Get());
        context.EraseRect(nullptr, gFWWhite);
        ValidateRect(fWindow.Handle(), nullptr);
    }

    // Answers whether the window has anything left to repaint, and sets box to the bounds of that
    // area in client coordinates.
    bool UpdateBox(RECT& box)
    {
        // GetUpdateRgn fills a region that must exist already, hence the empty one made here. It
        // is a GDI object and has to be deleted again.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const int kind = GetUpdateRgn(fWindow.Handle(), region, FALSE);
        GetRgnBox(region, &box);
        DeleteObject(region);
        return kind != NULLREGION && kind != ERROR;
    }

    TestWindow fWindow;
};

TEST_F(ScrollTest, ScrollWindowAreaInvalidatesTheUncoveredBands)
{
    const RECT area = {10, 30, 60, 70};
    FWScrollWindowArea(fWindow.Get(), area, 0, 0);
    RECT box;
    EXPECT_FALSE(UpdateBox(box)) << "a shift of (0, 0) does nothing";

    // The area is 50 wide, so a shift of 50 moves all of it out of view and the whole area is
    // uncovered.
    FWScrollWindowArea(fWindow.Get(), area, 50, 0);
    ASSERT_TRUE(UpdateBox(box));
    EXPECT_EQ(area.left, box.left);
    EXPECT_EQ(area.top, box.top);
    EXPECT_EQ(area.right, box.right);
    EXPECT_EQ(area.bottom, box.bottom);
    // Without this the band of the next scroll would be joined with the area left from this one,
    // and the box would be too large.
    ValidateRect(fWindow.Handle(), nullptr);

    FWScrollWindowArea(fWindow.Get(), area, 0, 5);
    ASSERT_TRUE(UpdateBox(box));
    EXPECT_EQ(area.left, box.left);
    EXPECT_EQ(area.top, box.top);
    EXPECT_EQ(area.right, box.right);
    EXPECT_EQ(area.top + 5, box.bottom);
    ValidateRect(fWindow.Handle(), nullptr);

    // A negative shift moves the content left and uncovers the right edge: a band 7 wide, from 53
    // to 60.
    FWScrollWindowArea(fWindow.Get(), area, -7, 0);
    ASSERT_TRUE(UpdateBox(box));
    EXPECT_EQ(area.right - 7, box.left);
    EXPECT_EQ(area.right, box.right);
    EXPECT_EQ(area.top, box.top);
    EXPECT_EQ(area.bottom, box.bottom);
    ValidateRect(fWindow.Handle(), nullptr);
}

TEST_F(ScrollTest, ScrollRectMovesThePixels)
{
    {
        FWDrawContext context(fWindow.Get());
        context.PaintRect(DrawingTest::Rect(20, 20, 22, 22));
        // The square from (20, 20) to (22, 22) moves by (5, 3), so its first and last pixels are
        // then (25, 23) and (26, 24).
        context.ScrollRect(FWRect(0, 0, 80, 60), 5, 3);
    }
    // The uncovered bands were repainted by the window; the square moved with the content.
    const FrameworkTest::WindowPixels pixels = fWindow.Pixels();
    EXPECT_EQ(kBlack, ContentPixel(pixels, 25, 23));
    EXPECT_EQ(kBlack, ContentPixel(pixels, 26, 24));
    EXPECT_NE(kBlack, ContentPixel(pixels, 20, 20));
}

TEST_F(ScrollTest, ScrollAndUncoverAnswersTheUncoveredArea)
{
    // Starts from a value no scroll here would produce, so that an untouched result can be told
    // from a computed one.
    FWRect uncovered(1, 1, 1, 1);
    FWDrawContext context(fWindow.Get());
    context.ScrollAndUncover(FWRect(0, 0, 80, 60), uncovered, 0, 0);
    EXPECT_EQ(FWRect(1, 1, 1, 1), uncovered) << "no shift, no change";
    context.PaintRect(DrawingTest::Rect(0, 0, 80, 60), gFWRed);
    // Moving down by 10 uncovers the top 10 rows. Row 15, checked below, then shows what was at
    // row 5, still red.
    context.ScrollAndUncover(FWRect(0, 0, 80, 60), uncovered, 0, 10);
    EXPECT_EQ(FWRect(0, 0, 80, 10), uncovered);
    RECT box;
    // In contrast to FWScrollWindowArea, nothing is left for a later paint: the band is filled at
    // once with the window's background colour.
    EXPECT_FALSE(UpdateBox(box)) << "the uncovered area is filled and validated";
    const FrameworkTest::WindowPixels pixels = fWindow.Pixels();
    const CWin32WDStuff* data = fWindow.Get()->GetPlatformData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(FrameworkTest::Rgb(GetRValue(data->m_BackColor), GetGValue(data->m_BackColor),
                                 GetBValue(data->m_BackColor)),
              ContentPixel(pixels, 40, 5));
    EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 40, 15));
}

// A view's scroll moves its own pixels only: the rows just above and below the scrolled
// rectangle (a divider, a neighbouring view) read as before, in both directions and with
// a clip that reaches beyond the rectangle.
TEST_F(ScrollTest, ScrollAndUncoverKeepsThePixelsAroundTheRectangle)
{
    const FWRect area(10, 20, 90, 60);
    struct Case {
        const char* name;
        int32_t dv;
        bool clipped;
    };
    const Case cases[] = {{"up", -12, false}, {"down", 12, false}, {"up, clip wider than the view", -12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FWDrawContext context(fWindow.Get());
            context.EraseRect(nullptr, gFWWhite);
            // Blue lines on both sides of the view, red and green content inside it.
            context.PaintRect(DrawingTest::Rect(0, 18, 120, 20), gFWBlue);
            context.PaintRect(DrawingTest::Rect(0, 60, 120, 62), gFWBlue);
            context.PaintRect(DrawingTest::Rect(10, 20, 90, 40), gFWRed);
            context.PaintRect(DrawingTest::Rect(10, 40, 90, 60), gFWGreen);
        }
        ValidateRect(fWindow.Handle(), nullptr);
        FWRect uncovered;
        {
            FWDrawContext context(fWindow.Get());
            // This clip contains both blue lines. A scroll that moved the clip's area in place of
            // the view's rectangle would drag the lines along.
            FWRect wide(0, 0, 150, 110);
            if (c.clipped)
                context.SetClipRect(&wide);
            context.ScrollAndUncover(area, uncovered, 0, c.dv);
        }
        const FrameworkTest::WindowPixels pixels = fWindow.Pixels();
        // Columns 10, 50 and 89 are the view's first, a middle and its last one; the rows are the
        // two next to it on either side.
        for (int32_t h : {10, 50, 89})
            for (int32_t v : {18, 19, 60, 61})
                EXPECT_EQ(Rgb(gFWBlue), ContentPixel(pixels, h, v)) << h << "," << v;
        EXPECT_EQ(12, uncovered.Height());
        if (c.dv < 0) {
            // Up by 12, red moves from rows 20-40 to 8-28 and is cut off at 20, and green moves to
            // 28-48. Row 20 is thus red, row 30 green, and rows 48 to 60 are uncovered.
            EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 50, 20)) << "red moved up within the view";
            EXPECT_EQ(Rgb(gFWGreen), ContentPixel(pixels, 50, 30));
            EXPECT_EQ(FWRect(10, 48, 90, 60), uncovered);
        } else {
            // Down by 12, red moves to rows 32-52 and green to 52-72, cut off at 60. Row 50 is
            // thus red, row 59 green, and rows 20 to 32 are uncovered.
            EXPECT_EQ(Rgb(gFWRed), ContentPixel(pixels, 50, 50));
            EXPECT_EQ(Rgb(gFWGreen), ContentPixel(pixels, 50, 59));
            EXPECT_EQ(FWRect(10, 20, 90, 32), uncovered);
        }
        // One case is saved, because the name is fixed and the other cases would use the same one.
        if (c.dv < 0 && !c.clipped) {
            EXPECT_TRUE(Screenshot::Save("ScrollTest.ScrollAndUncoverKeepsThePixelsAroundTheRectangle",
                                         pixels.Width(), pixels.Height(), pixels.Pixels()));
        }
    }
}

} // namespace
