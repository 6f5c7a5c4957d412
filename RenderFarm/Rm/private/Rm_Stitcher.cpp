/*
 * Joins rendered frames into one output file on a thread that works through stitch events. Stitch
 * writes each finished frame of a job as an image of its own, SubframeStitch stacks a job's strips
 * into a single image, and FolderStitch takes the files of a folder in name order. All three run
 * inside Guarded, which turns exceptions into error events, and write through StitchOutput, which
 * replaces the target only once the work is complete. Pixels pass through one buffer per stitch,
 * and progress goes to the main queue.
 */
#include "Rm_Stitcher.h"

#include "Rm_MainEvent.h"

#include "Comm_EventQueue.h"
#include "FS_Exception.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "Jf_FileUtil.h"
#include "Jf_JobDescriptor.h"
#include "Thds_ExceptionX.h"
#include "Vid_CompressorQTV.h"
#include "Vid_Engine.h"
#include "Vid_Engine_Inventory.h"
#include "Vid_Input.h"
#include "Vid_InventoryList.h"
#include "Vid_Output.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

using namespace Quarrix;

namespace {

const char kBackgroundError[] = "Stitching error: All subimages must have the same background color";
const char kWidthError[] = "Stitching error: All subimages must have the same width";
const char kHeightError[] =
    "Stitching error: The subimages together are more than 32767 pixels high";
const char kRateError[] = "Stitching error: The frame rate must be 1 or more frames per second";

// Called inside Guarded, so that a failed allocation is reported as a lack of memory.
std::vector<uint8_t> MakeBuffer()
{
    return std::vector<uint8_t>(Rm_Stitcher::kBufferSize, 0);
}

// Whole rows per load; a row that the buffer cannot hold is a stitch that cannot be done
// within its memory.
int32_t RowsPerLoad(int32_t width, const std::vector<uint8_t>& buffer)
{
    // Four bytes per pixel, multiplied in 64 bits so that a large width cannot overflow.
    const int64_t rowBytes = int64_t(width) * 4;
    if (rowBytes <= 0)
        return 0;
    // A width of 1920 takes 7680 bytes per row, so a buffer of 1000000 bytes would hold 130 whole
    // rows.
    const int64_t rows = int64_t(buffer.size()) / rowBytes;
    if (rows < 1)
        throw std::bad_alloc();
    return static_cast<int32_t>(std::min<int64_t>(rows, INT32_MAX));
}

// Neither call names a row, so input and output both go on from where the last load ended. With
// 130 rows per load, a height of 300 is copied as 130, 130 and 40.
void CopyRows(Vid_Input& input, Vid_Output& output, int32_t width, int32_t height,
              std::vector<uint8_t>& buffer)
{
    const int32_t perLoad = RowsPerLoad(width, buffer);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(buffer.data());
    for (int32_t done = 0; done < height;) {
        const int32_t rows = std::min(perLoad, height - done);
        input.ReadRows(pixels, rows, width * 4);
        output.WriteRows(pixels, rows, width * 4);
        done += rows;
    }
}


// The frames of a finished job in the order of their numbers: a folder walk gives them in
// whatever order the file system keeps.
std::vector<Jf_FrameRecord> JobFrames(const std::string& job)
{
    std::vector<Jf_FrameRecord> frames;
    Jf_ListFrames(job.c_str(), int32_t(job.size()), frames, nullptr, false);
    std::stable_sort(frames.begin(), frames.end(),
                     [](const Jf_FrameRecord& a, const Jf_FrameRecord& b) { return a.frame < b.frame; });
    return frames;
}

FS_Locator FrameFile(const std::string& job, int32_t frame)
{
    FS_Locator file;
    Jf_GetOutputFrameFile(job.c_str(), int32_t(job.size()), frame, file);
    return file;
}

// Swallows every exception, because it also runs in StitchOutput's destructor, where one that
// escaped would end the program. A file that cannot be deleted is left behind.
void DeleteQuietly(const FS_Locator& file)
{
    try {
        if (FS_FileExists(file))
            FS_DeleteFile(file);
    } catch (...) {
    }
}

// The output under a name of its own beside its file until the work is done: the engines
// replace the file they create, and a stitch that fails half-way must not have destroyed
// the output of an earlier one.
class StitchOutput {
public:
    // For "movie.mov" the working file is "~movie.mov" in the same folder. One left over from an
    // earlier run is deleted before the output is opened.
    explicit StitchOutput(const FS_Locator& target) : fTarget(target), fPartial(target)
    {
        FWDynamicString leaf("~");
        if (target.GetComponentCount() > 0) {
            leaf.Append(target.GetLastComponent());
            fPartial.RemoveLastComponent();
        }
        fPartial.AppendComponent(leaf);
        DeleteQuietly(fPartial);
        fOutput = std::make_unique<Vid_Output>(fPartial);
    }
    // The output is closed before its file is deleted. After Finish the working file already bears
    // the target's name, and fDone keeps the destructor from deleting anything.
    ~StitchOutput()
    {
        fOutput.reset();
        if (!fDone)
            DeleteQuietly(fPartial);
    }
    Vid_Output& Get() { return *fOutput; }
    // Completes the file and gives it the output's name.
    void Finish()
    {
        // Destroying the output closes the file, which must come before the replacement; Get must
        // not be used from here on. fDone is set last, so that a failed replacement still has the
        // working file removed.
        fOutput.reset();
        FS_ReplaceFile(fPartial, fTarget);
        fDone = true;
    }

private:
    FS_Locator fTarget;
    FS_Locator fPartial;
    std::unique_ptr<Vid_Output> fOutput;
    bool fDone = false;
};

} // namespace

// Writes each frame of the input as an image of its own. The counter belongs to the caller and
// runs on across inputs, so that times continue from one file to the next: with a step of 0.5 the
// images start at 0, 0.5, 1.0 and so on.
void Rm_CopyFrames(Vid_Input& input, Vid_Output& output, float step, int32_t& counter,
                   std::vector<uint8_t>& buffer)
{
    const int32_t width = input.GetWidth();
    const int32_t height = input.GetHeight();
    // The mode is set either way for each input, so that it does not depend on what the one before
    // it needed.
    if (input.IsDepthImage())
        input.EnableRawDepth();
    else
        input.DisableRawDepth();
    const int32_t frames = input.GetFrameCount();
    // Frames are numbered from 1, so the last one is included.
    for (int32_t n = 1; n <= frames; ++n) {
        input.SelectFrame(n, width);
        uint8_t background[4];
        input.GetBackgroundPixel(background);
        output.SetBackgroundPixel(background);
        output.BeginWrite(width, height, 32, float(counter) * step);
        CopyRows(input, output, width, height, buffer);
        input.EndFrame();
        output.EndWrite();
        ++counter;
    }
}

// Adds the input's rows to the image that is already open: the caller must have called BeginWrite
// with the same width and room for all strips, and calls EndWrite after the last one. An input
// with several frames puts them one below the other.
void Rm_CopyStrip(Vid_Input& input, Vid_Output& output, std::vector<uint8_t>& buffer)
{
    const int32_t width = input.GetWidth();
    const int32_t height = input.GetHeight();
    const int32_t frames = input.GetFrameCount();
    for (int32_t n = 1; n <= frames; ++n) {
        input.SelectFrame(n, width);
        CopyRows(input, output, width, height, buffer);
        input.EndFrame();
    }
}

// Changes the compressor held by the inventory, not a copy, so the settings stay in force until
// they are set again.
void Rm_ApplyMovieSettings(const Jf_MovieSettings& settings)
{
    Vid_CompressorQTV* compressor = nullptr;
    for (int32_t i = 0; i < Vid_InventoryCount() && !compressor; ++i) {
        // An entry of the movie type whose compressor is of another class gives null from the
        // cast, and the search goes on.
        if (Vid_InventoryOutputType(i) == Jf_MovieType())
            compressor = dynamic_cast<Vid_CompressorQTV*>(Vid_GetInventory(i)->GetCompressor());
    }
    // Without a matching compressor the job's settings have no effect, and the stitch goes on
    // without an error.
    if (!compressor)
        return;
    const int32_t* v = settings.values;
    compressor->SetCodecType(uint32_t(v[Jf_MovieSettings::kCodecType]));
    compressor->SetDepth(v[Jf_MovieSettings::kDepth]);
    compressor->SetSpatialQuality(v[Jf_MovieSettings::kSpatialQuality]);
    compressor->SetTemporalQuality(v[Jf_MovieSettings::kTemporalQuality]);
    compressor->SetFrameRate(v[Jf_MovieSettings::kFrameRate]);
    compressor->SetKeyFrameRate(v[Jf_MovieSettings::kKeyFrameRate]);
    compressor->SetDataRate(v[Jf_MovieSettings::kDataRate]);
    compressor->SetFrameDurationValue(v[Jf_MovieSettings::kFrameDuration]);
    compressor->SetMinSpatialQuality(v[Jf_MovieSettings::kMinSpatialQuality]);
    compressor->SetMinTemporalQuality(v[Jf_MovieSettings::kMinTemporalQuality]);
}

namespace {

// A job's frames and where its output goes, with the job's movie settings in force.
struct StitchJob {
    std::vector<Jf_FrameRecord> frames;
    FS_Locator outputFile;
    float step = 0;
};

// Has to run before the output is opened, both because it supplies the output's path and so that
// the compressor is set up by then. The settings are applied only when the output is a movie.
StitchJob ReadStitchJob(const std::string& job)
{
    StitchJob stitch;
    stitch.frames = JobFrames(job);
    Jf_MovieSettings settings;
    bool subFrame = false;
    Jf_ReadJob(job.c_str(), int32_t(job.size()), stitch.outputFile, stitch.step, settings, subFrame);
    if (stitch.outputFile.GetFileType() == Jf_MovieType())
        Rm_ApplyMovieSettings(settings);
    return stitch;
}

} // namespace

Rm_Stitcher::Rm_Stitcher(Comm_EventQueue& mainQueue) : fMainQueue(mainQueue)
{
}

int32_t Rm_Stitcher::Run()
{
    RunEventLoop(*this);
    return kExitCode;
}

// Only asks for the stop; a stitch that is running notices it at its next CheckTerminate, between
// two input files.
void Rm_Stitcher::Abort(Rm_StitcherEventAbort&)
{
    RequestTerminate();
}

void Rm_Stitcher::Post(Comm_Event* event)
{
    fMainQueue.Post(event);
}

// Posts at every fourth index, in thousandths: of 16 frames, indexes 4, 8 and 12 give 250, 500 and
// 750. Index 0 is silent because the caller has already posted 0, and 1000 is left to the caller,
// who posts it after the output is complete.
void Rm_Stitcher::PostStitchProgress(int32_t index, int32_t count, const std::string& job)
{
    if (index < 1 || index % 4 != 0 || count <= 0)
        return;
    const int32_t perMille = static_cast<int32_t>(double(index) / double(count) * 1000.0);
    if (perMille < 1000)
        Post(new Rm_MainEventStitching(this, uint16_t(perMille), job));
}

// Runs the work at once, so the lambdas may capture the caller's locals by reference. By the time
// a handler runs, the work's own objects are destroyed: the buffer is freed and an unfinished
// output has been removed before the error is posted.
template <typename Work>
void Rm_Stitcher::Guarded(const std::string& job, Work work)
{
    try {
        work();
    } catch (const SubFrameStitcherError& error) {
        // These texts are written for the user and are passed on as they stand.
        Post(new Rm_MainEventError(this, error.GetText(), Rm_MainEventError::kMasterFault, job));
    } catch (const Thds_TerminateThreadX&) {
        // Must be let through: the last handler would otherwise take the stop for a stitching
        // error and the thread would carry on.
        throw;
    } catch (const FS_Exception&) {
        Post(new Rm_MainEventError(this, "Stitching error: file system error",
                                   Rm_MainEventError::kMasterFault, job));
    } catch (const std::bad_alloc&) {
        Post(new Rm_MainEventError(this, "not enough memory to stitch",
                                   Rm_MainEventError::kMasterFault, job));
    } catch (...) {
        Post(new Rm_MainEventError(this, "Unknown stitching error",
                                   Rm_MainEventError::kMasterFault, job));
    }
}

void Rm_Stitcher::Stitch(Rm_StitcherEventStitch& event)
{
    const std::string job = event.GetJobFolderName();
    Guarded(job, [&] {
        std::vector<uint8_t> buffer = MakeBuffer();
        const StitchJob stitch = ReadStitchJob(job);
        const std::vector<Jf_FrameRecord>& frames = stitch.frames;
        StitchOutput output(stitch.outputFile);
        Post(new Rm_MainEventStitching(this, 0, job));
        int32_t counter = 0;
        const int32_t count = int32_t(frames.size());
        for (int32_t i = 0; i < count; ++i) {
            CheckTerminate();
            // A frame that is not done is left out and does not advance the counter, so the movie
            // closes the gap: with frames 1, 2 and 4 done, frame 4 gets the time 2 * step.
            if (frames[size_t(i)].done) {
                Vid_Input input(FrameFile(job, frames[size_t(i)].frame));
                Rm_CopyFrames(input, output.Get(), stitch.step, counter, buffer);
            }
            PostStitchProgress(i, count, job);
        }
        // The finished output replaces the old one before 1000 is posted, so whoever acts on that
        // event finds the new file in place.
        output.Finish();
        Post(new Rm_MainEventStitching(this, 1000, job));
    });
}

// Goes through the strips twice: first to check them and add up their heights, because BeginWrite
// needs the full height before the first row, then to copy them in the order of their frame
// numbers, the lowest at the start of the image.
void Rm_Stitcher::SubframeStitch(Rm_StitcherEventSubframeStitch& event)
{
    const std::string job = event.GetJobFolderName();
    Guarded(job, [&] {
        std::vector<uint8_t> buffer = MakeBuffer();
        const StitchJob stitch = ReadStitchJob(job);
        const std::vector<Jf_FrameRecord>& frames = stitch.frames;
        StitchOutput output(stitch.outputFile);
        Post(new Rm_MainEventStitching(this, 0, job));

        int32_t width = 0;
        int64_t totalHeight = 0;
        bool depth = false;
        uint8_t background[4] = {};
        for (size_t i = 0; i < frames.size(); ++i) {
            Vid_Input input(FrameFile(job, frames[i].frame));
            uint8_t pixel[4];
            input.GetBackgroundPixel(pixel);
            // The first strip sets the width, background and depth mode for the whole image; later
            // ones are checked against its width and background.
            if (i == 0) {
                width = input.GetWidth();
                std::memcpy(background, pixel, 4);
                depth = input.IsDepthImage() != 0;
            } else {
                // Three bytes are compared, so strips that differ only in the fourth byte of the
                // background still pass.
                if (std::memcmp(pixel, background, 3) != 0)
                    throw SubFrameStitcherError(kBackgroundError);
                if (input.GetWidth() != width)
                    throw SubFrameStitcherError(kWidthError);
            }
            // Four strips of 270 rows with one frame each add up to 1080. The sum is kept in 64
            // bits, so it cannot wrap before the check below, and a negative frame count adds
            // nothing.
            totalHeight += int64_t(input.GetHeight()) * std::max<int32_t>(input.GetFrameCount(), 0);
            // The image's edges are 16-bit: a taller one would wrap.
            if (totalHeight > kMaxHeight)
                throw SubFrameStitcherError(kHeightError);
        }
        // A job without frames opens no image, and the EndWrite below is skipped under the same
        // condition.
        if (!frames.empty()) {
            // The mode is module-wide: a strip job after a depth job must not write depth.
            if (depth)
                Vid_SetRawDepth(true);
            else
                Vid_SetRawDepth(false);
            // The narrowing loses nothing, since the loop above has refused every total over
            // kMaxHeight.
            output.Get().BeginWrite(width, int32_t(totalHeight), 32, 0);
            output.Get().SetBackgroundPixel(background);
        }
        const int32_t count = int32_t(frames.size());
        for (int32_t i = 0; i < count; ++i) {
            CheckTerminate();
            if (frames[size_t(i)].done) {
                Vid_Input input(FrameFile(job, frames[size_t(i)].frame));
                Rm_CopyStrip(input, output.Get(), buffer);
            }
            PostStitchProgress(i, count, job);
        }
        if (!frames.empty())
            output.Get().EndWrite();
        output.Finish();
        Post(new Rm_MainEventStitching(this, 1000, job));
    });
}

void Rm_Stitcher::FolderStitch(Rm_StitcherEventFolderStitch& event)
{
    Guarded(std::string(), [&] {
        std::vector<uint8_t> buffer = MakeBuffer();
        // Checked before the division below and before the output is opened, so a bad rate leaves
        // an earlier movie untouched.
        if (event.GetFramesPerSecond() < 1)
            throw SubFrameStitcherError(kRateError);
        std::vector<FS_Locator> files;
        StitcherList list(files);
        // The folder is listed before the output is created, so that the new working file is not
        // taken for a frame when the movie goes into the same folder.
        FS_ForEachFile(event.GetFramesFolder(), list);
        // By name, so that Frame0000002 comes before Frame0000010 whatever the listing does.
        std::stable_sort(files.begin(), files.end(), [](const FS_Locator& a, const FS_Locator& b) {
            // Names are compared byte by byte, so the numbers need leading zeros to sort by value:
            // "Frame10" would come before "Frame2".
            return std::strcmp(a.GetLastComponent().CStr(), b.GetLastComponent().CStr()) < 0;
        });
        StitchOutput output(event.GetMovieFile());
        Post(new Rm_MainEventFolderStitching(this, "Stitching..."));
        int32_t counter = 0;
        // Seconds per frame: a rate of 25 gives 0.04. Dividing as integers would give 0 for every
        // rate above 1.
        const float step = 1.0f / float(event.GetFramesPerSecond());
        for (const FS_Locator& file : files) {
            CheckTerminate();
            Vid_Input input(file);
            Rm_CopyFrames(input, output.Get(), step, counter, buffer);
        }
        // Reached only when every file has been copied; a stop or an error on the way leaves the
        // earlier movie as it was.
        output.Finish();
        Post(new Rm_MainEventFolderStitching(this, "Finished stitching"));
    });
}
