/*
 * Builds paths by plain concatenation, without touching the disk or adding a separator between
 * folder and name, and rewrites Windows paths character by character.
 */
#include "NativePaths.h"

std::string CompilerLibraryPath(const std::string& home) {
  return home + "RVcompiler.app/Contents/Linux/compiler.so";
}

std::string BundleFolderPath(const std::string& home) { return home + "RVcompiler.app/Contents"; }

std::string BuildScriptPath(const std::string& bundle) { return bundle + "/ravlexion2bundle"; }

std::string ExpressionLibraryPath(const std::string& folder, const std::string& name) {
  return folder + name + ".bundle/Contents/Linux/librv" + name + ".so";
}

std::string BuildOutputFolder(const std::string& folder, const std::string& name) {
  return folder + name + ".bundle";
}

// The switch works on what is already written: from an empty out, C:\a grows as C, then
// /cygdrive/C, then /cygdrive/C/, then /cygdrive/C/a.
void convertCygwinPath(const char* windowsPath, std::string* out) {
  for (const char* p = windowsPath; *p != 0; ++p) {
    switch (*p) {
      case ' ': *out += "\\ "; break;
      case ':': {
        // The drive letter just written goes behind /cygdrive/.
        std::string drive = out->empty() ? std::string() : out->substr(out->size() - 1);
        *out = "/cygdrive/" + drive;
        break;
      }
      case '\\': *out += '/'; break;
      default: *out += *p; break;
    }
  }
}
