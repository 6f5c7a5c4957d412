// The suite's image files, written here field by field and read through the file stream.

#include "DiskImage.h"
#include "FWImageFile.h"
#include "FWStreamExceptions.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct RGB {
    uint8_t r, g, b;
};

// One image of a file: its header fields, colour table and run-length pixel data.
struct FileImage {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t depth = 24;
    bool hasPixels = true;
    uint8_t alphaBits = 0;
    uint16_t background = 0;
    std::vector<RGB> colors;
    std::string pixels;  // run-length coded
};

void Put8(std::string& s, uint32_t v) { s += char(uint8_t(v)); }
void Put16(std::string& s, uint32_t v) { Put8(s, v >> 8); Put8(s, v); }
void Put32(std::string& s, uint32_t v) { Put16(s, v >> 16); Put16(s, v & 0xFFFF); }

// The frame layout of the image engine: time, bounds, depth, type (indexed up to 8 bits),
// the data rectangle (the bounds), compression 1, alpha bits, data size, colour count,
// background index, the colours and the pixels. An image without pixels has data size 0.
std::string Encode(const FileImage& image)
{
    std::string s;
    Put32(s, 0);  // the time
    Put16(s, uint16_t(image.top)); Put16(s, uint16_t(image.left));
    Put16(s, uint16_t(image.bottom)); Put16(s, uint16_t(image.right));
    Put8(s, image.depth);
    Put8(s, image.depth <= 8 ? 1 : 0);
    Put16(s, uint16_t(image.top)); Put16(s, uint16_t(image.left));
    Put16(s, uint16_t(image.bottom)); Put16(s, uint16_t(image.right));
    Put8(s, 1);
    Put8(s, image.alphaBits);
    Put32(s, image.hasPixels ? uint32_t(image.pixels.size()) : 0);
    Put16(s, uint32_t(image.colors.size()));
    Put16(s, image.background);
    for (const RGB& c : image.colors) {
        Put8(s, c.r); Put8(s, c.g); Put8(s, c.b);
    }
    return image.hasPixels ? s + image.pixels : s;
}

// Built by appending: assigning a braced list trips a false null-pointer warning of the
// compiler's vector code.
std::vector<RGB> Colors(std::initializer_list<RGB> list)
{
    std::vector<RGB> colors;
    for (const RGB& c : list)
        colors.push_back(c);
    return colors;
}

std::string EncodeFile(const std::vector<FileImage>& images)
{
    std::string s;
    Put16(s, 0x0101);  // not used
    Put32(s, uint32_t(images.size()));
    for (const FileImage& image : images)
        s += Encode(image);
    return s;
}

// Run-length pieces: a value repeated n times (1..128) or n literal values.
std::string Repeat(int n, const std::string& value)
{
    std::string s;
    Put8(s, uint32_t(n - 1));
    return s + value;
}

std::string Literal(const std::vector<std::string>& values)
{
    std::string s;
    Put8(s, uint32_t(values.size() + 127));
    for (const std::string& v : values)
        s += v;
    return s;
}

std::string V(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        Put8(s, uint32_t(b));
    return s;
}

FileImage Image24(int16_t width, int16_t height)
{
    FileImage image;
    image.right = width;
    image.bottom = height;
    image.depth = 24;
    return image;
}

class DiskImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fDir = std::string("scratch/") + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(fDir);
        std::filesystem::create_directories(fDir);
    }

    std::string Write(const std::string& content, const std::string& name = "image.img")
    {
        const std::string path = fDir + "/" + name;
        WriteWholeFile(path, content);
        return path;
    }

    static FWColor At(const DiskImage& image, int32_t x, int32_t y) { return image.GetRow32(y)[x]; }

    std::string fDir;
};

TEST_F(DiskImageFileTest, FullColourPixelsFillTheRows)
{
    FileImage image = Image24(3, 2);
    image.left = 10;
    image.top = 20;
    image.right = 13;
    image.bottom = 22;
    // Two pixels of one colour, then four literals: the run crosses from row 0 to row 1.
    image.pixels = Repeat(2, V({1, 2, 3})) +
                   Literal({V({4, 5, 6}), V({7, 8, 9}), V({10, 11, 12}), V({13, 14, 15})});
    DiskImage disk(FWDynamicString(Write(EncodeFile({image})).c_str()));
    ASSERT_TRUE(disk.Load());
    EXPECT_EQ(disk.GetBounds(), FWRect(10, 20, 13, 22));
    EXPECT_EQ(disk.GetSourceDepth(), 24);
    EXPECT_EQ(At(disk, 0, 0), FWColor(255, 1, 2, 3));
    EXPECT_EQ(At(disk, 1, 0), FWColor(255, 1, 2, 3));
    EXPECT_EQ(At(disk, 2, 0), FWColor(255, 4, 5, 6));
    EXPECT_EQ(At(disk, 0, 1), FWColor(255, 7, 8, 9));
    EXPECT_EQ(At(disk, 2, 1), FWColor(255, 13, 14, 15));
    EXPECT_EQ(disk.GetMask(), nullptr);
}

TEST_F(DiskImageFileTest, IndexedPixelsAndTheirTable)
{
    FileImage image = Image24(4, 1);
    image.depth = 8;
    image.colors = Colors({{200, 0, 0}, {0, 200, 0}, {0, 0, 200}});
    image.background = 1;
    // Index 7 is past the three colours: its entry holds no colour, so the pixel is opaque
    // black, as the image engine reads it.
    image.pixels = Literal({V({2}), V({7}), V({0})}) + Repeat(1, V({1}));
    DiskImage disk(FWDynamicString(Write(EncodeFile({image})).c_str()));
    ASSERT_TRUE(disk.Load());
    EXPECT_EQ(disk.GetSourceDepth(), 8);
    EXPECT_EQ(disk.GetBackgroundColor(), FWColor(255, 0, 200, 0));
    EXPECT_EQ(At(disk, 0, 0), FWColor(255, 0, 0, 200));
    EXPECT_EQ(At(disk, 1, 0), FWColor(255, 0, 0, 0));
    EXPECT_EQ(At(disk, 2, 0), FWColor(255, 200, 0, 0));
    EXPECT_EQ(At(disk, 3, 0), FWColor(255, 0, 200, 0));
}

TEST_F(DiskImageFileTest, AlphaPixelsAreFlattenedOverTheBackground)
{
    FileImage image = Image24(4, 1);
    image.depth = 32;
    image.colors = Colors({{9, 9, 9}, {100, 50, 250}});
    image.background = 1;
    image.pixels = Literal({V({255, 10, 20, 30}), V({0, 1, 2, 3}), V({128, 200, 100, 0}),
                            V({1, 255, 255, 255})});
    DiskImage disk(FWDynamicString(Write(EncodeFile({image})).c_str()));
    ASSERT_TRUE(disk.Load());
    EXPECT_EQ(At(disk, 0, 0), FWColor(0, 10, 20, 30));
    EXPECT_EQ(At(disk, 1, 0), FWColor(0, 100, 50, 250));  // alpha 0: the background
    // (c * a + (255 - a) * background) / 255, truncated.
    EXPECT_EQ(At(disk, 2, 0), FWColor(0, (200 * 128 + 127 * 100) / 255,
                                      (100 * 128 + 127 * 50) / 255, (127 * 250) / 255));
    EXPECT_EQ(At(disk, 3, 0), FWColor(0, (255 + 254 * 100) / 255, (255 + 254 * 50) / 255,
                                      (255 + 254 * 250) / 255));
    // File images build no mask.
    EXPECT_EQ(disk.GetMask(), nullptr);
}

TEST_F(DiskImageFileTest, EightAlphaBitsMakeFullColourThirtyTwoBits)
{
    FileImage image = Image24(1, 1);
    image.alphaBits = 8;
    image.colors = Colors({{0, 0, 0}});
    image.pixels = Repeat(1, V({0, 1, 2, 3}));
    DiskImage disk(FWDynamicString(Write(EncodeFile({image})).c_str()));
    ASSERT_TRUE(disk.Load());
    EXPECT_EQ(disk.GetSourceDepth(), 32);
    EXPECT_EQ(At(disk, 0, 0), FWColor(0, 0, 0, 0));
}

TEST_F(DiskImageFileTest, BackgroundIndexPastTheTableIsClear)
{
    FileImage image = Image24(1, 1);
    image.depth = 32;
    image.colors = Colors({{1, 2, 3}});
    image.background = 5;
    image.pixels = Repeat(1, V({0, 50, 60, 70}));
    DiskImage disk(FWDynamicString(Write(EncodeFile({image})).c_str()));
    ASSERT_TRUE(disk.Load());
    EXPECT_EQ(disk.GetBackgroundColor(), FWColor());
    EXPECT_EQ(At(disk, 0, 0), FWColor());
}

TEST_F(DiskImageFileTest, ImageWithoutPixelDataHasItsBitmapOnly)
{
    FileImage image = Image24(5, 4);
    image.hasPixels = false;
    DiskImage disk(FWDynamicString(Write(EncodeFile({image})).c_str()));
    ASSERT_TRUE(disk.Load());
    ASSERT_TRUE(disk.IsValid());
    EXPECT_EQ(disk.GetBounds(), FWRect(0, 0, 5, 4));
    EXPECT_EQ(At(disk, 4, 3), FWColor());
}

TEST_F(DiskImageFileTest, ChoosesAnImageByIndexOrOffset)
{
    std::vector<FileImage> images;
    for (uint8_t i = 0; i < 3; ++i) {
        FileImage image = Image24(int16_t(1 + i), 1);
        for (uint8_t n = 0; n < i; ++n)  // tables of different sizes
            image.colors.push_back(RGB{i, n, n});
        image.pixels = Repeat(1 + i, V({10 * i, 1, 1}));
        images.push_back(image);
    }
    const std::string path = Write(EncodeFile(images));
    for (int32_t index = 0; index < 3; ++index) {
        DiskImage disk{FWDynamicString(path.c_str())};
        ASSERT_TRUE(disk.Load(index, 0)) << index;
        EXPECT_EQ(disk.GetWidth(), 1 + index);
        EXPECT_EQ(At(disk, 0, 0), FWColor(255, 10 * index, 1, 1));
    }
    // The offset, when given, wins over the index.
    const int32_t third = int32_t(6 + Encode(images[0]).size() + Encode(images[1]).size());
    DiskImage disk{FWDynamicString(path.c_str())};
    ASSERT_TRUE(disk.Load(0, third));
    EXPECT_EQ(disk.GetWidth(), 3);
}

TEST_F(DiskImageFileTest, StreamFailuresPropagate)
{
    FileImage image = Image24(4, 4);
    image.pixels = Repeat(16, V({1, 2, 3}));
    const std::string whole = EncodeFile({image});

    DiskImage missing{FWDynamicString((fDir + "/none.img").c_str())};
    EXPECT_THROW(missing.Load(), FWOpenFailedException);

    // Cut in the file header and in the image header: the stream's exception; cut in the
    // pixel data, the header announces more than the file holds.
    for (size_t cut : {size_t(3), size_t(20)}) {
        DiskImage disk{FWDynamicString(Write(whole.substr(0, cut), "cut.img").c_str())};
        EXPECT_THROW(disk.Load(), FWStreamException) << cut;
    }
    DiskImage cut{FWDynamicString(Write(whole.substr(0, whole.size() - 2), "cut.img").c_str())};
    EXPECT_THROW(cut.Load(), FWImageDataException);
    // An index past the images runs into the end of the file.
    DiskImage far{FWDynamicString(Write(whole, "one.img").c_str())};
    EXPECT_THROW(far.Load(40000, 0), FWStreamException);
    EXPECT_THROW(far.Load(0, 1 << 20), FWStreamException);
}

TEST_F(DiskImageFileTest, DamagedLengthsNeverMoveBackwards)
{
    // A skipped image whose data length reads as negative must not send the reader back
    // to where it started.
    FileImage image = Image24(1, 1);
    image.pixels = Repeat(1, V({1, 2, 3}));
    std::string bytes = EncodeFile({image, image});
    const size_t length = 6 + 24;  // the first image's data size
    bytes[length] = char(0xFF);
    bytes[length + 1] = char(0xFF);
    bytes[length + 2] = char(0xFF);
    bytes[length + 3] = char(0xE0);
    DiskImage disk{FWDynamicString(Write(bytes).c_str())};
    EXPECT_THROW(disk.Load(1, 0), FWImageDataException);
}

} // namespace
