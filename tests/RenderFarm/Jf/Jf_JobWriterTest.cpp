/*
 * Takes Jf_JobWriter through its life: construct it, write a descriptor, ask for control file
 * paths, commit, destroy. Until the commit the job stays in its Temp_ folder, which listing passes
 * over; destroying the writer without a commit removes that folder. The inner scopes decide when
 * the destructor runs, so the checks behind them see the disk after the clean-up.
 */
#include "JfTestSupport.h"

#include "FS_Exception.h"
#include "Jf_JobDescriptor.h"
#include "Jf_JobWriter.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

namespace {

Rm_OutputSpec OutputOf(uint32_t type)
{
    Quarrix::FS_Locator path;
    path.AppendComponent("C:");
    path.AppendComponent("Out");
    path.SetFileType(type);
    int32_t settings[Rm_OutputSpec::kSettingCount];
    // Values from 100 upwards let a test tell the settings apart by position; the last of the ten
    // is 109.
    for (int i = 0; i < Rm_OutputSpec::kSettingCount; ++i)
        settings[i] = 100 + i;
    return Rm_OutputSpec(path, settings);
}

} // namespace

using JfJobWriter = JfTest;

TEST_F(JfJobWriter, ProducerOrderGivesAListedJob)
{
    {
        Jf_JobWriter writer("Shot", 4, 24.0f, OutputOf(0x4D6F6F56));
        writer.WriteDescriptor(7);
        for (int32_t frame = 1; frame <= 2; ++frame) {
            Quarrix::FS_Locator control;
            writer.GetControlFile(frame, control);
            EXPECT_EQ(PathOf(control),
                      JobsPath("Temp_Shot\\Control Files\\PixlorTemp000000" +
                               std::to_string(frame) + ".ccn"));
            WriteWholeFile(PathOf(control), "control");
        }
        std::vector<std::string> jobs;
        Jf_ListJobs(jobs);
        // The descriptor and the control files are in place by now, so it is the Temp_ name alone
        // that keeps the job out of the list.
        EXPECT_TRUE(jobs.empty());
        writer.Commit();
        EXPECT_TRUE(writer.IsCommitted());
    }
    std::vector<std::string> jobs;
    Jf_ListJobs(jobs);
    ASSERT_EQ(jobs.size(), 1u);
    const int32_t length = static_cast<int32_t>(jobs[0].size());
    EXPECT_TRUE(PathIsFolder(JobsPath(jobs[0] + "\\Output")));

    Quarrix::FS_Locator output;
    float rate = 0;
    Jf_MovieSettings settings;
    bool subFrame = true;
    Jf_ReadJob(jobs[0].c_str(), length, output, rate, settings, subFrame);
    EXPECT_EQ(output.GetFileType(), 0x4D6F6F56u);
    EXPECT_EQ(ComponentsOf(output), "[C:][Out]");
    EXPECT_EQ(settings.values[9], 109);
    // subFrame started as true, so this false was read from the descriptor.
    EXPECT_FALSE(subFrame);

    std::vector<Jf_FrameRecord> frames;
    int32_t done = -1;
    Jf_ListFrames(jobs[0].c_str(), length, frames, &done, false);
    EXPECT_EQ(frames.size(), 2u);
    // Control files give frame records, but no image has been written, so none is done.
    EXPECT_EQ(done, 0);
}

TEST_F(JfJobWriter, AnyOtherTypeWritesImagesAndSubFramesAreMarked)
{
    {
        Jf_JobWriter writer("Strips", 6, 25.0f, OutputOf(0x50494354)); // 'PICT'
        writer.WriteSubFrameDescriptor(3);
        writer.Commit();
    }
    std::vector<std::string> jobs;
    Jf_ListJobs(jobs);
    ASSERT_EQ(jobs.size(), 1u);
    Quarrix::FS_Locator output;
    float rate = 0;
    Jf_MovieSettings settings;
    settings.values[0] = -7;
    bool subFrame = false;
    Jf_ReadJob(jobs[0].c_str(), static_cast<int32_t>(jobs[0].size()), output, rate, settings,
               subFrame);
    // The type asked for was PICT, yet the descriptor holds the image type HVDI.
    EXPECT_EQ(output.GetFileType(), 0x48564449u);
    // Image descriptors carry no settings, so the caller's -7 stays.
    EXPECT_EQ(settings.values[0], -7);
    EXPECT_TRUE(subFrame);
}

TEST_F(JfJobWriter, WithoutCommitTheUnfinishedFolderGoes)
{
    {
        Jf_JobWriter writer("Shot", 4, 24.0f, OutputOf(0x48564449));
        writer.WriteDescriptor(7);
        Quarrix::FS_Locator control;
        writer.GetControlFile(1, control);
        WriteWholeFile(PathOf(control), "control");
        EXPECT_TRUE(PathIsFolder(JobsPath("Temp_Shot")));
    }
    EXPECT_FALSE(PathIsFolder(JobsPath("Temp_Shot")));
    // A writer that never wrote anything leaves nothing either.
    { Jf_JobWriter idle("Idle", 4, 24.0f, OutputOf(0)); }
    EXPECT_FALSE(PathIsFolder(JobsPath("Temp_Idle")));
}

TEST_F(JfJobWriter, AFailedCommitThrowsAndCanBeRetried)
{
    Jf_JobWriter writer("Shot", 4, 24.0f, OutputOf(0x48564449));
    // Nothing written yet: nothing to commit.
    EXPECT_THROW(writer.Commit(), Quarrix::FS_Exception);
    EXPECT_FALSE(writer.IsCommitted());
    writer.WriteDescriptor(7);
    writer.Commit();
    EXPECT_TRUE(writer.IsCommitted());
    // The temp folder has been renamed by now, so a second attempt would fail like the first call
    // above. A committed writer must therefore do nothing.
    writer.Commit(); // once is enough
}

TEST_F(JfJobWriter, ACleanUpThatFailsDoesNotEndTheProgram)
{
    // Declared outside the inner scope so that the handle is still open while the writer is
    // destroyed.
    HANDLE open = INVALID_HANDLE_VALUE;
    {
        Jf_JobWriter writer("Busy", 4, 24.0f, OutputOf(0x48564449));
        writer.WriteDescriptor(7);
        // Share mode 0 keeps the descriptor from being opened for deletion, so the destructor's
        // clean-up can fail.
        open = CreateFileA(JobsPath("Temp_Busy\\Drovemark_temp.dvt").c_str(), GENERIC_READ, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(open, INVALID_HANDLE_VALUE);
    }
    CloseHandle(open);
    // Getting here is the test: an exception leaving the destructor would end the program through
    // std::terminate.
    SUCCEED();
}
