#include "IPC_Process.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "IPC_Exception.h"
#include "IPC_ProcessPAC.h"

#include <cstring>

namespace Quarrix {

namespace {

constexpr int kApplicationNotFound = 3;

// The length of a name up to its last '.', or the whole length when it has none.
size_t LengthWithoutExtension(const char* text, size_t length)
{
    for (size_t i = length; i > 0; --i) {
        if (text[i - 1] == '.')
            return i - 1;
    }
    return length;
}

struct NameSearch {
    const char* name;
    size_t length;
    bool found;
};

bool MatchName(uint32_t, uint16_t, const char* path, void* user)
{
    NameSearch& search = *static_cast<NameSearch*>(user);
    if (IPC_ProgramNameEquals(path, search.name, search.length)) {
        search.found = true;
        return false;
    }
    return true;
}

struct PathSearch {
    const char* path;
    bool found;
};

// File names on this system do not tell case apart.
bool SamePath(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

bool MatchPath(uint32_t, uint16_t, const char* path, void* user)
{
    PathSearch& search = *static_cast<PathSearch*>(user);
    if (path && SamePath(path, search.path)) {
        search.found = true;
        return false;
    }
    return true;
}

} // namespace

bool IPC_ProgramNameEquals(const char* path, const char* name, size_t length)
{
    // An empty name is no program: a process whose file could not be asked for has an
    // empty path, and must not answer for a name that was cut to nothing.
    if (!path || !name || length == 0)
        return false;
    const char* leaf = std::strrchr(path, '\\');
    leaf = leaf ? leaf + 1 : path;
    const size_t leafLength = LengthWithoutExtension(leaf, std::strlen(leaf));
    return leafLength == length && std::memcmp(leaf, name, length) == 0;
}

bool IPC_EnumerateProcesses(IPC_ProcessCallback callback, void* user)
{
    return IPC_ProcessPAC::EnumerateProcesses(callback, user);
}

bool IPC_IsApplicationRunning(const char* programName)
{
    if (!programName)
        return false;
    NameSearch search{programName, LengthWithoutExtension(programName, std::strlen(programName)),
                      false};
    IPC_EnumerateProcesses(MatchName, &search);
    return search.found;
}

bool IPC_IsProgramRunning(const FS_Locator& program)
{
    FWDynamicString path;
    FS_GetPathName(program, path);
    if (path.Length() == 0)
        return false;
    PathSearch search{path.CStr(), false};
    IPC_EnumerateProcesses(MatchPath, &search);
    return search.found;
}

void IPC_LaunchApplication(const FS_Locator& program)
{
    IPC_LaunchApplication(program, IPC_Lifetime::kIndependent);
}

void IPC_LaunchApplication(const FS_Locator& program, IPC_Lifetime lifetime)
{
    if (!FS_FileExists(program))
        IPC_ThrowError(kApplicationNotFound);

    FWDynamicString programPath;
    FS_GetPathName(program, programPath);

    // The folder form: the file form of a drive's root ("C:") would name the drive's
    // current folder instead of its root.
    FWDynamicString folderPath;
    if (FS_LocatorRegistry::Exists()) {
        FS_Locator folder;
        FS_LocatorRegistry::GetLocator(kFS_ApplicationDirectoryID, folder);
        FS_LocatorToPath(folder, folderPath, true);
    }
    if (folderPath.Length() == 0) {
        // Before the file-system package is up the registry cannot answer; the program's
        // own folder is what it would have answered.
        char own[260];
        IPC_ProcessPAC::GetOwnFolder(own, sizeof own);
        folderPath.Set(own);
    }
    IPC_ThrowError(IPC_ProcessPAC::LaunchApplication(
        programPath.CStr(), folderPath.Length() > 0 ? folderPath.CStr() : nullptr, lifetime));
}

} // namespace Quarrix
