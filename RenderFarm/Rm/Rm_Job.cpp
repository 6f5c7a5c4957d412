/*
 * Keeps a job's frames and running counts of the done and waiting ones, so that asking for
 * progress needs no walk over the list. The constructor sets both counts from the records, and
 * afterwards SetFrameState alone changes them, together with the frame. Assigned frames have no
 * counter: they are what the other two leave over.
 */
#include "Rm_Job.h"

Rm_Job::Rm_Job(const std::string& folderName, const std::string& displayName,
               const std::string& sortKey, const std::vector<Jf_FrameRecord>& frames)
    : fFolderName(folderName),
      fDisplayName(displayName),
      fSortKey(sortKey),
      fDoneCount(0),
      fWaitingCount(0),
      fState(kWaiting),
      fDisabled(false)
{
    fFrames.reserve(frames.size());
    for (const Jf_FrameRecord& record : frames) {
        Rm_FrameEntry entry;
        entry.frameNumber = record.frame;
        entry.state = record.done ? Rm_FrameEntry::kDone : Rm_FrameEntry::kWaiting;
        ++(record.done ? fDoneCount : fWaitingCount);
        fFrames.push_back(entry);
    }
}

float Rm_Job::DoneFraction() const
{
    // Without this test a job without frames would divide 0 by 0.
    if (fFrames.empty())
        return 1.0f;
    return static_cast<float>(fDoneCount) / static_cast<float>(fFrames.size());
}

int32_t Rm_Job::FrameState(int32_t index) const
{
    if (index < 0 || index >= FrameCount())
        return -1;
    return fFrames[static_cast<size_t>(index)].state;
}

int32_t Rm_Job::FrameNumber(int32_t index) const
{
    if (index < 0 || index >= FrameCount())
        return -1;
    return fFrames[static_cast<size_t>(index)].frameNumber;
}

void Rm_Job::SetFrameState(int32_t index, int32_t state)
{
    if (index < 0 || index >= FrameCount())
        return;
    // Stands before the early return, so that asking again for an already assigned frame still
    // makes the job Rendering. No other frame state touches the job's state.
    if (state == Rm_FrameEntry::kAssigned)
        fState = kRendering;
    int32_t& current = fFrames[static_cast<size_t>(index)].state;
    if (current == state || state < Rm_FrameEntry::kDone || state > Rm_FrameEntry::kWaiting)
        return;
    // Takes the frame out of its old count before adding it to the new one. With 4 done, 5 waiting
    // and 1 assigned, finishing the assigned frame gives 5, 5 and 0.
    if (current == Rm_FrameEntry::kDone)
        --fDoneCount;
    else if (current == Rm_FrameEntry::kWaiting)
        --fWaitingCount;
    if (state == Rm_FrameEntry::kDone)
        ++fDoneCount;
    else if (state == Rm_FrameEntry::kWaiting)
        ++fWaitingCount;
    current = state;
}

const char* Rm_JobStateText(int32_t state)
{
    switch (state) {
    case Rm_Job::kWaiting: return "Waiting";
    case Rm_Job::kRendering: return "Rendering";
    case Rm_Job::kStitching: return "Stitching";
    case Rm_Job::kError: return "Error";
    case Rm_Job::kDone: return "Done";
    default: return "";
    }
}
