// The compiler bundle's compiler library: callCompiler runs the bundle's build script for one
// expression (see CompilerInterface.h).

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "CompilerInterface.h"

namespace {

// The build sees a fixed environment: what it does depends on its arguments, not on the
// host's settings, and it speaks in the C locale.
char kPath[] = "PATH=/usr/bin:/bin";
char kLocale[] = "LC_ALL=C";
char* kEnvironment[] = {kPath, kLocale, nullptr};

constexpr int kMostArguments = 16;

int64_t milliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// In the child between fork and exec only async-signal-safe calls are made.
[[noreturn]] void runScript(const char* script, char** arguments, int devnull) {
  setpgid(0, 0);
  if (devnull >= 0) {
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
  }
  // Nothing the host has open reaches the build.
  if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
    long most = sysconf(_SC_OPEN_MAX);
    if (most < 0 || most > 65536) most = 65536;
    for (long fd = 3; fd < most; ++fd) close(int(fd));
  }
  execve(script, arguments, kEnvironment);
  _exit(127);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t callCompiler(int32_t mode,
                                                                        char** arguments,
                                                                        const char* script,
                                                                        int32_t timeout) {
  if (mode != kCompilerBuildMode || arguments == nullptr || script == nullptr) return -1;
  int count = 0;
  while (count <= kMostArguments && arguments[count] != nullptr) ++count;
  if (count == 0 || count > kMostArguments) return -1;
  if (timeout < 1) timeout = 1;

  int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_t child = fork();
  if (child == 0) runScript(script, arguments, devnull);
  if (devnull >= 0) close(devnull);
  if (child < 0) return -1;
  // The group exists before the parent could ever signal it.
  setpgid(child, child);

  const int64_t deadline = milliseconds() + int64_t(timeout) * 1000;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      kill(-child, SIGKILL);
      return -1;
    }
    if (milliseconds() >= deadline) {
      kill(-child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return kCompilerTimedOut;
    }
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  // Whatever the script left running in its group ends with it.
  kill(-child, SIGKILL);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
