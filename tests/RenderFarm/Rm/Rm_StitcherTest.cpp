// The stitcher over job folders made as the producer of jobs makes them, with frames
// written by the image engine; each handler is called on the test's thread.

#include "RmTestSupport.h"

#include "AllocationCounter.h"

#include "Rm_Stitcher.h"
#include "Rm_StitcherEvent.h"

#include "FS_Locator.h"
#include "FWImageFile.h"
#include "FWRect.h"
#include "Jf_FileUtil.h"
#include "Jf_JobWriter.h"
#include "Rm_OutputSpec.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "UnixCommand.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"
#include "Vid_Input.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

using namespace Quarrix;

namespace {

// A picture of its own for each frame, strip and place.
uint32_t PixelOf(int32_t picture, int32_t x, int32_t y)
{
    // Each field keeps only its low 8 bits, so picture 10 at x 3, y 2 is 0xFF0A0302, and columns
    // 256 apart look the same. Ids that differ by a multiple of 256 would give equal pictures, so
    // ids compared in one test must stay below that.
    return 0xFF000000u | (uint32_t(picture & 0xFF) << 16) | (uint32_t(x & 0xFF) << 8) | uint32_t(y & 0xFF);
}

struct Picture {
    int32_t width = 8;
    int32_t height = 4;
    int32_t frames = 1;
    int32_t id = 0;       // what the pixels show (frame k of a file shows id + k)
    // The strip stitcher wants the first three bytes alike in all strips of a job. Index 2 is the
    // one the colour error is provoked with.
    uint8_t background[4] = {0, 0, 0, 255};
    bool depth = false;   // a Z-depth frame
};

// Writes all frames of the picture into one file, a row at a time, with the pixels that Expected()
// later rebuilds from the same formula.
void WritePicture(const std::string& path, const Picture& p)
{
    // The switch outlives this call, so it is set before the writer is made and put back after the
    // inner block has destroyed the writer. Left on, it would reach the pictures written next.
    Vid_SetRawDepth(p.depth);
    {
        Vid_EngineIMG writer(LocatorOf(path, kImageType), Vid_Engine::kWrite);
        writer.SetBackgroundPixel(p.background);
        std::vector<uint32_t> row(size_t(p.width));
        for (int32_t f = 0; f < p.frames; ++f) {
            // The frame times written here are 0, 1, 2 and so on. The stitched files are expected
            // to carry times counted from the job's step instead, so a time copied through from
            // the source would show up in the tests.
            writer.BeginWrite(p.width, p.height, 24, float(f));
            for (int32_t y = 0; y < p.height; ++y) {
                for (int32_t x = 0; x < p.width; ++x)
                    row[size_t(x)] = PixelOf(p.id + f, x, y);
                writer.WriteRows(row.data(), 1, 4 * p.width);
            }
            writer.EndWrite();
        }
    }
    Vid_SetRawDepth(false);
}

// Every frame of a file: its time and pixels.
struct Frames {
    std::vector<float> times;
    std::vector<std::vector<uint32_t>> pixels;
    int32_t width = 0, height = 0;
    bool depth = false;
};

// Reads the file twice: once as plain bytes to collect the times from the frame headers, and once
// through Vid_Input for the size, the depth flag and the pixels. The first pass understands only
// the image engine's own layout, so a file of another type would give meaningless times.
Frames ReadFrames(const std::string& path, uint32_t type = kImageType)
{
    Frames out;
    const std::string bytes = ReadWholeFile(path);
    size_t at = kFWImageFileHeaderSize;
    // Each step passes one frame: its header, its colour table if it has one, and its data. The
    // walk ends when fewer bytes are left than a header needs, so a cut-off tail is not decoded as
    // a header.
    while (at + kFWImageFrameHeaderSize <= bytes.size()) {
        FWImageFrameHeader header;
        header.Decode(reinterpret_cast<const uint8_t*>(bytes.data() + at));
        out.times.push_back(header.time);
        at += kFWImageFrameHeaderSize + header.ColorBlockSize() + size_t(header.dataSize);
    }
    Vid_Input input(LocatorOf(path, type));
    out.width = input.GetWidth();
    out.height = input.GetHeight();
    out.depth = input.IsDepthImage() != 0;
    // Frames are selected by numbers from 1, while the vectors in the result count from 0: frame n
    // ends up at pixels[n - 1].
    for (int32_t n = 1; n <= input.GetFrameCount(); ++n) {
        std::vector<uint32_t> pixels(size_t(out.width) * size_t(out.height));
        input.SelectFrame(n, out.width);
        input.ReadRows(pixels.data(), out.height, 4 * out.width);
        input.EndFrame();
        out.pixels.push_back(pixels);
    }
    return out;
}

// The pixels WritePicture() stores for one frame, row after row from y 0 without padding, which is
// the layout ReadFrames() returns. The two can therefore be compared as whole vectors.
std::vector<uint32_t> Expected(const Picture& p, int32_t frame = 0)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            pixels.push_back(PixelOf(p.id + frame, x, y));
    return pixels;
}

// Each test starts and ends without job folders and without the output folder. A test makes a job
// with MakeJob(), runs one handler directly, and compares the texts of the events that this one
// call posted.
class RmStitcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTree(JobsFolder());
        fOut = WorkingFolder() + "stitched\\";
        RemoveTree(fOut);
        MakeFolders(fOut);
    }
    void TearDown() override
    {
        RemoveTree(JobsFolder());
        RemoveTree(fOut);
    }
    static std::string JobsFolder() { return ProgramFolder() + "Drovemark Jobs\\"; }

    // A committed job: one control file per frame, and the pictures of the frames that are
    // done in its "Output" folder. Answers the job folder's name.
    std::string MakeJob(const std::string& name, const std::vector<std::pair<int32_t, Picture>>& frames,
                        const Rm_OutputSpec& output, float step, bool subFrame,
                        const std::set<int32_t>& missing = {})
    {
        std::string folder;
        {
            // The writer lives in a block of its own, so it is committed and gone before the job
            // folders are listed below.
            Jf_JobWriter writer(name.c_str(), int32_t(name.size()), step, output);
            if (subFrame)
                writer.WriteSubFrameDescriptor(1);
            else
                writer.WriteDescriptor(1);
            // The control files cover the missing frames too. That is how a job can know of a
            // frame that has no picture in its output folder.
            for (const auto& frame : frames) {
                FS_Locator control;
                writer.GetControlFile(frame.first, control);
                FWDynamicString path;
                FS_LocatorToPath(control, path, false);
                WriteWholeFile(path.CStr(), "control");
            }
            writer.Commit();
        }
        std::vector<std::string> jobs;
        Jf_ListJobs(jobs);
        // The folder's name is the given name followed by a stamp of fixed length. The prefix
        // alone would not do, as a job "Tall" would also match the folder of a job "Tall1000"; the
        // length check tells them apart. With no match the answer is an empty string.
        for (const std::string& job : jobs) {
            if (job.compare(0, name.size(), name) == 0 && job.size() == name.size() + kJf_StampLength)
                folder = job;
        }
        // The pictures can be written only now, because their paths are built from the stamped
        // folder name found above.
        for (const auto& frame : frames) {
            if (missing.count(frame.first))
                continue;
            FS_Locator file;
            Jf_GetOutputFrameFile(folder.c_str(), int32_t(folder.size()), frame.first, file);
            FWDynamicString path;
            FS_LocatorToPath(file, path, false);
            WritePicture(path.CStr(), frame.second);
        }
        return folder;
    }
    // Without settings all of them are zero, which is what the tests with image output use; the
    // movie test passes its own.
    Rm_OutputSpec Output(const std::string& file, uint32_t type = kImageType, const int32_t* settings = nullptr)
    {
        const int32_t none[Rm_OutputSpec::kSettingCount] = {};
        return Rm_OutputSpec(LocatorOf(fOut + file, type), settings ? settings : none);
    }
    std::vector<std::string> Stitch(const std::string& job)
    {
        Rm_StitcherEventStitch event(job);
        fStitcher.Stitch(event);
        return Events();
    }
    std::vector<std::string> SubframeStitch(const std::string& job)
    {
        Rm_StitcherEventSubframeStitch event(job);
        fStitcher.SubframeStitch(event);
        return Events();
    }
    // Takes the descriptions and then empties the log, so that a second stitch in the same test is
    // compared with its own events only.
    std::vector<std::string> Events()
    {
        fLog.Drain();
        std::vector<std::string> d = fLog.Descriptions();
        fLog.Clear();
        return d;
    }

    std::string fOut;
    EventLog fLog;
    // Must stay below fLog: members are initialised in the order of their declaration, and this
    // one takes the log's queue. For the same reason the stitcher is destroyed before the log.
    Rm_Stitcher fStitcher{fLog.Queue()};
};

Picture Pic(int32_t id, int32_t width = 8, int32_t height = 4, int32_t frames = 1)
{
    Picture p;
    p.id = id;
    p.width = width;
    p.height = height;
    p.frames = frames;
    return p;
}

} // namespace

// The frames are handed over out of order on purpose. The 800 in the progress is 4 of 5 entries,
// so frame 3 counts as an entry although it adds no image.
TEST_F(RmStitcher, DoneFramesBecomeImagesInTheOrderOfTheirNumbersWithoutGaps)
{
    // Frame 3 was never rendered; frame 2's file holds three frames of its own.
    const std::string job = MakeJob("Frames", {{5, Pic(50)}, {1, Pic(10)}, {2, Pic(20, 8, 4, 3)}, {3, Pic(30)}, {4, Pic(40)}},
                                    Output("frames.img"), 0.04f, false, {3});
    EXPECT_EQ((std::vector<std::string>{"stitching 0 " + job, "stitching 800 " + job, "stitching 1000 " + job}),
              Stitch(job));
    const Frames out = ReadFrames(fOut + "frames.img");
    ASSERT_EQ(6u, out.pixels.size());
    // Frame 2 contributes 20, 21 and 22, and 30 is absent. The times run on over the images
    // written, not over the frame numbers: frame 4 is the fifth image and stands at 0.16, frame 5
    // at 0.20.
    const int32_t order[] = {10, 20, 21, 22, 40, 50};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(0.04f * float(i), out.times[i]);
        EXPECT_EQ(Expected(Pic(order[i])), out.pixels[i]);
    }
}

// With 13 entries the steps are 4000 / 13 = 307, 8000 / 13 = 615 and 12000 / 13 = 923, each
// rounded down. The closing 1000 comes on its own at the end.
TEST_F(RmStitcher, ProgressComesEveryFourthEntry)
{
    std::vector<std::pair<int32_t, Picture>> frames;
    for (int32_t i = 1; i <= 13; ++i)
        frames.push_back({i, Pic(i, 2, 2)});
    const std::string job = MakeJob("Progress", frames, Output("p.img"), 1.0f, false);
    EXPECT_EQ((std::vector<std::string>{"stitching 0 " + job, "stitching 307 " + job, "stitching 615 " + job,
                                        "stitching 923 " + job, "stitching 1000 " + job}),
              Stitch(job));
}

TEST_F(RmStitcher, ATallFrameGoesThroughTheBufferInLoadsOfWholeRows)
{
    // 1,000 x 3,145: two loads of 1,572 rows and a last one of 1; 1,024 x 3,072: two full loads.
    for (const Picture& p : {Pic(1, 1000, 3145), Pic(2, 1024, 3072)}) {
        SCOPED_TRACE(p.width);
        const std::string name = "Tall" + std::to_string(p.width);
        const std::string job = MakeJob(name, {{1, p}}, Output(name + ".img"), 1.0f, false);
        Stitch(job);
        const Frames out = ReadFrames(fOut + name + ".img");
        ASSERT_EQ(1u, out.pixels.size());
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would try to print vectors of over three
        // million pixels when they differ.
        EXPECT_TRUE(out.pixels[0] == Expected(p));
    }
}

// Strips are stacked by frame number and not in the order given here, and their heights may
// differ: 3 + 4 + 5 rows make the 12 of the result.
TEST_F(RmStitcher, StripsStackTopToBottomIntoOneImage)
{
    Picture a = Pic(1, 10, 3), b = Pic(2, 10, 4), c = Pic(3, 10, 5);
    b.background[3] = 7;  // the fourth byte is not compared
    const std::string job = MakeJob("Strips", {{2, b}, {1, a}, {3, c}}, Output("strips.img"), 1.0f, true);
    EXPECT_EQ((std::vector<std::string>{"stitching 0 " + job, "stitching 1000 " + job}), SubframeStitch(job));
    const Frames out = ReadFrames(fOut + "strips.img");
    ASSERT_EQ(1u, out.pixels.size());
    EXPECT_EQ(10, out.width);
    EXPECT_EQ(12, out.height);
    // All strips are 10 pixels wide and stored row after row, so appending their vectors gives
    // exactly the stacked image.
    std::vector<uint32_t> expected = Expected(a);
    for (const Picture& p : {b, c}) {
        const std::vector<uint32_t> rows = Expected(p);
        expected.insert(expected.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(expected, out.pixels[0]);
    EXPECT_FALSE(out.depth);
}

TEST_F(RmStitcher, StripsThatDoNotFitEndInTheirErrorAndKeepTheOldOutput)
{
    // Two strips of 20,000 rows are 40,000 together: each fits the limit of 32,767 alone, and only
    // the sum breaks it. A width of 1 keeps the files small.
    Picture wide = Pic(2, 12, 3), red = Pic(3, 10, 3), tall = Pic(4, 1, 20000);
    red.background[2] = 200;
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, Picture>> strips;
        std::set<int32_t> missing;
        std::string error;
    } const cases[] = {
        {"Widths", {{1, Pic(1, 10, 3)}, {2, wide}}, {}, "error Stitching error: All subimages must have the same width"},
        {"Colors", {{1, Pic(1, 10, 3)}, {2, red}}, {}, "error Stitching error: All subimages must have the same background color"},
        {"Missing", {{1, Pic(1, 10, 3)}, {2, Pic(2, 10, 3)}}, {2}, "error Unknown stitching error"},
        {"Height", {{1, tall}, {2, tall}}, {}, "error Stitching error: The subimages together are more than 32767 pixels high"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const std::string file = std::string(t.name) + ".img";
        // The text stands in for an earlier result. It is no valid image, so finding it unchanged
        // afterwards shows that the failed stitch did not replace or truncate the file.
        WriteWholeFile(fOut + file, "the output of an earlier stitch");
        const std::string job = MakeJob(t.name, t.strips, Output(file), 1.0f, true, t.missing);
        EXPECT_EQ((std::vector<std::string>{"stitching 0 " + job, t.error}), SubframeStitch(job));
        EXPECT_EQ("the output of an earlier stitch", ReadWholeFile(fOut + file));
    }
}

// Both jobs run through the same stitcher, so the second meets whatever state the first one leaves
// behind.
TEST_F(RmStitcher, ADepthJobLeavesTheNextStripJobInColour)
{
    Picture depth = Pic(1, 6, 2);
    depth.depth = true;
    const std::string first = MakeJob("Depth", {{1, depth}, {2, depth}}, Output("depth.img"), 1.0f, true);
    SubframeStitch(first);
    EXPECT_TRUE(ReadFrames(fOut + "depth.img").depth);
    const std::string second = MakeJob("Colour", {{1, Pic(1, 6, 2)}, {2, Pic(2, 6, 2)}}, Output("colour.img"), 1.0f, true);
    SubframeStitch(second);
    EXPECT_FALSE(ReadFrames(fOut + "colour.img").depth);
}

// The job has a descriptor but no control files. It is expected to finish with 1000 like other
// jobs and not to end in an error.
TEST_F(RmStitcher, AJobWithoutStripsBeginsNoImage)
{
    const std::string job = MakeJob("Empty", {}, Output("empty.img"), 1.0f, true);
    EXPECT_EQ((std::vector<std::string>{"stitching 0 " + job, "stitching 1000 " + job}), SubframeStitch(job));
}

TEST_F(RmStitcher, AFolderOfFramesBecomesOneFileInTheOrderOfTheNames)
{
    const std::string folder = WorkingFolder() + "folder\\";
    // This folder lies outside fOut, so the fixture does not remove it. It is cleared here as well
    // as at the end, because a failed ASSERT leaves the test before its last line.
    RemoveTree(folder);
    MakeFolders(folder);
    // Written in another order than their names'.
    WritePicture(folder + "c.img", Pic(3));
    WritePicture(folder + "a.img", Pic(1));
    WritePicture(folder + "b.img", Pic(2, 8, 4, 2));
    Rm_StitcherEventFolderStitch event(LocatorOf(folder), LocatorOf(fOut + "folder.img", kImageType), 25);
    fStitcher.FolderStitch(event);
    EXPECT_EQ((std::vector<std::string>{"folder Stitching...", "folder Finished stitching"}), Events());
    const Frames out = ReadFrames(fOut + "folder.img");
    // Three files give four images, as b.img holds two, and the times go on counting across the
    // files at 25 frames a second.
    ASSERT_EQ(4u, out.pixels.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(float(i) / 25.0f, out.times[i]);
    EXPECT_EQ(Expected(Pic(1)), out.pixels[0]);
    EXPECT_EQ(Expected(Pic(2), 1), out.pixels[2]);
    EXPECT_EQ(Expected(Pic(3)), out.pixels[3]);

    // A damaged frame: the error's text, and the earlier output as it was.
    const std::string before = ReadWholeFile(fOut + "folder.img");
    std::string bytes = ReadWholeFile(folder + "b.img");
    // Half of the file is kept, so the data ends before its two frames do. The failure comes after
    // a.img, which is whole and first in order.
    WriteWholeFile(folder + "b.img", bytes.substr(0, bytes.size() / 2));
    fStitcher.FolderStitch(event);
    const std::vector<std::string> failed = Events();
    ASSERT_EQ(2u, failed.size());
    EXPECT_EQ("error Unknown stitching error", failed[1]);
    EXPECT_EQ(before, ReadWholeFile(fOut + "folder.img"));

    // A rate of 0 is turned down before the start message: the error is the only event, where the
    // damaged frame above gave two.
    Rm_StitcherEventFolderStitch still(LocatorOf(folder), LocatorOf(fOut + "folder.img", kImageType), 0);
    fStitcher.FolderStitch(still);
    EXPECT_EQ((std::vector<std::string>{"error Stitching error: The frame rate must be 1 or more frames per second"}),
              Events());
    RemoveTree(folder);
}

TEST_F(RmStitcher, AMovieJobBecomesAMovieThatAnotherReaderDecodesAlike)
{
    // 'rle ' at depth 24, lossless, 25 frames a second.
    const int32_t settings[Rm_OutputSpec::kSettingCount] = {
        0x726C6520, 24, 1024, 0, 25 << 16, 0, 0, 40, 256, 256};
    // The ids are 30 to 180, so the six frames differ clearly in their red byte and none wraps at
    // 256. The step of 0.04 given to the job below is one frame at 25 a second.
    std::vector<std::pair<int32_t, Picture>> frames;
    for (int32_t i = 1; i <= 6; ++i)
        frames.push_back({i, Pic(i * 30, 16, 10)});
    const std::string job = MakeJob("Movie", frames, Output("movie.mov", kMovieType, settings), 0.04f, false);
    EXPECT_EQ("stitching 1000 " + job, Stitch(job).back());

    const std::string movie = UnixPath(fOut + "movie.mov");
    std::string probe;
    // ASSERT, because the checks below would say nothing without the tool's output. Needs ffprobe,
    // and ffmpeg further down, on the machine that runs the test.
    ASSERT_EQ(0, RunUnixCommand("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=codec_tag_string,nb_read_frames,r_frame_rate,width,height -of "
                                "default=noprint_wrappers=1 '" + movie + "'",
                                probe)) << probe;
    // The tag has four characters and the last is a space, which is part of what is searched for.
    EXPECT_NE(std::string::npos, probe.find("codec_tag_string=rle ")) << probe;
    EXPECT_NE(std::string::npos, probe.find("width=16")) << probe;
    EXPECT_NE(std::string::npos, probe.find("height=10")) << probe;
    EXPECT_NE(std::string::npos, probe.find("r_frame_rate=25/1")) << probe;
    EXPECT_NE(std::string::npos, probe.find("nb_read_frames=6")) << probe;

    std::string decoded;
    ASSERT_EQ(0, RunUnixCommand("ffmpeg -v error -y -i '" + movie + "' -f rawvideo -pix_fmt rgb24 '" +
                                UnixPath(fOut + "movie.rgb") + "'", decoded)) << decoded;
    const std::string rgb = ReadWholeFile(fOut + "movie.rgb");
    // The raw output has no headers or padding: 6 frames of 16 x 10 pixels at 3 bytes each are
    // 2,880 bytes. Checking the size first keeps the indexing below inside the string.
    ASSERT_EQ(size_t(6 * 16 * 10 * 3), rgb.size());
    for (int32_t f = 0; f < 6; ++f) {
        const std::vector<uint32_t> expected = Expected(Pic((f + 1) * 30, 16, 10));
        for (size_t i = 0; i < expected.size(); ++i) {
            // Frame 2, pixel 5 is at (2 * 160 + 5) * 3 = 975.
            const size_t at = (size_t(f) * expected.size() + i) * 3;
            // The casts to uint8_t matter where char is signed: a byte from 0x80 up would
            // otherwise be extended with ones over the higher fields. The top byte is filled in as
            // 0xFF, because rgb24 carries none and PixelOf() always sets it.
            const uint32_t got = 0xFF000000u | (uint32_t(uint8_t(rgb[at])) << 16) |
                                 (uint32_t(uint8_t(rgb[at + 1])) << 8) | uint8_t(rgb[at + 2]);
            ASSERT_EQ(expected[i], got) << "frame " << f << " pixel " << i;
        }
    }
}

namespace {

// A strip of a tall picture as the renderer may leave it: 8-bit indices stored plainly, so
// that its data is as large as its pixels; the index runs across 256 pixels of a row, so the
// stitched frame is small.
void WriteIndexedStrip(const std::string& path, int32_t width, int32_t height, int32_t top)
{
    FWImageFrameHeader header;
    // Bounds are 16-bit, so width and height must each stay at or below 32,767.
    header.bounds.Set(0, 0, int16_t(width), int16_t(height));
    header.data = header.bounds;
    header.depth = 8;
    header.type = kFWImageIndexedColor;
    header.compression = 0;
    header.colorCount = kFWImageMaxColors;
    header.backgroundIndex = 0;
    // One byte for each pixel: 8,192 x 2,048 gives 16,777,216, the 16 MiB that the memory test
    // relies on.
    header.dataSize = width * height;
    // Both headers are encoded in place, so the string needs its full length before the first
    // Encode. The colour table is appended behind them afterwards.
    std::string bytes(kFWImageFileHeaderSize + kFWImageFrameHeaderSize, '\0');
    FWImageFileHeader file;
    file.frameCount = 1;
    file.Encode(reinterpret_cast<uint8_t*>(&bytes[0]));
    header.Encode(reinterpret_cast<uint8_t*>(&bytes[kFWImageFileHeaderSize]));
    // Three bytes for each colour; the third wraps around at 256, which is harmless as the table
    // only has to be varied.
    for (int32_t i = 0; i < kFWImageMaxColors; ++i)
        bytes += std::string{char(i), char(255 - i), char(i * 7)};
    std::string row(size_t(width), '\0');
    std::FILE* out = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(out != nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    for (int32_t y = 0; y < height; ++y) {
        // With top added, the pattern runs on from strip to strip as in one picture. At x 600, y
        // 100 of the second strip the index is 600 / 256 + (2048 + 100) / 64 = 2 + 33 = 35. The
        // largest in the memory test is 31 + 127 = 158, so the mask cuts nothing off there.
        for (int32_t x = 0; x < width; ++x)
            row[size_t(x)] = char((x / 256 + (top + y) / 64) & 0xFF);
        std::fwrite(row.data(), 1, row.size(), out);
    }
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    ASSERT_EQ(0, std::fclose(out));
}

// The stitch of the strips as it is when each strip's data lies in memory whole: decoded
// there, and written row by row in the stitcher's order of calls.
void WritePlainStitch(const std::string& path, const std::vector<std::string>& strips)
{
    Vid_SetRawDepth(false);
    Vid_EngineIMG writer(LocatorOf(path, kImageType), Vid_Engine::kWrite);
    bool begun = false;
    for (const std::string& strip : strips) {
        const std::string bytes = ReadWholeFile(strip);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
        FWImageFrameHeader header;
        header.Decode(b + kFWImageFileHeaderSize);
        uint32_t table[kFWImageMaxColors] = {};
        const uint8_t* colors = b + kFWImageFileHeaderSize + kFWImageFrameHeaderSize;
        FWImageDecodeColors(colors, header.colorCount, table);
        // Entry 0 is the background because WriteIndexedStrip() sets the background index to 0.
        // The fourth byte is left at zero.
        const uint8_t background[4] = {uint8_t(table[0]), uint8_t(table[0] >> 8),
                                       uint8_t(table[0] >> 16), 0};
        const int32_t width = header.bounds.Width();
        if (!begun) {
            // The total height is the first strip's height times their number, which holds only
            // while all strips are equally high. BeginWrite comes before the background colour
            // here, and the result is compared byte for byte, so this order must follow the
            // stitcher's.
            writer.BeginWrite(width, header.bounds.Height() * int32_t(strips.size()), 32, 0);
            writer.SetBackgroundPixel(background);
            begun = true;
        }
        FWImageFrameDecoder decoder(header, colors + header.ColorBlockSize(),
                                    uint32_t(header.dataSize));
        std::vector<uint32_t> row(static_cast<size_t>(width));
        // NextRow() moves to the next row and ends the loop after the last one; RowPixels() then
        // turns that row's indices into colours through the table. Rows of all strips go to the
        // one open frame.
        while (decoder.NextRow()) {
            decoder.RowPixels(row.data(), table, FWImageDepthRange(), false);
            writer.WriteRows(row.data(), 1, 4 * width);
        }
    }
    writer.EndWrite();
}

} // namespace

TEST_F(RmStitcher, StripsOfATallFrameAreStitchedInAFixedAmountOfMemory)
{
    // 8,192 x 8,192 pixels in four strips, each with 16 MiB of pixel data.
    const int32_t width = 8192;
    const int32_t stripHeight = 2048;
    const int32_t strips = 4;
    std::vector<std::pair<int32_t, Picture>> frames;
    for (int32_t i = 1; i <= strips; ++i)
        frames.push_back({i, Pic(i, 2, 2)});
    // The small pictures serve only to give the job its four entries. The loop below writes the
    // large strips over them at the same paths.
    const std::string job = MakeJob("Tall", frames, Output("tall.img"), 1.0f, true);
    std::vector<std::string> paths;
    for (int32_t i = 1; i <= strips; ++i) {
        FS_Locator file;
        Jf_GetOutputFrameFile(job.c_str(), int32_t(job.size()), i, file);
        FWDynamicString path;
        FS_LocatorToPath(file, path, false);
        paths.push_back(path.CStr());
        // The strip's top is its offset in the whole picture: 0, 2048, 4096 and 6144.
        WriteIndexedStrip(paths.back(), width, stripHeight, (i - 1) * stripHeight);
    }

    // What the test already holds, such as the paths, is taken as the base and subtracted from the
    // peak. The strips were written before this point, so their making does not count.
    const size_t before = AllocationCounter::Current();
    AllocationCounter::ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ((std::vector<std::string>{"stitching 0 " + job, "stitching 1000 " + job}), SubframeStitch(job));
    // The peak must be read before WritePlainStitch() runs, as that loads whole strips of 16 MiB.
    const size_t held = AllocationCounter::Peak() - before;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("stitched %d x %d pixels in %.1f s, holding at most %.2f MiB\n", width,
                stripHeight * strips, seconds, double(held) / (1024 * 1024));
    // The copy buffer, the buffers of the two files open at a time (2 MB each) and a few
    // rows: less than one strip's data, let alone the frame's 256 MiB.
    EXPECT_LT(held, size_t(Rm_Stitcher::kBufferSize) + 6 * 1024 * 1024);

    WritePlainStitch(fOut + "plain.img", paths);
    // Comparing whole files covers the headers and the packed data as well as the pixels: loading
    // a strip in parts must not change a single byte of the output.
    EXPECT_TRUE(ReadWholeFile(fOut + "tall.img") == ReadWholeFile(fOut + "plain.img"));
}
