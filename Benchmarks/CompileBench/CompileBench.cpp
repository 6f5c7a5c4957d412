// CompileBench: builds expressions of 1,000 and 10,000 statements (or the counts given) as the
// plug-in's Compile does (the walk, the translation, the compiler bundle's build) and prints
// the seconds of each build and its cost per statement, ending with one line that a script
// can read: the cost per statement of the largest build against that of the smallest.
//
//   CompileBench [statements...]

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BuildFolder.h"
#include "BuiltinTable.h"
#include "CalculatorDataRec.h"
#include "CompilerInterface.h"
#include "MD5.h"
#include "NativePaths.h"
#include "TextTranslation.h"

namespace {

constexpr uint32_t kREAL = 0x5245414C;

// Statements as users write them: declarations, arithmetic with built-ins, conditions.
std::string Text(int statements) {
  // The opening declaration counts as the first statement and the loop starts at 1, so the text
  // has exactly the requested number of lines: 1,000 gives this one and 999 from the loop.
  std::string text = "float acc = 0;\n";
  for (int i = 1; i < statements; ++i) {
    std::string n = std::to_string(i);
    // The four forms take turns: 1 gives the cos line, 2 the condition, 3 the bench.out
    // assignment, 4 declares v4. The number in the name keeps the declared variables distinct.
    switch (i % 4) {
      case 0: text += "float v" + n + " = sin(frame * " + n + ") + acc / 2;\n"; break;
      case 1: text += "acc += cos(frame + " + n + ") * 0.5;\n"; break;
      case 2: text += "if (acc > " + n + ") acc -= 1; else acc += fmod(frame, 3);\n"; break;
      default: text += "bench.out = acc + length(vec(frame, " + n + ", 1));\n"; break;
    }
  }
  return text;
}

// Seconds of the build, or a negative number when it failed.
double Build(const std::string& text, const std::string& folder, const std::string& home) {
  CalculatorDataRec calcData{};
  calcData.validID1 = kCalculatorValidID1;
  calcData.validID2 = kCalculatorValidID2;
  calcData.strictSyntax = 1;
  calcData.frame = -1;
  // The record takes a writable pointer, so the walk gets a copy; the digest and the C++ files are
  // made from the untouched text.
  std::string buffer = text;
  calcData.expression = &buffer[0];
  calcData.expression_size = uint32_t(text.size());
  // The generated text assigns to bench.out, so the walk and the translation are both given it as
  // a source.
  const std::vector<CppSource> sources = {{"bench.out", kREAL}};
  WalkedText translation;
  if (!WalkText(&calcData, sources, &translation)) {
    std::fprintf(stderr, "the walk refuses the text\n");
    return -1;
  }
  unsigned char digest[16];
  md5(text.data(), text.size(), digest);
  std::string error, name, prefix, cpp;
  // The order matters: the reserved name goes into both file names, and WriteCppFiles fills prefix
  // and cpp before they are written. The first failure skips the rest.
  if (!ReserveBuildName(folder, &name, &error) ||
      !WriteCppFiles(text.data(), uint32_t(text.size()), digest, sources, translation, &prefix, &cpp) ||
      !WriteBuildFile(folder + name + "_prefix.h", prefix, &error) ||
      !WriteBuildFile(folder + name + ".cpp", cpp, &error)) {
    std::fprintf(stderr, "cannot write the C++ files: %s\n", error.c_str());
    return -1;
  }
  // RTLD_NOW resolves the bundle's undefined functions here, so a missing one fails the load and
  // not the timed call.
  void* compiler = dlopen(CompilerLibraryPath(home).c_str(), RTLD_NOW | RTLD_LOCAL);
  CallCompilerProc call = compiler != nullptr ? reinterpret_cast<CallCompilerProc>(dlsym(compiler, "callCompiler")) : nullptr;
  if (call == nullptr) {
    std::fprintf(stderr, "no compiler bundle in %s\n", home.c_str());
    return -1;
  }
  std::string bundle = BundleFolderPath(home), script = BuildScriptPath(bundle);
  // These strings own the writable characters that the null-terminated argument list points to, so
  // they must outlive the call.
  std::string paths[4] = {script, folder, name, bundle};
  char* arguments[5] = {&paths[0][0], &paths[1][0], &paths[2][0], &paths[3][0], nullptr};
  // Only the compiler call is timed; the walk, the translation, the file writing and the loading
  // are left out.
  auto started = std::chrono::steady_clock::now();
  int32_t built = call(kCompilerBuildMode, arguments, script.c_str(), 600);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  dlclose(compiler);
  // A failed build keeps its files so that the compiler's output can be read.
  if (built != 0) std::fprintf(stderr, "the build failed: see %s/compiler_output.txt\n", BuildOutputFolder(folder, name).c_str());
  else RemoveBuild(folder, name);
  return built == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  // Text that is not a number becomes 0 and is refused below, before any build starts.
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1000, 10000};
  for (int c : counts)
    if (c < 2) {
      std::fprintf(stderr, "usage: CompileBench [statements...] (each at least 2)\n");
      return 2;
    }
  initSystemVars();
  std::error_code ignored;
  // The closing slash is needed because Build appends file names directly.
  const std::string folder =
      (std::filesystem::canonical("/proc/self/exe", ignored).parent_path() / "CompileBench builds").string() + "/";
  std::string error;
  if (!OpenBuildFolder(folder, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Two levels up from the bundle: /a/b/c gives /a/.
  const std::string home = std::filesystem::path(RAVLEX_BUNDLE_DIR).parent_path().parent_path().string() + "/";
  std::vector<double> perStatement;
  for (int c : counts) {
    double seconds = Build(Text(c), folder, home);
    if (seconds < 0) return 1;
    perStatement.push_back(seconds / c);
    std::printf("  %6d statements  build %8.2f s  %8.3f ms per statement\n", c, seconds, seconds / c * 1e3);
  }
  // Compares the last count given with the first: 2.0 ms against 1.6 ms prints 1.25, and a single
  // count prints 1.00.
  std::printf("compile %d/%d PER-STATEMENT RATIO %.2f x (goal: at most 3 x)\n", counts.back(), counts.front(),
              perStatement.back() / perStatement.front());
  // The goal is only printed; a ratio above it does not change the exit code.
  return 0;
}
