#ifndef COMPILERINTERFACE_H
#define COMPILERINTERFACE_H

#include <cstdint>

// What the plug-in asks of the compiler bundle's compiler library: its one export
// callCompiler (mode, arguments, script, timeout). Mode 3 runs the build script with the
// argument vector (the script, the folder and the name of the generated files, the bundle's
// folder, then a null entry) as a process group of its own, and kills that group after the
// time-out in seconds. It answers 0 when the script ended by itself with status 0, 2 when
// the time-out ended it; anything else is a failed build.
extern "C" {
typedef int32_t (*CallCompilerProc)(int32_t mode, char** arguments, const char* script,
                                    int32_t timeout);
}

constexpr int32_t kCompilerBuildMode = 3;
constexpr int32_t kCompilerTimedOut = 2;
// The error a build stopped by the time-out leaves, in the range of the frame's own.
constexpr int32_t kCompileTimeOutError = 1002;
// The longest path the plug-in hands over.
constexpr size_t kLongestCompilerPath = 1000;

#endif
