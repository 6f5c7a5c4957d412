#ifndef PROCESSSEARCH_H
#define PROCESSSEARCH_H

// The running processes of one program file, found by its path (Windows paths ignore case).

#include "IPC_Process.h"
#include "Win32_Windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ProcessSearchDetail {

struct Search {
    std::string path;
    std::vector<uint32_t> ids;
};

inline bool SamePath(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(),
                                                  int(a.size()), b.data(), int(b.size())) == CSTR_EQUAL;
}

inline bool Collect(uint32_t id, uint16_t task, const char* path, void* user)
{
    Search& search = *static_cast<Search*>(user);
    if (task == 0 && path && SamePath(path, search.path))
        search.ids.push_back(id);
    return true;
}

} // namespace ProcessSearchDetail

// The ids of the processes whose program is the file at path.
inline std::vector<uint32_t> ProcessIdsOfProgram(const std::string& path)
{
    ProcessSearchDetail::Search search{path, {}};
    Quarrix::IPC_EnumerateProcesses(ProcessSearchDetail::Collect, &search);
    return search.ids;
}

// Ends every process of the program at path, each within 5 s.
inline void EndProcessesOfProgram(const std::string& path)
{
    for (uint32_t id : ProcessIdsOfProgram(path)) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (process) {
            TerminateProcess(process, 98);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
}

#endif
