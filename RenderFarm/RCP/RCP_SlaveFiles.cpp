#include "RCP_SlaveFiles.h"

#include "FileLister.h"
#include "RCP_FolderWatch.h"
#include "RCP_ExceptionX.h"
#include "RCP_Owner.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "Strm_FileStream.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Quarrix;

namespace {

const char kTempFolder[] = "Temp";
const char kPlugInFolder[] = "ZA Dodurar";
const char kShaderFolder[] = "HV Shaders";
const char kSentControlFile[] = "Pixlor_temp";
const char kRendererControlFile[] = "Pixlor.ccn";
const char kRenderer[] = "Pixlor";
const char kRendererOutput[] = "Drovemark_Output.img";
constexpr uint32_t kControlFileType = 0x48564443;  // 'HVDC'
constexpr uint32_t kApplicationType = 0x4150504C;  // 'APPL'
constexpr uint32_t kImageFileType = 0x48564449;    // 'HVDI'

// What the system's ANSI calls can open: a file path below MAX_PATH (260) characters, a
// folder path short enough to leave room for an 8.3 name in it (MAX_PATH - 12).
constexpr int32_t kMaxFilePath = 259;
constexpr int32_t kMaxFolderPath = 247;

bool IsForbiddenCharacter(unsigned char c)
{
    return c < 32 || std::strchr("\\/:<>\"|?*", c) != nullptr;
}

bool EqualsIgnoringCase(const char* text, size_t length, const char* upper)
{
    if (std::strlen(upper) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i]))
            return false;
    }
    return true;
}

// The system takes these as devices whatever follows the first dot, and ignores spaces
// before it.
bool IsDeviceName(const char* name, size_t length)
{
    size_t base = 0;
    while (base < length && name[base] != '.')
        ++base;
    while (base > 0 && name[base - 1] == ' ')
        --base;
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$",
                                           "CLOCK$"};
    for (const char* device : kDevices) {
        if (EqualsIgnoringCase(name, base, device))
            return true;
    }
    if (base == 4 && (EqualsIgnoringCase(name, 3, "COM") || EqualsIgnoringCase(name, 3, "LPT"))) {
        const unsigned char digit = static_cast<unsigned char>(name[3]);
        // The superscript digits of the ANSI code page count as digits for the system.
        return std::isdigit(digit) || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

void CheckPathLength(const FS_Locator& locator, bool folderForm)
{
    FWDynamicString path;
    FS_LocatorToPath(locator, path, folderForm);
    if (path.Length() > (folderForm ? kMaxFolderPath : kMaxFilePath))
        throw RCP_BadFileNameX();
}

void GetProgramSubFolder(const char* name, FS_Locator& folder)
{
    FS_GetStandardFolder(kFS_ApplicationDirectoryID, folder);
    folder.AppendComponent(name);
}

// A folder of this name, whatever stood there before. Asked of every chunk of a transfer,
// so the usual case, a folder that is there, costs one question to the system.
void MakeFolder(const FS_Locator& folder)
{
    if (FS_IsFolder(folder))
        return;
    if (FS_FileExists(folder))
        FS_DeleteFile(folder);
    FS_CreateFolders(folder);
}

// Answers how many files it deleted.
size_t EmptyFolder(const FS_Locator& folder)
{
    std::vector<FS_Locator> files;
    FileLister lister(files);
    FS_ForEachFile(folder, lister);
    for (const FS_Locator& file : files)
        FS_DeleteFile(file);
    return files.size();
}

void EmptyTemp(const FS_Locator& temp, RCP_FolderWatch* watch)
{
    if (watch && watch->IsUnchanged(temp))
        return;
    // Armed before the listing, so that a file that comes while it runs is noticed.
    if (watch)
        watch->Arm(temp);
    // The deletions have fired the watch: it would only send the next look to the listing.
    if (EmptyFolder(temp) > 0 && watch)
        watch->Disarm();
}

} // namespace

bool RCP_IsPlainComponent(const FWString& name)
{
    const int32_t length = name.Length();
    if (length < 1 || length > kRCP_MaxNameLength)
        return false;
    const char* text = name.CStr();
    for (int32_t i = 0; i < length; ++i) {
        if (IsForbiddenCharacter(static_cast<unsigned char>(text[i])))
            return false;
    }
    // Covers "." and ".." too.
    if (text[length - 1] == '.' || text[length - 1] == ' ')
        return false;
    return !IsDeviceName(text, static_cast<size_t>(length));
}

void RCP_CheckPlainComponent(const FWString& name)
{
    if (!RCP_IsPlainComponent(name))
        throw RCP_BadFileNameX();
}

void RCP_MakeMasterFolderName(uint32_t address, FWString& name)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d_%d_%d_%d", int((address >> 24) & 0xFF),
                  int((address >> 16) & 0xFF), int((address >> 8) & 0xFF), int(address & 0xFF));
    name.Set(text);
}

void RCP_GetJobFolder(uint32_t masterAddress, const FWString& jobDisplayName,
                      FS_Locator& jobFolder)
{
    FWDynamicString masterFolder;
    RCP_MakeMasterFolderName(masterAddress, masterFolder);
    FS_GetStandardFolder(kFS_ApplicationDirectoryID, jobFolder);
    jobFolder.AppendComponent(masterFolder);
    if (jobDisplayName.Length() > 0) {
        RCP_CheckPlainComponent(jobDisplayName);
        jobFolder.AppendComponent(jobDisplayName);
    }
    // Its "Temp" folder, the deepest that is made, must be within reach of the system.
    FS_Locator temp(jobFolder);
    temp.AppendComponent(kTempFolder);
    CheckPathLength(temp, true);
}

void RCP_PrepareJobFolder(uint32_t masterAddress, const FWString& jobDisplayName,
                          FS_Locator& jobFolder, RCP_FolderWatch* tempWatch)
{
    RCP_GetJobFolder(masterAddress, jobDisplayName, jobFolder);
    if (jobDisplayName.Length() > 0) {
        FS_Locator masterFolder(jobFolder);
        masterFolder.RemoveLastComponent();
        MakeFolder(masterFolder);
    }
    MakeFolder(jobFolder);
    FS_Locator temp(jobFolder);
    temp.AppendComponent(kTempFolder);
    if (FS_IsFolder(temp)) {
        EmptyTemp(temp, tempWatch);
    } else {
        if (tempWatch)
            tempWatch->Disarm();
        MakeFolder(temp);
    }
}

void RCP_PrepareJobFolder(FS_Locator& jobFolder, RCP_FolderWatch* tempWatch)
{
    int32_t id;
    uint32_t peer;
    FWDynamicString displayName;
    FWDynamicString folderName;
    RCP_Owner::Get(id, peer, displayName, folderName);
    RCP_PrepareJobFolder(peer, displayName, jobFolder, tempWatch);
}

void RCP_GetOwnerJobFolder(FS_Locator& jobFolder)
{
    int32_t id;
    uint32_t peer;
    FWDynamicString displayName;
    FWDynamicString folderName;
    RCP_Owner::Get(id, peer, displayName, folderName);
    RCP_GetJobFolder(peer, displayName, jobFolder);
}

bool RCP_IsTempUnchanged(const FS_Locator& jobFolder, const RCP_FolderWatch& tempWatch)
{
    FS_Locator temp(jobFolder);
    temp.AppendComponent(kTempFolder);
    return tempWatch.IsUnchanged(temp) && FS_IsFolder(temp);
}

void RCP_MakeSlaveFile(const FS_Locator& folder, const FWString& name, uint32_t fileType,
                       FS_Locator& file)
{
    RCP_CheckPlainComponent(name);
    file = folder;
    file.AppendComponent(name);
    file.SetFileType(fileType);
    CheckPathLength(file, false);
}

void RCP_GetPlugInFolder(FS_Locator& folder)
{
    GetProgramSubFolder(kPlugInFolder, folder);
}

void RCP_GetShaderFolder(FS_Locator& folder)
{
    GetProgramSubFolder(kShaderFolder, folder);
}

void RCP_RepointControlFileEntries(RCP_ControlFileEntries& entries, const FS_Locator& jobFolder)
{
    for (RCP_ControlFileEntry& entry : entries) {
        FS_Locator path;
        entry.GetLocalPath(path);
        if (path.GetComponentCount() == 0)
            entry.GetOriginalPath(path);
        if (path.GetComponentCount() == 0)
            continue;
        const FWDynamicString name(path.GetLastComponent());

        int32_t flags = entry.GetFlags();
        FS_Locator folder;
        // What the renderer writes stays in the job's folder: the plug-in and shader bits
        // choose a folder of the slave's own only for files that it reads.
        const bool output = (flags & RCP_ControlFileEntry::kOutputFile) != 0;
        if (!output && (flags & RCP_ControlFileEntry::kPlugIn)) {
            RCP_GetPlugInFolder(folder);
        } else if (!output && (flags & RCP_ControlFileEntry::kShader)) {
            RCP_GetShaderFolder(folder);
        } else {
            folder = jobFolder;
            if (flags & RCP_ControlFileEntry::kTemporaryFile) {
                folder.AppendComponent(kTempFolder);
                flags &= ~RCP_ControlFileEntry::kTemporaryFile;
            }
        }
        FS_Locator local;
        RCP_MakeSlaveFile(folder, name, entry.GetFileType(), local);
        entry.SetLocalPath(local);
        entry.SetFlags(flags);
    }
}

bool RCP_IsRendererControlFileName(const FWString& name)
{
    return std::strcmp(name.CStr(), kSentControlFile) == 0;
}

void RCP_GetRendererProgram(FS_Locator& program)
{
    GetProgramSubFolder(kRenderer, program);
    program.SetFileType(kApplicationType);
}

void RCP_GetRendererControlFile(FS_Locator& controlFile)
{
    GetProgramSubFolder(kRendererControlFile, controlFile);
    controlFile.SetFileType(kControlFileType);
}

void RCP_PlaceRendererControlFile(const FS_Locator& jobFolder)
{
    FS_Locator sent;
    RCP_MakeSlaveFile(jobFolder, FWDynamicString(kSentControlFile), kControlFileType, sent);
    FS_Locator controlFile;
    RCP_GetRendererControlFile(controlFile);
    if (FS_FileExists(controlFile))
        FS_DeleteFile(controlFile);
    FS_CopyFile(sent, controlFile);
    {
        Strm_FileStream stream(controlFile, 2, false);
        RCP_ControlFileEntries entries;
        RCP_ReadControlFileEntries(stream, entries);
        RCP_RepointControlFileEntries(entries, jobFolder);
        RCP_WriteControlFileEntries(stream, entries);
    }
    // A renderer that writes nothing must not leave the master the last frame's image.
    FS_Locator output;
    RCP_MakeSlaveFile(jobFolder, FWDynamicString(kRendererOutput), kImageFileType, output);
    if (FS_FileExists(output))
        FS_DeleteFile(output);
}
