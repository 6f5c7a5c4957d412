/*
 * Turns job names and frame numbers into paths under the jobs folder, reads them back from names
 * found on disk, and lists, checks, commits and deletes job folders. The locator builders stack
 * up: each starts from the builder for the folder above it and appends one component. Listings
 * hand a visitor to a folder walk, and the visitor fills the caller's vector through a reference.
 * The frame visitors call Jf_VerifyImageFile, which runs Jf_CheckImageRecord on one record after
 * another of a single stream. Committing renames the temporary folder to a stamped name, which is
 * what Jf_IsJobFolderName looks for when jobs are listed.
 */
#include "Jf_FileUtil.h"

#include "CheckFramesAction.h"
#include "Jf_Verifying.h"
#include "ListFilesAction.h"
#include "ListFramesAction.h"
#include "ListJobsAction.h"

#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "FS_Exception.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_PackageGuard.h"
#include "FS_Util.h"
#include "FWImageFile.h"
#include "FWStr.h"
#include "NullPackageGuard.h"
#include "Strm_FileStream.h"
#include "Strm_StreamUtil.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using Quarrix::FS_Locator;

namespace {

const char kJobsFolder[] = "Drovemark Jobs";
const char kTempPrefix[] = "Temp_";
const char kControlFilesFolder[] = "Control Files";
const char kOutputFolder[] = "Output";
const char kDescriptorName[] = "Drovemark_temp";
const char kControlFilePrefix[] = "PixlorTemp";
const char kOutputFramePrefix[] = "Frame";
const int32_t kFrameDigits = 7;
// The prefix lengths 10 and 5 also stand as plain offsets in the name tests and digit readers
// below, so a prefix of another length needs those changed too.
const int32_t kControlFileNameLength = 10 + kFrameDigits; // "PixlorTemp" and the digits
const int32_t kOutputFrameNameLength = 5 + kFrameDigits;  // "Frame" and the digits

Quarrix::Dbg_InitCounter gCounter;

// A name as the folder-name string of at most 255 characters that locators are built from.
void AppendName(FS_Locator& locator, const char* name, int32_t length)
{
    FWStr<kJf_MaxFolderName> component;
    component.SetBytes(length < 0 ? 0 : length, name);
    locator.AppendComponent(component);
}

void AppendTempName(FS_Locator& locator, const char* jobName, int32_t length)
{
    FWStr<kJf_MaxFolderName> component(kTempPrefix);
    component.AppendBytes(length < 0 ? 0 : length, jobName);
    locator.AppendComponent(component);
}

bool AllDigits(const char* text, int32_t count)
{
    // The cast keeps bytes above 127 from reaching isdigit as negative values, for which its
    // behaviour is undefined. A count of 0 answers true, so callers settle the length first.
    for (int32_t i = 0; i < count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// A longer job name would give a committed folder whose name a locator cannot hold.
void CheckJobNameLength(int32_t length)
{
    if (length < 0 || length > kJf_MaxJobName)
        throw Quarrix::FS_BadPathNameX();
}

void MakeNumberedName(const char* prefix, int32_t frame, FWString& name)
{
    char format[16];
    // The width comes from kFrameDigits: the doubled percent signs come out single, which gives
    // the pattern "%s%07d". With the prefix "Frame", frame 42 becomes "Frame0000042". A number
    // that does not fit is not cut: 10,000,000 gives eight digits and -1 gives "-000001", and the
    // name tests refuse both.
    std::snprintf(format, sizeof format, "%%s%%0%dd", static_cast<int>(kFrameDigits));
    char text[32];
    std::snprintf(text, sizeof text, format, prefix, static_cast<int>(frame));
    name.Set(text);
}

const FWDynamicString& LeafOf(const FS_Locator& locator)
{
    return locator.GetLastComponent();
}

// Visits each file and counts it; each visit gives a pending verification display its
// chance to appear.
class FileCounter : public Quarrix::FS_FileAction {
public:
    void Perform(const FS_Locator&) override
    {
        ++fCount;
        Jf_VerifyingIdle();
    }
    int32_t Count() const { return fCount; }

private:
    int32_t fCount = 0;
};

void CollectFiles(const FS_Locator& folder, std::vector<FS_Locator>& files)
{
    ListFilesAction collect(files);
    Quarrix::FS_ForEachFile(folder, collect);
}

void RemoveFolderQuietly(const FS_Locator& folder)
{
    // A folder that is absent or cannot be removed must not keep the caller from trying the next
    // one. Exceptions outside the FS_Exception family still pass through.
    try {
        Quarrix::FS_RemoveFolder(folder);
    } catch (const Quarrix::FS_Exception&) {
    }
}

} // namespace

// ---- module

void Jf_Init()
{
    if (!gCounter.ShouldInit())
        return;
    // Should a step below throw, the guards unwind in reverse order: the file-system package, the
    // null package, then the count, so that a later Jf_Init starts from scratch. The Release calls
    // at the end disarm them once everything has succeeded.
    Quarrix::Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    NullPackageGuard null;
    FS_PackageGuard fileSystem;
    Quarrix::FS_RegisterFileType(Jf_ControlFileType(), FWStr<3>("ccn"), 0x48564152); // 'HVAR'
    Quarrix::FS_RegisterFileType(Jf_DescriptorFileType(), FWStr<3>("dvt"), Jf_MasterCreator());
    fileSystem.Release();
    null.Release();
    counted.Release();
}

void Jf_CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    // The packages go down in the reverse of the order in which Jf_Init brought them up.
    Quarrix::FS_Package::CleanUp();
    NullPackage::CleanUp();
}

// ---- locators

void Jf_GetJobsFolder(FS_Locator& locator)
{
    Quarrix::FS_GetStandardFolder(Quarrix::kFS_ApplicationDirectoryID, locator);
    locator.AppendComponent(kJobsFolder);
}

void Jf_GetJobFolder(const char* name, int32_t length, FS_Locator& locator)
{
    Jf_GetJobsFolder(locator);
    AppendName(locator, name, length);
}

void Jf_GetControlFilesFolder(const char* name, int32_t length, FS_Locator& locator)
{
    Jf_GetJobFolder(name, length, locator);
    locator.AppendComponent(kControlFilesFolder);
}

void Jf_GetOutputFolder(const char* name, int32_t length, FS_Locator& locator)
{
    Jf_GetJobFolder(name, length, locator);
    locator.AppendComponent(kOutputFolder);
}

void Jf_GetDescriptorFile(const char* name, int32_t length, FS_Locator& locator)
{
    Jf_GetJobFolder(name, length, locator);
    locator.AppendComponent(kDescriptorName);
    // The leaf name has no extension of its own; the file type stands for it, and Jf_Init
    // registers this one as "dvt".
    locator.SetFileType(Jf_DescriptorFileType());
}

void Jf_GetControlFile(const char* name, int32_t length, int32_t frame, FS_Locator& locator)
{
    Jf_GetControlFilesFolder(name, length, locator);
    // Room enough even for a frame number out of range: the 10 letters of the prefix and at most
    // 11 characters of a 32-bit number make 21.
    FWStr<31> leaf;
    Jf_MakeControlFileName(frame, leaf);
    locator.AppendComponent(leaf);
    locator.SetFileType(Jf_ControlFileType());
}

void Jf_GetOutputFrameFile(const char* name, int32_t length, int32_t frame,
                           FS_Locator& locator)
{
    Jf_GetOutputFolder(name, length, locator);
    FWStr<31> leaf;
    Jf_MakeOutputFrameName(frame, leaf);
    locator.AppendComponent(leaf);
    locator.SetFileType(Jf_ImageFileType());
}

void Jf_GetTempJobFolder(const char* jobName, int32_t length, FS_Locator& locator)
{
    Jf_GetJobsFolder(locator);
    AppendTempName(locator, jobName, length);
}

void Jf_GetTempControlFilesFolder(const char* jobName, int32_t length, FS_Locator& locator)
{
    Jf_GetTempJobFolder(jobName, length, locator);
    locator.AppendComponent(kControlFilesFolder);
}

void Jf_GetTempControlFile(int32_t frame, const char* jobName, int32_t length,
                           FS_Locator& locator)
{
    Jf_GetTempControlFilesFolder(jobName, length, locator);
    FWStr<31> leaf;
    Jf_MakeControlFileName(frame, leaf);
    locator.AppendComponent(leaf);
    locator.SetFileType(Jf_ControlFileType());
}

// ---- names

void Jf_MakeControlFileName(int32_t frame, FWString& name)
{
    MakeNumberedName(kControlFilePrefix, frame, name);
}

void Jf_MakeOutputFrameName(int32_t frame, FWString& name)
{
    MakeNumberedName(kOutputFramePrefix, frame, name);
}

bool Jf_IsControlFileName(const char* name, int32_t length)
{
    FWStr<255> text;
    text.SetBytes(length < 0 ? 0 : length, name);
    // The stem is what precedes the last dot, or the whole name when there is none.
    // "PixlorTemp0000012.ccn" has its dot at index 17, which is the required length, and the bare
    // "PixlorTemp0000012" passes as well. The extension itself is not looked at.
    int32_t stem = text.Length();
    for (int32_t i = text.Length() - 1; i >= 0; --i) {
        if (*text.CharAt(i) == '.') {
            stem = i;
            break;
        }
    }
    // The length is compared first, so the prefix and digit tests read only characters that exist.
    return stem == kControlFileNameLength &&
           std::memcmp(text.CStr(), kControlFilePrefix, 10) == 0 &&
           AllDigits(text.CharAt(10), kFrameDigits);
}

bool Jf_IsOutputFrameName(const char* name, int32_t length)
{
    // Unlike the control file test, this one takes no extension: the caller passes the length of
    // the stem. The length test comes first, so shorter names are not read past their end.
    return length == kOutputFrameNameLength && std::memcmp(name, kOutputFramePrefix, 5) == 0 &&
           AllDigits(name + 5, kFrameDigits);
}

bool Jf_IsJobFolderName(const char* name, int32_t length)
{
    // The length test must come first, since the pointer to the last 14 characters would otherwise
    // lie before the name. The stamp is tested for digits only, not for being a real date and
    // time.
    if (length < kJf_StampLength || !AllDigits(name + length - kJf_StampLength, kJf_StampLength))
        return false;
    FS_Locator descriptor;
    Jf_GetDescriptorFile(name, length, descriptor);
    // This looks at the disk: a stamped folder without its descriptor under the jobs folder is not
    // a job.
    return Quarrix::FS_FileExists(descriptor);
}

int32_t Jf_GetFrameNumber(const char* name, int32_t length)
{
    // The extra zeroed element ends the text for atoi, and a name that stops early just gives
    // fewer digits, or 0 when it has none. "PixlorTemp0000042.ccn" gives 42. The prefix is not
    // checked here, so run Jf_IsControlFileName first on a name of unknown origin.
    char digits[kFrameDigits + 1] = {};
    for (int32_t i = 0; i < kFrameDigits && 10 + i < length; ++i)
        digits[i] = name[10 + i];
    return std::atoi(digits);
}

void Jf_GetJobName(const char* name, int32_t length, FWString& jobName)
{
    // A 19-character folder name gives its first 5 characters as the job name; one of 14
    // characters or fewer gives an empty job name.
    jobName.SetBytes(length > kJf_StampLength ? length - kJf_StampLength : 0, name);
}

void Jf_GetJobStamp(const char* name, int32_t length, FWString& stamp)
{
    if (length >= kJf_StampLength)
        stamp.SetBytes(kJf_StampLength, name + length - kJf_StampLength);
    else
        stamp.SetBytes(length < 0 ? 0 : length, name);
}

void Jf_MakeJobStamp(const std::tm& localTime, FWString& stamp)
{
    // Exactly 14 characters and the terminator fit. strftime answers 0 when the text is longer, so
    // comparing its result with 14 catches an overflow and also ensures the fixed width by which
    // names are split again.
    char text[kJf_StampLength + 1];
    if (std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &localTime) != kJf_StampLength)
        throw Quarrix::FS_BadPathNameX(); // a year beyond four digits
    stamp.Set(text);
}

// ---- visitors

void ListFilesAction::Perform(const FS_Locator& file)
{
    // Stores a copy, so the list stays usable after the walk and the files can be deleted then.
    fFiles.push_back(file);
}

ListJobsAction::ListJobsAction(std::vector<std::string>& jobs) : fJobs(jobs)
{
    // Emptied here and not during the walk, so the caller gets an empty list even when there is no
    // jobs folder and no walk takes place.
    fJobs.clear();
}

void ListJobsAction::Perform(const FS_Locator& folder)
{
    const FWDynamicString& name = LeafOf(folder);
    if (Jf_IsJobFolderName(name.CStr(), name.Length()))
        fJobs.emplace_back(name.CStr(), static_cast<size_t>(name.Length()));
}

ListFramesAction::ListFramesAction(const char* name, int32_t length,
                                   std::vector<Jf_FrameRecord>& frames, int32_t& doneCount,
                                   bool verify)
    : fName(name, static_cast<size_t>(length < 0 ? 0 : length)),
      fFrames(frames),
      fDoneCount(doneCount),
      fVerify(verify)
{
    fFrames.clear();
    fDoneCount = 0;
}

void ListFramesAction::Perform(const FS_Locator& file)
{
    const FWDynamicString& leaf = LeafOf(file);
    if (!Jf_IsControlFileName(leaf.CStr(), leaf.Length()))
        return;
    Jf_FrameRecord record;
    record.frame = Jf_GetFrameNumber(leaf.CStr(), leaf.Length());
    // Control files decide which frames exist; the image is looked up from the frame number. A
    // control file without an image still gets its record, with done left false. The builder sets
    // fImage afresh for each frame, so one locator serves the whole walk.
    Jf_GetOutputFrameFile(fName.data(), static_cast<int32_t>(fName.size()), record.frame,
                          fImage);
    if (Quarrix::FS_FileExists(fImage)) {
        if (!fVerify) {
            record.done = true;
        } else {
            record.done = Jf_VerifyImageFile(fImage);
            // Progress counts the images examined, so one that fails the check advances it too.
            Jf_VerifyingStep();
        }
        if (record.done)
            ++fDoneCount;
    }
    fFrames.push_back(record);
}

CheckFramesAction::CheckFramesAction(std::vector<uint8_t>& flags, int32_t* counter,
                                     int32_t frameCount)
    : fFlags(flags), fCounter(counter), fFrameCount(frameCount < 0 ? 0 : frameCount)
{
    // A negative frame count has become 0 by now, which gives no flags and makes Perform turn down
    // every frame.
    fFlags.assign(static_cast<size_t>(fFrameCount), 0);
    if (fCounter)
        *fCounter = 0;
}

void CheckFramesAction::Perform(const FS_Locator& file)
{
    // A walk names the images with their registered extension, which the frame name lacks.
    const FWDynamicString& leaf = LeafOf(file);
    const char* dot = std::strrchr(leaf.CStr(), '.');
    const int32_t stem = dot ? static_cast<int32_t>(dot - leaf.CStr()) : leaf.Length();
    // The name test runs first because it is cheap and the image check has to open and read the
    // file. It also guarantees the seven digits that are copied below: "Frame0000042.img" has its
    // dot at 12, the length the test wants.
    if (!Jf_IsOutputFrameName(leaf.CStr(), stem) || !Jf_VerifyImageFile(file))
        return;
    char digits[kFrameDigits + 1] = {};
    std::memcpy(digits, leaf.CharAt(5), kFrameDigits);
    const int32_t frame = std::atoi(digits);
    // Seven digits cannot give a negative number, so the upper bound alone protects the index.
    // With a count of 100, frames 0 to 99 are recorded and frame 100 is ignored.
    if (frame < fFrameCount) {
        if (fCounter)
            ++*fCounter;
        fFlags[static_cast<size_t>(frame)] = 1;
    }
}

// ---- listing and checking

void Jf_ListJobs(std::vector<std::string>& jobs)
{
    ListJobsAction list(jobs);
    FS_Locator folder;
    Jf_GetJobsFolder(folder);
    if (Quarrix::FS_IsFolder(folder))
        Quarrix::FS_ForEachFolder(folder, list);
}

void Jf_ListFrames(const char* name, int32_t length, std::vector<Jf_FrameRecord>& frames,
                   int32_t* doneCount, bool verify)
{
    // Declared first, so it is destroyed last, and also when the missing-folder exception below
    // leaves the function.
    Jf_VerifyingScope verifying(name, length, verify);
    int32_t done = 0;
    ListFramesAction list(name, length, frames, done, verify);
    FS_Locator controlFiles;
    Jf_GetControlFilesFolder(name, length, controlFiles);
    // The walk itself passes over a folder it cannot list; a job without its control files
    // is broken, not empty.
    if (!Quarrix::FS_IsFolder(controlFiles))
        throw Quarrix::FS_DirectoryNotFoundX();
    Quarrix::FS_ForEachFile(controlFiles, list);
    // Written only after a complete walk: when the listing throws, the caller's count keeps its
    // old value, although its frame list has already been emptied.
    if (doneCount)
        *doneCount = done;
}

int32_t Jf_CountFiles(const FS_Locator& folder)
{
    // No name test is applied, so files other than frames count as well.
    FileCounter counter;
    Quarrix::FS_ForEachFile(folder, counter);
    return counter.Count();
}

bool Jf_VerifyImageFile(const FS_Locator& file)
{
    try {
        // Opening sits inside the try, so a file that cannot be opened is answered with false like
        // one that ends too early.
        Quarrix::Strm_FileStream stream(file, 0, true);
        const int16_t version = Quarrix::Strm_GetShort(stream);
        if (version < 1 || version > 5)
            return false;
        const int32_t records = Quarrix::Strm_GetLong(stream);
        if (records < 0)
            return false;
        // Each successful check leaves the stream at the start of the next record, so the records
        // have to be checked in order and none skipped. Bytes after the last one are not looked
        // at.
        for (int32_t i = 0; i < records; ++i)
            if (!Jf_CheckImageRecord(stream))
                return false;
        return true;
    } catch (const Quarrix::Env_ExceptionX&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool Jf_CheckImageRecord(Quarrix::Strm_Stream& stream)
{
    // The record is a frame of the image format, read through its one description.
    uint8_t bytes[kFWImageFrameHeaderSize];
    stream.Read(bytes, sizeof bytes);
    FWImageFrameHeader header;
    header.Decode(bytes);
    if (header.bounds.IsEmpty())
        return false;
    // 32 bits are Z-depth and dynamic frames' own depth; colour frames stop at 24.
    switch (header.depth) {
    case 1: case 2: case 4: case 8: case 16: case 24: break;
    case 32:
        if (!header.IsDepthFrame())
            return false;
        break;
    default: return false;
    }
    if (header.type > kFWImageDynamic)
        return false;
    // Edges may coincide: with bounds from 0 to 640, data that ends at 640 passes and data that
    // ends at 641 fails.
    if (header.data.IsEmpty() || header.data.left < header.bounds.left ||
        header.data.top < header.bounds.top || header.data.right > header.bounds.right ||
        header.data.bottom > header.bounds.bottom)
        return false;
    if (header.compression > 1)
        return false;
    if (header.alphaBits != 0 && !(header.alphaBits == 8 && header.depth == 24))
        return false;
    // This must stay ahead of the size sum below, where the cast would turn a data size of -1 into
    // 4,294,967,295.
    if (header.dataSize < 0 || header.colorCount < 0)
        return false;
    // Indices start at 0, so a table of 256 colours allows 0 to 255. Without a table the
    // background index is not looked at.
    if (header.colorCount > 0 &&
        (header.backgroundIndex < 0 || header.backgroundIndex >= header.colorCount))
        return false;
    // The colour table and the pixels must be there: an image cut off while it was being
    // written is not a finished frame.
    const uint32_t rest = header.ColorBlockSize() + static_cast<uint32_t>(header.dataSize);
    const uint32_t position = stream.GetPosition();
    const uint32_t size = stream.GetSize();
    // The first test keeps size - position from wrapping below zero, and comparing with that
    // difference avoids adding to position, which could wrap. At position 200 of 1000 bytes, a
    // rest of 800 passes and 801 fails.
    if (position > size || rest > size - position)
        return false;
    Quarrix::Strm_Skip(stream, rest);
    return true;
}

// ---- folder life

void Jf_CommitJobFolder(const char* jobName, int32_t length)
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local)
        throw Quarrix::FS_Exception();
    // localtime answers a pointer to storage that a later call may overwrite, so the value is
    // copied before it is used.
    const std::tm when = *local;
    Jf_CommitJobFolder(jobName, length, when);
}

void Jf_CommitJobFolder(const char* jobName, int32_t length, const std::tm& localTime)
{
    // Checked before any path is built or folder touched, so a refused name leaves the temporary
    // job as it was.
    CheckJobNameLength(length);
    FS_Locator source;
    Jf_GetTempJobFolder(jobName, length, source);

    FWStr<kJf_MaxFolderName> folderName;
    folderName.SetBytes(length, jobName);
    FWStr<kJf_StampLength> stamp;
    Jf_MakeJobStamp(localTime, stamp);
    folderName.Append(stamp);
    FS_Locator target;
    Jf_GetJobFolder(folderName.CStr(), folderName.Length(), target);

    // The move makes the job visible: its name now ends in the stamp and its descriptor lies
    // inside, which is what the listing tests. The descriptor and the control files must therefore
    // be complete before this call.
    Quarrix::FS_MoveFolder(source, target);
    target.AppendComponent(kOutputFolder);
    Quarrix::FS_CreateFolders(target);
}

void Jf_DeleteTempJobFolder(const char* jobName)
{
    const int32_t length = static_cast<int32_t>(std::strlen(jobName));
    FS_Locator folder;
    Jf_GetTempJobFolder(jobName, length, folder);
    if (!Quarrix::FS_IsFolder(folder))
        return;
    FS_Locator controlFiles = folder;
    controlFiles.AppendComponent(kControlFilesFolder);
    FS_Locator output = folder;
    output.AppendComponent(kOutputFolder);

    std::vector<FS_Locator> files;
    // The three walks finish before the first deletion, so none of them runs over a folder that is
    // changing.
    CollectFiles(folder, files);
    if (Quarrix::FS_IsFolder(controlFiles))
        CollectFiles(controlFiles, files);
    if (Quarrix::FS_IsFolder(output))
        CollectFiles(output, files);
    for (const FS_Locator& file : files)
        Quarrix::FS_DeleteFile(file);

    // Subfolders go before their parent, which holds them until then.
    RemoveFolderQuietly(output);
    RemoveFolderQuietly(controlFiles);
    RemoveFolderQuietly(folder);
}

void Jf_DeleteJobFolder(const char* name, int32_t length)
{
    FS_Locator folder;
    Jf_GetJobFolder(name, length, folder);
    FS_Locator controlFiles;
    Jf_GetControlFilesFolder(name, length, controlFiles);
    FS_Locator output;
    Jf_GetOutputFolder(name, length, output);

    std::vector<FS_Locator> files;
    // A walk that fails ends the collecting, but the files found up to then are still deleted
    // below. The job folder's own files come last, so when a file in a subfolder cannot be
    // deleted, the loop stops before it reaches the descriptor. The job then stays listed and can
    // be deleted again.
    try {
        CollectFiles(controlFiles, files);
        CollectFiles(output, files);
        CollectFiles(folder, files);
    } catch (const Quarrix::FS_Exception&) {
    }
    try {
        for (const FS_Locator& file : files)
            Quarrix::FS_DeleteFile(file);
    } catch (const Quarrix::FS_Exception&) {
    }
    RemoveFolderQuietly(controlFiles);
    RemoveFolderQuietly(output);
    RemoveFolderQuietly(folder);
}
