#ifndef IMAGECOMBINERS_H
#define IMAGECOMBINERS_H

#include <cstdint>

class FWColor;
class FWRect;
class ImageBuffer;

// Pixel-combining operations on 32-bit buffers, source first, then destination; nothing
// happens unless both are valid and 32 bits deep.
//
// The whole-buffer forms need buffers of equal width and height. The rectangle forms take
// a source and a destination rectangle of equal size, each relative to its own buffer's
// top-left corner; each is clipped to its buffer, and every cut of one rectangle's edge
// moves the other's matching edge by as much. Rectangles of different sizes, or nothing
// left after clipping, do nothing.

// d = s.
void ImageCopy(const ImageBuffer& source, ImageBuffer& destination);
void ImageCopy(const ImageBuffer& source, ImageBuffer& destination,
               const FWRect& sourceRect, const FWRect& destinationRect);

// d = s unless s equals key in all four bytes.
void ImageCopyExceptColor(const ImageBuffer& source, ImageBuffer& destination,
                          const FWColor& key);
void ImageCopyExceptColor(const ImageBuffer& source, ImageBuffer& destination,
                          const FWColor& key, const FWRect& sourceRect,
                          const FWRect& destinationRect);

// d = s unless s is 0.
void ImageCopyNonZero(const ImageBuffer& source, ImageBuffer& destination);
void ImageCopyNonZero(const ImageBuffer& source, ImageBuffer& destination,
                      const FWRect& sourceRect, const FWRect& destinationRect);

// d = s where s is not fully transparent.
void ImageCopyVisible(const ImageBuffer& source, ImageBuffer& destination);
void ImageCopyVisible(const ImageBuffer& source, ImageBuffer& destination,
                      const FWRect& sourceRect, const FWRect& destinationRect);

// By the source's alpha a: 0 leaves d, 255 copies s, otherwise each of red, green, blue
// becomes (s * a + d * (255 - a)) / 255 and d's alpha byte becomes 0 (the result is meant
// for the screen, which has no alpha).
void ImageBlendOver(const ImageBuffer& source, ImageBuffer& destination);
void ImageBlendOver(const ImageBuffer& source, ImageBuffer& destination,
                    const FWRect& sourceRect, const FWRect& destinationRect);

// Red, green, blue become min(s + d, 255); d's alpha byte becomes 0.
void ImageAddColors(const ImageBuffer& source, ImageBuffer& destination);
void ImageAddColors(const ImageBuffer& source, ImageBuffer& destination,
                    const FWRect& sourceRect, const FWRect& destinationRect);

// amount 0..255 of the way from d to s, every channel including alpha:
// d + (s - d) * amount / 255, truncated toward zero. Amount 0 does nothing.
void ImageCrossfade(const ImageBuffer& source, ImageBuffer& destination, int32_t amount);
void ImageCrossfade(const ImageBuffer& source, ImageBuffer& destination, int32_t amount,
                    const FWRect& sourceRect, const FWRect& destinationRect);

// The alpha byte of every pixel (of the rectangle, clipped to the buffer) becomes value.
void ImageSetAlpha(ImageBuffer& image, uint8_t value);
void ImageSetAlpha(ImageBuffer& image, uint8_t value, const FWRect& rect);

// Copies a caller's 32-bit pixels, the buffer's width x height of them, rows rowBytes
// apart, into a 32-bit buffer.
void ImageLoadPixels(const void* pixels, int32_t rowBytes, ImageBuffer& image);

#endif
