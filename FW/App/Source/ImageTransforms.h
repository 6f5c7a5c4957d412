#ifndef IMAGETRANSFORMS_H
#define IMAGETRANSFORMS_H

#include <memory>

class ImageBuffer;

// Rotations and mirrors of whole buffers. Source pixel (x, y) of a W x H buffer goes to
//   Rotate90   (H - 1 - y, x)          Rotate270        (y, W - 1 - x)
//   Rotate180  (W - 1 - x, H - 1 - y)  FlipHorizontal   (W - 1 - x, y)
//   FlipVertical (x, H - 1 - y)
// Depths 8 and 32 are transformed, the vertical mirrors also depth 1 (whole rows move).
// The forms that make a new buffer give it the source's depth (the rotations by 90 degrees
// the source's bounds with top/left and bottom/right exchanged, the others the source's
// bounds) and answer null when its bitmap cannot be made; for a depth that is not
// transformed the new buffer keeps its fresh pixels. The in-place and "Into" forms do
// nothing for such a depth, and the "Into" forms also unless the destination has the
// source's depth and the source's size turned by 90 degrees.

std::unique_ptr<ImageBuffer> ImageRotate90(const ImageBuffer& source);
void ImageRotate90Into(const ImageBuffer& source, ImageBuffer& destination);
std::unique_ptr<ImageBuffer> ImageRotate270(const ImageBuffer& source);
void ImageRotate270Into(const ImageBuffer& source, ImageBuffer& destination);
std::unique_ptr<ImageBuffer> ImageRotate180(const ImageBuffer& source);
void ImageRotate180InPlace(ImageBuffer& image);
std::unique_ptr<ImageBuffer> ImageFlipHorizontal(const ImageBuffer& source);
void ImageFlipHorizontalInPlace(ImageBuffer& image);
std::unique_ptr<ImageBuffer> ImageFlipVertical(const ImageBuffer& source);
void ImageFlipVerticalInPlace(ImageBuffer& image);

#endif
