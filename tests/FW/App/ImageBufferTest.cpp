/*
 * Checks a pixel buffer backed by a platform bitmap, at depths of 32, 8 and 1 bit, by writing
 * pixels directly and reading them back after each operation. The cases go from creation and row
 * layout through filling, opacity and masks to new bounds, recolouring, colour lookup and
 * overlaying. Two rules recur: an operation that does not suit a buffer's depth or validity leaves
 * everything unchanged, and pixels are addressed from 0 whatever the bounds' origin. The mask is a
 * separate 1-bit buffer that describes the pixels as they were when it was last built, so changing
 * alpha calls for another BuildMask.
 */
#include "ImageBuffer.h"

#include "FWFloatColor.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

TEST(ImageBuffer, ADefaultBufferIsThirtyTwoBitsEmptyAndNotValid)
{
    ImageBuffer image;
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetDepth(), 32);
    EXPECT_EQ(image.GetBounds(), FWRect());
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetMask(), nullptr);
    EXPECT_EQ(image.GetBitmapHandle(), nullptr);
}

TEST(ImageBuffer, DepthsAndTheirRowLayouts)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits take 5 bytes and become 8, and
    // 33 pixels of 1 bit need 5 bytes and also become 8, while 32 fit exactly in 4. A 1-bit buffer
    // reports 0 bytes per pixel, so that value cannot be used to compute a row's length.
    const struct {
        int32_t width, height, depth;
        int32_t bytesPerPixel, rowBytes;
    } cases[] = {
        {3, 2, 32, 4, 12}, {1, 1, 32, 4, 4},   {3, 2, 8, 1, 4},  {5, 3, 8, 1, 8},
        {4, 1, 8, 1, 4},   {3, 2, 1, 0, 4},    {32, 2, 1, 0, 4}, {33, 2, 1, 0, 8},
        {100, 7, 32, 4, 400},
    };
    for (const auto& c : cases) {
        // The origin is away from 0 and differs in h and v, so a width or height taken from the
        // wrong edges would show.
        const FWRect bounds(10, 20, static_cast<int16_t>(10 + c.width),
                            static_cast<int16_t>(20 + c.height));
        ImageBuffer image(bounds, c.depth);
        ASSERT_TRUE(image.IsValid()) << c.width << "x" << c.height << "x" << c.depth;
        EXPECT_EQ(image.GetBounds(), bounds);
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.GetDepth(), c.depth);
        EXPECT_EQ(image.GetBytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(image.GetRowBytes(), c.rowBytes);
        EXPECT_NE(image.GetBitmapHandle(), nullptr);
        // A new bitmap is all zero, padding included.
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t i = 0; i < c.rowBytes; ++i)
                ASSERT_EQ(image.GetRow(y)[i], 0) << y << " " << i;
    }
}

TEST(ImageBuffer, BoundsWithoutPixelsOrAnUnknownDepthMakeNoBitmap)
{
    const struct {
        const char* what;
        FWRect bounds;
        int32_t depth;
    } cases[] = {
        {"empty", FWRect(), 32},
        {"no width", FWRect(5, 5, 5, 9), 32},
        {"no height", FWRect(5, 5, 9, 5), 8},
        {"turned over", FWRect(9, 9, 5, 5), 32},
        {"depth 7", FWRect(0, 0, 4, 4), 7},
        {"depth 0", FWRect(0, 0, 4, 4), 0},
        {"depth 64", FWRect(0, 0, 4, 4), 64},
    };
    for (const auto& c : cases) {
        ImageBuffer image(c.bounds, c.depth);
        EXPECT_FALSE(image.IsValid()) << c.what;
        EXPECT_EQ(image.GetPixels(), nullptr) << c.what;
        // Every pixel operation is a no-op on it.
        image.Fill(gFWWhite);
        image.BuildMask();
        image.ReplaceOpaqueColor(gFWFloatRed);
        // The colour is set beforehand, so a lookup that wrote anything at all would be noticed.
        FWFloatColor color = gFWFloatPink;
        image.GetPixelColor(FWPoint(0, 0), color);
        EXPECT_EQ(color, gFWFloatPink);
        // A buffer without pixels counts as opaque, in keeping with BuildMask making no mask for
        // it.
        EXPECT_TRUE(image.IsOpaque()) << c.what;
        EXPECT_EQ(image.GetMask(), nullptr);
    }
}

TEST(ImageBuffer, FillSetsEveryPixelOfAThirtyTwoBitBuffer)
{
    auto image = Tagged(3, 2, 32);
    image->Fill(FWColor(0x80, 1, 2, 3));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel32(*image, x, y), FWColor(0x80, 1, 2, 3));
}

TEST(ImageBuffer, FillStoresTheAlphaByteInAnEightBitBufferAndLeavesThePadding)
{
    auto image = Tagged(3, 2, 8);
    ASSERT_EQ(image->GetRowBytes(), 4);
    // Only the alpha, 0x80, is stored; the colour parts 1, 2 and 3 have no place in an 8-bit
    // pixel. Three pixels in a 4-byte row leave one padding byte to check.
    image->Fill(FWColor(0x80, 1, 2, 3));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel8(*image, x, y), 0x80);
        EXPECT_EQ(image->GetRow(y)[3], 0) << "padding of row " << y;
    }
}

TEST(ImageBuffer, FillDoesNothingToAOneBitBuffer)
{
    auto image = Tagged(9, 3, 1);
    image->Fill(gFWWhite);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(Bit(*image, x, y), (x + y) % 3 == 0) << x << "," << y;
}

TEST(ImageBuffer, IsOpaqueWhenEveryAlphaIs255)
{
    auto image = Filled(4, 3, gFWWhite);
    EXPECT_TRUE(image->IsOpaque());
    // The last pixel and then the first are changed, so a scan that stops early or starts late
    // fails. Even 254 is not opaque.
    Pixel32(*image, 3, 2).alpha = 254;   // the last pixel
    EXPECT_FALSE(image->IsOpaque());
    Pixel32(*image, 3, 2).alpha = 255;
    Pixel32(*image, 0, 0).alpha = 0;
    EXPECT_FALSE(image->IsOpaque());
}

TEST(ImageBuffer, AnOpaqueBufferGetsNoMask)
{
    auto image = Filled(4, 3, gFWRed);
    image->BuildMask();
    EXPECT_EQ(image->GetMask(), nullptr);
    EXPECT_EQ(Pixel32(*image, 1, 1), gFWRed);
}

TEST(ImageBuffer, TheMaskMarksTransparentPixelsWhichBecomeTransparentBlack)
{
    // Ten columns, so that the mask's rows cross a byte.
    auto image = Filled(10, 3, gFWRed);
    // Only an alpha of exactly 0 makes a hole. BuildMask also changes the image itself: the colour
    // 9, 8, 7 left under this transparent pixel is cleared to zero.
    Pixel32(*image, 1, 0) = FWColor(0, 9, 8, 7);   // transparent, but not black
    Pixel32(*image, 9, 2) = FWColor(0, 0, 0, 0);
    Pixel32(*image, 4, 1) = FWColor(1, 9, 8, 7);   // nearly transparent: still visible
    image->BuildMask();

    const ImageBuffer* mask = image->GetMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->IsValid());
    EXPECT_EQ(mask->GetDepth(), 1);
    EXPECT_EQ(mask->GetBounds(), image->GetBounds());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool hole = (x == 1 && y == 0) || (x == 9 && y == 2);
            // A set bit means the pixel is hidden, a clear bit that it is visible.
            EXPECT_EQ(Bit(*mask, x, y), hole) << x << "," << y;
            if (hole) {
                EXPECT_EQ(Pixel32(*image, x, y), FWColor()) << x << "," << y;
            }
        }
    EXPECT_EQ(Pixel32(*image, 4, 1), FWColor(1, 9, 8, 7));
    EXPECT_EQ(Pixel32(*image, 0, 0), gFWRed);
    // The padding bits after the last column stay clear.
    EXPECT_EQ(mask->GetRow(2)[1], 0x40);
}

TEST(ImageBuffer, BuildingAgainReplacesTheMask)
{
    auto image = Filled(4, 1, gFWRed);
    Pixel32(*image, 0, 0).alpha = 0;
    image->BuildMask();
    ASSERT_NE(image->GetMask(), nullptr);
    Pixel32(*image, 3, 0).alpha = 0;
    // The first hole still has alpha 0 after the earlier build, so the new mask holds both holes.
    // The mask is fetched again after each build instead of keeping the earlier pointer.
    image->BuildMask();
    ASSERT_NE(image->GetMask(), nullptr);
    EXPECT_TRUE(Bit(*image->GetMask(), 0, 0));
    EXPECT_TRUE(Bit(*image->GetMask(), 3, 0));
    EXPECT_FALSE(Bit(*image->GetMask(), 1, 0));
}

TEST(ImageBuffer, NewBoundsMakeFreshPixelsAndRebuildTheMask)
{
    auto image = Filled(4, 2, gFWRed);
    // The size becomes 7 - 1 = 6 by 5 - 2 = 3. The old red pixels are not carried over; the new
    // bitmap starts at zero.
    image->SetBounds(FWRect(1, 2, 7, 5));
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(Pixel32(*image, 0, 0), FWColor());
    EXPECT_EQ(image->GetMask(), nullptr) << "no mask before, none after";

    Pixel32(*image, 0, 0) = gFWRed;
    Pixel32(*image, 1, 0) = FWColor();
    image->BuildMask();
    ASSERT_NE(image->GetMask(), nullptr);
    // A mask exists this time, so SetBounds builds one for the new pixels as well.
    image->SetBounds(FWRect(0, 0, 3, 2));
    // The fresh pixels are all transparent, so the new mask hides them all.
    const ImageBuffer* mask = image->GetMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetBounds(), FWRect(0, 0, 3, 2));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_TRUE(Bit(*mask, x, y)) << x << "," << y;

    // Bounds without pixels leave a buffer that is not valid.
    image->SetBounds(FWRect());
    EXPECT_FALSE(image->IsValid());
    // The buffer recovers from empty bounds: the next usable rectangle gives it a bitmap again.
    image->SetBounds(FWRect(0, 0, 2, 2));
    EXPECT_TRUE(image->IsValid());
}

TEST(ImageBuffer, DisposingTheBitmapLeavesABufferThatCanBeRecreated)
{
    auto image = Filled(2, 2, gFWBlue);
    image->DisposePlatformBitmap();
    EXPECT_FALSE(image->IsValid());
    EXPECT_EQ(image->GetPixels(), nullptr);
    // Filling without a bitmap and disposing a second time must both do nothing. The bounds
    // outlive the bitmap, so CreatePlatformBitmap needs no size, and the zero pixel shows that
    // neither the blue nor the red came back.
    image->Fill(gFWRed);
    image->DisposePlatformBitmap();
    image->CreatePlatformBitmap();
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(Pixel32(*image, 1, 1), FWColor());
}

TEST(ImageBuffer, ReplaceOpaqueColorRecoloursOnlyOpaquePixels)
{
    auto image = Filled(3, 1, gFWWhite);
    Pixel32(*image, 1, 0) = FWColor(254, 10, 20, 30);
    Pixel32(*image, 2, 0) = FWColor(0, 0, 0, 0);
    // The colour's own alpha does not count: replaced pixels stay opaque.
    image->ReplaceOpaqueColor(FWFloatColor(0.0f, 1.0f, 0.5f, 0.0f));
    // The parts are cut down, not rounded: 0.5 x 255 = 127.5 gives 127. The alpha is 255 although
    // the colour passed in has 0.
    EXPECT_EQ(Pixel32(*image, 0, 0), FWColor(255, 255, 127, 0));
    EXPECT_EQ(Pixel32(*image, 1, 0), FWColor(254, 10, 20, 30));
    EXPECT_EQ(Pixel32(*image, 2, 0), FWColor());

    // An 8-bit buffer is left as it was.
    auto grey = Tagged(2, 1, 8);
    grey->ReplaceOpaqueColor(gFWFloatRed);
    EXPECT_EQ(Pixel8(*grey, 0, 0), ByteTag(0, 0));
}

TEST(ImageBuffer, GetPixelColorGivesTheBytesOver255)
{
    auto image = Tagged(3, 2, 32);
    Pixel32(*image, 2, 1) = FWColor(255, 51, 0, 102);
    FWFloatColor color;
    image->GetPixelColor(FWPoint(2, 1), color);   // h 2, v 1
    EXPECT_FLOAT_EQ(color.alpha, 1.0f);
    // 51 / 255 = 0.2 and, for blue, 102 / 255 = 0.4.
    EXPECT_FLOAT_EQ(color.red, 0.2f);
    EXPECT_FLOAT_EQ(color.green, 0.0f);
    EXPECT_FLOAT_EQ(color.blue, 0.4f);

    // Points outside the buffer, and buffers of other depths, leave the colour.
    auto grey = Tagged(3, 2, 8);
    // Each point lies just past one edge of the 3 x 2 buffer: right, bottom, left and top.
    for (const FWPoint& point : {FWPoint(3, 0), FWPoint(0, 2), FWPoint(-1, 0), FWPoint(0, -1)}) {
        FWFloatColor untouched = gFWFloatAmber;
        image->GetPixelColor(point, untouched);
        EXPECT_EQ(untouched, gFWFloatAmber) << point.h << "," << point.v;
    }
    FWFloatColor untouched = gFWFloatAmber;
    grey->GetPixelColor(FWPoint(0, 0), untouched);
    EXPECT_EQ(untouched, gFWFloatAmber);
}

TEST(ImageBuffer, OverlayNonZeroCopiesTheNonZeroPixelsTheBuffersShare)
{
    // A larger source than the target: only the shared rows and columns are looked at.
    auto source = Filled(5, 4, FWColor());
    Pixel32(*source, 0, 0) = gFWRed;
    // The test is on the whole pixel, not on its alpha, so a blue of 1 with alpha 0 is still
    // copied.
    Pixel32(*source, 1, 1) = FWColor(0, 0, 0, 1);   // not zero, though transparent
    Pixel32(*source, 4, 3) = gFWGreen;              // outside the target
    auto target = Filled(3, 2, gFWBlue);
    target->OverlayNonZero(*source);
    EXPECT_EQ(Pixel32(*target, 0, 0), gFWRed);
    EXPECT_EQ(Pixel32(*target, 1, 1), FWColor(0, 0, 0, 1));
    EXPECT_EQ(Pixel32(*target, 2, 1), gFWBlue);
    // The source is zero here, so the target keeps its blue.
    EXPECT_EQ(Pixel32(*target, 1, 0), gFWBlue);

    // A smaller source touches its own area only.
    auto small = Filled(1, 1, gFWWhite);
    target->OverlayNonZero(*small);
    EXPECT_EQ(Pixel32(*target, 0, 0), gFWWhite);
    EXPECT_EQ(Pixel32(*target, 1, 1), FWColor(0, 0, 0, 1));

    // Both must be 32 bits deep.
    auto grey = Tagged(3, 2, 8);
    // The 8-bit source has the target's size, so only its depth can keep it from being copied.
    target->OverlayNonZero(*grey);
    EXPECT_EQ(Pixel32(*target, 2, 1), gFWBlue);
}
