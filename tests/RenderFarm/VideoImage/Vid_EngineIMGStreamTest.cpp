// The engine reads a frame's data from the file as its rows are decoded; the frame decoder
// over the whole data held in memory (as the framework's disk images read it) is the plain
// path. Generated frames of every kind, larger than the bytes the engine takes at a time,
// with runs and planes that cross those windows and the rows, must read back the same
// through both, row for row, in loads of any size.

#include "VidTestSupport.h"

#include "FWImageFile.h"
#include "TestFiles.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A small generator of its own, so that every run makes the same frames.
class Noise {
public:
    explicit Noise(uint32_t seed) : fState(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        fState = fState * 1664525u + 1013904223u;
        return fState >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t fState;
};

// count units drawn by unit(), coded as the format's run-length stream:
// runs and literal packets of random lengths, cut where the units end.
std::string RunLengthUnits(Noise& noise, uint32_t count, const std::function<std::string()>& unit)
{
    std::string out;
    while (count > 0) {
        const uint32_t length = 1 + noise.Below(count < 128 ? count : 128);
        if (noise.Below(2) == 0) {
            out += char(length - 1);
            out += unit();
        } else {
            out += char(length + 127);
            for (uint32_t i = 0; i < length; ++i)
                out += unit();
        }
        count -= length;
    }
    return out;
}

std::string Plain(uint32_t count, const std::function<std::string()>& unit)
{
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
        out += unit();
    return out;
}

// One plane of a dynamic row: bytes in the signed-header code, literals and runs.
std::string PlaneBytes(Noise& noise, uint32_t bytes)
{
    std::string out;
    while (bytes > 0) {
        if (noise.Below(3) == 0 && bytes >= 2) {
            const uint32_t n = 2 + noise.Below(bytes - 1 < 128 ? bytes - 1 : 128);
            out += char(int8_t(1 - int32_t(n)));
            out += char(noise.Below(4) == 0 ? 0x3F : noise.Below(256));
            bytes -= n;
        } else {
            const uint32_t n = 1 + noise.Below(bytes < 128 ? bytes : 128);
            out += char(n - 1);
            for (uint32_t i = 0; i < n; ++i)
                out += char(noise.Below(256));
            bytes -= n;
        }
    }
    return out;
}

struct Kind {
    const char* what;
    uint8_t type, depth, alphaBits, compression;
    bool rangeGiven = false;  // Z-depth: its own range, else measured from the pixels
    bool rawDepth = false;
    bool inset = false;       // the data rectangle lies inside the bounds
};

// A whole frame of the kind, width x height, as a file's bytes; data receives the frame's
// pixel data, header its header.
std::string MakeFrame(const Kind& kind, int32_t width, int32_t height, uint32_t seed,
                      FWImageFrameHeader& header, std::string& colorBlock, std::string& data)
{
    Noise noise(seed);
    HeaderFields f;
    f.right = int16_t(width);
    f.bottom = int16_t(height);
    f.type = kind.type;
    f.depth = kind.depth;
    f.alphaBits = kind.alphaBits;
    f.compression = kind.compression;
    int32_t w = width;
    int32_t h = height;
    if (kind.inset) {
        f.dataLeft = 3;
        f.dataTop = 2;
        f.dataRight = int16_t(width - 5);
        f.dataBottom = int16_t(height - 1);
        w = f.dataRight - f.dataLeft;
        h = f.dataBottom - f.dataTop;
    }
    const bool depthFrame = kind.type == kFWImageZDepth || kind.type == kFWImageDynamic;
    if (depthFrame) {
        f.colorCount = 4;
        colorBlock = kind.rangeGiven ? BeFloat(1.0f) + BeFloat(2.0f) + BeFloat(40.0f)
                                     : std::string(12, '\0');
    } else {
        f.colorCount = kind.type == kFWImageIndexedColor ? int16_t(1 << kind.depth) : 1;
        f.backgroundIndex = int16_t(f.colorCount - 1);
        colorBlock.clear();
        for (int32_t i = 0; i < f.colorCount; ++i)
            colorBlock += Plain(3, [&] { return std::string(1, char(noise.Below(256))); });
    }

    std::function<std::string()> unit;
    uint32_t unitBytes = 0;
    uint32_t unitsPerRow = uint32_t(w);
    if (kind.type == kFWImageZDepth) {
        unitBytes = 4;
        unit = [&] {
            return noise.Below(5) == 0 ? BeFloat(std::numeric_limits<float>::infinity())
                                       : BeFloat(2.0f + float(noise.Below(3800)) / 100.0f);
        };
    } else if (kind.type == kFWImageIndexedColor) {
        unitBytes = 1;
        unitsPerRow = (uint32_t(w) * kind.depth + 7) / 8;
        unit = [&] { return std::string(1, char(noise.Below(256))); };
    } else {
        unitBytes = kind.depth == 16 ? 2 : kind.alphaBits == 8 ? 4 : 3;
        unit = [&] {
            std::string u;
            for (uint32_t i = 0; i < unitBytes; ++i)
                u += char(noise.Below(4) == 0 ? 0 : noise.Below(256));
            return u;
        };
    }
    data.clear();
    if (kind.type == kFWImageDynamic) {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t plane = 0; plane < 4; ++plane)
                data += PlaneBytes(noise, uint32_t(w) * 4);
    } else if (kind.compression == 1) {
        data = RunLengthUnits(noise, unitsPerRow * uint32_t(h), unit);
    } else {
        data = Plain(unitsPerRow * uint32_t(h), unit);
    }
    const std::string frame = FrameBytes(f, colorBlock, data);
    header.Decode(reinterpret_cast<const uint8_t*>(frame.data()));
    return frame;
}

// The plain path: the decoder over the data in memory, the colour block read as the engine
// reads it.
void PlainRows(const FWImageFrameHeader& header, const std::string& colorBlock,
               const std::string& data, bool rawDepth, std::vector<uint32_t>& pixels,
               std::vector<float>& floats)
{
    uint32_t table[kFWImageMaxColors] = {};
    FWImageDepthRange range;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(colorBlock.data());
    if (header.IsDepthFrame())
        range.Decode(block);
    else
        FWImageDecodeColors(block, header.colorCount, table);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    if (header.type == kFWImageZDepth && range.flag == 0.0f) {
        float nearest = 0, farthest = 0;
        if (FWImageFrameDecoder::MeasureDepths(header, bytes, uint32_t(data.size()), nearest,
                                               farthest))
            range.SetLimits(nearest, farthest);
    }
    FWImageFrameDecoder decoder(header, bytes, uint32_t(data.size()));
    std::vector<uint32_t> row(size_t(decoder.Width()));
    std::vector<float> rowFloats(size_t(decoder.Width()) * 4);
    while (decoder.NextRow()) {
        decoder.RowPixels(row.data(), table, range, rawDepth);
        pixels.insert(pixels.end(), row.begin(), row.end());
        decoder.RowFloats(rowFloats.data(), table, range);
        floats.insert(floats.end(), rowFloats.begin(), rowFloats.end());
    }
}

} // namespace

TEST(VidEngineIMGStream, FramesReadFromTheFileAsFromMemory)
{
    const Kind kinds[] = {
        {"full colour, 24 bits with alpha, run-length", kFWImageFullColor, 24, 8, 1},
        {"full colour, 24 bits, run-length", kFWImageFullColor, 24, 0, 1},
        {"full colour, 24 bits, plain, data inset", kFWImageFullColor, 24, 0, 0, false, false, true},
        {"full colour, 16 bits, run-length", kFWImageFullColor, 16, 0, 1},
        {"full colour, 16 bits, plain", kFWImageFullColor, 16, 0, 0},
        {"indexed, 1 bit, run-length", kFWImageIndexedColor, 1, 0, 1},
        {"indexed, 2 bits, plain", kFWImageIndexedColor, 2, 0, 0},
        {"indexed, 4 bits, run-length, data inset", kFWImageIndexedColor, 4, 0, 1, false, false, true},
        {"indexed, 8 bits, run-length", kFWImageIndexedColor, 8, 0, 1},
        {"Z-depth, range measured", kFWImageZDepth, 32, 0, 1},
        {"Z-depth, range given, plain", kFWImageZDepth, 32, 0, 0, true},
        {"Z-depth, raw", kFWImageZDepth, 32, 0, 1, false, true},
        {"dynamic", kFWImageDynamic, 32, 0, 0},
    };
    // Wide, and tall enough that every kind's data spans several of the engine's windows.
    const int32_t width = 333;
    const std::string path = ScratchPath("stream.img");
    uint32_t seed = 1;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const int32_t rowBytes = kind.type == kFWImageIndexedColor ? (width * kind.depth + 7) / 8
                                 : kind.type == kFWImageDynamic    ? width * 16
                                 : kind.depth == 16                ? width * 2
                                 : kind.alphaBits == 8 || kind.type == kFWImageZDepth ? width * 4
                                                                                       : width * 3;
        const int32_t height = std::max(211, 400000 / rowBytes);
        FWImageFrameHeader header;
        std::string colors, data, second, secondColors, secondData;
        FWImageFrameHeader secondHeader;
        // Two frames, so that the second is found behind the first's data.
        const std::string frame = MakeFrame(kind, width, height, seed++, header, colors, data);
        const std::string other =
            MakeFrame(kind, width - 20, height / 2, seed++, secondHeader, secondColors, secondData);
        ASSERT_GT(data.size(), 2u * 64 * 1024);
        WriteWholeFile(path, FileBytes(5, 2, frame + other));

        Vid_SetRawDepth(kind.rawDepth);
        struct Plainly {
            std::vector<uint32_t> pixels;
            std::vector<float> floats;
        } plain[2];
        PlainRows(header, colors, data, kind.rawDepth, plain[0].pixels, plain[0].floats);
        PlainRows(secondHeader, secondColors, secondData, kind.rawDepth, plain[1].pixels,
                  plain[1].floats);
        Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
        for (int32_t frameNumber : {2, 1}) {
            const FWImageFrameHeader& h = frameNumber == 1 ? header : secondHeader;
            const int32_t w = h.data.right - h.data.left;
            const int32_t rows = h.data.bottom - h.data.top;
            // Loads of one row, of a few rows and of all that are left.
            for (int32_t load : frameNumber == 1 ? std::vector<int32_t>{1, rows} : std::vector<int32_t>{7}) {
                SCOPED_TRACE(load);
                std::vector<uint32_t> pixels(size_t(w) * size_t(rows));
                reader.SelectFrame(frameNumber, w);
                for (int32_t done = 0; done < rows;) {
                    const int32_t got =
                        reader.ReadRows(&pixels[size_t(done) * size_t(w)], load, 4 * w);
                    ASSERT_GT(got, 0);
                    done += got;
                }
                EXPECT_EQ(0, reader.ReadRows(pixels.data(), 1, 4 * w));
                reader.EndFrame();
                EXPECT_TRUE(pixels == plain[frameNumber - 1].pixels);
            }
            std::vector<float> floats(size_t(w) * size_t(rows) * 4);
            reader.SelectFrame(frameNumber, w);
            ASSERT_EQ(rows, reader.ReadRowsFloat(floats.data(), rows, 16 * w));
            reader.EndFrame();
            // Bit for bit: NaN planes of dynamic frames compare unequal as floats.
            EXPECT_EQ(0, std::memcmp(floats.data(), plain[frameNumber - 1].floats.data(),
                                     floats.size() * sizeof(float)));
        }
        Vid_SetRawDepth(false);
    }
}

TEST(VidEngineIMGStream, DamagedDataFailsWhereItIsReached)
{
    // A run that claims more units than the frame's data holds: the rows before it come,
    // the row that needs it fails with the engine's parsing error.
    const Kind kind = {"24 bits with alpha", kFWImageFullColor, 24, 8, 1};
    FWImageFrameHeader header;
    std::string colors, data;
    const int32_t width = 300;
    MakeFrame(kind, width, 200, 77, header, colors, data);
    data.resize(data.size() / 2);
    HeaderFields f;
    f.right = int16_t(width);
    f.bottom = 200;
    f.alphaBits = 8;
    f.colorCount = 1;
    const std::string path = ScratchPath("cut.img");
    WriteWholeFile(path, FileBytes(5, 1, FrameBytes(f, colors, data)));
    Vid_EngineIMG reader(ImageLocator(path), Vid_Engine::kRead);
    reader.SelectFrame(1, width);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    int32_t rows = 0;
    std::string failure;
    for (int32_t i = 0; i < 200 && failure.empty(); ++i) {
        failure = Thrown([&] { rows += reader.ReadRows(row.data(), 1, 4 * width); });
    }
    EXPECT_EQ("Vid_ParsingX", failure);
    EXPECT_GT(rows, 10);
    EXPECT_LT(rows, 200);
}
