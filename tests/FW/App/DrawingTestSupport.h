#ifndef DRAWINGTESTSUPPORT_H
#define DRAWINGTESTSUPPORT_H

// What the drawing tests share: a shown framework window to draw into and read back, and
// helpers that turn content coordinates into client pixels and count pixels.

#include "FrameworkTestApp.h"

#include "FWColor.h"
#include "FWDisplay.h"
#include "FWWindow.h"
#include "ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace DrawingTest {

// A rectangle for the calls that take one by address (null meaning the whole area), alive
// until the end of the statement that makes it.
class Rect {
public:
    Rect(int16_t left, int16_t top, int16_t right, int16_t bottom) : fRect(left, top, right, bottom) {}
    operator const FWRect*() const { return &fRect; }

private:
    FWRect fRect;
};

// The content insets of a window from its constructor.
constexpr int32_t kSide = 3;
constexpr int32_t kTop = 25;

// A shown document window with its first paint done, deleted with the object.
class TestWindow {
public:
    explicit TestWindow(int16_t width = 160, int16_t height = 120)
        : fWindow(new FWWindow(FWWindow::Document))
    {
        EXPECT_TRUE(fWindow->Open(nullptr, FWRect(30, 30, static_cast<int16_t>(30 + width),
                                                  static_cast<int16_t>(30 + height))));
        fWindow->Show();
        Settle();
    }
    ~TestWindow()
    {
        delete fWindow;
        FrameworkTest::PumpPending();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    FWWindow* Get() const { return fWindow; }
    HWND Handle() const { return fWindow->GetHWND(); }
    FrameworkTest::WindowPixels Pixels() const { return FrameworkTest::WindowPixels(Handle()); }
    // Lets every pending paint happen, so that later drawing is not painted over.
    void Settle() const
    {
        FrameworkTest::PaintNow(Handle());
        FrameworkTest::PumpFor(20);
    }

private:
    FWWindow* fWindow;
};

// Pins the display scale for one test and puts it back to 1.
class ScaleScope {
public:
    explicit ScaleScope(float scale) { FWFixDisplayScale(scale); }
    ~ScaleScope() { FWFixDisplayScale(1.0f); }
    ScaleScope(const ScaleScope&) = delete;
    ScaleScope& operator=(const ScaleScope&) = delete;
};

inline uint32_t Rgb(const FWColor& color)
{
    return FrameworkTest::Rgb(color.red, color.green, color.blue);
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The client pixel of a content point of a window at display scale 1.
inline uint32_t ContentPixel(const FrameworkTest::WindowPixels& pixels, int32_t h, int32_t v)
{
    return pixels.At(h + kSide, v + kTop);
}

// How many pixels of the client area inside [left, right) x [top, bottom) have the colour.
inline int32_t CountPixels(const FrameworkTest::WindowPixels& pixels, uint32_t color,
                           int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if (pixels.At(x, y) == color)
                ++count;
    return count;
}

// How many pixels of the content area (inside the frame that the window draws itself) have
// the colour.
inline int32_t CountContentPixels(const FrameworkTest::WindowPixels& pixels, uint32_t color)
{
    return CountPixels(pixels, color, kSide, kTop, pixels.Width() - kSide, pixels.Height() - kSide);
}

// An opaque 32-bit image at (0, 0) filled with one colour.
inline std::unique_ptr<ImageBuffer> SolidImage(int16_t width, int16_t height, const FWColor& color)
{
    std::unique_ptr<ImageBuffer> image(new ImageBuffer(FWRect(0, 0, width, height), 32));
    EXPECT_TRUE(image->IsValid());
    image->Fill(color);
    return image;
}

// A pixel of a 32-bit image as 0x00RRGGBB.
inline uint32_t ImagePixel(const ImageBuffer& image, int32_t x, int32_t y)
{
    const FWColor& pixel = image.GetRow32(y)[x];
    return FrameworkTest::Rgb(pixel.red, pixel.green, pixel.blue);
}

inline int32_t CountImagePixels(const ImageBuffer& image, uint32_t color)
{
    int32_t count = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            if (ImagePixel(image, x, y) == color)
                ++count;
    return count;
}

} // namespace DrawingTest

#endif
