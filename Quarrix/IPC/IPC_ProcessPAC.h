#ifndef QUARRIX_IPC_PROCESSPAC_H
#define QUARRIX_IPC_PROCESSPAC_H

#include "IPC_Process.h"

namespace Quarrix {

// The platform's half of the process layer. It answers the process layer's codes (0
// success, 1 failure) and never throws.
class IPC_ProcessPAC {
public:
    // See IPC_EnumerateProcesses.
    static bool EnumerateProcesses(IPC_ProcessCallback callback, void* user);
    // Starts program (a path) with no arguments and folder as its current folder; the
    // handles of the new process are let go at once. 0, or 1 when the system refuses.
    static int LaunchApplication(const char* program, const char* folder,
                                 IPC_Lifetime lifetime = IPC_Lifetime::kIndependent);
    // The folder of the running program's own file, with its trailing backslash; empty when
    // the system does not tell.
    static void GetOwnFolder(char* folder, size_t capacity);

    IPC_ProcessPAC() = delete;
};

} // namespace Quarrix

#endif
