// The movie engine over our movie layer: movies of the machine's own encoder (ffmpeg) read
// as its decoder reads them, our movies read back by it, the compressor's settings and its
// scripted dialog, and damaged movies.

#include "VidTestSupport.h"

#include "ChildProcess.h"
#include "QTMovies.h"
#include "Vid_CompressorQTV.h"
#include "Vid_Engine.h"
#include "Vid_EngineQTV.h"
#include "Vid_Engine_InventoryQTV.h"
#include "Vid_Input.h"
#include "Vid_InventoryList.h"
#include "Vid_Output.h"

#include "FWRect.h"
#include "FWStr.h"
#include "TestFiles.h"
#include "UnixCommand.h"

#include <gtest/gtest.h>

namespace {

Quarrix::FS_Locator MovieLocator(const std::string& path)
{
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, path.c_str());
    locator.SetFileType(Vid_FourCC("MooV"));
    return locator;
}

std::string Shell(const std::string& command)
{
    std::string output;
    EXPECT_EQ(0, RunUnixCommand(command, output)) << command << "\n" << output;
    return output;
}

std::string Quoted(const std::string& windowsPath)
{
    return "'" + UnixPath(windowsPath) + "'";
}

// Frames of ffmpeg's test picture, w x h, ten a second.
void EncodeTestMovie(const std::string& path, const std::string& codec, const std::string& pixels,
                     int32_t width, int32_t height, int32_t frames)
{
    Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
        ":rate=10 -frames:v " + std::to_string(frames) + " -c:v " + codec + " -pix_fmt " + pixels + " " + Quoted(path));
}

// 32-bit pixels of whole frames of ARGB bytes.
std::vector<std::vector<uint32_t>> FramesOfBytes(const std::string& bytes, int32_t width, int32_t height)
{
    const size_t frameBytes = size_t(width) * size_t(height) * 4;
    std::vector<std::vector<uint32_t>> frames;
    for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        std::vector<uint32_t> frame;
        for (size_t i = at; i < at + frameBytes; i += 4)
            frame.push_back((uint32_t(uint8_t(bytes[i])) << 24) | (uint32_t(uint8_t(bytes[i + 1])) << 16) |
                            (uint32_t(uint8_t(bytes[i + 2])) << 8) | uint8_t(bytes[i + 3]));
        frames.push_back(frame);
    }
    return frames;
}

// Every frame as ffmpeg decodes it.
std::vector<std::vector<uint32_t>> DecodedByFFmpeg(const std::string& path, int32_t width, int32_t height)
{
    Shell("ffmpeg -v error -y -i " + Quoted(path) + " -f rawvideo -pix_fmt argb " + Quoted(path + ".argb"));
    return FramesOfBytes(ReadWholeFile(path + ".argb"), width, height);
}

// The frames of ffmpeg's test picture themselves, before any encoder.
std::vector<std::vector<uint32_t>> TestPictureFrames(int32_t width, int32_t height, int32_t frames)
{
    const std::string path = ScratchPath("testsrc.argb");
    Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
          ":rate=10 -frames:v " + std::to_string(frames) + " -f rawvideo -pix_fmt argb " + Quoted(path));
    return FramesOfBytes(ReadWholeFile(path), width, height);
}

std::vector<uint32_t> ReadFrame(Vid_Input& input, int32_t n)
{
    const int32_t width = input.GetWidth(), height = input.GetHeight();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xDEADBEEFu);
    input.SelectFrame(n, width);
    input.ReadRows(pixels.data(), height, 4 * width);
    input.EndFrame();
    return pixels;
}

uint32_t PixelOf(int32_t frame, int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t(frame * 40) << 16) | (uint32_t(x * 9) << 8) | uint32_t(y * 20);
}

// Writes frames through the movie engine; with alpha, the pixels' alpha varies too.
void WriteMovie(const std::string& path, int32_t frames, int32_t width, int32_t height, bool alpha = false)
{
    Vid_Output output(MovieLocator(path));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int32_t f = 0; f < frames; ++f) {
        output.BeginWrite(width, height, alpha ? 32 : 24, float(f));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                row[size_t(x)] = alpha ? (PixelOf(f, x, y) & 0x00FFFFFFu) | (uint32_t(x * 20) << 24) : PixelOf(f, x, y);
            output.WriteRows(row.data(), 1, 4 * width);
        }
        output.EndWrite();
    }
}

std::string Probe(const std::string& path, const std::string& entries)
{
    return Shell("ffprobe -v error -count_frames -show_entries " + entries + " -of default=noprint_wrappers=1 " + Quoted(path));
}

class VidMovie : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vid_RegisterStandardInventories();
        QTLayer_ScriptSettingsDialog(1, nullptr, nullptr, nullptr);
    }
};

} // namespace

TEST_F(VidMovie, MoviesOfAnotherEncoderReadAsThePictureTheyHold)
{
    const struct {
        const char* codec;
        const char* pixels;
        int32_t width;
        int32_t depth;
    } cases[] = {
        {"qtrle", "rgb24", 16, 24}, {"qtrle", "argb", 16, 32},
        {"rawvideo", "rgb24", 15, 24}, {"rawvideo", "argb", 15, 32},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.codec << " " << t.pixels);
        const std::string path = ScratchPath(std::string(t.codec) + t.pixels + ".mov");
        EncodeTestMovie(path, t.codec, t.pixels, t.width, 12, 5);
        // Both codecs are lossless: the frames are the picture itself. (ffmpeg's own decoder
        // reads the rows of its 24-bit 'raw ' movies of odd width tight, though its encoder
        // pads them to even bytes, so it is not the reference here.)
        const auto reference = TestPictureFrames(t.width, 12, 5);
        ASSERT_EQ(5u, reference.size());
        if (std::string(t.codec) == "qtrle") {
            EXPECT_EQ(reference, DecodedByFFmpeg(path, t.width, 12));
        }
        Vid_Input input(MovieLocator(path));
        EXPECT_EQ(t.width, input.GetWidth());
        EXPECT_EQ(12, input.GetHeight());
        EXPECT_EQ(5, input.GetFrameCount());
        EXPECT_EQ(t.depth, input.GetDepth());
        EXPECT_EQ(t.depth == 32 ? 8 : 0, input.GetAlphaDepth());
        EXPECT_NEAR(0.1f, input.GetFrameDuration(), 1e-4);
        EXPECT_EQ(Vid_FourCC(std::string(t.codec) == "qtrle" ? "rle " : "raw "), input.GetFormatCode());
        for (int32_t n = 1; n <= 5; ++n)
            EXPECT_EQ(reference[size_t(n - 1)], ReadFrame(input, n)) << "frame " << n;
        // Backwards, frame 0 (the first) and past the end (the movie's end: the last).
        EXPECT_EQ(reference[1], ReadFrame(input, 2));
        EXPECT_EQ(reference[0], ReadFrame(input, 0));
        EXPECT_EQ(reference[4], ReadFrame(input, 9));
    }
}

TEST_F(VidMovie, VideoThatCannotBeDrawnGivesAnEmptyPictureOfZeros)
{
    const std::string path = ScratchPath("mjpeg.mov");
    EncodeTestMovie(path, "mjpeg", "yuvj420p", 16, 12, 3);
    Vid_Input input(MovieLocator(path));
    EXPECT_EQ(3, input.GetFrameCount());
    EXPECT_EQ(0, input.GetDepth());
    FWRect bounds;
    input.GetBounds(bounds);
    EXPECT_EQ(0, bounds.Width());
    EXPECT_EQ(0, bounds.Height());
    std::vector<uint32_t> row(4, 0xDEADBEEFu);
    input.SelectFrame(1, 4);
    EXPECT_EQ(0, input.ReadRows(row.data(), 1, 16));

    // A still JPEG does not open as a movie here.
    Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=16x12 -frames:v 1 " + Quoted(ScratchPath("still.jpg")));
    Quarrix::FS_Locator jpeg;
    Quarrix::FS_PathToLocator(jpeg, ScratchPath("still.jpg").c_str());
    jpeg.SetFileType(Vid_FourCC("JPEG"));
    EXPECT_FALSE(Vid_Engine_InventoryQTV().CanRead(jpeg));
    EXPECT_EQ("Vid_ExceptionX", Thrown([&] { Vid_Input still(jpeg); }));
    EXPECT_EQ("Vid_QuickTimeX", Thrown([&] { Vid_EngineQTV engine(jpeg, Vid_Engine::kRead); }));
}

TEST_F(VidMovie, ABitmapIsAMovieOfOneFrame)
{
    Shell("ffmpeg -v error -y -f lavfi -i testsrc=size=9x7 -frames:v 1 -pix_fmt bgr24 " + Quoted(ScratchPath("still.bmp")));
    const auto reference = DecodedByFFmpeg(ScratchPath("still.bmp"), 9, 7);
    Quarrix::FS_Locator bmp;
    Quarrix::FS_PathToLocator(bmp, ScratchPath("still.bmp").c_str());
    bmp.SetFileType(Vid_FourCC("BMP "));
    Vid_Input input(bmp);
    EXPECT_EQ(1, input.GetFrameCount());
    EXPECT_EQ(24, input.GetDepth());
    ASSERT_EQ(1u, reference.size());
    EXPECT_EQ(reference[0], ReadFrame(input, 1));
}

TEST_F(VidMovie, OurMoviesWithTheSettingsReadAlikeInTheOtherDecoder)
{
    Vid_CompressorQTV& settings = Vid_CompressorQTV::Instance();
    settings.SetDefaults();
    const std::string path = ScratchPath("ours.mov");
    WriteMovie(path, 10, 20, 10);
    // 30 frames a second: a time scale of 3000 and samples of 100, ten of them from time 0 in
    // one track.
    const std::string probe = Probe(path, "stream=codec_tag_string,time_base,duration_ts,start_pts,nb_read_frames,r_frame_rate");
    for (const char* line : {"codec_tag_string=rle ", "time_base=1/3000", "duration_ts=1000", "start_pts=0",
                             "nb_read_frames=10", "r_frame_rate=30/1"})
        EXPECT_NE(std::string::npos, probe.find(line)) << line << " in\n" << probe;
    EXPECT_EQ(std::string::npos, probe.find("nb_read_frames", probe.find("nb_read_frames") + 1)) << "one track";
    const auto decoded = DecodedByFFmpeg(path, 20, 10);
    ASSERT_EQ(10u, decoded.size());
    Vid_Input back(MovieLocator(path));
    EXPECT_EQ(10, back.GetFrameCount());
    EXPECT_NEAR(1.0f / 30.0f, back.GetFrameDuration(), 1e-4);
    for (int32_t f = 0; f < 10; ++f) {
        std::vector<uint32_t> expected;
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 20; ++x)
                expected.push_back(PixelOf(f, x, y));
        EXPECT_EQ(expected, decoded[size_t(f)]) << "frame " << f;
        EXPECT_EQ(expected, ReadFrame(back, f + 1)) << "frame " << f;
    }

    // Uncompressed with alpha: the alpha comes through both decoders.
    settings.SetCodecType(Vid_FourCC("raw "));
    settings.SetDepth(32);
    WriteMovie(ScratchPath("alpha.mov"), 2, 7, 3, true);
    const auto alpha = DecodedByFFmpeg(ScratchPath("alpha.mov"), 7, 3);
    ASSERT_EQ(2u, alpha.size());
    Vid_Input alphaBack(MovieLocator(ScratchPath("alpha.mov")));
    EXPECT_EQ(32, alphaBack.GetDepth());
    EXPECT_EQ(alpha[1], ReadFrame(alphaBack, 2));
    EXPECT_EQ(uint32_t(6 * 20) << 24, alpha[1][6] & 0xFF000000u);

    // A codec this layer has not: the frames are dropped, the movie stays readable.
    settings.SetCodecType(Vid_FourCC("jpeg"));
    WriteMovie(ScratchPath("dropped.mov"), 2, 7, 3);
    settings.SetDefaults();
}

TEST_F(VidMovie, DISABLED_WrittenWithoutTheSettingsObject)
{
    ASSERT_EQ(nullptr, Vid_CompressorQTV::ExistingInstance());
    const std::string path = ScratchPath("plain.mov");
    WriteMovie(path, 3, 8, 4);
    const std::string probe = Probe(path, "stream=time_base,duration_ts,nb_read_frames");
    for (const char* line : {"time_base=1/600", "duration_ts=60", "nb_read_frames=3"})
        EXPECT_NE(std::string::npos, probe.find(line)) << line << " in\n" << probe;
}

TEST_F(VidMovie, WithoutTheSettingsObjectTheTimeScaleIs600)
{
    // The settings object lives from its first use to the end of the program: a program of
    // its own writes the movie.
    ChildProcess child("RenderFarmVideoImageTests.exe",
                       "--gtest_also_run_disabled_tests --gtest_filter=VidMovie.DISABLED_WrittenWithoutTheSettingsObject");
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(0, child.Wait(60000));
}

TEST_F(VidMovie, TheSettingsDialogAnswersAsScripted)
{
    Vid_CompressorQTV& settings = Vid_CompressorQTV::Instance();
    settings.SetDefaults();
    EXPECT_EQ(1000, settings.GetVersion());
    EXPECT_EQ(Vid_FourCC("rle "), settings.GetCodecType());
    EXPECT_EQ(24, settings.GetDepth());
    EXPECT_EQ(1024, settings.GetSpatialQuality());
    EXPECT_EQ(30 << 16, settings.GetFrameRate());
    EXPECT_EQ(33, settings.GetFrameDurationValue());

    // No one there: cancelled, nothing changes.
    EXPECT_FALSE(settings.EditSettings(false));
    EXPECT_EQ(1024, settings.GetSpatialQuality());
    // Lossless chosen: stored as the highest quality; 0 as the lowest but one.
    for (const auto& choice : {std::pair<CodecQ, int32_t>{1024, 1023}, {0, 1}, {512, 512}}) {
        SCSpatialSettings spatial = {Vid_FourCC("raw "), 0, 32, choice.first};
        QTLayer_ScriptSettingsDialog(0, &spatial, nullptr, nullptr);
        EXPECT_TRUE(settings.EditSettings(true));
        EXPECT_EQ(choice.second, settings.GetSpatialQuality());
        EXPECT_EQ(Vid_FourCC("raw "), settings.GetCodecType());
        EXPECT_EQ(32, settings.GetDepth());
    }
    QTLayer_ScriptSettingsDialog(-50, nullptr, nullptr, nullptr);
    EXPECT_FALSE(settings.EditSettings(false));

    settings.SetFrameDuration(0.04);
    EXPECT_EQ(25 << 16, settings.GetFrameRate());
    EXPECT_EQ(40, settings.GetFrameDurationValue());
    settings.SetFrameDuration(0.0);
    EXPECT_EQ(40, settings.GetFrameDurationValue());
    settings.SetDefaults();
}

TEST_F(VidMovie, DamagedMoviesFailAsTheEnginesFailNeverWorse)
{
    const std::string good = ScratchPath("good.mov");
    EncodeTestMovie(good, "qtrle", "rgb24", 16, 12, 4);
    const std::string bytes = ReadWholeFile(good);
    const size_t moov = bytes.find("moov") - 4;
    auto readAll = [](const std::string& path) {
        return Thrown([&] {
            Vid_Input input(MovieLocator(path));
            for (int32_t n = 1; n <= input.GetFrameCount() && n <= 8; ++n)
                ReadFrame(input, n);
        });
    };
    auto acceptable = [](const std::string& thrown) {
        return thrown.empty() || thrown == "Vid_ExceptionX" || thrown == "Vid_QuickTimeX";
    };
    const std::string damaged = ScratchPath("damaged.mov");
    for (size_t cut : {size_t(0), size_t(7), moov, moov + 100, bytes.size() - 1}) {
        WriteWholeFile(damaged, bytes.substr(0, cut));
        EXPECT_TRUE(acceptable(readAll(damaged))) << "cut at " << cut;
    }
    for (size_t at = moov; at < bytes.size(); at += 5) {
        std::string flipped = bytes;
        flipped[at] = char(flipped[at] ^ 0xFF);
        WriteWholeFile(damaged, flipped);
        EXPECT_TRUE(acceptable(readAll(damaged))) << "flipped at " << at;
    }
    // Tables that name more than the file holds.
    auto patch = [&](const char* atom, size_t offset, uint32_t value) {
        std::string copy = bytes;
        const size_t at = copy.find(atom) + 4 + offset;
        for (int i = 0; i < 4; ++i)
            copy[at + size_t(i)] = char(value >> (24 - 8 * i));
        WriteWholeFile(damaged, copy);
        return readAll(damaged);
    };
    EXPECT_EQ("Vid_ExceptionX", patch("stsz", 8, 0x7FFFFFFF));   // a sample count past the table
    EXPECT_EQ("Vid_ExceptionX", patch("stco", 8, 0x7FFFFF00));   // a chunk past the end
    EXPECT_EQ("Vid_ExceptionX", patch("stsc", 8, 0xFFFFFFFF));   // a first chunk past the chunks
    EXPECT_TRUE(acceptable(patch("stsc", 12, 0xFFFFFFFF)));       // samples per chunk past the samples
    EXPECT_EQ("Vid_ExceptionX", patch("stsz", 12, 0x00100000));  // a sample past the data
    EXPECT_TRUE(acceptable(patch("stts", 8, 0xFFFFFFFF)));        // a count that overflows
    // A sample whose lines pass the picture: it draws nothing.
    std::string lines = bytes;
    const size_t sample = lines.find("mdat") + 4;
    lines[sample + 4] = 0;
    lines[sample + 5] = 8;  // the header names the lines it changes
    lines[sample + 6] = 0x7F;
    WriteWholeFile(damaged, lines);
    EXPECT_TRUE(acceptable(readAll(damaged)));
}
