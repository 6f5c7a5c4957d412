#ifndef IMAGEFIXTURESUPPORT_H
#define IMAGEFIXTURESUPPORT_H

// The disk-image tests' common ground: the fixture resource file the resource compiler made
// into "fixtures/" of the working folder, the pixels the fixture encoder says each image
// must decode to, and comparisons of decoded images with them.

#include "FWColor.h"
#include "FWResourceFile.h"
#include "ImageBuffer.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace ImageFixtures {

inline const char* const kImagesFile = "fixtures/Images.rsrc";

inline std::string EncodedPath(const std::string& name)
{
    return "fixtures/encoded/" + name;
}

inline uint32_t Big32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(s[at + i]);
    return v;
}

inline uint16_t Big16(const std::string& s, size_t at)
{
    return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1]));
}

// What an image must decode to: its bounds and its pixels row by row (empty bounds for an
// image without a bitmap).
struct Golden {
    FWRect bounds;
    std::vector<FWColor> pixels;
    bool loaded = false;

    int32_t Width() const { return bounds.Width(); }
    int32_t Height() const { return bounds.Height(); }
    const FWColor& At(int32_t x, int32_t y) const { return pixels[size_t(y * Width() + x)]; }
    bool IsOpaque() const
    {
        for (const FWColor& p : pixels)
            if (p.alpha != 255)
                return false;
        return true;
    }
};

inline Golden ReadGolden(const std::string& name)
{
    Golden g;
    const std::string s = ReadWholeFile(EncodedPath(name + ".gold"));
    if (s.size() < 16)
        return g;
    g.bounds = FWRect(int16_t(Big32(s, 0)), int16_t(Big32(s, 4)), int16_t(Big32(s, 8)),
                      int16_t(Big32(s, 12)));
    const size_t count = g.bounds.IsEmpty() ? 0 : size_t(g.Width()) * size_t(g.Height());
    if (s.size() != 16 + 4 * count)
        return g;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 16 + 4 * i;
        g.pixels.push_back(FWColor(uint8_t(s[at]), uint8_t(s[at + 1]), uint8_t(s[at + 2]),
                                   uint8_t(s[at + 3])));
    }
    g.loaded = true;
    return g;
}

inline std::string Describe(const FWColor& c)
{
    std::ostringstream out;
    out << "(a " << int(c.alpha) << ", r " << int(c.red) << ", g " << int(c.green) << ", b "
        << int(c.blue) << ")";
    return out.str();
}

inline bool MaskBit(const ImageBuffer& mask, int32_t x, int32_t y)
{
    return (mask.GetRow(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

// Bounds, every pixel, and the mask: none for an opaque image, else a bit set exactly where
// the pixel is transparent.
inline ::testing::AssertionResult MatchesGolden(const ImageBuffer& image, const Golden& g)
{
    if (!g.loaded)
        return ::testing::AssertionFailure() << "the golden file is missing or damaged";
    if (g.pixels.empty()) {
        if (image.IsValid())
            return ::testing::AssertionFailure() << "the image has a bitmap; none expected";
        return ::testing::AssertionSuccess();
    }
    if (!image.IsValid())
        return ::testing::AssertionFailure() << "the image has no bitmap";
    if (image.GetBounds() != g.bounds)
        return ::testing::AssertionFailure()
               << "bounds (" << image.GetBounds().left << ", " << image.GetBounds().top << ", "
               << image.GetBounds().right << ", " << image.GetBounds().bottom << "), expected ("
               << g.bounds.left << ", " << g.bounds.top << ", " << g.bounds.right << ", "
               << g.bounds.bottom << ")";
    int32_t wrong = 0;
    std::ostringstream report;
    for (int32_t y = 0; y < g.Height(); ++y)
        for (int32_t x = 0; x < g.Width(); ++x) {
            const FWColor& got = image.GetRow32(y)[x];
            if (got != g.At(x, y) && ++wrong <= 5)
                report << " (" << x << ", " << y << "): " << Describe(got) << " expected "
                       << Describe(g.At(x, y)) << ";";
        }
    if (wrong > 0)
        return ::testing::AssertionFailure() << wrong << " pixels differ:" << report.str();
    const ImageBuffer* mask = image.GetMask();
    if (g.IsOpaque())
        return mask ? ::testing::AssertionFailure() << "an opaque image has a mask"
                    : ::testing::AssertionSuccess();
    if (!mask || !mask->IsValid() || mask->GetBounds() != g.bounds)
        return ::testing::AssertionFailure() << "the mask is missing or of other bounds";
    for (int32_t y = 0; y < g.Height(); ++y)
        for (int32_t x = 0; x < g.Width(); ++x)
            if (MaskBit(*mask, x, y) != (g.At(x, y).alpha == 0))
                return ::testing::AssertionFailure() << "mask bit (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// Every test starts with a clean resource table holding the fixture file, and leaves every
// file closed.
class ImageResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWResInit();
        fRef = FWResOpenResFileCPath(kImagesFile);
        ASSERT_NE(fRef, 0) << kImagesFile << " did not open";
    }

    void TearDown() override
    {
        for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
            FWResCloseResFile(ref);
        FWResInit();
    }

    // The resource's bytes, as the fixture file holds them.
    static std::string ResourceBytes(uint32_t type, int16_t id)
    {
        FWHandle h = FWResGetResource(type, id);
        if (!h)
            return std::string();
        std::string bytes(*h, size_t(FWGetHandleSize(h)));
        FWResReleaseResource(h);
        return bytes;
    }

    int16_t fRef = 0;
};

} // namespace ImageFixtures

#endif
