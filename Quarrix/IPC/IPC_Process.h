#ifndef QUARRIX_IPC_PROCESS_H
#define QUARRIX_IPC_PROCESS_H

// Finding and starting programs: the render farm starts the renderer on its own machine
// and asks whether it is already running. Failures of the launch throw the IPC_Exception
// family (IPC_Exception.h); the lookup never throws.

#include <cstddef>
#include <cstdint>

namespace Quarrix {

class FS_Locator;

// Called once per running process (task 0) and once per 16-bit task of a virtual DOS
// machine (its task handle), with the program file's path (empty when the process could
// not be asked). Answers true to go on.
using IPC_ProcessCallback = bool (*)(uint32_t processID, uint16_t task, const char* path,
                                     void* user);

// Walks the running processes with the system's process-status functions (NT family) or
// its tool-help functions (Windows 95/98), loaded at start-up by name. True when a walk
// was possible on this platform, whatever it found; false, without a call, when the
// system's version could not be told.
bool IPC_EnumerateProcesses(IPC_ProcessCallback callback, void* user);

// True when a running program's file name, without folder and extension, equals the name
// without its extension ("Viewer", "Viewer.exe" and "Viewer.bin" all find Viewer.EXE; a
// name with two dots, "my.app.exe", is compared as "my.app"). Case matters. False when
// nothing can be enumerated, and for a name that is empty without its extension.
bool IPC_IsApplicationRunning(const char* programName);

// True when a running process was started from the program file of the locator (the same
// path, case aside). Unlike a look-up by name, another folder's copy of the program does not
// count. False when nothing can be enumerated.
bool IPC_IsProgramRunning(const FS_Locator& program);

// Starts the program of the locator, without arguments, in the launching program's own
// folder, and does not wait for it. IPC_ApplicationNotFoundX when the file does not exist
// (nothing is started); IPC_Exception when the system cannot start it.
void IPC_LaunchApplication(const FS_Locator& program);

// How a launched program's life relates to the launching program's.
enum class IPC_Lifetime {
    kIndependent,       // it runs on by itself
    kEndsWithLauncher   // the system ends it when the launching program ends, however that
                        // ends (killed included); where the system cannot tie the two, it
                        // runs on by itself
};
void IPC_LaunchApplication(const FS_Locator& program, IPC_Lifetime lifetime);

// True when the program name of path (the text after its last backslash, up to its last
// '.') equals the first length bytes of name, byte for byte. An empty name matches nothing.
bool IPC_ProgramNameEquals(const char* path, const char* name, size_t length);

} // namespace Quarrix

#endif
