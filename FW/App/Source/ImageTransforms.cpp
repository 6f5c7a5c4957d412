/*
 * Turns and mirrors pictures by moving whole pixels, as uint32_t at depth 32 and uint8_t at depth
 * 8, without looking at colours. The functions that return a picture make a buffer through
 * NewLike, fill it with RotateInto or MirrorInto and give back null when no bitmap could be made;
 * the Into and InPlace functions write to a buffer the caller has. Both paths read through
 * SourceRows, which makes a copy when source and destination are one buffer. At depth 1 only the
 * top-to-bottom mirror moves pixels, since it can move whole rows.
 */
#include "ImageTransforms.h"

#include "ImageBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A readable picture: a buffer's own rows, or a copy of them when source and destination
// are the same buffer (a square rotated "into" itself would otherwise read pixels it has
// already overwritten).
class SourceRows {
public:
    // The copy includes the row padding, so one row distance serves both cases. Both buffers have
    // to be valid by now, since the pixels are read at once.
    SourceRows(const ImageBuffer& source, const ImageBuffer& destination)
        : fBase(source.GetPixels()), fRowBytes(source.GetRowBytes())
    {
        if (&source == &destination) {
            const size_t size = static_cast<size_t>(source.GetRowBytes()) *
                                static_cast<size_t>(std::max(source.GetHeight(), 0));
            fCopy.assign(source.GetPixels(), source.GetPixels() + size);
            fBase = fCopy.data();
        }
    }
    template <typename Pixel> const Pixel* Row(int32_t y) const
    {
        return reinterpret_cast<const Pixel*>(fBase + static_cast<intptr_t>(y) * fRowBytes);
    }

private:
    // Points into fCopy when a copy was made, so an object of this class must not itself be
    // copied: the new one would still read the old one's memory.
    const uint8_t* fBase;
    int32_t fRowBytes;
    std::vector<uint8_t> fCopy;
};

template <typename Pixel> Pixel* RowOf(ImageBuffer& image, int32_t y)
{
    return reinterpret_cast<Pixel*>(image.GetRow(y));
}

// At depth 1 several pixels share a byte, so the loops that move one Pixel at a time cannot serve
// it.
bool IsTransformed(const ImageBuffer& image)
{
    return image.IsValid() && (image.GetDepth() == 8 || image.GetDepth() == 32);
}

// The destination's size is the source's turned by 90 degrees.
template <typename Pixel>
void Rotate(const ImageBuffer& source, ImageBuffer& destination, bool clockwise)
{
    const SourceRows rows(source, destination);
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    // A source row becomes a destination column. In a picture 3 wide and 2 high, the pixel at
    // column 0, row 0 goes clockwise to row 0, column 1 (top right) and the other way to row 2,
    // column 0 (bottom left).
    for (int32_t y = 0; y < height; ++y) {
        const Pixel* from = rows.Row<Pixel>(y);
        for (int32_t x = 0; x < width; ++x) {
            if (clockwise)
                RowOf<Pixel>(destination, x)[height - 1 - y] = from[x];
            else
                RowOf<Pixel>(destination, width - 1 - x)[y] = from[x];
        }
    }
}

void RotateInto(const ImageBuffer& source, ImageBuffer& destination, bool clockwise)
{
    // Rotate writes unchecked, so the depth and the turned size must match exactly. A buffer
    // passes as its own destination only when it is square.
    if (!IsTransformed(source) || !destination.IsValid() ||
        destination.GetDepth() != source.GetDepth() ||
        destination.GetWidth() != source.GetHeight() ||
        destination.GetHeight() != source.GetWidth())
        return;
    if (source.GetDepth() == 32)
        Rotate<uint32_t>(source, destination, clockwise);
    else
        Rotate<uint8_t>(source, destination, clockwise);
}

std::unique_ptr<ImageBuffer> NewLike(const ImageBuffer& source, const FWRect& bounds)
{
    // The unique_ptr frees a buffer whose bitmap was refused. The new buffer has no mask, even
    // when the source has one.
    std::unique_ptr<ImageBuffer> result(new ImageBuffer(bounds, source.GetDepth()));
    if (!result->IsValid())
        return nullptr;
    return result;
}

std::unique_ptr<ImageBuffer> NewTurned(const ImageBuffer& source, bool clockwise)
{
    // Bounds of left 10, top 20, right 40, bottom 30 become left 20, top 10, right 30, bottom 40:
    // 30 x 10 turns into 10 x 30, as RotateInto demands.
    const FWRect& b = source.GetBounds();
    // Top and left exchanged, bottom and right exchanged.
    std::unique_ptr<ImageBuffer> result =
        NewLike(source, FWRect(b.top, b.left, b.bottom, b.right));
    if (result)
        RotateInto(source, *result, clockwise);
    return result;
}

// Bytes of one row's pixels (for depth 1, whole bytes of bits).
size_t PixelBytesOf(const ImageBuffer& image)
{
    // Bits round up to whole bytes: width 10 takes (10 + 7) / 8 = 2. GetBytesPerPixel is 0 at
    // depth 1, hence the separate case.
    const int32_t width = std::max(image.GetWidth(), 0);
    if (image.GetDepth() == 1)
        return static_cast<size_t>((width + 7) / 8);
    return static_cast<size_t>(width) * static_cast<size_t>(image.GetBytesPerPixel());
}

template <typename Pixel>
void Mirror(const ImageBuffer& source, ImageBuffer& destination, bool horizontal, bool vertical)
{
    const SourceRows rows(source, destination);
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        const Pixel* from = rows.Row<Pixel>(y);
        // Both flags together give the half turn. In a row of 4, column 0 goes to column 3.
        Pixel* to = RowOf<Pixel>(destination, vertical ? height - 1 - y : y);
        for (int32_t x = 0; x < width; ++x)
            to[horizontal ? width - 1 - x : x] = from[x];
    }
}

// The mirrors keep the size, so a buffer can be its own destination (the source rows are
// then a copy).
void MirrorInto(const ImageBuffer& source, ImageBuffer& destination, bool horizontal,
                bool vertical)
{
    // The destination's size and depth are not compared with the source's: the callers here pass
    // the source itself or a buffer from NewLike.
    if (!source.IsValid() || !destination.IsValid())
        return;
    if (source.GetDepth() == 1 && !horizontal) {
        // Whole rows of bits move; columns stay.
        const SourceRows rows(source, destination);
        const size_t rowBytes = PixelBytesOf(source);
        const int32_t height = source.GetHeight();
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(destination.GetRow(height - 1 - y), rows.Row<uint8_t>(y), rowBytes);
        return;
    }
    if (!IsTransformed(source))
        return;
    if (source.GetDepth() == 32)
        Mirror<uint32_t>(source, destination, horizontal, vertical);
    else
        Mirror<uint8_t>(source, destination, horizontal, vertical);
}

std::unique_ptr<ImageBuffer> NewMirrored(const ImageBuffer& source, bool horizontal,
                                         bool vertical)
{
    std::unique_ptr<ImageBuffer> result = NewLike(source, source.GetBounds());
    if (result)
        MirrorInto(source, *result, horizontal, vertical);
    return result;
}

} // namespace

std::unique_ptr<ImageBuffer> ImageRotate90(const ImageBuffer& source)
{
    return NewTurned(source, true);
}

void ImageRotate90Into(const ImageBuffer& source, ImageBuffer& destination)
{
    RotateInto(source, destination, true);
}

std::unique_ptr<ImageBuffer> ImageRotate270(const ImageBuffer& source)
{
    return NewTurned(source, false);
}

void ImageRotate270Into(const ImageBuffer& source, ImageBuffer& destination)
{
    RotateInto(source, destination, false);
}

std::unique_ptr<ImageBuffer> ImageRotate180(const ImageBuffer& source)
{
    return NewMirrored(source, true, true);
}

void ImageRotate180InPlace(ImageBuffer& image)
{
    if (IsTransformed(image))
        MirrorInto(image, image, true, true);
}

std::unique_ptr<ImageBuffer> ImageFlipHorizontal(const ImageBuffer& source)
{
    return NewMirrored(source, true, false);
}

void ImageFlipHorizontalInPlace(ImageBuffer& image)
{
    if (IsTransformed(image))
        MirrorInto(image, image, true, false);
}

std::unique_ptr<ImageBuffer> ImageFlipVertical(const ImageBuffer& source)
{
    return NewMirrored(source, false, true);
}

void ImageFlipVerticalInPlace(ImageBuffer& image)
{
    // Needs no IsTransformed test: at depth 1 MirrorInto moves whole rows for this mirror.
    MirrorInto(image, image, false, true);
}
