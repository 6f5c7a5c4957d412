/*
 * Builds job folders on disk with the fixture's helpers, calls the Jf_ functions on them, and
 * checks what they return and what is left on disk. A job starts in a folder called Temp_ plus its
 * name, and committing renames that folder to the name plus a 14-digit time stamp, the form that
 * listing accepts. The verification tests also swap in a recording progress object, which is state
 * shared by the whole program, so a guard puts the previous one back when the test ends.
 */
#include "JfTestSupport.h"

#include "CheckFramesAction.h"
#include "FS_Exception.h"
#include "FS_Util.h"
#include "FWStr.h"
#include "Jf_VerifyProgress.h"
#include "TestFiles.h"
#include "Win32_Windows.h"

#include <algorithm>

namespace {

// The stamp digits are those of ShotTime(), so a folder committed at that time has exactly this
// name.
const char kJob[] = "Shot20040305140709";
// Four letters and 14 digits make 18. It is passed beside kJob as the length and must change with
// it.
const int32_t kJobLength = 18;

// std::tm counts years from 1900 and months from 0, so tm_mon 2 is March and the stamp reads
// 20040305140709.
std::tm ShotTime()
{
    std::tm when = {};
    when.tm_year = 2004 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    return when;
}

// Takes a copy, so the caller's list keeps its order. It lets a test compare job names without
// relying on the order in which folders are found.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Records what verification shows, and can make it slow.
class RecordingProgress : public Jf_VerifyProgress {
public:
    void Open(const char* title, const FWString& rowLabel) override
    {
        log += std::string("open[") + title + "|" + rowLabel.CStr() + "]";
    }
    void SetMaximum(int32_t maximum) override
    {
        // The delay sits here, after Open and before the first Advance, so that the time has
        // already passed when the first step is reported.
        log += "max" + std::to_string(maximum);
        if (delayMilliseconds > 0)
            Sleep(delayMilliseconds);
    }
    void Show() override { log += "show"; }
    void Advance() override { log += "+"; }
    void Close() override { log += "close"; }

    // The calls run together without separators, so one string comparison checks their order and
    // their number: max3++close is a maximum of 3, two steps and the end.
    std::string log;
    DWORD delayMilliseconds = 0;
};

// Installs a progress object for the length of a scope. Declare it after the object it points to,
// so that it is destroyed first and the installed pointer does not outlive its target.
class InstalledProgress {
public:
    explicit InstalledProgress(Jf_VerifyProgress* progress)
        : fPrevious(Jf_VerifyProgress::Install(progress))
    {
    }
    // Runs on an early return or an exception too, so a failing test does not leave its own
    // progress installed for the next one.
    ~InstalledProgress() { Jf_VerifyProgress::Install(fPrevious); }

private:
    Jf_VerifyProgress* fPrevious;
};

} // namespace

using JfFolders = JfTest;

TEST_F(JfFolders, CommitRenamesTheTempFolderToNameAndStamp)
{
    MakeJobsFolders("Temp_Shot\\Control Files");
    WriteWholeFile(JobsPath("Temp_Shot\\Control Files\\PixlorTemp0000001.ccn"), "x");
    Jf_CommitJobFolder("Shot", 4, ShotTime());
    EXPECT_FALSE(PathIsFolder(JobsPath("Temp_Shot")));
    EXPECT_TRUE(PathIsFile(JobsPath("Shot20040305140709\\Control Files\\PixlorTemp0000001.ccn")));
    // The test made no Output folder, so the commit must have added it.
    EXPECT_TRUE(PathIsFolder(JobsPath("Shot20040305140709\\Output")));
}

TEST_F(JfFolders, CommitFailures)
{
    // Nothing to commit.
    EXPECT_THROW(Jf_CommitJobFolder("Shot", 4, ShotTime()), Quarrix::FS_Exception);
    // The stamp's folder exists already: the folder being built stays as it is.
    MakeJobsFolders("Temp_Shot");
    MakeJobsFolders("Shot20040305140709");
    EXPECT_THROW(Jf_CommitJobFolder("Shot", 4, ShotTime()), Quarrix::FS_Exception);
    EXPECT_TRUE(PathIsFolder(JobsPath("Temp_Shot")));
    // A name whose committed folder could not be named.
    const std::string longName(kJf_MaxJobName + 1, 'n');
    // No temp folder exists for this name either. The exception type is what tells a refused name
    // from a folder that is merely absent.
    EXPECT_THROW(Jf_CommitJobFolder(longName.c_str(), static_cast<int32_t>(longName.size()),
                                    ShotTime()),
                 Quarrix::FS_BadPathNameX);
}

TEST_F(JfFolders, CommitWithTheCurrentTimeGivesAJobFolderName)
{
    MakeJobsFolders("Temp_Now");
    // These eight bytes are not a complete descriptor, and Jf_ReadJob would refuse them. Listing
    // the job needs the file to be there, not to be readable.
    WriteWholeFile(JobsPath("Temp_Now\\Drovemark_temp.dvt"), "DROVTEMP");
    Jf_CommitJobFolder("Now", 3);
    std::vector<std::string> jobs;
    Jf_ListJobs(jobs);
    ASSERT_EQ(jobs.size(), 1u);
    FWStr<255> name;
    Jf_GetJobName(jobs[0].c_str(), static_cast<int32_t>(jobs[0].size()), name);
    EXPECT_STREQ(name.CStr(), "Now");
    // The stamp comes from the clock and cannot be predicted, so its length is checked: 3 letters
    // and 14 digits make 17.
    EXPECT_EQ(jobs[0].size(), 3u + 14u);
}

TEST_F(JfFolders, ListJobsTakesOnlyCommittedFoldersWithDescriptor)
{
    // The old entry must be gone after the call, even though there is no folder to list. This
    // shows that the list is replaced and not added to.
    std::vector<std::string> jobs = {"stale"};
    // No jobs folder at all.
    Jf_ListJobs(jobs);
    EXPECT_TRUE(jobs.empty());

    MakeJob("Shot20040305140709");
    MakeJob("20040305140709");                 // an empty job name is still a job
    MakeJob("Shot2004030514070");              // 13 digits
    MakeJob("Take20040305140710", false);      // no descriptor yet
    MakeJob("Temp_Shot");
    MakeJob("Shot2004030514070x");
    WriteWholeFile(JobsPath("Loose20040305140709"), "a file, not a folder");
    Jf_ListJobs(jobs);
    // Digits sort before letters, so the job with the empty name comes first. Shot2004030514070x
    // is left out although 14 characters follow its name, because the last one is not a digit.
    EXPECT_EQ(Sorted(jobs), (std::vector<std::string>{"20040305140709", "Shot20040305140709"}));
}

TEST_F(JfFolders, ListFramesOneRecordPerControlFile)
{
    MakeJob(kJob);
    MakeJobsFolders(std::string(kJob) + "\\Output");
    // The seven digits decide, not the extension: PixlorTemp0000001.old gives a second record for
    // frame 1. PixlorTemp12.ccn has too few digits and readme.txt has none, so neither gives a
    // record.
    for (const char* name : {"PixlorTemp0000001.ccn", "PixlorTemp0000002.ccn",
                             "PixlorTemp0000003.ccn", "PixlorTemp0000001.old",
                             "PixlorTemp12.ccn", "readme.txt"})
        WriteWholeFile(JobsPath(std::string(kJob) + "\\Control Files\\" + name), "control");
    // Frame 1's image is empty (there, not sound); frame 2's is sound; frame 3 has none.
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Output\\Frame0000001.img"), "");
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Output\\Frame0000002.img"),
                   ImageFile(ImageRecord()));

    // The counter counts records, not different frames. Without verification both records of frame
    // 1 and the one of frame 2 are done, which makes 3; with it the empty image fails twice and 1
    // is left.
    const struct {
        bool verify;
        int32_t done;
        std::vector<std::pair<int32_t, bool>> frames;
    } cases[] = {
        {false, 3, {{1, true}, {1, true}, {2, true}, {3, false}}},
        {true, 1, {{1, false}, {1, false}, {2, true}, {3, false}}},
    };
    for (const auto& c : cases) {
        // Five blank records go in and four come out, so the list is replaced.
        std::vector<Jf_FrameRecord> frames(5);
        // Starting at -1 shows that the counter is set and not added to: adding 3 would give 2.
        int32_t done = -1;
        Jf_ListFrames(kJob, kJobLength, frames, &done, c.verify);
        EXPECT_EQ(done, c.done) << c.verify;
        std::vector<std::pair<int32_t, bool>> got;
        for (const Jf_FrameRecord& f : frames)
            got.emplace_back(f.frame, f.done);
        // Pairs sort by frame and then by flag, so the order in which the disk gives the files
        // does not matter.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.frames) << c.verify;
    }

    // Without a counter the list is filled all the same.
    std::vector<Jf_FrameRecord> frames;
    Jf_ListFrames(kJob, kJobLength, frames, nullptr, false);
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(JfFolders, ListFramesWithoutControlFilesFolderFails)
{
    // This makes the job folder alone, without Control Files inside it.
    MakeJobsFolders(kJob);
    std::vector<Jf_FrameRecord> frames;
    EXPECT_THROW(Jf_ListFrames(kJob, kJobLength, frames, nullptr, false),
                 Quarrix::FS_DirectoryNotFoundX);
}

TEST_F(JfFolders, VerificationReportsThroughTheInstalledProgress)
{
    MakeJob(kJob);
    MakeJobsFolders(std::string(kJob) + "\\Output");
    for (const char* name : {"PixlorTemp0000001.ccn", "PixlorTemp0000002.ccn",
                             "PixlorTemp0000003.ccn"})
        WriteWholeFile(JobsPath(std::string(kJob) + "\\Control Files\\" + name), "control");
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Output\\Frame0000001.img"), "bad");
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Output\\Frame0000002.img"),
                   ImageFile(ImageRecord()));
    // This file counts towards the maximum of 3 but is no frame image, so it brings no step. That
    // is why the log shows max3 with two plus signs.
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Output\\notes.txt"), "");

    RecordingProgress progress;
    InstalledProgress installed(&progress);
    std::vector<Jf_FrameRecord> frames;

    // Fast: never shown; one step per image looked at, whether it passed or not. (A
    // machine too busy to verify three files in half a second may show it.)
    const DWORD start = GetTickCount();
    Jf_ListFrames(kJob, kJobLength, frames, nullptr, true);
    std::string log = progress.log;
    // The limit of 400 ms lies below the half second to allow for the coarse tick of GetTickCount.
    // Past it, the four letters of "show" are cut out, so a slow machine still gives the expected
    // log. On a faster run an early "show" fails the test.
    const size_t shown = log.find("show");
    if (GetTickCount() - start >= 400 && shown != std::string::npos)
        log.erase(shown, 4);
    EXPECT_EQ(log, "open[Verifying Output Files|Shot]max3++close");

    // Without verification nothing is shown at all.
    progress.log.clear();
    Jf_ListFrames(kJob, kJobLength, frames, nullptr, false);
    EXPECT_EQ(progress.log, "");

    // Slow: shown once, at the first step after half a second.
    progress.log.clear();
    // 700 ms pass inside SetMaximum, so the half second is over before the first image and "show"
    // comes ahead of both steps.
    progress.delayMilliseconds = 700;
    Jf_ListFrames(kJob, kJobLength, frames, nullptr, true);
    EXPECT_EQ(progress.log, "open[Verifying Output Files|Shot]max3show++close");
}

TEST_F(JfFolders, VerificationEndsWhenTheListingFails)
{
    MakeJobsFolders(std::string(kJob) + "\\Output");
    RecordingProgress progress;
    InstalledProgress installed(&progress);
    std::vector<Jf_FrameRecord> frames;
    EXPECT_THROW(Jf_ListFrames(kJob, kJobLength, frames, nullptr, true),
                 Quarrix::FS_DirectoryNotFoundX);
    // The progress opens before the missing Control Files folder is noticed, so the failing path
    // has to close it as well. The maximum is 0 because Output is empty.
    EXPECT_EQ(progress.log, "open[Verifying Output Files|Shot]max0close");

    // The next verification opens afresh.
    MakeJobsFolders(std::string(kJob) + "\\Control Files");
    progress.log.clear();
    Jf_ListFrames(kJob, kJobLength, frames, nullptr, true);
    EXPECT_EQ(progress.log, "open[Verifying Output Files|Shot]max0close");
}

TEST_F(JfFolders, CountFilesCountsFilesOnly)
{
    MakeJobsFolders("Count\\Sub");
    for (const char* name : {"a", "b.img", "c.txt"})
        WriteWholeFile(JobsPath(std::string("Count\\") + name), "");
    WriteWholeFile(JobsPath("Count\\Sub\\d"), "");
    Quarrix::FS_Locator folder = LocatorOf(JobsPath("Count"));
    // The folder Sub is not counted and neither is the file in it, so the count does not go down
    // into subfolders.
    EXPECT_EQ(Jf_CountFiles(folder), 3);
    EXPECT_EQ(Jf_CountFiles(LocatorOf(JobsPath("Count\\Sub"))), 1);
}

TEST_F(JfFolders, CheckFramesFlagsSoundImagesBelowTheCount)
{
    MakeJobsFolders(std::string(kJob) + "\\Output");
    const std::string output = JobsPath(std::string(kJob) + "\\Output\\");
    WriteWholeFile(output + "Frame0000000.img", ImageFile(ImageRecord()));
    WriteWholeFile(output + "Frame0000002.img", ImageFile(ImageRecord()));
    WriteWholeFile(output + "Frame0000001.img", "damaged");
    WriteWholeFile(output + "Frame0000005.img", ImageFile(ImageRecord())); // beyond the count
    WriteWholeFile(output + "Frame000000x.img", ImageFile(ImageRecord()));
    // This holds a sound image, so if the name were accepted, frame 1 would be flagged in spite of
    // its damaged .img file.
    WriteWholeFile(output + "Frame0000001.img.bak", ImageFile(ImageRecord()));

    std::vector<uint8_t> flags = {9, 9, 9, 9, 9, 9, 9};
    int32_t counter = -1;
    // The constructor cuts the seven old flags to three zeros and sets the counter to 0. The
    // action then writes straight into these two variables, so both must outlive it.
    CheckFramesAction check(flags, &counter, 3);
    EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(counter, 0);
    Quarrix::FS_Locator folder;
    Jf_GetOutputFolder(kJob, kJobLength, folder);
    Quarrix::FS_ForEachFile(folder, check);
    // The index is the frame number, starting at 0. Frames 0 and 2 are sound, frame 1 is damaged,
    // and frame 5 lies outside the count of 3.
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(counter, 2);
}

TEST_F(JfFolders, DeleteJobFolderRemovesEverythingAndNeverFails)
{
    MakeJob(kJob);
    MakeJobsFolders(std::string(kJob) + "\\Output");
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Control Files\\PixlorTemp0000001.ccn"), "c");
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Output\\Frame0000001.img"), "i");
    Jf_DeleteJobFolder(kJob, kJobLength);
    EXPECT_FALSE(PathIsFolder(JobsPath(kJob)));
    // Gone already: quietly nothing.
    Jf_DeleteJobFolder(kJob, kJobLength);

    // A folder the job does not know keeps its job folder; the rest goes.
    MakeJob(kJob);
    MakeJobsFolders(std::string(kJob) + "\\Extra");
    WriteWholeFile(JobsPath(std::string(kJob) + "\\Extra\\keep"), "k");
    Jf_DeleteJobFolder(kJob, kJobLength);
    EXPECT_TRUE(PathIsFile(JobsPath(std::string(kJob) + "\\Extra\\keep")));
    // With its descriptor gone, the folder that stays behind is no longer listed as a job.
    EXPECT_FALSE(PathIsFile(JobsPath(std::string(kJob) + "\\Drovemark_temp.dvt")));
    EXPECT_FALSE(PathIsFolder(JobsPath(std::string(kJob) + "\\Control Files")));
}

TEST_F(JfFolders, DeleteTempJobFolderRemovesItsFiles)
{
    MakeJobsFolders("Temp_Shot\\Control Files");
    MakeJobsFolders("Temp_Shot\\Output");
    WriteWholeFile(JobsPath("Temp_Shot\\Drovemark_temp.dvt"), "d");
    WriteWholeFile(JobsPath("Temp_Shot\\Control Files\\PixlorTemp0000001.ccn"), "c");
    WriteWholeFile(JobsPath("Temp_Shot\\Output\\Frame0000001.img"), "i");
    Jf_DeleteTempJobFolder("Shot");
    EXPECT_FALSE(PathIsFolder(JobsPath("Temp_Shot")));
    // Deleting a folder that is already gone must not throw; an exception here would fail the
    // test.
    Jf_DeleteTempJobFolder("Shot");

    // A file that cannot go stops the deletion with the file system's failure.
    MakeJobsFolders("Temp_Busy");
    const std::string busy = JobsPath("Temp_Busy\\Drovemark_temp.dvt");
    WriteWholeFile(busy, "d");
    // Share mode 0 keeps others from opening the file, for deletion too, as long as this handle is
    // open.
    HANDLE open = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // A flag is used instead of EXPECT_THROW because both outcomes are accepted. The catch also
    // makes sure that the handle is closed after a failure.
    bool failed = false;
    try {
        Jf_DeleteTempJobFolder("Busy");
    } catch (const Quarrix::FS_Exception&) {
        failed = true;
    }
    CloseHandle(open);
    if (failed)
        EXPECT_TRUE(PathIsFile(busy));
    else
        GTEST_LOG_(INFO) << "this system deletes files that are open";
}
