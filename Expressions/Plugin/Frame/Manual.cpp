/*
 * Opens pages of the HTML manual and starts other programs for the plug-in. The page functions
 * build a path below the documents folder and pass it to LaunchExplorer, which gives it to the
 * launch hook if one is set and otherwise to the desktop's opener through LaunchProgram.
 */
#include "Manual.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DebugMessages.h"
#include "HostFunctions.h"

namespace {

LaunchHook gLaunchHook = nullptr;
std::string gModulePath;

// The module's path, found once the library is loaded.
__attribute__((constructor)) void rememberModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&rememberModule), &info) != 0 && info.dli_fname != nullptr)
    gModulePath = info.dli_fname;
}

// Returns at most 300 characters; the last byte of the buffer is set to zero whatever the host
// wrote.
std::string folderText(HV_DirectoryRef* dir) {
  char path[301];
  int32_t size = 300;
  path[0] = 0;
  HV_GetDirectoryPathName(dir, path, &size);
  path[300] = 0;
  return path;
}

HV_DirectoryRef* manualFolder() {
  HV_DirectoryRef* dir = nifty_getdocumentsdirectory();
  if (dir == nullptr) return nullptr;
  char name[] = "Ravlex_Manual";
  HV_AppendDirectoryName(dir, name);
  return dir;
}

}  // namespace

void SetLaunchHook(LaunchHook hook) { gLaunchHook = hook; }
const char* PluginModulePath() { return gModulePath.c_str(); }

void LaunchExplorer(const char* address) {
  if (gLaunchHook != nullptr) {
    gLaunchHook(address);
    return;
  }
  LaunchProgram("xdg-open", address);
}

bool LaunchProgram(const char* program, const char* argument) {
  // The program runs in a grandchild so that the host neither waits for it nor keeps a
  // zombie.
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
      execvp(program, argv);
      // Reached only if execvp failed. _exit skips the host's exit handlers and buffered output,
      // which the forked copy must not run or flush.
      _exit(127);
    }
    _exit(0);
  }
  // The child ends right after its own fork, so this wait is short. True means that the first fork
  // worked, not that the program was found.
  waitpid(child, nullptr, 0);
  return true;
}

void ShowHTMLManualPage(const char* page) {
  HV_DirectoryRef* dir = manualFolder();
  if (dir == nullptr) return;
  std::string path = folderText(dir) + page;
  HV_DestroyDirectoryRef(dir);
  LaunchExplorer(path.c_str());
}

// Error 37 opens error_37.html.
void ShowHTMLErrorPage(int32_t num) {
  std::string page = "error_" + std::to_string(num) + ".html";
  HV_DirectoryRef* dir = manualFolder();
  if (dir == nullptr) return;
  char syntax[] = "rv_syntax", errors[] = "errors";
  HV_AppendDirectoryName(dir, syntax);
  HV_AppendDirectoryName(dir, errors);
  std::string path = folderText(dir) + page;
  HV_DestroyDirectoryRef(dir);
  LaunchExplorer(path.c_str());
}
