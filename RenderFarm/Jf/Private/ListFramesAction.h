#ifndef LISTFRAMESACTION_H
#define LISTFRAMESACTION_H

#include "FS_FileAction.h"
#include "FS_Locator.h"
#include "Jf_FrameRecord.h"

#include <string>
#include <vector>

// Turns the control files of a job into its frame list, looking up each frame's output
// image (and verifying it when asked).
class ListFramesAction : public Quarrix::FS_FileAction {
public:
    // Empties the list and sets the counter to 0; both stay the caller's.
    ListFramesAction(const char* name, int32_t length, std::vector<Jf_FrameRecord>& frames,
                     int32_t& doneCount, bool verify);
    void Perform(const Quarrix::FS_Locator& file) override;

private:
    std::string fName;
    std::vector<Jf_FrameRecord>& fFrames;
    int32_t& fDoneCount;
    Quarrix::FS_Locator fImage;
    bool fVerify;
};

#endif
