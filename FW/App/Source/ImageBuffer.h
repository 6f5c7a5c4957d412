#ifndef IMAGEBUFFER_H
#define IMAGEBUFFER_H

#include "FWColor.h"
#include "FWRect.h"

#include <cstdint>

class FWDrawContext;
class FWFloatColor;
class Win32_ImageBuffer;

// An off-screen picture: the pixels live in a native bitmap section so that drawing and
// blitting need no copy. Rows run top to bottom, row bytes apart (rows are padded; the
// padding is never a pixel). Depths:
//   32  one FWColor per pixel (blue, green, red, alpha; alpha is opacity)
//    8  one byte per pixel, shown through a grey palette where i is grey 255 - i
//    1  one bit per pixel, most significant bit first; 0 black, 1 white
// The optional mask is a depth-1 buffer of the same bounds in which 1 marks a transparent
// pixel. A buffer without a bitmap (never created, or refused by the system) is not valid,
// and every pixel operation on it does nothing.
class ImageBuffer {
public:
    // Depth 32, empty bounds, no bitmap.
    ImageBuffer();
    // Creates the bitmap at once.
    ImageBuffer(const FWRect& bounds, int32_t depth = 32);
    virtual ~ImageBuffer();

    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    bool IsValid() const;

    const FWRect& GetBounds() const { return mBounds; }
    int32_t GetWidth() const { return mBounds.Width(); }
    int32_t GetHeight() const { return mBounds.Height(); }
    int32_t GetDepth() const { return mDepth; }
    int32_t GetBytesPerPixel() const { return mBytesPerPixel; }
    int32_t GetRowBytes() const { return mRowBytes; }
    // Row 0; null while the buffer is not valid.
    uint8_t* GetPixels() const { return mPixels; }
    // Row y (0 is the top row), unchecked.
    uint8_t* GetRow(int32_t y) const { return mPixels + static_cast<intptr_t>(y) * mRowBytes; }
    FWColor* GetRow32(int32_t y) const { return reinterpret_cast<FWColor*>(GetRow(y)); }
    // The mask, owned by this buffer, or null.
    ImageBuffer* GetMask() const { return mMask; }
    // The native bitmap's handle (a Windows HBITMAP) or null.
    void* GetBitmapHandle() const;

    // New bounds mean a new bitmap: the pixels are not kept. A mask is built again from
    // the new (fresh) pixels.
    void SetBounds(const FWRect& bounds);

    // Makes the bitmap for the current bounds and depth (replacing any it had); the buffer
    // stays not valid when the system refuses it.
    void CreatePlatformBitmap();
    void DisposePlatformBitmap();

    // Depth 32: every pixel becomes color; depth 8: every byte becomes its alpha byte.
    void Fill(const FWColor& color);
    // Every pixel's alpha is 255 (depth 32; other depths have no alpha and count as opaque).
    bool IsOpaque() const;
    // For a buffer that is not opaque: pixels with alpha 0 become 0 (transparent black) and
    // a new mask marks them. An opaque buffer keeps the mask it has.
    void BuildMask();
    // Depth 32: every opaque pixel becomes color (as bytes, alpha 255).
    void ReplaceOpaqueColor(const FWFloatColor& color);
    // Depth 32: the pixel at (point.h, point.v), each byte / 255. A point outside the
    // buffer leaves color as it was.
    void GetPixelColor(const FWPoint& point, FWFloatColor& color) const;
    // Both 32-bit: every non-zero pixel of source is copied to the same place here, over
    // the rows and columns the two share.
    void OverlayNonZero(const ImageBuffer& source);

    // The buffer's own drawing context, made on first use and owned by the buffer: when
    // the buffer is valid it is targeted at the buffer and reset to its default state.
    FWDrawContext* GetDrawContext();
    // When both buffers are valid: the other's mask is drawn into a new mask of this
    // buffer's bounds, or, when the other has none, this buffer's mask is deleted.
    void CopyMaskFrom(const ImageBuffer& other);

protected:
    // For images that are decoded into the buffer: the mask is replaced (and owned).
    void SetMask(ImageBuffer* mask);
    // Takes effect with the next CreatePlatformBitmap.
    void SetDepth(int32_t depth) { mDepth = depth; }

    FWRect mBounds;
    ImageBuffer* mMask;
    int32_t mDepth;
    int32_t mBytesPerPixel;
    int32_t mRowBytes;
    uint8_t* mPixels;
    Win32_ImageBuffer* mPlatformData;

private:
    FWDrawContext* mDrawContext;
};

#endif
