#ifndef RM_JOB_H
#define RM_JOB_H

#include "Jf_FrameRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// One frame of a job as the master hands it out.
struct Rm_FrameEntry {
    enum : int32_t { kDone = 0, kAssigned = 1, kWaiting = 2 };

    int32_t frameNumber = 0;
    int32_t state = kWaiting;
};

// One job folder: its names, its frames and what the master is doing with it. The counters
// always agree with the frames: done + waiting + assigned = frames.
class Rm_Job {
public:
    enum : int32_t { kWaiting = 0, kRendering = 1, kStitching = 2, kError = 3, kDone = 4 };

    // Each record becomes a frame, done when its output is there, else waiting.
    Rm_Job(const std::string& folderName, const std::string& displayName,
           const std::string& sortKey, const std::vector<Jf_FrameRecord>& frames);

    const std::string& FolderName() const { return fFolderName; }
    const std::string& DisplayName() const { return fDisplayName; }
    const std::string& SortKey() const { return fSortKey; }
    int32_t FrameCount() const { return static_cast<int32_t>(fFrames.size()); }
    uint32_t DoneCount() const { return fDoneCount; }
    uint32_t WaitingCount() const { return fWaitingCount; }
    // Done frames over all frames; 1 for a job without frames, which has nothing left to do.
    float DoneFraction() const;
    int32_t State() const { return fState; }
    void SetState(int32_t state) { fState = state; }
    // An index outside the frames gives -1.
    int32_t FrameState(int32_t index) const;
    int32_t FrameNumber(int32_t index) const;
    bool IsDisabled() const { return fDisabled; }
    void SetDisabled(bool disabled) { fDisabled = disabled; }

    // Moves a frame to a new state and keeps the counters right; asking for kAssigned makes
    // the job Rendering whatever the frame was. An index outside the frames changes nothing.
    void SetFrameState(int32_t index, int32_t state);

    // By sort key, the oldest stamp first.
    bool operator<(const Rm_Job& other) const { return fSortKey < other.fSortKey; }

private:
    std::string fFolderName;
    std::string fDisplayName;
    std::string fSortKey;
    uint32_t fDoneCount;
    uint32_t fWaitingCount;
    std::vector<Rm_FrameEntry> fFrames;
    int32_t fState;
    bool fDisabled;
};

// "Waiting", "Rendering", "Stitching", "Error", "Done"; "" for any other value.
const char* Rm_JobStateText(int32_t state);

#endif
