#ifndef CHECKFRAMESACTION_H
#define CHECKFRAMESACTION_H

#include "FS_FileAction.h"

#include <cstdint>
#include <vector>

// Walks a job's output folder and sets one flag per frame below a count whose output image
// exists and passes the image check; the counter counts the flags set.
class CheckFramesAction : public Quarrix::FS_FileAction {
public:
    // Replaces the flags with frameCount zeros and sets the counter to 0; both stay the
    // caller's.
    CheckFramesAction(std::vector<uint8_t>& flags, int32_t* counter, int32_t frameCount);

    void Perform(const Quarrix::FS_Locator& file) override;

private:
    std::vector<uint8_t>& fFlags;
    int32_t* fCounter;
    int32_t fFrameCount;
};

#endif
