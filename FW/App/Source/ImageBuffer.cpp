/*
 * Keeps a picture's pixels in a native bitmap and works on them row by row in memory.
 * CreatePlatformBitmap gets the bitmap from Win32_ImageBuffer and caches its pixel pointer and row
 * distance, which GetRow and GetRow32 then use without a check, so the pixel loops test IsValid
 * first. Changing the bounds replaces the bitmap and with it those cached values. The mask is a
 * second ImageBuffer owned by the first; BuildMask derives it from alpha, CopyMaskFrom draws it
 * from another buffer's mask, and both hand it over through SetMask.
 */
#include "ImageBuffer.h"

#include "FWDrawContext.h"
#include "FWFloatColor.h"
#include "Win32_ImageBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Whole bytes only: depth 32 gives 4 and depth 8 gives 1, while depth 1 gives 0, so code for
// bit-deep buffers has to work out its byte counts from the width.
int32_t BytesPerPixelOf(int32_t depth)
{
    return depth / 8;
}

float Unit(uint8_t byte)
{
    return static_cast<float>(byte) / 255.0f;
}

} // namespace

ImageBuffer::ImageBuffer()
    : mMask(nullptr), mDepth(32), mBytesPerPixel(4), mRowBytes(0), mPixels(nullptr),
      mPlatformData(nullptr), mDrawContext(nullptr)
{
}

ImageBuffer::ImageBuffer(const FWRect& bounds, int32_t depth)
    : mBounds(bounds), mMask(nullptr), mDepth(depth), mBytesPerPixel(BytesPerPixelOf(depth)),
      mRowBytes(0), mPixels(nullptr), mPlatformData(nullptr), mDrawContext(nullptr)
{
    CreatePlatformBitmap();
}

ImageBuffer::~ImageBuffer()
{
    // The context goes first because it was made to draw into this buffer, whose bitmap is
    // released last.
    delete mDrawContext;
    delete mMask;
    DisposePlatformBitmap();
}

bool ImageBuffer::IsValid() const
{
    return mPlatformData != nullptr && mPlatformData->HasBitmap();
}

void* ImageBuffer::GetBitmapHandle() const
{
    return mPlatformData ? mPlatformData->GetHandle() : nullptr;
}

void ImageBuffer::SetBounds(const FWRect& bounds)
{
    mBounds = bounds;
    CreatePlatformBitmap();
    // The old mask has the old bounds, and BuildMask returns without touching it when the new
    // buffer is not valid, not 32 deep or opaque. Dropping it first keeps a mask of the wrong size
    // from surviving.
    if (mMask) {
        SetMask(nullptr);
        BuildMask();
    }
}

void ImageBuffer::CreatePlatformBitmap()
{
    if (!mPlatformData)
        mPlatformData = new Win32_ImageBuffer;
    // SetDepth changes mDepth alone, so the pixel size is brought into line here.
    mBytesPerPixel = BytesPerPixelOf(mDepth);
    if (mPlatformData->Create(GetWidth(), GetHeight(), mDepth)) {
        mPixels = mPlatformData->GetPixels();
        mRowBytes = mPlatformData->GetRowBytes();
    } else {
        // A refused bitmap must not leave the pointer and row distance of an earlier one behind.
        mPixels = nullptr;
        mRowBytes = 0;
    }
}

void ImageBuffer::DisposePlatformBitmap()
{
    delete mPlatformData;
    mPlatformData = nullptr;
    mPixels = nullptr;
    mRowBytes = 0;
}

void ImageBuffer::SetMask(ImageBuffer* mask)
{
    // Setting the mask already held would otherwise delete it and keep a pointer to freed memory.
    if (mask == mMask)
        return;
    delete mMask;
    mMask = mask;
}

void ImageBuffer::Fill(const FWColor& color)
{
    if (!IsValid())
        return;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    if (mDepth == 32) {
        for (int32_t y = 0; y < height; ++y)
            std::fill_n(GetRow32(y), width, color);
    } else if (mDepth == 8) {
        for (int32_t y = 0; y < height; ++y)
            std::memset(GetRow(y), color.alpha, static_cast<size_t>(width));
    }
}

bool ImageBuffer::IsOpaque() const
{
    if (!IsValid() || mDepth != 32)
        return true;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        const FWColor* row = GetRow32(y);
        for (int32_t x = 0; x < width; ++x)
            if (row[x].alpha != 255)
                return false;
    }
    return true;
}

void ImageBuffer::BuildMask()
{
    if (!IsValid() || mDepth != 32 || IsOpaque())
        return;
    // The mask's bit is 1 where the pixel is transparent: a black (0) mask pixel is one
    // that shows. A fresh bitmap section is all zero, so only transparent pixels are set.
    ImageBuffer* mask = new ImageBuffer(mBounds, 1);
    const bool haveMask = mask->IsValid();
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        FWColor* row = GetRow32(y);
        uint8_t* bits = haveMask ? mask->GetRow(y) : nullptr;
        if (bits)
            std::memset(bits, 0, static_cast<size_t>(mask->GetRowBytes()));
        for (int32_t x = 0; x < width; ++x) {
            if (row[x].alpha != 0)
                continue;
            // Colour left under a zero alpha is wiped too, so that a later OverlayNonZero skips
            // the pixel.
            row[x] = FWColor();
            // Column 10, for example, is in byte 10 >> 3 = 1 at bit 0x80 >> 2 = 0x20.
            if (bits)
                bits[x >> 3] = static_cast<uint8_t>(bits[x >> 3] | (0x80 >> (x & 7)));
        }
    }
    if (haveMask) {
        SetMask(mask);
    } else {
        // Without room for a mask the image still has its holes cleared; it draws as if
        // they were black rather than as a stale mask would have it.
        delete mask;
        SetMask(nullptr);
    }
}

void ImageBuffer::ReplaceOpaqueColor(const FWFloatColor& color)
{
    if (!IsValid() || mDepth != 32)
        return;
    FWColor replacement = FWColor::FromFloat(color);
    // The alpha of color is ignored: the replaced pixels stay opaque, so another call finds them
    // again.
    replacement.alpha = 255;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        FWColor* row = GetRow32(y);
        for (int32_t x = 0; x < width; ++x)
            if (row[x].alpha == 255)
                row[x] = replacement;
    }
}

void ImageBuffer::GetPixelColor(const FWPoint& point, FWFloatColor& color) const
{
    if (!IsValid() || mDepth != 32)
        return;
    // The point counts from the buffer's top-left corner, not from mBounds, and GetRow32 would not
    // catch one outside.
    if (point.h < 0 || point.h >= GetWidth() || point.v < 0 || point.v >= GetHeight())
        return;
    const FWColor& pixel = GetRow32(point.v)[point.h];
    color = FWFloatColor(Unit(pixel.alpha), Unit(pixel.red), Unit(pixel.green), Unit(pixel.blue));
}

void ImageBuffer::OverlayNonZero(const ImageBuffer& source)
{
    if (!IsValid() || !source.IsValid() || mDepth != 32 || source.mDepth != 32)
        return;
    // Only the rows and columns both buffers have: a larger source must not write past
    // this buffer's pixels.
    const int32_t width = std::min(source.GetWidth(), GetWidth());
    const int32_t height = std::min(source.GetHeight(), GetHeight());
    const FWColor zero;
    for (int32_t y = 0; y < height; ++y) {
        const FWColor* from = source.GetRow32(y);
        FWColor* to = GetRow32(y);
        // The test covers all four bytes: a pixel with alpha 0 but some colour is copied, and
        // source pixels that are 0 leave this buffer's own in place.
        for (int32_t x = 0; x < width; ++x)
            if (from[x] != zero)
                to[x] = from[x];
    }
}

FWDrawContext* ImageBuffer::GetDrawContext()
{
    // The context is made even for a buffer without a bitmap; once made, it is returned untouched
    // while the buffer is not valid.
    if (!mDrawContext) {
        mDrawContext = new FWDrawContext(this);
    } else if (IsValid()) {
        // The bounds or the bitmap may have changed since the context was made.
        mDrawContext->SetImageBuffer(this);
        mDrawContext->ResetState();
    }
    return mDrawContext;
}

void ImageBuffer::CopyMaskFrom(const ImageBuffer& other)
{
    if (!IsValid() || !other.IsValid())
        return;
    ImageBuffer* source = other.GetMask();
    if (!source) {
        SetMask(nullptr);
        return;
    }
    ImageBuffer* mask = new ImageBuffer(mBounds, 1);
    if (!mask->IsValid()) {
        // Without room for a mask the image draws opaque rather than through a stale one.
        delete mask;
        SetMask(nullptr);
        return;
    }
    {
        FWDrawContext context(mask);
        context.CopyImage(source, source->GetBounds(), mask->GetBounds(), 0);
    }
    // SetMask deletes the old mask, so it comes after the copy: when other is this same buffer,
    // the old mask is the source.
    SetMask(mask);
}
