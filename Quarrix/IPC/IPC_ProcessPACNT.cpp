#include "IPC_ProcessPAC.h"

#include "Win32_Windows.h"

#include <tlhelp32.h>

#include <cstring>

namespace Quarrix {

namespace {

// The process-status and tool-help entry points, by the signatures the system gives them.
using EnumProcessesFunc = BOOL(WINAPI*)(DWORD* ids, DWORD bytes, DWORD* bytesReturned);
using EnumProcessModulesFunc = BOOL(WINAPI*)(HANDLE process, HMODULE* modules, DWORD bytes,
                                             DWORD* bytesNeeded);
using GetModuleFileNameExAFunc = DWORD(WINAPI*)(HANDLE process, HMODULE module, LPSTR name,
                                                DWORD size);
using TaskEnumProcEx = BOOL(WINAPI*)(DWORD threadID, WORD module16, WORD task16,
                                     PSZ moduleName, PSZ fileName, LPARAM user);
using VDMEnumTaskWOWExFunc = INT(WINAPI*)(DWORD processID, TaskEnumProcEx callback,
                                          LPARAM user);
using CreateToolhelp32SnapshotFunc = HANDLE(WINAPI*)(DWORD flags, DWORD processID);
using Process32Func = BOOL(WINAPI*)(HANDLE snapshot, PROCESSENTRY32* entry);

constexpr DWORD kFirstIdBufferBytes = 1024;
constexpr DWORD kMaxPathChars = 260;

template <typename Function>
Function Resolve(HMODULE library, const char* name)
{
    if (!library)
        return nullptr;
    // Through void*: a direct cast between unrelated function types draws a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The system libraries of the walks, loaded while the program starts and freed at exit.
// Which ones depends on the system's family; none when its version cannot be told.
struct SystemLibraries {
    enum Family { kUnknown, kNT, kWindows };

    Family family = kUnknown;
    HMODULE psapi = nullptr;
    HMODULE vdmdbg = nullptr;
    HMODULE kernel = nullptr;

    SystemLibraries()
    {
        OSVERSIONINFOA version;
        std::memset(&version, 0, sizeof version);
        version.dwOSVersionInfoSize = sizeof version;
        if (!GetVersionExA(&version))
            return;
        if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
            family = kNT;
            psapi = LoadLibraryA("PSAPI.DLL");
            vdmdbg = LoadLibraryA("VDMDBG.DLL");
        } else if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
            family = kWindows;
            kernel = LoadLibraryA("Kernel32.DLL");
        }
    }

    ~SystemLibraries()
    {
        const HMODULE libraries[] = {psapi, vdmdbg, kernel};
        for (HMODULE library : libraries) {
            if (library)
                FreeLibrary(library);
        }
    }

    SystemLibraries(const SystemLibraries&) = delete;
    SystemLibraries& operator=(const SystemLibraries&) = delete;
};

const SystemLibraries gLibraries;

// The walk's state, shared with the 16-bit task callback.
struct Walk {
    IPC_ProcessCallback callback;
    void* user;
    DWORD processID;
    bool stopped;
};

BOOL WINAPI VisitTask(DWORD, WORD, WORD task16, PSZ, PSZ fileName, LPARAM user)
{
    Walk& walk = *reinterpret_cast<Walk*>(user);
    if (!walk.callback(walk.processID, task16, fileName ? fileName : "", walk.user))
        walk.stopped = true;
    // The task walk stops on TRUE.
    return walk.stopped ? TRUE : FALSE;
}

bool EndsWithNTVDM(const char* name)
{
    const char kSuffix[] = "NTVDM.EXE";
    const size_t suffixLength = sizeof kSuffix - 1;
    const size_t length = std::strlen(name);
    return length >= suffixLength && lstrcmpiA(name + length - suffixLength, kSuffix) == 0;
}

// The process ids, in a buffer from the process heap that grows while the list fills it
// exactly (the list may have been cut). Null when memory or the call fails.
DWORD* ListProcessIds(EnumProcessesFunc enumProcesses, DWORD& count)
{
    HANDLE heap = GetProcessHeap();
    DWORD bytes = kFirstIdBufferBytes;
    for (;;) {
        DWORD* ids = static_cast<DWORD*>(HeapAlloc(heap, 0, bytes));
        if (!ids)
            return nullptr;
        DWORD returned = 0;
        if (!enumProcesses(ids, bytes, &returned)) {
            HeapFree(heap, 0, ids);
            return nullptr;
        }
        if (returned < bytes) {
            count = returned / sizeof(DWORD);
            return ids;
        }
        HeapFree(heap, 0, ids);
        if (bytes > 0x7FFFFFFF / 2)
            return nullptr;
        bytes *= 2;
    }
}

void WalkNT(IPC_ProcessCallback callback, void* user)
{
    auto enumProcesses = Resolve<EnumProcessesFunc>(gLibraries.psapi, "EnumProcesses");
    auto enumModules = Resolve<EnumProcessModulesFunc>(gLibraries.psapi, "EnumProcessModules");
    auto moduleFileName = Resolve<GetModuleFileNameExAFunc>(gLibraries.psapi, "GetModuleFileNameExA");
    // The 16-bit task helper serves only virtual DOS machines: without it the ordinary
    // processes are still walked, rather than none.
    auto enumTasks = Resolve<VDMEnumTaskWOWExFunc>(gLibraries.vdmdbg, "VDMEnumTaskWOWEx");
    if (!enumProcesses || !enumModules || !moduleFileName)
        return;

    DWORD count = 0;
    DWORD* ids = ListProcessIds(enumProcesses, count);
    if (!ids)
        return;

    Walk walk{callback, user, 0, false};
    for (DWORD i = 0; i < count && !walk.stopped; ++i) {
        char name[kMaxPathChars + 1] = "";
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (process) {
            HMODULE module;
            DWORD needed;
            if (enumModules(process, &module, sizeof module, &needed)) {
                DWORD length = moduleFileName(process, module, name, kMaxPathChars);
                name[length <= kMaxPathChars ? length : 0] = 0;
            }
            CloseHandle(process);
        }
        if (!callback(ids[i], 0, name, user))
            break;
        if (enumTasks && EndsWithNTVDM(name)) {
            walk.processID = ids[i];
            enumTasks(ids[i], VisitTask, reinterpret_cast<LPARAM>(&walk));
        }
    }
    HeapFree(GetProcessHeap(), 0, ids);
}

void WalkToolHelp(IPC_ProcessCallback callback, void* user)
{
    auto snapshotOf = Resolve<CreateToolhelp32SnapshotFunc>(gLibraries.kernel, "CreateToolhelp32Snapshot");
    auto first = Resolve<Process32Func>(gLibraries.kernel, "Process32First");
    auto next = Resolve<Process32Func>(gLibraries.kernel, "Process32Next");
    if (!snapshotOf || !first || !next)
        return;
    HANDLE snapshot = snapshotOf(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32 entry;
    std::memset(&entry, 0, sizeof entry);
    // 296 bytes in a 32-bit program; the record is wider in a 64-bit one.
    entry.dwSize = sizeof entry;
    for (BOOL more = first(snapshot, &entry); more; more = next(snapshot, &entry)) {
        if (!callback(entry.th32ProcessID, 0, entry.szExeFile, user))
            break;
    }
    CloseHandle(snapshot);
}

} // namespace

bool IPC_ProcessPAC::EnumerateProcesses(IPC_ProcessCallback callback, void* user)
{
    switch (gLibraries.family) {
    case SystemLibraries::kNT:
        WalkNT(callback, user);
        return true;
    case SystemLibraries::kWindows:
        WalkToolHelp(callback, user);
        return true;
    default:
        return false;
    }
}

namespace {

// The job of the programs that end with this one: made on first use and never closed, so
// that the system closes it, and ends every process in it, when this process ends. Null when
// the system has no such jobs.
HANDLE DependentsJob()
{
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectA(nullptr, nullptr);
        if (!made)
            return HANDLE(nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        std::memset(&limits, 0, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits)) {
            CloseHandle(made);
            return HANDLE(nullptr);
        }
        return made;
    }();
    return job;
}

} // namespace

int IPC_ProcessPAC::LaunchApplication(const char* program, const char* folder,
                                      IPC_Lifetime lifetime)
{
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    const HANDLE job = lifetime == IPC_Lifetime::kEndsWithLauncher ? DependentsJob() : nullptr;
    // Held until it is in the job, so that nothing it starts escapes it.
    if (!CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, job ? CREATE_SUSPENDED : 0,
                        nullptr, folder, &startup, &info))
        return 1;
    if (job) {
        // A system that cannot nest jobs refuses when this program is in one already: the
        // program then runs on by itself.
        AssignProcessToJobObject(job, info.hProcess);
        ResumeThread(info.hThread);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}

void IPC_ProcessPAC::GetOwnFolder(char* folder, size_t capacity)
{
    if (capacity == 0)
        return;
    folder[0] = 0;
    char path[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    path[length] = 0;
    char* slash = std::strrchr(path, '\\');
    if (!slash)
        return;
    slash[1] = 0;
    if (std::strlen(path) < capacity)
        std::strcpy(folder, path);
}

} // namespace Quarrix
