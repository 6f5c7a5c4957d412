/*
 * Asks the user through Fwg_Questions for what a command needs and only then calls the control, so
 * a cancel at any question returns with the control untouched. The stitch asks for folder, file
 * and rate in that order and checks the rate last.
 */
#include "Fwg_Commands.h"

#include "FS_Locator.h"
#include "Rm_DrovemarkControl.h"

namespace {

const uint32_t kImageFileType = 0x48564449;  // 'HVDI': holds any number of timed frames

} // namespace

int32_t Fwg_ParseFrameRate(const char* text)
{
    int64_t rate = 0;
    bool any = false;
    // The bound is tested before each digit, so rate is at most 0x7FFFFFFF when multiplied and
    // stays well inside 64 bits however long the text is. "29.97" stops at the point and gives 29;
    // "-5" has no leading digit and gives 0.
    for (const char* c = text ? text : ""; *c >= '0' && *c <= '9' && rate <= 0x7FFFFFFF; ++c) {
        rate = rate * 10 + (*c - '0');
        any = true;
    }
    if (!any || rate > 0x7FFFFFFF)
        return 0;
    return static_cast<int32_t>(rate);
}

void Fwg_AskAndAddSlave(Rm_DrovemarkControl& control, Fwg_Questions& questions,
                        const Fwg_Show& show)
{
    std::string address;
    if (!questions.AskText("Enter the IP address of the slave machine", "", address))
        return;
    try {
        control.AddSlave(address.c_str());
    } catch (...) {
        show("Couldn't use that slave machine\n");
    }
}

void Fwg_AskAndStitch(Rm_DrovemarkControl& control, Fwg_Questions& questions,
                      const Quarrix::FS_Locator& start, const Fwg_Show& show)
{
    Quarrix::FS_Locator frames, movie;
    if (!questions.ChooseFolder("Select the folder with the frames to be stitched", start, frames))
        return;
    if (!questions.SaveFile("Save movie as", "Movie", kImageFileType, start, movie))
        return;
    std::string rate;
    if (!questions.AskText("Enter the frame rate for the movie", "30", rate))
        return;
    const int32_t framesPerSecond = Fwg_ParseFrameRate(rate.c_str());
    // An empty answer, "0" and a number above 0x7FFFFFFF all arrive here as 0.
    if (framesPerSecond <= 0) {
        show("Please enter a frame rate above 0.");
        return;
    }
    movie.SetFileType(kImageFileType);
    control.FolderStitch(frames, movie, framesPerSecond);
}
