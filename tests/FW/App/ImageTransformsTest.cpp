/*
 * Checks quarter turns, half turns and mirror images of image buffers against coordinate formulas.
 * Tables pair each function under test with the formula for where a source pixel lands, so one
 * loop serves a whole family. The tests fill a source with tags that name column and row, run the
 * function, then walk the source coordinates and look for each tag at its mapped place. Other
 * tests cover calls that must move nothing: unsuitable destinations, depth 1 outside the vertical
 * flip, and sources without pixels.
 */
#include "ImageTransforms.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Place {
    int32_t x, y;
};

// Where source pixel (x, y) of a width x height buffer lands.
typedef Place (*Mapping)(int32_t x, int32_t y, int32_t width, int32_t height);

// The last source row becomes column 0. With height 2, (0, 0) lands at (1, 0) and (0, 1) at (0,
// 0).
Place To90(int32_t x, int32_t y, int32_t, int32_t height) { return {height - 1 - y, x}; }
// The last source column becomes row 0. With width 3, (0, 0) lands at (0, 2) and (2, 0) at (0, 0).
Place To270(int32_t x, int32_t y, int32_t width, int32_t) { return {y, width - 1 - x}; }
Place To180(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return {width - 1 - x, height - 1 - y};
}
Place ToFlipH(int32_t x, int32_t y, int32_t width, int32_t) { return {width - 1 - x, y}; }
Place ToFlipV(int32_t x, int32_t y, int32_t, int32_t height) { return {x, height - 1 - y}; }

// Every source pixel is where the mapping says; the destination was built from a tagged
// source of the given size and depth.
void ExpectMapped(ImageBuffer& result, int32_t width, int32_t height, int32_t depth,
                  Mapping map, const char* what)
{
    // The loop runs over source coordinates, so width and height are the source's even when the
    // result is turned. The result must already have the mapped size, since nothing here checks p
    // against its bounds. A failed ASSERT leaves only this helper, and the calling test goes on
    // with its next case.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Place p = map(x, y, width, height);
            if (depth == 32) {
                ASSERT_EQ(Pixel32(result, p.x, p.y), Tag(x, y)) << what << " " << x << "," << y;
            } else {
                // Anything but 32 is read as one byte per pixel, so depth 1 must not come here.
                ASSERT_EQ(Pixel8(result, p.x, p.y), ByteTag(x, y))
                    << what << " " << x << "," << y;
            }
        }
}

const struct NewTransform {
    const char* name;
    std::unique_ptr<ImageBuffer> (*make)(const ImageBuffer&);
    Mapping map;
    // True where width and height change places, which decides the bounds or width a test expects.
    bool turns;
} kNewTransforms[] = {
    {"Rotate90", ImageRotate90, To90, true},
    {"Rotate270", ImageRotate270, To270, true},
    {"Rotate180", ImageRotate180, To180, false},
    {"FlipHorizontal", ImageFlipHorizontal, ToFlipH, false},
    {"FlipVertical", ImageFlipVertical, ToFlipV, false},
};

const struct InPlaceTransform {
    const char* name;
    void (*apply)(ImageBuffer&);
    Mapping map;
} kInPlaceTransforms[] = {
    {"Rotate180InPlace", ImageRotate180InPlace, To180},
    {"FlipHorizontalInPlace", ImageFlipHorizontalInPlace, ToFlipH},
    {"FlipVerticalInPlace", ImageFlipVerticalInPlace, ToFlipV},
};

const struct IntoTransform {
    const char* name;
    void (*apply)(const ImageBuffer&, ImageBuffer&);
    Mapping map;
} kIntoTransforms[] = {
    {"Rotate90Into", ImageRotate90Into, To90},
    {"Rotate270Into", ImageRotate270Into, To270},
};

// Odd and even sizes, so that middle rows and columns are covered.
const struct {
    int32_t width, height;
} kSizes[] = {{3, 2}, {5, 2}, {2, 3}, {4, 5}, {1, 1}, {7, 1}};

} // namespace

TEST(ImageTransforms, NewBuffersHoldTheMovedPixelsAtDepths8And32)
{
    for (const auto& t : kNewTransforms)
        for (int32_t depth : {32, 8})
            for (const auto& size : kSizes) {
                // Left and top differ so that their exchange shows: 3 x 2 at (10, 20) must turn
                // into the rectangle (20, 10, 22, 13).
                auto source = Tagged(size.width, size.height, depth, 10, 20);
                auto result = t.make(*source);
                ASSERT_NE(result, nullptr) << t.name;
                EXPECT_EQ(result->GetDepth(), depth);
                if (t.turns) {
                    // Top and left exchanged, bottom and right exchanged.
                    EXPECT_EQ(result->GetBounds(),
                              FWRect(20, 10, static_cast<int16_t>(20 + size.height),
                                     static_cast<int16_t>(10 + size.width)))
                        << t.name;
                } else {
                    EXPECT_EQ(result->GetBounds(), source->GetBounds()) << t.name;
                }
                ExpectMapped(*result, size.width, size.height, depth, t.map, t.name);
                // The source is left as it was.
                ExpectMapped(*source, size.width, size.height, depth,
                             [](int32_t x, int32_t y, int32_t, int32_t) { return Place{x, y}; },
                             "source");
            }
}

TEST(ImageTransforms, AThreeByTwoTurnedClockwiseHasItsTopLeftAtTheTopRight)
{
    // The expected place is written out instead of taken from To90, so this pins the direction of
    // the turn independently of the formula.
    auto source = Tagged(3, 2, 32);
    auto result = ImageRotate90(*source);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetWidth(), 2);
    EXPECT_EQ(result->GetHeight(), 3);
    EXPECT_EQ(Pixel32(*result, 1, 0), Tag(0, 0));
}

TEST(ImageTransforms, InPlaceFormsMoveThePixelsWithinTheBuffer)
{
    for (const auto& t : kInPlaceTransforms)
        for (int32_t depth : {32, 8})
            for (const auto& size : kSizes) {
                auto image = Tagged(size.width, size.height, depth);
                // An in-place swap must visit each pair once, as a second visit would undo it. In
                // a 3 x 2 half turn (0, 0) trades with (2, 1).
                t.apply(*image);
                ExpectMapped(*image, size.width, size.height, depth, t.map, t.name);
            }
}

TEST(ImageTransforms, IntoFormsFillADestinationOfTheTurnedSize)
{
    for (const auto& t : kIntoTransforms)
        for (int32_t depth : {32, 8})
            for (const auto& size : kSizes) {
                auto source = Tagged(size.width, size.height, depth);
                // Width and height are exchanged here because the Into forms write only to a
                // destination of the turned size and the same depth.
                ImageBuffer destination(FWRect(0, 0, static_cast<int16_t>(size.height),
                                               static_cast<int16_t>(size.width)),
                                        depth);
                t.apply(*source, destination);
                ExpectMapped(destination, size.width, size.height, depth, t.map, t.name);
            }
}

TEST(ImageTransforms, ASquareTurnsIntoItself)
{
    for (const auto& t : kIntoTransforms) {
        auto image = Tagged(4, 4, 32);
        // Source and destination are one buffer, so a plain copy would overwrite pixels not yet
        // read. In a clockwise turn (0, 0), (3, 0), (3, 3) and (0, 3) form one cycle. Only a
        // square has the turned shape itself.
        t.apply(*image, *image);
        ExpectMapped(*image, 4, 4, 32, t.map, t.name);
    }
}

TEST(ImageTransforms, IntoFormsIgnoreADestinationOfTheWrongShapeOrDepth)
{
    // The turned shape of the 3 x 2 source is 2 x 3 at depth 32, and each case misses it in size
    // or depth.
    const struct {
        const char* what;
        FWRect bounds;
        int32_t depth;
    } cases[] = {
        {"the source's own size", FWRect(0, 0, 3, 2), 32},
        {"one row short", FWRect(0, 0, 2, 2), 32},
        {"one column short", FWRect(0, 0, 1, 3), 32},
        {"another depth", FWRect(0, 0, 2, 3), 8},
    };
    auto source = Tagged(3, 2, 32);
    for (const auto& t : kIntoTransforms)
        for (const auto& c : cases) {
            ImageBuffer destination(c.bounds, c.depth);
            ASSERT_TRUE(destination.IsValid());
            t.apply(*source, destination);
            // Tags have no zero byte, so a single pixel written would show up among the cleared
            // bytes.
            for (int32_t y = 0; y < destination.GetHeight(); ++y)
                for (int32_t i = 0; i < destination.GetRowBytes(); ++i)
                    ASSERT_EQ(destination.GetRow(y)[i], 0) << t.name << ": " << c.what;
        }
}

TEST(ImageTransforms, OneBitBuffersAreMirroredVerticallyByWholeRows)
{
    // Twelve columns: two bytes per row, the second half used.
    auto source = Tagged(12, 5, 1);
    const auto expectFlipped = [&](const ImageBuffer& image, const char* what) {
        // The pattern repeats every three rows, but rows 0 and 4, and 1 and 3, differ, so a missed
        // swap shows. With height 4, rows 0 and 3 would be alike.
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(Bit(image, x, 4 - y), (x + y) % 3 == 0) << what << " " << x << "," << y;
    };
    auto flipped = ImageFlipVertical(*source);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->GetDepth(), 1);
    expectFlipped(*flipped, "new");
    // This overwrites the source, so it follows the flip into a new buffer. The check uses the
    // formula and needs no untouched copy.
    ImageFlipVerticalInPlace(*source);
    expectFlipped(*source, "in place");
}

TEST(ImageTransforms, OtherTransformsOfOneBitBuffersLeaveThePixels)
{
    auto source = Tagged(9, 3, 1, 4, 6);
    for (const auto& t : kNewTransforms) {
        // The mapping serves as the key for the vertical flip, the one transform that does move
        // pixels at depth 1.
        if (t.map == ToFlipV)
            continue;
        auto result = t.make(*source);
        ASSERT_NE(result, nullptr) << t.name;
        EXPECT_EQ(result->GetDepth(), 1);
        EXPECT_EQ(result->GetWidth(), t.turns ? 3 : 9) << t.name;
        // As created: all clear.
        for (int32_t y = 0; y < result->GetHeight(); ++y)
            for (int32_t x = 0; x < result->GetWidth(); ++x)
                ASSERT_FALSE(Bit(*result, x, y)) << t.name;
    }
    for (const auto& t : kInPlaceTransforms) {
        if (t.map == ToFlipV)
            continue;
        auto image = Tagged(9, 3, 1);
        t.apply(*image);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 9; ++x)
                ASSERT_EQ(Bit(*image, x, y), (x + y) % 3 == 0) << t.name;
    }
    // Shape and depth both fit the turned 9 x 3 source, so only depth 1 itself can keep the pixels
    // from being written. Three columns fit in the first byte of a row.
    ImageBuffer destination(FWRect(0, 0, 3, 9), 1);
    ImageRotate90Into(*source, destination);
    for (int32_t y = 0; y < 9; ++y)
        EXPECT_EQ(destination.GetRow(y)[0], 0);
}

TEST(ImageTransforms, SourcesWithoutPixelsGiveNoBuffer)
{
    ImageBuffer empty;
    for (const auto& t : kNewTransforms)
        EXPECT_EQ(t.make(empty), nullptr) << t.name;
    // There is no result to compare, so the calls only have to return normally.
    for (const auto& t : kInPlaceTransforms)
        t.apply(empty);
    ImageBuffer destination(FWRect(0, 0, 2, 2), 32);
    for (const auto& t : kIntoTransforms)
        t.apply(empty, destination);
    EXPECT_EQ(Pixel32(destination, 0, 0), FWColor());
}
