// The commands that ask first, answered for the user, against the control over fake threads.
#include "Fwg_Commands.h"
#include "RmControlSupport.h"
#include "RmTestSupport.h"

#include "FS_Locator.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers in turn; an empty optional answer cancels. Keeps the prompts asked.
class Answers : public Fwg_Questions {
public:
    bool AskText(const char* prompt, const char* preset, std::string& answer) override
    {
        // The preset is kept with the prompt, as in "Enter the frame rate for the movie [30]", so
        // one comparison checks both.
        asked.push_back(std::string(prompt) + " [" + preset + "]");
        return Next(answer);
    }
    bool ChooseFolder(const char* prompt, const Quarrix::FS_Locator&,
                      Quarrix::FS_Locator& folder) override
    {
        asked.push_back(prompt);
        std::string path;
        if (!Next(path))
            return false;
        folder = LocatorOf(path);
        return true;
    }
    bool SaveFile(const char* prompt, const char* name, uint32_t type,
                  const Quarrix::FS_Locator&, Quarrix::FS_Locator& file) override
    {
        // Unpacks the type from its highest byte down, so 0x48564449 reads "HVDI"; the fifth
        // character ends the string.
        char code[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
        asked.push_back(std::string(prompt) + " [" + name + " " + code + "]");
        std::string path;
        if (!Next(path))
            return false;
        file = LocatorOf(path);
        return true;
    }
    // Running out of answers cancels just like "<cancel>". The marker is removed when used, so the
    // next question gets the next entry. An empty string is passed on as a real answer.
    bool Next(std::string& answer)
    {
        if (answers.empty() || answers.front() == "<cancel>") {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        answer = answers.front();
        answers.pop_front();
        return true;
    }

    std::deque<std::string> answers;
    std::vector<std::string> asked;
};

TEST(FwgCommands, AddSlaveAsksAndReportsAnAddressThatCannotBeUsed)
{
    ControlRig rig;
    std::vector<std::string> shown;
    auto show = [&](const char* text) { shown.push_back(text); };
    Answers answers;
    // One good address, four that can't be used and a cancel, one for each call. 70000 is above
    // the highest port, 65535.
    answers.answers = {"127.0.0.9", "", ":", "127.0.0.1:", "127.0.0.1:70000", "<cancel>"};
    for (int i = 0; i < 6; ++i)
        Fwg_AskAndAddSlave(*rig.control, answers, show);
    EXPECT_EQ(answers.asked.front(), "Enter the IP address of the slave machine []");
    // The rig starts with one slave, so just the first answer added another. It names no port and
    // gets 1616.
    ASSERT_EQ(rig.control->SlaveCount(), 2);
    EXPECT_EQ(rig.control->SlaveName(1), "127.0.0.9:1616");
    // Four messages for the four bad addresses; the cancel stays silent.
    EXPECT_EQ(shown, std::vector<std::string>(4, "Couldn't use that slave machine\n"));
}

TEST(FwgCommands, StitchAsksThreeQuestionsAndACancelOrABadRatePostsNothing)
{
    ControlRig rig;
    std::vector<std::string> shown;
    auto show = [&](const char* text) { shown.push_back(text); };
    const Quarrix::FS_Locator start = LocatorOf(ProgramFolder());
    // The expected posts are empty where a question is cancelled or the rate can't be used. "24
    // fps" still counts as 24.
    struct Case {
        std::deque<std::string> answers;
        std::vector<std::string> posted;
    } cases[] = {
        {{"C:\\frames\\", "C:\\movie.img", "30"}, {"folderstitch 30"}},
        {{"C:\\frames\\", "C:\\movie.img", "24 fps"}, {"folderstitch 24"}},
        {{"<cancel>"}, {}},
        {{"C:\\frames\\", "<cancel>"}, {}},
        {{"C:\\frames\\", "C:\\movie.img", "<cancel>"}, {}},
        {{"C:\\frames\\", "C:\\movie.img", "fast"}, {}},
        {{"C:\\frames\\", "C:\\movie.img", "0"}, {}},
    };
    for (const Case& c : cases) {
        Answers answers;
        answers.answers = c.answers;
        Fwg_AskAndStitch(*rig.control, answers, start, show);
        // Each case expects its own posts alone, so Take must also clear what it returns.
        EXPECT_EQ(rig.stitcher->Take(), c.posted) << c.answers.back();
    }
    // A fresh set of answers repeats a complete run to check the wording, the presets and the
    // order of the questions.
    Answers answers;
    answers.answers = {"C:\\frames\\", "C:\\movie.img", "30"};
    Fwg_AskAndStitch(*rig.control, answers, start, show);
    EXPECT_EQ(answers.asked, (std::vector<std::string>{
                                 "Select the folder with the frames to be stitched",
                                 "Save movie as [Movie HVDI]",
                                 "Enter the frame rate for the movie [30]"}));
    // The two messages come from "fast" and "0"; cancelling shows none.
    EXPECT_EQ(shown, std::vector<std::string>(2, "Please enter a frame rate above 0."));
}

TEST(FwgCommands, FrameRatesAreTheirLeadingNumberOrZero)
{
    // Zero stands for no usable rate. Negative numbers give it, and so does 99999999999, which
    // doesn't fit in 32 bits and must not wrap into some other rate.
    const struct {
        const char* text;
        int32_t rate;
    } cases[] = {{"30", 30}, {"25fps", 25}, {"", 0}, {"abc", 0}, {"-5", 0}, {"0", 0},
                 {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Fwg_ParseFrameRate(c.text), c.rate) << c.text;
}

} // namespace
