#ifndef RM_STITCHER_H
#define RM_STITCHER_H

#include "Rm_StitcherEvent.h"

#include "Comm_QueueThread.h"
#include "FS_FileAction.h"
#include "FS_Locator.h"
#include "Jf_MovieSettings.h"

#include <cstdint>
#include <string>
#include <vector>

class Comm_EventQueue;
class Vid_Input;
class Vid_Output;

// The master's one stitcher thread: a finished job's frames into its output file, a job's
// horizontal strips into one picture, a folder of frames into a movie. Pixels pass through
// one buffer of kBufferSize in loads of whole rows. The output is written beside its file
// and takes its place only when the work succeeded, so a failed stitch leaves the old
// output as it was.
class Rm_Stitcher : public Comm_QueueThread, public Rm_StitcherEventHandler {
public:
    enum : int32_t { kExitCode = 15, kBufferSize = 6 * 1024 * 1024, kMaxHeight = 32767 };

    explicit Rm_Stitcher(Comm_EventQueue& mainQueue);

    int32_t Run() override;

    void SubframeStitch(Rm_StitcherEventSubframeStitch& event) override;
    void FolderStitch(Rm_StitcherEventFolderStitch& event) override;
    void Abort(Rm_StitcherEventAbort& event) override;
    void Stitch(Rm_StitcherEventStitch& event) override;

    // Every 4th entry, while below 1000.
    void PostStitchProgress(int32_t index, int32_t count, const std::string& jobFolderName);

private:
    void Post(Comm_Event* event);
    // Runs the work and turns its failure into the error event of its kind, naming the job
    // (none for a folder's stitch).
    template <typename Work>
    void Guarded(const std::string& job, Work work);

    Comm_EventQueue& fMainQueue;
};

// A strip that does not fit the others.
class SubFrameStitcherError {
public:
    explicit SubFrameStitcherError(const std::string& text) : fText(text) {}
    const std::string& GetText() const { return fText; }

private:
    std::string fText;
};

// Collects the files of a folder walk.
class StitcherList : public Quarrix::FS_FileAction {
public:
    explicit StitcherList(std::vector<Quarrix::FS_Locator>& files) : fFiles(files) {}
    void Perform(const Quarrix::FS_Locator& file) override { fFiles.push_back(file); }

private:
    std::vector<Quarrix::FS_Locator>& fFiles;
};

// Every frame of the input as an image of its own, timed counter x step; the counter counts
// them.
void Rm_CopyFrames(Vid_Input& input, Vid_Output& output, float step, int32_t& counter,
                   std::vector<uint8_t>& buffer);
// The rows of every frame of the input, appended to the output's open image.
void Rm_CopyStrip(Vid_Input& input, Vid_Output& output, std::vector<uint8_t>& buffer);
// A job's movie settings into the movie engine's compressor, in their order.
void Rm_ApplyMovieSettings(const Jf_MovieSettings& settings);

#endif
