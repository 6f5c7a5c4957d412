/*
 * Combines the pixels of one 32-bit buffer into another through small function objects, each
 * holding the rule for one source and one destination pixel. The two-buffer functions pick a rule
 * and pass it to CombineWhole or CombineRects; CombineWhole checks for equal sizes and calls
 * CombineRects, which clips both rectangles and runs the rule over what is left. The destination
 * is changed in place, and a call that did nothing is not reported. Setting alpha and loading a
 * caller's pixels have loops of their own. Masks are neither read nor changed here.
 */
#include "ImageCombiners.h"

#include "FWColor.h"
#include "FWRect.h"
#include "ImageBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// A rectangle in 32-bit numbers, so that clipping 16-bit edges cannot overflow.
struct Span {
    // Edges are offsets from the buffer's top-left corner, which is how CombineRects turns them
    // into rows and columns; the buffer's own bounds play no part.
    explicit Span(const FWRect& r)
        : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    Span(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Clipping a rectangle that lies wholly outside can leave right before left, so equality alone
    // would not be enough.
    bool IsEmpty() const { return right <= left || bottom <= top; }

    int32_t left, top, right, bottom;
};

// Clips a to 0..width by 0..height, moving b's matching edges by the same amounts.
void ClipPair(Span& a, int32_t width, int32_t height, Span& b)
{
    // With width 8, a running from -3 to 10 and b from 5 to 18 end as 0 to 8 and 8 to 16: the left
    // cut of 3 and the right cut of 2 are made in both. Spans of equal size therefore stay equal,
    // and b's edges move only inward.
    if (a.left < 0) {
        b.left -= a.left;
        a.left = 0;
    }
    if (a.top < 0) {
        b.top -= a.top;
        a.top = 0;
    }
    if (a.right > width) {
        b.right -= a.right - width;
        a.right = width;
    }
    if (a.bottom > height) {
        b.bottom -= a.bottom - height;
        a.bottom = height;
    }
}

bool AreCombinable(const ImageBuffer& source, const ImageBuffer& destination)
{
    return source.IsValid() && destination.IsValid() && source.GetDepth() == 32 &&
           destination.GetDepth() == 32;
}

// Runs op(s, d) over the pixels of two equal rectangles, after clipping both.
template <typename Op>
void CombineRects(const ImageBuffer& source, ImageBuffer& destination, const FWRect& sourceRect,
                  const FWRect& destinationRect, Op op)
{
    if (!AreCombinable(source, destination))
        return;
    Span from(sourceRect);
    Span to(destinationRect);
    // ClipPair keeps the sizes equal only if they start equal, and the loop below takes its counts
    // from the source rectangle alone.
    if (from.Width() != to.Width() || from.Height() != to.Height())
        return;
    ClipPair(from, source.GetWidth(), source.GetHeight(), to);
    // This second call may cut from again, but only inward, so it stays inside the source as the
    // first call left it.
    ClipPair(to, destination.GetWidth(), destination.GetHeight(), from);
    if (from.IsEmpty() || to.IsEmpty())
        return;
    const int32_t width = from.Width();
    const int32_t height = from.Height();
    for (int32_t y = 0; y < height; ++y) {
        const FWColor* s = source.GetRow32(from.top + y) + from.left;
        FWColor* d = destination.GetRow32(to.top + y) + to.left;
        for (int32_t x = 0; x < width; ++x)
            op(s[x], d[x]);
    }
}

template <typename Op>
void CombineWhole(const ImageBuffer& source, ImageBuffer& destination, Op op)
{
    if (!AreCombinable(source, destination) || source.GetWidth() != destination.GetWidth() ||
        source.GetHeight() != destination.GetHeight())
        return;
    // Starts at 0, 0 whatever the bounds of the two buffers are, so buffers at different positions
    // still match corner to corner.
    const FWRect whole(0, 0, static_cast<int16_t>(source.GetWidth()),
                       static_cast<int16_t>(source.GetHeight()));
    CombineRects(source, destination, whole, whole, op);
}

struct Copy {
    void operator()(const FWColor& s, FWColor& d) const { d = s; }
};

// With FWColor() as the key this makes the non-zero copies; a pixel with alpha 0 and some colour
// passes there but not in CopyVisible.
struct CopyExcept {
    explicit CopyExcept(const FWColor& k) : key(k) {}
    void operator()(const FWColor& s, FWColor& d) const
    {
        if (s != key)
            d = s;
    }
    FWColor key;
};

struct CopyVisible {
    void operator()(const FWColor& s, FWColor& d) const
    {
        if (s.alpha != 0)
            d = s;
    }
};

// The products are made in int and the result lies between s and d, so the byte cannot wrap. For s
// 200, d 100 and a 128: (25600 + 12700) / 255 = 150.
uint8_t Over(uint8_t s, uint8_t d, int32_t a)
{
    return static_cast<uint8_t>((s * a + d * (255 - a)) / 255);
}

struct BlendOver {
    void operator()(const FWColor& s, FWColor& d) const
    {
        // The three cases leave different alpha bytes: at 0 the destination keeps its own, at 255
        // it gets 255 with the copy, and in between it is set to 0.
        const int32_t a = s.alpha;
        if (a == 0)
            return;
        if (a == 255) {
            d = s;
            return;
        }
        d.red = Over(s.red, d.red, a);
        d.green = Over(s.green, d.green, a);
        d.blue = Over(s.blue, d.blue, a);
        d.alpha = 0;
    }
};

// The sum is formed in int, so 200 + 100 is 300 and becomes 255, where a byte would have wrapped
// to 44.
uint8_t Add(uint8_t s, uint8_t d)
{
    return static_cast<uint8_t>(std::min(s + d, 255));
}

// The source's alpha plays no part: a pixel with alpha 0 still adds its colours.
struct AddColors {
    void operator()(const FWColor& s, FWColor& d) const
    {
        d.red = Add(s.red, d.red);
        d.green = Add(s.green, d.green);
        d.blue = Add(s.blue, d.blue);
        d.alpha = 0;
    }
};

// With s 10, d 13 and amount 100, -300 / 255 gives -1 and the result is 12. At amount 255 the
// quotient is exactly s - d, so the result is s.
uint8_t Fade(uint8_t s, uint8_t d, int32_t amount)
{
    // C++ division truncates toward zero, as the fade wants for s below d.
    return static_cast<uint8_t>(d + (s - d) * amount / 255);
}

struct Crossfade {
    // The amount has to be within 0 to 255 already; both ImageCrossfade forms pass it through
    // FadeAmount first.
    explicit Crossfade(int32_t a) : amount(a) {}
    void operator()(const FWColor& s, FWColor& d) const
    {
        d.red = Fade(s.red, d.red, amount);
        d.green = Fade(s.green, d.green, amount);
        d.blue = Fade(s.blue, d.blue, amount);
        d.alpha = Fade(s.alpha, d.alpha, amount);
    }
    int32_t amount;
};

// Amounts beyond 0..255 would carry a channel past its byte and wrap it round.
int32_t FadeAmount(int32_t amount)
{
    // 300 becomes 255, which ends in a full copy, and -5 becomes 0, which ImageCrossfade takes as
    // nothing to do.
    return std::max(0, std::min(amount, 255));
}

} // namespace

void ImageCopy(const ImageBuffer& source, ImageBuffer& destination)
{
    CombineWhole(source, destination, Copy());
}

void ImageCopy(const ImageBuffer& source, ImageBuffer& destination, const FWRect& sourceRect,
               const FWRect& destinationRect)
{
    CombineRects(source, destination, sourceRect, destinationRect, Copy());
}

void ImageCopyExceptColor(const ImageBuffer& source, ImageBuffer& destination,
                          const FWColor& key)
{
    CombineWhole(source, destination, CopyExcept(key));
}

void ImageCopyExceptColor(const ImageBuffer& source, ImageBuffer& destination,
                          const FWColor& key, const FWRect& sourceRect,
                          const FWRect& destinationRect)
{
    CombineRects(source, destination, sourceRect, destinationRect, CopyExcept(key));
}

void ImageCopyNonZero(const ImageBuffer& source, ImageBuffer& destination)
{
    CombineWhole(source, destination, CopyExcept(FWColor()));
}

void ImageCopyNonZero(const ImageBuffer& source, ImageBuffer& destination,
                      const FWRect& sourceRect, const FWRect& destinationRect)
{
    CombineRects(source, destination, sourceRect, destinationRect, CopyExcept(FWColor()));
}

void ImageCopyVisible(const ImageBuffer& source, ImageBuffer& destination)
{
    CombineWhole(source, destination, CopyVisible());
}

void ImageCopyVisible(const ImageBuffer& source, ImageBuffer& destination,
                      const FWRect& sourceRect, const FWRect& destinationRect)
{
    CombineRects(source, destination, sourceRect, destinationRect, CopyVisible());
}

void ImageBlendOver(const ImageBuffer& source, ImageBuffer& destination)
{
    CombineWhole(source, destination, BlendOver());
}

void ImageBlendOver(const ImageBuffer& source, ImageBuffer& destination,
                    const FWRect& sourceRect, const FWRect& destinationRect)
{
    CombineRects(source, destination, sourceRect, destinationRect, BlendOver());
}

void ImageAddColors(const ImageBuffer& source, ImageBuffer& destination)
{
    CombineWhole(source, destination, AddColors());
}

void ImageAddColors(const ImageBuffer& source, ImageBuffer& destination,
                    const FWRect& sourceRect, const FWRect& destinationRect)
{
    CombineRects(source, destination, sourceRect, destinationRect, AddColors());
}

void ImageCrossfade(const ImageBuffer& source, ImageBuffer& destination, int32_t amount)
{
    // Limited before the test, so that a negative amount is skipped just like 0.
    amount = FadeAmount(amount);
    if (amount != 0)
        CombineWhole(source, destination, Crossfade(amount));
}

void ImageCrossfade(const ImageBuffer& source, ImageBuffer& destination, int32_t amount,
                    const FWRect& sourceRect, const FWRect& destinationRect)
{
    amount = FadeAmount(amount);
    if (amount != 0)
        CombineRects(source, destination, sourceRect, destinationRect, Crossfade(amount));
}

void ImageSetAlpha(ImageBuffer& image, uint8_t value)
{
    if (!image.IsValid() || image.GetDepth() != 32)
        return;
    ImageSetAlpha(image, value,
                  FWRect(0, 0, static_cast<int16_t>(image.GetWidth()),
                         static_cast<int16_t>(image.GetHeight())));
}

// The rectangle counts from the image's top-left corner. Only the alpha byte is written; the
// colours and the mask stay as they were.
void ImageSetAlpha(ImageBuffer& image, uint8_t value, const FWRect& rect)
{
    if (!image.IsValid() || image.GetDepth() != 32)
        return;
    Span area(rect);
    // ClipPair moves a pair, and a single rectangle has no partner: this copy takes the matching
    // moves and is dropped.
    Span unused(area);
    ClipPair(area, image.GetWidth(), image.GetHeight(), unused);
    if (area.IsEmpty())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        FWColor* row = image.GetRow32(y);
        for (int32_t x = area.left; x < area.right; ++x)
            row[x].alpha = value;
    }
}

// The pointer is to the top row, with each pixel's bytes laid out as in FWColor. Row distance and
// row length are separate: at width 3, 12 bytes are copied per row even if rowBytes is 16, so the
// caller's padding is not read. The offset is formed as a signed number, so rowBytes may be
// negative for rows that run upwards in memory.
void ImageLoadPixels(const void* pixels, int32_t rowBytes, ImageBuffer& image)
{
    if (!pixels || !image.IsValid() || image.GetDepth() != 32)
        return;
    const uint8_t* from = static_cast<const uint8_t*>(pixels);
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * sizeof(FWColor);
    const int32_t height = image.GetHeight();
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.GetRow(y), from + static_cast<intptr_t>(y) * rowBytes, bytes);
}
