#ifndef JF_JOBWRITER_H
#define JF_JOBWRITER_H

#include "Rm_OutputSpec.h"

#include <cstdint>
#include <string>

namespace Quarrix {
class FS_Locator;
}

// The producer's side of one job: write the descriptor (which creates Temp_<job name>),
// write each frame's control file where GetControlFile says, then Commit. A writer that is
// destroyed without a successful commit removes the unfinished folder.
class Jf_JobWriter {
public:
    Jf_JobWriter(const char* name, int32_t nameLength, float frameRate,
                 const Rm_OutputSpec& output);
    // Only cleans up: a failure to remove the unfinished folder is written to the debug
    // output and goes no further.
    ~Jf_JobWriter();

    // A movie when the output's type is 'MooV', else images ('HVDI' whatever the type).
    void WriteDescriptor(int32_t jobValue);
    // The same for frames rendered in strips that the master stitches.
    void WriteSubFrameDescriptor(int32_t jobValue);

    void GetControlFile(int32_t frame, Quarrix::FS_Locator& locator) const;

    // Makes the job visible to the master. Failures propagate and leave the writer
    // uncommitted, so Commit may be tried again.
    void Commit();
    bool IsCommitted() const { return fCommitted; }

    Jf_JobWriter(const Jf_JobWriter&) = delete;
    Jf_JobWriter& operator=(const Jf_JobWriter&) = delete;

private:
    void Write(int32_t jobValue, bool subFrame);

    std::string fName;
    int32_t fNameLength;
    float fFrameRate;
    Rm_OutputSpec fOutput;
    bool fCommitted;
};

#endif
