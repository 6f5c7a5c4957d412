#ifndef JF_FILEUTIL_H
#define JF_FILEUTIL_H

// The job folders that the producer of jobs writes and the render master reads:
//
//   <program folder>\Drovemark Jobs
//     Temp_<job name>              while the producer builds it
//     <job name><yyyymmddhhmmss>   once committed, holding:
//       Drovemark_temp.dvt         the job descriptor ('DRVT')
//       Control Files\PixlorTemp<7 digits>.ccn   one control file per frame ('HVDC')
//       Output\Frame<7 digits>.img               one image per rendered frame ('HVDI')
//
// Names are compared byte for byte. A job name has at most 241 characters, so that the
// committed folder's name fits 255. "name, length" below is a job folder's name (job name
// and stamp) unless it says job name. Locator builders set the locator afresh.

#include "Jf_FrameRecord.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class FWString;

namespace Quarrix {
class FS_Locator;
class Strm_Stream;
} // namespace Quarrix

constexpr uint32_t Jf_ControlFileType() { return 0x48564443; }    // 'HVDC'
constexpr uint32_t Jf_ImageFileType() { return 0x48564449; }      // 'HVDI'
constexpr uint32_t Jf_DescriptorFileType() { return 0x44525654; } // 'DRVT'
constexpr uint32_t Jf_MasterCreator() { return 0x44524F56; }      // 'DROV'

enum : int32_t {
    kJf_StampLength = 14,
    kJf_MaxFolderName = 255,
    kJf_MaxJobName = kJf_MaxFolderName - kJf_StampLength - 1
};

// Balanced; the first Init brings up the file-system package and registers the job files'
// types ('HVDC' "ccn", 'DRVT' "dvt"). The master registers 'HVDI' "img" itself.
void Jf_Init();
void Jf_CleanUp();

// Locators.
void Jf_GetJobsFolder(Quarrix::FS_Locator& locator);
void Jf_GetJobFolder(const char* name, int32_t length, Quarrix::FS_Locator& locator);
void Jf_GetControlFilesFolder(const char* name, int32_t length, Quarrix::FS_Locator& locator);
void Jf_GetOutputFolder(const char* name, int32_t length, Quarrix::FS_Locator& locator);
void Jf_GetDescriptorFile(const char* name, int32_t length, Quarrix::FS_Locator& locator);
void Jf_GetControlFile(const char* name, int32_t length, int32_t frame,
                       Quarrix::FS_Locator& locator);
void Jf_GetOutputFrameFile(const char* name, int32_t length, int32_t frame,
                           Quarrix::FS_Locator& locator);
void Jf_GetTempJobFolder(const char* jobName, int32_t length, Quarrix::FS_Locator& locator);
void Jf_GetTempControlFilesFolder(const char* jobName, int32_t length,
                                  Quarrix::FS_Locator& locator);
void Jf_GetTempControlFile(int32_t frame, const char* jobName, int32_t length,
                           Quarrix::FS_Locator& locator);

// Names. Frames are 0 to 9,999,999; a number outside that range still gives a name, but
// not one that the tests below accept.
void Jf_MakeControlFileName(int32_t frame, FWString& name);
void Jf_MakeOutputFrameName(int32_t frame, FWString& name);
bool Jf_IsControlFileName(const char* name, int32_t length);
bool Jf_IsOutputFrameName(const char* name, int32_t length);
// A committed job folder: a name ending in the 14-digit stamp whose descriptor exists.
bool Jf_IsJobFolderName(const char* name, int32_t length);
// The digits after "PixlorTemp" of a control file's name.
int32_t Jf_GetFrameNumber(const char* name, int32_t length);
// A job folder's name without, and only, its stamp.
void Jf_GetJobName(const char* name, int32_t length, FWString& jobName);
void Jf_GetJobStamp(const char* name, int32_t length, FWString& stamp);
// The 14-digit stamp of a local time.
void Jf_MakeJobStamp(const std::tm& localTime, FWString& stamp);

// Listing and checking.
void Jf_ListJobs(std::vector<std::string>& jobs);
// One record per control file, in the order of the folder walk; with verify, an existing
// image counts as done only when it passes Jf_VerifyImageFile, and the progress is shown
// through the installed Jf_VerifyProgress. A missing control files folder throws
// FS_DirectoryNotFoundX.
void Jf_ListFrames(const char* name, int32_t length, std::vector<Jf_FrameRecord>& frames,
                   int32_t* doneCount, bool verify);
int32_t Jf_CountFiles(const Quarrix::FS_Locator& folder);
// A structural check of the suite's image file (layout in FWImageFile.h); every failure is
// false.
bool Jf_VerifyImageFile(const Quarrix::FS_Locator& file);
// One frame: non-empty bounds; depth 1, 2, 4, 8, 16 or 24 (32 for Z-depth and dynamic
// frames); type 0 to 3; a non-empty data rectangle inside the bounds; compression 0 or 1;
// alpha bits 0, or 8 with depth 24; no negative data size or colour count; a background
// index inside a colour table that has entries; the colour block and the data in the
// stream. The stream is left behind the frame. A header cut short throws the stream's
// exception.
bool Jf_CheckImageRecord(Quarrix::Strm_Stream& stream);

// Folder life.
// Renames Temp_<job name> to <job name><stamp of now> and creates its "Output" folder.
void Jf_CommitJobFolder(const char* jobName, int32_t length);
void Jf_CommitJobFolder(const char* jobName, int32_t length, const std::tm& localTime);
// Removes Temp_<job name> with its files; nothing when it does not exist. A file that
// cannot be deleted throws and stops the deletion.
void Jf_DeleteTempJobFolder(const char* jobName);
// Removes a committed job folder as far as it can; never throws for the file system.
void Jf_DeleteJobFolder(const char* name, int32_t length);

#endif
