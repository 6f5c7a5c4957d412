#ifndef IMAGETESTSUPPORT_H
#define IMAGETESTSUPPORT_H

// Small helpers for tests of image buffers: buffers whose every pixel says where it came
// from, and pixel access by column and row.

#include "FWColor.h"
#include "ImageBuffer.h"

#include <gtest/gtest.h>

#include <memory>

// A colour that names its column and row (and is never 0 or transparent).
inline FWColor Tag(int32_t x, int32_t y)
{
    return FWColor(0xFF, 0x10 + y, 0x20 + x, 0x5A);
}

// A byte that names its column and row, for depth 8.
inline uint8_t ByteTag(int32_t x, int32_t y)
{
    return static_cast<uint8_t>(1 + x + 16 * y);
}

inline FWColor& Pixel32(ImageBuffer& image, int32_t x, int32_t y)
{
    return image.GetRow32(y)[x];
}

inline uint8_t& Pixel8(ImageBuffer& image, int32_t x, int32_t y)
{
    return image.GetRow(y)[x];
}

inline bool Bit(const ImageBuffer& image, int32_t x, int32_t y)
{
    return (image.GetRow(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

// A valid buffer of width x height at (left, top), each pixel tagged with its place
// (depths 32 and 8), or for depth 1 with its bit set where (x + y) % 3 == 0.
inline std::unique_ptr<ImageBuffer> Tagged(int32_t width, int32_t height, int32_t depth,
                                           int16_t left = 0, int16_t top = 0)
{
    std::unique_ptr<ImageBuffer> image(new ImageBuffer(
        FWRect(left, top, static_cast<int16_t>(left + width), static_cast<int16_t>(top + height)),
        depth));
    EXPECT_TRUE(image->IsValid());
    if (!image->IsValid())
        return image;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (depth == 32)
                Pixel32(*image, x, y) = Tag(x, y);
            else if (depth == 8)
                Pixel8(*image, x, y) = ByteTag(x, y);
            else if (depth == 1 && (x + y) % 3 == 0)
                image->GetRow(y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    return image;
}

// A valid 32-bit buffer of width x height at (0, 0) filled with one colour.
inline std::unique_ptr<ImageBuffer> Filled(int32_t width, int32_t height, const FWColor& color)
{
    const FWRect bounds(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
    std::unique_ptr<ImageBuffer> image(new ImageBuffer(bounds, 32));
    EXPECT_TRUE(image->IsValid());
    image->Fill(color);
    return image;
}

#endif
