#ifndef NATIVEPATHS_H
#define NATIVEPATHS_H

#include <string>

// Where the compiler bundle and the compiled expressions lie. home is the host's home folder
// and folder a build folder, both with their trailing separator; name is the generated files'
// name N.

// home + "RVcompiler.app/Contents/Linux/compiler.so", whose export is callCompiler.
std::string CompilerLibraryPath(const std::string& home);
// The bundle folder B: home + "RVcompiler.app/Contents".
std::string BundleFolderPath(const std::string& home);
// B + "/ravlexion2bundle".
std::string BuildScriptPath(const std::string& bundle);
// folder + N + ".bundle/Contents/Linux/librv" + N + ".so", exporting ravlexion_md5 and
// ravlexion.
std::string ExpressionLibraryPath(const std::string& folder, const std::string& name);
// folder + N + ".bundle": where the build writes "compiler_output.txt" and
// "linker_output.txt".
std::string BuildOutputFolder(const std::string& folder, const std::string& name);

// A Windows path in the form a cygwin shell reads: a blank becomes a backslash and a blank,
// a ':' starts out again as "/cygdrive/" and the drive letter before it, a backslash becomes
// '/'.
// The result is appended to out: C:\a b\c gives /cygdrive/C/a\ b/c.
void convertCygwinPath(const char* windowsPath, std::string* out);

#endif
